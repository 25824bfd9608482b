// The dialog of one additional cost or saving of a proposal: its title and amount. Done hands both
// back; Cancel and a tap on the overlay hand back the opener's own values.
#pragma once

#include "app/controls/sub_dialog.h"
#include "screens/proposal/proposal_dialog_frame.h"

class QLineEdit;

namespace kirn {

struct TSubControllerProposalIncentiveDTO {
    QString title;
    double cost = 0;
    // A saving (incentive) rather than a cost.
    bool isSaving = false;
};

class TSubViewFrmProposalIncentive : public TProposalDialogFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmProposalIncentive(QWidget *parent);

    QLineEdit *edtTitle;
    TVeltrinNumberBox *edtIncentive;
};

class TSubControllerProposalIncentive : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerProposalIncentive(QObject *parent = nullptr);

    TSubControllerProposalIncentiveDTO dto;

    void DoOk() override;
    void DoCancel() override { Close(); }
    TSubViewFrmProposalIncentive *View() const { return view; }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;
    QSize FrameSize(const QSize &overlay) const override;

private:
    TSubViewFrmProposalIncentive *view = nullptr;
};

} // namespace kirn
