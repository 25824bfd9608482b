/*
 * Checks that rules attached to a property show, hide, enable or disable the whole line around its
 * editor. A macro table gives a small record class its properties and rules, and the record's
 * methods answer the rules that name one. Each test passes the record, a property and an editor
 * item to ApplyAppearanceRules and then reads the widgets' flags. The flags stay on the widgets
 * between calls, so the order of calls within a test counts.
 */
#include "rules/conditional_appearance.h"

#include "app/controls/rectangle.h"
#include "model/class_builder.h"
#include "model/editor_adapter.h"

#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Builds one rule for the table below. With an empty function name the new value itself decides;
// otherwise the record's method of that name is called.
std::unique_ptr<const Attribute> RuleAppearance(
    bool isInverted, TRuleAppearanceType type, const char *newValue, const char *analysisFunctionName)
{
    return std::make_unique<RuleAppearanceAttribute>(
        isInverted, type, QString::fromLatin1(newValue), QString::fromLatin1(analysisFunctionName));
}

// A record whose properties carry the rules of the cases below.
// clang-format off
#define KIRN_MEMBERS_TRuledRecord(E) \
    E(VALUE, QString, Hidden, Plain, (RuleAppearance(false, TRuleAppearanceType::Visible, "False", "")), ()) \
    E(VALUE, QString, Shown, Plain, (RuleAppearance(true, TRuleAppearanceType::Visible, "False", "")), ()) \
    E(VALUE, QString, Locked, Plain, (RuleAppearance(false, TRuleAppearanceType::Enabled, "True", "IsOpen")), ()) \
    E(VALUE, QString, Twice, Plain, (RuleAppearance(false, TRuleAppearanceType::Enabled, "0", ""), \
        RuleAppearance(false, TRuleAppearanceType::Enabled, "1", "")), ()) \
    E(VALUE, QString, Missing, Plain, (RuleAppearance(false, TRuleAppearanceType::Visible, "True", "IsGone")), ()) \
    E(VALUE, QString, Failing, Plain, (RuleAppearance(false, TRuleAppearanceType::Visible, "True", "Fails")), ()) \
    E(VALUE, QString, Garbled, Plain, (RuleAppearance(false, TRuleAppearanceType::Visible, "yes", "")), ())
// clang-format on

class TRuledRecord : public TBOBaseObject {
    // The member table is expanded twice, here to declare the properties and in DescribeClass to
    // register them with their rules, so both stay in step.
    KIRN_ENTITY(TRuledRecord, TBOBaseObject)
    KIRN_MEMBERS_TRuledRecord(KIRN_DECLARE)

        public : bool isOpen = false;
    bool IsOpen() const { return isOpen; }
    // Raises on purpose, so that the rule of Failing finds its method but the call breaks off.
    bool Fails() const { throw Error(QStringLiteral("broken")); }
};

KIRN_DEFINE_CLASS(TRuledRecord)
void TRuledRecord::DescribeClass(ClassBuilder<TRuledRecord> &builder)
{
    using namespace declare;
    // Rules look methods up by registered name. Without this registration Locked would raise just
    // as Missing does, whose IsGone is left out deliberately.
    KIRN_MEMBERS_TRuledRecord(KIRN_DESCRIBE) builder.method(QStringLiteral("IsOpen"), &TRuledRecord::IsOpen);
    builder.method(QStringLiteral("Fails"), &TRuledRecord::Fails);
}

// An editor line as the one-column layout builds it: line > (background, row > cell > editor), or
// with one level less.
class ConditionalAppearanceTest : public testing::Test {
protected:
    ConditionalAppearanceTest()
    {
        // The background marks a widget as a line. It must be a direct child of the line, because
        // the search looks for it there.
        new Rectangle(&line);
        auto *row = new QWidget(&line);
        auto *cell = new QWidget(row);
        item.editor = new QLineEdit(cell);
        // Qt reports a widget as visible only once it and its parents are shown, so without this
        // call the checks for a visible line would fail.
        line.show();
    }

    void apply(const char *property)
    {
        TConditionalAppearance().ApplyAppearanceRules(
            &record, TRuledRecord::staticClassInfo().FindProperty(QString::fromLatin1(property)), &item);
    }

    QWidget line;
    TBOEditorAdpaterItem item;
    TRuledRecord record;
};

TEST_F(ConditionalAppearanceTest, RulesSetTheLinesFlagByTheirOutcome)
{
    apply("Hidden");
    EXPECT_FALSE(line.isVisible());
    // Shown has the same value "False" as Hidden but is inverted. It starts from the line that
    // Hidden has just hidden, so the rule really has to set the flag.
    apply("Shown");
    EXPECT_TRUE(line.isVisible());
    apply("Locked");
    EXPECT_FALSE(line.isEnabled());
    record.isOpen = true;
    // The method is asked anew at each call, so the changed field turns the same rule from
    // disabling to enabling.
    apply("Locked");
    EXPECT_TRUE(line.isEnabled());
    // The second of two rules of one kind decides: "0" then "1".
    line.setEnabled(false);
    apply("Twice");
    EXPECT_TRUE(line.isEnabled());
}

TEST_F(ConditionalAppearanceTest, TheLineIsFoundTwoOrThreeLevelsAboveTheEditor)
{
    // Background beside the editor's grandparent: the grandparent is the line.
    QWidget outer;
    auto *grandparent = new QWidget(&outer);
    new Rectangle(grandparent);
    auto *parent = new QWidget(grandparent);
    TBOEditorAdpaterItem near;
    near.editor = new QLineEdit(parent);
    outer.show();
    TConditionalAppearance().ApplyAppearanceRules(
        &record, TRuledRecord::staticClassInfo().FindProperty(u"Hidden"), &near);
    EXPECT_FALSE(grandparent->isVisible());
    // The hidden flag goes to the nearer widget alone; the window around it is left as it was.
    EXPECT_TRUE(outer.isVisible());

    // No background on either level: nothing changes.
    QWidget bare;
    auto *level1 = new QWidget(&bare);
    auto *level2 = new QWidget(level1);
    TBOEditorAdpaterItem lonely;
    lonely.editor = new QLineEdit(level2);
    bare.show();
    TConditionalAppearance().ApplyAppearanceRules(
        &record, TRuledRecord::staticClassInfo().FindProperty(u"Hidden"), &lonely);
    EXPECT_TRUE(bare.isVisible());
    EXPECT_TRUE(level1->isVisible());
}

TEST_F(ConditionalAppearanceTest, BrokenRulesRaiseAndChangeNothing)
{
    // A null message means that any exception will do: "yes" is no boolean, and the wording of
    // that error is left open.
    const struct {
        const char *property;
        const char *message;
    } cases[] = {
        { "Missing",
            "RuleAppearanceAttribute: method \"IsGone\" not found in class TRuledRecord for property Missing" },
        { "Failing",
            "RuleAppearanceAttribute: method \"Fails\" call failed in class TRuledRecord for property Failing" },
        { "Garbled", nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.property);
        try {
            apply(c.property);
            // Reached only if the rule did not raise, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const std::exception &error) {
            if (c.message) {
                EXPECT_EQ(QString::fromUtf8(error.what()), QString::fromLatin1(c.message));
            }
        }
        // The line was visible at the start, so a rule that raises must not have touched it
        // before.
        EXPECT_TRUE(line.isVisible());
    }
}

} // namespace
} // namespace kirn
