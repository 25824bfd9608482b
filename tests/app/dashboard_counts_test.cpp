// The per-file numbers of the dashboard: notes, photos, audit steps and documents.
#include "app/case_engines.h"
#include "app/dashboard_counts.h"
#include "fixtures/case_store.h"
#include "helpers/guid_text.h"
#include "model/json/area_item_note_helper.h"
#include "model/json/audit_scripts.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// Builds the JSON text of one notes column with the given numbers of photo and text notes. Reading
// an empty text first lets the helper start without notes.
QString notes(int photos, int texts)
{
    TAreaItemNoteHelper helper;
    helper.FromJson(QString());
    for (int i = 0; i < photos; ++i)
        helper.AddPhotoNote(QStringLiteral("H"), QStringLiteral("mobile://p%1.jpg").arg(i), QString());
    for (int i = 0; i < texts; ++i)
        helper.AddTextNote(QStringLiteral("H"), QStringLiteral("note %1").arg(i));
    return helper.ToJson();
}

// A measures engine that counts a fixed number of recommendation notes.
class NoteCountingEngines : public CaseEngines {
public:
    class Engine : public CaseMeasuresEngine {
    public:
        explicit Engine(int count)
            : m_count(count)
        {
        }
        void SetFile(TIBF_File *file) override { bound = file; }
        // There are no measures to look through, so the note count has to come from
        // GetRecommendedNoteCount.
        const TMeasures *GetMeasures() const override { return nullptr; }
        void UpdateFile() override { }
        void ChangeHashInAllTransformations(const QString &, const QString &) override { }
        // Asked before SetFile has given it a file, the engine answers -100, which no expected
        // count matches; this catches a caller that forgets to bind the file.
        int GetRecommendedNoteCount() const override { return bound ? m_count : -100; }
        TIBF_File *bound = nullptr;

    private:
        int m_count;
    };

    // Installs itself for as long as it lives, so a local variable in a test is enough. The
    // destructor installs null again, and the next test starts without an engine.
    explicit NoteCountingEngines(int count)
        : m_count(count)
    {
        InstallCaseEngines(this);
    }
    ~NoteCountingEngines() override { InstallCaseEngines(nullptr); }
    std::unique_ptr<CaseMeasuresEngine> CreateMeasuresEngine() override { return std::make_unique<Engine>(m_count); }

private:
    int m_count;
};

class DashboardCountsTest : public testing::Test {
protected:
    CaseStore cases;
    // Declared after the store because members are initialised in order and the file is made by
    // the store.
    TIBF_File *file = cases.newFile();
};

} // namespace

TEST_F(DashboardCountsTest, AnEmptyFileCountsNothing)
{
    EXPECT_EQ(GetTotalFileNoteCount(file), 0);
    EXPECT_EQ(GetAuditScriptCount(file), 0);
    EXPECT_EQ(GetDocumentCount(file), 0);
    EXPECT_EQ(GetMeasureNoteCount(file), 0); // no measures engine installed
}

TEST_F(DashboardCountsTest, NotesArePhotosAndTextsPerColumnAndAddUpOnce)
{
    file->SetFileNotes(notes(2, 1));
    file->SetAreaItemNotes(notes(1, 4));
    file->SetAreaNotes(QStringLiteral("null"));
    EXPECT_EQ(GetFilePhotoCount(file), 2);
    EXPECT_EQ(GetFileNoteCount(file), 1);
    EXPECT_EQ(GetAreaItemPhotoCount(file), 1);
    EXPECT_EQ(GetAreaItemNoteCount(file), 4);
    NoteCountingEngines engines(5);
    EXPECT_EQ(GetMeasureNoteCount(file), 5);
    // File notes 2 + 1, area-item notes 1 + 4, nothing from the area column holding null, and 5
    // from the engine: 13 in all.
    EXPECT_EQ(GetTotalFileNoteCount(file), 3 + 5 + 0 + 5);
}

