/*
 * Builds a label with a shadow effect and an endless animation of its blur, then switches the
 * three together between working and resting. MakeGlowCircle leaves the animation stopped and the
 * glow's colour unset, so SetGlowing should follow to give the circle its state.
 */
#include "screens/case/glow_circle.h"

#include "app/controls/icon_font.h"
#include "app/controls/palette.h"

#include <QGraphicsDropShadowEffect>
#include <QPropertyAnimation>

namespace kirn {

namespace {

constexpr int kCircleSize = 32;

} // namespace

GlowCircle MakeGlowCircle(QWidget *parent, const char *name)
{
    GlowCircle circle;
    circle.label = new QLabel(QStringLiteral("C"), parent);
    circle.label->setObjectName(QString::fromLatin1(name));
    circle.label->setFont(IconFont(kCircleSize - 10));
    circle.label->setAlignment(Qt::AlignCenter);
    circle.label->setFixedSize(kCircleSize, kCircleSize);
    circle.effect = new QGraphicsDropShadowEffect(circle.label);
    circle.effect->setOffset(0, 0);
    circle.effect->setBlurRadius(6);
    circle.label->setGraphicsEffect(circle.effect);
    // The blur runs from 4 to 14 and back to 4 in 1200 ms. Equal start and end values let the
    // endless loop repeat without a jump. The label is the parent, so the animation goes with it.
    circle.animation = new QPropertyAnimation(circle.effect, "blurRadius", circle.label);
    circle.animation->setDuration(1200);
    circle.animation->setStartValue(4.0);
    circle.animation->setKeyValueAt(0.5, 14.0);
    circle.animation->setEndValue(4.0);
    circle.animation->setLoopCount(-1);
    SetFontColor(circle.label, kDarkGrey);
    return circle;
}

void SetGlowing(const GlowCircle &circle, bool glowing, TAlphaColor restingGlow)
{
    // The glow fills the circle as well as pulsing around it, so a working run shows green circles.
    SetFontColor(circle.label, glowing ? kGreen : kDarkGrey);
    circle.effect->setColor(QColor::fromRgba(glowing ? kGreen : restingGlow));
    // Starting an animation that already runs does nothing, so repeated calls do not restart the
    // pulse.
    if (glowing)
        circle.animation->start();
    else
        circle.animation->stop();
}

} // namespace kirn
