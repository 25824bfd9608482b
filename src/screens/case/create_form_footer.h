// The foot of a screen that creates a record: a line saying what it creates, Cancel and Create on
// the right, and the build number at the bottom.
#pragma once

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace kirn {

class TVeltrinButton;

struct CreateFormFooter {
    TVeltrinButton *cancel;
    TVeltrinButton *create;
    QLabel *buildNumber;
};

CreateFormFooter AddCreateFormFooter(QWidget *owner, QVBoxLayout *form, const QString &whatItCreates);

} // namespace kirn
