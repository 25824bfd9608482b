// How a generated editor form is made: the abstract strategy with the two editor dispatchers that
// choose a property's editor by its mapped name and data type, and the operations a strategy
// implements (groups, lines, one generator and one updater per kind of editor, status refresh).
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kirn {

class GeneratedEditorAdapter;
class Rectangle;
class ReflectedObject;
class TAreaItemPropertyMappingAccessor;
class TBOBaseObject;
class TBOEditorAdpaterItem;
class TNodeHolder;
class TransformationV1;

// The kinds of editor the dispatchers choose from.
enum class EditorKind {
    String,
    Integer,
    Double,
    Bool,
    Date,
    ValueListString,
    ValueListInteger,
    ValueListDouble,
    OperatingSchedule,
    NullableInteger,
    NullableDouble,
    NullableValueListInteger,
    NullableValueListDouble,
    NullableBoolean,
    NullableString,
    NullableValueListString,
    // A type the editors do not know: its value shown as text, read-only.
    ReadOnlyText,
};

// The editor of a property: the two operating-schedule names exactly, else the lower-cased data
// type with or without value list; a type the editors do not know (a server's "Integer" for a
// column that is no integer member) is shown as its text, read-only, so that the form still opens.
EditorKind EditorKindOf(const TAreaItemPropertyMappingAccessor &property);

class TLayoutStrategyBase : public QObject {
    Q_OBJECT
public:
    using BOChangedEvent = std::function<void(ReflectedObject *sender)>;
    // A generator makes the editor of a property in the line's editor column, binds it and sets
    // editorHeight; none when it cannot offer one (the line then says "See Sidebar").
    using Generator
        = QWidget *(const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight);

    TLayoutStrategyBase();
    ~TLayoutStrategyBase() override;

    QWidget *GenerateEditorDispatcher(const TAreaItemPropertyMappingAccessor *propertyType,
        ReflectedObject *propertyInstance, QWidget *layout, double &editorHeight);
    // Shows the bound property's value again in its editor; nothing for a line without accessor.
    void UpdateEditorDispatcher(TBOEditorAdpaterItem *adapterItem);

    virtual QWidget *GenerateStringEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) = 0;
    virtual QWidget *GenerateIntegerEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) = 0;
    virtual QWidget *GenerateDoubleEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) = 0;
    virtual QWidget *GenerateBoolEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) = 0;
    virtual QWidget *GenerateDateEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) = 0;
    virtual QWidget *GenerateValueListStringEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) = 0;
    virtual QWidget *GenerateValueListIntegerEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) = 0;
    virtual QWidget *GenerateValueListDoubleEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) = 0;
    virtual QWidget *GenerateOperatingScheduleEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) = 0;
    virtual QWidget *GenerateNullableIntegerEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) = 0;
    virtual QWidget *GenerateNullableDoubleEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) = 0;
    virtual QWidget *GenerateNullableValueListIntegerEditor(
        const TAreaItemPropertyMappingAccessor *, QWidget *, double &)
        = 0;
    virtual QWidget *GenerateNullableValueListDoubleEditor(
        const TAreaItemPropertyMappingAccessor *, QWidget *, double &)
        = 0;
    virtual QWidget *GenerateNullableBooleanEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) = 0;
    virtual QWidget *GenerateNullableStringEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) = 0;
    virtual QWidget *GenerateNullableValueListStringEditor(
        const TAreaItemPropertyMappingAccessor *, QWidget *, double &)
        = 0;
    virtual QWidget *GenerateReadOnlyTextEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) = 0;

    virtual void UpdateStringEditor(TBOEditorAdpaterItem *) = 0;
    virtual void UpdateIntegerEditor(TBOEditorAdpaterItem *) = 0;
    virtual void UpdateDoubleEditor(TBOEditorAdpaterItem *) = 0;
    virtual void UpdateBoolEditor(TBOEditorAdpaterItem *) = 0;
    virtual void UpdateDateEditor(TBOEditorAdpaterItem *) = 0;
    virtual void UpdateValueListStringEditor(TBOEditorAdpaterItem *) = 0;
    virtual void UpdateValueListIntegerEditor(TBOEditorAdpaterItem *) = 0;
    virtual void UpdateValueListDoubleEditor(TBOEditorAdpaterItem *) = 0;
    virtual void UpdateOperatingScheduleEditor(TBOEditorAdpaterItem *) = 0;
    virtual void UpdateNullableIntegerEditor(TBOEditorAdpaterItem *) = 0;
    virtual void UpdateNullableDoubleEditor(TBOEditorAdpaterItem *) = 0;
    virtual void UpdateNullableBooleanEditor(TBOEditorAdpaterItem *) = 0;
    virtual void UpdateNullableValueListIntegerEditor(TBOEditorAdpaterItem *) = 0;
    virtual void UpdateNullableValueListDoubleEditor(TBOEditorAdpaterItem *) = 0;
    virtual void UpdateNullableStringEditor(TBOEditorAdpaterItem *) = 0;
    virtual void UpdateNullableValueListStringEditor(TBOEditorAdpaterItem *) = 0;
    virtual void UpdateReadOnlyTextEditor(TBOEditorAdpaterItem *) = 0;

    // A group control in parentLayout.
    virtual QWidget *GenerateDisplayGroup(
        const QString &groupName, const QString &groupImageName, QWidget *parentLayout)
        = 0;
    // Makes the lines of a group's properties, each with its editor and validation frame.
    virtual void GenerateControls(const TNodeHolder &nodeHolder, ReflectedObject *boInstance, QWidget *layout) = 0;
    virtual void AdjustGroupSize(QWidget *layout) = 0;
    virtual void ReorderGroupContent(QWidget *layout) = 0;
    // Arms the deferred refresh of validation, rules and visibility.
    virtual void UpdateGroupStatus() = 0;
    // Prepares the rules for the edited object.
    virtual void ExpressionEngineInit() = 0;

    GeneratedEditorAdapter *BOEditorAdapter() const { return boEditorAdapter.get(); }
    void SetOnBOChanged(BOChangedEvent handler) { FOnBOChanged = std::move(handler); }
    void DoOnAdpaterBOChanged(ReflectedObject *sender);

    std::unique_ptr<GeneratedEditorAdapter> boEditorAdapter;
    BOChangedEvent FOnBOChanged;
    // Whether the program's rules run after edits.
    bool isEvaluateExpressions = false;
    // The object whose editors are being made or refreshed.
    ReflectedObject *boInstance = nullptr;
    // Set by the view controller before the form is made: a recommended item, the existing item
    // it replaces, the transformation and measure behind it, and the hosting screen's notes frame.
    bool isForRecommendedItem = false;
    TBOBaseObject *existingItem = nullptr;
    const TransformationV1 *transformation = nullptr;
    QString measureID;
    Rectangle *notesRect = nullptr;
};

} // namespace kirn
