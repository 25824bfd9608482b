// The proposal screen on a real store, made through the program's composition with a report
// server on a port the system picks, entered from a plain home screen. The file: "Kitchen" twice
// over (AreaCount 2) and "Office", a T8 lamp in each (4 and 3 units) and a sconce of the class
// "Wall Lamp" in the office. The collector measure exchanges the lamp for "LED 9W" (bringing a
// "Driver" along) or "LED 60W Bulb". The program has two funding sources and one report page.
#pragma once

#include "app/controls/icon_font.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_image_button.h"
#include "app/file_state_marks.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "app/view_controller_base_impl.h"
#include "composition/program_composition.h"
#include "composition/program_report_server.h"
#include "fixtures/case_store.h"
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/qt_print.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/tap.h"
#include "helpers/guid_text.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_program.h"
#include "orm/area_item_text.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "screens/proposal/controller_proposal_new.h"
#include "screens/proposal/proposal_grid.h"
#include "screens/proposal/proposal_view_new.h"
#include "webservices/report_rest_server.h"

#include <QDir>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace kirn {

// "{0000000N-0000-0000-0000-00000000000B}" for area n.
inline QString ProposalAreaKey(int n)
{
    return QStringLiteral("{%1-0000-0000-0000-00000000000B}").arg(n, 8, 10, QLatin1Char('0'));
}

// Unit costs and prices per transformation: LED 9W costs 100 material and 50 labour and sells for
// 80 and 60; the bulb costs 30 and no labour and sells for 40 and 25; the driver costs 12 and 8
// and sells for 15 and 10.
inline const char *const kProposalMeasures = R"({"items":[
  {"id":"M1","title":"Lighting","transformations":[
    {"id":"X1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%LED9","unitItemCost":100,"unitInstallationCost":50,"unitItemPrice":80,
       "unitInstallationPrice":60,"unitMaintenanceItemCost":7,
       "targets":[{"areaCompareID":"%A1","count":4},{"areaCompareID":"%A2","count":3}]}},
    {"id":"X2","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%BULB","unitItemCost":30,"unitInstallationCost":0,"unitItemPrice":40,
       "unitInstallationPrice":25,
       "targets":[{"areaCompareID":"%A1","count":4},{"areaCompareID":"%A2","count":3}]}},
    {"id":"D","operation":"associated","filter":{"filterMode":"transformation","transformationID":"X1"},
     "actionV1":{"jsonObject":"%DRIVER","unitItemCost":12,"unitInstallationCost":8,"unitItemPrice":15,
       "unitInstallationPrice":10,
       "targets":[{"areaCompareID":"%A1","count":4},{"areaCompareID":"%A2","count":3}]}}]}]})";

inline const char *const kFundingSources = R"({"fundingSources":[
  {"name":"Utility Rebate","defaultIncentivePercentage":5,
   "costItems":[{"catalogItemID":"LED 9W","materialPrice":90,"installationPrice":45}]},
  {"name":"State Program","defaultIncentivePercentage":12,
   "costItems":[{"catalogItemID":"LED 60W Bulb","materialPrice":33,"installationPrice":22}]}]})";

