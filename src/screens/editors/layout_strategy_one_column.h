// The one strategy of generated editor forms: a single column of lines in collapsible groups, the
// typed editor of each property, and the deferred refresh after edits that shows invalid lines,
// runs the program's property-change rules and applies the object's dynamic visibility.
#pragma once

#include "model/value.h"
#include "screens/editors/layout_strategy.h"

#include <QList>
#include <QStringList>

#include <memory>

class QComboBox;
class QLabel;
class QTimer;

namespace kirn {

class TExpressionEngine;
class TIBF_OperatingSchedule;
class TOperatingScheduleEditor;
class TVeltrinEdit;
struct TValidationResultObject;

class TLayoutStrategyOneColumn : public TLayoutStrategyBase {
    Q_OBJECT
public:
    static constexpr int kEditorHeight = 28;
    // The refresh after an edit waits this long, so that quick edits give one refresh.
    static constexpr int kDeferredUpdateMs = 10;

    TLayoutStrategyOneColumn();
    ~TLayoutStrategyOneColumn() override;

    QWidget *GenerateStringEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;
    QWidget *GenerateIntegerEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;
    QWidget *GenerateDoubleEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;
    QWidget *GenerateBoolEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;
    QWidget *GenerateDateEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;
    QWidget *GenerateValueListStringEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;
    QWidget *GenerateValueListIntegerEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;
    QWidget *GenerateValueListDoubleEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;
    QWidget *GenerateOperatingScheduleEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;
    QWidget *GenerateNullableIntegerEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;
    QWidget *GenerateNullableDoubleEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;
    QWidget *GenerateNullableValueListIntegerEditor(
        const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;
    QWidget *GenerateNullableValueListDoubleEditor(
        const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;
    QWidget *GenerateNullableBooleanEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;
    QWidget *GenerateNullableStringEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;
    QWidget *GenerateNullableValueListStringEditor(
        const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;
    QWidget *GenerateReadOnlyTextEditor(const TAreaItemPropertyMappingAccessor *, QWidget *, double &) override;

    void UpdateStringEditor(TBOEditorAdpaterItem *) override;
    void UpdateIntegerEditor(TBOEditorAdpaterItem *) override;
    void UpdateDoubleEditor(TBOEditorAdpaterItem *) override;
    void UpdateBoolEditor(TBOEditorAdpaterItem *) override;
    void UpdateDateEditor(TBOEditorAdpaterItem *) override;
    void UpdateValueListStringEditor(TBOEditorAdpaterItem *) override;
    void UpdateValueListIntegerEditor(TBOEditorAdpaterItem *) override;
    void UpdateValueListDoubleEditor(TBOEditorAdpaterItem *) override;
    // The schedule editor shows what it wrote itself; nothing to refresh.
    void UpdateOperatingScheduleEditor(TBOEditorAdpaterItem *) override { }
    void UpdateNullableIntegerEditor(TBOEditorAdpaterItem *) override;
    void UpdateNullableDoubleEditor(TBOEditorAdpaterItem *) override;
    void UpdateNullableBooleanEditor(TBOEditorAdpaterItem *) override;
    void UpdateNullableValueListIntegerEditor(TBOEditorAdpaterItem *) override;
    void UpdateNullableValueListDoubleEditor(TBOEditorAdpaterItem *) override;
    void UpdateNullableStringEditor(TBOEditorAdpaterItem *) override;
    void UpdateNullableValueListStringEditor(TBOEditorAdpaterItem *) override;
    void UpdateReadOnlyTextEditor(TBOEditorAdpaterItem *) override;

    QWidget *GenerateDisplayGroup(
        const QString &groupName, const QString &groupImageName, QWidget *parentLayout) override;
    void GenerateControls(const TNodeHolder &nodeHolder, ReflectedObject *boInstance, QWidget *layout) override;
    void AdjustGroupSize(QWidget *layout) override;
    void ReorderGroupContent(QWidget *layout) override;
    void UpdateGroupStatus() override;
    void ExpressionEngineInit() override;

    // The refresh itself (the timer's handler).
    void DeferredUpdateGroupStatus();
    // Shows why the frame's line is invalid.
    void DoClickValidator(QObject *sender);
    // The last edit, for the rules of the next refresh.
    void RememberChangedProperty(const TBOEditorAdpaterItem *binding, const Value &value);
    // Return in a text edit or number box: the focus moves to the next one.
    void EditorOnChange(QObject *sender);

    bool IsDeferredUpdatePending() const;
    // Runs a refresh still pending at once: a screen that takes what its form shows takes it with
    // what the rules fill in when the form opens.
    void RunPendingUpdate();
    const QString &LastChangedPropertyName() const { return lastChangedPropertyName; }

    // Editor change handlers.
    void StringEditorChange(QObject *sender);
    void NullableStringEditorChange(QObject *sender);
    void IntegerEditorChange(QObject *sender);
    void DoubleEditorChange(QObject *sender);
    void BoolEditorChange(QObject *sender);
    void NullableBoolEditorChange(QObject *sender);
    void DateEditorChange(QObject *sender);
    void NullableIntegerEditorChange(QObject *sender);
    void NullableDoubleEditorChange(QObject *sender);
    void ValueListEditorChange(QObject *sender, EditorKind kind);
    void OperatingScheduleComboboxChange(QObject *sender);
    void OperatingScheduleValueEditorChange(QObject *sender);

private:
    // The line's parts.
    void GenerateLayoutLine(QWidget *parentLayout, QWidget *&lineLayout, QWidget *&nameLayout, QWidget *&editorLayout);
    // Places the editor in the line's editor column, binds it and sets editorHeight.
    void SetupEditor(QWidget *editor, const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout,
        double &editorHeight, bool adjustWidth);
    void SetupEditorUI(QWidget *editor, QWidget *layout, double &editorHeight, bool adjustWidth);
    TBOEditorAdpaterItem *SetupEditorLink(QWidget *editor, const TAreaItemPropertyMappingAccessor *propertyType);
    TVeltrinEdit *CreateAndSetupTextEdit(
        const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight);
    QWidget *GenerateNumberBox(
        const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight, bool integer);
    QWidget *GenerateCheckBox(
        const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight, bool nullable);
    QWidget *GenerateTextEditor(
        const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight, EditorKind kind);
    QWidget *GenerateValueListEditor(
        const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight, EditorKind kind);
    void UpdateTextEditor(TBOEditorAdpaterItem *item);
    void UpdateCheckBox(TBOEditorAdpaterItem *item);
    void UpdateNumberBox(TBOEditorAdpaterItem *item);
    void UpdateValueListEditor(TBOEditorAdpaterItem *item, EditorKind kind);
    // Writes a value edited in the sender, remembers it and reports the change.
    void WriteEdit(QObject *sender, const Value &value);
    // Shows a line as valid or invalid, and disables the editor column of a read-only property.
    void SetValidationVisualizerState(QWidget *editor, bool state);
    void SetValidationVisualizerColor(QWidget *editor, quint32 color);
    void SetLayoutLineVisibility(QWidget *editor, bool isVisible);
    void ApplyDynamicVisibility(TBOBaseObject *object);
    void RunPropertyChangeRules(TBOBaseObject *object);
    QList<TIBF_OperatingSchedule *> SchedulesOfEditedItem(ReflectedObject *object) const;
    // Runs a handler so that nothing raises out of the event.
    void Guarded(const char *place, const std::function<void()> &handler);

    QTimer *deferredUpdateGroupStatusTimer;
    QString lastChangedPropertyName;
    Value lastChangedPropertyValue;
    std::unique_ptr<TExpressionEngine> expressionEngine;
    bool disableDeferredUpdateGroupStatusTimer = false;
    // The group whose lines GenerateControls is making.
    QWidget *currentGroup = nullptr;
    // The object's visibility rules could not be read, and the user was told so once.
    bool unreadableVisibilityReported = false;
};

} // namespace kirn
