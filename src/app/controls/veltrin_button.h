// A text button whose colour, border and fill are properties; its background is the style part
// "normalbackground" of "buttonstyle".
#pragma once

#include "app/controls/alpha_color.h"
#include "app/controls/palette.h"

#include <QAbstractButton>
#include <QPointer>

class QFrame;
class QLabel;

namespace kirn {

class TVeltrinButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TVeltrinButton(QWidget *parent = nullptr);
    ~TVeltrinButton() override;

    TAlphaColor BackgroundColor() const { return FBackgroundColor; }
    bool ShowBorder() const { return FShowBorder; }
    bool ShowFill() const { return FShowFill; }
    void SetBackgroundColor(TAlphaColor value);
    void SetShowBorder(bool value);
    void SetShowFill(bool value);

    // The caption; the button keeps the text and shows it in the style's "text" part.
    void setText(const QString &text);
    void SetTextColor(TAlphaColor color);

    void ApplyStyle();
    void FreeStyle();
    QWidget *styleRoot() const { return m_styleRoot; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyBackground();
    void applyCaption();

    QPointer<QWidget> m_styleRoot;
    QPointer<QFrame> FBackground;
    QPointer<QLabel> m_caption;
    TAlphaColor FBackgroundColor = kDarkGreen;
    bool FShowBorder = true;
    bool FShowFill = false;
    TAlphaColor m_textColor = kBlack;
};

} // namespace kirn
