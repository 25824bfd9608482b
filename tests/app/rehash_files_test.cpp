// The start-up rehash on a real store: a changed item hash is carried into the measure filters
// and the notes of the file, duplicate utilities go, and the log tells both. A rehash that finds
// every hash current stamps and marks nothing; one that changes a hash stamps and marks only that
// item's file; an item whose class has no mapping keeps its hash.
#include "app/case_engines.h"
#include "app/file_state_marks.h"
#include "app/vo_application.h"
#include "fixtures/case_store.h"
#include "fixtures/class_mapping_definitions.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_utility.h"
#include "model/json/area_item_note_helper.h"
#include "model/model_services.h"
#include "platform/mapper/statement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// An object hash that depends on the item's name and on a mapping version, so that a mapping change
// changes every hash.
class VersionedHash : public ModelServices {
public:
    VersionedHash() { InstallModelServices(this); }
    ~VersionedHash() override { InstallModelServices(nullptr); }
    QString GetObjectHash(const TBOBaseObject &object) const override
    {
        const auto *item = dynamic_cast<const TIBF_AreaItem *>(&object);
        return item ? QStringLiteral("%1-%2").arg(version, item->Name()) : QString();
    }
    QString version = QStringLiteral("V1");
};

// A measures engine whose measures are a list of hash filters kept as {"filters": [...]} in the
// file's measures column.
class FilterEngines : public CaseEngines {
public:
    class Engine : public CaseMeasuresEngine {
    public:
        void SetFile(TIBF_File *file) override
        {
            // As the program's engine does with measures that do not read.
            if (file->FileMeasures().valueOrDefault().startsWith(QStringLiteral("{broken")))
                throw std::runtime_error("the measures do not read");
            m_file = file;
            m_filters = QJsonDocument::fromJson(file->FileMeasures().valueOrDefault().toUtf8())
                            .object()
                            .value(QStringLiteral("filters"))
                            .toArray();
        }
        const TMeasures *GetMeasures() const override { return nullptr; }
        void UpdateFile() override
        {
            m_file->SetFileMeasures(QString::fromUtf8(QJsonDocument(
                QJsonObject { { QStringLiteral("filters"),
                    m_filters } }).toJson(QJsonDocument::Compact)));
        }
        void ChangeHashInAllTransformations(const QString &oldHash, const QString &newHash) override
        {
            for (qsizetype index = 0; index < m_filters.size(); ++index) {
                if (m_filters.at(index).toString() == oldHash)
                    m_filters.replace(index, newHash);
            }
        }
        int GetRecommendedNoteCount() const override { return 0; }

    private:
        TIBF_File *m_file = nullptr;
        QJsonArray m_filters;
    };

    FilterEngines() { InstallCaseEngines(this); }
    ~FilterEngines() override { InstallCaseEngines(nullptr); }
    std::unique_ptr<CaseMeasuresEngine> CreateMeasuresEngine() override { return std::make_unique<Engine>(); }
};

class RehashFilesTest : public testing::Test {
protected:
    RehashFilesTest()
    {
        // The items' classes have mappings; only a mapped class can be hashed.
        StoreMappingModule(cases.manager(), QStringLiteral("Lighting"),
            { { "Lamp", QString(), { { "S100_1", "Lamp type" } } }, { "Fan", QString(), { { "F1", "Watts" } } } });
        RebuildClassMappings(cases.manager());
        newItem(hall, QStringLiteral("Lamp"), 2);
        newItem(hall, QStringLiteral("Lamp"));
        newItem(hall, QStringLiteral("Fan"));
        file->SetFileMeasures(QStringLiteral(R"({"filters":["V1-Lamp","V1-Fan"]})"));
        TAreaItemNoteHelper notes;
        notes.FromJson(QString());
        notes.AddTextNote(QStringLiteral("V1-Lamp"), QStringLiteral("flickers"));
        notes.AddPhotoNote(QStringLiteral("V1-Fan"), QStringLiteral("mobile://fan.jpg"), QStringLiteral("dusty"));
        file->SetAreaItemNotes(notes.ToJson());
        hall->SetCompareID(QUuid::fromString(QStringLiteral("{0000000A-0000-4000-8000-00000000000A}")));
        // Stored first: a file has its identifier, which its state names, once it is saved.
        cases.app.SaveAnchor();
        AddFileToFileStateList(file)->SetIsModified(false);
        cases.app.SaveAnchor();
    }

