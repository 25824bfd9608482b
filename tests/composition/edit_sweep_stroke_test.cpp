// The edit sweep's stroke: drawn through the window onto a page in a paint box. A box that takes
// strokes (its pen on) is changed by one; a box that only shows its page (a signed document opens so)
// takes none, and the sweep must not count that stroke as an edit whose value is then missing from
// the store.
#include "edit_sweep.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(EditSweepStrokeTest, AStrokeIsAnEditOnlyWhereThePaintBoxTakesIt)
{
    const struct {
        const char *name;
        TImageFunctionDraw drawing;
        bool edited;
    } kCases[] = {
        { "the pen on", TImageFunctionDraw::fdPen, true },
        { "only shown, as a signed document", TImageFunctionDraw::fdNone, false },
    };
    for (const auto &which : kCases) {
        SCOPED_TRACE(which.name);
        QWidget window;
        window.resize(500, 400);
        auto *box = new TImagePaintBox(&window);
        box->setGeometry(20, 20, 400, 300);
        QImage page(400, 300, QImage::Format_RGB32);
        page.fill(Qt::white);
        box->LoadFromBitmap(page);
        box->SetFuncDraw(which.drawing);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EditControl control;
        control.kind = EditControl::Kind::Stroke;
        control.widget = box;
        const std::optional<QString> shown = MakeEdit(window, control, 7, [] { QCoreApplication::processEvents(); });
        EXPECT_EQ(shown.has_value(), which.edited);
        EXPECT_EQ(box->IsModified(), which.edited);
    }
}

} // namespace
} // namespace kirn
