/*
 * Checks the life of a sub dialog: Present lays a grey overlay with a centred frame over a page,
 * taps on either are answered or ignored, and Close runs the opener's handler once. The dialog is
 * not a widget in the page; only its overlay is the page's child, so either of the two may be
 * destroyed first. CountingDialog supplies the frame and records which action ran.
 */
#include "app/controls/sub_dialog.h"
#include "fixtures/tap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kirn {
namespace {

// A dialog with a white frame and a Done button; it counts what its actions were asked to do.
class CountingDialog : public TSubDialog {
public:
    TOverlayTap tap = TOverlayTap::Leave;
    int oks = 0;
    int cancels = 0;

    void DoOk() override
    {
        ++oks;
        Close();
    }
    void DoCancel() override
    {
        ++cancels;
        Close();
    }
    // Opens the base class's switch to the tests; while it is on, a tap on the overlay is ignored.
    void WaitForAnswer(bool waiting) { SetWaitingForAnswer(waiting); }

protected:
    QWidget *CreateFrame(QWidget *overlay) override
    {
        // Only the look and the button are set here; the base class places the frame, as the
        // geometry checks show.
        auto *frame = new QFrame(overlay);
        frame->setObjectName(QStringLiteral("frame"));
        frame->setStyleSheet(QStringLiteral("QFrame#frame { background: white; }"));
        auto *done = new QPushButton(QStringLiteral("Done"), frame);
        done->setObjectName(QStringLiteral("btnDone"));
        done->setGeometry(10, 10, 80, 30);
        QObject::connect(done, &QPushButton::clicked, this, [this] { DoOk(); });
        return frame;
    }
    TOverlayTap OverlayTap() const override { return tap; }
};

std::unique_ptr<QWidget> whitePage(int width, int height)
{
    auto page = std::make_unique<QWidget>();
    page->setObjectName(QStringLiteral("page"));
    // Limited to the page by its object name, because a plain background rule would also be
    // inherited by the overlay and the frame.
    page->setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
    page->resize(width, height);
    page->show();
    return page;
}

// A point on the grey area, left of the frame.
void tapOverlay(TSubDialog &dialog)
{
    kirn::Tap(dialog.Background(), QPoint(3, 3));
}

void tapFrame(TSubDialog &dialog)
{
    // Near the lower right corner, clear of the Done button, which ends at 90, 40.
    kirn::Tap(dialog.Frame(), QPoint(dialog.Frame()->width() - 5, dialog.Frame()->height() - 5));
}

QPushButton *doneButton(TSubDialog &dialog)
{
    return dialog.Frame()->findChild<QPushButton *>(QStringLiteral("btnDone"));
}

TEST(SubDialogTest, OverlayCoversTheViewInGreyAndTheFrameStaysCentredAtNinetyPercent)
{
    auto page = whitePage(400, 300);
    CountingDialog dialog;
    dialog.Present(page.get());

    ASSERT_NE(dialog.Background(), nullptr);
    EXPECT_FALSE(dialog.Background()->isWindow());
    EXPECT_EQ(dialog.Background()->parentWidget(), page.get());
    EXPECT_EQ(dialog.Background()->geometry(), QRect(0, 0, 400, 300));
    // 90 percent of 400 x 300 is 360 x 270; the remaining 40 and 30 are split evenly, giving 20
    // and 15.
    EXPECT_EQ(dialog.Frame()->geometry(), QRect(20, 15, 360, 270));

    // Half of $808080 over white.
    const QImage image = page->grab().toImage();
    const QColor grey = image.pixelColor(5, 5);
    // (128 + 255) / 2 is 191.5; the range leaves room for rounding in the blending.
    for (int channel : { grey.red(), grey.green(), grey.blue() }) {
        EXPECT_GE(channel, 190);
        EXPECT_LE(channel, 193);
    }
    // Inside the frame, below the button, where the grey must not show through.
    EXPECT_EQ(image.pixelColor(200, 250), QColor(Qt::white));

    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    image.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/sub-dialog.png"));

    // The overlay follows the page's size without a new Present: 600 x 500 gives a frame of 540 x
    // 450 at 30, 25.
    page->resize(600, 500);
    EXPECT_EQ(dialog.Background()->geometry(), QRect(0, 0, 600, 500));
    EXPECT_EQ(dialog.Frame()->geometry(), QRect(30, 25, 540, 450));
}

TEST(SubDialogTest, OverlayTapRunsWhatTheDialogChoseAndATapOnTheFrameNothing)
{
    using Tap = TSubDialog::TOverlayTap;
    struct Case {
        Tap tap;
        int oks;
        int cancels;
        int closes;
    };
    const Case cases[] = {
        // A tap beside the frame is a way out that keeps what is typed, as Done does.
        { Tap::Leave, 1, 0, 1 },
        { Tap::Done, 1, 0, 1 },
        { Tap::Nothing, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tap));
        auto page = whitePage(400, 300);
        CountingDialog dialog;
        dialog.tap = c.tap;
        int closes = 0;
        dialog.SetOnClose([&closes] { ++closes; });
        dialog.Present(page.get());

        // The frame is a child of the overlay, so a tap on it must not count as a tap on the
        // overlay.
        tapFrame(dialog);
        EXPECT_EQ(closes, 0);
        tapOverlay(dialog);
        EXPECT_EQ(dialog.oks, c.oks);
        EXPECT_EQ(dialog.cancels, c.cancels);
        EXPECT_EQ(closes, c.closes);
    }
}

