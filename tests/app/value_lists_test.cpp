/*
 * Checks where the strings of a value list come from: a temporary override first, then the lists
 * of the program, and the catalog's CSV file only when there is no program at all. The cases run
 * against one data root on disk, which the lookup finds through the settings of an open store. The
 * overrides are shared by the whole process, so they are cleared before each case and again at the
 * end.
 */
#include "app/value_lists.h"

#include "fixtures/case_store.h"
#include "model/ibf_program.h"
#include "model/temporary_value_list_overrides.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// A case store whose settings row names a data root with one catalog value list
// "ZAZ_AreaType.csv" in its CSV folder.
class CatalogHome {
public:
    CatalogHome()
    {
        m_cases.settings().SetKIRNDir(m_folder.path());
        QDir().mkpath(m_folder.filePath(QStringLiteral("KIRN/CSV")));
        QFile file(m_folder.filePath(QStringLiteral("KIRN/CSV/ZAZ_AreaType.csv")));
        // The rows cover the reading rules. The second column is the value and a third is ignored,
        // a quoted comma belongs to the value, a line without a comma is skipped, spaces are kept,
        // and doubled quotes become single ones. Five lines thus give four values.
        if (file.open(QIODevice::WriteOnly))
            file.write("1,Office\r\n2,\"Hall, main\",x\r\nno comma here\r\n3, Kitchen \r\n4,\"B\"\"2\"\"\"\n");
    }
    ~CatalogHome() { temporaryValueListOverrides.Clear(); }

private:
    // Declared before the store, the folder is removed after it, so the store's settings never
    // name a folder that is already gone.
    QTemporaryDir m_folder;
    CaseStore m_cases;
};

TEST(ValueListsTest, OverrideThenProgramThenCatalog)
{
    CatalogHome home;
    TIBF_Program program;
    // ZAZ_AreaType stands twice in both texts. The first entry counts each time, which gives "Open
    // office" and "Corridor" and the flag true.
    program.SetValueListValues(
        QStringLiteral(R"({"items":[{"ValueListTypeName":"ZAZ_Other","Values":["x"]},)"
                       R"({"ValueListTypeName":"ZAZ_AreaType","Values":["Open office","Corridor"]},)"
                       R"({"ValueListTypeName":"ZAZ_AreaType","Values":["second entry"]}]})"));
    program.SetValueListOverrideManualEntries(QStringLiteral(
        R"({"items":[{"ValueListTypeName":"ZAZ_AreaType","value":true},{"ValueListTypeName":"ZAZ_AreaType","value":false}]})"));
    TIBF_Program plain;

    struct Case {
        const char *name;
        const TIBF_Program *program;
        QString list;
        bool overridden;
        QStringList values;
        bool manualEntries; // the caller's default is false
    };
    const Case cases[] = {
        { "the program's first entry", &program, "ZAZ_AreaType", false, { "Open office", "Corridor" }, true },
        { "a list the program lacks", &program, "ZAZ_Missing", false, {}, false },
        { "a program without lists does not fall back to the catalog", &plain, "ZAZ_AreaType", false, {}, false },
        { "no program reads the catalog file", nullptr, "ZAZ_AreaType", false,
            { "Office", "Hall, main", " Kitchen ", "B\"2\"" }, false },
        { "no program and no catalog file", nullptr, "ZAZ_Missing", false, {}, false },
        { "an override wins and leaves the flag", &program, "ZAZ_AreaType", true, { "Temporary" }, false },
        { "names are compared exactly", &program, "zaz_areatype", false, {}, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        temporaryValueListOverrides.Clear();
        if (c.overridden)
            temporaryValueListOverrides.AddOverride(c.list, { QStringLiteral("Temporary") });
        // The flag goes in by reference and starts as false each time. In the override case the
        // program's entry says true, yet the flag must stay false, because the lookup ends at the
        // override.
        bool manualEntries = false;
        EXPECT_EQ(GetValueListStrings(c.program, c.list, manualEntries), c.values);
        EXPECT_EQ(manualEntries, c.manualEntries);
    }
    // The names come in the order of the entries and with duplicates, so a caller that needs each
    // name once has to see to that.
    EXPECT_EQ(GetProgramValueListNames(&program), QStringList({ "ZAZ_Other", "ZAZ_AreaType", "ZAZ_AreaType" }));
    EXPECT_EQ(GetProgramValueListNames(&plain), QStringList());
    EXPECT_EQ(GetProgramValueListNames(nullptr), QStringList());
}

} // namespace
} // namespace kirn
