/*
 * Checks how a TBOBaseObject passes a property change on. UpdateAdapter marks the current file
 * through the application link and flags the adapter line with exactly that name; a running
 * synchronisation holds back the mark but not the flag. The object's own changed state is read
 * from the adapter's isBOChanged, which UpdateAdapter leaves alone.
 */
#include "model/bo_base_object.h"

#include "fixtures/model_links.h"
#include "fixtures/qt_print.h"
#include "model/editor_adapter.h"
#include "model/reflection.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

class BaseObjectTest : public testing::Test {
protected:
    BaseObjectTest()
    {
        // The adapter owns the item; line only points to it and is valid as long as the adapter
        // keeps it.
        line = adapter.AddItem(std::make_unique<TBOEditorAdpaterItem>(QStringLiteral("Name")));
        adapter.AddItem(std::make_unique<TBOEditorAdpaterItem>());
    }

    FakeApplicationLink application;
    TDetailViewBOEditorAdapter adapter;
    TBOEditorAdpaterItem *line = nullptr;
    TBOBaseObject object;
};

TEST_F(BaseObjectTest, ChangeReportMarksTheFileAndFlagsTheEditorLine)
{
    const struct {
        const char *property;
        bool changed;
        bool synchronizing;
        bool withAdapter;
        int marks;
        bool lineFlagged;
    } cases[] = {
        { "Name", false, false, true, 0, false },
        { "Name", true, false, true, 1, true },
        { "Name", true, true, true, 0, true },
        { "Width", true, false, true, 1, false },
        { "name", true, false, true, 1, false }, // the editor matches names exactly
        { "Name", true, false, false, 1, false },
    };
    for (const auto &c : cases) {
        // The rows share one fixture and a flag is never cleared by UpdateAdapter, so counter and
        // flag are reset by hand.
        application.marks = 0;
        application.synchronizing = c.synchronizing;
        line->isChanged = false;
        object.SetAdapter(c.withAdapter ? &adapter : nullptr);
        object.UpdateAdapter(QString::fromLatin1(c.property), c.changed);
        EXPECT_EQ(application.marks, c.marks) << c.property << c.changed << c.synchronizing;
        EXPECT_EQ(line->isChanged, c.lineFlagged) << c.property << c.changed << c.synchronizing;
        EXPECT_FALSE(adapter.isBOChanged);
    }
}

TEST_F(BaseObjectTest, AFlaggedLineStaysFlagged)
{
    object.SetAdapter(&adapter);
    object.UpdateAdapter(QStringLiteral("Name"), true);
    object.UpdateAdapter(QStringLiteral("Name"), false);
    EXPECT_TRUE(line->isChanged);
}

TEST_F(BaseObjectTest, ChangedMarkLivesInTheAdapter)
{
    // Without an adapter the object reports unchanged, and resetting has to be harmless.
    EXPECT_FALSE(object.IsChanged());
    object.ResetIsChanged();
    object.SetAdapter(&adapter);
    adapter.isBOChanged = true;
    EXPECT_TRUE(object.IsChanged());
    object.ResetIsChanged();
    EXPECT_FALSE(adapter.isBOChanged);
    object.SetAdapter(nullptr);
    // Set after detaching, to show that the object no longer looks at its former adapter.
    adapter.isBOChanged = true;
    EXPECT_FALSE(object.IsChanged());
}

TEST_F(BaseObjectTest, RootAccessorsAreEmpty)
{
    EXPECT_EQ(object.GetClassIdentifier(), QString());
    EXPECT_TRUE(object.GetSExpressions().isEmpty());
    EXPECT_EQ(object.GetDynamicVisibilities(), nullptr);
    object.SetDynamicVisibilities(nullptr);
    EXPECT_EQ(object.GetClassInfo().name(), QStringLiteral("TBOBaseObject"));
}

TEST(ApplicationLinkTest, DefaultLinkIsHarmless)
{
    // No fixture is used, so no FakeApplicationLink stands in and the default link answers.
    ApplicationLink &link = GApplicationLink();
    EXPECT_FALSE(link.isSynchronizing());
    link.MarkCurrentFileAsChanged();
    EXPECT_EQ(link.CurrentFile(), nullptr);
    EXPECT_EQ(link.GetUserID(), QString());
}

} // namespace
} // namespace kirn
