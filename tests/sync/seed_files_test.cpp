// The test server's seeded files are object-graph documents the system itself can read: each one
// goes into an empty local store with its areas and items.
#include "fixtures/download_lookup.h"
#include "fixtures/store_folder.h"
#include "model/ibf_area.h"
#include "model/ibf_file.h"
#include "model/json/json_marshaller.h"
#include "model/json/measures.h"
#include "model/json/program_models.h"
#include "model/model_registration.h"
#include "orm/json_value.h"
#include "orm/object_graph_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace kirn {
namespace {

// Reads the seed folders straight from disk, without starting a server, and checks that the model
// classes can take in what is there. Files go from JSON text through the object-graph reader into
// a local store, while programs are unmarshalled into plain objects with no store. The model
// classes are registered before anything is read. The expected counts are fixed, so a change to
// the seed data needs a change here too.
TEST(SeedFilesTest, EverySeededFileReadsIntoAnEmptyStore)
{
    RegisterModelClasses();
    const QDir files(QStringLiteral(KIRN_TEST_SERVER_SEED "/files"));
    const QStringList names = files.entryList({ QStringLiteral("*.json") });
    // An absent or empty folder gives an empty list, and the loop would then pass without checking
    // anything.
    ASSERT_EQ(names.size(), 4);
    for (const QString &name : names) {
        // A new store for each file, so that objects of one file cannot be found while the next is
        // read.
        StoreFolder folder;
        TLocalDatabase store(folder.setup);
        QFile file(files.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto json = ParseJson(file.readAll());
        ASSERT_TRUE(json) << name.toStdString();
        TVeltrinJsonDeserializer reader;
        FindObjectsAsTheDownloadDoes(reader, *store.ObjectManager());
        // The cast gives null for an object of another class as well as for no object, so the
        // check below covers both.
        auto *read = dynamic_cast<TIBF_File *>(reader.FromJson(*json, TIBF_File::staticClassInfo()));
        ASSERT_TRUE(read) << name.toStdString();
        store.ObjectManager()->Flush();
        ASSERT_EQ(read->Areas().count(), 2) << name.toStdString();
        EXPECT_EQ(read->Areas().at(0)->AreaItems().count(), 2) << name.toStdString();
        EXPECT_FALSE(read->SignableDocuments().valueOrDefault().isEmpty());
    }
}

TEST(SeedFilesTest, TheSeededProgramsReadAsProgramsWithTheirMeasureLibraries)
{
    RegisterModelClasses();
    const QDir programs(QStringLiteral(KIRN_TEST_SERVER_SEED "/programs"));
    const QStringList names = programs.entryList({ QStringLiteral("*.json") });
    ASSERT_EQ(names.size(), 2);
    for (const QString &name : names) {
        QFile file(programs.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TVLXModel_Program program;
        ASSERT_NO_THROW(JsonStringToObject(QString::fromUtf8(file.readAll()), program)) << name.toStdString();
        EXPECT_FALSE(program.title.isEmpty());
        // Declared outside the macro, which wraps its statement in a block of its own.
        std::unique_ptr<TMeasures> measures;
        // The measures are turned back into text and read a second time, now as TMeasures.
        ASSERT_NO_THROW(measures = DocumentFromJsonString<TMeasures>(JsonToText(program.measures.json())));
        EXPECT_EQ(measures->items.size(), 2) << name.toStdString();
        ASSERT_TRUE(program.fundingSources);
        EXPECT_EQ(program.fundingSources->fundingSources.size(), 1);
        EXPECT_EQ(program.AreaItemScripts->items.size(), 1);
    }
}

} // namespace
} // namespace kirn
