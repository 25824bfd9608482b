// Rows drawn on the offscreen platform and compared with reference pictures kept beside this test.
// KIRN_UPDATE_REFERENCES=1 writes the pictures anew (look at them before committing them).
#include "components/item_appearance_properties.h"
#include "components/list_view_item.h"

#include "fixtures/components/fake_list_view.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kirn {
namespace {

using test::FakeListView;

// The directory is a macro set by the build, so the pictures are found whatever the working
// directory is.
QString ReferencePath(const QString &name)
{
    return QStringLiteral(KIRN_COMPONENTS_REFERENCE_DIR) + QLatin1Char('/') + name + QStringLiteral(".png");
}

// A picture of four coloured quarters, the same on every run.
QImage Quarters(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    QPainter painter(&image);
    // The right and lower quarters take side - half, so an odd side is still covered completely
    // and no uninitialised pixel remains.
    const int half = side / 2;
    painter.fillRect(0, 0, half, half, QColor(0xE0, 0x4F, 0x3A));
    painter.fillRect(half, 0, side - half, half, QColor(0x3A, 0x8F, 0xE0));
    painter.fillRect(0, half, half, side - half, QColor(0x4C, 0xB0, 0x50));
    painter.fillRect(half, half, side - half, side - half, QColor(0xF2, 0xC0, 0x2C));
    return image;
}

// Pixels whose channels differ by more than the tolerance, as a share of all pixels.
double DifferingShare(const QImage &actual, const QImage &expected, int tolerance)
{
    // A different size counts as a complete mismatch. It also keeps the loop, which runs over the
    // first picture, from reading outside the second.
    if (actual.size() != expected.size())
        return 1;
    // Both go to the same format without premultiplied alpha, so a canvas and a loaded file are
    // compared channel by channel on equal terms.
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // A pixel counts once, however many of its channels are off.
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance || std::abs(qAlpha(p) - qAlpha(q)) > tolerance)
                ++differing;
        }
    // The cast comes before the division; with integers a share below 1 would become 0.
    return static_cast<double>(differing) / (a.width() * a.height());
}

void ExpectMatchesReference(const QImage &actual, const QString &name)
{
    const QString path = ReferencePath(name);
    // In update mode the picture is saved and then compared like any other, which also checks that
    // the file can be read back.
    if (qEnvironmentVariableIntValue("KIRN_UPDATE_REFERENCES") == 1) {
        ASSERT_TRUE(actual.save(path));
    }
    const QImage expected(path);
    // A missing or unreadable file ends this function here, before an empty picture could be
    // compared.
    ASSERT_FALSE(expected.isNull()) << "no reference picture " << path.toStdString();
    // Two limits together allow for small differences in text rendering. A channel may be off by
    // up to 48 of 255, and up to 0.4% of the pixels may be off by more: in a 100 x 100 picture
    // that is 40 pixels.
    const double share = DifferingShare(actual, expected, 48);
    if (share > 0.004) {
        // On a mismatch the drawn picture goes to the temporary directory, so it can be looked at
        // beside the reference.
        const QString saved = QDir::temp().filePath(name + QStringLiteral("-actual.png"));
        actual.save(saved);
        ADD_FAILURE() << name.toStdString() << ": " << share * 100 << "% of the pixels differ; drawn picture in "
                      << saved.toStdString();
    }
}

QImage Canvas(FakeListView &view, int rows)
{
    // Each row takes 44 units, so the rows argument must match the number of items or the picture
    // has blank space or cuts rows off.
    QImage image(static_cast<int>(view.width), rows * 44, QImage::Format_ARGB32_Premultiplied);
    // The image starts with undefined pixels; the white ground makes every run comparable.
    image.fill(Qt::white);
    return image;
}

TEST(ListRowRenderTest, ListItemRows)
{
    FakeListView view;
    TVOListViewItem *first = view.Items().Add();
    first->SetText(QStringLiteral("Boiler room"));
    TVOListViewItem *second = view.Items().Add();
    // Too long for its row, and with a checkmark beside it, so the picture shows how the text ends
    // before the accessory.
    second->SetText(QStringLiteral("A very long name of a mechanical room that does not fit in one row"));
    second->SetAccessory(TVOAccessoryType::Checkmark);
    TVOListViewItem *third = view.Items().Add();
    third->SetText(QStringLiteral("Selected row"));
    view.selectionAlpha[third] = 1;

    QImage image = Canvas(view, 3);
    view.PaintRows(image);
    // The third row again, drawn selected over its own place.
    QImage selected = Canvas(view, 3);
    // The states apply to the whole call, so all three rows are painted as selected on a second
    // canvas and only the third is taken from it.
    view.PaintRows(selected, { TVOListItemDrawState::Selected });
    QPainter painter(&image);
    // The third row starts at 2 x 44 = 88. Its strip is opaque because the canvas was filled
    // white, so it replaces the unselected drawing completely.
    painter.drawImage(QRectF(0, 88, view.width, 44), selected, QRectF(0, 88, view.width, 44));
    painter.end();
    ExpectMatchesReference(image, QStringLiteral("list_item_rows"));
}

TEST(ListRowRenderTest, ImageListItemBottomDetailRows)
{
    FakeListView view;
    // The appearance is chosen before any item is added, so both rows are created under it.
    view.AppearanceSlot(TAppearanceType::Item)->SetName(QStringLiteral("ImageListItemBottomDetail"));
    // Both rows are given the address of this one picture, so it is declared in the test body and
    // lives until after the painting.
    const QImage picture = Quarters(64);
    TVOListViewItem *first = view.Items().Add();
    first->SetText(QStringLiteral("Gas boiler 120 kW"));
    first->SetDetail(QStringLiteral("Basement, installed 2009"));
    first->SetBitmap(&picture);
    TVOListViewItem *second = view.Items().Add();
    second->SetText(QStringLiteral("LED troffer"));
    second->SetDetail(QStringLiteral("Office 2, 24 fixtures, recommended replacement"));
    second->SetBitmap(&picture);

    QImage image = Canvas(view, 2);
    view.PaintRows(image);
    ExpectMatchesReference(image, QStringLiteral("image_list_item_bottom_detail_rows"));
}

TEST(ListRowRenderTest, EditModeRowsShowTheirGlyphButtons)
{
    FakeListView view;
    view.editMode = true;
    // An alpha of 1 is the end of the transition: the glyphs are at full strength and the content
    // is moved by the whole offset of 30.
    view.editModeAlpha = 1;
    view.editOffset = 30;
    view.AppearanceSlot(TAppearanceType::ItemEdit)->SetName(QStringLiteral("ListItemDelete"));
    TVOListViewItem *row = view.Items().Add();
    row->SetText(QStringLiteral("Delete me"));
    TVOListViewItem *checked = view.Items().Add();
    checked->SetText(QStringLiteral("Checked row"));
    view.AppearanceSlot(TAppearanceType::ItemEdit)->SetName(QStringLiteral("ListItemShowCheck"));
    checked->SetChecked(true);
    row->Objects().GlyphButton();

    QImage image = Canvas(view, 2);
    // The state is passed as well as set on the view, since a glyph button draws nothing without
    // EditMode even when the alpha is 1.
    view.PaintRows(image, { TVOListItemDrawState::EditMode });
    ExpectMatchesReference(image, QStringLiteral("edit_mode_rows"));
}

} // namespace
} // namespace kirn
