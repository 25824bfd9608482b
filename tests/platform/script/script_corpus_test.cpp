// Runs every program of the corpus through kirn-pascal and compares its output byte for byte with
// the recorded output beside it. Programs in scripts/fpc compile with "fpc -Mdelphi" too; their
// expected output is what the fpc-built program printed (scripts/record_fpc_output records it).
// Programs in scripts/kirn show behaviour of variants or errors that a typed compiler does not share;
// their expected output is written by hand.
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> corpusPrograms()
{
    std::vector<std::string> programs;
    for (const QString &folder : { QStringLiteral("fpc"), QStringLiteral("kirn") }) {
        QDir directory(QStringLiteral(KIRN_SCRIPT_CORPUS) + u'/' + folder);
        for (const QString &name : directory.entryList({ QStringLiteral("*.pas") }, QDir::Files, QDir::Name))
            programs.push_back((folder + u'/' + name.chopped(4)).toStdString());
    }
    return programs;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing ") + path.toUtf8() + '>';
    return file.readAll();
}

class ScriptCorpusTest : public testing::TestWithParam<std::string> { };

TEST_P(ScriptCorpusTest, OutputMatchesRecording)
{
    const QString base = QStringLiteral(KIRN_SCRIPT_CORPUS) + u'/' + QString::fromStdString(GetParam());
    QProcess runner;
    runner.start(QStringLiteral(KIRN_PASCAL_RUNNER), { base + QStringLiteral(".pas") });
    ASSERT_TRUE(runner.waitForFinished(60000));
    const QByteArray expected = readFile(base + QStringLiteral(".expected"));
    const QByteArray output = runner.readAllStandardOutput();
    EXPECT_EQ(output.toStdString(), expected.toStdString()) << runner.readAllStandardError().toStdString();
    const bool expectsError = expected.contains("error at ");
    EXPECT_EQ(runner.exitCode(), expectsError ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, ScriptCorpusTest, testing::ValuesIn(corpusPrograms()), [](const testing::TestParamInfo<std::string> &info) {
        std::string name = info.param;
        for (char &c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

} // namespace