TEST_F(DashboardCountsTest, AuditStepsCountOnlyVisibleOnes)
{
    struct Step {
        bool hasState;
        bool visible;
        bool completed;
    };
    const Step steps[] = {
        { true, true, true },
        { true, true, false },
        { true, false, true }, // completed but hidden: counts nowhere
        { false, false, false },
    };
    JSONAuditScriptDataArray data;
    for (const Step &step : steps) {
        JSONAuditScriptData &entry = data.items.appendNew();
        // The last step gets no state at all and must count neither as a step nor as completed.
        if (step.hasState) {
            entry.stateData = std::make_unique<JSONAuditStepStateData>();
            entry.stateData->isVisible = step.visible;
            entry.stateData->isCompleted = step.completed;
        }
    }
    file->SetAuditScriptData(data.ToJSONString());
    // The first two steps are visible, and of these just the first is completed.
    EXPECT_EQ(GetAuditScriptCount(file), 2);
    EXPECT_EQ(GetAuditScriptCompletedCount(file), 1);
}

TEST_F(DashboardCountsTest, DocumentsCountSignedAndUnsigned)
{
    file->SetSignableDocuments(QStringLiteral(R"({"documents":[{"isSigned":true},{"isSigned":false},{}]})"));
    // The third document has no isSigned entry and is counted all the same.
    EXPECT_EQ(GetDocumentCount(file), 3);
    EXPECT_EQ(GetSignableDocumentCount(file), 3);
}

// A column that does not read counts 0 and is logged; one holding no document counts 0 quietly.
TEST_F(DashboardCountsTest, UnreadableOrNullColumnsCountNothingAndTheOthersStillCount)
{
    const struct {
        QString text;
        bool logged;
    } columnTexts[] = {
        { "{not json", true },
        { "[1,2]", true },
        { R"({"photoNotes":3,"documents":3})", true },
        { "null", false },
        { " null ", false },
        { "", false },
    };
    NoteCountingEngines engines(5);
    for (const auto &c : columnTexts) {
        SCOPED_TRACE(c.text.toStdString());
        file->SetFileNotes(c.text);
        file->SetAreaItemNotes(notes(1, 4));
        file->SetAreaNotes(notes(2, 0));
        file->SetSignableDocuments(c.text);
        // Drops what was logged so far, so that the counts below take in just the messages of the
        // reads that follow.
        cases.folder.takeLog();
        EXPECT_EQ(GetFilePhotoCount(file), 0);
        EXPECT_EQ(GetFileNoteCount(file), 0);
        EXPECT_EQ(GetAreaItemNoteCount(file), 4);
        // The file column adds 0, while the others still give 1 + 4 area-item notes, 2 area photos
        // and 5 from the engine.
        EXPECT_EQ(GetTotalFileNoteCount(file), 5 + 2 + 5);
        EXPECT_EQ(GetDocumentCount(file), 0);
        EXPECT_EQ(GetSignableDocumentCount(file), 0);
        const QString where = QStringLiteral(" of %1 %2: ").arg(file->GetClassInfo().name(), GuidToText(file->ID()));
        const QStringList log = cases.folder.takeLog();
        // Every read of a bad column logs again: the photo count, the note count and the total
        // each read FileNotes, which makes 3. The two document counts make 2 for
        // SignableDocuments.
        EXPECT_EQ(log.filter(QStringLiteral("Invalid JSON in column FileNotes") + where).size(), c.logged ? 3 : 0);
        EXPECT_EQ(
            log.filter(QStringLiteral("Invalid JSON in column SignableDocuments") + where).size(), c.logged ? 2 : 0);
        // 3 + 2 = 5, so no message comes from the readable columns.
        EXPECT_EQ(log.filter(QStringLiteral("Invalid JSON")).size(), c.logged ? 5 : 0);

        // The area-item notes column alone unreadable.
        file->SetFileNotes(notes(2, 1));
        file->SetAreaItemNotes(c.text);
        EXPECT_EQ(GetAreaItemPhotoCount(file), 0);
        // Now the file notes give 2 + 1, the area photos 2 and the engine 5, and the area-item
        // column adds nothing.
        EXPECT_EQ(GetTotalFileNoteCount(file), 3 + 2 + 5);
    }
}
