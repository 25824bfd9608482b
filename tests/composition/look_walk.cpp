#include "look_walk.h"

#include "app/controls/sub_dialog.h"
#include "app/file_state_marks.h"
#include "app/presentation_controller.h"
#include "app/view_main.h"
#include "app/vo_application.h"
#include "model/ibf_file.h"
#include "model/local_database.h"
#include "model/vo_settings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QPointer>
#include <QTimer>

#include <bit>

namespace kirn {

namespace {

// How many taps lead from a screen to a place at most: a screen, its page or mode, a row's menu,
// the dialog of one of its entries, and what that dialog opens.
constexpr int kMaxSteps = 5;
// How often a place of one shape (the same controls, other rows' names) is walked through: the
// first two rows of a kind stand for the others, which are opened and left once.
constexpr int kWalksPerShape = 2;
// How often a walk puts the store back after a look that wrote, and starts the program again.
constexpr int kMaxPutBack = 15;

// The kind of a look's changes: the tables and columns changed, without their values.
QString KindOf(const QStringList &changes)
{
    QStringList columns;
    for (const QString &change : changes)
        columns << change.section(QLatin1Char(' '), 0, 0);
    columns.removeDuplicates();
    columns.sort();
    return columns.join(QLatin1Char(','));
}

// The screens that reach the server: left only by going home, and no control of theirs is tapped.
bool ReachesTheServer(TViewEnum view)
{
    return view == TViewEnum::Welcome || view == TViewEnum::Synchronize || view == TViewEnum::Account;
}

// The sub-dialog overlays open in the window, the one on top last.
QList<TSubDialogOverlay *> OpenOverlays(QWidget &window)
{
    QList<TSubDialogOverlay *> open;
    for (TSubDialogOverlay *overlay : window.findChildren<TSubDialogOverlay *>())
        if (overlay->isVisible())
            open << overlay;
    // A dialog opened from a dialog lies inside it or after it.
    std::stable_sort(open.begin(), open.end(),
        [](TSubDialogOverlay *a, TSubDialogOverlay *b) { return b->isAncestorOf(a) ? false : a->isAncestorOf(b); });
    return open;
}

// A control's description without the row it is in: rows of one kind give one shape.
QString ShapeOf(const LookControl &control)
{
    switch (control.kind) {
    case LookControl::Kind::RowButton:
        return QStringLiteral("row button %1 of '%2'").arg(control.rowObject, control.name);
    case LookControl::Kind::Cell:
        return QStringLiteral("cell of '%1'").arg(control.name);
    default:
        return control.description;
    }
}

// Runs the event loop for the given time: a timer fires when it is due, not at the next 10 ms step
// of QTest's waits, which a walk of thousands of taps would wait for again and again.
void RunEvents(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename Condition> bool RunWalkEventsUntil(Condition condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        RunEvents(1);
    }
    return true;
}

// The longest a window defers work it does after a tap: a single-shot timer of a second or more is a
// highlight fading back (a menu entry's, after its tap) or the start's splash, which no look waits for.
constexpr int kLongestDeferredWorkMs = 500;

// Whether a window (or one of its children) still holds deferred work: a single-shot timer to fire.
bool WindowTimerPending()
{
    for (const QWidget *window : QApplication::topLevelWidgets())
        for (const QTimer *timer : window->findChildren<QTimer *>())
            if (timer->isActive() && timer->isSingleShot() && timer->interval() <= kLongestDeferredWorkMs)
                return true;
    return false;
}

} // namespace

QString FrameClassOf(const QWidget *overlay)
{
    for (const QObject *child : overlay->children())
        if (const auto *widget = qobject_cast<const QWidget *>(child); widget && widget->isVisible())
            return QString::fromLatin1(widget->metaObject()->className());
    return QString();
}

void UnmarkEveryFile()
{
    for (TIBF_File *each : objectStore->ObjectManager()->FindAll<TIBF_File>()) {
        if (TVOFileState *state = FindFileStateObjectForFile(each)) {
            state->SetIsModified(false);
            objectStore->ObjectManager()->SaveOrUpdate(state);
        }
    }
    objectStore->ObjectManager()->Flush();
}

// ---- Dialog service --------------------------------------------------------------------------------

void LookDialogs::ShowMessage(const QString &text, std::function<void()> onClose)
{
    messages << text;
    if (onClose)
        onClose();
}

void LookDialogs::MessageDialog(const QString &text, QMessageBox::Icon, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton, Answer onAnswer)
{
    QMessageBox::StandardButton chosen = answer;
    if (confirming) {
        chosen = buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes
            : buttons.testFlag(QMessageBox::Ok)     ? QMessageBox::Ok
                                                    : defaultButton;
    } else if (looking) {
        if (std::popcount(unsigned(buttons.toInt())) > 1)
            questions << text;
        else
            messages << text;
        chosen = buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
            : buttons.testFlag(QMessageBox::No)        ? QMessageBox::No
                                                       : defaultButton;
    }
    if (onAnswer)
        onAnswer(chosen);
}

// ---- The walk -------------------------------------------------------------------------------------

LookWalk::LookWalk(LookDevice &device, LookDialogs &dialogs, const QString &fileName, const QUuid &fileID)
    : device(device)
    , dialogs(dialogs)
    , m_fileName(fileName)
    , m_fileID(fileID)
    , m_store(device.databaseFile(), QDir(device.documentsFolder()).filePath(QStringLiteral("KIRN/Photos")))
{
    const TIBF_File *walked = file();
    m_inspectionFile = walked
        && (walked->FileType() == TEnumFileType::VerificationData
            || walked->FileType() == TEnumFileType::MonitorInspection);
}

TVOApplication &LookWalk::app()
{
    return device.program().application();
}
TPresentationController &LookWalk::presentation()
{
    return app().PresentationController();
}
TViewMain &LookWalk::window()
{
    return device.program().window();
}
TViewEnum LookWalk::currentView()
{
    return presentation().GetCurrentView();
}

TIBF_File *LookWalk::file()
{
    return objectStore->ObjectManager()->Find<TIBF_File>(m_fileID);
}

void LookWalk::settle()
{
    (void)RunWalkEventsUntil([&] { return !presentation().IsTimedChangePending(); }, 20000);
    // A close or a step back is posted, or put off by a millisecond, by a timer with no object a walk can
    // see: one turn of the event loop runs it.
    RunEvents(1);
    // The screens defer their other work by timers of their windows: what those still hold is waited for.
    (void)RunWalkEventsUntil([] { return !WindowTimerPending(); }, 5000);
}

void LookWalk::goHome()
{
    presentation().ClearStack();
    presentation().PresentView(TViewEnum::Home);
    settle();
    // A form that keeps its screen until it is filled in (a new operating schedule) is cancelled.
    if (currentView() != TViewEnum::Home) {
        if (QWidget *layer = screenLayer(currentView())) {
            TapLookControl(window(), layer, ButtonNamed(QStringLiteral("btnCancel")));
            settle();
        }
        presentation().ClearStack();
        presentation().PresentView(TViewEnum::Home);
        settle();
    }
}

bool LookWalk::present(TViewEnum view)
{
    if (currentView() != TViewEnum::Home || !OpenOverlays(window()).isEmpty())
        leave();
    if (view == TViewEnum::Home)
        return currentView() == view;
    app().SetCurrentFile(file());
    try {
        presentation().PresentView(view);
    } catch (...) {
        return false;
    }
    settle();
    if (currentView() != view)
        return false;
    // A screen that opens with a dialog: it is cancelled as a worker would, before the screen's
    // own controls are looked at.
    if (!OpenOverlays(window()).isEmpty()) {
        TapLookControl(window(), OpenOverlays(window()).last(), TapBeside());
        settle();
    }
    restoreViewState();
    return true;
}

LookWalk::ViewState LookWalk::viewStateOf(QWidget *screen) const
{
    ViewState state;
    for (QAbstractButton *button : screen->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || button->objectName().isEmpty())
            continue;
        if (button->isCheckable() && !IsInputButton(button))
            state.switches.insert(button->objectName(), button->isChecked());
        if (m_toggles.contains(button->objectName()))
            state.toggles.insert(button->objectName(), button->text());
    }
    for (const LookControl &choice : LookViewChoices(screen)) {
        if (choice.kind == LookControl::Kind::Tab)
            state.tabs.insert(choice.name, screen->findChild<QTabWidget *>(choice.name)->currentIndex());
        else
            state.choices.insert(choice.name, screen->findChild<QComboBox *>(choice.name)->currentIndex());
    }
    return state;
}

