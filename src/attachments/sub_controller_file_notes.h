// The file notes dialog: the text notes on the open file itself in a grid, read and changed in a
// memo; new notes are added (and may be dropped again) in the dialog and reach the file on Done,
// together with the changes. A stored note is removed once the person confirms it (on Done, with
// the rest). Cancel writes nothing.
#pragma once

#include "app/controls/sub_dialog.h"

#include <QFrame>
#include <QList>

#include <memory>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QTableWidget;
class QTimer;

namespace kirn {

class AsShownState;
class TAreaItemNoteHelper;
class TAreaItemTextNote;
class TVeltrinButton;

struct TSubControllerFileNotesDTO {
    // Shown in the title "Notes for %s".
    QString title;
};

class TSubViewFrmAreaItemNotes : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmAreaItemNotes(QWidget *parent);

    enum Column { GlyphColumn1, TextColumn, DateColumn, ReadOnlyColumn };

    QLabel *lblTitle;
    QTableWidget *sgNotes;
    QPlainTextEdit *Memo1;
    TVeltrinButton *btnCancel;
    TVeltrinButton *btnDone;
};

class TSubControllerFileNotes : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerFileNotes(QObject *parent = nullptr);
    ~TSubControllerFileNotes() override;

    TSubControllerFileNotesDTO dto;

    void DoOk() override;
    void DoCancel() override;
    void GridCellClick(int column, int row);
    void DoMemoExit();
    void DoDeferredUpdate();

    TSubViewFrmAreaItemNotes *View() const { return view; }
    // The glyph a row shows: "0" the minus of a note row, "1" the plus of the last row.
    static QString GlyphOf(QTableWidget *grid, int row);

protected:
    QWidget *CreateFrame(QWidget *overlay) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int StoredCount() const { return int(textNotes.size()); }
    int NoteCount() const { return StoredCount() + int(textNotesAdded.size()); }
    TAreaItemTextNote *NoteAt(int row) const;
    int SelectedRow() const;
    void AddPendingNote(const QString &text);
    // A stored note goes once the person said yes: from the grid at once, from the file on Done.
    void AskToRemoveStoredNote(TAreaItemTextNote *note);
    void RemoveStoredNote(TAreaItemTextNote *note);
    void SetRow(int row, const QString &glyph, const QString &text);
    void Unbind();
    // Whether the event puts text into the memo or takes text out of it.
    static bool IsTyping(QEvent *event);
    void ClearDefaultWords();
    // Puts the text into the memo and keeps what the memo shows of it.
    void ShowInMemo(const QString &text);

    TSubViewFrmAreaItemNotes *view = nullptr;
    std::unique_ptr<TAreaItemNoteHelper> noteHelper;
    QList<TAreaItemTextNote *> textNotes;
    std::vector<std::unique_ptr<TAreaItemTextNote>> textNotesAdded;
    // Stored notes removed in this dialog: still the document's until Done.
    QList<TAreaItemTextNote *> textNotesRemoved;
    QTimer *deferTimer = nullptr;
    // The row the next rebuild selects: a note just added, so that the memo goes on editing it.
    int m_selectAfterUpdate = -1;
    bool m_unreadable = false;
    // The memo shows the default words of a note just added and nothing was typed yet.
    bool m_defaultWordsShown = false;
    // The memo's text as the dialog last put it there.
    QString memoShown;
    // What the dialog showed of the file.
    std::unique_ptr<AsShownState> shown;
};

} // namespace kirn
