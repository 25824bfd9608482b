// The item-info dialog: one area item of the open file (or a building or client record) in its
// generated editor, with the item's replacement and additional measures below it, the item's notes
// and the actions that recommend catalog items for it. Done commits the edit, the recommendations
// and the notes, which follow the item's new hash.
#pragma once

#include "app/as_shown_state.h"
#include "app/controls/sub_dialog.h"
#include "orm/object_graph.h"
#include "screens/editors/notes_panel.h"

#include <QFrame>
#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace kirn {

class JSONLocalNotesWithClassIdentifiers;
class Measure;
class TAreaItemNoteHelper;
class TBOBaseObject;
class TBOSearchItem;
class TDefaultViewController;
class TFundingSourceHelper;
class TIBF_Area;
class TIBF_AreaItem;
class TMeasuresEngine;
class TVeltrinButton;
class TVOListItemSimpleControl;
class TVOListView;
class TVOListViewItem;
class TransformationV1;
struct TAreaItemWithOptions;

struct TSubControllerItemInfoDTO {
    // When set: the item to edit, whose replacement and additional measures the engine holds; its
    // itemHash is the hash the engine knew. Not owned.
    const TAreaItemWithOptions *aiWithOptions = nullptr;
    // The item to edit by hash when no other object is given; compared with its new hash on Done.
    QString areaItemHash;
    // Compare IDs of areas: the first holds the edited item, all name the areas whose like items
    // are "affected" by the edit.
    QStringList areaIDs;
    // The opener's engine, bound to the current file; none: the dialog binds one of its own.
    TMeasuresEngine *measureEngine = nullptr;
    bool isAllowRecommendation = false;
    bool isForceShowRecommendation = false;
    bool isReadOnly = false;
    // A building or client record to edit instead of an area item.
    TBOBaseObject *otherObject = nullptr;
    // Skips the rules of opening and closing the editors.
    bool doNotEvaluateExpressions = false;
    QString classModuleName;
};

// One edited object of the dialog: the item, its replacement or one of its additional measures.
class TSubControllerRecommendationObject {
public:
    TSubControllerRecommendationObject(TBOBaseObject *item, bool isAssociated, const QString &measureID,
        const QString &transformationID, TIBF_AreaItem *existingItem, TMeasuresEngine *engine);
    ~TSubControllerRecommendationObject();

    TIBF_AreaItem *existingItem = nullptr;
    TBOBaseObject *areaItem = nullptr;
    bool isAssociated = false;
    QString measureID;
    QString transFormationID;
    std::unique_ptr<TDefaultViewController> generatedViewController;
    QWidget *layoutGeneratedContent = nullptr;
    QWidget *headerControl = nullptr;
    TransformationV1 *transformation = nullptr;
    // A recommended item read from item text belongs to the dialog.
    ObjectGraph ownedItem;
};

class TSubViewFrmItemInfo : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmItemInfo(QWidget *parent);

    QLabel *lblTitle;
    QLabel *lblExplanation;
    TNotesPanel *notesPanel;
    QComboBox *cbInventory;
    QLabel *lblSearchIcon;
    QScrollArea *VertScrollBox1;
    QWidget *scrollContent;
    QVBoxLayout *scrollLayout;
    QWidget *layRecommendations;
    QLineEdit *edtSearch;
    TVeltrinButton *btnRecommendationCancel;
    TVOListView *lvItems;
    TVeltrinButton *btnDone;
    TVeltrinButton *btnRecommend;
    TVeltrinButton *btnAdditionalMeasure;
};

class TSubControllerItemInfo : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerItemInfo(QObject *parent = nullptr);
    ~TSubControllerItemInfo() override;

    TSubControllerItemInfoDTO dto;

    // Done, also for a tap beside the frame: the commit.
    void DoOk() override;
    void DoCancel() override { DoOk(); }

    TSubViewFrmItemInfo *View() const { return view; }
    TIBF_AreaItem *AreaItemObject() const { return areaItemObject; }
    const QList<TIBF_AreaItem *> &AffectedItems() const { return affectedItems; }
    TSubControllerRecommendationObject *ExistingItem() const { return existingItem.get(); }
    TSubControllerRecommendationObject *ReplacementItem() const { return replacementItem.get(); }
    const std::vector<std::unique_ptr<TSubControllerRecommendationObject>> &AssociatedItems() const
    {
        return associatedItems;
    }
    // The engine the dialog works on: the opener's or its own; none when the file's measures did
    // not read.
    TMeasuresEngine *Engine() const { return engine; }

    // Recommend and Additional Measure.
    void DoReplace();
    void DoAssociate();

