// The local object store: finds the data folder, opens or creates the database file, brings its
// tables in line with the entity model at every start, owns the object manager through which
// screens and the synchronisation read and write entities, and clears classes in bulk.
#pragma once

#include "helpers/config_file.h"
#include "model/veltrin_object_manager.h"
#include "platform/mapper/database.h"
#include "platform/mapper/database_manager.h"

#include <QDateTime>
#include <QDir>
#include <QString>

#include <memory>

namespace kirn {

class ClassInfo;

// The application title: the application's name, empty before the application object exists.
QString ApplicationTitle();

// What opening the store reads from its surroundings; tests replace the parts they need.
struct LocalDatabaseSetup {
    ConfigFileLocations configLocations = ConfigFile::defaultLocations();
    // Names the database file "<title>.sdb".
    QString applicationTitle = ApplicationTitle();
    // The program's start, which names the copy of a database the update cannot bring in line
    // ("yymmdd_hhnnss").
    QDateTime startTime = QDateTime::currentDateTime();
    // The folder the program was started from: an earlier version kept its store there when no
    // "config.xml" named a data root. Only looked at, to say where that store is; empty: not.
    QString workingFolder = QDir::currentPath();
};

class TLocalDatabase {
public:
    TLocalDatabase();
    explicit TLocalDatabase(const LocalDatabaseSetup &setup);
    ~TLocalDatabase();

    TLocalDatabase(const TLocalDatabase &) = delete;
    TLocalDatabase &operator=(const TLocalDatabase &) = delete;

    // Replaced by every clearing operation: read it anew each time, never keep it.
    TVeltrinObjectManager *ObjectManager() const { return m_objectManager.get(); }
    mapper::DatabaseManager &DatabaseManager() { return *m_databaseManager; }
    mapper::Database &SQLiteAdapter() { return *m_connection; }
    void DisableForeignKeys();
    void EnableForeignKeys();

    // The database file an opening with this setup uses.
    static QString FileNameOf(const LocalDatabaseSetup &setup);

    const QString &DataFolder() const { return m_dataFolder; }
    const QString &FileName() const { return m_fileName; }
    // The file a damaged store was renamed to, when the store did not read (at the opening, or
    // at SetDamagedAsideAndStartNew) and a new one was made in its place; empty otherwise.
    const QString &DamagedCopy() const { return m_damagedCopy; }
    // A store that an earlier version kept below the folder the program was started from, found
    // when this opening made a new store; empty otherwise.
    const QString &StoreInWorkingFolder() const { return m_storeInWorkingFolder; }
    // The store was found damaged after it was opened: every loaded object goes, the file is set
    // aside as at the opening (DamagedCopy) and a new, empty store takes its place.
    void SetDamagedAsideAndStartNew(const QString &damage);

    // Destroys every loaded object and starts a fresh object manager.
    void ClearObjectManager();
    // Deletes every stored row of one entity class.
    void ClearSpecificBOList(const ClassInfo &boClass);
    // Deletes every stored object except the library, settings and system tables; raises
    // "Anchor not completely cleared" when rows remain.
    void ClearAllNonLibraryObjects();
    // Rebuilds the whole schema empty.
    void ClearLibrary();

    static bool IsSysTable(const ClassInfo &boClass);
    static bool IsPtlTable(const ClassInfo &boClass);
    static bool IsLibraryObjectTable(const ClassInfo &boClass);

private:
    // Opens the file; of an existing file first SQLite's check, whose findings it returns
    // without going on (empty: opened).
    QString open(const QDateTime &startTime, bool isNew);
    void close();
    void findStoreInWorkingFolder(const LocalDatabaseSetup &setup);
    void keepDamagedAside(const QDateTime &startTime, const QString &damage);
    void bringSchemaInLine(const QDateTime &startTime);
    void copyAside(const QDateTime &startTime);
    void deleteAllOf(const ClassInfo &boClass);
    bool isClearedByClearAll(const ClassInfo &boClass) const;

    QString m_dataFolder;
    QString m_fileName;
    QString m_damagedCopy;
    QString m_storeInWorkingFolder;
    std::unique_ptr<mapper::Database> m_connection;
    std::unique_ptr<mapper::DatabaseManager> m_databaseManager;
    std::unique_ptr<TVeltrinObjectManager> m_objectManager;
};

// The program's one store, made by the application object at start.
extern TLocalDatabase *objectStore;

} // namespace kirn
