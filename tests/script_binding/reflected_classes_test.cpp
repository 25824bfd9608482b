// Classes of the reflection registry as scripts see them: a bound class driven by a script in
// mixed letter case prints what the same program prints when compiled by a Pascal compiler, values
// convert both ways, host objects survive a script's Free, and host errors surface at the call.
#include "script_binding/reflected_classes.h"

#include "fixtures/script/pascal_write.h"
#include "script_binding/bound_thing.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kirn::script {
namespace {

class ReflectedClassesTest : public ::testing::Test {
protected:
    ReflectedClassesTest()
    {
        // TBoundThing[i] reaches its parts, as the Pascal class's default property does.
        static const bool extended = [] {
            // The registry is one shared instance but the fixture is built anew for each test, so
            // the static initializer adds the property once per process rather than once per test.
            ReflectedClasses::instance().extend(TBoundThing::staticClassInfo(), [](ScriptClass &c) {
                c.addIndexedProperty(
                    QStringLiteral("Parts"), 1,
                    [](ScriptObject &self, std::span<const Value> index) {
                        // The unchecked cast relies on this accessor being attached to
                        // TBoundThing's class info alone.
                        auto *thing = static_cast<TBoundThing *>(ReflectedClasses::hostObjectOf(self));
                        const qint64 i = index[0].toInt64();
                        // The count itself is already out of range, so on an empty list even index
                        // 0 throws.
                        if (i < 0 || i >= thing->Fitems.count())
                            throw Error(QStringLiteral("List index out of bounds (%1)").arg(i));
                        return ReflectedClasses::instance().wrap(thing->Fitems.at(i));
                    },
                    {}, true);
            });
            return true;
        }();
        (void)extended;
        // The final true also registers the classes that members use, here TBoundPart; the last
        // test depends on it.
        ReflectedClasses::instance().registerClass(interpreter, TBoundThing::staticClassInfo(), true);
        // Text the script writes is gathered in output, where a test can compare it.
        testing::addPascalWrite(interpreter, [this](const QString &text) { output += text; });
    }

    // Wraps the body in a function F and returns its result. With no declarations the body starts
    // on row 4: the header is row 1, an empty line row 2 and "begin" row 3. The error positions
    // expected below count on this layout.
    Value run(const QString &body, const QString &declarations = QString())
    {
        interpreter.setSource(QStringLiteral("function F: Variant;\n") + declarations + QStringLiteral("\nbegin\n")
            + body + QStringLiteral("\nend;\n"));
        // F is looked up again on each call because setSource has just replaced the program.
        return interpreter.call(interpreter.findRoutine(QStringLiteral("F")));
    }

