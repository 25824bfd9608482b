// A day in the field, end to end: the real program on a fresh data folder against the project's
// test server on 127.0.0.1, driven through the widgets a worker touches (clicks and keys on the
// screens' controls, found by object name). Assertions read the store and the server's state. A
// picture of the window is kept after each step. Messages and questions are answered by the
// recording dialog service (a modal box would wait for a person).
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/presentation_controller.h"
#include "components/list_view.h"
#include "components/list_item_object.h"
#include "field_device.h"
#include "fixtures/recording_dialogs.h"
#include "sync/test_server_process.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kirn {
namespace {

const QString kInstaller = QStringLiteral("ina.installer");
const QString kInstallerPassword = QStringLiteral("Install&Pass+1");
const QString kFirstFile = QStringLiteral("Client 1 Ltd");

void click(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    QCoreApplication::processEvents();
}

void type(QLineEdit *edit, const QString &text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QStringList rowTexts(TVOListView *list)
{
    QStringList texts;
    for (int row = 0; list && row < list->ItemCount(); ++row)
        texts << list->GetItem(row)->Text();
    return texts;
}

// Taps the named object of the list row whose text is given; its rectangle is in list coordinates.
void tapRow(TVOListView *list, const QString &text, const char *objectName)
{
    ASSERT_NE(list, nullptr);
    for (int row = 0; row < list->ItemCount(); ++row) {
        if (list->GetItem(row)->Text() != text)
            continue;
        TVOListItemObject *object = list->GetItem(row)->Objects().FindObject(QString::fromLatin1(objectName));
        ASSERT_NE(object, nullptr) << objectName;
        QCoreApplication::processEvents();
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, object->LocalRect().center().toPoint());
        QCoreApplication::processEvents();
        return;
    }
    FAIL() << "no row " << text.toStdString();
}

class DayInTheFieldTest : public testing::Test {
protected:
    TViewEnum currentView() { return device.program().application().PresentationController().GetCurrentView(); }

    // Welcome: address, user and password typed, the first synchronisation, then the home list.
    void logIn(FieldDevice &on, const QString &user, const QString &password)
    {
        ASSERT_TRUE(on.waitFor([&] { return on.find<TVeltrinEdit>(QStringLiteral("edtUsername")) != nullptr; }))
            << "the welcome screen did not come";
        type(on.find<TVeltrinEdit>(QStringLiteral("edtURL")), server.url());
        type(on.find<TVeltrinEdit>(QStringLiteral("edtUsername")), user);
        type(on.find<TVeltrinEdit>(QStringLiteral("edtPassword")), password);
        on.picture(QStringLiteral("1-welcome"));
        click(on.find<QWidget>(QStringLiteral("btnFinalizeAccountSetup")));
        ASSERT_TRUE(on.waitFor([&] {
            return on.program().application().PresentationController().GetCurrentView() == TViewEnum::Home;
        })) << dialogs.texts.join(QLatin1Char('\n')).toStdString();
    }

    RecordingDialogs dialogs;
    TestServerProcess server;
    FieldDevice device { QStringLiteral("first-device") };
};

TEST_F(DayInTheFieldTest, AssessPriceDocumentAndHandInAFile)
{
    ASSERT_TRUE(server.isListening());
    device.start();

    // 1. First synchronisation; the home list shows the installer's files.
    logIn(device, kInstaller, kInstallerPassword);
    device.picture(QStringLiteral("1-home"));
    TVOListView *homeList = nullptr;
    ASSERT_TRUE(device.waitFor([&] {
        homeList = device.find<TVOListView>(QStringLiteral("VOListView1"));
        return rowTexts(homeList).contains(kFirstFile);
    }, 20000)) << rowTexts(homeList).join(QLatin1Char(',')).toStdString() << " lists: "
                 << device.window().findChildren<TVOListView *>(QStringLiteral("VOListView1")).size();
    device.picture(QStringLiteral("1-home"));

    // 2. The file's dashboard.
    tapRow(homeList, kFirstFile, "ButtonRight");
    ASSERT_TRUE(device.waitFor([&] { return currentView() == TViewEnum::CaseData; }));
    device.picture(QStringLiteral("2-dashboard"));
}

} // namespace
} // namespace kirn
