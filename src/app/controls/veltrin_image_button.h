// A tile button that shows up to three glyphs of the icon font "KIRN" stacked on one spot (back,
// middle, front) above a caption; the parts come from the style "imagebuttonstyle".
#pragma once

#include "app/controls/alpha_color.h"
#include "app/controls/palette.h"

#include <QAbstractButton>
#include <QMargins>
#include <QPointer>

class QFrame;
class QLabel;

namespace kirn {

// Every glyph layer has a character, a size and a colour of its own; a change to one of them
// refreshes that layer alone and keeps the parts.
class TVeltrinImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TVeltrinImageButton(QWidget *parent = nullptr);
    ~TVeltrinImageButton() override;

    Qt::Alignment TextAlign() const { return FTextAlign; }
    TAlphaColor TextColor() const { return FTextColor; }
    TAlphaColor BackgroundColor() const { return FBackgroundColor; }
    TAlphaColor BackgroundGlyphColor() const { return FBackgroundGlyphColor; }
    TAlphaColor MiddleGlyphColor() const { return FMiddleGlyphColor; }
    TAlphaColor ForegroundColor() const { return FForegroundColor; }
    const QString &BackGroundGlyph() const { return FBackgroundGlyph; }
    const QString &MiddleGlyph() const { return FMiddleGlyph; }
    const QString &ForegoundGlyph() const { return FForegroundGlyph; }
    double BackgroundGlyphSize() const { return FBackgroundGlyphSize; }
    double MiddleGlyphSize() const { return FMiddleGlyphSize; }
    double ForegroundGlyphSize() const { return FForegroundGlyphSize; }
    const QMargins &GlyphMargins() const { return FGlyphMargins; }

    // Applies the whole style again, which replaces the widget returned by styleRoot().
    void SetTextAlign(Qt::Alignment value);
    void SetTextColor(TAlphaColor value);
    void SetBackgroundColor(TAlphaColor value);
    void SetBackgroundGlyphColor(TAlphaColor value);
    void SetMiddleGlyphColor(TAlphaColor value);
    void SetForegroundColor(TAlphaColor value);
    void SetBackGroundGlyph(const QString &value);
    void SetMiddleGlyph(const QString &value);
    void SetForegroundGlyph(const QString &value);
    void SetBackgroundGlyphSize(double value);
    void SetMiddleGlyphSize(double value);
    void SetForegroundGlyphSize(double value);
    // Space kept free between the button's edges and the glyph layout; the caption and the
    // background ignore it. Replaces the style parts as SetTextAlign does.
    void SetGlyphMargins(const QMargins &value);

    // The caption, shown in the style's "text" part.
    void setText(const QString &text);

    // Calls FreeStyle itself, so it can be repeated without freeing first.
    void ApplyStyle();
    void FreeStyle();
    // Null without a style or after FreeStyle; ask again after each ApplyStyle instead of keeping
    // the pointer.
    QWidget *styleRoot() const { return m_styleRoot; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeParts();
    void applyCaption();
    void applyBackground();
    // Static because it works on its arguments alone: the caller must pass the layer together with
    // the glyph, size and colour of that same layer.
    static void applyGlyph(QLabel *layer, const QString &glyph, double size, TAlphaColor color);

    // The parts below are looked up inside this widget. As QPointers they turn null when their
    // widget is deleted, so a null test is enough before use.
    QPointer<QWidget> m_styleRoot;
    Qt::Alignment FTextAlign = Qt::AlignBottom | Qt::AlignHCenter;
    QPointer<QLabel> FText;
    QPointer<QLabel> FBackgroundText;
    QPointer<QLabel> FMiddleText;
    QPointer<QLabel> FForegroundText;
    QPointer<QFrame> FBackground;
    QPointer<QWidget> FGlyphLayout;
    // Glyphs are characters of the icon font; these defaults show until a setter replaces them.
    QString FBackgroundGlyph = QStringLiteral("p");
    QString FForegroundGlyph = QStringLiteral("q");
    TAlphaColor FBackgroundColor = kLightGrey;
    TAlphaColor FForegroundColor = kBlack;
    double FBackgroundGlyphSize = 48;
    double FForegroundGlyphSize = 36;
    TAlphaColor FBackgroundGlyphColor = kWhite;
    // Starts with zero margins, so the glyph layout fills the whole button.
    QMargins FGlyphMargins;
    TAlphaColor FTextColor = kWhite;
    TAlphaColor FMiddleGlyphColor = kBlack;
    QString FMiddleGlyph = QStringLiteral("h");
    double FMiddleGlyphSize = 48;
};

} // namespace kirn
