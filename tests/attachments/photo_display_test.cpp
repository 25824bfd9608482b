// A photo read for showing fits the side it is asked to fit, whatever its file says of its size:
// a GIF that tells no size ahead and is 64767 pixels wide is scaled after reading, and a photo of
// one pixel's height keeps that pixel.
#include "attachments/photo_display.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(PhotoDisplayTest, APhotoShownFitsTheSideAskedFor)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A GIF whose screen is 64767 by 1 pixels, with one pixel drawn in it.
    const QByteArray wideGif = QByteArray::fromBase64(
        "R0lGODlh//wBAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAICAAEAgAAAAAAA////IfkEAQAAAAAsAAAAAAEAAQAAAgJEAUQBADs=");
    const struct {
        const char *name;
        QSize size; // of a PNG drawn here; empty: the GIF above
        QSize shown;
    } cases[] = {
        { "a GIF that tells no size ahead", QSize(), QSize(256, 1) },
        { "a large photo", QSize(600, 300), QSize(256, 128) },
        { "a photo one pixel high", QSize(2000, 1), QSize(256, 1) },
        { "a small photo", QSize(40, 30), QSize(40, 30) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        if (c.size.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(wideGif);
        } else {
            QImage drawn(c.size, QImage::Format_RGB32);
            drawn.fill(Qt::darkGreen);
            ASSERT_TRUE(drawn.save(path, "PNG"));
        }
        const QImage shown = LoadPhotoForDisplay(path, 256);
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.width(), c.shown.width());
        EXPECT_EQ(shown.height(), c.shown.height());
    }
}

} // namespace
} // namespace kirn
