// The system's row appearances: their layout at a control width of 400, family resets that keep a
// row's instance data, and the registration of their names.
#include "components/multi_detail_appearances.h"

#include "components/appearance_registry.h"
#include "components/list_item_text.h"

#include "fixtures/components/list_view_harness.h"

#include <QDir>

#include <gtest/gtest.h>

namespace kirn {
namespace {

using test::ListViewHarness;

// A tablet control 400 wide with item spaces 10 and 11: W = 379.
struct Width400 : testing::Test {
    // The profile and the width 400 fix the item spaces and W, so a change to either shifts the
    // coordinates expected in the tests below. Rows are not needed for most of them, since they
    // read the layout from the appearance itself.
    Width400()
        : h(ListPlatformProfile::Tablet(), 400, 600)
    {
    }
    // Selects the appearance by class name, as an application would, and lays it out at once so
    // that offsets can be read without a paint. The reference is to the control's own object:
    // finish with it before selecting another appearance.
    template <typename T> T &Select()
    {
        h.view->SetItemObjectsClassName(T::StaticClass().ClassName());
        auto *appearance = dynamic_cast<T *>(h.view->ItemObjects());
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_NE(appearance, nullptr);
        appearance->UpdateSizes();
        return *appearance;
    }
    ListViewHarness h;
};

// The offset is relative to the row's frame. The frame itself starts at the left item space, so an
// object at 314 is drawn at 324 in the control.
double X(const TVOCommonObjectAppearance &object)
{
    return object.ActualPlaceOffset().x();
}

double Y(const TVOCommonObjectAppearance &object)
{
    return object.ActualPlaceOffset().y();
}

TEST_F(Width400, MultiDetailItemWithAllButtons)
{
    auto &a = Select<TVOMultiDetailItemAppearance>();
    EXPECT_FALSE(a.Checkbox().Visible());
    struct Case {
        const char *what;
        double actual;
        double expected;
    };
    // The right button is 65 wide and ends at the frame's edge: 379 - 65 = 314. The other two
    // follow in steps of 70, giving 244 and 174.
    const Case cases[] = {
        { "ButtonLeft x", X(a.ActionButtonLeft()), -3 },
        { "ButtonRight x", X(a.ActionButtonRight()), 314 },
        { "ButtonMiddleRight x", X(a.ActionButtonMiddleRight()), 244 },
        { "ButtonMiddleLeft x", X(a.ActionButtonMiddleLeft()), 174 },
        { "title x", X(a.Text()), 82 },
        { "det1 x", X(a.MultiDetail1()), 82 },
        { "det2 x", X(a.MultiDetail2()), 82 },
        { "title width", a.Text().ActualWidth(), 82 },
        { "det1 width", a.MultiDetail1().ActualWidth(), 82 },
        { "Checkbox y", Y(a.Checkbox()), 5 },
        { "Tag x", X(a.Tag()), -3 },
        { "Tag width", a.Tag().ActualWidth(), 379 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;

    // Without the left button the title starts at the (hidden) glyph button's width, 0.
    a.ActionButtonLeft().SetVisible(false);
    // The offsets come from the last layout, so it is run again after the visibility change.
    a.UpdateSizes();
    EXPECT_EQ(X(a.Text()), 0);
    // The 195 is three buttons of 65. The same sum explains the earlier width: with the title at
    // 82 it gives 379 - 82 - 20 - 195 = 82, and with the title at 0 it gives 164.
    EXPECT_EQ(a.Text().ActualWidth(), 379 - 0 - 20 - 195);
}

TEST_F(Width400, HomeListItem)
{
    auto &a = Select<TVOHomeListItemAppearance>();
    // The title starts at 20 and stops 8 before the button at 174, so its width is 174 - 8 - 20 =
    // 146. The first detail gives way in the same manner, while TextBottom and the tag keep the
    // full 379.
    const std::pair<const char *, std::pair<double, double>> cases[] = {
        { "ButtonRight", { X(a.ActionButtonRight()), 314 } },
        { "ButtonMiddleRight", { X(a.ActionButtonMiddleRight()), 244 } },
        { "ButtonMiddleLeft", { X(a.ActionButtonMiddleLeft()), 174 } },
        { "ButtonRight y", { Y(a.ActionButtonRight()), -12 } },
        { "ButtonMiddleLeft y", { Y(a.ActionButtonMiddleLeft()), -12 } },
        { "title x", { X(a.Text()), 20 } },
        { "det2 x", { X(a.MultiDetail2()), 20 } },
        { "TextBottom x", { X(a.TextBottom()), 20 } },
        // Up to 8 before the Delete button, the leftmost of the three.
        { "title width", { a.Text().ActualWidth(), 146 } },
        { "det1 width", { a.MultiDetail1().ActualWidth(), 146 } },
        { "TextBottom width", { a.TextBottom().ActualWidth(), 379 } },
        { "Tag x", { X(a.Tag()), 20 } },
        { "Tag width", { a.Tag().ActualWidth(), 379 } },
    };
    for (const auto &[what, values] : cases)
        EXPECT_EQ(values.first, values.second) << what;
}

TEST_F(Width400, HomeListRowObjectsLandAtThoseCoordinates)
{
    h.view->SetItemObjectsClassName(QStringLiteral("TVOHomeListItemAppearance"));
    h.view->SetItemHeight(120);
    h.AddRows(2);
    h.Paint();
    // Row 1's frame: left 10, top 120, 379 by 120. The buttons sit at the bottom (their alignment
    // comes from the title's), 12 above it, and give up 3 at their bottom.
    TVOListViewItem *row = h.view->GetItem(1);
    const auto rect
        = [row](const char *name) { return row->Objects().ObjectByName(QString::fromLatin1(name))->LocalRect(); };
    // Row 1 ends at 240, so the button's top is 240 - 12 - 65 = 163. The 3 come off its height
    // only, leaving 62, and do not move the top.
    EXPECT_EQ(rect("ButtonRight"), QRectF(10 + 314, 240 - 12 - 65, 65, 65 - 3));
    EXPECT_EQ(rect("ButtonMiddleLeft").left(), 10 + 174);
    EXPECT_EQ(rect("T").left(), 10 + 20);
    // The title ends 8 before the Delete button, the leftmost of the three, instead of under it.
    EXPECT_EQ(rect("T").width(), 146);
    // For a QRectF, right() is left plus width: 30 + 146 = 176, and 8 more reaches the button's
    // left edge at 184.
    EXPECT_EQ(rect("T").right() + 8, rect("ButtonMiddleLeft").left());
    // The background ignores the item spaces and covers the control's whole width, from 0 to 400.
    EXPECT_EQ(rect("Background"), QRectF(0, 120, 400, 120));
    QStringList names;
    for (int i = 0; i < row->Count(); ++i)
        names << row->Objects().GetObject(i)->Name();
    // Comparing the joined names checks the order of the objects as well as their presence.
    EXPECT_EQ(names.join(u','),
        QStringLiteral(
            "Background,T,det1,det2,TextBottom,TagObject,ButtonRight,ButtonMiddleRight,ButtonMiddleLeft,I,G"));
}

TEST_F(Width400, UpdateItemCountAndAssignToArea)
{
    auto &count = Select<TVOUpdateItemCountAppearance>();
    // The title fills the room up to the left button: 24 + 158 = 182.
    const std::pair<const char *, std::pair<double, double>> countCases[] = {
        { "ButtonRight", { X(count.ActionButtonRight()), 350 } },
        { "ButtonMiddleRight", { X(count.ActionButtonMiddleRight()), 316 } },
        { "itemcount", { X(count.ItemCount()), 266 } },
        { "ButtonMiddleLeft", { X(count.ActionButtonMiddleLeft()), 206 } },
        { "ButtonLeft", { X(count.ActionButtonLeft()), 182 } },
        { "title x", { X(count.Text()), 24 } },
        { "title width", { count.Text().ActualWidth(), 158 } },
    };
    for (const auto &[what, values] : countCases)
        EXPECT_EQ(values.first, values.second) << what;

    auto &assign = Select<TVOAssignToAreaAppearance>();
    EXPECT_EQ(X(assign.ActionButtonMultiplicity()), 5);
    EXPECT_EQ(X(assign.Text()), 29);
    // The title ends at 29 + 345 = 374, leaving 5 at the right, the same distance the multiplicity
    // button keeps at the left.
    EXPECT_EQ(assign.Text().ActualWidth(), 345);
}

TEST_F(Width400, NarrowControlKeepsATitleWidthOfOne)
{
    // The frame is now 100 - 21 = 79 wide, and the title's sum would give 79 - 82 - 20 - 195 =
    // -218. The width is held at 1 instead. The resize comes first because Select lays out at the
    // current width.
    h.view->resize(100, 600);
    auto &a = Select<TVOMultiDetailItemAppearance>();
    EXPECT_EQ(a.Text().ActualWidth(), 1);
}

TEST_F(Width400, SameFamilyOnlyResetsAndKeepsInstanceData)
{
    h.view->SetItemObjectsClassName(QStringLiteral("TVOMultiDetailDeleteAppearance"));
    h.AddRows(1);
    TVOListViewItem *row = h.view->GetItem(0);
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->ForegroundGlyph = QStringLiteral("x");
    row->SetData(QStringLiteral("ButtonRight"), ListValue(std::move(data)));
    // The button is looked up afresh on each call, because a change of appearance may replace the
    // row's objects and a kept pointer could dangle. Null means either no such button or a button
    // without data.
    const auto buttonData = [row] {
        auto *button = row->Objects().FindObjectT<TVOListItemActionButton>(QStringLiteral("ButtonRight"));
        return button ? button->InstanceData() : nullptr;
    };
    ASSERT_NE(buttonData(), nullptr);

    // The Delete and Item appearances belong to one family, so the row keeps its button's data
    // through the switch.
    h.view->SetItemObjectsClassName(QStringLiteral("TVOMultiDetailItemAppearance"));
    ASSERT_NE(buttonData(), nullptr);
    EXPECT_EQ(buttonData()->ForegroundGlyph, QStringLiteral("x"));

    // The home list is another family: the row's objects are built anew and the glyph set above is
    // gone.
    h.view->SetItemObjectsClassName(QStringLiteral("TVOHomeListItemAppearance"));
    EXPECT_EQ(buttonData(), nullptr);
}

TEST(MultiDetailRegistrationTest, SixNamesWithoutDefaults)
{
    // Registering here makes the test independent of which other tests ran before it.
    RegisterMultiDetailAppearances();
    AppearanceRegistry &registry = AppearanceRegistry::Instance();
    struct Case {
        const char *name;
        const AppearanceClass *cls;
        TRegisterAppearanceOption option;
    };
    using O = TRegisterAppearanceOption;
    // These registered names differ from the class names given to SetItemObjectsClassName:
    // HomeListItem here, TVOHomeListItemAppearance there.
    const Case cases[] = {
        { "MultiDetailItem", &TVOMultiDetailItemAppearance::StaticClass(), O::Item },
        { "MultiDetailItemDelete", &TVOMultiDetailDeleteAppearance::StaticClass(), O::ItemEdit },
        { "MultiDetailItemShowCheck", &TMultiDetailShowCheckAppearance::StaticClass(), O::ItemEdit },
        { "HomeListItem", &TVOHomeListItemAppearance::StaticClass(), O::Item },
        { "UpdateItemCountListItem", &TVOUpdateItemCountAppearance::StaticClass(), O::Item },
        { "AssignToAreaItem", &TVOAssignToAreaAppearance::StaticClass(), O::Item },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(registry.FindByName(QString::fromLatin1(c.name)), c.cls) << c.name;
        const TRegisterAppearanceValue *value = registry.Find(c.cls);
        ASSERT_NE(value, nullptr);
        // The whole option set is compared, so an appearance that also registered itself as a
        // default would fail.
        EXPECT_EQ(value->Options, TRegisterAppearanceOptions { c.option }) << c.name;
        EXPECT_EQ(value->UnitName, QStringLiteral("MultiDetailAppearanceU"));
    }
    // The default for items is still the standard appearance after the six have been registered.
    EXPECT_EQ(registry.FindAppearanceOption(O::DefaultItem)->ClassName(), QStringLiteral("TListItemAppearance"));
}

} // namespace
} // namespace kirn

namespace kirn {
namespace {

// The leftmost column of the band with a dark pixel (drawn text), -1 when there is none.
int LeftmostInkOf(const QImage &image, const QRect &band)
{
    // Columns form the outer loop, so the first dark pixel found is the leftmost. The bounds are
    // inclusive because QRect's right() and bottom() are the last pixels inside it; the band must
    // lie within the image.
    for (int x = band.left(); x <= band.right(); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return x;
    return -1;
}

// Rows of the all-items and add-items lists at the width of a tablet held upright: a title and a
// detail that start with blanks are drawn indented, after the plain ones.
TEST(MultiDetailIndentTest, LeadingBlanksOfTitlesAndDetailsIndentTheRow)
{
    test::ListViewHarness h(ListPlatformProfile::Tablet(), 768, 1024);
    h.view->SetItemObjectsClassName(TVOMultiDetailItemAppearance::StaticClass().ClassName());
    auto *appearance = dynamic_cast<TVOMultiDetailItemAppearance *>(h.view->ItemObjects());
    ASSERT_NE(appearance, nullptr);
    // With the left button hidden the title starts at 0, so the distance measured below comes from
    // the text's own blanks.
    appearance->ActionButtonLeft().SetVisible(false);
    appearance->UpdateSizes();
    const QString indent = QStringLiteral("      ");
    // The order matters: the plain row becomes row 0 and the indented one row 1, which is how they
    // are fetched after painting.
    for (const QString &lead : { QString(), indent }) {
        TVOListViewItem *row = h.AddRow(lead + QStringLiteral("Driver"));
        row->SetData(QStringLiteral("det1"), lead + QStringLiteral("--Associated Measure--"));
    }
    const QImage image = h.Paint();
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    // The saved file is only for looking at; the checks below read the image in memory.
    image.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/list_indented_row_768x1024.png"));

    // One pixel is cut from the top and bottom so that nothing drawn along the row's edges is
    // taken for text.
    const QRect plain = h.view->GetItemRect(0).toRect().adjusted(0, 1, 0, -1);
    const QRect indented = h.view->GetItemRect(1).toRect().adjusted(0, 1, 0, -1);
    // The title takes the row's first quarter, the detail the quarter below it.
    const auto upper = [](const QRect &row) { return QRect(row.left(), row.top(), row.width(), row.height() / 4); };
    const auto lower = [](const QRect &row) {
        // Multiplying before dividing matters in whole numbers: for a band 42 high, 42 * 2 / 7 is
        // 12, while 2 / 7 on its own would be 0.
        return QRect(row.left(), row.top() + row.height() * 2 / 7, row.width(), row.height() / 4);
    };
    // The plus sign turns each lambda into a plain function pointer. Without it the two pairs
    // would have different types and could not share one list; it works because neither lambda
    // captures anything.
    for (const auto &[what, part] : { std::pair { "title", +upper }, std::pair { "detail", +lower } }) {
        SCOPED_TRACE(what);
        const int plainInk = LeftmostInkOf(image, part(plain));
        const int indentedInk = LeftmostInkOf(image, part(indented));
        // A plain row with no ink gives -1, which would enlarge the difference below and let it
        // pass for nothing. A missing indented text needs no such check, since its -1 makes the
        // difference negative.
        ASSERT_GE(plainInk, 0);
        // Six blanks must move the text by at least 12 pixels, or 2 for each blank, a low limit
        // that does not depend on one font's exact blank width.
        EXPECT_GE(indentedInk - plainInk, 12) << "plain " << plainInk << ", indented " << indentedInk;
    }
}

} // namespace
} // namespace kirn
