// The program as its entry builds it draws its texts in its own font at the sizes its screens ask
// for, whatever default font the platform hands a new process: texts built before the program's
// font was in place, or captions that kept the default size, look smaller on a real display.
#include "app/controls/veltrin_button.h"
#include "components/ui_font.h"
#include "field_device.h"
#include "fixtures/qt_print.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace kirn {
namespace {

class ProgramFontsTest : public testing::Test {
protected:
    // A new process starts with the platform's default font, not the program's.
    ProgramFontsTest() { QGuiApplication::setFont(QFont(QStringLiteral("Helvetica"), 9)); }
    ~ProgramFontsTest() override
    {
        device.stop();
        RegisterUiFont();
    }

    FieldDevice device { QStringLiteral("fonts-device") };
};

TEST_F(ProgramFontsTest, TextsOfTheBuiltScreensHaveTheProgramsFontAndSizes)
{
    device.start();
    const QFontInfo programFont(QGuiApplication::font());
    ASSERT_EQ(programFont.family(), kUiFontFamily);

    // The tool headers' user lines take the program's default font.
    int userLines = 0;
    for (QLabel *label : device.window().findChildren<QLabel *>()) {
        if (label->text() != QStringLiteral("Signed in as") && label->text() != QStringLiteral("Not signed in"))
            continue;
        ++userLines;
        SCOPED_TRACE(label->parentWidget()->metaObject()->className());
        EXPECT_EQ(QFontInfo(label->font()).family(), kUiFontFamily);
        EXPECT_EQ(QFontInfo(label->font()).pixelSize(), programFont.pixelSize());
    }
    EXPECT_GT(userLines, 0) << "no tool header found";

    // The synchronisation screen's buttons show their captions at the size they are given.
    auto *synchronize = device.window().findChild<QWidget *>(QStringLiteral("Synchronize"));
    ASSERT_NE(synchronize, nullptr);
    for (const char *name : { "btnCloseThisWindow", "btnCopyToClipboard", "btnCancel" }) {
        SCOPED_TRACE(name);
        auto *button = synchronize->findChild<TVeltrinButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        auto *caption = button->styleRoot()->findChild<QLabel *>(QStringLiteral("text"));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(QFontInfo(caption->font()).family(), kUiFontFamily);
        EXPECT_EQ(QFontInfo(caption->font()).pixelSize(), 16);
    }
}

} // namespace
} // namespace kirn
