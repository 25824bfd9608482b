#include "field_device.h"

#include "helpers/log.h"
#include "model/local_database.h"
#include "platform/camera/still_image_camera.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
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

namespace {

// How often the device's logs say that a start presented its first screen.
int StartsLoggedBelow(const QString &home)
{
    int starts = 0;
    QDirIterator logs(home, { QStringLiteral("*.log") }, QDir::Files, QDirIterator::Subdirectories);
    while (logs.hasNext()) {
        QFile log(logs.next());
        if (log.open(QIODevice::ReadOnly)) {
            const QByteArray text = log.readAll();
            starts += int(text.count("Start-up: home screen") + text.count("Start-up: welcome screen"));
        }
    }
    return starts;
}

} // namespace

QString FieldDevice::startAndEndProgramProcess()
{
    if (m_program)
        return QStringLiteral("the device's program still runs");
    const int startsBefore = StartsLoggedBelow(m_home.path());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(m_home.path()).filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(m_home.path()).filePath(QStringLiteral(".local/share")));
    environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_home.path());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral(KIRN_EXECUTABLE), {});
    if (!process.waitForStarted(10000))
        return QStringLiteral("the program did not start");
    QElapsedTimer timer;
    timer.start();
    while (StartsLoggedBelow(m_home.path()) == startsBefore && timer.elapsed() < 120000) {
        if (process.waitForFinished(100))
            return QStringLiteral("the program ended during its start");
    }
    if (StartsLoggedBelow(m_home.path()) == startsBefore) {
        process.kill();
        process.waitForFinished(10000);
        return QStringLiteral("the program's start presented no screen");
    }
    // The rest of the start (catalog index, program libraries) has its moment too.
    process.waitForFinished(1000);
    process.terminate();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(10000);
        return QStringLiteral("the program did not end when asked");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("the program ended with status %1").arg(process.exitCode());
    if (m_databaseFile.isEmpty())
        m_databaseFile = QDir(documentsFolder()).filePath(QStringLiteral("KIRN/KIRN.sdb"));
    return QString();
}

FieldDevice::StartState FieldDevice::startState() const
{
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
    // The program finds its documents folder under the home folder and writes nothing beside the
    // source tree: its working folder is the device's home.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath(QStringLiteral(".config")).toUtf8());
    qputenv("XDG_DATA_HOME", QDir(m_home.path()).filePath(QStringLiteral(".local/share")).toUtf8());
    QDir::setCurrent(m_home.path());
    // The program's name names its store and its folders, as the program's entry sets it, so that
    // the program itself started on this device's folders finds the same store.
    m_savedApplicationName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("KIRN"));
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
    QCoreApplication::setApplicationName(m_savedApplicationName);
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
