// The case dashboard's grey side bar: mark done, text notes, drawings, photo notes, material
// list and upload buttons over the small logo with the build number.
#pragma once

#include <QWidget>

namespace kirn {

class Rectangle;
class TVeltrinImageButton;
class TVeltrinLogoSmall;

class TSideBarCaseData : public QWidget {
    Q_OBJECT
public:
    explicit TSideBarCaseData(QWidget *parent = nullptr);

    Rectangle *rectBackground;
    TVeltrinImageButton *btnCaseComplete;
    TVeltrinImageButton *btnNotesAndMeasures;
    TVeltrinImageButton *btnOrphanChecklist;
    TVeltrinImageButton *btnCreateProposal;
    TVeltrinImageButton *btnCreateMeasure;
    TVeltrinImageButton *btnPhotoNotes;
    TVeltrinImageButton *btnMaterialList;
    TVeltrinImageButton *btnUploadFile;
    TVeltrinLogoSmall *VeltrinLogoSmall1;
};

} // namespace kirn