    ~RehashFilesTest() override
    {
        // The next test starts without mappings.
        cases.store.ClearObjectManager();
        RebuildClassMappings(cases.manager());
    }

    // An item of its own name as its class, with its current hash.
    TIBF_AreaItem *newItem(TIBF_Area *area, const QString &name, Nullable<qint32> count = {})
    {
        TIBF_AreaItem *item = cases.newItem(area, name, count);
        item->SetClassIdentifier(name);
        item->SetAreaItemHashID(hash.GetObjectHash(*item));
        return item;
    }

    // Whether the file's device state says it was changed since its last upload.
    QString isModified(const TIBF_File *of)
    {
        return column(QStringLiteral("SELECT s.IS_MODIFIED FROM VOFILE_STATE s JOIN ZAZ_FILE f "
                                     "ON s.FILE_OID = f.ZAZ_File_ID WHERE f.FILE_ID = '%1'")
                          .arg(of->FileID()))
            .value(0);
    }

    // Every stamp a rehash may write: the times and histories of the file's items, areas and itself.
    QStringList stampsOf(const TIBF_File *of)
    {
        const QString fileID = of->FileID();
        QStringList stamps = column(QStringLiteral(
            "SELECT quote(LAST_MODIFIED_DATE) || '|' || quote(HISTORY) || '|' || quote(CONFIGURATION) FROM ZAZ_FILE "
            "WHERE FILE_ID = '%1'")
                                        .arg(fileID));
        stamps += column(QStringLiteral(
            "SELECT quote(a.LAST_MODIFIED_DATE) || '|' || quote(a.HISTORY) || '|' || quote(a.COMPARE_ID) "
            "FROM ZAZ_AREA a JOIN ZAZ_FILE f ON a.ZAZ_Area_File_ID = f.ZAZ_File_ID "
            "WHERE f.FILE_ID = '%1'")
                             .arg(fileID));
        stamps += column(QStringLiteral(
            "SELECT quote(i.LAST_MODIFIED_DATE) || '|' || quote(i.AREA_ITEM_HASH_ID) FROM ZAZ_AREA_ITEM i "
            "JOIN ZAZ_AREA a ON i.ZAZ_AreaItem_Area_ID = a.ZAZ_Area_ID "
            "JOIN ZAZ_FILE f ON a.ZAZ_Area_File_ID = f.ZAZ_File_ID WHERE f.FILE_ID = '%1'")
                             .arg(fileID));
        return stamps;
    }

    // The stage texts of the file and its areas, their times and the identifiers of their stages
    // left out: two files stamped at other moments compare.
    static std::string stageTextsOf(const TIBF_File *of)
    {
        static const QRegularExpression time(QStringLiteral(R"(\d{4}-\d\d-\d\d[T ][0-9:.]+(Z|[+-]\d\d:?\d\d)?)"));
        QStringList texts { of->Configuration().valueOrDefault(), of->History().valueOrDefault() };
        for (const TIBF_Area *area : of->Areas())
            texts << area->Configuration().valueOrDefault() << area->History().valueOrDefault();
        static const QRegularExpression guid(QStringLiteral(R"(\{[0-9A-Fa-f-]{36}\})"));
        for (QString &text : texts)
            text.replace(time, QStringLiteral("TIME")).replace(guid, QStringLiteral("GUID"));
        return texts.join(QLatin1Char('\n')).toStdString();
    }

    QStringList column(const QString &sql)
    {
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement query(check, sql);
        QStringList values;
        while (query.step())
            values << query.columnText(0);
        values.sort();
        return values;
    }

    VersionedHash hash;
    FilterEngines engines;
    CaseStore cases;
    TIBF_File *file = cases.newFile();
    TIBF_Area *hall = cases.newArea(file, QStringLiteral("Hall"));
};

} // namespace

