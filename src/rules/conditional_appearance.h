// Conditional appearance of editor lines: rules declared on a business-object property
// (RuleAppearanceAttribute) show or hide, or enable or disable, the line of the generated editor
// that edits the property, depending on a parameterless Boolean method of the object.
#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace kirn {

class PropertyInfo;
class ReflectedObject;
class TBOEditorAdpaterItem;
struct RuleAppearanceAttribute;

// The applier of one kind of rule.
class TAppearance {
public:
    virtual ~TAppearance() = default;
    // Sets the line's flag to the Boolean newValue denotes when apply is true, to its negation
    // otherwise. A newValue that is no Boolean text raises before the line is looked for.
    virtual void ApplyAppearance(ReflectedObject *boInstance, const PropertyInfo *aProperty,
        const TBOEditorAdpaterItem *adapterItem, bool apply, const QString &newValue)
        = 0;
    // The line of the item's editor: its grandparent, else its great-grandparent, whichever holds
    // the line's background rectangle among its children; none otherwise.
    QWidget *GetLineLayout(
        ReflectedObject *boInstance, const PropertyInfo *aProperty, const TBOEditorAdpaterItem *adapterItem) const;

protected:
    static bool flagFor(bool apply, const QString &newValue);
};

class TAppearanceVisibility : public TAppearance {
public:
    void ApplyAppearance(ReflectedObject *boInstance, const PropertyInfo *aProperty,
        const TBOEditorAdpaterItem *adapterItem, bool apply, const QString &newValue) override;
};

class TAppearanceEnabled : public TAppearance {
public:
    void ApplyAppearance(ReflectedObject *boInstance, const PropertyInfo *aProperty,
        const TBOEditorAdpaterItem *adapterItem, bool apply, const QString &newValue) override;
};

class TConditionalAppearance {
public:
    TConditionalAppearance();

    // Applies every rule of the property, in declaration order, to the adapter item's line; a later
    // rule of the same kind overrides an earlier one. The first failing rule stops the walk.
    void ApplyAppearanceRules(
        ReflectedObject *boInstance, const PropertyInfo *aProperty, const TBOEditorAdpaterItem *adapterItem);

private:
    std::unique_ptr<TAppearance> appearanceVisibility;
    std::unique_ptr<TAppearance> appearanceEnabled;
};

// The outcome of one rule's analysis method: true without one. Raises when the object's class has
// no such method or when the call fails.
bool EvaluateAnalysisFunction(
    ReflectedObject *boInstance, const PropertyInfo *aProperty, const RuleAppearanceAttribute &attribute);

} // namespace kirn
