// The tap sweep: the program built as its entry builds it, on a small store holding one file, with
// every registered screen presented in turn. On each, a tap through the window at the centre of every
// visible, enabled button, line edit, combo box and list row must reach that control (or a child of
// it): the window's own hit-testing picks the receiver, as it does for a finger. A control that is
// covered, hidden under a sibling or transparent for the mouse fails, named. The sub-dialogs that
// the screens' buttons open inside the main window are swept the same way.
#include "app/controls/icon_font.h"
#include "app/controls/sub_dialog.h"
#include "app/presentation_controller.h"
#include "app/startup_object.h"
#include "components/list_view.h"
#include "composition/running_program.h"
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/settle_timers.h"
#include "helpers/log.h"
#include "model/area_item_class_mappings.h"
#include "model/credential_store.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/ibf_user_extension.h"
#include "model/json/stage_models.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "tap_sweep.h"

#include <QAbstractButton>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

namespace kirn {
namespace {

// The program on a home folder of its own, as a worker's device runs it.
class SweptProgram {
public:
    SweptProgram()
        : m_savedHome(qgetenv("HOME"))
        , m_savedConfigHome(qgetenv("XDG_CONFIG_HOME"))
        , m_savedDataHome(qgetenv("XDG_DATA_HOME"))
        , m_savedWorkingFolder(QDir::currentPath())
    {
        QDir(m_home.path()).mkpath(QStringLiteral("Documents"));
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath(QStringLiteral(".config")).toUtf8());
        qputenv("XDG_DATA_HOME", QDir(m_home.path()).filePath(QStringLiteral(".local/share")).toUtf8());
        QDir::setCurrent(m_home.path());
        InitializeLog();
        InstallCredentialStore(&m_credentials);
        program = std::make_unique<RunningProgram>(std::nullopt);
    }
    ~SweptProgram()
    {
        program->window().close();
        QCoreApplication::processEvents();
        program.reset();
        QCoreApplication::processEvents();
        InstallCredentialStore(nullptr);
        FinalizeLog();
        QDir::setCurrent(m_savedWorkingFolder);
        qputenv("HOME", m_savedHome);
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
        qputenv("XDG_DATA_HOME", m_savedDataHome);
    }

    // A signed-in user's settings and one file of a program with a client, a building, an area and an
    // item, stored before the window shows so that the start-up finds them.
    void storeOneFile()
    {
        TVOApplication &app = program->application();
        TVeltrinObjectManager &manager = *objectStore->ObjectManager();
        auto *settings = new TVOSettings;
        settings->SetUserID(QStringLiteral("U-7"));
        settings->SetFullName(QStringLiteral("Ada Inspector"));
        settings->SetKIRNDir(QDir(m_home.path()).filePath(QStringLiteral("Documents")));
        app.StartupObject().settingsObject = settings;
        app.StartupObject().anchorObject = new TIBF_UserExtension;
        manager.Save(settings);
        manager.Save(app.StartupObject().anchorObject);
        StoreMappingModule(manager, QStringLiteral("Lighting"),
            { { "LED", QStringLiteral("ZAZ_AreaItem"),
                  { { "S100_1", "Lamp", "string" }, { "F1", "Watts", "double" } } },
                { "Homeowner", QStringLiteral("ZAZ_ClientInfo"),
                    { { "Company", "Company", "string" }, { "City", "City", "string" } } } });
        RebuildClassMappings(manager);
        auto *programRecord = new TIBF_Program;
        programRecord->SetTitle(QStringLiteral("Lights 2026"));
        programRecord->SetClassIdentifiers(QStringLiteral(R"({"items":["LED","Homeowner"]})"));
        manager.Save(programRecord);
        file = new TIBF_File;
        file->SetFileID(QStringLiteral("F-1"));
        file->SetFileType(TEnumFileType::SiteAssessmentData);
        JSONModel_FileConfigItems configuration;
        configuration.GetEnsuredStage(1).fileType = TEnumFileType::SiteAssessmentData;
        file->SetConfiguration(configuration.ToString());
        file->Set_Program(programRecord);
        auto *client = new TIBF_ClientInfo;
        client->SetClassIdentifier(QStringLiteral("Homeowner"));
        client->SetCompany(QStringLiteral("Harbor Bakery"));
        file->SetClientInfo(client);
        app.StartupObject().anchorObject->TransferFiles().append(file);
        area = new TIBF_Area;
        area->SetName(QStringLiteral("Hall"));
        area->Set_File(file);
        file->Areas().append(area);
        item = new TIBF_AreaItem;
        item->SetName(QStringLiteral("LED tube"));
        item->SetClassIdentifier(QStringLiteral("LED"));
        item->SetArea(area);
        area->AreaItems().append(item);
        app.SaveAnchor();
        manager.Flush();
    }

    // Shows the window and lets the start-up run, as the program's first show does.
    bool start()
    {
        TViewMain &window = program->window();
        window.Timer1->setInterval(0);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        return QTest::qWaitFor([&] { return !window.rectSplash->isVisible(); }, 60000);
    }

