// A case screen on a real store, made through the program's composition and entered through the
// presentation controller from a plain home screen: a file of a program whose client and building
// records have small class mappings, pictures of the screen and checks of the stored rows.
#pragma once

#include "app/controls/icon_font.h"
#include "app/file_state_marks.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "app/view_controller_base_impl.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/frame_switcher.h"
#include "fixtures/recording_dialogs.h"
#include "model/area_item_class_mappings.h"
#include "model/area_item_permissions.h"
#include "model/ibf_client_info.h"
#include "model/ibf_program.h"
#include "platform/mapper/statement.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kirn {

class CaseScreenFixture : public testing::Test {
protected:
    CaseScreenFixture()
    {
        RegisterIconFont();
        StoreValueListMappings(cases.manager(),
            { { QStringLiteral("VL_PriceBand"), QStringLiteral("FloatValue"), QStringLiteral("double") } });
        StoreMappingModule(cases.manager(), QStringLiteral("Records"),
            { { "Homeowner", QStringLiteral("ZAZ_ClientInfo"),
                  { { "Company", "Company", "string" }, { "City", "City", "string" } } },
                // A form that cannot be made once the program's value lists do not read: its one
                // column takes its entries from one.
                { "Odd client", QStringLiteral("ZAZ_ClientInfo"), { { "F1", "Price", "double", "VL_PriceBand" } } },
                { "Office", QStringLiteral("ZAZ_BuildingInfo"),
                    { { "S100_1", "Building Name", "string" }, { "F1", "Floor Area", "double" } } } });
        RebuildClassMappings(cases.manager());
        program = new TIBF_Program;
        program->SetClassIdentifiers(QStringLiteral(R"({"items":["Homeowner","Odd client","Office"]})"));
        program->SetModulePermissions(QString());
        cases.manager().Save(program);
        file->Set_Program(program);
        auto *client = new TIBF_ClientInfo;
        client->SetClassIdentifier(QStringLiteral("Homeowner"));
        file->SetClientInfo(client);
        cases.app.SaveAnchor();
        cases.app.SetCurrentFile(file);
        cases.app.permissions->SetPermissionsForProgram(program);
        AddFileToFileStateList(file);
        presentation.RegisterViewController(TViewEnum::Home, &home);
    }
    ~CaseScreenFixture() override
    {
        cases.app.SetCurrentFile(nullptr);
        ClearScreenFrames();
    }

    // Makes the screen's frame as the main window does and shows the home screen.
    template <typename Frame> Frame *makeFrame(TViewEnum view)
    {
        Frame *frame = addFrame<Frame>(view);
        start();
        return frame;
    }
    // Makes a frame; once all are made, start() prepares the screens and shows the home screen.
    template <typename Frame> Frame *addFrame(TViewEnum view)
    {
        auto *frame = static_cast<Frame *>(ScreenFrameMakers().at(view)(&host, presentation));
        frame->resize(768, 1024);
        switcher.add(view, frame);
        return frame;
    }
    void start()
    {
        host.resize(768, 1024);
        presentation.InitializeControllers();
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        presentation.PresentView(TViewEnum::Home);
    }

    void enter(TViewEnum view)
    {
        ASSERT_TRUE(presentation.PresentView(view));
        QCoreApplication::processEvents();
    }
    void leave() { ASSERT_TRUE(presentation.PresentView(TViewEnum::Home)); }

    void picture(QWidget *frame, const char *name)
    {
        QCoreApplication::processEvents();
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        frame->grab().save(
            QStringLiteral(KIRN_TEST_ARTEFACTS "/") + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    // The first column of the query's first row, from a connection of its own.
    QString stored(const QString &sql)
    {
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement query(check, sql);
        return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
    }

    RecordingDialogs dialogs;
    CaseStore cases;
    TVOApplication &app = cases.app;
    TPresentationController &presentation = app.PresentationController();
    ProgramComposition composition { app };
    TIBF_File *file = cases.newFile();
    TIBF_Program *program = nullptr;
    TViewControllerBaseImpl home;
    FrameSwitcher switcher { presentation };
    QWidget host;
};

} // namespace kirn
