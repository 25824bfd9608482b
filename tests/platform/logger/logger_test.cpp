/*
 * Checks how a logger hands events to its outputs and how each line is laid out. Outputs that keep
 * their lines in memory are given to the logger, configured through the returned pointers, and
 * inspected after events have been added. An output gets a line only if it is enabled and accepts
 * the event's type, and the line follows that output's own type names and thread setting. The last
 * test formats lines directly, without a logger.
 */
#include "platform/logger/logger.h"

#include <QRegularExpression>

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
    // Ownership passes to the logger, so the pointer is usable only while the logger lives. The
    // cast back is valid because the object was created as a MemoryOutput in the same statement.
    auto *all = static_cast<MemoryOutput *>(logger.addOutput(std::make_unique<MemoryOutput>()));
    // The range covers etInfo and etTrace but not etCustom1, hence two lines out of the three
    // events.
    all->setAcceptedRange(EventType::etHeader, EventType::etDone, true);
    all->setEnabled(true);
    auto *some = static_cast<MemoryOutput *>(logger.addOutput(std::make_unique<MemoryOutput>()));
    some->setAccepted(EventType::etInfo, true);
    some->setEnabled(true);
    auto *disabled = static_cast<MemoryOutput *>(logger.addOutput(std::make_unique<MemoryOutput>()));
    // Accepts a range but is never enabled, so it must stay empty.
    disabled->setAcceptedRange(EventType::etHeader, EventType::etCustom2, true);

    logger.add(EventType::etInfo, QStringLiteral("a"));
    logger.add(EventType::etTrace, QStringLiteral("b"));
    logger.add(EventType::etCustom1, QStringLiteral("c"));

    EXPECT_EQ(all->lines.size(), 2);
    EXPECT_EQ(some->lines.size(), 1);
    EXPECT_TRUE(disabled->lines.isEmpty());
}

TEST(LoggerTest, EachOutputGetsTheLineInItsOwnNamesAndThreadSetting)
{
    Logger logger;
    const auto add = [&](const char *infoName, bool threadId) {
        auto *output = static_cast<MemoryOutput *>(logger.addOutput(std::make_unique<MemoryOutput>()));
        output->setAccepted(EventType::etInfo, true);
        output->setEventTypeName(EventType::etInfo, QString::fromLatin1(infoName));
        output->setIncludeThreadId(threadId);
        output->setEnabled(true);
        return output;
    };
    // Neighbours that differ in one setting each, and two alike.
    MemoryOutput *outputs[] = {add("INFO", true), add("INFO", true), add("NOTE", true), add("NOTE", false),
        add("INFO", false)};
    logger.add(EventType::etInfo, QStringLiteral("hello"));

    // Ten characters of date and twelve of time, as in "07:53:01.420", then the captured type
    // name. Both patterns are anchored, so a thread part that is missing or unwanted makes the
    // match fail.
    const QRegularExpression withThread(QStringLiteral("^[-0-9]{10} [:.0-9]{12} \\[(\\w+)\\] \\[Thread: \\d+\\] hello$"));
    const QRegularExpression withoutThread(QStringLiteral("^[-0-9]{10} [:.0-9]{12} \\[(\\w+)\\] hello$"));
    const struct {
        const char *name;
        bool threadId;
    } expected[] = {{"INFO", true}, {"INFO", true}, {"NOTE", true}, {"NOTE", false}, {"INFO", false}};
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(outputs[i]->lines.size(), 1);
        const auto match = (expected[i].threadId ? withThread : withoutThread).match(outputs[i]->lines[0]);
        ASSERT_TRUE(match.hasMatch()) << i << ": " << outputs[i]->lines[0].toStdString();
        EXPECT_EQ(match.captured(1), QString::fromLatin1(expected[i].name)) << i;
    }
}

TEST(LoggerTest, LineHoldsTimeNameThreadAndMessage)
{
    MemoryOutput output;
    output.setEventTypeName(EventType::etTrace, QStringLiteral("SCRIPT CODE"));
    output.setIncludeThreadId(true);
    // formatLine() is static and takes its settings from the output passed in, which here is
    // neither added to a logger nor enabled.
    const QString line = Logger::formatLine(output, EventType::etTrace, QStringLiteral("x := 1;"));
    EXPECT_TRUE(line.contains(QStringLiteral(" [SCRIPT CODE] [Thread: "))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("] x := 1;")));
    // No name was set for this type, so the default one appears, exactly once and even with a null
    // message.
    EXPECT_EQ(Logger::formatLine(output, EventType::etException, QString()).count(QStringLiteral("[EXCEPT]")), 1);
}

} // namespace
} // namespace kirn::logger
