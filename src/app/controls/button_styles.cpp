/*
 * Puts fixed looks on image buttons through their setters. A look is not a full reset: what a
 * function does not set stays as the button had it, so one look applied over another can keep
 * traces of the first. Only the detail look also changes the button's visibility, its text and its
 * foreground glyph character.
 */
#include "app/controls/button_styles.h"

#include "app/controls/palette.h"
#include "app/controls/veltrin_image_button.h"

namespace kirn {

void SetupDetailButtonRight(TVeltrinImageButton *button)
{
    button->setVisible(true);
    button->setText(QString());
    button->SetBackGroundGlyph(QStringLiteral("C"));
    button->SetBackgroundGlyphColor(kLightGrey);
    button->SetMiddleGlyph(QString());
    button->SetForegroundGlyph(QStringLiteral("q"));
    button->SetForegroundColor(kBlack);
    // Alpha 0 in $AARRGGBB is a fully transparent background.
    button->SetBackgroundColor(0x00000000);
}

void SetupSidebarButton(TVeltrinImageButton *button)
{
    button->SetBackGroundGlyph(QStringLiteral("p"));
    button->SetBackgroundGlyphColor(kWhite);
    button->SetMiddleGlyphColor(kBlack);
    button->SetForegroundColor(kBlack);
    button->SetBackgroundGlyphSize(48);
    button->SetForegroundGlyphSize(32);
    button->SetTextColor(kWhite);
    button->SetBackgroundColor(0x00000000);
}

// Differs from the side-bar tile in its black text and in leaving the background colour as it is.
void SetupViewButton(TVeltrinImageButton *button)
{
    button->SetBackGroundGlyph(QStringLiteral("p"));
    button->SetBackgroundGlyphColor(kWhite);
    button->SetMiddleGlyphColor(kBlack);
    button->SetForegroundColor(kBlack);
    button->SetBackgroundGlyphSize(48);
    button->SetForegroundGlyphSize(32);
    button->SetTextColor(kBlack);
}

void SetupRoundedViewButton(TVeltrinImageButton *button)
{
    button->SetBackGroundGlyph(QStringLiteral("C"));
    button->SetBackgroundGlyphColor(kCharcoal);
    button->SetMiddleGlyphColor(0x00000000);
    button->SetForegroundColor(kBlack);
    button->SetBackgroundGlyphSize(48);
    button->SetForegroundGlyphSize(32);
    button->SetTextColor(kBlack);
}

} // namespace kirn
