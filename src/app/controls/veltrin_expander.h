// A collapsible group: a header line (title, optional picture, expand button, check box, a red
// validation badge and a blue list-count badge) over a content panel that holds every child.
// Unchecking the check box disables the content; collapsing keeps only the header's height.
#pragma once

#include "app/controls/alpha_color.h"
#include "app/controls/palette.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QToolButton;
class QVariantAnimation;

namespace kirn {

class TVeltrinExpander : public QWidget {
    Q_OBJECT
public:
    explicit TVeltrinExpander(QWidget *parent = nullptr);
    ~TVeltrinExpander() override;

    // The panel below the header; children added to the expander are moved into it.
    QWidget *Content() const { return FContent; }

    const QString &Text() const { return m_text; }
    void SetText(const QString &text);
    void SetFontColor(TAlphaColor color);
    const QPixmap &Bitmap() const { return FBitmap; }
    void SetBitmap(const QPixmap &bitmap);
    bool IsChecked() const { return FIsChecked; }
    void SetIsChecked(bool value);
    bool IsExpanded() const { return FIsExpanded; }
    void SetIsExpanded(bool value);
    bool ShowCheck() const { return FShowCheck; }
    void SetShowCheck(bool value);
    bool ShowValidation() const { return FShowValidationRectangle; }
    void SetShowValidation(bool value);
    TAlphaColor ValidationColor() const { return FValidationRectangleColor; }
    void SetValidationColor(TAlphaColor value);
    int ValidationCount() const { return FValidationCount; }
    void SetValidationCount(int value);
    bool ShowListCount() const { return FShowListCountRectangle; }
    void SetShowListCount(bool value);
    TAlphaColor ListCountColor() const { return FListCountRectangleColor; }
    void SetListCountColor(TAlphaColor value);
    const QString &ListBadgeText() const { return FListBadgeText; }
    void SetListBadgeText(const QString &value);

    // Puts the current state on screen again after styling, without animation or event.
    void RestoreExpanded();
    // The height the expander has when expanded (header and content); a folded expander keeps it
    // for the next unfolding.
    void SetExpandedHeight(int height);
    void HighlightExpander() { }

    void ApplyStyle();
    void FreeStyle();
    QWidget *styleRoot() const { return m_styleRoot; }

    QSize sizeHint() const override { return QSize(200, 200); }

signals:
    // The user toggled the check box (not sent when IsChecked is set by code).
    void OnCheckChange(QObject *sender);

protected:
    virtual void DoExpandedChanged() { }
    virtual void DoCheckedChanged() { }
    virtual void DoBitmapChanged();

    void childEvent(QChildEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void DoButtonClick();
    void DoCheckChange();
    void DoRealign();
    void collapseHeight(bool saveHeight);
    void setHeight(int height);
    void startExpandedTrigger();
    void applyTitle();
    void applyBadge(QFrame *rectangle, QLabel *image, bool visible, TAlphaColor color);

    QPointer<QWidget> m_styleRoot;
    QPointer<QLabel> FImage;
    bool FShowCheck = false;
    bool FIsChecked = true;
    QPixmap FBitmap;
    int FOldHeight = 0;
    QPointer<QVariantAnimation> FGlowAnimation;
    bool FIsExpanded = true;
    QWidget *FContent = nullptr; // child widget, owned through Qt's parent
    QPointer<QToolButton> FButton;
    QPointer<QCheckBox> FCheck;
    QPointer<QFrame> FValidationRectangle;
    QPointer<QLabel> FValidationText;
    QPointer<QFrame> FListCountRectangle;
    QPointer<QLabel> FListCountText;
    bool FShowValidationRectangle = false;
    TAlphaColor FValidationRectangleColor = 0;
    int FValidationCount = 0;
    QPointer<QLabel> FValidationIcon;
    bool FShowListCountRectangle = false;
    TAlphaColor FListCountRectangleColor = 0;
    QString FListBadgeText;
    QPointer<QLabel> FListBadgeIcon;

    QPointer<QLabel> m_title;
    QString m_text;
    TAlphaColor m_fontColor = kGrey;
    bool m_realigning = false;
};

} // namespace kirn
