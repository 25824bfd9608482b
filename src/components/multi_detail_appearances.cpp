/*
 * Builds the row appearances and lays them out: the constructors set up the default look of text
 * lines, buttons, tag and background, and the UpdateSizes methods place them for the owner
 * control's current width. Setup edits an object's default values and then calls RestoreDefaults
 * to bring them to the live object. From copies defaults as they stand at that moment, so the
 * order of steps in a constructor decides what each object inherits. Layout needs an owner, and
 * later positions are computed from earlier ones. RegisterMultiDetailAppearances then enters the
 * classes in the registry under their names.
 */
#include "components/multi_detail_appearances.h"

#include "components/appearance_placement.h"
#include "components/appearance_registry.h"
#include "components/list_errors.h"
#include "components/list_view_host.h"

#include <algorithm>
#include <mutex>

namespace kirn {

namespace {

// Gives the default values behind an appearance, seen as the common base. Changes made here reach
// the live object only through RestoreDefaults. The cast is unchecked and the pointer is
// dereferenced at once, so the object must have defaults of a type derived from
// TVOCommonObjectAppearance.
TVOCommonObjectAppearance &Twin(TVOCommonObjectAppearance &object)
{
    return static_cast<TVOCommonObjectAppearance &>(*object.DefaultValues());
}

// The same defaults with their text type, for settings such as the detail-text flag, text
// alignment and word wrap.
TVOCustomTextObjectAppearance &TextTwin(TVOCustomTextObjectAppearance &object)
{
    return *object.GetDefaultValues();
}

// Makes the object's defaults equal to the other object's defaults as they are now.
void From(TVOCommonObjectAppearance &object, TVOCommonObjectAppearance &source)
{
    // Because this is a snapshot, a copy has to be taken after the source has the settings it
    // should pass on, and before it gets those it should keep to itself.
    object.SetDefaultValues(*source.DefaultValues());
}

// Changes the default size only; each caller follows it with RestoreDefaults.
void Size(TVOCommonObjectAppearance &object, double width, double height)
{
    Twin(object).SetWidth(width);
    Twin(object).SetHeight(height);
}

// Width and place in a layout: AW(o) and X(o).
double AW(const TVOCommonObjectAppearance &object)
{
    // The layouts read a width of 0 as an object that takes no room: it brings no gap and does not
    // narrow the title.
    return object.ActualWidth();
}

double X(const TVOCommonObjectAppearance &object)
{
    return object.ActualPlaceOffset().x();
}

// Writes the internal offset, whereas X reads the actual one. Code that needs exactly the value
// just written reads InternalPlaceOffset instead.
void SetAt(TVOCommonObjectAppearance &object, double x, double y)
{
    object.SetInternalPlaceOffset(QPointF(x, y));
}

// The layout's room: the control's width less the item spaces, and the item spaces' own height.
struct Room {
    double W;
    double H;
};

// The appearance must already have an owner, which is asserted before it is used. A control 400
// wide with left 5 and right 10 gives W 385. H is bottom minus top, so top 2 and bottom 7 give 5
// and equal values give 0; it is not the row's height.
Room RoomOf(const TVOAppearanceObjects &appearance)
{
    ListAssert(appearance.Owner() != nullptr);
    const QMarginsF spaces = appearance.Owner()->ItemSpaces();
    return Room { appearance.Owner()->Width() - spaces.left() - spaces.right(), spaces.bottom() - spaces.top() };
}

// Each layout calls this right after computing its room. Only the internal size follows the
// control; the default height given by MakeBackground is left alone.
void PlaceBackground(TVOCommonObjectAppearance &background, const Room &room)
{
    SetAt(background, 0, 0);
    background.SetInternalWidth(room.W);
    background.SetInternalHeight(room.H);
}

// The background, made first: the text's defaults, its height, the detail text's style, shown.
void MakeBackground(TVOBackgroundObjectAppearance &background, TVOCommonObjectAppearance &text, double height)
{
    // Callers run this before they edit the title's defaults, so the background starts from the
    // title's inherited look and not from the row's own changes to it.
    From(background, text);
    Twin(background).SetHeight(height);
    TextTwin(background).SetIsDetailText(true);
    background.RestoreDefaults();
    // Set after RestoreDefaults, so that a restored value cannot override it.
    background.SetVisible(true);
}

// Creates an object appearance with its name already set. The tags and backgrounds are made
// without this helper and get no name here.
template <typename T> std::unique_ptr<T> Named(const char *name)
{
    auto object = std::make_unique<T>();
    object->SetName(QString::fromLatin1(name));
    return object;
}

} // namespace

// ---- MultiDetailItem ----

KIRN_DEFINE_APPEARANCE_CLASS(TVOMultiDetailItemAppearance, TVOPresetItemObjects)

TVOMultiDetailItemAppearance::TVOMultiDetailItemAppearance()
    : m_multiDetail1(Named<TVOTextObjectAppearance>("det1"))
    , m_multiDetail2(Named<TVOTextObjectAppearance>("det2"))
    , m_tag(std::make_unique<TVOTagObjectAppearance>())
    , m_actionButtonLeft(Named<TVOActionButtonObjectAppearance>("ButtonLeft"))
    , m_actionButtonRight(Named<TVOActionButtonObjectAppearance>("ButtonRight"))
    , m_actionButtonMiddleRight(Named<TVOActionButtonObjectAppearance>("ButtonMiddleRight"))
    , m_actionButtonMiddleLeft(Named<TVOActionButtonObjectAppearance>("ButtonMiddleLeft"))
    , m_checkBox(Named<TVOActionButtonObjectAppearance>("Checkbox"))
    , m_background(std::make_unique<TVOBackgroundObjectAppearance>())
{
    // Has to stay ahead of the title edits below; otherwise the background would take over the
    // title's trailing alignment and its other settings.
    MakeBackground(*m_background, Text(), 90);

    // The title heads the chain of copies: its settings pass to det1, and from det1 to det2, the
    // tag and the buttons, each of which then gets its own size.
    TVOCustomTextObjectAppearance &text = TextTwin(Text());
    text.SetVertAlign(TVOListItemAlign::Trailing);
    text.SetTextVertAlign(TTextAlign::Leading);
    text.SetHeight(81);
    text.SetInternalHeight(48);
    text.SetVisible(true);
    Text().RestoreDefaults();

    From(*m_multiDetail1, Text());
    Twin(*m_multiDetail1).SetHeight(43);
    // Set once here and carried on to det2, the tag and the buttons, because they are all copied
    // from det1 afterwards.
    TextTwin(*m_multiDetail1).SetIsDetailText(true);
    m_multiDetail1->RestoreDefaults();

    From(*m_multiDetail2, *m_multiDetail1);
    Twin(*m_multiDetail2).SetHeight(29);
    m_multiDetail2->RestoreDefaults();

    // Only the defaults: the live title keeps its single line until it is next restored.
    text.SetWordWrap(true);
    // Wrapping and trimming come after det1 was copied from the title, and the other objects copy
    // det1, so these two settings stay with the title alone.
    text.SetTrimming(TTextTrimming::Character);

    From(*m_tag, *m_multiDetail1);
    Twin(*m_tag).SetHeight(22);
    m_tag->RestoreDefaults();

    // Each button is a square with the given side: 69 for the left one, 36 for the check box, 65
    // for the rest. The restore in the loop comes last, so that the live button receives the
    // copied look and the size together.
    const std::pair<TVOActionButtonObjectAppearance *, double> buttons[] = { { m_actionButtonLeft.get(), 69 },
        { m_actionButtonRight.get(), 65 }, { m_actionButtonMiddleRight.get(), 65 },
        { m_actionButtonMiddleLeft.get(), 65 }, { m_checkBox.get(), 36 } };
    for (const auto &[button, side] : buttons) {
        From(*button, *m_multiDetail1);
        Size(*button, side, side);
        button->RestoreDefaults();
    }
    // Hides the live check box only, since its defaults are visible ones copied from det1. It must
    // follow the loop, whose RestoreDefaults would show the box again.
    m_checkBox->SetVisible(false);

    Size(Image(), 65, 65);
    Image().RestoreDefaults();

    // Here the hidden state goes into the defaults themselves, so the restore keeps the glyph
    // hidden. The two derived rows start from this state and make the glyph visible in their own
    // constructors.
    TVOCustomGlyphButtonObjectAppearance &glyph = *GlyphButton().GetDefaultValues();
    glyph.SetButtonType(TVOGlyphButtonType::Checkbox);
    glyph.SetVisible(false);
    GlyphButton().RestoreDefaults();

    // The element type is spelled out because the list mixes pointer types, from which a plain
    // braced list could not deduce one. The button list below has a single type and does without.
    for (TVOObjectAppearance *object : std::initializer_list<TVOObjectAppearance *> { m_multiDetail1.get(),
             m_multiDetail2.get(), m_tag.get(), m_actionButtonLeft.get(), m_actionButtonRight.get(),
             m_actionButtonMiddleRight.get(), m_actionButtonMiddleLeft.get(), m_checkBox.get(), m_background.get() })
        Adopt(*object);
    // One handler serves all five buttons, so the sender is what tells them apart.
    for (TVOActionButtonObjectAppearance *button : { m_actionButtonLeft.get(), m_actionButtonRight.get(),
             m_actionButtonMiddleRight.get(), m_actionButtonMiddleLeft.get(), m_checkBox.get() })
        button->SetOnClick([this](TVOListItemObject *sender) { ItemControlClick(sender); });

    // Objects are passed by reference and stay owned by this class's members; the title and the
    // image come from the base class.
    AddObject(*m_background, true);
    AddObject(Text(), true);
    AddObject(*m_multiDetail1, true);
    AddObject(*m_multiDetail2, true);
    AddObject(*m_actionButtonLeft, true);
    AddObject(*m_actionButtonRight, true);
    AddObject(*m_actionButtonMiddleRight, true);
    AddObject(*m_actionButtonMiddleLeft, true);
    AddObject(*m_checkBox, true);
    AddObject(Image(), true);
}

TVOMultiDetailItemAppearance::~TVOMultiDetailItemAppearance() = default;

void TVOMultiDetailItemAppearance::UpdateSizes()
{
    WithinUpdate(*this, [&] {
        // Runs first, so that the positions and widths set below are the ones that stand.
        UpdateBaseSizes();
        const Room room = RoomOf(*this);
        const double W = room.W;
        PlaceBackground(*m_background, room);
        // Only a left button with a width moves 3 to the left and keeps 16 between itself and the
        // text; without it both adjustments are 0.
        const bool hasLeft = AW(*m_actionButtonLeft) != 0;
        const double shift = hasLeft ? -3 : 0;
        const double textGap = hasLeft ? 16 : 0;
        SetAt(*m_checkBox, 0, 5);
        // With a check box 36 wide and the left button shown, this gives 33; with a check box of
        // width 0 it gives -3.
        SetAt(*m_actionButtonLeft, AW(*m_checkBox) + shift, 0);
        // With W 385 and widths of 65 the three buttons start at 320, 250 and 180. Each middle one
        // reads back the internal offset just written for its neighbour, so they must be placed
        // from right to left.
        SetAt(*m_actionButtonRight, W - AW(*m_actionButtonRight), 0);
        // Each middle button keeps its right-hand neighbour's width plus 5 to that neighbour.
        SetAt(*m_actionButtonMiddleRight, m_actionButtonRight->InternalPlaceOffset().x() - AW(*m_actionButtonRight) - 5,
            0);
        SetAt(*m_actionButtonMiddleLeft,
            m_actionButtonMiddleRight->InternalPlaceOffset().x() - AW(*m_actionButtonMiddleRight) - 5, 0);
        // If the left button's actual offset is -3 and its width 69, the text starts at -3 + 69 +
        // 16 = 82. Without a left button the glyph button's width is used instead, which is how a
        // shown glyph pushes the text aside.
        const double textX = AW(*m_actionButtonLeft) > 0 ? X(*m_actionButtonLeft) + AW(*m_actionButtonLeft) + textGap
                                                         : X(*m_actionButtonLeft) + AW(GlyphButton());
        SetInternalX(Text(), textX);
        SetInternalX(*m_multiDetail1, textX);
        SetInternalX(*m_multiDetail2, textX);
        // For W 385 and a title at 82 this is 303. With the right and middle-right buttons at 65
        // each and no middle-left one, 303 - 20 - 130 = 153 remains. The middle widths count only
        // when the right button has a width.
        double avail = W - X(Text());
        if (AW(*m_actionButtonRight) > 0)
            avail -= 20 + AW(*m_actionButtonRight) + AW(*m_actionButtonMiddleRight) + AW(*m_actionButtonMiddleLeft);
        // A narrow control can bring avail to zero or below, hence AtLeast1. The details read the
        // title's width back, so that all three lines get the same one.
        Text().SetInternalWidth(AtLeast1(avail));
        m_multiDetail1->SetInternalWidth(Text().InternalWidth());
        m_multiDetail2->SetInternalWidth(Text().InternalWidth());
        // The tag follows neither the text column nor the buttons: it starts at -3 and is as wide
        // as the whole room.
        SetInternalX(*m_tag, -3);
        m_tag->SetInternalWidth(W);
    });
}

KIRN_DEFINE_APPEARANCE_CLASS(TVOMultiDetailDeleteAppearance, TVOMultiDetailItemAppearance)

TVOMultiDetailDeleteAppearance::TVOMultiDetailDeleteAppearance()
{
    // The base constructor has already stored a hidden check-box glyph in the defaults. Both
    // settings are replaced here, and the second restore brings them to the live glyph.
    TVOCustomGlyphButtonObjectAppearance &glyph = *GlyphButton().GetDefaultValues();
    glyph.SetButtonType(TVOGlyphButtonType::Delete);
    glyph.SetVisible(true);
    GlyphButton().RestoreDefaults();
}

KIRN_DEFINE_APPEARANCE_CLASS(TMultiDetailShowCheckAppearance, TVOMultiDetailItemAppearance)

TMultiDetailShowCheckAppearance::TMultiDetailShowCheckAppearance()
{
    // The button type repeats what the base constructor set; the visible flag is what sets this
    // row apart.
    TVOCustomGlyphButtonObjectAppearance &glyph = *GlyphButton().GetDefaultValues();
    glyph.SetButtonType(TVOGlyphButtonType::Checkbox);
    glyph.SetVisible(true);
    GlyphButton().RestoreDefaults();
}

// ---- HomeListItem ----

KIRN_DEFINE_APPEARANCE_CLASS(TVOHomeListItemAppearance, TVOPresetItemObjects)

TVOHomeListItemAppearance::TVOHomeListItemAppearance()
    : m_multiDetail1(Named<TVOTextObjectAppearance>("det1"))
    , m_multiDetail2(Named<TVOTextObjectAppearance>("det2"))
    , m_tag(std::make_unique<TVOTagObjectAppearance>())
    , m_actionButtonRight(Named<TVOActionButtonObjectAppearance>("ButtonRight"))
    , m_actionButtonMiddleRight(Named<TVOActionButtonObjectAppearance>("ButtonMiddleRight"))
    , m_background(std::make_unique<TVOBackgroundObjectAppearance>())
    , m_textBottom(Named<TVOTextObjectAppearance>("TextBottom"))
    , m_actionButtonMiddleLeft(Named<TVOActionButtonObjectAppearance>("ButtonMiddleLeft"))
{
    // Copied before the title changes, as in the multi-detail row, so the title edits below do not
    // reach the background.
    MakeBackground(*m_background, Text(), 120);

    TVOCustomTextObjectAppearance &text = TextTwin(Text());
    text.SetVertAlign(TVOListItemAlign::Trailing);
    text.SetTextVertAlign(TTextAlign::Leading);
    text.SetHeight(105);
    text.SetVisible(true);
    Text().RestoreDefaults();

    // The lines are copied in a chain, title to det1 to det2 to TextBottom, with heights 105, 83,
    // 69 and 30. The detail-text flag set on det1 reaches the later lines, the tag and the buttons
    // as well.
    From(*m_multiDetail1, Text());
    Twin(*m_multiDetail1).SetHeight(83);
    TextTwin(*m_multiDetail1).SetIsDetailText(true);
    m_multiDetail1->RestoreDefaults();

    From(*m_multiDetail2, *m_multiDetail1);
    Twin(*m_multiDetail2).SetHeight(69);
    m_multiDetail2->RestoreDefaults();

    From(*m_textBottom, *m_multiDetail2);
    Twin(*m_textBottom).SetHeight(30);
    m_textBottom->RestoreDefaults();

    From(*m_tag, *m_multiDetail1);
    Twin(*m_tag).SetHeight(48);
    m_tag->RestoreDefaults();

    for (TVOActionButtonObjectAppearance *button :
        { m_actionButtonRight.get(), m_actionButtonMiddleLeft.get(), m_actionButtonMiddleRight.get() }) {
        From(*button, *m_multiDetail1);
        Size(*button, 65, 65);
        button->RestoreDefaults();
        button->SetOnClick([this](TVOListItemObject *sender) { ItemControlClick(sender); });
    }

    Size(Image(), 65, 65);
    Image().RestoreDefaults();

    // Only the vertical alignment is changed; the glyph's type and visibility stay as the base
    // class left them.
    GlyphButton().GetDefaultValues()->SetVertAlign(TVOListItemAlign::Center);
    GlyphButton().RestoreDefaults();

    for (TVOObjectAppearance *object : std::initializer_list<TVOObjectAppearance *> { m_multiDetail1.get(),
             m_multiDetail2.get(), m_tag.get(), m_actionButtonRight.get(), m_actionButtonMiddleRight.get(),
             m_background.get(), m_textBottom.get(), m_actionButtonMiddleLeft.get() })
        Adopt(*object);

    AddObject(*m_background, true);
    AddObject(Text(), true);
    AddObject(*m_multiDetail1, true);
    AddObject(*m_multiDetail2, true);
    AddObject(*m_textBottom, true);
    AddObject(*m_tag, true);
    AddObject(*m_actionButtonRight, true);
    AddObject(*m_actionButtonMiddleRight, true);
    AddObject(*m_actionButtonMiddleLeft, true);
    AddObject(Image(), true);
    // The one object here whose flag is not fixed: GetIsItemEdit is asked once, during
    // construction.
    AddObject(GlyphButton(), GetIsItemEdit());
}

TVOHomeListItemAppearance::~TVOHomeListItemAppearance() = default;

void TVOHomeListItemAppearance::UpdateSizes()
{
    WithinUpdate(*this, [&] {
        UpdateBaseSizes();
        const Room room = RoomOf(*this);
        const double W = room.W;
        PlaceBackground(*m_background, room);
        // The same chain from right to left as in the multi-detail row, but at y -12: W 385 and
        // widths of 65 give 320, 250 and 180.
        SetAt(*m_actionButtonRight, W - AW(*m_actionButtonRight), -12);
        SetAt(*m_actionButtonMiddleRight, m_actionButtonRight->InternalPlaceOffset().x() - AW(*m_actionButtonRight) - 5,
            -12);
        SetAt(*m_actionButtonMiddleLeft,
            m_actionButtonMiddleRight->InternalPlaceOffset().x() - AW(*m_actionButtonMiddleRight) - 5, -12);
        // The text column starts at a fixed 20, whichever buttons are shown, and the other lines
        // read this offset back.
        SetInternalX(Text(), 20);
        for (TVOCommonObjectAppearance *line : std::initializer_list<TVOCommonObjectAppearance *> {
                 m_multiDetail1.get(), m_multiDetail2.get(), m_textBottom.get() })
            SetInternalX(*line, Text().InternalPlaceOffset().x());
        // The title and its details end 8 before the leftmost shown button, so that an elided
        // title never runs under the Delete button.
        double end = W;
        // With buttons at 320, 250 and 180 the end moves to 312, 242 and 172, which leaves 152 for
        // a title at 20. With no button shown the title gets 385 - 20 = 365.
        for (TVOActionButtonObjectAppearance *button :
            { m_actionButtonRight.get(), m_actionButtonMiddleRight.get(), m_actionButtonMiddleLeft.get() }) {
            if (AW(*button) > 0)
                end = std::min(end, X(*button) - 8);
        }
        const double avail = end - X(Text());
        Text().SetInternalWidth(AtLeast1(avail));
        m_multiDetail1->SetInternalWidth(Text().InternalWidth());
        m_multiDetail2->SetInternalWidth(Text().InternalWidth());
        // The bottom line and the tag take the full room width and are not narrowed by the
        // buttons.
        m_textBottom->SetInternalWidth(W);
        SetInternalX(*m_tag, Text().InternalPlaceOffset().x());
        m_tag->SetInternalWidth(W);
    });
}

// ---- UpdateItemCountListItem ----

KIRN_DEFINE_APPEARANCE_CLASS(TVOUpdateItemCountAppearance, TVOPresetItemObjects)

TVOUpdateItemCountAppearance::TVOUpdateItemCountAppearance()
    : m_itemCount(Named<TVOTextObjectAppearance>("itemcount"))
    , m_actionButtonMultiplicity(Named<TVOActionButtonObjectAppearance>("ButtonMultiplicity"))
    , m_actionButtonLeft(Named<TVOActionButtonObjectAppearance>("ButtonLeft"))
    , m_actionButtonMiddleLeft(Named<TVOActionButtonObjectAppearance>("ButtonMiddleLeft"))
    , m_actionButtonMiddleRight(Named<TVOActionButtonObjectAppearance>("ButtonMiddleRight"))
    , m_actionButtonRight(Named<TVOActionButtonObjectAppearance>("ButtonRight"))
    , m_background(std::make_unique<TVOBackgroundObjectAppearance>())
{
    MakeBackground(*m_background, Text(), 90);

    TVOCustomTextObjectAppearance &text = TextTwin(Text());
    text.SetHeight(60);
    text.SetInternalHeight(60);
    text.SetVertAlign(TVOListItemAlign::Center);
    text.SetTextVertAlign(TTextAlign::Center);
    text.SetVisible(true);
    Text().RestoreDefaults();

    From(*m_itemCount, Text());
    Size(*m_itemCount, 50, 29);
    // The two vertical settings repeat what the copy brought from the title; the horizontal
    // centring and the size are the count's own.
    TextTwin(*m_itemCount).SetVertAlign(TVOListItemAlign::Center);
    TextTwin(*m_itemCount).SetTextVertAlign(TTextAlign::Center);
    TextTwin(*m_itemCount).SetTextAlign(TTextAlign::Center);
    m_itemCount->RestoreDefaults();

    // The buttons copy the title and not the count, so they do not take on its horizontal
    // centring. All are 29 high; only the widths differ.
    const std::pair<TVOActionButtonObjectAppearance *, double> buttons[] = { { m_actionButtonMultiplicity.get(), 19 },
        { m_actionButtonLeft.get(), 29 }, { m_actionButtonMiddleLeft.get(), 19 },
        { m_actionButtonMiddleRight.get(), 19 }, { m_actionButtonRight.get(), 29 } };
    for (const auto &[button, width] : buttons) {
        From(*button, Text());
        Size(*button, width, 29);
        button->RestoreDefaults();
        button->SetOnClick([this](TVOListItemObject *sender) { ItemControlClick(sender); });
    }

    for (TVOObjectAppearance *object : std::initializer_list<TVOObjectAppearance *> { m_itemCount.get(),
             m_actionButtonMultiplicity.get(), m_actionButtonLeft.get(), m_actionButtonMiddleLeft.get(),
             m_actionButtonMiddleRight.get(), m_actionButtonRight.get(), m_background.get() })
        Adopt(*object);

    AddObject(*m_background, true);
    AddObject(Text(), true);
    AddObject(*m_itemCount, true);
    AddObject(*m_actionButtonMultiplicity, true);
    AddObject(*m_actionButtonLeft, true);
    AddObject(*m_actionButtonMiddleLeft, true);
    AddObject(*m_actionButtonMiddleRight, true);
    AddObject(*m_actionButtonRight, true);
}

TVOUpdateItemCountAppearance::~TVOUpdateItemCountAppearance() = default;

void TVOUpdateItemCountAppearance::UpdateSizes()
{
    WithinUpdate(*this, [&] {
        UpdateBaseSizes();
        const Room room = RoomOf(*this);
        PlaceBackground(*m_background, room);
        // Laid from the right edge leftwards; each step takes off the right-hand neighbour's width.
        SetAt(*m_actionButtonMultiplicity, 0, 0);
        // With W 385 and the default widths, x runs through 356, 322, 267, 212 and 188. One
        // variable carries the position along, so changing a step moves everything placed after
        // it.
        double x = room.W - AW(*m_actionButtonRight);
        SetAt(*m_actionButtonRight, x, 0);
        x = x - AW(*m_actionButtonRight) - 5;
        SetAt(*m_actionButtonMiddleRight, x, 0);
        x = x - AW(*m_itemCount) - 5;
        // Adding 5 back gives 267 + 5 = 272; at 50 wide the count ends at 322, exactly where the
        // middle-right button starts.
        SetInternalX(*m_itemCount, x + 5);
        x = x - AW(*m_itemCount) - 5;
        SetAt(*m_actionButtonMiddleLeft, x, 0);
        x = x - AW(*m_actionButtonMiddleLeft) - 5;
        SetAt(*m_actionButtonLeft, x, 0);
        SetAt(Text(), AW(*m_actionButtonMultiplicity) + 5, 0);
        Text().SetInternalHeight(room.H);
        // Uses the final x, so it must follow the whole chain. The title starts at 19 + 5 = 24 and
        // gets 188 - 5 - 19 = 164, which ends it at 188, where the left button starts.
        Text().SetInternalWidth(AtLeast1(x - 5 - AW(*m_actionButtonMultiplicity)));
        // Stores the actual width as the internal one, so the count keeps the width the positions
        // above were computed with.
        m_itemCount->SetInternalWidth(AW(*m_itemCount));
    });
}

// ---- AssignToAreaItem ----

KIRN_DEFINE_APPEARANCE_CLASS(TVOAssignToAreaAppearance, TVOPresetItemObjects)

TVOAssignToAreaAppearance::TVOAssignToAreaAppearance()
    : m_actionButtonMultiplicity(Named<TVOActionButtonObjectAppearance>("ButtonMultiplicity"))
    , m_background(std::make_unique<TVOBackgroundObjectAppearance>())
    , m_checkbox(Named<TVOActionButtonObjectAppearance>("Checkbox"))
{
    MakeBackground(*m_background, Text(), 90);

    TVOCustomTextObjectAppearance &text = TextTwin(Text());
    text.SetHeight(60);
    text.SetInternalHeight(60);
    text.SetVertAlign(TVOListItemAlign::Center);
    text.SetTextVertAlign(TTextAlign::Center);
    text.SetVisible(true);
    Text().RestoreDefaults();

    From(*m_actionButtonMultiplicity, Text());
    Size(*m_actionButtonMultiplicity, 19, 29);
    m_actionButtonMultiplicity->RestoreDefaults();

    From(*m_checkbox, Text());
    Size(*m_checkbox, 36, 36);
    m_checkbox->RestoreDefaults();
    // Comes after the restore and affects the live check box only; its defaults keep the visible
    // state copied from the title.
    m_checkbox->SetVisible(false);

    for (TVOActionButtonObjectAppearance *button : { m_actionButtonMultiplicity.get(), m_checkbox.get() })
        button->SetOnClick([this](TVOListItemObject *sender) { ItemControlClick(sender); });
    for (TVOObjectAppearance *object : std::initializer_list<TVOObjectAppearance *> {
             m_actionButtonMultiplicity.get(), m_background.get(), m_checkbox.get() })
        Adopt(*object);

    AddObject(*m_background, true);
    AddObject(Text(), true);
    AddObject(*m_checkbox, true);
    AddObject(*m_actionButtonMultiplicity, true);
}

TVOAssignToAreaAppearance::~TVOAssignToAreaAppearance() = default;

void TVOAssignToAreaAppearance::UpdateSizes()
{
    WithinUpdate(*this, [&] {
        UpdateBaseSizes();
        const Room room = RoomOf(*this);
        PlaceBackground(*m_background, room);
        SetAt(*m_checkbox, 0, 0);
        // A check box 36 wide puts this button at 41 and the title at 36 + 5 + 19 + 5 = 65. With a
        // check box of width 0 they start at 5 and 29, so the first gap remains.
        SetAt(*m_actionButtonMultiplicity, AW(*m_checkbox) + 5, 0);
        const double textX = AW(*m_checkbox) + 5 + AW(*m_actionButtonMultiplicity) + 5;
        SetAt(Text(), textX, 0);
        Text().SetInternalHeight(room.H);
        // Keeps 5 free at the right edge: 385 - 5 - 65 = 315, so the title ends at 380.
        Text().SetInternalWidth(AtLeast1(room.W - 5 - textX));
    });
}

void RegisterMultiDetailAppearances()
{
    // Repeated calls do nothing, and a concurrent caller waits until the first has finished. If
    // the registration throws, the flag stays unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        AppearanceRegistry &registry = AppearanceRegistry::Instance();
        const QString unit = QStringLiteral("MultiDetailAppearanceU");
        using O = TRegisterAppearanceOption;
        registry.RegisterAppearance(
            &TVOMultiDetailItemAppearance::StaticClass(), QStringLiteral("MultiDetailItem"), { O::Item }, unit);
        // The delete and check-box forms are registered for ItemEdit, the other four rows for
        // Item.
        registry.RegisterAppearance(&TVOMultiDetailDeleteAppearance::StaticClass(),
            QStringLiteral("MultiDetailItemDelete"), { O::ItemEdit }, unit);
        registry.RegisterAppearance(&TMultiDetailShowCheckAppearance::StaticClass(),
            QStringLiteral("MultiDetailItemShowCheck"), { O::ItemEdit }, unit);
        registry.RegisterAppearance(
            &TVOHomeListItemAppearance::StaticClass(), QStringLiteral("HomeListItem"), { O::Item }, unit);
        registry.RegisterAppearance(
            &TVOUpdateItemCountAppearance::StaticClass(), QStringLiteral("UpdateItemCountListItem"), { O::Item }, unit);
        registry.RegisterAppearance(
            &TVOAssignToAreaAppearance::StaticClass(), QStringLiteral("AssignToAreaItem"), { O::Item }, unit);
    });
}

} // namespace kirn
