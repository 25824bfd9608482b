// The edit sweep: a worker signs in on a fresh device and the first synchronisation brings the
// files the test server holds for them; then RapidCheck draws edits. Each starts from the home
// screen: a file, a screen of it, taps as the looking-only sweep finds them (what opens a dialog, a
// menu, another screen) to a place, one input of that place changed through the window (text,
// number, memo, an entry chosen, the shown entry chosen again, a check box, a date or time stepped,
// a count stepped, a stroke drawn, a row added or removed) and a way out of it: a button of the
// place (Done, OK, Cancel, Close, back), a tap beside a dialog, the device's back key, Home,
// another tile, the window's close or the end of the session (SIGTERM), the last two with the
// program started again. Every way but Cancel stores what the place showed: the store changed and
// holds the value shown, the file is marked; in Item Info of a lamp, the seed's rule's Lamp type
// "LED" is stored with it. Cancel stores nothing. At the end the built program starts on the store
// and changes nothing (every edit survives), and a synchronisation brings every value the store
// holds to the test server.
//
// A fixed sample runs in CI; RC_PARAMS="seed=N max_success=M" runs M edits from seed N (the README
// names the command). A failure prints the seed, the edit as drawn and its shrunk form.
#include "app/controls/sub_dialog.h"
#include "app/presentation_controller.h"
#include "app/view_main.h"
#include "edit_sweep.h"
#include "fixtures/settle_timers.h"
#include "helpers/guid_text.h"
#include "model/ibf_file.h"
#include "sweep_fixture.h"

#include <rapidcheck.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <sstream>

namespace kirn {
namespace {

// The sample CI runs: its seed and how many edits.
constexpr uint64_t kSampleSeed = 87;
constexpr int kSampleEdits = 10;
// How many taps lead from a screen to the place of an edit at most.
constexpr int kMostSteps = 4;

constexpr const char *kUserName = "ina.installer";
constexpr const char *kPassword = "Install&Pass+1";

// The screens an edit starts from: the dashboard and the screens of the file a worker presents from
// it. Not those that reach the server, sign in, make a new file or take photos, nor those that edit
// what their opener chose (a schedule, a tiered cost, a measure), which the walk reaches from it.
const QList<TViewEnum> kStartScreens = { TViewEnum::CaseData, TViewEnum::ClientInfo, TViewEnum::MeasuresAndNotes,
    TViewEnum::CaseComplete, TViewEnum::OperatingSchedules, TViewEnum::NewOperatingSchedule, TViewEnum::BuildingInfo,
    TViewEnum::Attachments, TViewEnum::ListViewDisplay, TViewEnum::Drawings, TViewEnum::EditProposalNew };

// A way out of the place of an edit.
struct WayOut {
    enum class Kind { Control, BackKey, Home, Tile, Close, Terminate };
    Kind kind = Kind::Control;
    LookControl control;
    QString description;
    // Cancel: nothing of the edit is stored.
    bool cancels = false;
};

// Buttons of a screen's side bar that present another screen.
bool InSideBar(const QWidget *widget)
{
    for (const QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget())
        if (QString::fromLatin1(holder->metaObject()->className()).startsWith(QLatin1String("TSide")))
            return true;
    return false;
}

// The texts that a file's JSON keeps inside its strings as Base64 (a recommended item's), decoded.
QString TextsInsideOf(const QByteArray &json)
{
    QString texts;
    static const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/]{16,}={0,2}$"));
    const std::function<void(const nlohmann::json &)> visit = [&](const nlohmann::json &value) {
        if (value.is_string()) {
            const QString text = QString::fromStdString(value.get<std::string>());
            if (base64.match(text).hasMatch())
                texts += QString::fromUtf8(QByteArray::fromBase64(text.toLatin1())) + QLatin1Char('\n');
        } else if (value.is_structured()) {
            for (const nlohmann::json &member : value)
                visit(member);
        }
    };
    visit(nlohmann::json::parse(json.toStdString(), nullptr, false));
    return texts;
}

// The keys of the files the seed's server holds locked.
QSet<QUuid> LockedOnTheServer()
{
    QFile list(QStringLiteral(KIRN_TEST_SERVER_SEED "/files.json"));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    QSet<QUuid> keys;
    const nlohmann::json files = nlohmann::json::parse(list.readAll().toStdString(), nullptr, false);
    for (const nlohmann::json &file : files.is_array() ? files : nlohmann::json::array())
        if (file.value("locked", false))
            keys << QUuid(QString::fromStdString(file["descriptor"].value("id", std::string())));
    return keys;
}

// Whether a box for text inside the layer has the focus, ready to take what the person types.
bool OpensATextToType(const QWidget *layer)
{
    QWidget *focused = QApplication::focusWidget();
    if (focused == nullptr || !layer->isAncestorOf(focused))
        return false;
    if (auto *memo = qobject_cast<QPlainTextEdit *>(focused))
        return !memo->isReadOnly();
    if (auto *edit = qobject_cast<QLineEdit *>(focused))
        return !edit->isReadOnly();
    return false;
}

// One of count choices that the place offers. A case that shrinks is run again on the program as
// it is then, which may offer fewer: the value drawn is taken modulo what is offered.
int Pick(int count)
{
    // Drawn at full size: RapidCheck's first cases are of size 0, which would draw the first of
    // everything each time and discard the same edit again and again.
    return *rc::gen::resize(100, rc::gen::inRange(0, 1 << 16)) % count;
}

class EditSweepTest : public testing::Test, protected SweepDevice {
protected:
    EditSweepTest()
        : SweepDevice(QStringLiteral(KIRN_TEST_SERVER_SEED))
    {
    }

