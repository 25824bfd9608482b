// The step marker of the synchronisation panels: the circle glyph of the icon font whose glow
// pulses in green while a run works and rests in grey otherwise.
#pragma once

#include "app/controls/alpha_color.h"

#include <QLabel>

class QGraphicsDropShadowEffect;
class QPropertyAnimation;

namespace kirn {

struct GlowCircle {
    QLabel *label = nullptr;
    QGraphicsDropShadowEffect *effect = nullptr;
    QPropertyAnimation *animation = nullptr;
};

GlowCircle MakeGlowCircle(QWidget *parent, const char *name);
// Glowing: the circle shows green with a pulsing green glow. Resting: grey, the pulse stopped,
// the glow in the resting colour.
void SetGlowing(const GlowCircle &circle, bool glowing, TAlphaColor restingGlow);

} // namespace kirn