protected:
    void Prepare() override;
    QWidget *CreateFrame(QWidget *overlay) override;
    TOverlayTap OverlayTap() const override { return TOverlayTap::Done; }

private:
    class NotesStore;

    TIBF_Area *GetArea(const QString &compareID) const;
    bool DoesItemExists(TIBF_AreaItem *item, TIBF_Area *area) const;
    // Refuses an action while an item of the same name and class is visible in its area. It only
    // looks: opening a panel and closing it without a choice changes nothing.
    bool NameGuard();
    // Stamps the edited item and gives it the hash of what it holds, once a recommendation is made.
    void StampForRecommendation();
    QWidget *CreateControllerAndLayoutForItem(
        TSubControllerRecommendationObject &object, const QString &text, bool isForRecommendedItem, bool withNotes);
    QWidget *ExchangeControllerAndLayoutForRecommendationObject(
        TSubControllerRecommendationObject &object, const QString &text);
    QWidget *AddTitleToGeneratedLayout(const QString &title, QWidget *parent);
    void AddExtraSpace();
    void ScrollTo(QWidget *header);
    void DoScrollboxUpdateTimer();
    void SetupButtons();
    void SetupExplanation();
    void LoadNotes();
    // The replacement and additional measures of an item given with its options.
    void LoadRecommendations();
    std::unique_ptr<TSubControllerRecommendationObject> RecommendationFromTransformation(
        const QString &measureID, const QString &transformationID, bool isAssociated);

    // Recommend and Additional Measure.
    void SetupAddItemsSearch(bool replace);
    void FillListview();
    int CandidateCount() const;
    void ShowCandidates(bool shown);
    void DoItemsButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object);
    // The catalog item of a search result as item text, after the item-added rules; empty when the
    // row does not load.
    QString LoadCatalogItemText(
        const TBOSearchItem &result, const TransformationV1 *transformation, const QString &measureID);
    bool ProcessHandleOnAddItemChanged(
        QString &itemText, const TransformationV1 *transformation, const QString &measureID);
    void AskReplaceQuestion(const TBOSearchItem &result);
    void NewReplacement(const QString &itemText);
    void NewAdditionalMeasure(const QString &itemText);
    void ExchangeReplacement(const QString &itemText);
    void HandleReplaceTransformationCreationRecommendationObject(TSubControllerRecommendationObject &object);
    void RemoveItemRecommendationInArea(TSubControllerRecommendationObject &object);
    bool RefuseWithoutEngine();

    // Done.
    void RunCloseRules();
    void WriteRecommendationsBack();
    void AskChangeInAllAreas();
    void DoConfirmChange(bool yes);
    void UpdateAffectedItems(const QList<TIBF_AreaItem *> &items, bool everywhere);
    void BringInLine(TIBF_AreaItem *target);
    void MoveNotesAndTransformations(bool everywhere);
    void WriteNotes();
    void Closing(bool markChanged);
    void CommitEngine();
    // The forms' first refresh has run: what the dialog shows is complete.
    void TakeAsShown();

    TSubViewFrmItemInfo *view = nullptr;
    TIBF_AreaItem *areaItemObject = nullptr;
    TIBF_Area *itemArea = nullptr;
    QList<TIBF_AreaItem *> affectedItems;
    QString originalHash;
    // The file and the recommended items as stored and as the dialog showed them: Done writes
    // back only what the person changed, and without a change it is a look, not an edit.
    AsShownState shown;
    QString aiClassName;
    bool replaceOnly = false;
    std::unique_ptr<TSubControllerRecommendationObject> existingItem;
    std::unique_ptr<TSubControllerRecommendationObject> replacementItem;
    std::vector<std::unique_ptr<TSubControllerRecommendationObject>> associatedItems;
    std::unique_ptr<TAreaItemNoteHelper> noteHelper;
    std::unique_ptr<NotesStore> notesStore;
    std::unique_ptr<JSONLocalNotesWithClassIdentifiers> localNotes;
    std::unique_ptr<TFundingSourceHelper> fundingSourceHelper;
    std::unique_ptr<TMeasuresEngine> ownEngine;
    TMeasuresEngine *engine = nullptr;
    bool notesReadable = true;
    bool extraSpaceAdded = false;
    QWidget *scrollboxControl = nullptr;
    QTimer *scrollboxUpdateTimer = nullptr;
};

} // namespace kirn