TEST_F(RehashFilesTest, AChangedHashIsCarriedIntoMeasureFiltersAndNotes)
{
    cases.folder.takeLog();
    hash.version = QStringLiteral("V2");
    cases.app.RehashFiles();

    const QStringList log = cases.folder.takeLog();
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("Rehash Files - Start")));
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("Rehash - Hash Changed from V1-Lamp to V2-Lamp for Lamp")));
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("Rehash - Hash Changed from V1-Fan to V2-Fan for Fan")));
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("Rehash Files - Done")));

    const QStringList current = { QStringLiteral("V2-Fan"), QStringLiteral("V2-Lamp"), QStringLiteral("V2-Lamp") };
    EXPECT_EQ(column(QStringLiteral("SELECT AREA_ITEM_HASH_ID FROM ZAZ_AREA_ITEM")), current);
    // No filter and no note refers to a hash that no item has any more.
    EXPECT_EQ(column(QStringLiteral("SELECT value FROM ZAZ_FILE, json_each(FILE_MEASURES, '$.filters')")),
        QStringList({ QStringLiteral("V2-Fan"), QStringLiteral("V2-Lamp") }));
    EXPECT_EQ(column(QStringLiteral("SELECT json_extract(value, '$.hash') FROM ZAZ_FILE, "
                                    "json_each(AREA_ITEM_NOTES, '$.textNotes')")),
        QStringList({ QStringLiteral("V2-Lamp") }));
    EXPECT_EQ(column(QStringLiteral("SELECT json_extract(value, '$.hash') FROM ZAZ_FILE, "
                                    "json_each(AREA_ITEM_NOTES, '$.photoNotes')")),
        QStringList({ QStringLiteral("V2-Fan") }));
    // Hashes worked out again are no person's change: the file is not sent as changed for them
    // (its copy on the server may hold another device's newer edit).
    EXPECT_EQ(isModified(file), QStringLiteral("0"));
}

// Documents as the server sends them, with members this version does not know, blanks and
// members it knows left out. The rehash changes the hashes and stamps the stages; every other
// member stays as it was, a photo note gains none of the members it did not carry, and the file's
// configuration, which nothing changes, keeps its text.
TEST_F(RehashFilesTest, DocumentsTheRehashRewritesKeepEveryMemberItDoesNotChange)
{
    const QString configuration = QStringLiteral(
        R"({"stages": [{"id": "C1", "stageID": 1, "fileType": "SiteAssessmentData", "serverCfg": {"x": 1}}],)"
        R"( "serverTop": true})");
    file->SetConfiguration(configuration);
    file->SetHistory(QStringLiteral(R"({"stages":[{"id":"H1","stageID":1,"userID":"u-server",)"
                                    R"("lastChanged":"2026-01-02T03:04:05.000Z","serverStageNote":"s"}],"serverFlag":7})"));
    hall->SetHistory(QStringLiteral(R"({"stages":[{"id":"A1","stageID":1,"serverStageNote":"a"}],)"
                                    R"("itemState":"iosActive","serverAreaFlag":[1]})"));
    file->SetAreaItemNotes(QStringLiteral(
        R"({"photoNotes":[{"hash":"V1-Fan","text":"dusty","photoPath":"portal://fan.png","serverNoteField":"n"}],)"
        R"("textNotes":[{"hash":"V1-Lamp","text":"flickers","serverNoteField":2}],"serverNotes":"top"})"));
    cases.app.SaveAnchor();
    hash.version = QStringLiteral("V2");
    cases.app.RehashFiles();

    EXPECT_EQ(file->Configuration().value(), configuration);
    EXPECT_EQ(column(QStringLiteral("SELECT AREA_ITEM_NOTES FROM ZAZ_FILE")),
        QStringList({ QStringLiteral(
            R"({"photoNotes":[{"hash":"V2-Fan","text":"dusty","photoPath":"portal://fan.png","serverNoteField":"n"}],)"
            R"("textNotes":[{"hash":"V2-Lamp","text":"flickers","serverNoteField":2}],"serverNotes":"top"})") }));
    // The stamps are the rehash's own; the rest is as it was.
    const auto withoutStamps = [](QString text) {
        static const QRegularExpression stamp(
            QStringLiteral(R"~(,"(lastChanged|userID|fullName)":("[^"]*"|null))~"));
        return text.remove(stamp);
    };
    EXPECT_EQ(withoutStamps(file->History().value()).toStdString(),
        R"({"stages":[{"id":"H1","stageID":1,"serverStageNote":"s"}],"serverFlag":7})");
    EXPECT_EQ(withoutStamps(hall->History().value()).toStdString(),
        R"({"stages":[{"id":"A1","stageID":1,"serverStageNote":"a"}],"itemState":"iosActive",)"
        R"("serverAreaFlag":[1]})");
}

TEST_F(RehashFilesTest, ARehashThatFindsEveryHashCurrentStampsAndMarksNothing)
{
    const QStringList before = stampsOf(file);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        cases.app.RehashFiles();
        EXPECT_EQ(stampsOf(file), before);
        EXPECT_EQ(isModified(file), QStringLiteral("0"));
    }
}

