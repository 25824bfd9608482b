// The photo note dialog: one existing photo note of the open file with its photo, whose caption the
// user changes. Done writes only the caption and commits; the photo and its file stay untouched.
#pragma once

#include "app/controls/sub_dialog.h"

#include <QFrame>

class QLabel;
class QPlainTextEdit;

namespace kirn {

class TPhotoView;
class TVeltrinButton;

enum class TPhotoNotesTargetType { nttAreaItem, nttArea, nttFile };

struct TSubControllerPhotoNoteDTO {
    TPhotoNotesTargetType target = TPhotoNotesTargetType::nttFile;
    QString text;
    // "mobile://" or "portal://" followed by the photo's file name.
    QString photoPath;
    bool isChanged = false;
    QString jsonID;
    bool isReadOnly = false;
};

class TSubViewFrmPhotoNote : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmPhotoNote(QWidget *parent);

    QLabel *lblTitle;
    QPlainTextEdit *Memo1;
    TPhotoView *imgPhoto;
    TVeltrinButton *btnCancel;
    TVeltrinButton *btnDone;
};

class TSubControllerPhotoNote : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerPhotoNote(QObject *parent = nullptr);

    TSubControllerPhotoNoteDTO dto;

    void DoOk() override;
    void DoCancel() override;
    TSubViewFrmPhotoNote *View() const { return view; }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;

private:
    TSubViewFrmPhotoNote *view = nullptr;
};

} // namespace kirn