void LookWalk::restoreViewState()
{
    QWidget *screen = screenLayer(currentView());
    if (!screen || !OpenOverlays(window()).isEmpty())
        return;
    const auto first = m_firstSeen.constFind(currentView());
    if (first == m_firstSeen.constEnd()) {
        m_firstSeen.insert(currentView(), viewStateOf(screen));
        return;
    }
    const ViewState now = viewStateOf(screen);
    if (now == *first)
        return;
    for (auto it = first->switches.begin(); it != first->switches.end(); ++it)
        if (now.switches.contains(it.key()) && now.switches.value(it.key()) != it.value()) {
            TapLookControl(window(), screen, ButtonNamed(it.key()));
            settle();
        }
    for (auto it = first->toggles.begin(); it != first->toggles.end(); ++it)
        if (now.toggles.contains(it.key()) && now.toggles.value(it.key()) != it.value()) {
            TapLookControl(window(), screen, ButtonNamed(it.key()));
            settle();
        }
    for (auto it = first->tabs.begin(); it != first->tabs.end(); ++it)
        if (now.tabs.value(it.key(), it.value()) != it.value()) {
            LookControl tab;
            tab.kind = LookControl::Kind::Tab;
            tab.name = it.key();
            tab.column = it.value();
            TapLookControl(window(), screen, tab);
            settle();
        }
    for (auto it = first->choices.begin(); it != first->choices.end(); ++it)
        if (now.choices.value(it.key(), it.value()) != it.value()) {
            LookControl choice;
            choice.kind = LookControl::Kind::Choice;
            choice.name = it.key();
            choice.column = it.value();
            TapLookControl(window(), screen, choice);
            settle();
        }
}