// A port of 127.0.0.1 that nothing listens on now: the screen restarts the server before each
// report load, and the page must find it on the same port afterwards, as on the fixed port.
inline int FreeLocalPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class ProposalScreenFixture : public testing::Test {
protected:
    ProposalScreenFixture()
    {
        RegisterIconFont();
        StoreMappingModule(cases.manager(), QStringLiteral("Lighting"),
            { { "Lamp", QStringLiteral("ZAZ_AreaItem"), { { "F2", "TotalWatts", "double" } } },
                { "Wall Lamp", QStringLiteral("ZAZ_AreaItem") }, { "Fixture", QStringLiteral("ZAZ_AreaItem") } });
        RebuildClassMappings(cases.manager());
        program = new TIBF_Program;
        program->SetTitle(QStringLiteral("Lighting Program"));
        program->SetUsesRecommendations(true);
        program->SetFundingSources(QString::fromUtf8(kFundingSources));
        cases.manager().Save(program);
        file->Set_Program(program);
        kitchen = area(1, QStringLiteral("Kitchen"), 2);
        office = area(2, QStringLiteral("Office"), {});
        kitchenLamp = item(kitchen, "T8 Lamp", "HL", "Lamp", 4);
        officeLamp = item(office, "T8 Lamp", "HL", "Lamp", 3);
        item(office, "Sconce", "HS", "Wall Lamp", 2);
        setMeasures(kProposalMeasures);
        setReports({ { "Summary", QStringLiteral("<html><body><h1>Summary</h1></body></html>") } });
        cases.app.SetCurrentFile(file);
        cases.app.SaveAnchor();
        cases.app.InstallPrograms();
        AddFileToFileStateList(file);
        presentation.RegisterViewController(TViewEnum::Home, &home);
        presentation.RegisterViewController(TViewEnum::BuildingInfo, &home);
    }
    ~ProposalScreenFixture() override
    {
        cases.app.SetCurrentFile(nullptr);
        ClearScreenFrames();
    }

    TIBF_Area *area(int n, const QString &name, Nullable<qint32> count)
    {
        TIBF_Area *made = cases.newArea(file, name, count);
        made->SetCompareID(TextToGuid(ProposalAreaKey(n)));
        return made;
    }
    TIBF_AreaItem *item(TIBF_Area *area, const char *name, const char *hash, const char *classIdentifier, int count)
    {
        TIBF_AreaItem *made = cases.newItem(area, QString::fromUtf8(name), count);
        made->SetAreaItemHashID(QString::fromLatin1(hash));
        made->SetClassIdentifier(QString::fromUtf8(classIdentifier));
        return made;
    }
    static QString itemText(const char *name, const char *classIdentifier)
    {
        TIBF_AreaItem made;
        made.SetName(QString::fromUtf8(name));
        made.SetClassIdentifier(QString::fromUtf8(classIdentifier));
        return AreaItemToJSONBase64(&made).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    }
    void setMeasures(const char *document)
    {
        QString measures = QString::fromUtf8(document);
        measures.replace(QStringLiteral("%LED9"), itemText("LED 9W", "Lamp"))
            .replace(QStringLiteral("%BULB"), itemText("LED 60W Bulb", "Lamp"))
            .replace(QStringLiteral("%DRIVER"), itemText("Driver", "Fixture"));
        for (int n = 1; n <= 2; ++n)
            measures.replace(QStringLiteral("%A%1").arg(n), ProposalAreaKey(n));
        file->SetFileMeasures(measures);
    }
    // The program's report pages, each stored as Base64 of its UTF-8 text as the server sends them.
    void setReports(const std::vector<std::pair<const char *, QString>> &reports)
    {
        QStringList entries;
        int n = 0;
        for (const auto &[title, page] : reports)
            entries << QStringLiteral(R"({"id":"R%1","title":"%2","content":"%3"})")
                           .arg(++n)
                           .arg(QString::fromUtf8(title), QString::fromLatin1(page.toUtf8().toBase64()));
        program->SetReports(QStringLiteral(R"({"reports":[%1]})").arg(entries.join(QLatin1Char(','))));
    }

    // Makes the frame as the main window does, prepares the screens and shows the home screen.
    void start()
    {
        frame
            = static_cast<TProposalViewNew *>(ScreenFrameMakers().at(TViewEnum::EditProposalNew)(&host, presentation));
        host.resize(1280, 800);
        frame->resize(1280, 800);
        presentation.InitializeControllers();
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        presentation.PresentView(TViewEnum::Home);
    }
    void enter()
    {
        if (!frame)
            start();
        ASSERT_TRUE(presentation.PresentView(TViewEnum::EditProposalNew));
        QCoreApplication::processEvents();
    }
    void leave()
    {
        ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
        QCoreApplication::processEvents();
    }
    TControllerProposalNew &controller() { return frame->Controller(); }

    // What a cell of a grid shows (a glyph or a text).
    static QString cell(TProposalGrid *grid, int row, int column)
    {
        return grid->model()->data(grid->model()->index(row, column)).toString();
    }
    static QStringList column(TProposalGrid *grid, int column)
    {
        QStringList texts;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            texts << cell(grid, row, column);
        return texts;
    }
    static void clickCell(TProposalGrid *grid, int row, int column)
    {
        grid->scrollTo(grid->model()->index(row, column));
        kirn::Tap(grid->viewport(), grid->CellRect(row, column).center());
        QCoreApplication::processEvents();
    }
    void click(QWidget *widget)
    {
        kirn::Tap(widget);
        QCoreApplication::processEvents();
    }

    void picture(QWidget *widget, const char *name)
    {
        QCoreApplication::processEvents();
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        widget->grab().save(
            QStringLiteral(KIRN_TEST_ARTEFACTS "/") + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    // The first column of every row of a query on a connection of its own, joined by lines.
    QString stored(const QString &sql)
    {
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement query(check, sql);
        QStringList rows;
        while (query.step())
            rows << query.columnText(0);
        return rows.join(QLatin1Char('\n'));
    }

    int serverPort() { return composition.reportServer()->server().port(); }

    RecordingDialogs dialogs;
    CaseStore cases;
    TVOApplication &app = cases.app;
    TPresentationController &presentation = app.PresentationController();
    ProgramComposition composition { app, FreeLocalPort() };
    TIBF_File *file = cases.newFile();
    TIBF_Program *program = nullptr;
    TIBF_Area *kitchen = nullptr;
    TIBF_Area *office = nullptr;
    TIBF_AreaItem *kitchenLamp = nullptr;
    TIBF_AreaItem *officeLamp = nullptr;
    TViewControllerBaseImpl home;
    QWidget host;
    TProposalViewNew *frame = nullptr;
};

} // namespace kirn
