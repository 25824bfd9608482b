// Cost of one log line against the baseline of writing and flushing the same text to a file.
#include "helpers/log.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times two ways of getting an 80-character line out: a plain QFile write with a flush, and
// kirn::Log configured to work in a temporary folder.
void BM_BaselineFileWriteAndFlush(benchmark::State &state)
{
    QTemporaryDir temp;
    QFile file(temp.filePath(QStringLiteral("baseline.log")));
    file.open(QIODevice::WriteOnly);
    const QByteArray line = QByteArray(80, 'x') + '\n';
    for (auto _ : state) {
        file.write(line);
        // QFile buffers writes, so without this most iterations would only copy 81 bytes into
        // memory.
        file.flush();
    }
}
BENCHMARK(BM_BaselineFileWriteAndFlush);

void BM_LogLine(benchmark::State &state)
{
    QTemporaryDir temp;
    kirn::LogSetup setup;
    setup.configLocations = {temp.path(), QString()};
    QFile config(temp.filePath(QStringLiteral("config.xml")));
    config.open(QIODevice::WriteOnly);
    config.write("[user]\nkirndir=" + temp.path().toUtf8() + "\n");
    // Closing flushes the buffered text, so the config is complete before InitializeLog runs.
    config.close();
    setup.debuggerSink = [](const QString &) {};
    kirn::InitializeLog(setup);
    const QString text(80, QLatin1Char('x'));
    for (auto _ : state)
        kirn::Log(kirn::ltInfo, text);
    // Ends the log while the temporary folder still exists.
    kirn::FinalizeLog();
}
BENCHMARK(BM_LogLine);

} // namespace

BENCHMARK_MAIN();