TEST(SubDialogTest, TheCloseHandlerRunsOnceAndNotWhileAQuestionIsOpen)
{
    auto page = whitePage(400, 300);
    CountingDialog dialog;
    dialog.tap = TSubDialog::TOverlayTap::Done;
    int closes = 0;
    dialog.SetOnClose([&closes] { ++closes; });
    dialog.Present(page.get());

    dialog.WaitForAnswer(true);
    tapOverlay(dialog);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(dialog.oks, 0);
    dialog.WaitForAnswer(false);

    // Done closes the dialog. The two taps after it reach an overlay that is already disabled, so
    // the count stays at 1.
    kirn::Tap(doneButton(dialog));
    tapOverlay(dialog);
    tapOverlay(dialog);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(dialog.IsClosed());
    EXPECT_FALSE(dialog.Background()->isEnabled());
}

// The opener releases the dialog from its handler with deleteLater(); a second tap that arrives
// before the release neither closes again nor touches a freed dialog.
TEST(SubDialogTest, OpenerReleasesTheDialogAndItsOverlayFromTheHandler)
{
    auto page = whitePage(400, 300);
    // The handler releases the dialog, so no smart pointer owns it; the QPointer turns null once
    // it is gone.
    QPointer<CountingDialog> dialog = new CountingDialog;
    dialog->tap = TSubDialog::TOverlayTap::Done;
    int closes = 0;
    dialog->SetOnClose([&closes, &dialog] {
        ++closes;
        // The handler runs from within the dialog's own Close, so deleting it at once would
        // destroy an object whose method is still running.
        dialog->deleteLater();
    });
    dialog->Present(page.get());
    QPointer<QWidget> overlay = dialog->Background();

    for (int tap = 0; tap < 2; ++tap) {
        if (overlay)
            kirn::Tap(overlay, QPoint(3, 3));
    }
    // Deferred deletions wait for an event loop, which this test does not run, so they are
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(overlay.isNull());
    // The overlay belonged to the page, which would have kept it; releasing the dialog has to
    // remove it as well.
    EXPECT_TRUE(page->findChildren<QWidget *>().isEmpty());
}

TEST(SubDialogTest, ADialogOutlivingItsViewIsReleasedSafely)
{
    auto page = whitePage(400, 300);
    auto dialog = std::make_unique<CountingDialog>();
    dialog->Present(page.get());
    // Deletes the overlay along with the page. The dialog has to notice, as Background() being
    // null shows, or its own destructor would release the overlay a second time.
    page.reset();
    EXPECT_EQ(dialog->Background(), nullptr);
    dialog.reset();
}

} // namespace
} // namespace kirn
