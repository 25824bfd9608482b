#include "model/local_database.h"

#include "helpers/error.h"
#include "helpers/log.h"
#include "helpers/private_folder.h"
#include "model/attributes.h"
#include "model/bo_base_object.h"
#include "model/reflection.h"
#include "model/store_check.h"
#include "model/store_mapping.h"
#include "platform/mapper/sqlite_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace kirn {

TLocalDatabase *objectStore = nullptr;

namespace {

void logValidation(const mapper::SchemaValidation &validation)
{
    Log(ltInfo, QStringLiteral("DB Rebuild because of the following issues:"));
    for (const QString &error : validation.errors)
        Log(ltInfo, QStringLiteral("DB Schema Error: ") + error);
    for (const QString &warning : validation.warnings)
        Log(ltInfo, QStringLiteral("DB Schema Warning: ") + warning);
    for (const QString &action : validation.actions)
        Log(ltInfo, QStringLiteral("DB Schema Action: ") + action);
    Log(ltInfo, QStringLiteral("-----"));
}

// Runs work with the foreign-key checks off and switches them on again, also when work raises.
template <typename Work> void withoutForeignKeys(TLocalDatabase &store, Work work)
{
    store.DisableForeignKeys();
    try {
        work();
    } catch (...) {
        store.EnableForeignKeys();
        throw;
    }
    store.EnableForeignKeys();
}

quint32 StoreHeaderNumber(const QByteArray &bytes, int offset, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

// Why the file is not a whole SQLite database, from its header and, with checkSize, its size;
// empty when it looks whole. Reads 100 bytes, so a large store costs nothing here.
QString StoreFileDamage(const QString &fileName, bool checkSize)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString(); // SQLite reports what it cannot open
    const qint64 size = file.size();
    // SQLite would take an empty file for a new database: a store that lost all its bytes. Beside
    // a journal it is a first start cut before its first commit, which SQLite undoes to nothing.
    if (size == 0)
        return checkSize ? QStringLiteral("the file is empty") : QString();
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return QStringLiteral("the file is not a database");
    const quint32 storedPageSize = StoreHeaderNumber(header, 16, 2);
    const qint64 pageSize = storedPageSize == 1 ? 65536 : storedPageSize;
    const quint32 pageCount = StoreHeaderNumber(header, 28, 4);
    // The page count is meant only while the change counter and the "valid for" number agree.
    const bool countIsValid = pageCount > 0 && StoreHeaderNumber(header, 24, 4) == StoreHeaderNumber(header, 92, 4);
    if (checkSize && countIsValid && pageSize * pageCount > size)
        return QStringLiteral("the file is cut short: %1 of %2 bytes").arg(size).arg(pageSize * pageCount);
    return QString();
}

// What a connection that met damage in the file while the program worked left beside it; empty
// without a mark.
QString MarkedDamage(const QString &fileName)
{
    QFile mark(mapper::damageMarkOf(fileName));
    if (!mark.exists())
        return QString();
    const QString messages = mark.open(QIODevice::ReadOnly) ? QString::fromUtf8(mark.read(4096)).trimmed() : QString();
    return QStringLiteral("damage was met while the program worked: ") + messages;
}

} // namespace

QString ApplicationTitle()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}

QString TLocalDatabase::FileNameOf(const LocalDatabaseSetup &setup)
{
    return QDir(ConfigFile::dataFolder(setup.configLocations))
        .filePath(setup.applicationTitle + QStringLiteral(".sdb"));
}

TLocalDatabase::TLocalDatabase()
    : TLocalDatabase(LocalDatabaseSetup())
{
}

TLocalDatabase::TLocalDatabase(const LocalDatabaseSetup &setup)
{
    m_dataFolder = ConfigFile::dataFolder(setup.configLocations);
    if (!TightenDataFolder(m_dataFolder))
        throw Error(QStringLiteral("Cannot create the data folder ") + m_dataFolder);
    m_fileName = FileNameOf(setup);
    Log(ltInfo, QStringLiteral("DB uses filename ") + m_fileName);
    bool isNew = !QFileInfo::exists(m_fileName);
    if (isNew) {
        Log(ltInfo, QStringLiteral("DB file does not exist!"));
        // A mark without its store speaks of a file that is gone, not of the new one.
        QFile::remove(mapper::damageMarkOf(m_fileName));
        findStoreInWorkingFolder(setup);
    }

    if (!isNew) {
        const bool journal = HasJournal(m_fileName);
        QString damage = MarkedDamage(m_fileName);
        if (damage.isEmpty())
            damage = StoreFileDamage(m_fileName, !journal);
        if (damage.isEmpty()) {
            try {
                damage = open(setup.startTime, false);
                if (damage.isEmpty() && journal)
                    damage = StoreFileDamage(m_fileName, true);
                if (damage.isEmpty())
                    return;
            } catch (const mapper::SqliteError &error) {
                if (!mapper::isDamageCode(error.resultCode()))
                    throw;
                damage = error.message();
            }
        }
        close();
        keepDamagedAside(setup.startTime, damage);
        isNew = true;
    }
    open(setup.startTime, isNew);
}

