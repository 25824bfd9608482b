// The inspection-state dialog: the state an inspector records for one occurrence of a recommended
// item (an area target of its transformation), picked from the states the program's scripts list,
// with the transformation's notes. Opened with the transformation and target, or self-sustained
// with their identifiers, when it binds and commits an engine of its own.
#pragma once

#include "app/as_shown_state.h"
#include "app/controls/sub_dialog.h"
#include "screens/editors/notes_panel.h"

#include <QFrame>

#include <memory>

class QLabel;
class QListWidget;

namespace kirn {

class AreaTarget;
class JSONNotes;
class TMeasuresEngine;
class TVeltrinButton;
class TransformationV1;

struct TSubControllerInspectionStateDTO {
    TransformationV1 *trans = nullptr;
    AreaTarget *target = nullptr;
    bool selfSustained = false;
    QString suMeaureID;
    QString suTransID;
    QString suAreaID;
    bool isMonitorInspection = false;
};

class TSubViewFrmInspectionState : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmInspectionState(QWidget *parent);

    QLabel *lblTitle;
    QLabel *lblState;
    QListWidget *lbStates;
    QLabel *lblAddNote;
    TNotesPanel *notesPanel;
    TVeltrinButton *btnDone;
    TVeltrinButton *btnCancel;
};

class TSubControllerInspectionState : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerInspectionState(QObject *parent = nullptr);
    ~TSubControllerInspectionState() override;

    TSubControllerInspectionStateDTO dto;

    void DoOk() override;
    void DoCancel() override;
    TSubViewFrmInspectionState *View() const { return view; }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;

private:
    class NotesStore;

    // Closes at once after a message: nothing is written.
    void CloseWithMessage(const QString &message);
    // The chosen state and the notes, written into the target and the action.
    void WriteForm();

    TSubViewFrmInspectionState *view = nullptr;
    std::unique_ptr<TMeasuresEngine> measureEngine;
    std::unique_ptr<JSONNotes> notes;
    std::unique_ptr<NotesStore> notesStore;
    // The target and the action as stored and as shown (a stored state in another letter case
    // shows as the list's entry, no notes as an empty list): Done writes only what was chosen.
    AsShownState shown;
};

} // namespace kirn
