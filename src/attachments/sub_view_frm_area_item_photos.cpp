/*
 * Builds the widgets of the photo notes frame and arranges them from top to bottom; it holds no
 * data and connects no signals. The grid starts without rows, the title without text and the
 * camera list without entries, so whoever uses the frame fills them through the public pointers.
 * Title and buttons come from the helpers shared with the text note frame, which need the frame's
 * vertical layout to exist first.
 */
#include "attachments/sub_view_frm_area_item_photos.h"

#include "app/controls/alpha_color.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "attachments/photo_display.h"
#include "attachments/sub_controller_text_note.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kirn {

TSubViewFrmAreaItemPhotos::TSubViewFrmAreaItemPhotos(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewFrmAreaItemPhotos"));
    setStyleSheet(
        QStringLiteral("QFrame#TSubViewFrmAreaItemPhotos { background: %1; }").arg(StyleSheetColor(kFrameGrey)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 0, 10, 0);
    lblTitle = AddNoteTitle(this, QString());
    column->addWidget(new QLabel(QStringLiteral("Photos"), this));

    // The four columns follow the order of the Column enum, and so do the header labels below; a
    // new column has to be added in all three places.
    sgNotes = new QTableWidget(0, 4, this);
    sgNotes->setObjectName(QStringLiteral("sgNotes"));
    sgNotes->setFixedHeight(180);
    sgNotes->setHorizontalHeaderLabels(
        { QString(), QStringLiteral("Note"), QStringLiteral("Updated"), QStringLiteral("Read Only") });
    sgNotes->verticalHeader()->hide();
    sgNotes->verticalHeader()->setDefaultSectionSize(50);
    sgNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    // A single click only selects the row; the cell editor opens on a double click or the edit
    // key.
    sgNotes->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    sgNotes->setAlternatingRowColors(true);
    sgNotes->setIconSize(QSize(24, 24));
    sgNotes->setColumnWidth(GlyphColumn1, 40);
    sgNotes->setColumnWidth(DateColumn, 73);
    sgNotes->setColumnWidth(ReadOnlyColumn, 79);
    // The hidden columns remain part of the table: their cells can be filled and read under the
    // same Column indexes, and their widths apply if they are shown.
    sgNotes->setColumnHidden(DateColumn, true);
    sgNotes->setColumnHidden(ReadOnlyColumn, true);
    // The glyph column keeps its 40 pixels, as the user cannot drag a Fixed section.
    sgNotes->horizontalHeader()->setSectionResizeMode(GlyphColumn1, QHeaderView::Fixed);
    column->addWidget(sgNotes);

    auto *cameraRow = new QHBoxLayout;
    cameraRow->addWidget(new QLabel(QStringLiteral("Photo"), this));
    cameraRow->addStretch(1);
    // The camera label and list sit in a widget of their own, so both can be hidden in one call
    // while the take-photo button stays.
    layMSWindows = new QWidget(this);
    layMSWindows->setObjectName(QStringLiteral("layMSWindows"));
    auto *cameraChoice = new QHBoxLayout(layMSWindows);
    cameraChoice->setContentsMargins(0, 0, 0, 0);
    cameraChoice->addWidget(new QLabel(QStringLiteral("Camera"), layMSWindows));
    cbCamera = new QComboBox(layMSWindows);
    cbCamera->setObjectName(QStringLiteral("cbCamera"));
    cbCamera->setMinimumWidth(220);
    cameraChoice->addWidget(cbCamera);
    cameraRow->addWidget(layMSWindows);
    btnTakePhoto = new TVeltrinButton(this);
    btnTakePhoto->setObjectName(QStringLiteral("btnTakePhoto"));
    btnTakePhoto->setText(QStringLiteral("Take Photo"));
    btnTakePhoto->SetTextColor(kDarkGreen);
    btnTakePhoto->setFixedSize(180, 40);
    cameraRow->addWidget(btnTakePhoto);
    column->addLayout(cameraRow);

    imgPhoto = new TPhotoView(this);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    // The picture is the only item with a stretch factor, so it takes the height left over by the
    // fixed grid and the rows.
    column->addWidget(imgPhoto, 1);
    AddNoteButtons(this, btnCancel, btnDone);
}

} // namespace kirn