TEST_F(RehashFilesTest, OnlyTheFileOfAChangedHashIsStampedAndNoFileIsMarked)
{
    TIBF_File *other = cases.newFile();
    TIBF_Area *porch = cases.newArea(other, QStringLiteral("Porch"));
    porch->SetCompareID(QUuid::fromString(QStringLiteral("{0000000B-0000-4000-8000-00000000000B}")));
    newItem(porch, QStringLiteral("Lamp"))->SetAreaItemHashID(QStringLiteral("stale"));
    cases.app.SaveAnchor();
    AddFileToFileStateList(other)->SetIsModified(false);
    cases.app.SaveAnchor();
    const QStringList hallStamps = stampsOf(file);
    const QStringList porchStamps = stampsOf(other);

    cases.app.RehashFiles();
    EXPECT_EQ(stampsOf(file), hallStamps);
    EXPECT_EQ(isModified(file), QStringLiteral("0"));
    EXPECT_NE(stampsOf(other), porchStamps);
    EXPECT_EQ(isModified(other), QStringLiteral("0"));
    EXPECT_EQ(column(QStringLiteral("SELECT AREA_ITEM_HASH_ID FROM ZAZ_AREA_ITEM")),
        QStringList({ QStringLiteral("V1-Fan"), QStringLiteral("V1-Lamp"), QStringLiteral("V1-Lamp"),
            QStringLiteral("V1-Lamp") }));
}

// The rehash stamps each area and file once for all of its items: the stages it leaves are those
// that stamping item by item leaves, also in a file without a stage, whose first stamp makes one.
TEST_F(RehashFilesTest, AFileWhoseEveryHashIsRedoneHasTheStagesOfItsItemsStampedOneByOne)
{
    for (const bool withStage : { true, false }) {
        SCOPED_TRACE(withStage);
        TIBF_File *rehashed = nullptr;
        TIBF_File *oneByOne = nullptr;
        for (TIBF_File **made : { &rehashed, &oneByOne }) {
            *made = cases.newFile(TEnumFileType::SiteAssessmentData, withStage ? 2 : 0);
            for (const QString &name : { QStringLiteral("Hall"), QStringLiteral("Porch") }) {
                TIBF_Area *area = cases.newArea(*made, name);
                area->SetCompareID(QUuid::createUuid());
                newItem(area, QStringLiteral("Lamp"));
                newItem(area, QStringLiteral("Lamp"), 2);
                newItem(area, QStringLiteral("Fan"));
            }
        }
        for (TIBF_Area *area : rehashed->Areas())
            for (TIBF_AreaItem *item : area->AreaItems())
                item->SetAreaItemHashID(QStringLiteral("stale"));
        cases.app.SaveAnchor();
        const std::string before = stageTextsOf(rehashed);

        cases.app.RehashFiles();
        for (TIBF_Area *area : oneByOne->Areas())
            for (TIBF_AreaItem *item : area->AreaItems())
                cases.app.UpdateHash(item, true, false);
        cases.app.SaveAnchor();

        EXPECT_NE(stageTextsOf(rehashed), before);
        EXPECT_EQ(stageTextsOf(rehashed), stageTextsOf(oneByOne));
    }
}

TEST_F(RehashFilesTest, ADeletedItemWithAnOutOfDateHashLeavesItsFileAlone)
{
    TIBF_AreaItem *removed = newItem(hall, QStringLiteral("Lamp"));
    removed->SetAreaItemHashID(QStringLiteral("from-another-mapping"));
    SetObjectState(removed, JSONModel_AreaItemObjectState::iosDeleted);
    cases.app.SaveAnchor();
    const QStringList before = stampsOf(file);
    cases.app.RehashFiles();
    EXPECT_EQ(stampsOf(file), before);
    EXPECT_EQ(isModified(file), QStringLiteral("0"));
}

