// What a screen showed and what it writes back on leaving: only what the person changed since it
// was shown, the stored spelling of everything else, an unset member left unset, and a file marked
// only when its data really changed.
#include "app/as_shown_state.h"

#include "app/file_state_marks.h"
#include "fixtures/case_store.h"
#include "model/ibf_project_info.h"
#include "model/member_writes.h"
#include "model/reflection.h"
#include "model/json/transformation.h"
#include "platform/mapper/statement.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// 0.30000000000000004 and 12.345678901234567 as the store quotes them, every digit kept.
const QString kStoredNumbers = QStringLiteral("3.00000000000000044408e-01|1.23456789012345673488e+01|");

// A stored file of one area with one item, as a server sent it: spellings this device does not
// write (a width with 17 digits, a measure group the device's mappings may not list), an unset
// height and a device state that is not marked.
class AsShownStateTest : public testing::Test {
protected:
    AsShownStateTest()
    {
        file = cases.newFile();
        area = cases.newArea(file, QStringLiteral("Office"));
        area->SetWidth(0.30000000000000004);
        area->SetDepth(12.345678901234567);
        area->SetAllowedClassMappingModule(QStringLiteral("Heating"));
        item = cases.newItem(area, QStringLiteral("T8 Lamp"), 4);
        item->SetS100(1, QString());
        cases.app.SetCurrentFile(file);
        cases.app.SaveAnchor();
        AddFileToFileStateList(file)->SetIsModified(false);
        cases.app.SaveAnchor();
        before = stored();
    }
    ~AsShownStateTest() override { cases.app.SetCurrentFile(nullptr); }

    // The committed rows of the query, their columns each followed by '|', as the store holds them.
    QString rows(const char *query)
    {
        cases.app.SaveAnchor();
        QString text;
        mapper::Statement rows(cases.store.SQLiteAdapter(), QString::fromLatin1(query));
        while (rows.step()) {
            for (int column = 0; column < rows.columnCount(); ++column)
                text += rows.columnText(column) + QLatin1Char('|');
        }
        return text;
    }
    QString storedArea()
    {
        return rows("SELECT quote(WIDTH), quote(DEPTH), quote(HEIGHT), quote(NAME), "
                    "quote(ALLOWED_CLASS_MAPPING_MODULE) FROM ZAZ_AREA");
    }
    // The area, the item and the file's device state, whole.
    QString stored() { return rows("SELECT * FROM ZAZ_AREA, ZAZ_AREA_ITEM, VOFILE_STATE"); }
    // What a screen works out to show the area: the numbers in its own spelling, a measure group
    // its mappings do not list left empty, a rule's default for the item. Setters mark the file.
    void workOut()
    {
        area->SetWidth(0.3);
        area->SetDepth(12.3456789012346);
        area->SetAllowedClassMappingModule(Nullable<QString>());
        item->SetS100(1, QStringLiteral("LED"));
    }

    CaseStore cases;
    TIBF_File *file = nullptr;
    TIBF_Area *area = nullptr;
    TIBF_AreaItem *item = nullptr;
    QString before;
};

} // namespace

// Leaving with nothing typed puts back every worked-out value, spelling and unset included, and
// leaves the file unmarked; what the person typed is kept, and only then is the file's data
// changed. Each case starts from the stored file.
TEST_F(AsShownStateTest, LeavingWritesBackOnlyWhatThePersonChanged)
{
    const struct {
        const char *what;
        std::function<void(TIBF_Area *, TIBF_AreaItem *)> input;
        bool changed;
        QString storedArea;
    } cases_[] = {
        { "nothing typed", [](TIBF_Area *, TIBF_AreaItem *) {}, false,
            kStoredNumbers + QStringLiteral("NULL|'Office'|'Heating'|") },
        { "a name typed", [](TIBF_Area *a, TIBF_AreaItem *) { a->SetName(QStringLiteral("Lobby")); }, true,
            kStoredNumbers + QStringLiteral("NULL|'Lobby'|'Heating'|") },
        { "a width typed", [](TIBF_Area *a, TIBF_AreaItem *) { a->SetWidth(2.5); }, true,
            QStringLiteral("2.5|1.23456789012345673488e+01|NULL|'Office'|'Heating'|") },
        { "a height typed and cleared again",
            [](TIBF_Area *a, TIBF_AreaItem *) {
                a->SetHeight(3.0);
                a->SetHeight(Nullable<double>());
            },
            false, kStoredNumbers + QStringLiteral("NULL|'Office'|'Heating'|") },
        { "the shown lamp type chosen again",
            [](TIBF_Area *, TIBF_AreaItem *i) { i->SetS100(1, QStringLiteral("LED")); }, false,
            kStoredNumbers + QStringLiteral("NULL|'Office'|'Heating'|") },
    };
    for (const auto &c : cases_) {
        SCOPED_TRACE(c.what);
        AsShownState shown;
        shown.Watch(file);
        workOut();
        shown.TakeAsShown();
        c.input(area, item);
        EXPECT_EQ(shown.WriteBack(), c.changed);
        EXPECT_EQ(shown.IsChanged(file), c.changed);
        EXPECT_EQ(IsFileMarkedAsChanged(file), c.changed);
        EXPECT_EQ(storedArea(), c.storedArea);
        if (!c.changed) {
            EXPECT_EQ(stored(), before);
        }
        // The next case starts from the stored file again.
        area->SetName(QStringLiteral("Office"));
        area->SetWidth(0.30000000000000004);
        FindFileStateObjectForFile(file)->SetIsModified(false);
        ASSERT_EQ(stored(), before);
    }
}

