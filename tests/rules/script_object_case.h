// The case of the rules tests with an engine prepared as a rule set of the item prepares it: file
// and item dictionaries, the script host with "KIRN", the item as current object. Scripts run
// through the real interpreter; the measures engine answers the script object's questions about the
// file's measures and proposals.
#pragma once

#include "model/json/signable_documents.h"
#include "orm/area_item_text.h"
#include "proposal/measures_engine_for_rules.h"
#include "rules/data_accessor.h"
#include "rules/data_accessor_utilities.h"
#include "rules/rules_measures_engine.h"
#include "rules_case_fixture.h"

namespace rules_test {

class ScriptObjectCase : public RulesCase {
protected:
    ScriptObjectCase()
    {
        kirn::InstallMeasuresEngineForRules();
        area->SetCompareID(QUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}")));
        engine.SetupFileData(file);
        engine.SetupItemData(itemData, item, QString());
        engine.areaItemData = &itemData;
        engine.EnsureScripter();
        kirn().SetCurrentItem(item);
        kirn().modifiedRTTIProperties = &written;
        folder.takeLog();
    }
    ~ScriptObjectCase() override { kirn::InstallRulesMeasuresEngineFactory({}); }

    kirn::TDataAccessor &kirn() { return *engine.accessor; }

    // The value of a "Calculate" routine with the given body, run by the engine's interpreter.
    kirn::script::Value run(const QString &body)
    {
        kirn::ScriptExpression script;
        script.version = QStringLiteral("1");
        script.script = QStringLiteral("function Calculate(changedProperty): Variant;\n") + body;
        if (!body.trimmed().startsWith(QStringLiteral("var")) && !body.trimmed().startsWith(QStringLiteral("begin")))
            script.script = QStringLiteral("function Calculate(changedProperty): Variant;\nbegin\n") + body
                + QStringLiteral("\nend;");
        return engine.CalculateScriptExpression(script, QString());
    }

    // A recommended item as a transformation keeps it: Base64 text of an item that belongs to no area.
    static QString recommendedItemText(const QString &classIdentifier, const QString &lamp, double watts)
    {
        kirn::TIBF_AreaItem recommended;
        recommended.SetClassIdentifier(classIdentifier);
        recommended.SetName(QStringLiteral("Recommended ") + lamp);
        recommended.SetS100(1, lamp);
        recommended.SetF(1, watts);
        // Written into JSON test data: the line breaks of the Base64 text are escaped.
        return kirn::SerializeAreaItemToString(&recommended)
            .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
            .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    }

    QString areaCompareID() const { return area->CompareID().value().toString(QUuid::WithBraces).toUpper(); }

    kirn::TExpressionEngine engine;
    kirn::TResultDictionary itemData;
    kirn::TModifiedProperties written;
};

// The log lines since the last look, without their time stamps: whether one ends with the text.
inline bool hasLine(const QStringList &log, const QString &text)
{
    for (const QString &line : log) {
        if (line.endsWith(text))
            return true;
    }
    return false;
}

} // namespace rules_test
