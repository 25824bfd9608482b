#include "app/unsent_files_rescue.h"

#include "app/file_state_marks.h"
#include "app/startup_object.h"
#include "app/vo_application.h"
#include "helpers/error.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/local_database.h"
#include "model/reflection.h"
#include "model/store_mapping.h"
#include "model/value.h"
#include "model/vo_file_base_copy.h"
#include "model/vo_settings.h"
#include "orm/json_value.h"
#include "orm/object_graph_reader.h"
#include "orm/object_graph_writer.h"
#include "platform/mapper/database.h"
#include "platform/mapper/database_manager.h"
#include "platform/mapper/sqlite_error.h"
#include "platform/mapper/statement.h"
#include "platform/mapper/transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace kirn {

namespace {

// The plain values of an object (no references, lists or owned objects), member by member.
using Values = std::vector<std::pair<const FieldInfo *, Value>>;

struct UnsentFile {
    QString name;
    // The file as this device writes it for the server; empty when it did not read.
    QByteArray document;
    Values state;
    // Empty when the device kept no base copy of the file.
    Values baseCopy;
};

Values valuesOf(const TBOBaseObject &object)
{
    Values values;
    for (const FieldInfo *field : object.GetClassInfo().fields()) {
        const TypeInfo::Kind kind = field->type().kind();
        if (kind == TypeInfo::Kind::Reference || kind == TypeInfo::Kind::Object || kind == TypeInfo::Kind::List)
            continue;
        values.emplace_back(field, field->getValue(object));
    }
    return values;
}

void setValues(TBOBaseObject &object, const Values &values, const QStringList &except)
{
    for (const auto &[field, value] : values)
        if (!except.contains(field->name()))
            field->setValue(object, value);
}

QString nameOf(TIBF_File &file)
{
    const TIBF_ClientInfo *client = file.ClientInfo();
    const QString company = client ? client->Company().trimmed() : QString();
    return company.isEmpty() ? file.FileID() : company;
}

QString quoted(QString identifier)
{
    return QLatin1Char('"') + identifier.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QStringList columnsOf(mapper::Database &database, const QString &table)
{
    mapper::Statement query(database, QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
    query.bindText(1, table);
    QStringList columns;
    while (query.step())
        columns << query.columnText(0);
    return columns;
}

// Copies the rows of every table both stores have, each table read whole without its indexes (an
// index page may be what is damaged). False when a table did not read, or not to its end.
bool copyReadableRows(mapper::Database &from, mapper::Database &into)
{
    QStringList tables;
    {
        mapper::Statement query(
            into, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
        while (query.step())
            tables << query.columnText(0);
    }
    bool whole = true;
    mapper::Transaction transaction(into);
    for (const QString &table : std::as_const(tables)) {
        try {
            const QStringList kept = columnsOf(from, table);
            QStringList columns;
            for (const QString &column : columnsOf(into, table))
                if (kept.contains(column))
                    columns << quoted(column);
            if (columns.isEmpty())
                continue;
            mapper::Statement read(from,
                QStringLiteral("SELECT %1 FROM %2 NOT INDEXED").arg(columns.join(QLatin1Char(',')), quoted(table)));
            QStringList parameters;
            for (qsizetype i = 1; i <= columns.size(); ++i)
                parameters << QLatin1Char('?') + QString::number(i);
            mapper::Statement write(into,
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(quoted(table), columns.join(QLatin1Char(',')), parameters.join(QLatin1Char(','))));
            while (read.step()) {
                for (int i = 0; i < int(columns.size()); ++i)
                    write.bind(i + 1, read.column(i));
                write.execute();
                write.reset();
            }
        } catch (const mapper::SqliteError &error) {
            Log(ltExcept, QStringLiteral("Kept copy: the table %s did not read whole: %s"), { table, error.message() });
            whole = false;
        }
    }
    transaction.commit();
    return whole;
}

// The files the kept copy marks as holding changes for the server. Their documents are read only
// when every table of the copy read whole: a file missing rows of a damaged table would replace
// the server's copy with less than the worker made.
std::vector<UnsentFile> readUnsentFiles(const QString &damagedCopy)
{
    std::vector<UnsentFile> unsent;
    mapper::Database damaged(damagedCopy, mapper::Database::OpenMode::ReadOnly);
    {
        // Most stores hold nothing unsent: then nothing more of the copy is read.
        mapper::Statement anyMarked(damaged,
            QStringLiteral("SELECT COUNT(*) FROM VOFILE_STATE NOT INDEXED WHERE IS_MODIFIED = 1 OR MARKED_AS_DONE = 1 "
                           "OR IS_CHANGED_ON_BOTH_SIDES = 1"));
        if (!anyMarked.step() || anyMarked.columnInt64(0) == 0)
            return unsent;
    }
    // A store of its own in the data folder, gone afterwards: the rows that read, under fresh indexes.
    QTemporaryDir work(QDir(QFileInfo(damagedCopy).absolutePath()).filePath(QStringLiteral("rescue-XXXXXX")));
    if (!work.isValid())
        throw Error(QStringLiteral("no room for the rescue beside ") + damagedCopy);
    mapper::Database salvage(work.filePath(QStringLiteral("salvage.sdb")));
    mapper::DatabaseManager(salvage, StoreMappings().tables()).buildDatabase();
    salvage.setForeignKeysEnabled(false);
    const bool whole = copyReadableRows(damaged, salvage);
    TVeltrinObjectManager manager(salvage);
    TVOSettings *settings = manager.FindFirst<TVOSettings>();
    if (settings == nullptr)
        return unsent;
    for (TVOFileState *state : settings->GetFileStates()) {
        const bool marked = state->IsModified().valueOrDefault() || state->MarkedAsDone()
            || state->IsChangedOnBothSides().valueOrDefault();
        if (!marked || !state->FileOid().hasValue())
            continue;
        const QUuid key = state->FileOid().value();
        UnsentFile file;
        file.state = valuesOf(*state);
        TIBF_File *stored = manager.Find<TIBF_File>(key);
        file.name = stored ? nameOf(*stored) : GuidToText(key);
        if (stored && whole) {
            try {
                TVeltrinJsonSerializer writer;
                const std::string text = writer.ToJsonUtf8(stored);
                file.document = QByteArray(text.data(), qsizetype(text.size()));
                if (TVOFileBaseCopy *base = manager.Find<TVOFileBaseCopy>(key))
                    file.baseCopy = valuesOf(*base);
            } catch (const std::exception &error) {
                Log(ltExcept, QStringLiteral("Kept copy: the file %s did not read: %s"),
                    { GuidToText(key), QString::fromLocal8Bit(error.what()) });
                file.document.clear();
                file.baseCopy.clear();
            }
        }
        unsent.push_back(std::move(file));
    }
    return unsent;
}

// Stores the file into the open store as the synchronisation stores a file of the server's,
// with its device state and its base copy, in one commit.
void storeUnsentFile(const UnsentFile &unsent)
{
    const std::optional<JsonValue> json = ParseJson(unsent.document);
    if (!json || !json->isObject())
        throw Error(QStringLiteral("the file's text does not read"));
    TStartupObject &startup = GApplication->StartupObject();
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    mapper::Transaction transaction(objectStore->SQLiteAdapter());
    startup.CheckAnchorObject();
    TIBF_UserExtension *anchor = startup.anchorObject;
    TIBF_File *file = nullptr;
    {
        // What the reader sets is the file's own, not an edit of the current file.
        GApplication->SetDeserializing(true);
        struct Restore {
            ~Restore() { GApplication->SetDeserializing(false); }
        } restore;
        TVeltrinJsonDeserializer reader;
        // Every object keeps its identifier; one the new store holds already is filled in place.
        reader.SetOnFindObject([manager](TVeltrinJsonDeserializer &, const ClassInfo &objectClass, const QString &id) {
            const QUuid key = TextToGuid(id);
            if (TBOBaseObject *found = manager->Find(objectClass, key))
                return found;
            auto *entity = static_cast<TBOBaseObject *>(objectClass.createInstance().release());
            objectClass.keyField()->setValue(*entity, Value::guid(key));
            manager->VeltrinSaveWithID(entity);
            return entity;
        });
        file = static_cast<TIBF_File *>(reader.FromJson(*json, TIBF_File::staticClassInfo()));
    }
    if (file == nullptr || anchor == nullptr)
        throw Error(QStringLiteral("the file's text holds no file"));
    if (anchor->TransferFiles().indexOf(file) < 0)
        anchor->TransferFiles().append(file);
    manager->SaveOrUpdate(file);
    manager->Flush();
    TVOFileState *state = AddFileToFileStateList(file);
    setValues(*state, unsent.state, { QStringLiteral("ID"), QStringLiteral("FileOid") });
    if (!unsent.baseCopy.empty()) {
        auto *base = new TVOFileBaseCopy;
        setValues(*base, unsent.baseCopy, {});
        manager->VeltrinSaveWithID(base);
    }
    GApplication->SaveAnchor();
    transaction.commit();
}

} // namespace

RescuedUnsentFiles RescueUnsentFiles(const QString &damagedCopy)
{
    RescuedUnsentFiles rescued;
    std::vector<UnsentFile> unsent;
    try {
        unsent = readUnsentFiles(damagedCopy);
    } catch (const std::exception &error) {
        Log(ltExcept, QStringLiteral("Kept copy: its unsent files could not be read: %s"),
            { QString::fromLocal8Bit(error.what()) });
        return rescued;
    }
    for (const UnsentFile &file : unsent) {
        if (file.document.isEmpty()) {
            rescued.leftInCopy << file.name;
            continue;
        }
        try {
            storeUnsentFile(file);
            rescued.kept << file.name;
            Log(ltInfo, QStringLiteral("Kept copy: the unsent changes of %s are in the new store"), { file.name });
        } catch (const std::exception &error) {
            Log(ltExcept, QStringLiteral("Kept copy: the unsent changes of %s could not be stored: %s"),
                { file.name, QString::fromLocal8Bit(error.what()) });
            // What the failed commit left loaded is not in the store.
            objectStore->ClearObjectManager();
            GApplication->StartupObject().ReloadSettings();
            GApplication->StartupObject().CheckAnchorObject();
            rescued.leftInCopy << file.name;
        }
    }
    return rescued;
}

} // namespace kirn
