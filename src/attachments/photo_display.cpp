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
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide))
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage picture = reader.read();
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