    Interpreter interpreter;
    QString output;
};

TEST_F(ReflectedClassesTest, BoundClassPrintsWhatThePascalProgramPrints)
{
    QFile program(QStringLiteral(KIRN_BINDING_SCRIPTS "/bound_thing.pas"));
    QFile expected(QStringLiteral(KIRN_BINDING_SCRIPTS "/bound_thing.expected"));
    // Without the Text flag no line endings are translated, so the expected file must match the
    // output byte for byte.
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    interpreter.setSource(QString::fromUtf8(program.readAll()));
    interpreter.run();
    EXPECT_EQ(output.toStdString(), expected.readAll().toStdString());
}

TEST_F(ReflectedClassesTest, ValuesConvertBetweenHostMembersAndScripts)
{
    TBoundThing thing;
    thing.SetDue(DateTime::fromParts(2024, 3, 5, 12));
    interpreter.addObject(QStringLiteral("Thing"), ReflectedClasses::instance().wrap(&thing));
    struct Case {
        const char *body;
        const char *expected;
    };
    // The cases share one object and run in order: Rate starts null, is set to 1.5 so that
    // doubling gives 3, then goes back to null. Reordering them changes the results here and the
    // host checks after the loop.
    const Case cases[] = {
        { "Result := VarIsNull(Thing.Rate);", "True" },
        { "Thing.Rate := 1.5; Result := Thing.Rate * 2;", "3" },
        { "Thing.Rate := Null; Result := VarIsNull(Thing.Rate);", "True" },
        { "Result := FormatDateTime('yyyy-mm-dd hh:nn', Thing.Due);", "2024-03-05 12:00" },
        { "Thing.Due := EncodeDate(2025, 1, 2); Result := DateToStr(Thing.due);", "2025-01-02" },
        { "Thing.Count := '7'; Result := Thing.Count + 1;", "8" },
        { "Thing.Active := 'True'; Result := Thing.Active;", "True" },
        { "Thing.Name := 12; Result := Thing.Name + '!';", "12!" },
        { "Result := Thing.Items.Count;", "0" },
        { "Result := Thing.ClassName;", "TBoundThing" },
        { "Result := Thing = Thing;", "True" },
    };
    // Comparing results as text lets one table hold numbers, booleans, dates and strings.
    for (const Case &c : cases)
        EXPECT_EQ(run(QString::fromUtf8(c.body)).toString().toStdString(), c.expected) << c.body;
    // Reads the same object from C++, to show that the scripts' writes reached the host with the
    // member's own type: the string '7' became the integer 7, and the number 12 became the text
    // "12".
    EXPECT_FALSE(thing.Rate().hasValue());
    EXPECT_EQ(thing.Due(), DateTime::fromParts(2025, 1, 2));
    EXPECT_EQ(thing.Count(), 7);
    EXPECT_TRUE(thing.Active());
    EXPECT_EQ(thing.Name(), QStringLiteral("12"));
}

TEST_F(ReflectedClassesTest, HostObjectsSurviveFreeAndReAddingANameReplacesTheObject)
{
    // Both objects live on the stack, so a script's Free must not delete them.
    TBoundThing first;
    TBoundThing second;
    first.SetName(QStringLiteral("first"));
    second.SetName(QStringLiteral("second"));
    interpreter.addObject(QStringLiteral("State"), ReflectedClasses::instance().wrap(&first));
    // The write to note comes after Free on purpose: it succeeds only if the name still leads to a
    // live object.
    const QString body = QStringLiteral("Result := State.Name;\nState.Free;\nState.note := 'after Free';");
    EXPECT_EQ(run(body).toString(), QStringLiteral("first"));
    EXPECT_EQ(first.Fnote, QStringLiteral("after Free"));
    // Adding the name again must redirect it, so the unchanged script now reads and writes the
    // second object.
    interpreter.addObject(QStringLiteral("State"), ReflectedClasses::instance().wrap(&second));
    EXPECT_EQ(run(body).toString(), QStringLiteral("second"));
    EXPECT_EQ(second.Fnote, QStringLiteral("after Free"));
    EXPECT_EQ(first.Name(), QStringLiteral("first"));
}

TEST_F(ReflectedClassesTest, HostErrorsAndRefusedWritesAreRunTimeErrorsAtTheCall)
{
    TBoundThing thing;
    interpreter.addObject(QStringLiteral("Thing"), ReflectedClasses::instance().wrap(&thing));
    struct Case {
        const char *body;
        const char *message;
        int row;
        int col;
    };
    // An empty message or a column of 0 means that part is not checked; the row always is. In the
    // first case Fail stands on the body's second line, hence row 5, and after two spaces and
    // "Thing." its name starts at column 9.
    const Case cases[] = {
        { "Result := 1;\n  Thing.Fail;", "refused", 5, 9 },
        { "Thing.Items := nil;", "Cannot assign to 'items'", 4, 9 },
        { "Result := Thing.Parts[3];", "List index out of bounds (3)", 4, 0 },
        { "Result := Thing.AddPart('x');", "Not enough actual parameters", 4, 0 },
        { "Thing.Count := 'many';", "", 4, 0 },
    };
    for (const Case &c : cases) {
        try {
            run(QStringLiteral("  ") + QString::fromUtf8(c.body));
            // Reached only when the script raised no error; it records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no error: " << c.body;
        } catch (const ScriptError &error) {
            // Only ScriptError is caught, so the host's own Error from Fail has to arrive
            // converted, with its message kept and a script position added.
            if (*c.message) {
                EXPECT_EQ(error.message().toStdString(), c.message) << c.body;
            }
            EXPECT_EQ(error.row(), c.row) << c.body;
            if (c.col) {
                EXPECT_EQ(error.col(), c.col) << c.body;
            }
        }
    }
}

TEST_F(ReflectedClassesTest, RegisteringWithMemberClassesPublishesTheClassesMembersUse)
{
    Interpreter alone;
    // Leaves out the third argument, so only the class itself is published. The fixture's
    // interpreter, registered with true, serves as the contrast.
    ReflectedClasses::instance().registerClass(alone, TBoundThing::staticClassInfo());
    EXPECT_TRUE(alone.names().contains(QStringLiteral("tboundthing")));
    EXPECT_FALSE(alone.names().contains(QStringLiteral("tboundpart")));
    EXPECT_TRUE(interpreter.names().contains(QStringLiteral("tboundpart")));
    // Creating a part shows that the published class can be used by a script, not merely that its
    // name is listed.
    EXPECT_EQ(run(QStringLiteral("Result := TBoundPart.Create.ClassName;")).toString(), QStringLiteral("TBoundPart"));
}

} // namespace
} // namespace kirn::script
