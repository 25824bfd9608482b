/*
 * Turns the appearance rules of a property into the visible or enabled flag of its editor line.
 * ApplyAppearanceRules takes the outcome of EvaluateAnalysisFunction for a rule and picks one of
 * two appliers; the applier derives the flag, finds the line by walking up the widget tree and
 * sets the flag there.
 */
#include "rules/conditional_appearance.h"

#include "app/controls/rectangle.h"
#include "helpers/error.h"
#include "model/attributes.h"
#include "model/editor_adapter.h"
#include "model/reflection.h"
#include "platform/script/value.h"

namespace kirn {

namespace {

// Looks at direct children only, so a rectangle nested deeper doesn't mark the widget as a line.
bool hasBackgroundRectangle(const QWidget *candidate)
{
    if (!candidate)
        return false;
    for (const QObject *child : candidate->children()) {
        if (qobject_cast<const Rectangle *>(child))
            return true;
    }
    return false;
}

QString methodMessage(const RuleAppearanceAttribute &attribute, const char *what, const ReflectedObject &object,
    const PropertyInfo &property)
{
    return QStringLiteral("RuleAppearanceAttribute: method \"%1\" %2 in class %3 for property %4")
        .arg(attribute.analysisFunctionName, QString::fromLatin1(what), object.GetClassInfo().name(), property.name());
}

} // namespace

QWidget *TAppearance::GetLineLayout(
    ReflectedObject *, const PropertyInfo *, const TBOEditorAdpaterItem *adapterItem) const
{
    // The editor sits two or three levels below the line; a missing level means no line.
    QWidget *editor = adapterItem ? adapterItem->editor : nullptr;
    QWidget *candidate = editor && editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr;
    if (hasBackgroundRectangle(candidate))
        return candidate;
    candidate = candidate ? candidate->parentWidget() : nullptr;
    return hasBackgroundRectangle(candidate) ? candidate : nullptr;
}

// With newValue "false", apply true gives false and apply false gives true: a rule that doesn't
// hold still sets a flag.
bool TAppearance::flagFor(bool apply, const QString &newValue)
{
    const bool value = script::Value(newValue).toBool();
    return apply ? value : !value;
}

void TAppearanceVisibility::ApplyAppearance(ReflectedObject *boInstance, const PropertyInfo *aProperty,
    const TBOEditorAdpaterItem *adapterItem, bool apply, const QString &newValue)
{
    const bool visible = flagFor(apply, newValue);
    // Without a line the rule has no effect and raises nothing here.
    if (QWidget *line = GetLineLayout(boInstance, aProperty, adapterItem))
        line->setVisible(visible);
}

void TAppearanceEnabled::ApplyAppearance(ReflectedObject *boInstance, const PropertyInfo *aProperty,
    const TBOEditorAdpaterItem *adapterItem, bool apply, const QString &newValue)
{
    const bool enabled = flagFor(apply, newValue);
    if (QWidget *line = GetLineLayout(boInstance, aProperty, adapterItem))
        line->setEnabled(enabled);
}

TConditionalAppearance::TConditionalAppearance()
    : appearanceVisibility(std::make_unique<TAppearanceVisibility>())
    , appearanceEnabled(std::make_unique<TAppearanceEnabled>())
{
}

void TConditionalAppearance::ApplyAppearanceRules(
    ReflectedObject *boInstance, const PropertyInfo *aProperty, const TBOEditorAdpaterItem *adapterItem)
{
    for (const RuleAppearanceAttribute *rule : aProperty->GetCustomAttributes<RuleAppearanceAttribute>()) {
        // Inversion flips the outcome: a method returning true with isInverted set gives apply
        // false, hence the opposite of newValue. A rule without a method counts as true and is
        // flipped the same way.
        const bool apply = EvaluateAnalysisFunction(boInstance, aProperty, *rule) != rule->isInverted;
        // Any type other than Visible goes to the enabled applier.
        TAppearance &appearance
            = rule->appearanceType == TRuleAppearanceType::Visible ? *appearanceVisibility : *appearanceEnabled;
        appearance.ApplyAppearance(boInstance, aProperty, adapterItem, apply, rule->newValue);
    }
}

bool EvaluateAnalysisFunction(
    ReflectedObject *boInstance, const PropertyInfo *aProperty, const RuleAppearanceAttribute &attribute)
{
    if (attribute.analysisFunctionName.isEmpty())
        return true;
    const MethodInfo *method = boInstance->GetClassInfo().FindMethod(attribute.analysisFunctionName);
    if (!method)
        throw Error(methodMessage(attribute, "not found", *boInstance, *aProperty));
    // The conversion to Boolean sits inside the try as well, so a result that can't be converted
    // is reported like a failed call; the text of the caught exception isn't passed on.
    try {
        return method->invoke(*boInstance).toBool();
    } catch (const std::exception &) {
        throw Error(methodMessage(attribute, "call failed", *boInstance, *aProperty));
    }
}

} // namespace kirn
