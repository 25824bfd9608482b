/*
 * Builds a form as one column of expander groups, each stacking one line per property, and binds
 * the editors to the edited object. GenerateDisplayGroup makes a group; GenerateControls then
 * fills it, making a line, asking the base dispatcher for the editor, sizing the line from the
 * returned height and showing whether the value is valid. SetupEditor places an editor in its
 * column and registers its binding with the adapter. That binding copies the shared currentGroup
 * and boInstance, so both must be set before an editor is made. Changes reported by the adapter go
 * out through the base class, and a single-shot timer runs the deferred refresh.
 */
#include "screens/editors/layout_strategy_one_column.h"

#include "app/controls/palette.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_expander.h"
#include "app/guarded_call.h"
#include "helpers/error.h"
#include "model/area_item_class_mappings.h"
#include "model/bo_base_object.h"
#include "rules/expression_engine.h"
#include "rules/validation.h"
#include "screens/editors/generated_editor_adapter.h"
#include "screens/editors/layout_line.h"
#include "screens/editors/node_holder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kirn {

namespace {

constexpr TAlphaColor kGroupFontColor = kDarkGrey;
constexpr int kLabelPixelSize = 12;

// Starts from the widget's own font, so family and style follow the form and only size and weight
// are fixed.
QFont LabelFont(const QWidget *widget)
{
    QFont font = widget->font();
    font.setPixelSize(kLabelPixelSize);
    font.setBold(false);
    return font;
}

// A text in a line's column: the property's name, or the placeholder of a line without editor.
QLabel *AddColumnText(QWidget *column, const QString &text, bool black)
{
    // The label belongs to the column and is deleted with it.
    auto *label = new QLabel(text, column);
    label->setFont(LabelFont(column));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // Mouse events pass through the text to the widgets beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (black)
        label->setStyleSheet(QStringLiteral("QLabel { color: #000000; }"));
    // The column must not have a layout yet, as Qt does not install a second one. The margins, 10
    // at the sides and 5 above and below, are what GenerateControls allows for when it measures
    // the label.
    auto *box = new QHBoxLayout(column);
    box->setContentsMargins(10, 5, 10, 5);
    box->addWidget(label);
    return label;
}

// The lines of a group are stacked by its content panel's layout.
QVBoxLayout *LinesLayout(QWidget *group)
{
    // An expander holds its lines in its content panel; any other widget holds them itself.
    auto *expander = qobject_cast<TVeltrinExpander *>(group);
    QWidget *panel = expander ? expander->Content() : group;
    // Reusing the layout lets repeated calls append lines to the same stack.
    if (auto *existing = qobject_cast<QVBoxLayout *>(panel->layout()))
        return existing;
    auto *lines = new QVBoxLayout(panel);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    // Keeps the lines together at the top when the panel is taller than they are.
    lines->setAlignment(Qt::AlignTop);
    return lines;
}

} // namespace

// The timer is a QObject child of the strategy, which deletes it; adapter and expression engine
// are held by unique_ptr.
TLayoutStrategyOneColumn::TLayoutStrategyOneColumn()
    : deferredUpdateGroupStatusTimer(new QTimer(this))
    , expressionEngine(std::make_unique<TExpressionEngine>())
{
    boEditorAdapter = std::make_unique<GeneratedEditorAdapter>();
    boEditorAdapter->SetOnBOChanged([this](ReflectedObject *sender) { DoOnAdpaterBOChanged(sender); });
    // One start gives one refresh. Starting a running QTimer begins its interval again, so starts
    // at 0 and 6 ms give a single refresh at about 16 ms.
    deferredUpdateGroupStatusTimer->setSingleShot(true);
    deferredUpdateGroupStatusTimer->setInterval(kDeferredUpdateMs);
    connect(deferredUpdateGroupStatusTimer, &QTimer::timeout, this,
        [this] { Guarded("DeferredUpdateGroupStatus", [this] { DeferredUpdateGroupStatus(); }); });
}

TLayoutStrategyOneColumn::~TLayoutStrategyOneColumn()
{
    // Stopped here because the timer, as a child object, is deleted only in the QObject
    // destructor, after the expression engine and the adapter are gone.
    deferredUpdateGroupStatusTimer->stop();
}

