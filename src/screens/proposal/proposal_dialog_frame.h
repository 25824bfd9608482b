// The parts every proposal dialog frame shares: a light frame with a title line on top and the
// Cancel and Done buttons at the bottom right, and the labelled number box of the amount rows.
#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace kirn {

class TVeltrinButton;
class TVeltrinNumberBox;

class TProposalDialogFrame : public QFrame {
    Q_OBJECT
public:
    TProposalDialogFrame(const QString &name, QWidget *parent);

    QLabel *lblTitle;
    TVeltrinButton *btnCancel = nullptr;
    TVeltrinButton *btnDone = nullptr;

protected:
    QVBoxLayout *Body() const { return m_body; }
    // Adds the Cancel/Done row below the body; called last by each frame.
    void AddButtons();
    // A number box from 0 to the maximum, named, with its caption on the left.
    TVeltrinNumberBox *AddNumberRow(const char *name, const QString &caption, double maximum);

private:
    QVBoxLayout *m_body;
};

} // namespace kirn