    // One edit as RapidCheck draws it.
    void edit();
    QList<WayOut> waysOutOf(LookWalk &walk);
    // Takes the way: left, refused (the place stays, saying why) or not taken (not there).
    enum class Taken { Yes, Refused, No };
    Taken take(LookWalk &walk, const WayOut &way);
    void restart();
    bool isMarked(const QUuid &file);

    QList<std::pair<QUuid, QString>> files;
    // The values each kept edit stored, by file: what the end's synchronisation brings to the server.
    std::map<QUuid, QStringList> storedValues;
    QSet<QUuid> editedFiles;
    quint32 editsMade = 0;
};

bool EditSweepTest::isMarked(const QUuid &file)
{
    const QString key = GuidToText(file).mid(1, 36);
    return device.stored(QStringLiteral("SELECT IS_MODIFIED FROM VOFILE_STATE WHERE upper(FILE_OID) LIKE '%%1%'")
                             .arg(key.toUpper()))
        == QStringLiteral("1");
}

void EditSweepTest::restart()
{
    device.start();
    (void)device.waitFor([&] { return currentView() == TViewEnum::Home; }, 60000);
    SettleTimers(20);
}

QList<WayOut> EditSweepTest::waysOutOf(LookWalk &walk)
{
    QList<WayOut> ways;
    const LookWalk::Layer layer = walk.topLayer();
    for (const LookControl &control : walk.waysOutOf(layer)) {
        WayOut way;
        way.control = control;
        way.description = control.description;
        way.cancels = control.description.contains(QLatin1String("Cancel"));
        ways << way;
    }
    if (layer.kind == LookWalk::LayerKind::Screen) {
        for (QAbstractButton *button : layer.widget->findChildren<QAbstractButton *>()) {
            if (!Tappable(button))
                continue;
            WayOut way;
            way.control = ButtonNamed(button->objectName());
            if (button->objectName() == u"btnSwitchCase") {
                way.kind = WayOut::Kind::Home;
                way.description = QStringLiteral("Home");
            } else if (InSideBar(button) && !LookLeavesAlone(button->objectName(), button->text())) {
                way.kind = WayOut::Kind::Tile;
                way.description = QStringLiteral("the tile %1").arg(ButtonDescription(button));
            } else {
                continue;
            }
            ways << way;
        }
    }
    for (const auto &[kind, description] :
        { std::pair { WayOut::Kind::BackKey, "the back key" }, std::pair { WayOut::Kind::Close, "the window's close" },
            std::pair { WayOut::Kind::Terminate, "the end of the session (SIGTERM)" } }) {
        WayOut way;
        way.kind = kind;
        way.description = QString::fromLatin1(description);
        ways << way;
    }
    return ways;
}

EditSweepTest::Taken EditSweepTest::take(LookWalk &walk, const WayOut &way)
{
    const LookWalk::Layer layer = walk.topLayer();
    const TViewEnum view = walk.currentView();
    // The place is still shown after its way out: the way was refused.
    const auto left = [&] {
        return walk.currentView() != view
                || (layer.kind != LookWalk::LayerKind::Screen && walk.topLayer().widget != layer.widget)
            ? Taken::Yes
            : Taken::Refused;
    };
    switch (way.kind) {
    case WayOut::Kind::Control:
    case WayOut::Kind::Home:
    case WayOut::Kind::Tile: {
        if (!TapLookControl(walk.window(), layer.widget, way.control))
            return Taken::No;
        walk.settle();
        return left();
    }
    case WayOut::Kind::BackKey: {
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused && walk.window().isAncestorOf(focused) ? focused : &walk.window(), Qt::Key_Back);
        walk.settle();
        return left();
    }
    case WayOut::Kind::Close:
    case WayOut::Kind::Terminate:
        // The end of the program leaves a screen whatever it answers; a screen that refuses to be
        // left as it is (a form its Done refuses) loses nothing that Done would have kept.
        if (layer.kind == LookWalk::LayerKind::Screen
            && !app().PresentationController().GetViewController(view)->CanLeaveView())
            return Taken::Refused;
        if (way.kind == WayOut::Kind::Terminate)
            device.program().LeaveForProgramEnd();
        device.stop();
        restart();
        return Taken::Yes;
    }
    return Taken::No;
}

