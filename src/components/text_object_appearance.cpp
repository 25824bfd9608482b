/*
 * Carries a text's font, colour, alignment and trimming from an appearance into another appearance
 * or into the text object of a list row. CreateObject makes the row's text object, fills it by
 * name and then runs the AssignTo for row objects, which copies the common part first and lays the
 * text part over it through assignText. A copy into another appearance hands on the values as they
 * are, unset ones included, while a copy into a row object keeps the object's own font parts and
 * colour where the appearance sets none.
 */
#include "components/text_object_appearance.h"

#include "components/appearance_objects.h"
#include "components/list_item_text.h"
#include "components/list_view_item.h"

namespace kirn {

ListFont MergeAppearanceFont(const ListFont &objectFont, const ListFont &appearanceFont)
{
    ListFont font = objectFont;
    if (!appearanceFont.isFamilyDefault())
        font.family = appearanceFont.family;
    if (!appearanceFont.isSizeDefault())
        font.size = appearanceFont.size;
    // An empty style cannot take bold away from the object. An object font of size 14 in bold,
    // merged with an appearance that sets only the size 18, gives size 18 and stays bold.
    if (appearanceFont.style != 0)
        font.style = appearanceFont.style;
    return font;
}

TVOCustomTextObjectAppearance::TVOCustomTextObjectAppearance(bool isDefaultValues)
{
    m_isDefaultValues = isDefaultValues;
    // Under this name CreateObject shows the row's Text(), so an appearance that nobody renames is
    // one of the title.
    SetName(QStringLiteral("T"));
    LoadDefaultValues();
}

std::unique_ptr<TVOObjectAppearance> TVOCustomTextObjectAppearance::CreateDefaultValues() const
{
    auto twin = std::make_unique<TVOCustomTextObjectAppearance>(true);
    InitDefaultValues(*twin);
    return twin;
}

TVOCustomTextObjectAppearance *TVOCustomTextObjectAppearance::GetDefaultValues() const
{
    // The cast is unchecked and relies on CreateDefaultValues making the twin of this class; an
    // override there must return this class or one derived from it.
    return static_cast<TVOCustomTextObjectAppearance *>(DefaultValues());
}

void TVOCustomTextObjectAppearance::AssignTo(TVOObjectAppearance &destination) const
{
    auto *text = dynamic_cast<TVOCustomTextObjectAppearance *>(&destination);
    if (!text) {
        TVOCommonObjectAppearance::AssignTo(destination);
        return;
    }
    WithinUpdate(*text, [&] {
        assignCommon(*text);
        text->SetFont(m_font);
        text->SetTextColor(m_textColor);
        text->SetTextAlign(m_textAlign);
        text->SetTextVertAlign(m_textVertAlign);
        text->SetWordWrap(m_wordWrap);
        text->SetOpacity(Opacity());
        text->SetTrimming(m_trimming);
        text->SetIsDetailText(m_isDetailText);
        text->SetFontSize(m_fontSize);
    });
}

void TVOCustomTextObjectAppearance::assignText(TVOListItemText &destination) const
{
    // The detail flag first: it reloads the style's font and colour, over which the appearance's
    // own values are laid.
    destination.SetIsDetailText(m_isDetailText);
    destination.SetFont(MergeAppearanceFont(destination.Font(), m_font));
    // Colour 0 counts as not set: the object then keeps the colour that the detail flag gave it.
    if (m_textColor != 0)
        destination.SetTextColor(m_textColor);
    destination.SetTextAlign(m_textAlign);
    destination.SetTextVertAlign(m_textVertAlign);
    destination.SetWordWrap(m_wordWrap);
    destination.SetOpacity(Opacity());
    destination.SetTrimming(m_trimming);
    destination.SetFontSize(m_fontSize);
}

void TVOCustomTextObjectAppearance::AssignTo(TVOListItemObject &destination) const
{
    auto *text = dynamic_cast<TVOListItemText *>(&destination);
    if (!text) {
        TVOCommonObjectAppearance::AssignTo(destination);
        return;
    }
    WithinUpdate(*text, [&] {
        assignCommon(static_cast<TVOListItemObject &>(*text));
        assignText(*text);
    });
}

void TVOCustomTextObjectAppearance::CreateObject(TVOListViewItem *row)
{
    auto *object = TVOListItemObject::Create<TVOListItemText>(row);
    WithinUpdate(*object, [&] {
        object->SetName(Name());
        object->SetFontSize(m_fontSize);
        // The appearance's name picks the content: "D" the row's detail, "T" its title, and any
        // other name is left to BindData. The row is read here, so it must not be null.
        if (Name() == QLatin1String("D"))
            object->SetText(row->Detail());
        else if (Name() == QLatin1String("T"))
            object->SetText(row->Text());
        else
            BindData(row, *object);
        AssignTo(static_cast<TVOListItemObject &>(*object));
    });
}

void TVOCustomTextObjectAppearance::ResetObject(TVOListViewItem *row)
{
    ResetObjectT<TVOListItemText>(row);
}

TVOTextObjectAppearance::TVOTextObjectAppearance() = default;

} // namespace kirn
