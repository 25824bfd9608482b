#include "platform/logger/logger.h"

#include <gtest/gtest.h>

namespace kirn::logger {
namespace {

class MemoryOutput : public Output {
public:
    void writeLine(const QString &line) override { lines << line; }
    QStringList lines;
};

TEST(LoggerTest, OutputsTakeOnlyTheTypesTheyAcceptWhenEnabled)
{
    Logger logger;
    auto *all = static_cast<MemoryOutput *>(logger.addOutput(std::make_unique<MemoryOutput>()));
    all->setAcceptedRange(EventType::etHeader, EventType::etDone, true);
    all->setEnabled(true);
    auto *some = static_cast<MemoryOutput *>(logger.addOutput(std::make_unique<MemoryOutput>()));
    some->setAccepted(EventType::etInfo, true);
    some->setEnabled(true);
    auto *disabled = static_cast<MemoryOutput *>(logger.addOutput(std::make_unique<MemoryOutput>()));
    disabled->setAcceptedRange(EventType::etHeader, EventType::etCustom2, true);

    logger.add(EventType::etInfo, QStringLiteral("a"));
    logger.add(EventType::etTrace, QStringLiteral("b"));
    logger.add(EventType::etCustom1, QStringLiteral("c"));

    EXPECT_EQ(all->lines.size(), 2);
    EXPECT_EQ(some->lines.size(), 1);
    EXPECT_TRUE(disabled->lines.isEmpty());
}

TEST(LoggerTest, LineHoldsTimeNameThreadAndMessage)
{
    MemoryOutput output;
    output.setEventTypeName(EventType::etTrace, QStringLiteral("SCRIPT CODE"));
    output.setIncludeThreadId(true);
    const QString line = Logger::formatLine(output, EventType::etTrace, QStringLiteral("x := 1;"));
    EXPECT_TRUE(line.contains(QStringLiteral(" [SCRIPT CODE] [Thread: "))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("] x := 1;")));
    EXPECT_EQ(Logger::formatLine(output, EventType::etException, QString()).count(QStringLiteral("[EXCEPT]")), 1);
}

} // namespace
} // namespace kirn::logger
