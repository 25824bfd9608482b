// The notes summary: every note of the open file in one searchable list (photo and text notes on
// its items, on the file and on its areas, then the notes of recommended items), each with where
// it belongs and when it last changed. "View" opens an editable note in its dialog; the list is
// rebuilt, with the search applied again, when a dialog changed a note.
#pragma once

#include "app/item_lookup.h"
#include "app/view_controller_base_impl.h"
#include "helpers/date_time.h"

#include <QString>

#include <memory>
#include <vector>

class QTimer;

namespace kirn {

class TMeasuresAndNotes;
class TMeasuresEngine;
class TPresentationController;
class TSubDialog;
class TVOApplication;
class TVOListItemSimpleControl;
class TVOListViewItem;

enum class TControllerNotesSummaryDTOType { typeZAZNote, typeJSONNoteText, typeJSONNotePhoto, typeRecommendedNoteText };
enum class TControllerNotesTargetType { nttAreaItem, nttArea, nttFile, nttRecommendedItem };

// One row of the list.
struct TControllerNotesSummaryDTO {
    TControllerNotesSummaryDTOType noteType = TControllerNotesSummaryDTOType::typeZAZNote;
    QString jsonID;
    QString photoPath;
    // The note's text or caption, which the search matches.
    QString Text;
    // What the note is on.
    QString areaItemName;
    QString measureID;
    QString transformationID;
    TControllerNotesTargetType target = TControllerNotesTargetType::nttFile;
    // UTC; zero for the notes of recommended items.
    DateTime lastChangedTime;
    bool isReadOnly = true;
};

class TControllerNotesSummary : public TViewControllerBaseImpl {
public:
    TControllerNotesSummary(
        TMeasuresAndNotes &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerNotesSummary() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    bool CanLeaveView() override { return true; }
    void BackFromModalView(const std::any &returnValue) override;

    void DoOnButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object);

    const std::vector<std::unique_ptr<TControllerNotesSummaryDTO>> &Notes() const { return notes; }
    // The open note dialog; none when no dialog is open or the closed one was freed.
    TSubDialog *OpenDialog() const { return tempSubController.get(); }

private:
    void FillNoteList();
    void InitializeLookupList();
    void FillNoteView();
    void UpdateNotesCount();
    void DoBack();
    void DoChange();
    void DoNoteClose(bool isChanged);
    QString ContextLine(const TControllerNotesSummaryDTO &note) const;

    TMeasuresAndNotes &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    std::vector<std::unique_ptr<TControllerNotesSummaryDTO>> notes;
    TItemLookup<TControllerNotesSummaryDTO> itemLookup;
    std::unique_ptr<TSubDialog> tempSubController;
    QTimer *deferredCloseTimer = nullptr;
    std::unique_ptr<TMeasuresEngine> me;
};

} // namespace kirn