void EditSweepTest::edit()
{
    const auto [fileID, fileName] = files[Pick(int(files.size()))];
    const TViewEnum start = kStartScreens[Pick(int(kStartScreens.size()))];
    LookWalk walk(device, dialogs, fileName, fileID);
    // On the way a question is answered as a look answers it; the edit answers its own.
    dialogs.looking = true;
    QString place = fileName + QStringLiteral(": ") + ViewEnumName(start);
    RC_LOG() << place.toStdString() << std::endl;
    RC_PRE(walk.present(start));
    const TIBF_File *opened = walk.file();
    const bool inspectionFile = opened
        && (opened->FileType() == TEnumFileType::VerificationData
            || opened->FileType() == TEnumFileType::MonitorInspection);

    // Taps to a place, then one of its inputs changed. A button that adds something and opens a
    // form or another screen for it is a step to the place where the edit is made.
    LookStoreReader reader(
        device.databaseFile(), QDir(device.documentsFolder()).filePath(QStringLiteral("KIRN/Photos")));
    EditControl control;
    // A step on the way added something whose box the walk's leaving keeps (a note being typed).
    bool addedOnTheWay = false;
    LookStore before;
    std::optional<QString> shown;
    for (int step = 0;; ++step) {
        const LookWalk::Layer layer = walk.topLayer();
        const QList<EditControl> inputs = EditControlsOf(layer.widget, inspectionFile);
        const QList<LookControl> openers = step < kMostSteps ? walk.openersOf(layer) : QList<LookControl>();
        if (inputs.isEmpty() && openers.isEmpty()) {
            walk.leave();
            RC_DISCARD("a place without inputs: " + place.toStdString());
        }
        const int choice = Pick(int(inputs.size() + openers.size()));
        if (choice < inputs.size()) {
            control = inputs[choice];
            const auto value = *rc::gen::resize(100, rc::gen::arbitrary<quint32>());
            before = reader.Read();
            dialogs.messages.clear();
            dialogs.questions.clear();
            dialogs.errors.clear();
            dialogs.confirming = true;
            const TViewEnum view = walk.currentView();
            // Each edit types a value of its own, also when a case runs again while it shrinks.
            shown = MakeEdit(walk.window(), control, value ^ (++editsMade * 2654435761u), [&walk] { walk.settle(); });
            walk.settle();
            dialogs.confirming = false;
            // A button that adds something and opens a form, another screen or a box for its text
            // (a new note, which the program does not add twice with the same text) is a step to
            // the place of the edit.
            const bool opensAPlace = walk.currentView() != view || walk.topLayer().widget != layer.widget;
            if (control.kind != EditControl::Kind::AddRow || (!opensAPlace && !OpensATextToType(layer.widget)))
                break;
            if (step >= kMostSteps) {
                // A form the add opened past the last step is left untyped: a look, which adds
                // nothing. A new entry's text box in place holds the entry added.
                if (!opensAPlace)
                    break;
                walk.leave();
                RC_DISCARD("the add opened a form past the last step: " + place.toStdString());
            }
            addedOnTheWay = true;
            place += QStringLiteral(" > ") + control.description;
            RC_LOG() << "  > " << control.description.toStdString() << std::endl;
            continue;
        }
        const LookControl &opener = openers[choice - inputs.size()];
        place += QStringLiteral(" > ") + opener.description;
        RC_LOG() << "  > " << opener.description.toStdString() << std::endl;
        const bool tapped = TapLookControl(walk.window(), layer.widget, opener);
        walk.settle();
        const TViewEnum now = walk.currentView();
        if (!tapped || now == TViewEnum::Home || now == TViewEnum::Synchronize || now == TViewEnum::Welcome
            || now == TViewEnum::Account || now == TViewEnum::NewFileWithProgram || now == TViewEnum::PhotoDevice) {
            walk.leave();
            RC_DISCARD("the walk left the file: " + place.toStdString());
        }
    }
    const LookWalk::Layer layer = walk.topLayer();
    const QString frame = layer.kind == LookWalk::LayerKind::Dialog ? FrameClassOf(layer.widget) : QString();
    const QList<WayOut> ways = waysOutOf(walk);
    const WayOut way = ways[Pick(int(ways.size()))];
    const QString line
        = QStringLiteral("%1: %2%3, left by %4")
              .arg(place, control.description,
                  shown && !shown->isEmpty() ? QStringLiteral(" = \"%1\"").arg(shown->left(60)) : QString(),
                  way.description);
    RC_LOG() << "  " << line.toStdString() << std::endl;
    // Each edit is told as it is made, so that a crash names the edit it came with.
    std::cout << "  " << line.toStdString() << std::endl;
    if (!shown) {
        walk.leave();
        RC_DISCARD("the control took no edit: " + line.toStdString());
    }
    dialogs.confirming = true;
    const Taken taken = take(walk, way);
    // A Cancel that leaves the place in place closed a panel of it (a search's Cancel inside Item
    // Info): the place is then left by a way that keeps, and keeps the edit.
    const bool cancelled = way.cancels && taken == Taken::Yes;
    walk.leave(true);
    dialogs.confirming = false;
    const LookStore after = reader.Read();
    const QStringList changes = after.ChangesSince(before);
    const bool marked = isMarked(fileID);
    UnmarkEveryFile();
    // A fault is told at once with what the store changed: a case that fails once and not when
    // it is run again still says what went wrong.
    const auto expect = [&](bool holds, const char *what) {
        if (holds)
            return;
        std::cout << "FAULT: " << line.toStdString() << ": " << what
                  << "\n    changed: " << changes.join(QStringLiteral("\n    ")).toStdString() << std::endl;
        RC_FAIL(what);
    };
    // A form that its Done refuses (a name or a number missing) is refused by every way that keeps,
    // saying why: nothing is lost that Done would have kept. The walk's leaving afterwards may store
    // what a step on the way opened (a note being typed); the refused value is not among it.
    const QStringList valuesStored = after.ValuesChangedSince(before);
    const bool shownStored = !shown->isEmpty()
        && std::any_of(
            valuesStored.begin(), valuesStored.end(), [&](const QString &value) { return value.contains(*shown); });
    if ((changes.isEmpty() || (!shown->isEmpty() && !shownStored)) && !cancelled
        && (taken == Taken::Refused || !dialogs.messages.isEmpty()))
        RC_DISCARD("the way out was refused: " + dialogs.messages.join(QLatin1Char(' ')).toStdString());
    expect(taken != Taken::No, "the way out could not be taken");
    expect(walk.currentView() == TViewEnum::Home, "the place could not be left");
    expect(dialogs.errors.isEmpty(), "a failure was shown");
    if (cancelled) {
        // What a step on the way added is kept when the walk leaves the screen: the Cancel is then
        // judged by its place's own value.
        if (addedOnTheWay && !shown->isEmpty()) {
            expect(!shownStored, "Cancel stored the value");
            return;
        }
        expect(changes.isEmpty(), "Cancel stored something");
        expect(!marked, "Cancel marked the file");
        return;
    }
    // The entry the box showed, picked again where the store holds it already, has nothing to
    // store: the store and the mark stay as they were.
    if (control.kind == EditControl::Kind::ChoiceShown && changes.isEmpty()) {
        expect(!marked, "a pick that stored nothing marked the file");
        return;
    }
    expect(!changes.isEmpty(), "nothing was stored");
    expect(marked, "the file was not marked");
    editedFiles.insert(fileID);
    if (!shown->isEmpty()) {
        // The value as the place showed it, in a changed column or a row added.
        expect(shownStored, "the value shown is not what was stored");
        if (control.kind == EditControl::Kind::Text || control.kind == EditControl::Kind::Memo)
            storedValues[fileID] << *shown;
    }
    if (frame == u"TSubViewFrmItemInfo") {
        // The seed's rule sets the Lamp type of a lamp whenever a field changes and when the
        // dialog closes: what the dialog showed is what the store holds.
        static const QRegularExpression rowOf(QStringLiteral("row (\\d+):"));
        for (const QString &change : changes) {
            if (!change.startsWith(QLatin1String("ZAZ_AREA_ITEM.")))
                continue;
            for (const QRegularExpressionMatch &row : rowOf.globalMatch(change)) {
                const QString lamp
                    = device.stored(QStringLiteral("SELECT quote(S100_1) FROM ZAZ_AREA_ITEM WHERE rowid = %1 AND "
                                                   "CLASS_IDENTIFIER = 'Lamp'")
                                        .arg(row.captured(1)));
                expect(lamp.isEmpty() || lamp == QStringLiteral("'LED'"), "a lamp's type is not the rule's LED");
            }
        }
    }
}

