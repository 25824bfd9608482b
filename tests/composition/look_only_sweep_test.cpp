// The looking-only sweep: a worker signs in on a fresh device, and the first synchronisation
// brings the files the test server holds for them; then, file by file, the walk of look_walk.h
// opens every screen and dialog a worker reaches without input and leaves each by every way out.
// After each look every column of every table of the store and every file of the photo folder are
// byte for byte what they were, no file is marked and no question was asked; at the end a
// synchronisation sends no file. One suite a user of a seed: the test server's own seed, and a seed
// of files holding what a server may send (utilities without a vendor or a cost, notes with line
// breaks, a stored proposal with typed costs, a property of a type the editors do not know...).
// What the walk opened is listed in the test output, and every fault on its own line.
#include "app/controls/veltrin_edit.h"
#include "app/presentation_controller.h"
#include "fixtures/settle_timers.h"
#include "fixtures/tap.h"
#include "generated_case_files.h"
#include "helpers/guid_text.h"
#include "look_device.h"
#include "look_walk.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "screens/case/controller_home.h"
#include "screens/case/home.h"
#include "sync/test_server_process.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <iostream>

namespace kirn {
namespace {

// The screens a walk presents when it did not reach them from the dashboard. The welcome screen
// synchronises as it is shown: it is no look at a file.
const QList<TViewEnum> kScreens = { TViewEnum::Account, TViewEnum::ClientInfo, TViewEnum::MeasuresAndNotes,
    TViewEnum::NotePhoto, TViewEnum::CaseComplete, TViewEnum::Synchronize, TViewEnum::OperatingSchedules,
    TViewEnum::NewOperatingSchedule, TViewEnum::ViewEditOperatingSchedule, TViewEnum::PhotoDevice,
    TViewEnum::NewFileWithProgram, TViewEnum::NewTieredCost, TViewEnum::ViewEditTieredCost, TViewEnum::BuildingInfo,
    TViewEnum::Attachments, TViewEnum::PopOverrideControlEnergyReduction, TViewEnum::PopMeasureInfo,
    TViewEnum::ListViewDisplay, TViewEnum::Drawings, TViewEnum::EditProposalNew };

struct SweptUser {
    const char *seedFolder;
    const char *userName;
    const char *password;
    // The user whose sweep of the same seed walks the files this user shares with them: a file is
    // shown the same whoever opened it, so each file of a seed is walked once.
    const char *sharedFilesWalkedFor = nullptr;
};

constexpr SweptUser kInstaller { nullptr, "ina.installer", "Install&Pass+1" };
constexpr SweptUser kInspector { nullptr, "ivo.inspector", "Inspect/Pass=2" };

constexpr SweptUser On(const char *seedFolder, SweptUser user, const char *sharedFilesWalkedFor = nullptr)
{
    user.seedFolder = seedFolder;
    user.sharedFilesWalkedFor = sharedFilesWalkedFor;
    return user;
}

// The keys of the seed's files that it also gives to the user of that profile.
QSet<QUuid> FilesOfTheSeedGivenTo(const char *seedFolder, const char *profileID)
{
    QFile list(QString::fromUtf8(seedFolder) + QStringLiteral("/files.json"));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    QSet<QUuid> keys;
    const nlohmann::json files = nlohmann::json::parse(list.readAll().toStdString(), nullptr, false);
    for (const nlohmann::json &file : files.is_array() ? files : nlohmann::json::array()) {
        const nlohmann::json assigned = file.value("assignedTo", nlohmann::json::array());
        if (std::find(assigned.begin(), assigned.end(), profileID) != assigned.end())
            keys << QUuid(QString::fromStdString(file["descriptor"].value("id", std::string())));
    }
    return keys;
}

// One sweep of a user of a seed: the test server serving the seed folder, the device signed in.
class LookOnlySweep {
public:
    // seedFolder: a folder of the test server's seed other than the user's (a generated one);
    // expectedFileIDs: files the sweep must find on the home screen.
    explicit LookOnlySweep(SweptUser user, const QString &seedFolder = QString(), QStringList expectedFileIDs = {})
        : user(user)
        , seedFolder(seedFolder.isEmpty() ? QString::fromUtf8(user.seedFolder) : seedFolder)
        , expectedFileIDs(std::move(expectedFileIDs))
        , server { { QStringLiteral("--seed"), this->seedFolder } }
    {
    }

