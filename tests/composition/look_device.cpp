#include "look_device.h"

#include "helpers/log.h"
#include "model/local_database.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "screens/case/sync_at_start.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTextStream>

namespace kirn {

LookDevice::LookDevice()
    : m_savedHome(qgetenv("HOME"))
    , m_savedConfigHome(qgetenv("XDG_CONFIG_HOME"))
    , m_savedDataHome(qgetenv("XDG_DATA_HOME"))
    , m_savedWorkingFolder(QDir::currentPath())
{
    const QString documents = QDir(m_home.path()).filePath(QStringLiteral("Documents"));
    QDir().mkpath(documents);
    // The data root is the documents folder, as a worker's "config.xml" sets it.
    QFile config(QDir(documents).filePath(QStringLiteral("config.xml")));
    config.open(QIODevice::WriteOnly | QIODevice::Text);
    QTextStream(&config) << "[user]\nkirndir=" << documents << "\n";
}

LookDevice::~LookDevice()
{
    stop();
}

QString LookDevice::databaseFile() const
{
    return QDir(m_home.path()).filePath(QStringLiteral("Documents/KIRN/KIRN.sdb"));
}

void LookDevice::start(std::optional<TSyncRunKind> syncAtStart)
{
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath(QStringLiteral(".config")).toUtf8());
    qputenv("XDG_DATA_HOME", QDir(m_home.path()).filePath(QStringLiteral(".local/share")).toUtf8());
    QDir::setCurrent(m_home.path());
    // The program's name names its store, as the program's entry sets it, so that the program
    // itself started on these folders finds the same store.
    m_savedApplicationName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("KIRN"));
    InitializeLog();
    InstallCredentialStore(&m_credentials);
    m_program = std::make_unique<RunningProgram>(0);
    runDone = false;
    runSucceeded = false;
    if (syncAtStart) {
        ArrangeSyncAtStart(m_program->application(), *syncAtStart, [this](bool success) {
            runSucceeded = success;
            runDone = true;
        });
    }
    m_program->window().show();
    if (!QTest::qWaitForWindowExposed(&m_program->window()))
        qWarning("the main window was not shown");
}

void LookDevice::stop()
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

QString LookDevice::logs() const
{
    QString text;
    QDirIterator logs(m_home.path(), { QStringLiteral("*.log") }, QDir::Files, QDirIterator::Subdirectories);
    while (logs.hasNext()) {
        QFile log(logs.next());
        if (log.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(log.readAll());
    }
    return text;
}

QString LookDevice::startProgramProcess()
{
    if (m_program)
        return QStringLiteral("the device's program still runs");
    const auto starts = [this] {
        const QString text = logs();
        return text.count(QStringLiteral("Start-up: home screen"))
            + text.count(QStringLiteral("Start-up: welcome screen"));
    };
    const qsizetype startsBefore = starts();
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
    while (starts() == startsBefore && timer.elapsed() < 120000) {
        if (process.waitForFinished(100))
            return QStringLiteral("the program ended during its start");
    }
    if (starts() == startsBefore) {
        process.kill();
        process.waitForFinished(10000);
        return QStringLiteral("the program's start presented no screen");
    }
    process.waitForFinished(1000);
    process.terminate();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(10000);
        return QStringLiteral("the program did not end when asked");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("the program ended with status %1").arg(process.exitCode());
    return QString();
}

QString LookDevice::stored(const QString &sql) const
{
    mapper::Database check(databaseFile());
    mapper::Statement query(check, sql);
    QStringList rows;
    while (query.step()) {
        QStringList columns;
        for (int column = 0; column < query.columnCount(); ++column)
            columns << (query.columnIsNull(column) ? QStringLiteral("NULL") : query.columnText(column));
        rows << columns.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

void LookDevice::execute(const QString &sql) const
{
    mapper::Database change(databaseFile());
    mapper::Statement statement(change, sql);
    statement.step();
}

} // namespace kirn