void TLayoutStrategyOneColumn::Guarded(const char *place, const std::function<void()> &handler)
{
    // The place is completed with the class name, such as
    // "TLayoutStrategyOneColumn.DoClickValidator".
    GuardedCall(QStringLiteral("TLayoutStrategyOneColumn.") + QString::fromLatin1(place), handler);
}

QWidget *TLayoutStrategyOneColumn::GenerateDisplayGroup(
    const QString &groupName, const QString &, QWidget *parentLayout)
{
    // The first group gives the parent its layout; later groups find it and are added below.
    auto *groups = qobject_cast<QVBoxLayout *>(parentLayout->layout());
    if (!groups) {
        groups = new QVBoxLayout(parentLayout);
        // The groups' margins: 20 left, 10 right, 10 above and below each.
        groups->setContentsMargins(20, 10, 10, 10);
        groups->setSpacing(20);
        groups->setAlignment(Qt::AlignTop);
    }
    auto *group = new TVeltrinExpander(parentLayout);
    group->setObjectName(groupName);
    group->SetText(groupName);
    group->SetFontColor(kGroupFontColor);
    group->SetShowValidation(false);
    groups->addWidget(group);
    // Gives the content panel its line layout at once, so even a group without lines has one.
    LinesLayout(group);
    return group;
}

// Returns three parts of one new line through the reference parameters. lineLayout is always an
// EditorLine, which the static_cast in GenerateControls relies on.
void TLayoutStrategyOneColumn::GenerateLayoutLine(
    QWidget *parentLayout, QWidget *&lineLayout, QWidget *&nameLayout, QWidget *&editorLayout)
{
    auto *line = new EditorLine(parentLayout);
    LinesLayout(parentLayout)->addWidget(line);
    lineLayout = line;
    nameLayout = line->NameLayout();
    editorLayout = line->EditorLayout();
}

void TLayoutStrategyOneColumn::GenerateControls(
    const TNodeHolder &nodeHolder, ReflectedObject *instance, QWidget *layout)
{
    // Set before any editor is made, since SetupEditorLink copies it into each binding.
    currentGroup = layout;
    TValidation validation;
    // Null for an instance that is no TBOBaseObject; its lines are then shown as valid without
    // being checked.
    auto *object = dynamic_cast<TBOBaseObject *>(instance);
    for (const TAreaItemPropertyMappingAccessor *property : nodeHolder.simpleEditors) {
        try {
            QWidget *lineLayout = nullptr;
            QWidget *nameLayout = nullptr;
            QWidget *editorLayout = nullptr;
            GenerateLayoutLine(layout, lineLayout, nameLayout, editorLayout);
            lineLayout->setObjectName(property->Name);
            QLabel *label = AddColumnText(nameLayout, property->Name, true);
            double editorHeight = 0;
            QWidget *editor = GenerateEditorDispatcher(property, instance, editorLayout, editorHeight);
            // A line without editor gets the placeholder and skips validation, frame and read-only
            // handling. Its height comes from the label alone: a hint of 20 gives (20 + 10) * 1.1
            // = 33.
            if (!editor) {
                AddColumnText(editorLayout, QStringLiteral("See Sidebar"), false);
                lineLayout->setFixedHeight(static_cast<int>(std::lround((label->sizeHint().height() + 10) * 1.1)));
                continue;
            }
            // The name wraps, so its height depends on the width left after the label's side
            // margins, 10 on each side.
            const double labelHeight = label->heightForWidth(EditorLine::kNameWidth - 20);
            // The taller of name and editor decides, plus 10 for the margins and a tenth more: a
            // label of 15 and an editor of 28 give 38 * 1.1 = 41.8, rounded to 42.
            lineLayout->setFixedHeight(
                static_cast<int>(std::lround(std::max(labelHeight + 10, editorHeight + 10) * 1.1)));
            QList<TValidationResultObject> results;
            const bool valid = !object || validation.IsValidProperty(object, *property, results, isForRecommendedItem);
            auto *frame = static_cast<EditorLine *>(lineLayout)->Frame();
            // The click passes on only its sender, so the frame itself carries the property.
            frame->property = property;
            connect(frame, &ValidationFrame::clicked, this,
                [this](QObject *sender) { Guarded("DoClickValidator", [this, sender] { DoClickValidator(sender); }); });
            SetValidationVisualizerState(editor, valid);
            // A read-only property's editor column (one level up for a nested editor) is disabled.
            QWidget *column = editor->parentWidget();
            // Climbs one level at most; an editor nested deeper leaves its column's enabled state
            // as it was.
            if (column && !EditorLine::IsEditorColumn(column))
                column = column->parentWidget();
            // Disabling the column disables the editor inside it too. ReadOnlyText is disabled
            // whatever IsReadOnly says.
            if (EditorLine::IsEditorColumn(column))
                column->setEnabled(!property->IsReadOnly && EditorKindOf(*property) != EditorKind::ReadOnlyText);
        } catch (const std::exception &) {
            // Adds the name of the failing property and ends the loop, so the properties after it
            // get no lines.
            throw Error(QStringLiteral("Error in GenerateControls: ") + property->Name);
        }
    }
}