bool LookWalk::reach(const LookPlace &place)
{
    if (!present(place.view))
        return false;
    for (const LookControl &step : place.steps) {
        const TViewEnum before = currentView();
        if (!TapLookControl(window(), topLayer().widget, step))
            return false;
        settle();
        if (currentView() != before)
            restoreViewState();
    }
    return true;
}

QWidget *LookWalk::screenLayer(TViewEnum view)
{
    return window().MainTab(view) ? window().MainTab(view) : window().PopOverTab(view);
}

LookWalk::Layer LookWalk::topLayer()
{
    if (const QList<TSubDialogOverlay *> open = OpenOverlays(window()); !open.isEmpty())
        return { LayerKind::Dialog, open.last() };
    QWidget *screen = screenLayer(currentView());
    if (!screen)
        return { LayerKind::Screen, &window() };
    if (const QList<TfrmMoreMenuEntry *> entries = ShownMenuEntries(screen); !entries.isEmpty()) {
        for (QWidget *holder = entries.first()->parentWidget(); holder; holder = holder->parentWidget())
            if (qobject_cast<TInventoryOverlay *>(holder))
                return { LayerKind::Menu, holder };
    }
    return { LayerKind::Screen, screen };
}

QList<LookControl> LookWalk::openersOf(const Layer &layer)
{
    if (layer.kind == LayerKind::Menu)
        return LookMenuEntries(layer.widget);
    if (layer.kind == LayerKind::Screen && (currentView() == TViewEnum::Home || ReachesTheServer(currentView())))
        return {};
    // The rows first: what a row opens works on the file's data as it came (a later look that
    // writes may rewrite the rows' data for the looks after it).
    return LookRowButtons(layer.widget, m_inspectionFile) + LookCells(layer.widget) + LookButtons(layer.widget, false)
        + LookViewChoices(layer.widget);
}

QList<LookControl> LookWalk::waysOutOf(const Layer &layer)
{
    QList<LookControl> ways;
    if (layer.kind != LayerKind::Menu)
        ways = LookButtons(layer.widget, true);
    if (layer.kind != LayerKind::Screen)
        ways << TapBeside();
    return ways;
}

