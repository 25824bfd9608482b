/*
 * Builds a fixed-width bar in which a filled rectangle lies behind a column of equally sized
 * buttons, with the logo at the foot. All buttons are created up front and stay reachable through
 * the public pointers; those not common to every screen start hidden. A screen using the bar shows
 * what it needs and connects the buttons itself, as no click is handled here.
 */
#include "screens/case/side_bar_case_data.h"

#include "app/controls/button_styles.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_image_button.h"
#include "app/controls/veltrin_logo_small.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace kirn {

namespace {

TVeltrinImageButton *sidebarButton(QWidget *parent, const char *name, const QString &glyph)
{
    auto *button = new TVeltrinImageButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // Room for a caption of three lines below the glyph: "Undo Mark Project as Done" takes three.
    button->setFixedSize(108, 112);
    SetupSidebarButton(button);
    button->SetForegroundGlyph(glyph);
    // The margins run left, top, right, bottom: of the 112 pixels of height, 112 - 2 - 52 = 58 are
    // left to the glyph and the lower 52 to the caption.
    button->SetGlyphMargins(QMargins(0, 2, 0, 52));
    return button;
}

} // namespace

TSideBarCaseData::TSideBarCaseData(QWidget *parent)
    : QWidget(parent)
{
    // The width fits the buttons exactly: 120 less the column's side margins of 6 and 6 is 108.
    setFixedWidth(120);
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    rectBackground = new Rectangle(this);
    rectBackground->SetFill(kMidGrey);
    stack->addWidget(rectBackground, 0, 0);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(6, 10, 6, 6);
    column->setSpacing(6);
    // The column shares cell 0, 0 with the rectangle, so both fill the bar. The rectangle is
    // created first and therefore lies beneath the buttons.
    stack->addLayout(column, 0, 0);

    btnCaseComplete = sidebarButton(this, "btnCaseComplete", QStringLiteral("o"));
    btnNotesAndMeasures = sidebarButton(this, "btnNotesAndMeasures", QStringLiteral("L"));
    btnOrphanChecklist = sidebarButton(this, "btnOrphanChecklist", QStringLiteral("F"));
    btnCreateProposal = sidebarButton(this, "btnCreateProposal", QStringLiteral("c"));
    btnCreateMeasure = sidebarButton(this, "btnCreateMeasure", QStringLiteral("A"));
    btnPhotoNotes = sidebarButton(this, "btnPhotoNotes", QStringLiteral("z"));
    btnMaterialList = sidebarButton(this, "btnMaterialList", QString());
    btnUploadFile = sidebarButton(this, "btnUploadFile", QString());
    // Shown by the screens that use them.
    btnOrphanChecklist->hide();
    btnCreateProposal->hide();
    btnCreateMeasure->hide();
    btnMaterialList->hide();
    btnUploadFile->hide();

    // This order is the order on screen. A hidden button takes no room in the layout, so the
    // visible ones close up.
    for (TVeltrinImageButton *button : { btnCaseComplete, btnNotesAndMeasures, btnOrphanChecklist,
             btnCreateProposal, btnCreateMeasure, btnPhotoNotes, btnMaterialList, btnUploadFile })
        column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    VeltrinLogoSmall1 = new TVeltrinLogoSmall(this);
    column->addWidget(VeltrinLogoSmall1, 0, Qt::AlignHCenter);
}

} // namespace kirn
