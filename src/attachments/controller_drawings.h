// The drawings screen: any number of named sketches of the site kept with the open file, drawn on
// the vector canvas, with markers that tie spots of a sketch to areas of the file (new names make
// new areas when the screen is left). All drawings are held in memory while the screen is shown
// and written to the file's drawings column when it is left changed. Drawings that cannot be read are
// reported, left as they are and never overwritten.
#pragma once

#include "app/controls/palette.h"
#include "app/view_controller_base_impl.h"
#include "attachments/vector_paint_box.h"
#include "model/json/drawing_dtos.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <array>

class QTimer;

namespace kirn {

class TDrawingOptionButton;
class TDrawingTile;
class TDrawingToolButton;
class TDrawings;
class TIBF_Area;
class TIBF_File;
class TPresentationController;
class TVOApplication;

struct TDrawingToolSettings {
    float thickness = 2;
    quint32 foregroundColor = kBlack;
    quint32 backgroundColor = kWhite;
    bool noFill = false;
    double smoothing = 1.0;
};

class TControllerDrawings : public TViewControllerBaseImpl {
public:
    TControllerDrawings(TDrawings &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerDrawings() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void BeforeLeaveView() override;
    bool CanLeaveView() override { return true; }

    const TDrawingDTOs &AllDrawings() const { return allDrawings; }
    const QString &CurrentDrawingID() const { return currentDrawingID; }
    const std::array<TDrawingToolSettings, 7> &Settings() const { return settings; }
    // The drawings column could not be read on entry: nothing is drawn, written or created.
    bool IsReadOnly() const { return m_unreadable; }
    QList<TDrawingTile *> Tiles() const;

    // Re-lays the strip's tiles for the strip's width.
    void LayoutTiles();

private:
    void DoBack();
    void DoToolClick(TFunctionDraw tool);
    void DoDrawingToolClick(TFunctionDraw tool);
    void DoUndo();
    void DoDeleteDrawing();
    void DoDrawingItemClick(TDrawingTile *tile);
    void DoDeferredSelectDrawing();
    void DoOnLinkAreaClick(double x, double y);
    void DoOnAreaLinkClick(TAreaLinkEntry *link);
    void DoOptionClick(TDrawingOptionButton *button);
    void DoOnOkArea();
    void DoSelectLBAreasItem();

    void SelectDrawing(const QString &id);
    void CreateDrawingsListItems();
    void AppendNewDrawing();
    // Every drawing gets an id of its own.
    void GiveDrawingsIds();
    void ShowListboxAreas();
    void HideListboxAreas();
    void FilterListboxAreas(const QString &filter);
    void PlaceLink(const QString &name, TIBF_Area *area);
    void SetupSettings(TFunctionDraw tool);
    void DisableAllButtons();
    void UpdateButtons();
    void CreateNewAreas();
    TDrawingToolButton *ToolButton(TFunctionDraw tool) const;
    // The visible areas of the current file, in the file's order.
    QList<TIBF_Area *> VisibleAreas() const;
    TIBF_Area *GetAreaByName(const QString &name) const;
    void guarded(const char *place, const std::function<void()> &action);

    TDrawings &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    QList<quint32> colors;
    std::array<TDrawingToolSettings, 7> settings;
    QPointF lastItemClick;
    QList<TDrawingOptionButton *> thicknessBtns;
    QList<TDrawingOptionButton *> foregroundColorBtns;
    QList<TDrawingOptionButton *> backgroundColorBtns;
    QList<TDrawingOptionButton *> SmoothnessBtns;
    QString currentDrawingID;
    TDrawingDTOs allDrawings;
    // The drawings as entering made them, as a person sees them: leaving writes only a change.
    QList<TDrawingDTO> m_drawingsAsEntered;
    QTimer *deferTimer = nullptr;
    QString drawingTagString;
    bool m_unreadable = false;
};

} // namespace kirn
