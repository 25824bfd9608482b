#include "app/guarded_call.h"

#include "helpers/error.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(GuardedCallTest, AnExceptionIsReportedAndDoesNotLeave)
{
    struct Case {
        std::function<void()> action;
        QString reported;
    };
    const Case cases[] = {
        { [] { throw Error(QStringLiteral("Item not found")); }, QStringLiteral("Item not found") },
        { [] { throw std::runtime_error("bad value"); }, QStringLiteral("bad value") },
        { [] { throw 42; }, QStringLiteral("unknown exception") },
    };
    QStringList reported;
    SetExceptionReporter([&](const QString &message) { reported << message; });
    for (const Case &c : cases)
        EXPECT_FALSE(GuardedCall(QStringLiteral("GuardedCallTest"), c.action));
    EXPECT_EQ(reported, QStringList({ cases[0].reported, cases[1].reported, cases[2].reported }));

    bool ran = false;
    EXPECT_TRUE(GuardedCall(QStringLiteral("GuardedCallTest"), [&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(reported.size(), 3);

    // A reporter that fails itself is not allowed to let the error out either.
    SetExceptionReporter([](const QString &) { throw std::runtime_error("no dialog"); });
    EXPECT_FALSE(GuardedCall(QStringLiteral("GuardedCallTest"), [] { throw Error(QStringLiteral("x")); }));
    SetExceptionReporter({});
}

} // namespace
} // namespace kirn
