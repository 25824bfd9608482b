// The standard looks of the list screens, applied once when a screen is made: multi-detail rows
// of height 90 with a bold title, two grey detail lines, a tag line, a check box and up to four
// round action buttons, or the home list's rows of height 120. Neither keeps the list control.
#pragma once

#include "app/controls/alpha_color.h"

#include <bitset>
#include <initializer_list>

namespace kirn {

class TVOCustomListView;

enum class TGenericListViewSetupButton {
    Checkbox,
    ActionButtonLeft,
    ActionButtonMiddleLeft,
    ActionButtonMiddleRight,
    ActionButtonRight
};

class TGenericListViewSetupButtons {
public:
    TGenericListViewSetupButtons(std::initializer_list<TGenericListViewSetupButton> buttons = {})
    {
        for (TGenericListViewSetupButton button : buttons)
            m_bits.set(std::size_t(button));
    }
    bool contains(TGenericListViewSetupButton button) const { return m_bits.test(std::size_t(button)); }

private:
    std::bitset<5> m_bits;
};

class TGenericListViewSetup {
public:
    TGenericListViewSetup(TVOCustomListView *listview, TAlphaColor tagLineColor, TAlphaColor tagLineColorSelected,
        TGenericListViewSetupButtons displayedButtons, bool middleLeftIsGlyph, bool checkboxIsText);

    TAlphaColor tagLineColor = 0;
    TAlphaColor tagLineColorSelected = 0;

protected:
    TGenericListViewSetup(TAlphaColor tagLineColor, TAlphaColor tagLineColorSelected);
};

class THomeListViewSetup : public TGenericListViewSetup {
public:
    THomeListViewSetup(TVOCustomListView *listview, TAlphaColor tagLineColor, TAlphaColor tagLineColorSelected);
};

// Some row's object "Checkbox" shows the checked glyph "U" (rows' objects are made on the way).
bool LVIsAnythingChecked(TVOCustomListView *listview);

} // namespace kirn
