/*
 * Works on the generated form's expander groups: it fits their heights to their content and moves
 * the focus from one text or number editor to the next. Both start from the adapter's items and
 * reach the group from there.
 */
#include "screens/editors/generated_editor_adapter.h"

#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_expander.h"
#include "app/controls/veltrin_number_box.h"

#include <QLayout>

namespace kirn {

namespace {

// The header of an expander lies above its content panel.
constexpr int kContentTop = 60;

bool IsTextOrNumberEditor(const QWidget *editor)
{
    return qobject_cast<const TVeltrinEdit *>(editor) || qobject_cast<const TVeltrinNumberBox *>(editor);
}

} // namespace

void FitGroupToContent(TVeltrinExpander *group)
{
    QWidget *content = group->Content();
    int height = kContentTop;
    // The layout may have cached its size, so it is invalidated before being asked. A hint of 140
    // gives 60 + 140 = 200; without a layout the height stays 60.
    if (content->layout()) {
        content->layout()->invalidate();
        height += content->layout()->sizeHint().height();
    }
    group->SetExpandedHeight(height);
}

void GeneratedEditorAdapter::ApplyConditionalAppearance()
{
    if (items().empty())
        return;
    TVeltrinExpander *first = GetGroupControlForItem(items().front().get());
    if (!first || !first->parentWidget())
        return;
    // Reaches the other groups as siblings of the first item's group, so only groups under that
    // same parent are fitted.
    for (QObject *child : first->parentWidget()->children()) {
        if (auto *group = qobject_cast<TVeltrinExpander *>(child))
            FitGroupToContent(group);
    }
}

bool GeneratedEditorAdapter::FocusOnNextItem(const TBOEditorAdpaterItem *current)
{
    if (!current)
        return false;
    bool passed = false;
    // Searches forward only and does not wrap: after the last suitable editor, or if current is
    // not in the list, the result is false.
    for (const auto &item : items()) {
        if (item.get() == current) {
            passed = true;
            continue;
        }
        if (!passed || !item->editor || !IsTextOrNumberEditor(item->editor))
            continue;
        // Visible within its group (a folded group hides its content, not the line) and in a
        // group that is shown.
        auto *group = qobject_cast<TVeltrinExpander *>(item->groupControl);
        const QWidget *within = group ? group->Content() : item->editor->window();
        if (!item->editor->isVisibleTo(within) || (group && group->isHidden()) || !item->editor->isEnabled())
            continue;
        // Unfolded before the focus is set, so the cursor does not land in hidden content.
        if (group && !group->IsExpanded())
            group->SetIsExpanded(true);
        item->editor->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

// Climbs from the editor through its parents to the nearest expander; a null item, a missing
// editor or no enclosing group gives null.
TVeltrinExpander *GeneratedEditorAdapter::GetGroupControlForItem(const TBOEditorAdpaterItem *item)
{
    for (QWidget *widget = item ? item->editor : nullptr; widget; widget = widget->parentWidget()) {
        if (auto *group = qobject_cast<TVeltrinExpander *>(widget))
            return group;
    }
    return nullptr;
}

} // namespace kirn
