// The inventory screen over a case file of the test server's seed, on a device whose first
// synchronisation brought it: the seed's class mappings, value lists, programs and catalog stored as
// the downloads store them, the file (as the seed holds it, or a variant of its text) read as the
// download reads it, rehashed as the synchronisation's end rehashes it, committed and unmarked.
#pragma once

#include "add_items_fixture.h"

#include "app/file_state_marks.h"
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/server_file.h"
#include "model/json/json_marshaller.h"
#include "model/json/program_download.h"
#include "model/json/program_models.h"
#include "sync/catalog_archive.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <deque>

namespace kirn {

// A file of the seed's folder, as the server holds it.
inline QByteArray SeedText(const QString &relativePath)
{
    QFile file(QStringLiteral(KIRN_TEST_SERVER_SEED "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "the seed holds no " << relativePath.toStdString();
    return file.readAll();
}

inline QJsonDocument SeedJson(const QString &relativePath)
{
    return QJsonDocument::fromJson(SeedText(relativePath));
}

class SeedInventoryCase : public AddItemsCase {
public:
    explicit SeedInventoryCase(const QByteArray &fileText)
        : AddItemsCase(EmptyInventory {})
    {
        storeMappings();
        storePrograms();
        // The catalog's archive replaces the folder the value lists are kept in: it comes first.
        storeCatalog();
        storeValueLists();
        file = ReadServerFile(inventory.cases, fileText);
        if (!file)
            return;
        app.SetCurrentFile(file);
        app.SetCurrentProgram(file->_Program());
        app.permissions->SetPermissionsForProgram(file->_Program());
        app.RehashFiles();
        app.SaveAnchor();
        FindFileStateObjectForFile(file)->SetIsModified(false);
        app.SaveAnchor();
    }

    TIBF_Area *area(const QString &name) const
    {
        for (TIBF_Area *each : file->Areas()) {
            if (each->Name() == name)
                return each;
        }
        return nullptr;
    }
    TIBF_AreaItem *item(const QString &areaName, const QString &name) const
    {
        if (TIBF_Area *owner = area(areaName)) {
            for (TIBF_AreaItem *each : owner->AreaItems()) {
                if (each->Name() == name)
                    return each;
            }
        }
        return nullptr;
    }

    TIBF_File *file = nullptr;

private:
    void storeMappings()
    {
        for (const QJsonValue &group : SeedJson(QStringLiteral("mapping_groups.json")).array()) {
            // The definitions take their texts as they are made; the bytes live until the store.
            std::deque<QByteArray> texts;
            const auto text = [&texts](const QJsonValue &value) {
                return texts.emplace_back(value.toString().toUtf8()).constData();
            };
            std::vector<ClassMappingDefinition> mappings;
            for (const QJsonValue &mappingValue : group[QStringLiteral("ClassMappings")].toArray()) {
                const QJsonObject mapping = mappingValue.toObject();
                std::vector<MappedColumnDefinition> columns;
                for (const QJsonValue &property : mapping[QStringLiteral("Properties")].toArray())
                    columns.emplace_back(text(property[QStringLiteral("ColumnName")]),
                        text(property[QStringLiteral("Name")]), text(property[QStringLiteral("DataType")]),
                        text(property[QStringLiteral("ValueListClassType")]),
                        property[QStringLiteral("AllowManualVLEntries")].toBool(),
                        property[QStringLiteral("IsReadOnly")].toBool(), Nullable<bool>(),
                        text(property[QStringLiteral("DisplayGroup")]));
                mappings.emplace_back(text(mapping[QStringLiteral("ClassIdentifier")]),
                    mapping[QStringLiteral("TargetType")].toString(), std::move(columns),
                    mapping[QStringLiteral("IsControl")].toBool(), text(mapping[QStringLiteral("DisplayGroups")]));
            }
            StoreMappingModule(inventory.cases.manager(), group[QStringLiteral("MappingModule")].toString(), mappings);
        }
        RebuildClassMappings(inventory.cases.manager());
    }

    // Each value list as the value-list download leaves it: its mapping, and one value a line in
    // the catalog folder.
    void storeValueLists()
    {
        const QJsonObject items = SeedJson(QStringLiteral("value_list_items.json")).object();
        std::vector<ValueListMappingDefinition> mappings;
        QDir().mkpath(GetCSVPath());
        for (const QJsonValue &typeValue : SeedJson(QStringLiteral("value_list_types.json")).array()) {
            const QString classIdentifier = typeValue[QStringLiteral("ClassIdentifier")].toString();
            const QString column = typeValue[QStringLiteral("ColumnName")].toString();
            mappings.push_back({ classIdentifier, column, typeValue[QStringLiteral("DataType")].toString() });
            QFile values(GetCSVFileName(classIdentifier));
            ASSERT_TRUE(values.open(QIODevice::WriteOnly));
            for (const QJsonValue &item : items[classIdentifier].toArray()) {
                const QJsonValue value = item[column];
                values.write(
                    (value.isDouble() ? QString::number(value.toDouble()) : value.toString()).toUtf8() + "\r\n");
            }
        }
        StoreValueListMappings(inventory.cases.manager(), mappings);
    }

    void storePrograms()
    {
        std::vector<std::unique_ptr<TVLXModel_Program>> records;
        QList<QUuid> identifiers;
        for (const QJsonValue &program : SeedJson(QStringLiteral("programs.json")).array()) {
            identifiers << QUuid(program[QStringLiteral("descriptor")][QStringLiteral("id")].toString());
            records.push_back(std::make_unique<TVLXModel_Program>());
            JsonToObject(TextToJson(QString::fromUtf8(
                             SeedText(QStringLiteral("programs/") + program[QStringLiteral("file")].toString()))),
                *records.back());
        }
        std::vector<const TVLXModel_Program *> read;
        for (const auto &record : records)
            read.push_back(record.get());
        StoreDownloadedPrograms(inventory.cases.manager(), identifiers, read);
    }

    void storeCatalog()
    {
        QString error;
        ASSERT_TRUE(
            ReplaceCatalogFromArchive(SeedText(QStringLiteral("catalog.zip")), GetKirnDataPath(), GetCSVPath(), error))
            << error.toStdString();
        TAreaItemLookup &lookup = *app.areaItemlookup;
        lookup.Initialize();
        RunEventsUntil([&lookup] { return !lookup.GetIsInitializing(); }, 30000);
        ASSERT_TRUE(lookup.GetIsListAvailable());
    }
};

} // namespace kirn