QString LookWalk::signature(bool withRows)
{
    const Layer layer = topLayer();
    QStringList parts;
    for (const LookControl &control : openersOf(layer) + waysOutOf(layer))
        parts << (withRows ? control.description : ShapeOf(control));
    parts.removeDuplicates();
    parts.sort();
    // A switch shows its state, a page or a dialog its title.
    for (QAbstractButton *button : layer.widget->findChildren<QAbstractButton *>())
        if (button->isVisible() && button->isCheckable())
            parts << button->objectName() + (button->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off"));
    const QString kind = layer.kind == LayerKind::Dialog ? QStringLiteral("dialog ") + FrameClassOf(layer.widget)
        : layer.kind == LayerKind::Menu                  ? QStringLiteral("menu")
                                                         : QStringLiteral("screen");
    return ViewEnumName(currentView()) + QLatin1Char(' ') + kind + QLatin1Char('|') + parts.join(QLatin1Char('|'));
}

QString LookWalk::closeTop(bool keep)
{
    QStringList ways;
    for (int round = 0; round < 3; ++round) {
        const Layer layer = topLayer();
        if (layer.kind == LayerKind::Screen)
            break;
        // A dialog is cancelled where it can be (or, keeping, left by its Done); one that keeps its
        // work on a tap beside it is closed by its own way out.
        QList<LookControl> closing
            = layer.kind == LayerKind::Dialog ? LookButtons(layer.widget, true) : QList<LookControl>();
        std::stable_sort(closing.begin(), closing.end(), [keep](const LookControl &a, const LookControl &b) {
            return a.description.contains(QLatin1String("Cancel")) != keep
                && b.description.contains(QLatin1String("Cancel")) == keep;
        });
        closing << TapBeside();
        for (const LookControl &way : closing) {
            if (TapLookControl(window(), layer.widget, way)) {
                ways << way.description;
                break;
            }
        }
        settle();
    }
    return ways.join(QStringLiteral(", then "));
}

void LookWalk::leave(bool keep)
{
    closeTop(keep);
    // Back, screen after screen, as a worker goes home.
    for (int screen = 0; screen < 4 && currentView() != TViewEnum::Home; ++screen) {
        const TViewEnum before = currentView();
        QWidget *layer = screenLayer(before);
        if (!layer || topLayer().kind != LayerKind::Screen
            || !TapLookControl(window(), layer, ButtonNamed(QStringLiteral("btnLeft"))))
            break;
        settle();
        closeTop(keep);
        if (currentView() == before)
            break;
    }
    if (currentView() != TViewEnum::Home)
        goHome();
}

void LookWalk::startAgain(bool putBack)
{
    device.stop();
    if (putBack)
        m_store.RestoreSnapshot();
    device.start();
    if (!device.waitFor([&] { return currentView() == TViewEnum::Home; }, 60000))
        faults << QStringLiteral("%1: the program did not start again").arg(m_fileName);
    settle();
    m_firstSeen.clear();
    // A start changes nothing: what it wrote is a fault of its own.
    const LookStore now = m_store.Read();
    const QStringList changes = now.ChangesSince(putBack ? m_snapshot : m_before);
    m_walked << Walked { m_root, m_walked.isEmpty() ? QString() : m_walked.last().place,
        putBack ? QStringLiteral("(the store put back as it came, the program started again)")
                : QStringLiteral("(the program started again)") };
    if (!changes.isEmpty()) {
        ++faultyLooks;
        faults << QStringLiteral("the program started again after the failure, on %1:\n      %2")
                      .arg(m_fileName, changes.join(QStringLiteral("\n      ")));
    }
    m_before = now;
    startLook();
}

void LookWalk::startLook()
{
    dialogs.questions.clear();
    dialogs.messages.clear();
    dialogs.errors.clear();
}

void LookWalk::judge(const QString &place, const QString &how)
{
    ++looks;
    const QString what = place + how;
    QString line = what;
    if (!dialogs.messages.isEmpty())
        line += QStringLiteral(" (told: \"%1\")").arg(dialogs.messages.join(QStringLiteral("\", \"")));
    m_walked << Walked { m_root, place, line };
    QStringList found;
    if (currentView() != TViewEnum::Home)
        found << QStringLiteral("could not be left");
    QElapsedTimer reading;
    reading.start();
    const LookStore now = m_store.Read();
    const QStringList changes = now.ChangesSince(m_before);
    m_readingMs += reading.elapsed();
    found << changes;
    for (const QString &question : dialogs.questions)
        found << QStringLiteral("asked \"%1\"").arg(question);
    for (const QString &error : dialogs.errors)
        found << QStringLiteral("showed the failure \"%1\"").arg(error);
    if (!found.isEmpty()) {
        ++faultyLooks;
        faults << QStringLiteral("%1, on %2:\n      %3").arg(what, m_fileName, found.join(QStringLiteral("\n      ")));
    }
    const bool failed = !dialogs.errors.isEmpty();
    startLook();
    m_before = now;
    // What a look wrote would hide what the next looks write (a value already rewritten is not
    // rewritten again): the store is put back as the walk found it, and the program started
    // again on it. Once for each kind of change (the same columns changed), up to a bound, so
    // that a walk over a faulty program stays affordable: a rewrite every visit of a screen makes
    // is reported once, not for every look that passes through it.
    if (m_snapshotTaken && !changes.isEmpty() && m_putBack < kMaxPutBack && !m_kindsPutBack.contains(KindOf(changes))) {
        m_kindsPutBack.insert(KindOf(changes));
        ++m_putBack;
        startAgain(true);
        return;
    }
    if (failed)
        startAgain(false);
    // A mark is taken back, so that the next look is judged on its own.
    if (std::any_of(changes.begin(), changes.end(),
            [](const QString &change) { return change.startsWith(QLatin1String("VOFILE_STATE.IS_MODIFIED")); })) {
        UnmarkEveryFile();
        m_before = m_store.Read();
    }
}

void LookWalk::exploreScreen(const LookPlace &place)
{
    ++m_root;
    if (!reach(place)) {
        leave();
        judge(place.name, QStringLiteral(" (not presented)"));
        return;
    }
    const Layer layer = topLayer();
    Found found { place, waysOutOf(layer), openersOf(layer), QString() };
    goHome();
    judge(place.name, QStringLiteral(", left by going home"));
    m_found << found;
    walkFound();
}

void LookWalk::walkFound()
{
    while (!m_found.isEmpty())
        explore(m_found.takeFirst());
}

void LookWalk::explore(const Found &found)
{
    const LookPlace &place = found.place;
    for (const LookControl &way : found.ways) {
        if (way.description == found.taken)
            continue;
        if (!reach(place)) {
            leave();
            judge(place.name, QStringLiteral(" (not reached again)"));
            return;
        }
        if (!TapLookControl(window(), topLayer().widget, way))
            m_walked << Walked { m_root, place.name,
                place.name + QStringLiteral(" (%1 not reached)").arg(way.description) };
        settle();
        leave();
        judge(place.name, QStringLiteral(", left by ") + way.description);
    }
    if (place.steps.size() >= kMaxSteps)
        return;
    for (const LookControl &opener : found.openers)
        follow(found, opener);
}

void LookWalk::follow(const Found &found, const LookControl &opener)
{
    const LookPlace &place = found.place;
    LookPlace child = place;
    child.steps << opener;
    child.name = place.name + QStringLiteral(" > ") + opener.description;
    if (!reach(place)) {
        leave();
        judge(child.name, QStringLiteral(" (its place not reached again)"));
        return;
    }
    const TViewEnum viewBefore = currentView();
    const QString before = signature(true);
    const LayerKind tappedIn = topLayer().kind;
    QPointer<QAbstractButton> button;
    QString buttonText;
    if (opener.kind == LookControl::Kind::Button) {
        button = topLayer().widget->findChild<QAbstractButton *>(opener.name);
        buttonText = button ? button->text() : QString();
    }
    const bool tapped = TapLookControl(window(), topLayer().widget, opener);
    settle();
    // A tap whose handler failed opened nothing to walk through; the look is judged (and the
    // program started again) all the same.
    const bool failed = !dialogs.errors.isEmpty();
    if (button && button->isVisible() && button->text() != buttonText && !buttonText.isEmpty())
        m_toggles.insert(opener.name);
    const TViewEnum viewAfter = currentView();
    const QString after = tapped ? signature(true) : before;
    const Layer layer = topLayer();
    // A screen's page or mode is one place whatever led to it; a dialog or a menu is one of a
    // shape (the same controls, other rows' names), of which two are walked through.
    const QString shape = layer.kind == LayerKind::Screen ? after : signature(false);
    const int walksAllowed = layer.kind == LayerKind::Screen ? 1 : kWalksPerShape;
    Found next { child, waysOutOf(layer), openersOf(layer), QString() };
    const QList<LookControl> fields = layer.kind == LayerKind::Dialog ? LookFields(layer.widget) : QList<LookControl>();
    // A pop-up or a page of the same screen keeps the screen's own controls: only what it adds is
    // followed from it.
    if (layer.kind == LayerKind::Screen && tappedIn == LayerKind::Screen && viewAfter == viewBefore) {
        QStringList known;
        for (const LookControl &control : found.openers + found.ways)
            known << control.description;
        next.openers.erase(std::remove_if(next.openers.begin(), next.openers.end(),
                               [&](const LookControl &control) { return known.contains(control.description); }),
            next.openers.end());
    }
    // What the tap opened is left: a dialog or a menu by its first way, a screen by going home.
    next.taken = closeTop();
    if (next.taken.isEmpty())
        goHome();
    else
        leave();
    const QString leftBy
        = next.taken.isEmpty() ? QStringLiteral("going home") : next.taken + QStringLiteral(", then back");
    if (!tapped || failed) {
        judge(child.name, (tapped ? QStringLiteral(", left by ") + leftBy : QStringLiteral(" (not reached)")));
        return;
    }
    if (after == before && viewAfter == viewBefore) {
        judge(child.name, QStringLiteral(" (opened nothing), left by ") + leftBy);
        // Inside a dialog a tap that opens nothing may still show something: a note read (its row
        // tapped, then the memo, then the list again) is left by each of the dialog's ways out.
        const bool row = opener.kind == LookControl::Kind::Cell || opener.kind == LookControl::Kind::RowButton;
        const bool field = opener.kind == LookControl::Kind::Field;
        const QString rowShape = before + QLatin1Char('|') + ShapeOf(opener);
        if (tappedIn != LayerKind::Dialog || (!row && !field) || m_walksPerShape.value(rowShape, 0) >= kWalksPerShape)
            return;
        m_walksPerShape[rowShape] += 1;
        next.openers.clear();
        if (row && !place.steps.isEmpty() && place.steps.last().kind != LookControl::Kind::Field)
            next.openers = fields;
        else if (field && !place.steps.isEmpty())
            next.openers = { place.steps.last() };
        m_found << next;
        return;
    }
    m_reachedScreens.insert(viewAfter);
    const int walks = m_walksPerShape.value(shape, 0);
    if (walks >= walksAllowed) {
        judge(child.name, QStringLiteral(" (walked through before), left by ") + leftBy);
        return;
    }
    m_walksPerShape.insert(shape, walks + 1);
    judge(child.name, QStringLiteral(", left by ") + leftBy);
    m_found << next;
}

void LookWalk::VisitFromHome(const std::function<void()> &open)
{
    dialogs.looking = true;
    startLook();
    m_before = m_store.Read();
    open();
    goHome();
    judge(QStringLiteral("CaseData"), QStringLiteral(" (first visit, from the home list), left by going home"));
    dialogs.looking = false;
}

void LookWalk::Walk(const QList<TViewEnum> &screens)
{
    dialogs.looking = true;
    startLook();
    m_before = m_store.Read();
    m_snapshot = m_before;
    m_store.SaveSnapshot();
    m_snapshotTaken = true;
    QElapsedTimer timer;
    timer.start();
    m_reachedScreens.insert(TViewEnum::CaseData);
    exploreScreen({ TViewEnum::CaseData, {}, QStringLiteral("CaseData") });
    for (const TViewEnum view : screens) {
        if (m_reachedScreens.contains(view))
            continue;
        m_reachedScreens.insert(view);
        const QString name = ViewEnumName(view) + QStringLiteral(" (presented)");
        if (ReachesTheServer(view)) {
            ++m_root;
            if (present(view)) {
                goHome();
                judge(name, QStringLiteral(", left by going home"));
            }
            continue;
        }
        exploreScreen({ view, {}, name });
    }
    // The walk went by distance from each screen; it reads as a tree of places.
    std::stable_sort(m_walked.begin(), m_walked.end(),
        [](const Walked &a, const Walked &b) { return std::tie(a.root, a.place) < std::tie(b.root, b.place); });
    for (const Walked &look : m_walked)
        opened << look.line;
    opened << QStringLiteral("%1 looks in %2 s (%3 s reading the store; the store put back %4 times)")
                  .arg(looks)
                  .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
                  .arg(m_readingMs / 1000.0, 0, 'f', 1)
                  .arg(m_putBack);
    dialogs.looking = false;
}

} // namespace kirn
