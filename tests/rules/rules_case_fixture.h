// A small case in a real local store for the rules engine's tests: one lighting class mapping, a
// program, and a site-assessment file with one area and one LED item. Rule sets are given per
// test as the program's area-item rules or as the item's own rule texts; messages to the user are
// recorded.
#pragma once

#include "fixtures/class_mapping_definitions.h"
#include "fixtures/store_folder.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_file.h"
#include "model/local_database.h"
#include "rules/rules_message_sink.h"

#include <gtest/gtest.h>

namespace rules_test {

class RecordedMessages : public kirn::RulesMessageSink {
public:
    void ShowMessage(const QString &text) override { messages << text; }
    QStringList messages;
};

class RulesCase : public testing::Test {
protected:
    RulesCase()
        : store(folder.setup)
    {
        using namespace kirn;
        objectStore = &store;
        StoreMappingModule(manager(), QStringLiteral("Lighting"),
            { { "LED", QStringLiteral("ZAZ_AreaItem"),
                  { { "S100_1", "Lamp", "string" }, { "F1", "Watts", "double" }, { "F2", "TotalWatts", "double" },
                      { "S100_2", "Label", "string" }, { "S8000_1", "Summary", "string" },
                      { "B1", "Dimmable", "boolean" } } },
                { "Client", QStringLiteral("ZAZ_ClientInfo"), { { "S100_1", "Contact", "string" } } } });
        RebuildClassMappings(manager());
        SetRulesMessageSink(&messages);

        program = new TIBF_Program;
        file = new TIBF_File;
        file->SetFileID(QStringLiteral("F-1"));
        file->SetFileType(TEnumFileType::SiteAssessmentData);
        file->Set_Program(program);
        auto *client = new TIBF_ClientInfo;
        client->SetZip(QStringLiteral("12345"));
        client->SetClassIdentifier(QStringLiteral("Client"));
        file->SetClientInfo(client);
        area = new TIBF_Area;
        area->SetName(QStringLiteral("Hall"));
        area->Set_File(file);
        file->Areas().append(area);
        item = new TIBF_AreaItem;
        item->SetClassIdentifier(QStringLiteral("LED"));
        item->SetName(QStringLiteral("LED tube"));
        item->SetS100(1, QStringLiteral("T8"));
        item->SetF(1, 32.0);
        item->SetArea(area);
        area->AreaItems().append(item);
        manager().Save(program);
        manager().Save(file);
        manager().Flush();
        folder.takeLog();
    }

    ~RulesCase() override
    {
        kirn::SetRulesMessageSink(nullptr);
        kirn::objectStore = nullptr;
    }

    kirn::TVeltrinObjectManager &manager() { return *store.ObjectManager(); }

    // The program's area-item rules: a JSON array of rule sets.
    void setProgramRules(const QString &ruleSetsJson)
    {
        program->SetAreaItemScripts(QStringLiteral("{\"items\":") + ruleSetsJson + QLatin1Char('}'));
    }

    // The reflected property of the item's generic column ("F2", "S100_2").
    static const kirn::PropertyInfo *column(const char *name)
    {
        return kirn::TIBF_AreaItem::staticClassInfo().FindProperty(QString::fromLatin1(name));
    }

    kirn::StoreFolder folder;
    kirn::TLocalDatabase store;
    RecordedMessages messages;
    kirn::TIBF_Program *program = nullptr;
    kirn::TIBF_File *file = nullptr;
    kirn::TIBF_Area *area = nullptr;
    kirn::TIBF_AreaItem *item = nullptr;
};

// A rule set that runs on site-assessment files for the given event flag, as JSON.
inline QString RuleSet(const QString &eventFlag, const QString &members)
{
    return QStringLiteral("{\"%1\":true,\"evaluateOnFTSiteAssessmentData\":true,%2}").arg(eventFlag, members);
}

// A script rule whose text is given as Pascal lines.
inline QString ScriptRule(const QString &storage, const QStringList &lines)
{
    QString script = lines.join(QLatin1Char('\n'));
    script.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    script.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QStringLiteral("{\"version\":\"1\",\"resultStoragePropertyName\":\"%1\",\"script\":\"%2\"}")
        .arg(storage, script);
}

} // namespace rules_test