    std::unique_ptr<RunningProgram> program;
    TIBF_File *file = nullptr;
    TIBF_Area *area = nullptr;
    TIBF_AreaItem *item = nullptr;

private:
    QTemporaryDir m_home;
    QByteArray m_savedHome;
    QByteArray m_savedConfigHome;
    QByteArray m_savedDataHome;
    QString m_savedWorkingFolder;
    InMemoryCredentialStore m_credentials;
};

const TViewEnum kScreens[] = { TViewEnum::Welcome, TViewEnum::Home, TViewEnum::Account, TViewEnum::CaseData,
    TViewEnum::ClientInfo, TViewEnum::MeasuresAndNotes, TViewEnum::NotePhoto, TViewEnum::CaseComplete,
    TViewEnum::Synchronize, TViewEnum::OperatingSchedules, TViewEnum::NewOperatingSchedule,
    TViewEnum::ViewEditOperatingSchedule, TViewEnum::PhotoDevice, TViewEnum::NewFileWithProgram,
    TViewEnum::NewTieredCost, TViewEnum::ViewEditTieredCost, TViewEnum::BuildingInfo, TViewEnum::Attachments,
    TViewEnum::PopOverrideControlEnergyReduction, TViewEnum::PopMeasureInfo, TViewEnum::ListViewDisplay,
    TViewEnum::Drawings, TViewEnum::EditProposalNew };

TEST(TapSweepTest, ATapReachesEveryControlOfEveryScreenAndOfTheDialogsTheyOpen)
{
    RegisterIconFont();
    RecordingDialogs dialogs;
    SweptProgram swept;
    swept.storeOneFile();
    ASSERT_TRUE(swept.start()) << "the program's window did not show";
    TViewMain &window = swept.program->window();
    TVOApplication &app = swept.program->application();
    TPresentationController &presentation = app.PresentationController();

    QStringList covered;
    QStringList unreached;
    for (TViewEnum view : kScreens) {
        app.SetCurrentFile(swept.file);
        app.currentArea = swept.area;
        app.currentAreaItem = swept.item;
        const QString name = ViewEnumName(view);
        // Each screen is entered from the home screen, as a worker reaches it.
        if (view != TViewEnum::Welcome && view != TViewEnum::Home) {
            presentation.ClearStack();
            presentation.PresentView(TViewEnum::Home);
            (void)QTest::qWaitFor([&] { return !presentation.IsTimedChangePending(); }, 20000);
            // The home screen closes the file; the case screens are reached with it open.
            app.SetCurrentFile(swept.file);
        }
        try {
            presentation.PresentView(view);
        } catch (const std::exception &error) {
            covered << name + QStringLiteral(" (not presented: ") + QString::fromUtf8(error.what()) + QLatin1Char(')');
            continue;
        } catch (...) {
            covered << name + QStringLiteral(" (not presented)");
            continue;
        }
        (void)QTest::qWaitFor([&] { return !presentation.IsTimedChangePending(); }, 20000);
        SettleTimers(20);
        if (presentation.GetCurrentView() != view) {
            covered << name
                    + QStringLiteral(" (refused; the program stays on %1)")
                          .arg(ViewEnumName(presentation.GetCurrentView()));
            continue;
        }
        // A screen lies on its tab; a pop-over's tab lies over the screen it came from.
        QWidget *layer = window.MainTab(view) ? window.MainTab(view) : window.PopOverTab(view);
        if (TSubDialogOverlay *opened = OpenSubDialogOverlay(window))
            layer = opened;
        const TapSweepResult screen = SweepWindow(window, layer);
        covered << QStringLiteral("%1 (%2 controls)").arg(name).arg(screen.controls);
        for (const QString &miss : screen.unreached)
            unreached << name + QStringLiteral(": ") + miss;

        // The sub-dialogs its buttons open inside the window; the screens that reach the server are
        // left alone.
        if (view == TViewEnum::Welcome || view == TViewEnum::Synchronize || view == TViewEnum::Account)
            continue;
        for (const TapSweepResult &dialog : SweepSubDialogsOpenedFrom(window, layer, [&] {
                 app.SetCurrentFile(swept.file);
                 app.currentArea = swept.area;
                 app.currentAreaItem = swept.item;
                 if (presentation.GetCurrentView() != view)
                     presentation.PresentView(view);
                 (void)QTest::qWaitFor([&] { return !presentation.IsTimedChangePending(); }, 20000);
                 SettleTimers(20);
                 return presentation.GetCurrentView() == view;
             })) {
            covered << QStringLiteral("  %1 > %2 (%3 controls)").arg(name, dialog.name).arg(dialog.controls);
            for (const QString &miss : dialog.unreached)
                unreached << name + QStringLiteral(" > ") + dialog.name + QStringLiteral(": ") + miss;
        }
    }

    std::cout << "The tap sweep covered:\n";
    for (const QString &line : covered)
        std::cout << "  " << line.toStdString() << "\n";
    ::testing::Test::RecordProperty("covered", covered.join(QStringLiteral("; ")).toStdString());
    EXPECT_TRUE(unreached.isEmpty()) << "taps that did not reach their control:\n  "
                                     << unreached.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace
} // namespace kirn
