#include "attachments/photo_display.h"

#include "helpers/log.h"

#include <QImageReader>
#include <QPainter>

namespace kirn {

QImage LoadPhotoForDisplay(const QString &path, int maxSide)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // A side scaled to nothing (a photo 60000 pixels wide and one high) would leave the size
    // unset and the photo read whole: every side keeps a pixel at least.
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide))
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage picture = reader.read();
    // A reader that tells no size ahead (some GIF files) reads the photo whole: it is scaled now.
    if (!picture.isNull() && (picture.width() > maxSide || picture.height() > maxSide)) {
        const QSize fitting = picture.size().scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        picture = picture.scaled(fitting, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (picture.isNull())
        Log(ltInfo, QStringLiteral("The photo %1 cannot be shown: %2").arg(path, reader.errorString()));
    return picture;
}

TPhotoView::TPhotoView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TPhotoView::SetPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void TPhotoView::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, m_picture);
}

} // namespace kirn