    void Sweep();

private:
    static bool HasFatalFailure() { return testing::Test::HasFatalFailure(); }

    TVOApplication &app() { return device.program().application(); }
    TViewEnum currentView() { return app().PresentationController().GetCurrentView(); }

    void tap(const QString &objectName)
    {
        QWidget *widget = nullptr;
        ASSERT_TRUE(device.waitFor([&] { return (widget = device.find<QWidget>(objectName)) != nullptr; }, 20000))
            << objectName.toStdString();
        kirn::Tap(widget);
        QCoreApplication::processEvents();
    }

    void type(const QString &objectName, const QString &text)
    {
        auto *edit = device.find<QLineEdit>(objectName);
        ASSERT_NE(edit, nullptr) << objectName.toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    void waitFor(TViewEnum view)
    {
        ASSERT_TRUE(device.waitFor([&] { return currentView() == view; }, 60000))
            << ViewEnumName(view).toStdString() << " did not come; "
            << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    }

    // The device as a worker gets it: signed in on the welcome screen, whose first synchronisation
    // brought the files as the server holds them.
    void signIn()
    {
        device.start();
        ASSERT_TRUE(
            device.waitFor([&] { return device.find<TVeltrinEdit>(QStringLiteral("edtUsername")) != nullptr; }));
        // Every file the user is given comes, whatever its assessment date (the locked file has
        // none, the inspection file's is three days off): the worker widened the window of days
        // on the account screen before synchronising.
        TVOSettings *settings = app().Settings();
        ASSERT_NE(settings, nullptr);
        settings->SetSiteAssessmentDaysFromNow(0);
        objectStore->ObjectManager()->SaveOrUpdate(settings);
        objectStore->ObjectManager()->Flush();
        type(QStringLiteral("edtURL"), server.url());
        type(QStringLiteral("edtUsername"), QString::fromLatin1(user.userName));
        type(QStringLiteral("edtPassword"), QString::fromLatin1(user.password));
        tap(QStringLiteral("btnFinalizeAccountSetup"));
        waitFor(TViewEnum::Home);
        SettleTimers(20);
    }

    // The files the home screen lists, in its order, once it lists them.
    QList<TIBF_File *> shownFiles()
    {
        THome *home = device.program().window().findChild<THome *>();
        if (!home)
            return {};
        (void)device.waitFor([&] { return !home->Controller().ShownFiles().isEmpty(); }, 20000);
        return home->Controller().ShownFiles();
    }

    // The file's first visit as a worker makes it: its row's "View Project" on the home screen.
    void openFromHome(int row)
    {
        TVOListView *list = nullptr;
        ASSERT_TRUE(device.waitFor(
            [&] {
                list = device.find<TVOListView>(QStringLiteral("VOListView1"));
                return list && list->ItemCount() > row;
            },
            20000));
        TVOListItemObject *object = list->GetItem(row)->Objects().FindObject(QStringLiteral("ButtonRight"));
        ASSERT_NE(object, nullptr);
        // A row's buttons are placed when the list draws it; a person taps what is drawn.
        list->ScrollTo(row);
        ASSERT_TRUE(device.waitFor([&] { return !object->LocalRect().isEmpty(); }, 20000));
        kirn::Tap(list, object->LocalRect().center().toPoint());
        waitFor(TViewEnum::CaseData);
        SettleTimers(100);
    }

    const SweptUser user;
    const QString seedFolder;
    const QStringList expectedFileIDs;
    LookDialogs dialogs;
    TestServerProcess server;
    LookDevice device;
};

void LookOnlySweep::Sweep()
{
    ASSERT_TRUE(server.isListening());
    signIn();
    if (HasFatalFailure())
        return;
    server.clearRequests();

    // The files by their keys: a walk may load them anew.
    QList<std::pair<QUuid, QString>> files;
    for (TIBF_File *file : shownFiles())
        files << std::pair { file->ID(),
            QStringLiteral("%1 (%2, %3)")
                .arg(file->FileID(), EnumInfoOf(file->FileType()).valueName(int(file->FileType())),
                    file->ClientInfo() ? QStringLiteral("\"%1\"").arg(file->ClientInfo()->Company())
                                       : QStringLiteral("no client")) };
    ASSERT_FALSE(files.isEmpty());
    for (const QString &fileID : expectedFileIDs)
        ASSERT_TRUE(std::any_of(files.begin(), files.end(),
            [&](const auto &file) { return file.second.startsWith(fileID + QLatin1Char(' ')); }))
            << fileID.toStdString() << " did not arrive: the synchronisation refused a value of it (see the log)";
    QStringList opened;
    if (user.sharedFilesWalkedFor) {
        const QSet<QUuid> walkedElsewhere = FilesOfTheSeedGivenTo(user.seedFolder, user.sharedFilesWalkedFor);
        ASSERT_FALSE(walkedElsewhere.isEmpty()) << "the seed lists no file of " << user.sharedFilesWalkedFor;
        for (auto file = files.begin(); file != files.end();)
            if (walkedElsewhere.contains(file->first)) {
                opened << file->second + QStringLiteral(": walked by the sweep of ")
                        + QString::fromUtf8(user.sharedFilesWalkedFor);
                file = files.erase(file);
            } else {
                ++file;
            }
        ASSERT_FALSE(files.isEmpty()) << "every file of this user is walked by another sweep";
        ASSERT_FALSE(opened.isEmpty()) << "no file of this user is also given to " << user.sharedFilesWalkedFor;
    }
    QStringList faults;
    int faultyLooks = 0;
    for (const auto &[id, name] : files) {
        LookWalk walk(device, dialogs, name, id);
        walk.VisitFromHome([&] {
            const QList<TIBF_File *> shown = shownFiles();
            const auto row = std::find_if(shown.begin(), shown.end(), [&](TIBF_File *f) { return f->ID() == id; });
            ASSERT_NE(row, shown.end()) << name.toStdString();
            openFromHome(int(row - shown.begin()));
        });
        if (HasFatalFailure())
            return;
        walk.Walk(kScreens);
        opened << name + QLatin1Char(':') << walk.opened;
        faults << walk.faults;
        faultyLooks += walk.faultyLooks;
    }

    std::cout << "The looking-only sweep opened and left:\n";
    for (const QString &line : opened)
        std::cout << "  " << line.toStdString() << "\n";
    EXPECT_TRUE(faults.isEmpty()) << faultyLooks << " looks changed the store or asked:\n  "
                                  << faults.join(QStringLiteral("\n  ")).toStdString();

    // A synchronisation after all that looking sends no file and asks nothing.
    app().PresentationController().ClearStack();
    app().PresentationController().PresentView(TViewEnum::Home);
    SettleTimers(20);
    dialogs.messages.clear();
    dialogs.questions.clear();
    dialogs.errors.clear();
    tap(QStringLiteral("btnSync"));
    tap(QStringLiteral("btnSyncFiles"));
    ASSERT_TRUE(device.waitFor([&] { return device.find<QWidget>(QStringLiteral("btnCloseThisWindow")) != nullptr; }))
        << "the run did not end";
    auto *result = device.find<QLabel>(QStringLiteral("lblSuccess"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->text(), QStringLiteral("success"));
    QStringList uploads;
    for (const nlohmann::json &request : server.requests()) {
        const QString path = QString::fromStdString(request.value("path", std::string()));
        if (path.contains(QLatin1String("Files/PostOrPutFile")) || path.contains(QLatin1String("Files/PutFailedFile")))
            uploads << path;
    }
    EXPECT_TRUE(uploads.isEmpty()) << uploads.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty() && dialogs.questions.isEmpty() && dialogs.errors.isEmpty())
        << (dialogs.messages + dialogs.questions + dialogs.errors).join(QLatin1Char('\n')).toStdString();
}

// The test server's own seed, as each of its users receives it: the installer gets the site
// assessment, the installation file and the locked file; the inspector the site assessment, the
// inspection file and the locked file, and walks only the inspection file (the installer's sweep
// walks the other two). The other seed's files hold what a server may send: the
// installer gets two site assessments (utilities without a vendor or a cost, notes with line breaks,
// a stored proposal with typed costs; a fixture whose property is of a type the editors do not
// know), the inspector an installation file and an inspection file.
constexpr SweptUser kSwept[]
    = { On(KIRN_TEST_SERVER_SEED, kInstaller), On(KIRN_TEST_SERVER_SEED, kInspector, "u-installer-1"),
          On(KIRN_TEST_SERVER_SEED_AS_SENT, kInstaller), On(KIRN_TEST_SERVER_SEED_AS_SENT, kInspector) };

template <int kUser> class SweepOf : public testing::Test {
protected:
    void Sweep() { sweep.Sweep(); }
    LookOnlySweep sweep { kSwept[kUser] };
};

using LookOnlySweepOfTheSeedAsInstaller = SweepOf<0>;
using LookOnlySweepOfTheSeedAsInspector = SweepOf<1>;
using LookOnlySweepOfWhatAServerMaySendAsInstaller = SweepOf<2>;
using LookOnlySweepOfWhatAServerMaySendAsInspector = SweepOf<3>;

TEST_F(LookOnlySweepOfTheSeedAsInstaller, LookingAtEveryScreenAndDialogOfEveryFileLeftByEveryWayOutChangesNothing)
{
    Sweep();
}

TEST_F(LookOnlySweepOfTheSeedAsInspector, LookingAtEveryScreenAndDialogOfEveryFileLeftByEveryWayOutChangesNothing)
{
    Sweep();
}

TEST_F(LookOnlySweepOfWhatAServerMaySendAsInstaller,
    LookingAtEveryScreenAndDialogOfEveryFileLeftByEveryWayOutChangesNothing)
{
    Sweep();
}

TEST_F(LookOnlySweepOfWhatAServerMaySendAsInspector,
    LookingAtEveryScreenAndDialogOfEveryFileLeftByEveryWayOutChangesNothing)
{
    Sweep();
}

// Files of generated values (generated_case_files.h): every member of every object drawn from the
// table of its type, and programs whose step routines work out script properties and step texts,
// swept as the installer. CI runs the first file of the fixed seed; any other seed, and more of
// them, with both files, with RC_PARAMS="seed=N max_success=M" (each a seed folder of its own, N,
// N+1, ...). A failure names the seed that replays it and keeps the generated folder.
TEST(LookOnlySweepOfGeneratedFiles, LookingAtEveryScreenAndDialogOfFilesOfGeneratedValuesChangesNothing)
{
    const std::uint64_t first = GeneratedSweepSeed();
    for (int run = 0; run < GeneratedSweepCount(); ++run) {
        const std::uint64_t seed = first + std::uint64_t(run);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const int files = GeneratedSweepFiles();
        const QStringList made = WriteGeneratedSeed(
            QStringLiteral(KIRN_TEST_SERVER_SEED_AS_SENT), folder.path() + QStringLiteral("/seed"), seed, files);
        std::cout << "Generated from seed " << seed << ":\n  " << made.join(QStringLiteral("\n  ")).toStdString()
                  << "\n";
        {
            LookOnlySweep sweep(kInstaller, folder.path() + QStringLiteral("/seed"),
                QStringList({ QStringLiteral("GEN-1"), QStringLiteral("GEN-2") }).mid(0, files));
            sweep.Sweep();
        }
        if (testing::Test::HasFailure()) {
            folder.setAutoRemove(false);
            ADD_FAILURE() << "The generated files of seed " << seed << " fail; replay with RC_PARAMS=\"seed=" << seed
                          << " max_success=1\". They are kept in " << folder.path().toStdString() << "/seed";
            return;
        }
    }
}

} // namespace
} // namespace kirn
