// libFuzzer target of the catalog's unpacked files as the program reads them from its catalog
// folder: any bytes, taken as the search index "searchIndex.csv" (and, after a line "#items", the
// rows of the class "Lamp" in "Lamp.csv"; after a line "#values", the value list
// "ZAZ_FuelType.csv"), are loaded by the application's own search, narrowed for a program and a
// file as the add-item view does and by texts typed into its search box, and each entry found is
// built from its class's rows as adding it does; the value list is read as the editors read it.
// Lines that do not read are left out, but nothing may crash; a readable index always loads; the
// entries keep their groups (existing, existing and recommended, recommended); and every entry a
// filter gives matches it.
#include "app/area_item_lookup.h"
#include "app/data_folders.h"
#include "app/item_lookup.h"
#include "app/value_lists.h"
#include "fixtures/case_store.h"
#include "model/ibf_building_info.h"
#include "model/ibf_program.h"
#include "model/model_registration.h"
#include "orm/catalog_item_lookup.h"
#include "orm/object_graph_writer.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace {

using namespace kirn;

void fail(const char *what)
{
    std::cerr << what << "\n";
    std::abort();
}

struct World {
    World()
    {
        RegisterModelClasses();
        program = new TIBF_Program;
        program->SetTitle(QStringLiteral("Lighting rebates"));
        program->SetFilterColumn(QStringLiteral("BuildingInfo.BuildingType"));
        cases.manager().Save(program);
        TIBF_File *file = cases.newFile();
        file->Set_Program(program);
        auto *building = new TIBF_BuildingInfo;
        building->SetBuildingType(QStringLiteral("Office"));
        file->SetBuildingInfo(building);
        cases.manager().SaveOrUpdate(file);
        cases.manager().Flush();
        cases.app.SetCurrentFile(file);
        // The lookup logs every line it skips: a fuzzing run would fill the disk.
        FinalizeLog();
    }

    CaseStore cases;
    TIBF_Program *program = nullptr;
};

World &world()
{
    static int argc = 1;
    static char name[] = "catalog_files_fuzz";
    static char *argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
    static World made;
    return made;
}

void write(const QString &name, const QByteArray &bytes)
{
    QFile file(GetCSVFileName(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("the catalog folder cannot be written");
}

// The group of an entry: existing only, existing and recommended, recommended only.
int groupOf(const TBOSearchItem &entry)
{
    if (entry.isExistingItem && entry.isRecommendedItem)
        return 1;
    return entry.isRecommendedItem ? 2 : 0;
}

void checkFiltered(const TAreaItemLookup &lookup, const QString &typed)
{
    const QStringList words = item_lookup::Words(item_lookup::LowerAZ(typed));
    for (const TBOSearchItem *entry : lookup.GetFilteredList())
        for (const QString &word : words)
            if (!entry->lowerFilterString.contains(word))
                fail("an entry that does not match the typed text was found");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray index = input;
    QByteArray items;
    QByteArray values;
    if (const qsizetype at = index.indexOf("\n#values\n"); at >= 0) {
        values = index.mid(at + 9);
        index.truncate(at);
    }
    if (const qsizetype at = index.indexOf("\n#items\n"); at >= 0) {
        items = index.mid(at + 8);
        index.truncate(at);
    }
    write(QStringLiteral("searchIndex"), index);
    write(QStringLiteral("Lamp"), items);
    write(QStringLiteral("ZAZ_FuelType"), values);

    TAreaItemLookup &lookup = *w.cases.app.areaItemlookup;
    lookup.Initialize();
    while (lookup.GetIsInitializing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    if (!lookup.GetIsListAvailable())
        fail("a readable search index did not load");
    int group = 0;
    for (const TBOSearchItem &entry : lookup.UnfilteredItems()) {
        if (groupOf(entry) < group)
            fail("the entries are not in their groups");
        group = groupOf(entry);
    }

    // The add-item view: the program's entries for the current file, then what is typed, letter by
    // letter and back.
    lookup.ClearFilter();
    lookup.Filter(QString(), w.program, QString(), true, true, QString(), {}, nullptr, QString(), false, false);
    QStringList typed;
    for (const TBOSearchItem *entry : lookup.GetFilteredList().mid(0, 3)) {
        const QString text = entry->objectCaption.left(8);
        for (qsizetype length = 1; length <= text.size(); length += 3)
            typed << text.left(length);
        typed << text.left(2) + QLatin1Char(' ') + entry->_classIdentifier << text.left(1);
    }
    for (const QString &text : typed) {
        lookup.Filter(text, w.program, QString(), true, true, QString(), {}, nullptr, QString(), false, false);
        checkFiltered(lookup, text);
    }
    lookup.Filter(QStringLiteral("lamp"), w.program, QString(), false, true, QStringLiteral("Lamp"), {}, nullptr,
        QString(), true, false);
    checkFiltered(lookup, QStringLiteral("lamp"));

    // Each entry found is built from its class's rows, as adding it does.
    lookup.Filter(QString(), nullptr, QString(), true, true, QString(), {}, nullptr, QString(), false, false);
    for (const TBOSearchItem *entry : lookup.GetFilteredList().mid(0, 16)) {
        const ObjectGraph built = GetAreaItemObject(*objectStore, entry->itemID, entry->_classIdentifier);
        if (built) {
            TVeltrinJsonSerializer writer;
            (void)writer.ToJsonUtf8(built.root());
        }
    }
    bool isManualEntries = false;
    (void)GetValueListStrings(nullptr, QStringLiteral("ZAZ_FuelType"), isManualEntries);
    return 0;
}
