// The completion screen at the size of a tablet held upright (768 x 1024): every line of its texts
// is shown whole, none over another control, with a picture of the screen.
#include "case_screen_fixture.h"
#include "screens/case/case_complete.h"

#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace kirn {
namespace {

class CaseCompleteTest : public CaseScreenFixture { };

QRect rectIn(const QWidget *frame, const QWidget *widget)
{
    return QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size());
}

TEST_F(CaseCompleteTest, AtTabletSizeEveryTextIsWholeAndNoneCoversAnother)
{
    TIBF_ClientInfo *client = file->ClientInfo();
    client->SetCompany(QStringLiteral("Northwind Energy Cooperative of the Upper Valley"));
    client->SetStreetAddress1(QStringLiteral("1200 Harbour Boulevard"));
    client->SetCity(QStringLiteral("Springfield"));
    client->SetZip(QStringLiteral("62704"));
    auto *frame = makeFrame<TCaseComplete>(TViewEnum::CaseComplete);
    enter(TViewEnum::CaseComplete);
    frame->resize(768, 1024);
    QCoreApplication::processEvents();
    picture(frame, "case_complete_768x1024");

    EXPECT_EQ(frame->Label2->text(), QStringLiteral("as done and ready for synchronization?"));
    EXPECT_EQ(frame->lblIssues->text(), QStringLiteral("No issues can be found. You are in the clear."));
    // Each label is as high as its text needs at the width it got.
    for (QLabel *label : { frame->Label1, frame->lblTitle, frame->Label2, frame->lblIssuesHeading, frame->lblIssues }) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_TRUE(label->isVisible());
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_GE(
            label->width(), label->fontMetrics().horizontalAdvance(label->text().section(QLatin1Char(' '), 0, 0)));
    }
    // The issues stay inside their panel; the question's parts follow each other without overlap.
    const QRect panel = rectIn(frame, frame->layoutIssues);
    for (QWidget *inside :
        { static_cast<QWidget *>(frame->lblIssuesHeading), static_cast<QWidget *>(frame->lblIssues) })
        EXPECT_TRUE(panel.contains(rectIn(frame, inside))) << inside->objectName().toStdString();
    const QWidget *column[]
        = { frame->Label1, frame->lblTitle, frame->memDetails, frame->Label2, frame->btnContinue, frame->layoutIssues };
    for (std::size_t i = 1; i < std::size(column); ++i) {
        SCOPED_TRACE(column[i]->objectName().toStdString());
        EXPECT_LE(rectIn(frame, column[i - 1]).bottom(), rectIn(frame, column[i]).top());
    }
    EXPECT_LE(rectIn(frame, frame->layoutIssues).bottom(), frame->height());
}

} // namespace
} // namespace kirn
