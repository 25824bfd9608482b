// The text note dialog: one existing text note of the open file (on an item, an area or the file)
// or the note of a recommended item, whose text the user changes. Done writes only the text and
// commits; Cancel and a tap on the overlay write nothing.
#pragma once

#include "app/controls/sub_dialog.h"

#include <QFrame>

class QLabel;
class QPlainTextEdit;

namespace kirn {

class TMeasuresEngine;
class TVeltrinButton;

enum class TNotesTargetType { nttAreaItem, nttArea, nttFile, nttRecommendedItem };

struct TSubControllerTextNoteDTO {
    TNotesTargetType target = TNotesTargetType::nttFile;
    QString text;
    // For the opener: true after Done wrote a change.
    bool isChanged = false;
    // The note's id in its notes column; empty for a recommended item.
    QString jsonID;
    // The opener's engine bound to the current file; used only for a recommended item.
    TMeasuresEngine *me = nullptr;
    QString measureID;
    QString tranformationID;
    bool isReadOnly = false;
};

class TSubViewFrmTextNote : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmTextNote(QWidget *parent);

    QLabel *lblTitle;
    QPlainTextEdit *Memo1;
    TVeltrinButton *btnCancel;
    TVeltrinButton *btnDone;
};

class TSubControllerTextNote : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerTextNote(QObject *parent = nullptr);

    TSubControllerTextNoteDTO dto;

    void DoOk() override;
    void DoCancel() override;
    TSubViewFrmTextNote *View() const { return view; }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;

private:
    TSubViewFrmTextNote *view = nullptr;
};

// The title, memo and Cancel/Done row shared by the two note frames.
QLabel *AddNoteTitle(QWidget *frame, const QString &text);
void AddNoteButtons(QWidget *frame, TVeltrinButton *&cancel, TVeltrinButton *&done);

} // namespace kirn
