// The item classes the program asks for that the file does not hold.
#include "screens/editors/exit_checklist_findings.h"

#include "app/unique_area_items.h"
#include "fixtures/case_store.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

QStringList words(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

TEST(ExitChecklistFindingsTest, MissingBuildingObjectsDisregardLetterCase)
{
    CaseStore cases;
    TIBF_File *file = cases.newFile();
    TIBF_Area *area = cases.newArea(file, QStringLiteral("Hall"));
    const struct {
        const char *hash;
        const char *classIdentifier;
    } held[] = { { "h1", "LampFixture" }, { "h2", "motor" }, { "h3", "motor" } };
    for (const auto &h : held) {
        TIBF_AreaItem *item = cases.newItem(area, QString::fromUtf8(h.hash), 1);
        item->SetAreaItemHashID(QString::fromUtf8(h.hash));
        item->SetClassIdentifier(QString::fromUtf8(h.classIdentifier));
    }
    const TUniqueFileItems fileItems(file, true);

    const struct {
        QStringList program;
        QStringList missing;
    } cases_[] = {
        { {}, {} },
        // A class held in another letter case is not missing.
        { words({ "LAMPFIXTURE", "Motor" }), {} },
        // Sorted whatever the letter case, each named once as first met.
        { words({ "pump", "Fan", "boiler", "lampfixture", "FAN", "Chiller" }),
            words({ "boiler", "Chiller", "Fan", "pump" }) },
    };
    for (const auto &c : cases_)
        EXPECT_EQ(MissingBuildingObjects(c.program, fileItems), c.missing) << c.program.join(u',').toStdString();

    const TUniqueFileItems empty(cases.newFile(), true);
    EXPECT_EQ(MissingBuildingObjects(words({ "Motor" }), empty), words({ "Motor" }));
}

} // namespace
} // namespace kirn