// Any widget that is no expander is left as it is.
void TLayoutStrategyOneColumn::AdjustGroupSize(QWidget *layout)
{
    if (auto *group = qobject_cast<TVeltrinExpander *>(layout))
        FitGroupToContent(group);
}

// The content panel's layout stacks the shown lines in creation order; it only has to lay out now.
void TLayoutStrategyOneColumn::ReorderGroupContent(QWidget *layout)
{
    if (auto *group = qobject_cast<TVeltrinExpander *>(layout))
        layout = group->Content();
    // activate() lays out immediately instead of waiting for the event loop; a widget without a
    // layout is skipped.
    if (layout->layout())
        layout->layout()->activate();
}

void TLayoutStrategyOneColumn::RememberChangedProperty(const TBOEditorAdpaterItem *binding, const Value &value)
{
    // Without a bound property the name becomes empty, which also clears the name of an earlier
    // edit.
    lastChangedPropertyName = binding && binding->boProperty ? binding->boProperty->Name : QString();
    lastChangedPropertyValue = value;
}

void TLayoutStrategyOneColumn::EditorOnChange(QObject *sender)
{
    // A sender that is no widget is ignored.
    auto *editor = qobject_cast<QWidget *>(sender);
    if (!editor)
        return;
    // The hours edit of a schedule editor is not bound itself: its composite parent is.
    if (!boEditorAdapter->FindByEditor(editor))
        editor = editor->parentWidget();
    boEditorAdapter->FocusOnNextItem(boEditorAdapter->FindByEditor(editor));
}

// ---- Editor set-up --------------------------------------------------------------------------

void TLayoutStrategyOneColumn::SetupEditor(QWidget *editor, const TAreaItemPropertyMappingAccessor *propertyType,
    QWidget *layout, double &editorHeight, bool adjustWidth)
{
    // Placement comes first and fills editorHeight; the binding is registered once the editor sits
    // in its column.
    SetupEditorUI(editor, layout, editorHeight, adjustWidth);
    SetupEditorLink(editor, propertyType);
}

void TLayoutStrategyOneColumn::SetupEditorUI(QWidget *editor, QWidget *layout, double &editorHeight, bool adjustWidth)
{
    // A second editor set up in the same column is placed beside the first.
    auto *box = qobject_cast<QHBoxLayout *>(layout->layout());
    if (!box) {
        box = new QHBoxLayout(layout);
        box->setContentsMargins(5, 5, 20, 5);
    }
    // GenerateControls later finds the column through the editor's parent.
    editor->setParent(layout);
    // With adjustWidth the editor stretches over the free width; otherwise it keeps its own width
    // at the left.
    if (adjustWidth)
        box->addWidget(editor, 1, Qt::AlignVCenter);
    else
        box->addWidget(editor, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // Takes the present height, not the size hint, so an editor must have its height set before it
    // comes here.
    editorHeight = editor->height();
}

// Records which editor shows which property of which object. The property is kept as a pointer and
// must outlive the binding.
TBOEditorAdpaterItem *TLayoutStrategyOneColumn::SetupEditorLink(
    QWidget *editor, const TAreaItemPropertyMappingAccessor *propertyType)
{
    if (!editor)
        throw Error(QStringLiteral("Editor not assigned"));
    auto binding = std::make_unique<TBOEditorAdpaterItem>(propertyType->Name);
    binding->editor = editor;
    binding->boProperty = propertyType;
    binding->boInstance = boInstance;
    binding->groupControl = currentGroup;
    // The adapter takes ownership; the returned pointer is only for use while the adapter keeps
    // the item.
    return boEditorAdapter->AddItem(std::move(binding));
}

} // namespace kirn
