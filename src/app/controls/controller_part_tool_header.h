// The small controllers of the two tool headers: a screen controller makes one when it prepares
// its view and initialises it before the screen is entered.
#pragma once

#include <QObject>

namespace kirn {

class TToolHeader;
class TToolHeaderSimple;
class TVeltrinButton;

class TControllerPartToolHeader : public QObject {
    Q_OBJECT
public:
    explicit TControllerPartToolHeader(TToolHeader *view);

    TToolHeader *view;

    void Initialize();
    void DoHelp();
    void DoSwitchCase();

signals:
    void OnHelp(QObject *sender);
};

class TControllerPartToolHeaderSimple : public QObject {
    Q_OBJECT
public:
    explicit TControllerPartToolHeaderSimple(TToolHeaderSimple *view);

    TToolHeaderSimple *view;

    void Initialize();
    void DoHelp();

signals:
    void OnHelp(QObject *sender);
};

// The Help button of both headers.
void StyleHelpButton(TVeltrinButton *button);

} // namespace kirn
