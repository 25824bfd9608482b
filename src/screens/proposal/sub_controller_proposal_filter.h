// The class-type filter dialog of the proposal grids: one check row per class identifier of the
// open file's area items. Done hands back the checked identifiers as comma text (empty when none
// is checked, which stops filtering); Cancel and a tap on the overlay keep the opener's filter.
#pragma once

#include "app/controls/sub_dialog.h"
#include "screens/proposal/proposal_dialog_frame.h"

class QListWidget;

namespace kirn {

class TIBF_File;

struct TSubControllerProposalFilterDTO {
    QString filterString;
};

class TSubViewFrmProposalFilter : public TProposalDialogFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmProposalFilter(QWidget *parent);

    QListWidget *lbCheckListBox;
};

class TSubControllerProposalFilter : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerProposalFilter(QObject *parent = nullptr);

    TSubControllerProposalFilterDTO dto;

    void DoOk() override;
    void DoCancel() override { Close(); }
    TSubViewFrmProposalFilter *View() const { return view; }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;
    QSize FrameSize(const QSize &overlay) const override;

private:
    TSubViewFrmProposalFilter *view = nullptr;
    // The classes checked when the dialog opened: Done with them still checked hands the filter back as
    // it came, classes the file does not offer included.
    QStringList checkedShown;
};

// The class identifiers of the file's area items, sorted without regard to case, each once
// (identifiers differing only in case count as one; the first met is kept).
QStringList ProposalFilterClasses(const TIBF_File *file);

} // namespace kirn