TEST_F(RehashFilesTest, AnItemWhoseClassHasNoMappingKeepsItsHashAndItsNotes)
{
    TIBF_AreaItem *heater = cases.newItem(hall, QStringLiteral("Heater"));
    heater->SetClassIdentifier(QStringLiteral("Heater"));
    heater->SetAreaItemHashID(QStringLiteral("H-OLD"));
    TAreaItemNoteHelper notes;
    notes.FromJson(file->AreaItemNotes().valueOrDefault());
    notes.AddTextNote(QStringLiteral("H-OLD"), QStringLiteral("pilot light out"));
    file->SetAreaItemNotes(notes.ToJson());
    cases.app.SaveAnchor();
    cases.folder.takeLog();
    hash.version = QStringLiteral("V2");
    cases.app.RehashFiles();

    EXPECT_EQ(column(QStringLiteral("SELECT AREA_ITEM_HASH_ID FROM ZAZ_AREA_ITEM WHERE CLASS_IDENTIFIER = 'Heater'")),
        QStringList({ QStringLiteral("H-OLD") }));
    EXPECT_EQ(column(QStringLiteral("SELECT json_extract(value, '$.hash') FROM ZAZ_FILE, "
                                    "json_each(AREA_ITEM_NOTES, '$.textNotes')")),
        QStringList({ QStringLiteral("H-OLD"), QStringLiteral("V2-Lamp") }));
    EXPECT_TRUE(StoreFolder::contains(cases.folder.takeLog(),
        QStringLiteral("Rehash - No class mapping for \"Heater\": its items keep their hashes")));
}

TEST_F(RehashFilesTest, AnUnchangedHashLeavesFiltersAndNotesAlone)
{
    const QString measures = file->FileMeasures().value();
    const QString notes = file->AreaItemNotes().value();
    cases.folder.takeLog();
    cases.app.RehashFiles();
    EXPECT_FALSE(StoreFolder::contains(cases.folder.takeLog(), QStringLiteral("Rehash - Hash Changed")));
    EXPECT_EQ(file->FileMeasures().value(), measures);
    EXPECT_EQ(file->AreaItemNotes().value(), notes);
}

TEST_F(RehashFilesTest, AFileWhoseMeasuresDoNotReadKeepsItsHashesAndTheOthersAreRehashed)
{
    TIBF_File *broken = cases.newFile();
    TIBF_Area *porch = cases.newArea(broken, QStringLiteral("Porch"));
    TIBF_AreaItem *lamp = cases.newItem(porch, QStringLiteral("Lamp"));
    lamp->SetAreaItemHashID(hash.GetObjectHash(*lamp));
    broken->SetFileMeasures(QStringLiteral("{broken"));
    cases.app.SaveAnchor();
    cases.folder.takeLog();
    hash.version = QStringLiteral("V2");
    cases.app.RehashFiles();

    const QStringList log = cases.folder.takeLog();
    EXPECT_TRUE(StoreFolder::contains(
        log, QStringLiteral("Rehash - File ") + broken->ID().toString() + QStringLiteral(" left as it is")));
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("Rehash Files - Done")));
    EXPECT_EQ(column(QStringLiteral("SELECT AREA_ITEM_HASH_ID FROM ZAZ_AREA_ITEM")),
        QStringList({ QStringLiteral("V1-Lamp"), QStringLiteral("V2-Fan"), QStringLiteral("V2-Lamp"),
            QStringLiteral("V2-Lamp") }));
    EXPECT_EQ(broken->FileMeasures().value(), QStringLiteral("{broken"));
}

// Two meters of electricity are two utilities of one fuel type: the rehash keeps both, and so
// the next upload does not remove one from the server.
TEST_F(RehashFilesTest, EveryUtilityStaysAlsoASecondOfOneFuelType)
{
    const std::pair<const char *, const char *> utilities[]
        = { { "Main meter", "Electricity" }, { "Boiler", "Gas" }, { "Second meter", "electricity" },
              { "Third meter", "Electricity" } };
    for (const auto &[name, fuel] : utilities) {
        auto *utility = new TIBF_Utility;
        utility->SetName(QString::fromLatin1(name));
        utility->SetFuelType(QString::fromLatin1(fuel));
        utility->Set_File(file);
        file->Utilities().append(utility);
    }
    cases.app.SaveAnchor();
    cases.folder.takeLog();
    cases.app.RehashFiles();

    EXPECT_EQ(column(QStringLiteral("SELECT NAME FROM ZAZ_UTILITY ORDER BY NAME")),
        QStringList({ QStringLiteral("Boiler"), QStringLiteral("Main meter"), QStringLiteral("Second meter"),
            QStringLiteral("Third meter") }));
    EXPECT_EQ(file->Utilities().count(), 4);
    EXPECT_TRUE(cases.folder.takeLog().filter(QStringLiteral("deleted the utility")).isEmpty());
}
