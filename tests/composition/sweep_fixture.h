// What the looking-only and the edit sweeps start from: the test server on a seed, and a worker's
// fresh device, signed in on the welcome screen, whose first synchronisation brought the files the
// server holds for them; the home screen's rows open the files as a worker opens them, and a
// synchronisation of the files runs from the home screen.
#pragma once

#include "app/controls/veltrin_edit.h"
#include "app/presentation_controller.h"
#include "fixtures/settle_timers.h"
#include "fixtures/tap.h"
#include "look_device.h"
#include "look_walk.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "screens/case/controller_home.h"
#include "screens/case/home.h"
#include "sync/test_server_process.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace kirn {

// The screens a walk presents when it did not reach them from the dashboard. The welcome screen
// synchronises as it is shown: it is no look at a file.
inline const QList<TViewEnum> kSweptScreens = { TViewEnum::Account, TViewEnum::ClientInfo, TViewEnum::MeasuresAndNotes,
    TViewEnum::NotePhoto, TViewEnum::CaseComplete, TViewEnum::Synchronize, TViewEnum::OperatingSchedules,
    TViewEnum::NewOperatingSchedule, TViewEnum::ViewEditOperatingSchedule, TViewEnum::PhotoDevice,
    TViewEnum::NewFileWithProgram, TViewEnum::NewTieredCost, TViewEnum::ViewEditTieredCost, TViewEnum::BuildingInfo,
    TViewEnum::Attachments, TViewEnum::PopOverrideControlEnergyReduction, TViewEnum::PopMeasureInfo,
    TViewEnum::ListViewDisplay, TViewEnum::Drawings, TViewEnum::EditProposalNew };

class SweepDevice {
protected:
    explicit SweepDevice(const QString &seedFolder)
        : server { { QStringLiteral("--seed"), seedFolder } }
    {
    }

    TVOApplication &app() { return device.program().application(); }
    TViewEnum currentView() { return app().PresentationController().GetCurrentView(); }

    void tap(const QString &objectName) { TapNamed(device, objectName); }
    void type(const QString &objectName, const QString &text) { TypeInto(device, objectName, text); }

    void waitFor(TViewEnum view)
    {
        ASSERT_TRUE(device.waitFor([&] { return currentView() == view; }, 60000))
            << ViewEnumName(view).toStdString() << " did not come; "
            << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    }

    // The device as a worker gets it: signed in on the welcome screen, whose first synchronisation
    // brought the files as the server holds them.
    void signIn(const char *userName, const char *password)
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
        type(QStringLiteral("edtUsername"), QString::fromLatin1(userName));
        type(QStringLiteral("edtPassword"), QString::fromLatin1(password));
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
        // A busy machine may take long to list the files of a first synchronisation.
        (void)device.waitFor([&] { return !home->Controller().ShownFiles().isEmpty(); }, 60000);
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

    // A synchronisation of the files from the home screen, as a worker starts it; what it asked
    // and told starts empty.
    void synchroniseFiles()
    {
        app().PresentationController().ClearStack();
        app().PresentationController().PresentView(TViewEnum::Home);
        SettleTimers(20);
        dialogs.messages.clear();
        dialogs.questions.clear();
        dialogs.errors.clear();
        tap(QStringLiteral("btnSync"));
        tap(QStringLiteral("btnSyncFiles"));
        ASSERT_TRUE(device.waitFor([&] {
            return device.find<QWidget>(QStringLiteral("btnCloseThisWindow")) != nullptr;
        })) << "the run did not end";
        auto *result = device.find<QLabel>(QStringLiteral("lblSuccess"));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->text(), QStringLiteral("success"));
    }

    // The paths of the uploads of files the server got.
    QStringList uploads()
    {
        QStringList paths;
        for (const nlohmann::json &request : server.requests()) {
            const QString path = QString::fromStdString(request.value("path", std::string()));
            if (path.contains(QLatin1String("Files/PostOrPutFile"))
                || path.contains(QLatin1String("Files/PutFailedFile")))
                paths << path;
        }
        return paths;
    }

    LookDialogs dialogs;
    TestServerProcess server;
    LookDevice device;
};

} // namespace kirn
