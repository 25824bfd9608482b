// A picture of the generated editor of the fixture's lighting item, kept beside the test results:
// groups in the mapping's order, lines in the program's order, the empty required "Watts" framed,
// the schedule editor naming the file's schedule over its hours.
#include "editor_case.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

namespace kirn {
namespace {

using GeneratedEditorScreenshotTest = EditorCase;

TEST_F(GeneratedEditorScreenshotTest, TheItemsEditorIsSavedAsAPicture)
{
    item->SetF(1, Nullable<double>());
    item->SetI(1, 4);
    item->SetF(2, 18.5);
    host.resize(760, 1000);
    showEditor();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    settle();
    const QPixmap picture = host.grab();
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    const QString path = QStringLiteral(KIRN_TEST_ARTEFACTS "/generated_editor_") + QGuiApplication::platformName()
        + QStringLiteral(".png");
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
    EXPECT_FALSE(lineOf("Watts")->findChild<ValidationFrame *>()->isHidden());
}

} // namespace
} // namespace kirn
