/*
 * Sorts a property into an EditorKind and uses that kind to route both the making and the
 * refreshing of its editor to virtual methods that a derived strategy implements. Neither
 * dispatcher stores the kind: both ask EditorKindOf again, so a property has to classify the same
 * way at refresh as it did when its editor was made. The generators take no object argument; they
 * find the edited object in the shared boInstance, which the generating dispatcher sets first. The
 * refreshing dispatcher works from the binding alone.
 */
#include "screens/editors/layout_strategy.h"

#include "model/area_item_class_mappings.h"
#include "model/editor_adapter.h"
#include "screens/editors/generated_editor_adapter.h"

namespace kirn {

// The tests run in a fixed order: name, then value list, then plain type.
// "Nullable<System.Integer>" becomes "nullable<system.integer>" and gives NullableValueListInteger
// with a value list, NullableInteger without one.
EditorKind EditorKindOf(const TAreaItemPropertyMappingAccessor &property)
{
    // Tested before the type, so a property "Operating_Schedule" of type "string" still gets the
    // schedule editor, even with a value list. The match is case-sensitive: "operating_schedule"
    // goes on to the type tests.
    if (property.Name == u"Default_Operating_Schedule" || property.Name == u"Operating_Schedule")
        return EditorKind::OperatingSchedule;
    // The type is compared in lower case, so the literals below must be lower case too or they can
    // never match.
    const QString type = property.DataType.toLower();
    // This block returns in every case, so a property with a value list never reaches the plain
    // types below. "Boolean" with a value list therefore becomes ReadOnlyText, not Bool.
    if (property.HasValueList) {
        if (type == u"string")
            return EditorKind::ValueListString;
        if (type == u"integer")
            return EditorKind::ValueListInteger;
        if (type == u"double")
            return EditorKind::ValueListDouble;
        if (type == u"nullable<system.integer>")
            return EditorKind::NullableValueListInteger;
        if (type == u"nullable<system.double>")
            return EditorKind::NullableValueListDouble;
        if (type == u"nullable<system.string>")
            return EditorKind::NullableValueListString;
        return EditorKind::ReadOnlyText;
    }
    if (type == u"string")
        return EditorKind::String;
    if (type == u"integer")
        return EditorKind::Integer;
    if (type == u"double")
        return EditorKind::Double;
    if (type == u"boolean")
        return EditorKind::Bool;
    // A mapped "date" column has the type of its member, TDateTime.
    if (type == u"date" || type == u"tdatetime")
        return EditorKind::Date;
    // The whole text must match, wrapper and "system." prefix included: "nullable<integer>" falls
    // through to ReadOnlyText.
    if (type == u"nullable<system.integer>")
        return EditorKind::NullableInteger;
    if (type == u"nullable<system.double>")
        return EditorKind::NullableDouble;
    if (type == u"nullable<system.boolean>")
        return EditorKind::NullableBoolean;
    if (type == u"nullable<system.string>")
        return EditorKind::NullableString;
    // Gives the schedule editor to properties with other names, by their type; reached only
    // without a value list.
    if (type == u"operatingschedule")
        return EditorKind::OperatingSchedule;
    return EditorKind::ReadOnlyText;
}

TLayoutStrategyBase::TLayoutStrategyBase() = default;

TLayoutStrategyBase::~TLayoutStrategyBase() = default;

// Passes an object change on to the handler set with SetOnBOChanged.
void TLayoutStrategyBase::DoOnAdpaterBOChanged(ReflectedObject *sender)
{
    // The handler is optional, and calling an empty std::function would throw
    // std::bad_function_call.
    if (FOnBOChanged)
        FOnBOChanged(sender);
}

// The property must not be null, as it is dereferenced at once. A null result comes from a
// generator that offers no editor, and callers have to expect it.
QWidget *TLayoutStrategyBase::GenerateEditorDispatcher(const TAreaItemPropertyMappingAccessor *propertyType,
    ReflectedObject *propertyInstance, QWidget *layout, double &editorHeight)
{
    // Has to be set before the switch: the generators receive no object, and the binding made for
    // the editor copies it from here. It keeps this value after the call.
    boInstance = propertyInstance;
    switch (EditorKindOf(*propertyType)) {
    case EditorKind::String:
        return GenerateStringEditor(propertyType, layout, editorHeight);
    case EditorKind::Integer:
        return GenerateIntegerEditor(propertyType, layout, editorHeight);
    case EditorKind::Double:
        return GenerateDoubleEditor(propertyType, layout, editorHeight);
    case EditorKind::Bool:
        return GenerateBoolEditor(propertyType, layout, editorHeight);
    case EditorKind::Date:
        return GenerateDateEditor(propertyType, layout, editorHeight);
    case EditorKind::ValueListString:
        return GenerateValueListStringEditor(propertyType, layout, editorHeight);
    case EditorKind::ValueListInteger:
        return GenerateValueListIntegerEditor(propertyType, layout, editorHeight);
    case EditorKind::ValueListDouble:
        return GenerateValueListDoubleEditor(propertyType, layout, editorHeight);
    case EditorKind::OperatingSchedule:
        return GenerateOperatingScheduleEditor(propertyType, layout, editorHeight);
    case EditorKind::NullableInteger:
        return GenerateNullableIntegerEditor(propertyType, layout, editorHeight);
    case EditorKind::NullableDouble:
        return GenerateNullableDoubleEditor(propertyType, layout, editorHeight);
    case EditorKind::NullableValueListInteger:
        return GenerateNullableValueListIntegerEditor(propertyType, layout, editorHeight);
    case EditorKind::NullableValueListDouble:
        return GenerateNullableValueListDoubleEditor(propertyType, layout, editorHeight);
    case EditorKind::NullableBoolean:
        return GenerateNullableBooleanEditor(propertyType, layout, editorHeight);
    case EditorKind::NullableString:
        return GenerateNullableStringEditor(propertyType, layout, editorHeight);
    case EditorKind::NullableValueListString:
        return GenerateNullableValueListStringEditor(propertyType, layout, editorHeight);
    case EditorKind::ReadOnlyText:
        return GenerateReadOnlyTextEditor(propertyType, layout, editorHeight);
    }
    // Each kind returns above, so this only closes the function for a value outside the enum. With
    // no default case, compilers can warn when a new kind is left out here.
    return nullptr;
}

// A new kind needs a case here as well as in GenerateEditorDispatcher, otherwise its editor is
// made but not refreshed.
void TLayoutStrategyBase::UpdateEditorDispatcher(TBOEditorAdpaterItem *adapterItem)
{
    // A binding without a property has nothing to classify, and the switch below dereferences the
    // property.
    if (!adapterItem || !adapterItem->boProperty)
        return;
    switch (EditorKindOf(*adapterItem->boProperty)) {
    case EditorKind::String:
        return UpdateStringEditor(adapterItem);
    case EditorKind::Integer:
        return UpdateIntegerEditor(adapterItem);
    case EditorKind::Double:
        return UpdateDoubleEditor(adapterItem);
    case EditorKind::Bool:
        return UpdateBoolEditor(adapterItem);
    case EditorKind::Date:
        return UpdateDateEditor(adapterItem);
    case EditorKind::ValueListString:
        return UpdateValueListStringEditor(adapterItem);
    case EditorKind::ValueListInteger:
        return UpdateValueListIntegerEditor(adapterItem);
    case EditorKind::ValueListDouble:
        return UpdateValueListDoubleEditor(adapterItem);
    case EditorKind::OperatingSchedule:
        return UpdateOperatingScheduleEditor(adapterItem);
    case EditorKind::NullableInteger:
        return UpdateNullableIntegerEditor(adapterItem);
    case EditorKind::NullableDouble:
        return UpdateNullableDoubleEditor(adapterItem);
    case EditorKind::NullableValueListInteger:
        return UpdateNullableValueListIntegerEditor(adapterItem);
    case EditorKind::NullableValueListDouble:
        return UpdateNullableValueListDoubleEditor(adapterItem);
    case EditorKind::NullableBoolean:
        return UpdateNullableBooleanEditor(adapterItem);
    case EditorKind::NullableString:
        return UpdateNullableStringEditor(adapterItem);
    case EditorKind::NullableValueListString:
        return UpdateNullableValueListStringEditor(adapterItem);
    case EditorKind::ReadOnlyText:
        return UpdateReadOnlyTextEditor(adapterItem);
    }
}

} // namespace kirn
