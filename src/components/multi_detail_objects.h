// The system's own row objects: a run of small labelled tags, a round or square action button drawn
// from two glyph layers of the icon font, and the row's background across the whole control width.
// Screens hand each row its instance data under the object's name; the object owns it from then on.
// The look shared by all rows lives in one appearance-data record per object appearance.
#pragma once

#include "components/list_font.h"
#include "components/list_item_simple_control.h"
#include "components/list_value.h"

#include <QImage>
#include <QMarginsF>

#include <memory>
#include <vector>

namespace kirn {

class TextLayout;

enum class TVOTagObjectBackgroundAppearance { Rectangle, RoundedRectangle, Circle };
enum class TVOActionButtonShape { Round, Rect };
enum class TVOActionButtonTextPosition { right, center, bottom };
enum class TStrokeDash { Solid, Dash, Dot, DashDot, DashDotDot, Custom };

// Sides of a rectangle, as a set of bits.
enum TSide : unsigned { SideTop = 1, SideLeft = 2, SideBottom = 4, SideRight = 8 };
using TSides = unsigned;

// The family name of the icon font whose characters the action buttons draw.
inline QString IconFontFamily()
{
    return QStringLiteral("KIRN");
}

// One tag of a row; Leading tags are placed from the left end, Trailing ones from the right end,
// and a Center tag is never drawn.
class TVOTagInstanceDataBase {
public:
    virtual ~TVOTagInstanceDataBase() = default;
    TAlphaColor BackgroundColor = 0;
    TTextAlign align = TTextAlign::Center;
};

class TVOTagInstanceDataTag : public TVOTagInstanceDataBase {
public:
    QString Text;
    TAlphaColor TextColor = 0;
    // Family and style replace the appearance font when set (not owned).
    const ListFont *FontOverride = nullptr;
};

class TVOTagInstanceDataImage : public TVOTagInstanceDataBase {
public:
    // Not owned.
    const QImage *Bitmap = nullptr;
};

// A row's tags in placement order; the list owns its tags.
class TVOTagInstanceDataList : public ListDataObject {
public:
    std::vector<std::unique_ptr<TVOTagInstanceDataBase>> Items;
    template <typename T> T &Add()
    {
        auto tag = std::make_unique<T>();
        T &result = *tag;
        Items.push_back(std::move(tag));
        return result;
    }
};

class TVOActionButtonInstanceData : public ListDataObject {
public:
    bool Visible = false;
    QString Text;
    QString BackgroundGlyph;
    QString ForegroundGlyph;
    TAlphaColor BackgroundGlyphColor = 0;
    TAlphaColor ForegroundGlyphColor = 0;
    double OverrideForegroundGlyphSize = 0;
    bool IsOverrideTextColor = false;
    TAlphaColor TextColor = 0;
};

class TVOBackgroundInstanceData : public ListDataObject {
public:
    TAlphaColor Color = 0;
    TAlphaColor SelectedColor = 0;
    TAlphaColor borderColor = 0;
    TAlphaColor borderSelectedColor = 0;
    TSides borderSides = 0;
};

struct TVOTagAppearanceData {
    ListFont Font;
    TTextTrimming Trimming = TTextTrimming::None;
    TTextAlign TextVertAlign = TTextAlign::Center;
    TTextAlign TextAlign = TTextAlign::Center;
    bool WordWrap = false;
    TVOTagObjectBackgroundAppearance BackgroundAppearance = TVOTagObjectBackgroundAppearance::Rectangle;
    double Gap = 0;
    double EdgeRadius = 0;
    TAlphaColor BackgroundLineColor = 0;
    TAlphaColor BackgroundLineColorSelected = 0;
};

struct TVOActionButtonAppearanceData {
    TAlphaColor TextColor = 0;
    TVOActionButtonShape Shape = TVOActionButtonShape::Round;
    bool ShowText = false;
    TVOActionButtonTextPosition TextPosition = TVOActionButtonTextPosition::right;
    TAlphaColor BackgroundColor = 0;
    bool ShowBackground = false;
    ListFont Font;
    TTextTrimming Trimming = TTextTrimming::None;
    TTextAlign TextVertAlign = TTextAlign::Center;
    TTextAlign TextAlign = TTextAlign::Center;
    bool WordWrap = false;
    bool showBorder = false;
    TAlphaColor borderColor = 0;
    TStrokeDash borderStrokeDash = TStrokeDash::Solid;
    double BackGroundGlyphSize = 0;
    double ForeGroundGlyphSize = 0;
    // Added to the four edges of the glyph rectangle.
    QMarginsF GlyphMargins;
    double CTextHeightBottom = 16;
    double CTextWidthRight = 100;
    // The front layer in the bold caption font instead of the icon font.
    bool useStandardFontForForegroundGlyph = false;
};

struct TVOBackgroundAppearanceData { };

class TVOListItemTag : public TVOListItemObject {
public:
    explicit TVOListItemTag(TVOListItem *owner);
    ~TVOListItemTag() override;

    TVOTagAppearanceData *AppearanceData() const { return m_appearanceData; }
    void SetAppearanceData(TVOTagAppearanceData *data) { m_appearanceData = data; }
    // The row's tags (none until data arrived).
    TVOTagInstanceDataList *InstanceData() const { return m_instanceData.get(); }

    void SetData(ListValue value) override;
    void CalculateLocalRect(const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates) override;
    void Render(QPainter &canvas, int drawItemIndex, TVOListItemDrawStates drawStates, int subPassNo) override;

private:
    std::unique_ptr<TextLayout> m_textLayout;
    std::unique_ptr<TVOTagInstanceDataList> m_instanceData;
    TVOTagAppearanceData *m_appearanceData = nullptr;
};

class TVOListItemActionButton : public TVOListItemSimpleControl {
public:
    explicit TVOListItemActionButton(TVOListItem *owner);
    ~TVOListItemActionButton() override;

    TVOActionButtonAppearanceData *AppearanceData() const { return m_appearanceData; }
    void SetAppearanceData(TVOActionButtonAppearanceData *data) { m_appearanceData = data; }
    TVOActionButtonInstanceData *InstanceData() const { return m_instanceData.get(); }

    void SetData(ListValue value) override;
    void CalculateLocalRect(const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates) override;
    void Render(QPainter &canvas, int drawItemIndex, TVOListItemDrawStates drawStates, int subPassNo) override;

private:
    std::unique_ptr<TextLayout> m_textLayout;
    ListFont m_glyphFont;
    ListFont m_boldFont;
    TVOActionButtonAppearanceData *m_appearanceData = nullptr;
    std::unique_ptr<TVOActionButtonInstanceData> m_instanceData;
};

class TVOListItemBackground : public TVOListItemObject {
public:
    explicit TVOListItemBackground(TVOListItem *owner);
    ~TVOListItemBackground() override;

    TVOBackgroundAppearanceData *AppearanceData() const { return m_appearanceData; }
    void SetAppearanceData(TVOBackgroundAppearanceData *data) { m_appearanceData = data; }
    TVOBackgroundInstanceData *InstanceData() const { return m_instanceData.get(); }

    void SetData(ListValue value) override;
    void CalculateLocalRect(const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates) override;
    void Render(QPainter &canvas, int drawItemIndex, TVOListItemDrawStates drawStates, int subPassNo) override;

private:
    TVOBackgroundAppearanceData *m_appearanceData = nullptr;
    std::unique_ptr<TVOBackgroundInstanceData> m_instanceData;
};

} // namespace kirn
