// The base of the clickable objects of a list row: enabled state, press tracking with a touch
// margin, and a click event raised when a press is released over the object.
#pragma once

#include "components/list_item_object.h"

namespace kirn {

class TVOListItemSimpleControl : public TVOListItemObject {
public:
    explicit TVOListItemSimpleControl(TVOListItem *owner);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    bool Pressed() const { return m_pressed; }
    bool MouseOver() const { return m_mouseOver; }
    const TNotifyEvent &OnClick() const { return m_onClick; }
    void SetOnClick(TNotifyEvent handler) { m_onClick = std::move(handler); }
    // How far outside the rectangle, on every side, a press still counts as on the object.
    double TouchExpand() const { return m_touchExpand; }
    void SetTouchExpand(double value) { m_touchExpand = value; }

    bool PointInLocalRect(QPointF point) const;

    bool MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF mousePos) override;
    void MouseMove(Qt::KeyboardModifiers shift, QPointF mousePos) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF mousePos) override;

    virtual bool IsClickOpaque() const { return true; }
    virtual void DoClick();
    virtual void DoEnabledChange();

protected:
    // Moves the rectangle's top-left corner onto the device-pixel grid, keeping its size.
    void SnapToPixels(double sceneScale);

private:
    bool m_enabled = true;
    bool m_pressed = false;
    bool m_mouseOver = false;
    TNotifyEvent m_onClick;
    double m_touchExpand = 0;
};

} // namespace kirn
