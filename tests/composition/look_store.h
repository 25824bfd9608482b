// The whole of a device's store as the looking-only sweep compares it: every column of every table,
// row by row as SQLite quotes each value, and every file of the photo folder by its content.
#pragma once

#include "platform/mapper/database.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace kirn {

class LookStore {
public:
    // Reads the store through the connection, one query a table, and hashes the photos.
    static LookStore Read(mapper::Database &store, const QString &photoFolder);

    // What differs from the earlier state: a line a changed column ("TABLE.COLUMN") with each
    // changed row's value before and after (long values cut to the part around the first
    // difference), a line a row added or removed with its values, and a line a photo.
    QStringList ChangesSince(const LookStore &before) const;
    // Whether a value of some table holds the text.
    bool Holds(const QString &text) const;
    // The values, whole, that differ from the earlier state: changed columns and the columns of
    // rows added.
    QStringList ValuesChangedSince(const LookStore &before) const;
    bool operator==(const LookStore &other) const = default;

private:
    struct Table {
        QStringList columns;
        // rowid -> the row's values as SQLite quotes them, in the columns' order.
        QMap<qint64, QStringList> rows;
        bool operator==(const Table &other) const = default;
    };
    QMap<QString, Table> m_tables;
    // File name -> SHA-256 of its content.
    QMap<QString, QString> m_photos;
};

// Reads a device's store as the sweep compares it, through one connection of its own: while no
// other connection has committed since the last read (SQLite's data version) and the photo folder
// lists the same files, sizes and times, the last state stands and nothing is read again.
class LookStoreReader {
public:
    LookStoreReader(const QString &databaseFile, const QString &photoFolder);
    const LookStore &Read();
    // Keeps a copy of the store, page for page, beside it; puts that copy back over the store. Put
    // back only while no other connection has the store open (the program is stopped).
    void SaveSnapshot();
    void RestoreSnapshot();

private:
    QString photoListing() const;

    mapper::Database m_store;
    QString m_photoFolder;
    QString m_snapshotFile;
    qint64 m_dataVersion = -1;
    QString m_photoListing;
    LookStore m_state;
};

} // namespace kirn
