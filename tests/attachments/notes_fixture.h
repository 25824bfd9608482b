// A real store with one open file for the note and photo tests: the photo folder under a private
// home folder (its "config.xml" names the data root), a host widget the dialogs lay their overlay
// on, recorded messages, and readers of the stored columns through SQLite's JSON functions.
#pragma once

#include "app/data_folders.h"
#include "fixtures/case_store.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/tap.h"
#include "model/json/area_item_note_helper.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace kirn {

// HOME points at a private folder whose documents folder holds a "config.xml" naming it as the data
// root, so that the photo folder is "<home>/Documents/KIRN/Photos".
class PhotoHome {
public:
    PhotoHome()
        : m_oldHome(qgetenv("HOME"))
    {
        qputenv("HOME", m_home.path().toUtf8());
        const QString documents = QDir(m_home.path()).filePath(QStringLiteral("Documents"));
        QDir().mkpath(documents);
        QFile config(QDir(documents).filePath(QStringLiteral("config.xml")));
        config.open(QIODevice::WriteOnly);
        config.write(QStringLiteral("[user]\nkirndir=%1\n").arg(documents).toUtf8());
    }
    ~PhotoHome() { qputenv("HOME", m_oldHome); }
    PhotoHome(const PhotoHome &) = delete;
    PhotoHome &operator=(const PhotoHome &) = delete;

    QString folder() const { return QDir(m_home.path()).filePath(QStringLiteral("Documents/KIRN/Photos")); }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

inline QByteArray Sha256OfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

class NotesCase : public testing::Test {
protected:
    NotesCase()
    {
        app.SetCurrentFile(file);
        app.SaveAnchor();
        host.resize(1024, 768);
        host.show();
    }

    // One value of the stored file row, read by a separate connection.
    QString stored(const QString &expression)
    {
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement query(check, QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM ZAZ_FILE"));
        return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
    }

    void click(QWidget *widget) { kirn::Tap(widget); }
    // A tap on the grey overlay outside the frame.
    void tapOverlay(QWidget *overlay) { kirn::Tap(overlay, QPoint(3, 3)); }

    // A photo file of the given size in the photo folder.
    QString writePhoto(const QString &name, QSize size = QSize(64, 48), QColor color = Qt::darkGreen)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = QDir(GetPhotoPath()).filePath(name);
        image.save(path, "JPG");
        return path;
    }

    QImage picture(QWidget *widget, const char *name)
    {
        QCoreApplication::processEvents();
        const QImage image = widget->grab().toImage();
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        image.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/") + QString::fromLatin1(name) + QStringLiteral(".png"));
        return image;
    }

    PhotoHome home;
    RecordingDialogs dialogs;
    CaseStore cases;
    TVOApplication &app = cases.app;
    TIBF_File *file = cases.newFile();
    QWidget host;
};

} // namespace kirn
