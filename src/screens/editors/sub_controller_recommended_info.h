// The dialog of one recommended item: the item kept as text in a transformation's action, shown in
// its generated editor with the transformation's own notes. Done hands the edited item back as
// text with the notes, writes its three costs into the transformation and says whether its hash
// changed; the opener stores them.
#pragma once

#include "app/as_shown_state.h"
#include "app/controls/sub_dialog.h"
#include "orm/object_graph.h"
#include "screens/editors/notes_panel.h"

#include <QFrame>

#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;

namespace kirn {

class JSONLocalNotesWithClassIdentifiers;
class JSONNotes;
class TDefaultViewController;
class TIBF_AreaItem;
class TMeasuresEngine;
class TransformationV1;

struct TSubControllerRecommendedInfoDTO {
    // In: the item as Base64 object-graph text; out: the edited item the same way.
    QString jsonString;
    TMeasuresEngine *measureEngine = nullptr;
    QString measureID;
    QString tranformationID;
    // In and out: the action's notes as JSON.
    QString note;
    // The original item of an added item: its note shown read-only, nothing written to a measure.
    bool isFlattened = false;
    QString originalNote;
    TIBF_AreaItem *existingItem = nullptr;
    // Out: the item's hash differs from the one it had when the dialog opened.
    bool isHashChanged = false;
    // For the opener only.
    QString areaID;
    bool doNotEvaluateExpressions = false;
};

class TSubViewFrmRecommendedInfo : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmRecommendedInfo(QWidget *parent);

    QLabel *lblTitle;
    QLabel *lblExplanation;
    QComboBox *cbInventory;
    TNotesPanel *layNotes;
    QScrollArea *VertScrollBox1;
    QWidget *layoutGeneratedContent;
    class TVeltrinButton *btnDone;
};

class TSubControllerRecommendedInfo : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerRecommendedInfo(QObject *parent = nullptr);
    ~TSubControllerRecommendedInfo() override;

    TSubControllerRecommendedInfoDTO dto;

    void DoOk() override;
    void DoCancel() override { DoOk(); }
    TSubViewFrmRecommendedInfo *View() const { return view; }
    // The temporary item the editor shows; none when the text did not read.
    TIBF_AreaItem *TestAreaItem() const;

protected:
    QWidget *CreateFrame(QWidget *overlay) override;
    TOverlayTap OverlayTap() const override { return TOverlayTap::Done; }

private:
    class NotesStore;

    TransformationV1 *Transformation() const;

    TSubViewFrmRecommendedInfo *view = nullptr;
    std::unique_ptr<TDefaultViewController> generatedViewController;
    ObjectGraph testAreaItem;
    QString oldHash;
    // The item as its transformation holds it and as the dialog showed it, with the file.
    AsShownState shown;
    std::unique_ptr<JSONLocalNotesWithClassIdentifiers> localNotes;
    std::unique_ptr<JSONNotes> notes;
    std::unique_ptr<NotesStore> notesStore;
};

} // namespace kirn
