// The looking-only sweep's walk through one file on a running device: from each screen, every way
// out, and every control that opens something (a dialog, an in-window menu, another screen, another
// page or mode of the screen) followed to what it opened, where the walk goes on. After each look
// (a place reached again from its screen, left by one way, and the screen left) the whole store is
// compared with the store before it, and a question asked counts as well: what changed is a fault
// of that look. Each place is reached afresh from its screen, so that every look is judged on its
// own.
#pragma once

#include "app/view_enum.h"
#include "look_device.h"
#include "look_store.h"
#include "look_sweep.h"

#include "app/dialog_service.h"
#include "app/guarded_call.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <functional>

namespace kirn {

class TIBF_File;
class TPresentationController;
class TVOApplication;
class TViewMain;

// The dialog service of a look: messages are noted, and a question is answered with the button
// that changes nothing (Cancel, else No) and noted as a question the look asked. What fails in a
// handler is reported to it as the program reports it to the person.
class LookDialogs : public DialogService {
public:
    LookDialogs()
    {
        InstallDialogService(this);
        SetExceptionReporter([this](const QString &message) { errors << message; });
    }
    ~LookDialogs() override
    {
        SetExceptionReporter({});
        InstallDialogService(nullptr);
    }
    LookDialogs(const LookDialogs &) = delete;
    LookDialogs &operator=(const LookDialogs &) = delete;

    void ShowMessage(const QString &text, std::function<void()> onClose = {}) override;
    void MessageDialog(const QString &text, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton, Answer onAnswer) override;

    QStringList messages;
    QStringList questions;
    // What failed in a handler and was reported, as the program reports it in a message.
    QStringList errors;
    // The answer while a walk is not under way (the sign-in, a synchronisation).
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    bool looking = false;
    // While the edit sweep edits: a question is answered as a person who means the edit does (Yes,
    // else OK).
    bool confirming = false;
};

// The class of the frame a dialog's overlay shows.
QString FrameClassOf(const QWidget *overlay);

// Takes every file's changed mark back, so that the next look or edit is judged on its own.
void UnmarkEveryFile();

// A place of the walk: its screen, presented with the file open, and the taps that lead there.
struct LookPlace {
    TViewEnum view = TViewEnum::None;
    QList<LookControl> steps;
    QString name;
};

class LookWalk {
public:
    LookWalk(LookDevice &device, LookDialogs &dialogs, const QString &fileName, const QUuid &fileID);

    // The file's first visit as a worker makes it (open() taps its row on the home screen), then
    // going home.
    void VisitFromHome(const std::function<void()> &open);
    // Walks the file from its dashboard, then presents each screen the walk did not reach.
    void Walk(const QList<TViewEnum> &screens);

    // What was opened and left, a line a look, and the faults found, a line a changed column or a
    // question asked.
    QStringList opened;
    QStringList faults;
    int looks = 0;
    int faultyLooks = 0;

    // The steps the edit sweep walks with as well.
    enum class LayerKind { Screen, Dialog, Menu };
    struct Layer {
        LayerKind kind = LayerKind::Screen;
        QWidget *widget = nullptr;
    };
    TViewMain &window();
    TViewEnum currentView();
    TIBF_File *file();
    void settle();
    // Presents the screen with the file open, after leaving what is open.
    bool present(TViewEnum view);
    Layer topLayer();
    QList<LookControl> openersOf(const Layer &layer);
    QList<LookControl> waysOutOf(const Layer &layer);
    // Closes the dialogs and menus that are open, each by its first way out (Cancel first, or with
    // keep the ways that keep what is typed first); answers how.
    QString closeTop(bool keep = false);
    // Leaves what is open by going back, screen after screen, then goes home; with keep, dialogs
    // are left by the ways that keep what is typed.
    void leave(bool keep = false);

private:
    // What a screen shows by the worker's view choices: its switches, tabs, chosen grouping or
    // report, and the texts of its buttons that show or hide a panel.
    struct ViewState {
        QMap<QString, bool> switches;
        QMap<QString, int> tabs;
        QMap<QString, int> choices;
        QMap<QString, QString> toggles;
        bool operator==(const ViewState &) const = default;
    };

    TVOApplication &app();
    TPresentationController &presentation();

    ViewState viewStateOf(QWidget *screen) const;
    // Each screen is shown as it was first seen in this walk: the view choices a former look left
    // are taken back, as a worker would.
    void restoreViewState();
    void goHome();
    bool reach(const LookPlace &place);
    QWidget *screenLayer(TViewEnum view);
    // The state a person sees: what the top layer offers to tap (with the rows' names, or only
    // the shape of its controls), and where it is.
    QString signature(bool withRows);
    // Judges the look just taken (how names how the place was left): the store against the one
    // before it, the questions asked and the failures reported.
    void judge(const QString &place, const QString &how);
    void startLook();
    // A failure reported in a handler may leave the program unable to open a screen's dialogs
    // until it starts again: the walk starts it again, on the same store, and goes on. With
    // putBack, the store is first put back as the walk found it.
    void startAgain(bool putBack);

    // A place found, with what it offers: its ways out (taken names the one the look that found
    // it took) and the controls that may open something.
    struct Found {
        LookPlace place;
        QList<LookControl> ways;
        QList<LookControl> openers;
        QString taken;
    };
    // A screen presented: left by going home, then walked through from there.
    void exploreScreen(const LookPlace &place);
    // The places found, nearest first, until none is left.
    void walkFound();
    // Every way out of the place, then every control of it, each followed where it leads.
    void explore(const Found &found);
    void follow(const Found &found, const LookControl &opener);

    LookDevice &device;
    LookDialogs &dialogs;
    QString m_fileName;
    QUuid m_fileID;
    bool m_inspectionFile = false;
    LookStoreReader m_store;
    LookStore m_before;
    // The store as the walk found it (after the file's first visit), kept beside it.
    LookStore m_snapshot;
    bool m_snapshotTaken = false;
    int m_putBack = 0;
    QSet<QString> m_kindsPutBack;
    QMap<TViewEnum, ViewState> m_firstSeen;
    // The buttons that show or hide a panel, found by their text changing when tapped.
    QSet<QString> m_toggles;
    QList<Found> m_found;
    // Each look's screen walked from (in the order walked), place and line, in the order taken.
    struct Walked {
        int root = 0;
        QString place;
        QString line;
    };
    QList<Walked> m_walked;
    int m_root = 0;
    qint64 m_readingMs = 0;
    // How often a place of each shape was walked through.
    QMap<QString, int> m_walksPerShape;
    QSet<TViewEnum> m_reachedScreens;
};

} // namespace kirn
