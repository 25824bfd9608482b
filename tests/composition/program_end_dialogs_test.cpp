// The program's end with dialogs open (the session's end or the window's close): each dialog is
// left as its Done leaves it and goes with the program, while the store it shows is still there;
// none outlives the program to be freed later, when a new start runs on the same process and the
// objects it showed are gone. The program then starts again on the store.
#include "app/controls/sub_dialog.h"
#include "sweep_fixture.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace kirn {
namespace {

class ProgramEndDialogsTest : public testing::Test, protected SweepDevice {
protected:
    ProgramEndDialogsTest()
        : SweepDevice(QStringLiteral(KIRN_TEST_SERVER_SEED))
    {
    }
};

// Taps, from the top layer, the opener whose description holds every one of the texts.
bool TapOpener(LookWalk &walk, const QStringList &texts)
{
    const LookWalk::Layer layer = walk.topLayer();
    for (const LookControl &opener : walk.openersOf(layer)) {
        if (!std::all_of(
                texts.begin(), texts.end(), [&](const QString &text) { return opener.description.contains(text); }))
            continue;
        const bool tapped = TapLookControl(walk.window(), layer.widget, opener);
        walk.settle();
        return tapped;
    }
    return false;
}

TEST_F(ProgramEndDialogsTest, DialogsOpenAtTheEndGoWithTheProgram)
{
    ASSERT_TRUE(server.isListening());
    signIn("ina.installer", "Install&Pass+1");
    if (HasFatalFailure())
        return;
    QUuid fileID;
    QString fileName;
    for (TIBF_File *file : shownFiles())
        if (file->FileID() == u"NW-1002")
            std::tie(fileID, fileName) = std::pair { file->ID(), file->FileID() };
    ASSERT_FALSE(fileID.isNull());

    // The additional measure's form inside Item Info of a heater: its form is tied to objects of
    // the store.
    const QList<QStringList> steps
        = { { QStringLiteral("\"More...\""), QStringLiteral("\"Heater 2\"") }, { QStringLiteral("\"Item Info\"") },
              { QStringLiteral("'btnAdditionalMeasure'") }, { QStringLiteral("'button'") } };
    const struct {
        const char *name;
        bool terminated;
    } kEnds[] = { { "the end of the session", true }, { "the window's close", false } };
    for (const auto &end : kEnds) {
        SCOPED_TRACE(end.name);
        {
            LookWalk walk(device, dialogs, fileName, fileID);
            ASSERT_TRUE(walk.present(TViewEnum::ListViewDisplay));
            for (const QStringList &step : steps)
                ASSERT_TRUE(TapOpener(walk, step)) << step.join(u' ').toStdString();
            QList<QPointer<TSubDialog>> open;
            for (TSubDialog *dialog : TSubDialog::OpenDialogsIn(&walk.window()))
                open << dialog;
            ASSERT_FALSE(open.isEmpty());
            if (end.terminated)
                device.program().LeaveForProgramEnd();
            device.stop();
            for (const QPointer<TSubDialog> &dialog : open)
                EXPECT_TRUE(dialog.isNull()) << "a dialog outlived the program";
        }
        device.start();
        waitFor(TViewEnum::Home);
        SettleTimers(20);
    }
}

} // namespace
} // namespace kirn
