// A demo list of 100 home-list rows with tags and three action buttons, scrolled to 500 and saved
// as a picture beside the test results. Run under Xvfb (QT_QPA_PLATFORM=xcb) it is grabbed from a
// shown window; on the offscreen platform from the widget alone.
#include "components/list_view.h"

#include "components/multi_detail_appearances.h"

#include "fixtures/components/fake_timer_service.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Builds one list control with 100 rows, scrolls it to 500 and saves a grabbed picture, checking
// the position and the first visible row on the way. The shared look goes on the appearance object
// first; each row then gets its own texts, background, tags and button data under the slot names.
// All of that happens between BeginUpdate and EndUpdate. The caller owns the finished control, and
// the test must show it and wait for exposure before scrolling and grabbing, unless the platform
// is offscreen.
std::unique_ptr<TVOListView> DemoHomeList()
{
    auto view = std::make_unique<TVOListView>();
    view->resize(480, 640);
    view->BeginUpdate();
    view->SetItemObjectsClassName(QStringLiteral("TVOHomeListItemAppearance"));
    view->SetItemEditObjectsClassName(QStringLiteral("TVOHomeListItemAppearance"));
    view->SetItemHeight(120);
    // ItemObjects() returns the base type; the tag and button parts set below belong to the class
    // named above, so the two class names must stay in step.
    auto *appearance = dynamic_cast<TVOHomeListItemAppearance *>(view->ItemObjects());
    appearance->Tag().AppearanceData().Gap = 8;
    appearance->Tag().AppearanceData().EdgeRadius = 4;
    appearance->Tag().AppearanceData().TextAlign = TTextAlign::Leading;
    // The look is set once here for all rows. The row data further down supplies only visibility,
    // glyph, glyph colour and caption.
    for (TVOActionButtonObjectAppearance *button : { &appearance->ActionButtonRight(),
             &appearance->ActionButtonMiddleRight(), &appearance->ActionButtonMiddleLeft() }) {
        TVOActionButtonAppearanceData &data = button->AppearanceData();
        data.ShowBackground = true;
        data.BackgroundColor = 0xFFE8F1FB;
        data.ForeGroundGlyphSize = 22;
        data.useStandardFontForForegroundGlyph = true;
        data.ShowText = true;
        data.TextPosition = TVOActionButtonTextPosition::bottom;
        data.TextColor = 0xFF3A5A80;
        data.Font.size = 11;
    }
    const QString glyphs[] = { QStringLiteral("✎"), QStringLiteral("⟳"), QStringLiteral("✉") };
    const QString captions[] = { QStringLiteral("Edit"), QStringLiteral("Sync"), QStringLiteral("Mail") };
    // Index b reads all three arrays, so their order must match: b = 0 puts Edit in
    // ButtonMiddleLeft, b = 2 puts Mail in ButtonRight.
    const char *names[] = { "ButtonMiddleLeft", "ButtonMiddleRight", "ButtonRight" };
    for (int i = 0; i < 100; ++i) {
        TVOListViewItem *row = view->Items().Add();
        row->SetText(QStringLiteral("Case file %1 — Main Street %2").arg(1000 + i).arg(i + 1));
        row->SetData(QStringLiteral("det1"), QStringLiteral("Program: Small business lighting"));
        row->SetData(QStringLiteral("det2"), QStringLiteral("Client: Client %1").arg(i + 1));
        // The last number stays within 1 to 28 and wraps: row 27 gives 28, row 28 gives 1 again.
        row->SetData(QStringLiteral("TextBottom"), QStringLiteral("   Modified 2026-12-%1").arg(1 + i % 28));
        row->CreateObjects();
        auto background = std::make_unique<TVOBackgroundInstanceData>();
        background->Color = i % 2 ? 0xFFFFFFFF : 0xFFF7F9FC;
        background->SelectedColor = 0xFFD7E7F7;
        background->borderColor = 0xFFD0D4DA;
        background->borderSides = SideBottom;
        // The row takes over the background through the move, which is why each pass of the loop
        // makes a new one.
        row->SetData(QStringLiteral("Background"), ListValue(std::move(background)));
        auto tags = std::make_unique<TVOTagInstanceDataList>();
        // The reference points at the list's own entry, so both tags are filled in before the list
        // is moved into the row.
        auto &state = tags->Add<TVOTagInstanceDataTag>();
        // Rows 0, 3, 6 and so on are new. The background colour below repeats the same test and
        // must change with it.
        state.Text = i % 3 ? QStringLiteral("In progress") : QStringLiteral("New");
        state.TextColor = 0xFFFFFFFF;
        state.BackgroundColor = i % 3 ? 0xFF2E7D32 : 0xFF1565C0;
        state.align = TTextAlign::Leading;
        auto &kind = tags->Add<TVOTagInstanceDataTag>();
        kind.Text = QStringLiteral("Site assessment");
        kind.TextColor = 0xFF333333;
        kind.BackgroundColor = 0xFFFFE082;
        kind.align = TTextAlign::Leading;
        row->SetData(QStringLiteral("TagObject"), ListValue(std::move(tags)));
        for (int b = 0; b < 3; ++b) {
            auto button = std::make_unique<TVOActionButtonInstanceData>();
            button->Visible = true;
            button->ForegroundGlyph = glyphs[b];
            button->ForegroundGlyphColor = 0xFF1565C0;
            button->Text = captions[b];
            row->SetData(QString::fromLatin1(names[b]), ListValue(std::move(button)));
        }
    }
    view->EndUpdate();
    return view;
}

TEST(ListViewScreenshotTest, HomeListScrolledTo500IsSavedAsAPicture)
{
    auto view = DemoHomeList();
    const bool onScreen = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (onScreen) {
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // The content is 100 x 120 = 12000 high against a view of 640, so 500 is far from the end and
    // reads back unclamped.
    view->SetScrollViewPos(500);
    EXPECT_EQ(view->ScrollViewPos(), 500);
    const QPixmap picture = view->grab();
    const QString folder = QDir::current().filePath(QStringLiteral("artefacts"));
    // The result is not checked here: if the folder cannot be made, the save assertion below fails
    // and prints the path.
    QDir().mkpath(folder);
    // The platform name keeps a windowed run and an offscreen run from overwriting each other's
    // picture.
    const QString path = folder + QStringLiteral("/home_list_scrolled_500_") + QGuiApplication::platformName()
        + QStringLiteral(".png");
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
    // Rows 4 to 9 are in view: the first visible row starts 20 above the top (500 = 4 x 120 + 20).
    EXPECT_EQ(view->FindItemAbsoluteAt(500), 4);
    EXPECT_EQ(view->GetItemRect(4).top(), -20);
    std::cout << "saved " << path.toStdString() << std::endl;
}

} // namespace
} // namespace kirn