// What a program's rule wrote, when the form opened or in reply, is shown: it is stored with a
// change of the person's, and only then. A member the person picked counts even where the form
// showed its value already; an editor that reports its own filling before the form is shown is no
// person.
TEST_F(AsShownStateTest, ARulesValueIsStoredWithThePersonsChangeAndAPickOfTheShownValueCounts)
{
    const PropertyInfo *lampType = item->GetClassInfo().FindProperty(u"S100_1");
    ASSERT_NE(lampType, nullptr);
    const QString lampStored = rows("SELECT quote(S100_1) FROM ZAZ_AREA_ITEM");
    const struct {
        const char *what;
        std::function<void(TIBF_Area *, TIBF_AreaItem *)> input;
        bool changed;
        QString storedLamp;
    } cases_[] = {
        { "nothing typed", [](TIBF_Area *, TIBF_AreaItem *) {}, false, lampStored },
        { "a name typed", [](TIBF_Area *a, TIBF_AreaItem *) { a->SetName(QStringLiteral("Lobby")); }, true,
            QStringLiteral("'LED'|") },
        { "the lamp type the form shows picked",
            [lampType](TIBF_Area *, TIBF_AreaItem *i) {
                i->SetS100(1, QStringLiteral("LED"));
                NoteMemberWrite(*i, lampType, MemberWriter::Person);
            },
            true, QStringLiteral("'LED'|") },
        { "a name typed and typed back",
            [](TIBF_Area *a, TIBF_AreaItem *) {
                a->SetName(QStringLiteral("Lobby"));
                a->SetName(QStringLiteral("Office"));
            },
            false, lampStored },
    };
    for (const auto &c : cases_) {
        SCOPED_TRACE(c.what);
        AsShownState shown;
        shown.Watch(file);
        // The rule fills the lamp type in as the form opens; an editor reports its filling of the
        // width in its own spelling.
        item->SetS100(1, QStringLiteral("LED"));
        NoteMemberWrite(*item, lampType, MemberWriter::Rule);
        area->SetWidth(0.3);
        NoteMemberWrite(*area, area->GetClassInfo().FindProperty(u"Width"), MemberWriter::Person);
        shown.TakeAsShown();
        c.input(area, item);
        EXPECT_EQ(shown.WriteBack(), c.changed);
        EXPECT_EQ(IsFileMarkedAsChanged(file), c.changed);
        EXPECT_EQ(rows("SELECT quote(S100_1) FROM ZAZ_AREA_ITEM"), c.storedLamp);
        if (!c.changed) {
            EXPECT_EQ(stored(), before);
        }
        // The next case starts from the stored file again.
        area->SetName(QStringLiteral("Office"));
        area->SetWidth(0.30000000000000004);
        item->SetS100(1, QString());
        FindFileStateObjectForFile(file)->SetIsModified(false);
        ASSERT_EQ(stored(), before);
    }
}

// A form that writes its fields only on leaving: what it would write unchanged is what it showed;
// the objects hold their stored values while it is open and nothing is marked.
TEST_F(AsShownStateTest, AFormWrittenOnLeavingChangesNothingWhileOpen)
{
    AsShownState shown;
    shown.Watch(file);
    shown.TakeAsShownFrom([this] { workOut(); });
    EXPECT_EQ(area->Width(), Nullable<double>(0.30000000000000004));
    EXPECT_EQ(area->AllowedClassMappingModule(), Nullable<QString>(QStringLiteral("Heating")));
    EXPECT_EQ(item->S100(1), QString());
    EXPECT_FALSE(IsFileMarkedAsChanged(file));
    EXPECT_EQ(stored(), before);

    workOut(); // Done, nothing typed
    EXPECT_FALSE(shown.WriteBack());
    EXPECT_EQ(stored(), before);
}

// An item the person removed meanwhile is neither written nor read again, and the list that lost
// it counts as changed; a record the screen made to show a form goes again with nothing typed.
TEST_F(AsShownStateTest, PartsRemovedOrMadeForShowingAreLeftToThePerson)
{
    AsShownState shown;
    shown.Watch(file);
    ASSERT_EQ(file->ProjectInfo(), nullptr);
    const auto record = std::make_unique<TIBF_ProjectInfo>();
    file->SetProjectInfo(record.get());
    shown.TakeAsShown();
    EXPECT_FALSE(shown.WriteBack());
    EXPECT_EQ(file->ProjectInfo(), nullptr);

    workOut();
    shown.TakeAsShown();
    area->AreaItems().remove(item);
    cases.manager().Remove(item);
    EXPECT_TRUE(shown.WriteBack());
    EXPECT_TRUE(shown.IsChanged(area));
    EXPECT_FALSE(shown.IsChanged(FindFileStateObjectForFile(file)));
    EXPECT_EQ(area->Width(), Nullable<double>(0.30000000000000004));
}

// Objects outside the store (a recommended item read from text, a JSON model of the measures):
// their members as they were read are their stored members.
TEST_F(AsShownStateTest, ObjectsOutsideTheStoreGetTheirReadValuesBack)
{
    AreaTarget target;
    target.inspectionState = QStringLiteral("fail");
    target.count = 3;
    AsShownState shown;
    shown.Watch(&target);
    shown.TakeAsShownFrom([&target] { target.inspectionState = QStringLiteral("Fail"); });
    EXPECT_EQ(target.inspectionState, QStringLiteral("fail"));
    target.inspectionState = QStringLiteral("Fail");
    EXPECT_FALSE(shown.WriteBack());
    EXPECT_EQ(target.inspectionState, QStringLiteral("fail"));
    EXPECT_FALSE(shown.IsChanged(&target));

    target.count = 4;
    EXPECT_TRUE(shown.WriteBack());
    EXPECT_TRUE(shown.IsChanged(&target));
    AreaTarget other;
    EXPECT_TRUE(shown.IsChanged(&other));
}
