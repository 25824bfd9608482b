/*
 * Drives the edit and the number box with simulated key presses and checks which notification
 * Return gives and what value the typed text becomes. In the edit, a connected OnEnterPressed
 * handler takes the place of QLineEdit's own returnPressed, which is emitted again when nothing is
 * connected. The number box is read before any Return is pressed, so typing alone has to update
 * its value. Each test makes its own widget and shares no state with the others.
 */
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_number_box.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(VeltrinEditTest, ReturnRaisesTheEventInsteadOfTheDefaultHandling)
{
    TVeltrinEdit edit;
    QObject *sender = nullptr;
    int calls = 0;
    QObject::connect(&edit, &TVeltrinEdit::OnEnterPressed, [&](QObject *s) {
        sender = s;
        ++calls;
    });
    // Counts the base class signal, so a count of 0 shows that Return did not reach QLineEdit's
    // own handling.
    QSignalSpy returnPressed(&edit, &QLineEdit::returnPressed);
    QTest::keyClicks(&edit, QStringLiteral("lamp"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, &edit);
    EXPECT_EQ(returnPressed.count(), 0);
    EXPECT_EQ(edit.text(), QStringLiteral("lamp"));
}

TEST(VeltrinEditTest, ReturnWithoutAHandlerBehavesLikeAPlainEdit)
{
    TVeltrinEdit edit;
    QSignalSpy returnPressed(&edit, &QLineEdit::returnPressed);
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(returnPressed.count(), 1);
    EXPECT_EQ(edit.text(), QStringLiteral("ab"));
}

TEST(VeltrinEditTest, AThrowingHandlerDoesNotEndTheProgram)
{
    TVeltrinEdit edit;
    QObject::connect(&edit, &TVeltrinEdit::OnEnterPressed, [](QObject *) { throw std::runtime_error("boom"); });
    QTest::keyClick(&edit, Qt::Key_Return);
    // An exception that got out of the key handling would keep the test from reaching this line,
    // so getting here is the whole check.
    SUCCEED();
}

TEST(VeltrinNumberBoxTest, ReturnRaisesTheEventAndTheTypedTextIsReadAsANumber)
{
    TVeltrinNumberBox box;
    box.setRange(0, 1000);
    box.setDecimals(2);
    int calls = 0;
    QObject::connect(&box, &TVeltrinNumberBox::OnEnterPressed, [&](QObject *s) {
        EXPECT_EQ(s, &box);
        ++calls;
    });
    box.show();
    box.setFocus();
    // Selects the text the box starts with, so that the typed digits replace it instead of being
    // added to it.
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, QStringLiteral("12.5"));
    EXPECT_FLOAT_EQ(box.GetRealValue(), 12.5f);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(calls, 1);
}


// Typed numbers come back as the doubles typed: no rounding to a few decimals, no single
// precision, no clamping to a small default range.
TEST(VeltrinNumberBoxTest, TypedNumbersAreKeptAsTheDoublesTyped)
{
    const struct {
        bool integer;
        QString typed;
        double value;
        QString shown;
    } cases[] = {
        { false, QStringLiteral("1234.56"), 1234.56, QStringLiteral("1234.56") },
        { false, QStringLiteral("123456789"), 123456789.0, QStringLiteral("123456789") },
        { false, QStringLiteral("-0.000125"), -0.000125, QStringLiteral("-0.000125") },
        { false, QStringLiteral("25000000000"), 25e9, QStringLiteral("25000000000") },
        // An integer box takes no decimal point.
        { true, QStringLiteral("7.6"), 76.0, QStringLiteral("76") },
        { true, QStringLiteral("123456789"), 123456789.0, QStringLiteral("123456789") },
    };
    for (const auto &c : cases) {
        TVeltrinNumberBox box;
        box.SetValueTypeInteger(c.integer);
        box.show();
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, c.typed);
        // Compared exactly, without a tolerance: 1234.56 passed through a float would come back as
        // about 1234.56006 and fail.
        EXPECT_EQ(box.GetRealValue(), c.value) << c.typed.toStdString();
        EXPECT_EQ(box.value(), c.value) << c.typed.toStdString();
        // After a set by code the text must be in plain form: no exponent for -0.000125, no group
        // separators or trailing zeros for 25000000000.
        box.setValue(c.value);
        EXPECT_EQ(box.text(), c.shown) << c.typed.toStdString();
    }
}

} // namespace
} // namespace kirn
