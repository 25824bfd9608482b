// The system's own row appearances: the multi-detail row (with its delete and check-box forms),
// the home-list row of files, the item-count row and the assign-to-area row. Each lays its objects
// out from the control's width and makes one row object per object appearance.
#pragma once

#include "components/multi_detail_object_appearances.h"
#include "components/preset_item_objects.h"

namespace kirn {

// A row with a title, two detail lines, a tag, four action buttons, a check box and a background.
// Its text starts after the left button or, without one, after the glyph button's width. The
// delete and check-box forms derive from it, reuse its objects and layout, and change only the
// glyph button.
class TVOMultiDetailItemAppearance : public TVOPresetItemObjects {
    KIRN_APPEARANCE_CLASS(TVOMultiDetailItemAppearance)
public:
    TVOMultiDetailItemAppearance();
    ~TVOMultiDetailItemAppearance() override;

    // Independent of the objects' default heights set in the constructor, some of which are
    // larger, such as the title's 81.
    int DefaultHeight() const override { return 60; }
    // Names this class explicitly and is not overridden by the two derived forms, so all three
    // rows report the same group.
    const AppearanceClass *GetGroupClass() const override { return &TVOMultiDetailItemAppearance::StaticClass(); }
    // Asserts that an owner is set, because the control's width and item spaces drive every
    // position.
    void UpdateSizes() override;

    // The getters give modifiable objects even on a const appearance, since const does not pass
    // through a unique_ptr. The references hold for the appearance's lifetime, because the
    // pointers are never replaced.
    TVOTextObjectAppearance &MultiDetail1() const { return *m_multiDetail1; }
    TVOTextObjectAppearance &MultiDetail2() const { return *m_multiDetail2; }
    TVOTagObjectAppearance &Tag() const { return *m_tag; }
    TVOActionButtonObjectAppearance &ActionButtonLeft() const { return *m_actionButtonLeft; }
    TVOActionButtonObjectAppearance &ActionButtonRight() const { return *m_actionButtonRight; }
    TVOActionButtonObjectAppearance &ActionButtonMiddleRight() const { return *m_actionButtonMiddleRight; }
    TVOActionButtonObjectAppearance &ActionButtonMiddleLeft() const { return *m_actionButtonMiddleLeft; }
    TVOActionButtonObjectAppearance &Checkbox() const { return *m_checkBox; }
    TVOBackgroundObjectAppearance &Background() const { return *m_background; }
    // The setters hand the value to Assign on the existing object and do not swap the pointer.
    // What the constructor passed to Adopt and AddObject therefore remains the same object.
    void SetMultiDetail1(const TVOObjectAppearance &value) { m_multiDetail1->Assign(value); }
    void SetMultiDetail2(const TVOObjectAppearance &value) { m_multiDetail2->Assign(value); }
    void SetTag(const TVOObjectAppearance &value) { m_tag->Assign(value); }
    void SetActionButtonLeft(const TVOObjectAppearance &value) { m_actionButtonLeft->Assign(value); }
    void SetActionButtonMiddleLeft(const TVOObjectAppearance &value) { m_actionButtonMiddleLeft->Assign(value); }
    void SetActionButtonMiddleRight(const TVOObjectAppearance &value) { m_actionButtonMiddleRight->Assign(value); }
    void SetActionButtonRight(const TVOObjectAppearance &value) { m_actionButtonRight->Assign(value); }
    void SetCheckbox(const TVOObjectAppearance &value) { m_checkBox->Assign(value); }
    void SetBackground(const TVOObjectAppearance &value) { m_background->Assign(value); }

private:
    // These members own the objects, while the base class is only handed references to them. They
    // are destroyed before the base part, so base destruction must not reach into them.
    std::unique_ptr<TVOTextObjectAppearance> m_multiDetail1;
    std::unique_ptr<TVOTextObjectAppearance> m_multiDetail2;
    std::unique_ptr<TVOTagObjectAppearance> m_tag;
    std::unique_ptr<TVOActionButtonObjectAppearance> m_actionButtonLeft;
    std::unique_ptr<TVOActionButtonObjectAppearance> m_actionButtonRight;
    std::unique_ptr<TVOActionButtonObjectAppearance> m_actionButtonMiddleRight;
    std::unique_ptr<TVOActionButtonObjectAppearance> m_actionButtonMiddleLeft;
    // Starts hidden. The layout puts it at the left edge and moves the left button along by its
    // width.
    std::unique_ptr<TVOActionButtonObjectAppearance> m_checkBox;
    std::unique_ptr<TVOBackgroundObjectAppearance> m_background;
};

// The multi-detail row with its glyph button set to Delete.
class TVOMultiDetailDeleteAppearance : public TVOMultiDetailItemAppearance {
    KIRN_APPEARANCE_CLASS(TVOMultiDetailDeleteAppearance)
public:
    // Runs after the base constructor, which leaves the glyph a hidden check box, and only has to
    // replace the glyph's type and visibility.
    TVOMultiDetailDeleteAppearance();
};

// The multi-detail row with its glyph button set to Checkbox.
class TMultiDetailShowCheckAppearance : public TVOMultiDetailItemAppearance {
    KIRN_APPEARANCE_CLASS(TMultiDetailShowCheckAppearance)
public:
    // Turns visible the check-box glyph that the base constructor prepared; sizes and layout are
    // inherited unchanged.
    TMultiDetailShowCheckAppearance();
};

// A row with a title, two detail lines, a separate bottom line, a tag and three action buttons on
// the right. The text column starts at a fixed offset, and the title and details end before the
// leftmost button that has a width.
class TVOHomeListItemAppearance : public TVOPresetItemObjects {
    KIRN_APPEARANCE_CLASS(TVOHomeListItemAppearance)
public:
    TVOHomeListItemAppearance();
    ~TVOHomeListItemAppearance() override;

