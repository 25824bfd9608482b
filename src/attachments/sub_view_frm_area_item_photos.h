// The frame of the two photo dialogs: the grid of photo notes with their captions, the camera
// choice with the take-photo button, the picture and the Cancel and Done buttons.
#pragma once

#include <QFrame>

class QComboBox;
class QLabel;
class QTableWidget;

namespace kirn {

class TPhotoView;
class TVeltrinButton;

class TSubViewFrmAreaItemPhotos : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmAreaItemPhotos(QWidget *parent);

    enum Column { GlyphColumn1, stringColumn0, DateColumn, ReadOnlyColumn };

    QLabel *lblTitle;
    QTableWidget *sgNotes;
    QWidget *layMSWindows;
    QComboBox *cbCamera;
    TVeltrinButton *btnTakePhoto;
    TPhotoView *imgPhoto;
    TVeltrinButton *btnCancel;
    TVeltrinButton *btnDone;
};

} // namespace kirn
