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
#include "orm/file_document.h"
#include "orm/json_value.h"
#include "orm/object_graph_merge.h"
#include "orm/object_graph_reader.h"
#include "platform/mapper/database.h"
#include "platform/mapper/database_manager.h"
#include "platform/mapper/sqlite_error.h"
#include "platform/mapper/statement.h"
#include "platform/mapper/transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace kirn {

namespace {

// The plain values of an object (no references, lists or owned objects), member by member.
using Values = std::vector<std::pair<const FieldInfo *, Value>>;

// A file of the kept copy that holds work not sent yet.
struct UnsentFile {
    QString name;
    // The file as this device writes it for the server; empty when it did not read whole.
    QByteArray document;
    Values state;
    // Empty when no base copy of the file read.
    Values baseCopy;
    bool hasDecision = false;
    // The base copies did not all read, and this file's was not among those that did.
    bool baseCopyLost = false;
};

// What the kept copy says of its files.
struct KeptCopy {
    std::vector<UnsentFile> unsent;
    // The files of which it cannot be told whether they hold work not sent yet.
    QStringList unknown;
    bool marksLost = false;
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

bool isMarked(const TVOFileState &state)
{
    return state.IsModified().valueOrDefault() || state.MarkedAsDone() || state.IsChangedOnBothSides().valueOrDefault()
        || state.IsNewAndLocal().valueOrDefault();
}

QString companyOf(const TIBF_ClientInfo *client)
{
    return client ? client->Company().trimmed() : QString();
}

QString companyInDocument(const QByteArray &document)
{
    try {
        const ObjectGraph copy = FileOfDocument(document);
        const auto *file = dynamic_cast<const TIBF_File *>(copy.root());
        return file ? companyOf(file->ClientInfo()) : QString();
    } catch (const std::exception &) {
        // A copy that does not read names nothing.
        return QString();
    }
}

// The file as Home names it, by the company of its client record: the file's, else the one the
// indexes point at for a file whose row did not read, else the one in the server's copies the
// device kept of the file. A file whose client's name is nowhere is named by its number.
QString nameOf(const TIBF_File *file, const TIBF_ClientInfo *clientOfUnreadRow, const TVOFileBaseCopy *base)
{
    QString name = companyOf(file ? file->ClientInfo() : clientOfUnreadRow);
    if (name.isEmpty() && base)
        name = companyInDocument(base->Document());
    if (name.isEmpty() && base)
        name = companyInDocument(base->ServerCopy());
    if (!name.isEmpty())
        return name;
    if (file && !file->FileID().isEmpty())
        return QStringLiteral("file %1 (its client's name did not read)").arg(file->FileID());
    return QStringLiteral("a file whose name did not read");
}

// Whether the base copy reads as a whole: its documents unpack into files, its question into a
// list and its choice is one of the two sides. A damaged page under a long row leaves zeros in it
// that SQLite does not notice.
bool baseCopyReads(const TVOFileBaseCopy &base)
{
    const Nullable<QString> side = base.ChosenSide();
    if (side.hasValue() && side.value() != TVOFileBaseCopy::kMine && side.value() != TVOFileBaseCopy::kTheirs)
        return false;
    if (base.CollidingValues().hasValue()) {
        const std::optional<JsonValue> list = ParseJson(base.CollidingValues().value().toUtf8());
        if (!list || !list->isArray())
            return false;
    }
    const auto reads = [](const Nullable<QString> &packed, const QByteArray &document) {
        try {
            return !packed.hasValue() || FileOfDocument(document).root() != nullptr;
        } catch (const std::exception &) {
            return false;
        }
    };
    return reads(base.PackedDocument(), base.Document()) && reads(base.PackedServerCopy(), base.ServerCopy());
}

// Whether the file's values differ from its base copy's; none when that cannot be told.
std::optional<bool> changedSinceBase(const TVOFileBaseCopy &base, const QByteArray &document)
{
    try {
        const std::optional<JsonValue> before = ParseJson(NormalizedFileDocument(base.Document()));
        const std::optional<JsonValue> now = ParseJson(document);
        if (!before || !before->isObject() || !now || !now->isObject())
            return std::nullopt;
        return HoldsChangesSince(*before, *now);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The marks of a file whose state did not read, from its base copy: changed, and waiting for the
// person's choice when the copy holds a question.
Values stateFromBaseCopy(const QUuid &key, const TVOFileBaseCopy &base, bool question)
{
    TVOFileState state;
    state.SetFileOid(key);
    state.SetIsModified(true);
    state.SetServerVersion(base.ServerVersion());
    if (question) {
        state.SetIsChangedOnBothSides(true);
        state.SetServerVersionAtConflict(base.ServerCopyVersion());
    }
    return valuesOf(state);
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

// Copies the rows of every table both stores have, each table read without its indexes (an index
// page may be what is damaged) as far as it reads. Returns the tables that did not read to their
// end; raises when the copy's list of tables does not read, as then nothing of it can be told.
QSet<QString> copyReadableRows(mapper::Database &from, mapper::Database &into)
{
    {
        mapper::Statement schema(from, QStringLiteral("SELECT COUNT(*) FROM sqlite_schema"));
        schema.step();
    }
    QStringList tables;
    {
        mapper::Statement query(
            into, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
        while (query.step())
            tables << query.columnText(0);
    }
    QSet<QString> notWhole;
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
            notWhole.insert(table);
        }
    }
    transaction.commit();
    return notWhole;
}

QString tableOf(const ClassInfo &entityClass)
{
    return StoreClass(entityClass).tableName;
}

// The tables a file's document is written from: the file's, and those of every class its
// references and lists reach, derived classes included.
QSet<QString> tablesOfFileDocuments()
{
    QSet<QString> tables;
    QSet<const mapper::EntityClass *> seen;
    std::vector<const mapper::EntityClass *> next { &StoreClass(TIBF_File::staticClassInfo()) };
    while (!next.empty()) {
        const mapper::EntityClass *entity = next.back();
        next.pop_back();
        if (entity == nullptr || seen.contains(entity))
            continue;
        seen.insert(entity);
        tables.insert(entity->tableName);
        next.insert(next.end(), entity->descendants.begin(), entity->descendants.end());
        for (const mapper::ReferenceMapping *reference : entity->allReferences)
            next.push_back(reference->target);
        for (const mapper::ListMapping *list : entity->allLists)
            next.push_back(list->target);
    }
    return tables;
}

// The index of the table whose first column is that column; empty when there is none.
QString indexOn(mapper::Database &database, const QString &table, const QString &column)
{
    mapper::Statement query(database,
        QStringLiteral("SELECT l.name FROM pragma_index_list(?1) l WHERE (SELECT i.name FROM "
                       "pragma_index_info(l.name) i WHERE i.seqno = 0) = ?2 COLLATE NOCASE"));
    query.bindText(1, table);
    query.bindText(2, column);
    return query.step() ? query.columnText(0) : QString();
}

// The key of the client record of a file whose row did not read, from two indexes of the files'
// table that keep, beside each row's number, the file's key and its client's. Null when they do
// not tell.
QUuid clientOfUnreadFileRow(mapper::Database &damaged, const QUuid &fileKey)
{
    const mapper::EntityClass &files = StoreClass(TIBF_File::staticClassInfo());
    const mapper::EntityClass *clients = &StoreClass(TIBF_ClientInfo::staticClassInfo());
    const auto client = std::find_if(files.allReferences.begin(), files.allReferences.end(),
        [clients](const mapper::ReferenceMapping *reference) { return reference->target == clients; });
    const QString keyColumn = files.root ? files.root->keyColumn : files.keyColumn;
    if (client == files.allReferences.end())
        return QUuid();
    try {
        const QString byKey = indexOn(damaged, files.tableName, keyColumn);
        const QString byClient = indexOn(damaged, files.tableName, (*client)->column.name);
        if (byKey.isEmpty() || byClient.isEmpty())
            return QUuid();
        mapper::Statement row(damaged,
            QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2 WHERE %3 = ?1")
                .arg(quoted(files.tableName), quoted(byKey), quoted(keyColumn)));
        row.bindText(1, mapper::keyText(fileKey));
        if (!row.step())
            return QUuid();
        const qint64 number = row.columnInt64(0);
        mapper::Statement links(damaged,
            QStringLiteral("SELECT rowid, %3 FROM %1 INDEXED BY %2")
                .arg(quoted(files.tableName), quoted(byClient), quoted((*client)->column.name)));
        while (links.step())
            if (links.columnInt64(0) == number)
                return mapper::keyFromValue(links.column(1));
    } catch (const mapper::SqliteError &) {
        // Indexes that do not read tell nothing.
    }
    return QUuid();
}

// Reads, from the rows of the kept copy that read, every file with work not sent yet: marked
// (changed, done, made here, waiting for a choice), holding a question or a decision, or with
// values that differ from its base copy. A file's document is taken only when every table it is
// written from read whole: a file missing rows of a damaged table would replace the server's copy
// with less than the worker made.
KeptCopy readKeptCopy(const QString &damagedCopy)
{
    mapper::Database damaged(damagedCopy, mapper::Database::OpenMode::ReadOnly);
    // A store of its own in the data folder, gone afterwards: the rows that read, under fresh indexes.
    QTemporaryDir work(QDir(QFileInfo(damagedCopy).absolutePath()).filePath(QStringLiteral("rescue-XXXXXX")));
    if (!work.isValid())
        throw Error(QStringLiteral("no room for the rescue beside ") + damagedCopy);
    mapper::Database salvage(work.filePath(QStringLiteral("salvage.sdb")));
    mapper::DatabaseManager(salvage, StoreMappings().tables()).buildDatabase();
    salvage.setForeignKeysEnabled(false);
    const QSet<QString> notWhole = copyReadableRows(damaged, salvage);
    const bool statesWhole = !notWhole.contains(tableOf(TVOFileState::staticClassInfo()));
    const bool baseCopiesWhole = !notWhole.contains(tableOf(TVOFileBaseCopy::staticClassInfo()));
    const bool filesWhole = !notWhole.contains(tableOf(TIBF_File::staticClassInfo()));
    const bool documentsWhole = !notWhole.intersects(tablesOfFileDocuments());

    KeptCopy kept;
    kept.marksLost = !statesWhole;
    TVeltrinObjectManager manager(salvage);
    // By file; of two states of one file (a store two programs wrote at once) the marked one.
    QHash<QUuid, TVOFileState *> states;
    QList<QUuid> keys;
    for (TIBF_File *file : manager.FindAll<TIBF_File>())
        keys << file->ID();
    for (TVOFileState *state : manager.FindAll<TVOFileState>()) {
        if (!state->FileOid().hasValue())
            continue;
        TVOFileState *&entry = states[state->FileOid().value()];
        if (entry == nullptr || (!isMarked(*entry) && isMarked(*state)))
            entry = state;
        if (!keys.contains(state->FileOid().value()))
            keys << state->FileOid().value();
    }
    QHash<QUuid, TVOFileBaseCopy *> bases;
    for (TVOFileBaseCopy *base : manager.FindAll<TVOFileBaseCopy>()) {
        bases.insert(base->ID(), base);
        if (!keys.contains(base->ID()))
            keys << base->ID();
    }

    for (const QUuid &key : std::as_const(keys)) {
        const TVOFileState *state = states.value(key);
        const TVOFileBaseCopy *base = bases.value(key);
        bool baseUnread = !baseCopiesWhole;
        if (base && !baseCopyReads(*base)) {
            Log(ltExcept, QStringLiteral("Kept copy: the base copy of the file %s did not read"), { GuidToText(key) });
            base = nullptr;
            baseUnread = true;
        }
        TIBF_File *file = manager.Find<TIBF_File>(key);
        const auto name = [&] {
            const QUuid client = file || filesWhole ? QUuid() : clientOfUnreadFileRow(damaged, key);
            return nameOf(file, client.isNull() ? nullptr : manager.Find<TIBF_ClientInfo>(client), base);
        };
        const bool decision = base && base->ChosenSide().hasValue();
        const bool question = base && base->PackedServerCopy().hasValue() && !decision;
        const bool witnessed = (state && isMarked(*state)) || decision || question;
        // Written only where it is brought over or compared with its base.
        QByteArray document;
        if (file && documentsWhole && (witnessed || base)) {
            try {
                document = DocumentOfFile(*file);
            } catch (const std::exception &error) {
                Log(ltExcept, QStringLiteral("Kept copy: the file %s did not read: %s"),
                    { GuidToText(key), QString::fromLocal8Bit(error.what()) });
            }
        }
        const std::optional<bool> changed
            = base && !document.isEmpty() ? changedSinceBase(*base, document) : std::nullopt;
        if (!witnessed && !changed.value_or(false)) {
            // Without its mark and without a base to compare with, nothing tells whether it was sent.
            const bool markRead = state != nullptr || statesWhole;
            if (!markRead && !changed.has_value() && (file != nullptr || !filesWhole))
                kept.unknown << name();
            continue;
        }
        UnsentFile unsent;
        unsent.name = name();
        unsent.document = document;
        unsent.state = state ? valuesOf(*state) : stateFromBaseCopy(key, *base, question);
        if (base)
            unsent.baseCopy = valuesOf(*base);
        unsent.hasDecision = decision;
        unsent.baseCopyLost = !base && baseUnread && !(state && state->IsNewAndLocal().valueOrDefault());
        kept.unsent.push_back(std::move(unsent));
    }
    return kept;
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
    KeptCopy kept;
    try {
        kept = readKeptCopy(damagedCopy);
    } catch (const std::exception &error) {
        Log(ltExcept, QStringLiteral("Kept copy: its unsent files could not be read: %s"),
            { QString::fromLocal8Bit(error.what()) });
        rescued.failed = true;
        return rescued;
    }
    rescued.unknown = kept.unknown;
    rescued.marksLost = kept.marksLost;
    const auto leaveInCopy = [&rescued](const UnsentFile &file) {
        rescued.leftInCopy << file.name;
        if (file.hasDecision)
            rescued.decisionsLeftInCopy << file.name;
    };
    for (const UnsentFile &file : kept.unsent) {
        if (file.document.isEmpty()) {
            leaveInCopy(file);
            continue;
        }
        try {
            storeUnsentFile(file);
            rescued.kept << file.name;
            if (file.baseCopyLost)
                rescued.keptWithoutBaseCopy << file.name;
            Log(ltInfo, QStringLiteral("Kept copy: the unsent changes of %s are in the new store"), { file.name });
        } catch (const std::exception &error) {
            Log(ltExcept, QStringLiteral("Kept copy: the unsent changes of %s could not be stored: %s"),
                { file.name, QString::fromLocal8Bit(error.what()) });
            // What the failed commit left loaded is not in the store.
            objectStore->ClearObjectManager();
            GApplication->StartupObject().ReloadSettings();
            GApplication->StartupObject().CheckAnchorObject();
            leaveInCopy(file);
        }
    }
    return rescued;
}

QString RescuedUnsentFilesText(const RescuedUnsentFiles &rescued)
{
    const auto names = [](const QStringList &list) { return list.join(QStringLiteral(", ")); };
    QString text;
    if (!rescued.kept.isEmpty())
        text += QStringLiteral(" The changes to %1 that were not sent to the server yet were brought into the new "
                               "local data and are sent at the next synchronisation.")
                    .arg(names(rescued.kept));
    if (!rescued.keptWithoutBaseCopy.isEmpty())
        text += QStringLiteral(" For %1, the server's copy that the changes were made from could not be read: where "
                               "the server's copy has changed since, the next synchronisation asks whether to keep "
                               "this device's whole copy or the server's, also where you had chosen between single "
                               "values already.")
                    .arg(names(rescued.keptWithoutBaseCopy));
    if (rescued.marksLost)
        text += QStringLiteral(" The marks of the files could not all be read: a file you marked as done and did not "
                               "send yet must be marked as done again.");
    if (!rescued.leftInCopy.isEmpty())
        text += QStringLiteral(" The changes to %1 were never sent to the server and could not be brought into the "
                               "new local data: they are only in the kept copy.")
                    .arg(names(rescued.leftInCopy));
    if (!rescued.decisionsLeftInCopy.isEmpty())
        text += QStringLiteral(" So are your decisions between this device's values and the server's for %1.")
                    .arg(names(rescued.decisionsLeftInCopy));
    if (!rescued.unknown.isEmpty())
        text += QStringLiteral(" Whether %1 held changes not sent to the server yet could not be read: any such "
                               "changes are only in the kept copy.")
                    .arg(names(rescued.unknown));
    if (rescued.failed)
        text += QStringLiteral(" The kept copy could not be searched for changes not sent to the server yet: any "
                               "such changes are only in the kept copy.");
    if (!rescued.leftInCopy.isEmpty() || !rescued.unknown.isEmpty())
        text += QStringLiteral(" Please tell your support before you work on them again.");
    else if (rescued.failed)
        text += QStringLiteral(" Please tell your support before you work on your files again.");
    return text;
}

} // namespace kirn