TEST_F(EditSweepTest, EveryEditIsStoredAsShownByEveryWayOutButCancel)
{
    ASSERT_TRUE(server.isListening());
    signIn(kUserName, kPassword);
    if (HasFatalFailure())
        return;
    for (TIBF_File *file : shownFiles())
        files << std::pair { file->ID(), file->FileID() };
    ASSERT_FALSE(files.isEmpty());
    UnmarkEveryFile();
    server.clearRequests();

    // The sample of CI, unless RC_PARAMS asks for another.
    rc::detail::TestParams params = rc::detail::configuration().testParams;
    if (qEnvironmentVariableIsEmpty("RC_PARAMS")) {
        params.seed = kSampleSeed;
        params.maxSuccess = kSampleEdits;
    }
    rc::detail::TestMetadata metadata;
    metadata.id = "EditSweepTest/EveryEditIsStoredAsShownByEveryWayOutButCancel";
    metadata.description = metadata.id;
    std::cout << "The edit sweep makes, from seed " << params.seed << ":" << std::endl;
    const auto result = rc::detail::checkTestable([this] { edit(); }, metadata, params);
    if (!result.template is<rc::detail::SuccessResult>()) {
        std::ostringstream message;
        rc::detail::printResultMessage(result, message);
        FAIL() << message.str() << "\nseed " << params.seed << "; again with RC_PARAMS=\"seed=" << params.seed
               << " max_success=" << params.maxSuccess << "\"";
    }

    // Every edit survives a start of the built program on the store: a start changes nothing.
    for (const QUuid &file : std::as_const(editedFiles)) {
        // The marks the edits set were taken back to judge each edit alone; the program had set them.
        if (TVOFileState *state = FindFileStateObjectForFile(objectStore->ObjectManager()->Find<TIBF_File>(file))) {
            state->SetIsModified(true);
            objectStore->ObjectManager()->SaveOrUpdate(state);
        }
    }
    objectStore->ObjectManager()->Flush();
    device.stop();
    LookStoreReader reader(
        device.databaseFile(), QDir(device.documentsFolder()).filePath(QStringLiteral("KIRN/Photos")));
    const LookStore beforeStart = reader.Read();
    const QString started = device.startProgramProcess();
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    EXPECT_EQ(reader.Read().ChangesSince(beforeStart), QStringList());

    // A synchronisation brings each edited file to the server, with the values its store holds.
    restart();
    for (const QUuid &file : std::as_const(editedFiles))
        EXPECT_TRUE(isMarked(file)) << file.toString().toStdString();
    synchroniseFiles();
    const LookStore kept = reader.Read();
    for (const auto &[file, values] : storedValues) {
        // A file the server holds locked refuses uploads: its edits stay on the device, marked.
        if (LockedOnTheServer().contains(file)) {
            EXPECT_TRUE(isMarked(file)) << file.toString().toStdString();
            continue;
        }
        const QByteArray onServer = server.file(file.toString(QUuid::WithoutBraces).toUpper());
        const QString served = QString::fromUtf8(onServer) + TextsInsideOf(onServer);
        for (const QString &value : values) {
            // A value a later edit replaced is no longer the file's.
            if (kept.Holds(value)) {
                EXPECT_TRUE(served.contains(value)) << value.toStdString() << " is not on the server";
            }
        }
    }
}

} // namespace
} // namespace kirn