    int DefaultHeight() const override { return 60; }
    // StaticClass here is this class's own, so the row forms its own group; a class derived from
    // it would report this group too unless it overrides the method.
    const AppearanceClass *GetGroupClass() const override { return &StaticClass(); }
    // Places the buttons before measuring the text, because the title's width depends on where
    // they start. An owner must be set.
    void UpdateSizes() override;

    TVOTextObjectAppearance &MultiDetail1() const { return *m_multiDetail1; }
    TVOTextObjectAppearance &MultiDetail2() const { return *m_multiDetail2; }
    TVOTextObjectAppearance &TextBottom() const { return *m_textBottom; }
    TVOTagObjectAppearance &Tag() const { return *m_tag; }
    TVOActionButtonObjectAppearance &ActionButtonRight() const { return *m_actionButtonRight; }
    TVOActionButtonObjectAppearance &ActionButtonMiddleRight() const { return *m_actionButtonMiddleRight; }
    TVOActionButtonObjectAppearance &ActionButtonMiddleLeft() const { return *m_actionButtonMiddleLeft; }
    TVOBackgroundObjectAppearance &Background() const { return *m_background; }
    // As in the multi-detail row, the setters assign into the existing objects, so references
    // taken from the getters stay valid.
    void SetMultiDetail1(const TVOObjectAppearance &value) { m_multiDetail1->Assign(value); }
    void SetMultiDetail2(const TVOObjectAppearance &value) { m_multiDetail2->Assign(value); }
    void SetTextBottom(const TVOObjectAppearance &value) { m_textBottom->Assign(value); }
    void SetTag(const TVOObjectAppearance &value) { m_tag->Assign(value); }
    void SetActionButtonMiddleLeft(const TVOObjectAppearance &value) { m_actionButtonMiddleLeft->Assign(value); }
    void SetActionButtonMiddleRight(const TVOObjectAppearance &value) { m_actionButtonMiddleRight->Assign(value); }
    void SetActionButtonRight(const TVOObjectAppearance &value) { m_actionButtonRight->Assign(value); }
    void SetBackground(const TVOObjectAppearance &value) { m_background->Assign(value); }

private:
    std::unique_ptr<TVOTextObjectAppearance> m_multiDetail1;
    std::unique_ptr<TVOTextObjectAppearance> m_multiDetail2;
    std::unique_ptr<TVOTagObjectAppearance> m_tag;
    std::unique_ptr<TVOActionButtonObjectAppearance> m_actionButtonRight;
    std::unique_ptr<TVOActionButtonObjectAppearance> m_actionButtonMiddleRight;
    std::unique_ptr<TVOBackgroundObjectAppearance> m_background;
    // Its defaults are copied from det2, so it is set up after that line. It gets the full room
    // width, unlike the title and the details.
    std::unique_ptr<TVOTextObjectAppearance> m_textBottom;
    std::unique_ptr<TVOActionButtonObjectAppearance> m_actionButtonMiddleLeft;
};

// A row with a title and a count, the count standing between the two middle buttons. One more
// button sits at the left edge, and two outer buttons flank the middle ones. The title takes what
// is left between the left-edge button and the rest.
class TVOUpdateItemCountAppearance : public TVOPresetItemObjects {
    KIRN_APPEARANCE_CLASS(TVOUpdateItemCountAppearance)
public:
    TVOUpdateItemCountAppearance();
    ~TVOUpdateItemCountAppearance() override;

