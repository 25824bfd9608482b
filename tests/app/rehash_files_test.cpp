// The start-up rehash on a real store: a changed item hash is carried into the measure filters
// and the notes of the file, duplicate utilities go, and the log tells both.
#include "app/case_engines.h"
#include "app/vo_application.h"
#include "fixtures/case_store.h"
#include "model/ibf_utility.h"
#include "model/json/area_item_note_helper.h"
#include "model/model_services.h"
#include "platform/mapper/statement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
        cases.newItem(hall, QStringLiteral("Lamp"), 2);
        cases.newItem(hall, QStringLiteral("Lamp"));
        cases.newItem(hall, QStringLiteral("Fan"));
        for (TIBF_AreaItem *item : hall->AreaItems())
            item->SetAreaItemHashID(hash.GetObjectHash(*item));
        file->SetFileMeasures(QStringLiteral(R"({"filters":["V1-Lamp","V1-Fan"]})"));
        TAreaItemNoteHelper notes;
        notes.FromJson(QString());
        notes.AddTextNote(QStringLiteral("V1-Lamp"), QStringLiteral("flickers"));
        notes.AddPhotoNote(QStringLiteral("V1-Fan"), QStringLiteral("mobile://fan.jpg"), QStringLiteral("dusty"));
        file->SetAreaItemNotes(notes.ToJson());
        cases.app.SaveAnchor();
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

TEST_F(RehashFilesTest, DuplicateFuelTypesAreDeletedAndLogged)
{
    const std::pair<const char *, const char *> utilities[]
        = { { "Main meter", "Electricity" }, { "Boiler", "Gas" }, { "Second meter", "electricity" } };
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

    EXPECT_EQ(column(QStringLiteral("SELECT NAME FROM ZAZ_UTILITY")),
        QStringList({ QStringLiteral("Boiler"), QStringLiteral("Main meter") }));
    EXPECT_EQ(file->Utilities().count(), 2);
    const QStringList log = cases.folder.takeLog();
    const QStringList deletions = log.filter(QStringLiteral("CheckUtilities: deleted"));
    ASSERT_EQ(deletions.size(), 1);
    EXPECT_TRUE(deletions[0].contains(QStringLiteral("Second meter")));
    EXPECT_TRUE(deletions[0].contains(QStringLiteral("electricity")));
}