void TLocalDatabase::SetDamagedAsideAndStartNew(const QString &damage)
{
    close();
    keepDamagedAside(QDateTime::currentDateTime(), damage);
    open(QDateTime::currentDateTime(), true);
}

void TLocalDatabase::close()
{
    m_objectManager.reset();
    m_databaseManager.reset();
    m_connection.reset();
}

void TLocalDatabase::findStoreInWorkingFolder(const LocalDatabaseSetup &setup)
{
    if (setup.workingFolder.isEmpty())
        return;
    const QString name = QFileInfo(m_fileName).fileName();
    const QFileInfo earlier(QDir(setup.workingFolder).filePath(QStringLiteral("KIRN/") + name));
    const QString store = QDir(QFileInfo(m_dataFolder).canonicalFilePath()).filePath(name);
    if (earlier.isFile() && earlier.canonicalFilePath() != store) {
        m_storeInWorkingFolder = earlier.absoluteFilePath();
        Log(ltInfo, QStringLiteral("DB of an earlier start found in the working folder: ") + m_storeInWorkingFolder);
    }
}

QString TLocalDatabase::open(const QDateTime &startTime, bool isNew)
{
    if (isNew) {
        // Made private before SQLite writes a byte; its journals take the store's mode.
        QFile created(m_fileName);
        if (created.open(QIODevice::WriteOnly))
            created.close();
    }
    MakePrivateFile(m_fileName);
    m_connection = std::make_unique<mapper::Database>(m_fileName);
    if (!isNew) {
        // Before the schema is brought in line, which would write into a damaged file.
        std::optional<QString> damage = TakeStoreCheckAhead(m_fileName);
        if (!damage) {
            try {
                damage = CheckedDamage(*m_connection);
            } catch (const mapper::SqliteError &error) {
                if (!mapper::isDamageCode(error.resultCode()))
                    throw;
                damage = QStringLiteral("SQLite's check at the start met: ") + error.message();
            }
        }
        if (!damage->isEmpty())
            return *damage;
    }
    m_databaseManager = std::make_unique<mapper::DatabaseManager>(*m_connection, StoreMappings().tables());
    if (isNew) {
        Log(ltInfo, QStringLiteral("Create Database"));
        m_databaseManager->buildDatabase();
    }
    bringSchemaInLine(startTime);
    m_objectManager = std::make_unique<TVeltrinObjectManager>(*m_connection);
    return QString();
}

