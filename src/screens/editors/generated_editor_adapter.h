// The adapter of a generated editor form: the bindings of its lines, plus what needs the widgets:
// group sizes after a change and the Return key's move to the next text or number editor.
#pragma once

#include "model/editor_adapter.h"

#include <QWidget>

namespace kirn {

class TVeltrinExpander;

class GeneratedEditorAdapter : public TDetailViewBOEditorAdapter {
public:
    using TDetailViewBOEditorAdapter::FindByEditor;
    // The line of the control that sent an event.
    TBOEditorAdpaterItem *FindByEditor(const QObject *sender) const
    {
        return FindByEditor(qobject_cast<const QWidget *>(sender));
    }
    // Fits every group of the form to its shown lines (hidden lines take no room).
    void ApplyConditionalAppearance() override;
    // Moves the focus to the next visible, enabled text edit or number box after current,
    // unfolding its group first; false when there is none.
    bool FocusOnNextItem(const TBOEditorAdpaterItem *current);
    // The first expander among the line's editor and its ancestors; none when there is none.
    static TVeltrinExpander *GetGroupControlForItem(const TBOEditorAdpaterItem *item);
};

// Sets an expander's expanded height from the lines its content panel shows.
void FitGroupToContent(TVeltrinExpander *group);

} // namespace kirn