    int DefaultHeight() const override { return 60; }
    const AppearanceClass *GetGroupClass() const override { return &StaticClass(); }
    // Works from the right edge leftwards and sizes the title last, from the position the left
    // button ends up at. An owner must be set.
    void UpdateSizes() override;

    TVOTextObjectAppearance &ItemCount() const { return *m_itemCount; }
    TVOActionButtonObjectAppearance &ActionButtonMultiplicity() const { return *m_actionButtonMultiplicity; }
    TVOActionButtonObjectAppearance &ActionButtonLeft() const { return *m_actionButtonLeft; }
    TVOActionButtonObjectAppearance &ActionButtonMiddleLeft() const { return *m_actionButtonMiddleLeft; }
    TVOActionButtonObjectAppearance &ActionButtonMiddleRight() const { return *m_actionButtonMiddleRight; }
    TVOActionButtonObjectAppearance &ActionButtonRight() const { return *m_actionButtonRight; }
    TVOBackgroundObjectAppearance &Background() const { return *m_background; }
    // Assigns into the existing object, as the other setters do; the layout picks up a changed
    // width at its next run.
    void SetItemCount(const TVOObjectAppearance &value) { m_itemCount->Assign(value); }
    void SetActionButtonMultiplicity(const TVOObjectAppearance &value) { m_actionButtonMultiplicity->Assign(value); }
    void SetActionButtonLeft(const TVOObjectAppearance &value) { m_actionButtonLeft->Assign(value); }
    void SetActionButtonMiddleLeft(const TVOObjectAppearance &value) { m_actionButtonMiddleLeft->Assign(value); }
    void SetActionButtonMiddleRight(const TVOObjectAppearance &value) { m_actionButtonMiddleRight->Assign(value); }
    void SetActionButtonRight(const TVOObjectAppearance &value) { m_actionButtonRight->Assign(value); }
    void SetBackground(const TVOObjectAppearance &value) { m_background->Assign(value); }

private:
    // Centred text, 50 by 29 by default. Its width enters the layout twice, once for its own place
    // and once for the middle-left button's.
    std::unique_ptr<TVOTextObjectAppearance> m_itemCount;
    std::unique_ptr<TVOActionButtonObjectAppearance> m_actionButtonMultiplicity;
    std::unique_ptr<TVOActionButtonObjectAppearance> m_actionButtonLeft;
    std::unique_ptr<TVOActionButtonObjectAppearance> m_actionButtonMiddleLeft;
    std::unique_ptr<TVOActionButtonObjectAppearance> m_actionButtonMiddleRight;
    std::unique_ptr<TVOActionButtonObjectAppearance> m_actionButtonRight;
    std::unique_ptr<TVOBackgroundObjectAppearance> m_background;
};

// The simplest of these rows: from left to right a check box, the multiplicity button and the
// title, each placed by adding up the widths before it, with the background behind the same room.
class TVOAssignToAreaAppearance : public TVOPresetItemObjects {
    KIRN_APPEARANCE_CLASS(TVOAssignToAreaAppearance)
public:
    TVOAssignToAreaAppearance();
    ~TVOAssignToAreaAppearance() override;

    int DefaultHeight() const override { return 60; }
    const AppearanceClass *GetGroupClass() const override { return &StaticClass(); }
    // Works from left to right, so a wider check box or button moves the title and shrinks it by
    // the same amount. An owner must be set.
    void UpdateSizes() override;

    TVOActionButtonObjectAppearance &ActionButtonMultiplicity() const { return *m_actionButtonMultiplicity; }
    TVOBackgroundObjectAppearance &Background() const { return *m_background; }
    TVOActionButtonObjectAppearance &Checkbox() const { return *m_checkbox; }
    void SetActionButtonMultiplicity(const TVOObjectAppearance &value) { m_actionButtonMultiplicity->Assign(value); }
    void SetBackground(const TVOObjectAppearance &value) { m_background->Assign(value); }
    void SetCheckbox(const TVOObjectAppearance &value) { m_checkbox->Assign(value); }

private:
    std::unique_ptr<TVOActionButtonObjectAppearance> m_actionButtonMultiplicity;
    std::unique_ptr<TVOBackgroundObjectAppearance> m_background;
    // Hidden by the constructor after its defaults are restored. The layout still allows for its
    // width and the gap of 5 after it.
    std::unique_ptr<TVOActionButtonObjectAppearance> m_checkbox;
};

// Registers the six system row appearances once (none of them is a default of any slot).
void RegisterMultiDetailAppearances();

} // namespace kirn