void TLocalDatabase::keepDamagedAside(const QDateTime &startTime, const QString &damage)
{
    Log(ltExcept, QStringLiteral("DB cannot be read: ") + damage);
    // A check started ahead that still reads the file could leave its mark after this one is gone.
    TakeStoreCheckAhead(m_fileName);
    // The mark has done its work once the file is aside; beside the new store it would send that
    // one aside too.
    QFile::remove(mapper::damageMarkOf(m_fileName));
    const QString suffix = QStringLiteral(".damaged-") + startTime.toString(QStringLiteral("yyMMdd_HHmmss"));
    QString aside = m_fileName + suffix;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_fileName + suffix + QLatin1Char('-') + QString::number(n);
    // The journal files belong to the damaged file: beside a new store they would be read into it.
    for (const QString &part :
        { QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        if (!QFileInfo::exists(m_fileName + part))
            continue;
        if (!QFile::rename(m_fileName + part, aside + part))
            throw Error(QStringLiteral("The local data cannot be read and cannot be kept aside as ") + aside + part);
    }
    Log(ltExcept, QStringLiteral("DB kept aside as ") + aside + QStringLiteral(", a new one is made"));
    m_damagedCopy = aside;
}

TLocalDatabase::~TLocalDatabase()
{
    m_objectManager.reset();
    m_databaseManager.reset();
    m_connection.reset();
}

void TLocalDatabase::bringSchemaInLine(const QDateTime &startTime)
{
    const mapper::SchemaValidation validation = m_databaseManager->validateDatabase();
    if (validation.isValid())
        return;
    logValidation(validation);
    try {
        m_databaseManager->updateDatabase();
    } catch (const std::exception &) {
        // The rebuild loses what is stored; unsynchronised work survives in the copy.
        copyAside(startTime);
        m_databaseManager->destroyDatabase();
        m_databaseManager->buildDatabase();
    }
}

void TLocalDatabase::copyAside(const QDateTime &startTime)
{
    const QString copy = m_fileName + QStringLiteral(".bak-") + startTime.toString(QStringLiteral("yyMMdd_HHmmss"));
    QFile::remove(copy);
    if (QFile::copy(m_fileName, copy))
        Log(ltExcept, QStringLiteral("DB copied to ") + copy + QStringLiteral(" before the rebuild"));
    else
        Log(ltExcept, QStringLiteral("DB could not be copied to ") + copy + QStringLiteral(" before the rebuild"));
}

void TLocalDatabase::DisableForeignKeys()
{
    m_connection->setForeignKeysEnabled(false);
}

void TLocalDatabase::EnableForeignKeys()
{
    m_connection->setForeignKeysEnabled(true);
    // Rows removed while the checks were off may have left references to nothing behind.
    m_databaseManager->clearDanglingReferences();
}

void TLocalDatabase::ClearObjectManager()
{
    m_objectManager.reset();
    m_objectManager = std::make_unique<TVeltrinObjectManager>(*m_connection);
}

void TLocalDatabase::deleteAllOf(const ClassInfo &boClass)
{
    Log(ltInfo, QStringLiteral("Deleting all ") + boClass.name());
    TVeltrinObjectManager &manager = *m_objectManager;
    std::vector<TBOBaseObject *> objects = manager.FindAll(boClass);
    try {
        // All at once; when that fails, one by one, so that one object that cannot be removed
        // does not keep the others.
        manager.RemoveAll(objects);
    } catch (const std::exception &) {
        QList<QUuid> keys;
        for (TBOBaseObject *object : objects)
            keys << boClass.keyOf(*object);
        for (const QUuid &key : keys) {
            try {
                // By key: a removal may have removed (and destroyed) others of the list by cascade.
                if (TBOBaseObject *object = manager.Find(boClass, key))
                    manager.Remove(object);
            } catch (const std::exception &) {
            }
        }
    }
    objects.clear();
    manager.Flush();
}

void TLocalDatabase::ClearSpecificBOList(const ClassInfo &boClass)
{
    ClearObjectManager();
    withoutForeignKeys(*this, [&] {
        if (StoreMappings().findClass(boClass.name()))
            deleteAllOf(boClass);
    });
}

bool TLocalDatabase::isClearedByClearAll(const ClassInfo &boClass) const
{
    if (!StoreMappings().findClass(boClass.name()))
        return false;
    if (IsSysTable(boClass) || IsPtlTable(boClass) || IsLibraryObjectTable(boClass))
        return false;
    const QString &name = boClass.name();
    return name != QLatin1String("TVOSettings") && name != QLatin1String("TIPortalBase")
        && name != QLatin1String("TBOTableHash");
}

void TLocalDatabase::ClearAllNonLibraryObjects()
{
    ClearObjectManager();
    std::vector<const ClassInfo *> cleared;
    for (const mapper::EntityClass *entityClass : StoreMappings().classes()) {
        const ClassInfo *classInfo = Reflection().FindTypeBySimpleName(entityClass->name);
        if (classInfo && isClearedByClearAll(*classInfo))
            cleared.push_back(classInfo);
    }
    withoutForeignKeys(*this, [&] {
        const ClassInfo *anchor = GetAnchorClass();
        if (anchor && isClearedByClearAll(*anchor))
            deleteAllOf(*anchor);
        for (const ClassInfo *classInfo : cleared)
            deleteAllOf(*classInfo);
    });
    qint64 remaining = 0;
    for (const ClassInfo *classInfo : cleared)
        remaining += m_objectManager->Count(*classInfo);
    if (remaining > 0)
        throw Error(QStringLiteral("Anchor not completely cleared"));
}

void TLocalDatabase::ClearLibrary()
{
    m_objectManager.reset();
    m_databaseManager->destroyDatabase();
    m_databaseManager->buildDatabase();
    m_objectManager = std::make_unique<TVeltrinObjectManager>(*m_connection);
}

bool TLocalDatabase::IsSysTable(const ClassInfo &boClass)
{
    static const QStringList names = { QStringLiteral("TIVF_Tag"), QStringLiteral("TIVF_HashAble"),
        QStringLiteral("TIBF_AreaItem"), QStringLiteral("TIBF_Program"), QStringLiteral("TIBF_ValueList"),
        QStringLiteral("TVORecentlyUsedAreaItem") };
    return names.contains(boClass.name());
}

bool TLocalDatabase::IsPtlTable(const ClassInfo &boClass)
{
    return boClass.IsDefined<MobileTreatAsPicklistAttribute>() || boClass.IsDefined<ValueListBOAttribute>();
}

bool TLocalDatabase::IsLibraryObjectTable(const ClassInfo &boClass)
{
    for (const ClassInfo *current = &boClass; current; current = current->parent())
        if (current->name() == QLatin1String("TIBF_AreaItem"))
            return true;
    return false;
}

} // namespace kirn
