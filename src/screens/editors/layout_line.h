// One line of a generated editor: a validation frame over the whole line, the name column of
// fixed width and the editor column. The frame is the first rectangle among the line's children;
// its click shows why the line is invalid.
#pragma once

#include "app/controls/palette.h"
#include "app/controls/rectangle.h"

#include <QWidget>

class QLabel;

namespace kirn {

class TAreaItemPropertyMappingAccessor;

class ValidationFrame : public Rectangle {
    Q_OBJECT
public:
    // The stroke a frame has until dynamic visibility gives it a colour.
    static constexpr TAlphaColor kDefaultStroke = kDarkRed;

    explicit ValidationFrame(QWidget *parent = nullptr);

    // The property whose validation the frame shows (the frame's tag object).
    const TAreaItemPropertyMappingAccessor *property = nullptr;

signals:
    void clicked(QObject *sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class EditorLine : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNameWidth = 320;

    explicit EditorLine(QWidget *parent = nullptr);

    ValidationFrame *Frame() const { return m_frame; }
    QWidget *NameLayout() const { return m_nameLayout; }
    // The editor column, marked as such (the "tag 1" of a line's editor column).
    QWidget *EditorLayout() const { return m_editorLayout; }

    // Whether a widget is the editor column of a line.
    static bool IsEditorColumn(const QWidget *widget);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ValidationFrame *m_frame;
    QWidget *m_nameLayout;
    QWidget *m_editorLayout;
};

} // namespace kirn
