// The appearance of a text object of a list row: the title ("T"), the detail ("D") or a text that
// shows the row's named value of its name.
#pragma once

#include "components/list_font.h"
#include "components/object_appearance.h"

namespace kirn {

class TVOListItemText;

class TVOCustomTextObjectAppearance : public TVOCommonObjectAppearance {
public:
    // A twin is made with isDefaultValues true.
    explicit TVOCustomTextObjectAppearance(bool isDefaultValues = false);

    QString ClassName() const override { return QStringLiteral("TVOCustomTextObjectAppearance"); }

    const ListFont &Font() const { return m_font; }
    void SetFont(const ListFont &font) { change(m_font, font); }
    TTextAlign TextAlign() const { return m_textAlign; }
    void SetTextAlign(TTextAlign value) { change(m_textAlign, value); }
    TTextAlign TextVertAlign() const { return m_textVertAlign; }
    void SetTextVertAlign(TTextAlign value) { change(m_textVertAlign, value); }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value) { change(m_wordWrap, value); }
    TAlphaColor TextColor() const { return m_textColor; }
    void SetTextColor(TAlphaColor value) { change(m_textColor, value); }
    TTextTrimming Trimming() const { return m_trimming; }
    void SetTrimming(TTextTrimming value) { change(m_trimming, value); }
    bool IsDetailText() const { return m_isDetailText; }
    void SetIsDetailText(bool value) { change(m_isDetailText, value); }
    double FontSize() const { return m_fontSize; }
    void SetFontSize(double value) { changeFloat(m_fontSize, value); }

    TVOCustomTextObjectAppearance *GetDefaultValues() const;

    void AssignTo(TVOObjectAppearance &destination) const override;
    void AssignTo(TVOListItemObject &destination) const override;
    void CreateObject(TVOListViewItem *row) override;
    void ResetObject(TVOListViewItem *row) override;

protected:
    std::unique_ptr<TVOObjectAppearance> CreateDefaultValues() const override;
    // The text part of a copy into a row text object.
    void assignText(TVOListItemText &destination) const;

private:
    ListFont m_font;
    TTextAlign m_textAlign = TTextAlign::Center;
    TTextAlign m_textVertAlign = TTextAlign::Center;
    bool m_wordWrap = false;
    TAlphaColor m_textColor = 0;
    TTextTrimming m_trimming = TTextTrimming::None;
    bool m_isDetailText = false;
    double m_fontSize = 0;
};

// The text appearance a row appearance holds.
class TVOTextObjectAppearance : public TVOCustomTextObjectAppearance {
public:
    TVOTextObjectAppearance();
    QString ClassName() const override { return QStringLiteral("TVOTextObjectAppearance"); }
};

// Copies the font of an appearance into a row object's font: family and size only where they differ
// from the platform's default, the style only when it is not empty.
ListFont MergeAppearanceFont(const ListFont &objectFont, const ListFont &appearanceFont);

} // namespace kirn
