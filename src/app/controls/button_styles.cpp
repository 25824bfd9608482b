#include "app/controls/button_styles.h"

#include "app/controls/veltrin_image_button.h"

namespace kirn {

void SetupDetailButtonRight(TVeltrinImageButton *button)
{
    button->setVisible(true);
    button->setText(QString());
    button->SetBackGroundGlyph(QStringLiteral("C"));
    button->SetBackgroundGlyphColor(0xFFD3D3D3);
    button->SetMiddleGlyph(QString());
    button->SetForegroundGlyph(QStringLiteral("q"));
    button->SetForegroundColor(0xFF000000);
    button->SetBackgroundColor(0x00000000);
}

void SetupSidebarButton(TVeltrinImageButton *button)
{
    button->SetBackGroundGlyph(QStringLiteral("p"));
    button->SetBackgroundGlyphColor(0xFFFFFFFF);
    button->SetMiddleGlyphColor(0xFF000000);
    button->SetForegroundColor(0xFF000000);
    button->SetBackgroundGlyphSize(48);
    button->SetForegroundGlyphSize(32);
    button->SetTextColor(0xFFFFFFFF);
    button->SetBackgroundColor(0x00000000);
}

void SetupViewButton(TVeltrinImageButton *button)
{
    button->SetBackGroundGlyph(QStringLiteral("p"));
    button->SetBackgroundGlyphColor(0xFFFFFFFF);
    button->SetMiddleGlyphColor(0xFF000000);
    button->SetForegroundColor(0xFF000000);
    button->SetBackgroundGlyphSize(48);
    button->SetForegroundGlyphSize(32);
    button->SetTextColor(0xFF000000);
}

void SetupRoundedViewButton(TVeltrinImageButton *button)
{
    button->SetBackGroundGlyph(QStringLiteral("C"));
    button->SetBackgroundGlyphColor(0xFF222222);
    button->SetMiddleGlyphColor(0x00000000);
    button->SetForegroundColor(0xFF000000);
    button->SetBackgroundGlyphSize(48);
    button->SetForegroundGlyphSize(32);
    button->SetTextColor(0xFF000000);
}

} // namespace kirn
