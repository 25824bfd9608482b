// The deferred refresh of a generated form after it was made and after every edit: which lines
// are invalid, the program's property-change rules on the last edit, and the object's dynamic
// visibility of lines, groups and the hosting screen's notes frame.
#include "screens/editors/layout_strategy_one_column.h"

#include "app/controls/palette.h"
#include "app/controls/veltrin_expander.h"
#include "app/dialog_service.h"
#include "helpers/error.h"
#include "helpers/log.h"
#include "model/application_link.h"
#include "model/area_item_class_mappings.h"
#include "model/bo_base_object.h"
#include "model/ibf_area_item.h"
#include "model/json/dynamic_visibilities.h"
#include "rules/expression_engine.h"
#include "rules/validation.h"
#include "screens/editors/generated_editor_adapter.h"
#include "screens/editors/layout_line.h"

#include <QTimer>

#include <vector>

namespace kirn {

namespace {

constexpr Qt::Edges kAllSides = Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge;
const QString kUnreadableVisibility
    = QStringLiteral("The visibility rules of this form could not be read; every field is shown.");

// The frame of an editor's line: among the line's children (the editor's grandparent), or one
// level up for an editor nested in a composite.
ValidationFrame *FrameOf(QWidget *editor)
{
    // The first step up reaches the editor column and the second the line itself. A null editor or
    // a missing parent ends in null, which the callers accept.
    QWidget *line = editor ? editor->parentWidget() : nullptr;
    line = line ? line->parentWidget() : nullptr;
    for (int level = 0; line && level < 2; ++level, line = line->parentWidget()) {
        // Only direct children count. A deep search one level too high could return the frame of
        // some other line.
        if (auto *frame = line->findChild<ValidationFrame *>(QString(), Qt::FindDirectChildrenOnly))
            return frame;
    }
    return nullptr;
}

TIBF_Area *AreaOf(TBOBaseObject *object)
{
    // An object that is no area item, or a null one, gives a null area, and the rule calls below
    // are then made with that null.
    auto *item = dynamic_cast<TIBF_AreaItem *>(object);
    return item ? item->Area() : nullptr;
}

} // namespace

void TLayoutStrategyOneColumn::UpdateGroupStatus()
{
    // Requests made while the timer runs are absorbed by the run already due. The timer is not
    // restarted, so a burst of edits cannot keep pushing the refresh back.
    if (disableDeferredUpdateGroupStatusTimer || deferredUpdateGroupStatusTimer->isActive())
        return;
    deferredUpdateGroupStatusTimer->start();
}

bool TLayoutStrategyOneColumn::IsDeferredUpdatePending() const
{
    return deferredUpdateGroupStatusTimer->isActive();
}

void TLayoutStrategyOneColumn::RunPendingUpdate()
{
    // The refresh stops the timer as its first step, so running it early here replaces the waiting
    // run and does not add a second one.
    if (IsDeferredUpdatePending())
        Guarded("DeferredUpdateGroupStatus", [this] { DeferredUpdateGroupStatus(); });
}

void TLayoutStrategyOneColumn::ExpressionEngineInit()
{
    auto *object = dynamic_cast<TBOBaseObject *>(boInstance);
    // The same flag decides in DeferredUpdateGroupStatus whether the rules run, so a form without
    // rule evaluation never sets up the engine here.
    if (!object || !isEvaluateExpressions)
        return;
    expressionEngine->SetupHandleOnItemInfoPropertyChange(
        GApplicationLink().CurrentFile(), AreaOf(object), object, existingItem, transformation, measureID);
}

void TLayoutStrategyOneColumn::SetValidationVisualizerState(QWidget *editor, bool state)
{
    // The state is true for a valid line, hence the negation: the frame appears only on an invalid
    // one.
    if (ValidationFrame *frame = FrameOf(editor))
        frame->setVisible(!state);
}

// A colour shows the frame in that colour; without one the frame keeps what validation decided
// and the stroke of an invalid line.
void TLayoutStrategyOneColumn::SetValidationVisualizerColor(QWidget *editor, quint32 color)
{
    ValidationFrame *frame = FrameOf(editor);
    if (!frame)
        return;
    frame->SetStroke(color != 0 ? color : ValidationFrame::kDefaultStroke, kAllSides);
    if (color != 0)
        frame->show();
}

void TLayoutStrategyOneColumn::SetLayoutLineVisibility(QWidget *editor, bool isVisible)
{
    // In an EditorLine the grandparent holds the name column and the frame as well as the editor,
    // so hiding it removes all of them together.
    QWidget *line = editor && editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr;
    if (line)
        line->setVisible(isVisible);
}

void TLayoutStrategyOneColumn::DeferredUpdateGroupStatus()
{
    // Stopping comes first so that IsDeferredUpdatePending is false during the run and a later
    // request can start the timer again.
    deferredUpdateGroupStatusTimer->stop();

    // Validation display, group by group.
    std::vector<QWidget *> groups;
    for (const auto &binding : boEditorAdapter->items()) {
        if (std::find(groups.begin(), groups.end(), binding->groupControl) == groups.end())
            groups.push_back(binding->groupControl);
    }
    {
        TValidation validation;
        for (QWidget *group : groups) {
            int validCount = 0;
            int invalidCount = 0;
            for (const auto &binding : boEditorAdapter->items()) {
                if (binding->groupControl != group || !binding->boInstance || !binding->boProperty)
                    continue;
                // Without a TBOBaseObject the validation call is skipped and the line counts as
                // valid, so its frame is hidden.
                auto *object = dynamic_cast<TBOBaseObject *>(binding->boInstance);
                QList<TValidationResultObject> results;
                const bool valid = !object
                    || validation.IsValidProperty(object, *binding->boProperty, results, isForRecommendedItem);
                SetValidationVisualizerState(binding->editor, valid);
                ++(valid ? validCount : invalidCount);
            }
            if (auto *expander = qobject_cast<TVeltrinExpander *>(group)) {
                // Both counts stay zero when no line of the group has both an instance and a
                // property. Such a group has nothing to validate, so its indicator goes off. With
                // two valid lines and one invalid (2 and 1) the indicator is left as it was.
                if (validCount == 0 && invalidCount == 0)
                    expander->SetShowValidation(false);
                expander->SetShowListCount(false);
            }
        }
    }

    // Validation above works from each binding's own instance. The rules and the visibility below
    // need the form's object, so they are skipped without one.
    if (!boInstance)
        return;
    auto *object = dynamic_cast<TBOBaseObject *>(boInstance);
    if (!object)
        throw Error(QStringLiteral("Invalid base type in layout generator"));
    // The rules may write to the object, so they run before its visibility is asked for.
    // Visibility also has to follow the validation pass: a colour shows the frame even on a valid
    // line, and running it earlier would let validation hide that frame again.
    if (isEvaluateExpressions)
        RunPropertyChangeRules(object);
    ApplyDynamicVisibility(object);
}

void TLayoutStrategyOneColumn::RunPropertyChangeRules(TBOBaseObject *object)
{
    TModifiedProperties modified;
    expressionEngine->HandleOnItemInfoPropertyChangeNoCF(GApplicationLink().CurrentFile(), AreaOf(object), object,
        existingItem, lastChangedPropertyName, lastChangedPropertyValue, modified, transformation, measureID);
    // Clearing the name keeps a later refresh that no edit caused from handing the same property
    // to the rules again.
    lastChangedPropertyName.clear();
    // The editors show what the rules wrote without raising their own change events; their lines
    // count as changed.
    disableDeferredUpdateGroupStatusTimer = true;
    // The flag must be reset on both ways out. Left at true, it would make UpdateGroupStatus drop
    // every later request, and the form would stop refreshing.
    try {
        for (const PropertyInfo *property : modified) {
            // The rules may change properties that have no line in this form, and those need no
            // editor update.
            if (TBOEditorAdpaterItem *binding = boEditorAdapter->FindByProperty(property)) {
                UpdateEditorDispatcher(binding);
                binding->isChanged = true;
            }
        }
        boEditorAdapter->UpdateChangedEditors();
    } catch (...) {
        disableDeferredUpdateGroupStatusTimer = false;
        throw;
    }
    disableDeferredUpdateGroupStatusTimer = false;
}

void TLayoutStrategyOneColumn::ApplyDynamicVisibility(TBOBaseObject *object)
{
    DynamicVisibilitiesPtr visibilities;
    try {
        visibilities = object->GetDynamicVisibilities();
    } catch (const std::exception &error) {
        // Rules that cannot be read hide nothing; the form stays usable and the text is kept. Said
        // once, not after every edit.
        if (!unreadableVisibilityReported) {
            // The flag is set before the log entry and the message, so a refresh that ran while
            // the message was open would not report the same failure again.
            unreadableVisibilityReported = true;
            Log(ltExcept,
                QStringLiteral("Invalid JSON in column DynamicVisibility of %1: %2")
                    .arg(object->GetClassInfo().name(), QString::fromUtf8(error.what())));
            GDialogService().ShowMessage(kUnreadableVisibility);
        }
        return;
    }
    // With no rules at all, lines, colours and the notes frame stay as the earlier steps left
    // them.
    if (!visibilities || visibilities->items.size() == 0)
        return;
    std::vector<TVeltrinExpander *> groups;
    for (const auto &binding : boEditorAdapter->items()) {
        auto *group = qobject_cast<TVeltrinExpander *>(binding->groupControl);
        if (binding->boProperty) {
            const QString &name = binding->boProperty->Name;
            SetValidationVisualizerColor(binding->editor, visibilities->GetBackgroundColor(name));
            SetLayoutLineVisibility(binding->editor, visibilities->IsVisible(name));
            // A group is listed once, however many lines it has, so the fitting pass below handles
            // it a single time, after all its lines have their final visibility.
            if (group && std::find(groups.begin(), groups.end(), group) == groups.end())
                groups.push_back(group);
        }
        // Group keys are built in lower case: a group whose text is "General" is looked up as
        // "group.general". The lookup repeats for each line of the group with the same result.
        if (group)
            group->setVisible(visibilities->IsVisible(QStringLiteral("group.") + group->Text().toLower()));
    }
    // Hidden lines take no room: each group fits the lines it still shows.
    for (TVeltrinExpander *group : groups)
        FitGroupToContent(group);

    if (!notesRect)
        return;
    const QString notesKey = QStringLiteral("notes.rect");
    // There are three cases. Without an entry the notes frame is shown with no stroked edges, with
    // a visible entry it is shown with the entry's colour on all sides, and with a hidden entry it
    // loses its edges and disappears.
    if (!visibilities->HasItem(notesKey)) {
        notesRect->SetStroke(kWhite, {});
        notesRect->show();
    } else if (visibilities->IsVisible(notesKey)) {
        notesRect->show();
        notesRect->SetStroke(visibilities->GetBackgroundColor(notesKey), kAllSides);
    } else {
        notesRect->SetStroke(kSilverGrey, {});
        notesRect->hide();
    }
}

void TLayoutStrategyOneColumn::DoClickValidator(QObject *sender)
{
    auto *frame = qobject_cast<ValidationFrame *>(sender);
    auto *object = dynamic_cast<TBOBaseObject *>(boInstance);
    if (!frame || !frame->property || !object)
        return;
    // The property is validated again at the click, so the message reflects the object's current
    // value and not the result of the last refresh. Only the first result is shown, and a property
    // without results shows nothing.
    TValidation validation;
    QList<TValidationResultObject> results;
    validation.IsValidProperty(object, *frame->property, results, isForRecommendedItem);
    if (results.isEmpty())
        return;
    // The headline, a line feed and a carriage return, then the body.
    GDialogService().ShowMessage(
        results.first().MessageHeadline + QStringLiteral("\n\r") + results.first().MessageBody);
}

} // namespace kirn
