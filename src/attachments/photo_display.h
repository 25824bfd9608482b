// Photos shown on screen: read at most at display size (a large JPEG is decoded scaled down, never
// at full size), never written back, and drawn fitted into the widget.
#pragma once

#include <QImage>
#include <QWidget>

namespace kirn {

// The longest side a shown photo is decoded at.
constexpr int kPhotoDisplaySide = 1600;

// The picture of the file, scaled down while it is read to fit maxSide; an empty picture, with a
// log line, when the file is not an image. The file is opened for reading only.
QImage LoadPhotoForDisplay(const QString &path, int maxSide = kPhotoDisplaySide);

// A picture fitted into the widget, centred, its proportions kept; nothing when empty.
class TPhotoView : public QWidget {
    Q_OBJECT
public:
    explicit TPhotoView(QWidget *parent = nullptr);

    void SetPicture(const QImage &picture);
    void Clear() { SetPicture(QImage()); }
    const QImage &Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

} // namespace kirn
