// A home folder of its own for a test: the documents folder holds a "config.xml" without a data
// root, so the photo folder is "KIRN/Photos" below it. The old home comes back at the end.
#pragma once

#include "app/data_folders.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kirn {

class PhotoHome {
public:
    PhotoHome()
        : m_oldHome(qgetenv("HOME"))
    {
        qputenv("HOME", m_home.path().toUtf8());
        QDir(m_home.path()).mkpath(QStringLiteral("Documents"));
        QFile config(QDir(m_home.path()).filePath(QStringLiteral("Documents/config.xml")));
        config.open(QIODevice::WriteOnly);
        config.write("[user]\nkirndir=\n");
        config.close();
        m_photos = GetPhotoPath();
    }
    ~PhotoHome() { qputenv("HOME", m_oldHome); }
    PhotoHome(const PhotoHome &) = delete;
    PhotoHome &operator=(const PhotoHome &) = delete;

    QString photoFolder() const { return m_photos; }
    QString photo(const QString &name) const { return QDir(m_photos).filePath(name); }

    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(photo(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    QByteArray sha256(const QString &name) const
    {
        QFile file(photo(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QString m_photos;
};

} // namespace kirn
