/*
 * Runs the program under test either inside the test process or as a separate process, then reads
 * its store back with SQL. Both routes leave the store's path in m_databaseFile: start() asks the
 * object store for it, while a separate run uses a fixed path under the documents folder. The
 * checks go through stored(), which opens that path, so a start must come first.
 */
#include "field_device.h"

#include "model/local_database.h"
#include "platform/camera/still_image_camera.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace kirn {

FieldDevice::FieldDevice(const QString &name)
    : m_name(name)
{
}

QString FieldDevice::databaseFile() const
{
    return m_databaseFile;
}

QString FieldDevice::startAndEndProgramProcess()
{
    const QString failure = ProgramDevice::startAndEndProgramProcess();
    // A failed run leaves the path unset, and one already found by start() is kept.
    if (failure.isEmpty() && m_databaseFile.isEmpty())
        m_databaseFile = QDir(documentsFolder()).filePath(QStringLiteral("KIRN/KIRN.sdb"));
    return failure;
}

FieldDevice::StartState FieldDevice::startState() const
{
    // The sorted subselect keeps the text comparable between snapshots; quote() turns a NULL into
    // the word NULL, so group_concat doesn't skip that row.
    return { stored(QStringLiteral("SELECT group_concat(ZAZ_AreaItem_ID || '=' || quote(AREA_ITEM_HASH_ID), ',') "
                                   "FROM (SELECT * FROM ZAZ_AREA_ITEM ORDER BY ZAZ_AreaItem_ID)")),
        stored(QStringLiteral("SELECT group_concat(FILE_OID || '=' || quote(IS_MODIFIED), ',') "
                              "FROM (SELECT * FROM VOFILE_STATE ORDER BY FILE_OID)")) };
}

int FieldDevice::itemsHashedToNothing() const
{
    return stored(
        QStringLiteral(
            "SELECT COUNT(*) FROM ZAZ_AREA_ITEM WHERE AREA_ITEM_HASH_ID = 'D41D8CD98F00B204E9800998ECF8427E'"))
        .toInt();
}

void FieldDevice::start()
{
    buildProgram();
    m_databaseFile = QFileInfo(objectStore->FileName()).absoluteFilePath();
    // The device's camera shows one still picture: a striped card in front of the lens.
    camera::InstallCameraFactory([] {
        // Red changes every 40 columns and blue every 30 rows: (0,0) is 40,120,60 and (40,30) is
        // 230,120,200.
        QImage picture(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb((x / 40) % 2 ? 230 : 40, 120, (y / 30) % 2 ? 200 : 60));
        return std::make_unique<camera::StillImageCamera>(picture, QStringList { QStringLiteral("Still camera") });
    });
    // Start-up runs from this first show, so the camera factory must already be installed.
    showProgram();
}

void FieldDevice::picture(const QString &name)
{
    // Lets pending layout and paint events run before the grab.
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    m_program->window().grab().save(
        QStringLiteral(KIRN_TEST_ARTEFACTS "/") + m_name + QLatin1Char('-') + name + QStringLiteral(".png"));
}

// Aggregate queries yield a row even over an empty table, so "<no row>" marks other queries that
// match nothing.
QString FieldDevice::stored(const QString &sql) const
{
    mapper::Database check(databaseFile());
    mapper::Statement query(check, sql);
    return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
}

} // namespace kirn
