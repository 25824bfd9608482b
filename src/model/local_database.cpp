#include "model/local_database.h"

#include "helpers/error.h"
#include "helpers/log.h"
#include "helpers/private_folder.h"
#include "model/attributes.h"
#include "model/bo_base_object.h"
#include "model/reflection.h"
#include "model/store_mapping.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

} // namespace

QString ApplicationTitle()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}

TLocalDatabase::TLocalDatabase()
    : TLocalDatabase(LocalDatabaseSetup())
{
}

TLocalDatabase::TLocalDatabase(const LocalDatabaseSetup &setup)
{
    const QString root = ConfigFile::dataRoot(setup.configLocations);
    m_dataFolder = root.isEmpty() ? QStringLiteral("KIRN") : QDir(root).filePath(QStringLiteral("KIRN"));
    if (!TightenDataFolder(m_dataFolder))
        throw Error(QStringLiteral("Cannot create the data folder ") + m_dataFolder);
    m_fileName = QDir(m_dataFolder).filePath(setup.applicationTitle + QStringLiteral(".sdb"));
    Log(ltInfo, QStringLiteral("DB uses filename ") + m_fileName);
    const bool isNew = !QFileInfo::exists(m_fileName);
    if (isNew)
        Log(ltInfo, QStringLiteral("DB file does not exist!"));

    if (isNew) {
        // Made private before SQLite writes a byte; its journals take the store's mode.
        QFile created(m_fileName);
        if (created.open(QIODevice::WriteOnly))
            created.close();
    }
    MakePrivateFile(m_fileName);
    m_connection = std::make_unique<mapper::Database>(m_fileName);
    m_databaseManager = std::make_unique<mapper::DatabaseManager>(*m_connection, StoreMappings().tables());
    if (isNew) {
        Log(ltInfo, QStringLiteral("Create Database"));
        m_databaseManager->buildDatabase();
    }
    bringSchemaInLine(setup.startTime);
    m_objectManager = std::make_unique<TVeltrinObjectManager>(*m_connection);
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
