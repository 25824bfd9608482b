// The drawings screen's frame: the drawings strip, the title, the tool bar, the canvas with the
// pen's option panel, and the area picker. The frame makes its controller and registers it with
// the presentation controller under Drawings.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace kirn {

class Rectangle;
class TCalloutPanel;
class TControllerDrawings;
class TDrawingToolButton;
class TNavigationHeader;
class TPresentationController;
class TVOApplication;
class TVectorPaintBox;
class TVeltrinEdit;

class TDrawings : public QWidget {
    Q_OBJECT
public:
    TDrawings(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TDrawings() override;

    TControllerDrawings &Controller() { return *m_controller; }

    TNavigationHeader *NavigationHeader1;
    QScrollArea *VertScrollBox1;
    QWidget *fldrawings;
    QWidget *panel;
    TVeltrinEdit *edtTitle;
    TDrawingToolButton *imgSelect;
    TDrawingToolButton *pLinkArea;
    TDrawingToolButton *pPen;
    TDrawingToolButton *pCircle;
    TDrawingToolButton *pRect;
    TDrawingToolButton *pMove;
    TDrawingToolButton *pUndo;
    TDrawingToolButton *pDeleteDrawing;
    TVectorPaintBox *fDrawBox;
    TCalloutPanel *cpPen;
    QWidget *laySmoothing;
    QWidget *layThickness;
    QWidget *layColor;
    QWidget *LayFill;
    Rectangle *rectDialogBackground;
    Rectangle *rectItemSelection;
    QPushButton *btnOkArea;
    QPushButton *btnCancelArea;
    TVeltrinEdit *edtFilter;
    QListWidget *lbItems;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<TControllerDrawings> m_controller;
};

} // namespace kirn
