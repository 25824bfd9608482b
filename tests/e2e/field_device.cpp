#include "field_device.h"

#include "helpers/log.h"
#include "model/local_database.h"
#include "platform/camera/still_image_camera.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QTextStream>

namespace kirn {

FieldDevice::FieldDevice(const QString &name)
    : m_name(name)
    , m_savedHome(qgetenv("HOME"))
    , m_savedConfigHome(qgetenv("XDG_CONFIG_HOME"))
    , m_savedDataHome(qgetenv("XDG_DATA_HOME"))
    , m_savedWorkingFolder(QDir::currentPath())
{
    QDir(m_home.path()).mkpath(QStringLiteral("Documents"));
    // The data root is the documents folder, as a worker's "config.xml" sets it.
    QFile config(QDir(documentsFolder()).filePath(QStringLiteral("config.xml")));
    config.open(QIODevice::WriteOnly | QIODevice::Text);
    QTextStream(&config) << "[user]\nkirndir=" << documentsFolder() << "\n";
}

FieldDevice::~FieldDevice()
{
    stop();
}

QString FieldDevice::documentsFolder() const
{
    return QDir(m_home.path()).filePath(QStringLiteral("Documents"));
}

QString FieldDevice::databaseFile() const
{
    return m_databaseFile;
}

void FieldDevice::start()
{
    // The program finds its documents folder under the home folder and writes nothing beside the
    // source tree: its working folder is the device's home.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath(QStringLiteral(".config")).toUtf8());
    qputenv("XDG_DATA_HOME", QDir(m_home.path()).filePath(QStringLiteral(".local/share")).toUtf8());
    QDir::setCurrent(m_home.path());
    InitializeLog();
    InstallCredentialStore(&m_credentials);
    m_program = std::make_unique<RunningProgram>(0);
    m_databaseFile = QFileInfo(objectStore->FileName()).absoluteFilePath();
    // The device's camera shows one still picture: a striped card in front of the lens.
    camera::InstallCameraFactory([] {
        QImage picture(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb((x / 40) % 2 ? 230 : 40, 120, (y / 30) % 2 ? 200 : 60));
        return std::make_unique<camera::StillImageCamera>(picture, QStringList { QStringLiteral("Still camera") });
    });
    m_program->window().show();
    if (!QTest::qWaitForWindowExposed(&m_program->window()))
        qWarning("the main window was not shown");
}

void FieldDevice::stop()
{
    if (!m_program)
        return;
    m_program->window().close();
    QCoreApplication::processEvents();
    m_program.reset();
    QCoreApplication::processEvents();
    InstallCredentialStore(nullptr);
    FinalizeLog();
    QDir::setCurrent(m_savedWorkingFolder);
    qputenv("HOME", m_savedHome);
    qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    qputenv("XDG_DATA_HOME", m_savedDataHome);
}

void FieldDevice::picture(const QString &name)
{
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    m_program->window().grab().save(
        QStringLiteral(KIRN_TEST_ARTEFACTS "/") + m_name + QLatin1Char('-') + name + QStringLiteral(".png"));
}

QString FieldDevice::stored(const QString &sql) const
{
    mapper::Database check(databaseFile());
    mapper::Statement query(check, sql);
    return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
}

} // namespace kirn
