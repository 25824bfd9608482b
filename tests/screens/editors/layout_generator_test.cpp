// The form as a whole: what it leaves in its parent, the changed mark, the room below it, groups
// by exact name, and the hosting screen's notes frame under dynamic visibility.
#include "editor_case.h"

#include "app/controls/rectangle.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_expander.h"
#include "fixtures/tap.h"
#include "model/ibf_area_item.h"
#include "model/reflection.h"
#include "model/vo_settings.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QToolButton>

namespace kirn {
namespace {

using LayoutGeneratorTest = EditorCase;

// The label is added to the parent before the form is built, so it stands for whatever a host may
// already have there. FreeView() has to tell its own widgets from such a stranger.
TEST_F(LayoutGeneratorTest, ClearingKeepsWhatTheFormDidNotAdd)
{
    auto *background = new QLabel(QStringLiteral("background"), parent);
    showEditor();
    EXPECT_FALSE(parent->findChildren<TVeltrinExpander *>().isEmpty());
    controller->FreeView();
    EXPECT_TRUE(parent->findChildren<TVeltrinExpander *>().isEmpty());
    // findChildren() searches the whole tree below the parent, so this also fails when a single
    // nested widget of the form is left behind.
    EXPECT_EQ(parent->findChildren<QWidget *>(), QList<QWidget *>({ background }));
    EXPECT_TRUE(adapter().items().empty());
}

TEST_F(LayoutGeneratorTest, TheChangedMarkLastsUntilCleared)
{
    showEditor();
    EXPECT_FALSE(controller->IsBOChanged());
    // Typing the value the property has counts as a change of the object.
    auto *lamp = editorOf<TVeltrinEdit>("Lamp");
    // The backspace takes off the last letter and the "e" puts it back: "T8 tube" becomes "T8 tub"
    // and then "T8 tube" again. The object's value ends up equal to what it was, yet the mark has
    // to be set.
    QTest::keyClick(lamp, Qt::Key_Backspace);
    QTest::keyClicks(lamp, QStringLiteral("e"));
    EXPECT_EQ(item->S100(1), Nullable<QString>(QStringLiteral("T8 tube")));
    EXPECT_TRUE(controller->IsBOChanged());
    // The line's own flag is raised by hand, so that ClearBOChanged() is seen to reset both the
    // controller's mark and the flags of the lines.
    adapter().FindByPropertyName(QStringLiteral("Lamp"))->isChanged = true;
    controller->ClearBOChanged();
    EXPECT_FALSE(controller->IsBOChanged());
    EXPECT_FALSE(adapter().FindByPropertyName(QStringLiteral("Lamp"))->isChanged);
    // A setter call of a property without line flags nothing.
    item->SetS100(4, QStringLiteral("note"));
    for (const auto &binding : adapter().items())
        EXPECT_FALSE(binding->isChanged) << binding->accessorName.valueOr(QString()).toStdString();
}

TEST_F(LayoutGeneratorTest, AWriteFlagsItsLineAndMarksTheFileOnlyWhenTheValueDiffers)
{
    showEditor();
    TVOFileState *state = FindFileStateObjectForFile(file);
    ASSERT_NE(state, nullptr);
    // Starts from an unmodified file, so that the checks below speak only of the writes made here.
    state->SetIsModified(false);
    // "Dimmable" is a B slot, whose setter reports nothing.
    TBOEditorAdpaterItem *dimmable = adapter().FindByPropertyName(QStringLiteral("Dimmable"));
    // An empty value equals what the slot holds, so the line is flagged but the file stays
    // unmodified. The false written further down differs from an empty value and does mark the
    // file.
    adapter().SetBOProperty(dimmable, Value());
    EXPECT_TRUE(dimmable->isChanged);
    EXPECT_FALSE(state->IsModified().valueOr(false));
    // This hands the flag on: the line's mark is taken back and the controller's own mark is set.
    adapter().UpdateChangedEditors();
    EXPECT_TRUE(controller->IsBOChanged());
    EXPECT_FALSE(dimmable->isChanged);
    adapter().SetBOProperty(dimmable, Value::boolean(false));
    EXPECT_EQ(item->B(1), Nullable<bool>(false));
    EXPECT_EQ(state->IsModified(), Nullable<bool>(true));
    // The rules report the slot property, which finds the line of its mapped name.
    EXPECT_EQ(adapter().FindByProperty(TIBF_AreaItem::staticClassInfo().FindProperty(u"B1")), dimmable);
    // The lookup by name minds the letter case: the line is "Dimmable", so "dimmable" finds
    // nothing.
    EXPECT_EQ(adapter().FindByPropertyName(QStringLiteral("dimmable")), nullptr);
}

TEST_F(LayoutGeneratorTest, AGroupFoldsAndUnfoldsToItsLinesAtItsHeader)
{
    showEditor();
    // The window has to be on screen before the height is taken, as the later comparison needs the
    // height the layout really gives the group.
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    auto *lamp = parent->findChild<TVeltrinExpander *>(QStringLiteral("Lamp"));
    const int expanded = lamp->height();
    auto *button = lamp->findChild<QToolButton *>(QStringLiteral("button"));
    ASSERT_NE(button, nullptr);
    kirn::Tap(button);
    EXPECT_FALSE(lamp->IsExpanded());
    // A loose bound: 60 pixels leave room for the header, whatever its exact height, but not for
    // the header with its lines.
    EXPECT_LT(lamp->height(), 60);
    EXPECT_TRUE(lamp->Content()->isHidden());
    // The button is looked up again, so the test does not rely on the same button object outliving
    // the fold.
    button = lamp->findChild<QToolButton *>(QStringLiteral("button"));
    kirn::Tap(button);
    EXPECT_TRUE(lamp->IsExpanded());
    EXPECT_EQ(lamp->height(), expanded);
}

TEST_F(LayoutGeneratorTest, ExtraSpaceAddsRoomBelowTheLastGroup)
{
    showEditor();
    // The height without extra room is the baseline. The form is then built anew with a fresh
    // controller, and the difference must be exactly the constant.
    const int plain = parent->layout()->sizeHint().height();
    controller->FreeView();
    controller = std::make_unique<TDefaultViewController>();
    controller->SetBusinessObject(item, false, nullptr, nullptr, QString());
    controller->CreateView(parent, nullptr, true, true);
    settle();
    EXPECT_EQ(parent->layout()->sizeHint().height(), plain + TLayoutGenerator::kExtraLayoutHeight);
    controller->FreeView();
    // With the form gone the hint must fall below the constant alone, which shows that the extra
    // room was taken out as well.
    EXPECT_LT(parent->layout()->sizeHint().height(), TLayoutGenerator::kExtraLayoutHeight);
}

TEST_F(LayoutGeneratorTest, GroupNamesAreComparedExactlyAndAClassWithoutPropertiesShowsNothing)
{
    // "Lamp" and "lamp" differ only in letter case and must stay two groups. "Third" names no
    // group and so falls under "General".
    StoreMappingModule(cases.manager(), QStringLiteral("Cases"),
        { { "Cased", QStringLiteral("ZAZ_AreaItem"),
              { { "S100_1", "First", "string", "", false, {}, {}, "Lamp" },
                  { "S100_2", "Second", "string", "", false, {}, {}, "lamp" }, { "S100_3", "Third", "string" } } },
            { "Empty", QStringLiteral("ZAZ_AreaItem"), {} } });
    RebuildClassMappings(cases.manager());
    program->SetClassIdentifiers(QStringLiteral(R"({"items":["Cased","Empty"]})"));
    program->SetModulePermissions(QString());
    // Called last, when the mapping, the class list and the module permissions are already in
    // place.
    cases.app.permissions->SetPermissionsForProgram(program);

    item->SetClassIdentifier(QStringLiteral("Cased"));
    QComboBox groups;
    showEditor(false, &groups);
    QStringList names;
    for (TVeltrinExpander *group : parent->findChildren<TVeltrinExpander *>())
        names << group->Text();
    // Without a group list in the mapping: "General" first, then in order of first appearance.
    EXPECT_EQ(names, QStringList({ "General", "Lamp", "lamp" }));
    controller->FreeView();

    item->SetClassIdentifier(QStringLiteral("Empty"));
    // The same combo box is handed over a second time: a count of 0 requires that no group of the
    // "Cased" form stays in it.
    showEditor(false, &groups);
    EXPECT_TRUE(parent->findChildren<TVeltrinExpander *>().isEmpty());
    EXPECT_EQ(groups.count(), 0);
}

TEST_F(LayoutGeneratorTest, DynamicVisibilityDrivesTheNotesFrame)
{
    // The background colour arrives as a decimal number: 4294901760 is 0xFFFF0000, the stroke
    // expected in the second row. "NOTES.rect" and "notes.rect" both reach the frame, so its name
    // is matched in either letter case.
    const struct {
        const char *entries;
        bool shown;
        TAlphaColor stroke;
        bool strokeSides;
    } cases[] = {
        // Entries without one for the notes leave it shown without stroke.
        { R"({"mappedPropertyName":"Lamp","isVisible":true,"backgroundColor":0})", true, 0xFFFFFFFF, false },
        { R"({"mappedPropertyName":"NOTES.rect","isVisible":true,"backgroundColor":4294901760})", true, 0xFFFF0000,
            true },
        { R"({"mappedPropertyName":"notes.rect","isVisible":false,"backgroundColor":0})", false, 0xFFCCCCCC, false },
    };
    for (const auto &c : cases) {
        Rectangle notes;
        // A stroke and a side that no case expects in this form, so each result has to be set by
        // the controller and cannot be left over.
        notes.SetStroke(0xFF123456, Qt::TopEdge);
        item->SetDynamicVisibility(QStringLiteral(R"({"items":[%1]})").arg(QString::fromLatin1(c.entries)));
        controller = std::make_unique<TDefaultViewController>(true, &notes);
        controller->SetBusinessObject(item, false, nullptr, nullptr, QString());
        controller->CreateView(parent, nullptr, false, false);
        settle();
        EXPECT_EQ(!notes.isHidden(), c.shown) << c.entries;
        EXPECT_EQ(notes.Stroke(), c.stroke) << c.entries;
        EXPECT_EQ(notes.StrokeSides() != Qt::Edges(), c.strokeSides) << c.entries;
        // The view is freed while the frame, a local of this pass, still exists.
        controller->FreeView();
    }
}

} // namespace
} // namespace kirn
