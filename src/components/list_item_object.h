// The base of every drawing object inside a list row: name, size, alignments, place offset,
// opacity, visibility and the layout rule that places it inside the row's rectangle.
#pragma once

#include "components/list_types.h"
#include "components/list_value.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <Qt>

#include <functional>
#include <memory>

class QPainter;

namespace kirn {

class IVOListViewController;
class TVOListItem;
class TVOListItemObject;
class TVOListItemStyleResources;

using TNotifyEvent = std::function<void(TVOListItemObject *sender)>;

class TVOListItemObject {
public:
    // An object made for a row does not join the row's list by itself: Create does that.
    explicit TVOListItemObject(TVOListItem *owner);
    virtual ~TVOListItemObject();
    TVOListItemObject(const TVOListItemObject &) = delete;
    TVOListItemObject &operator=(const TVOListItemObject &) = delete;

    // Makes an object of class T for the row and appends it to the row's list, which owns it.
    template <typename T> static T *Create(TVOListItem *owner);

    TVOListItem *Owner() const { return m_owner; }

    double Width() const { return m_width; }
    void SetWidth(double value);
    double Height() const { return m_height; }
    void SetHeight(double value);
    TVOListItemAlign Align() const { return m_align; }
    void SetAlign(TVOListItemAlign value);
    TVOListItemAlign VertAlign() const { return m_vertAlign; }
    void SetVertAlign(TVOListItemAlign value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    QPointF PlaceOffset() const { return m_placeOffset; }
    void SetPlaceOffset(QPointF value);
    double Opacity() const { return m_opacity; }
    void SetOpacity(double value);
    const QString &Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    const TNotifyEvent &OnSelect() const { return m_onSelect; }
    void SetOnSelect(TNotifyEvent handler) { m_onSelect = std::move(handler); }

    // The rectangle of the last layout, in control coordinates.
    const QRectF &LocalRect() const { return m_localRect; }

    // The object's data value (empty in this class).
    virtual ListValue GetData() const { return ListValue(); }
    // Takes a row's data value; a data object handed over is owned from then on (or freed).
    virtual void SetData(ListValue value);
    virtual TVOListItemStyleResources *GetStyleResources() const;
    virtual void DoResize();
    virtual void DoOpacityChange();
    virtual void DoSelect();
    // Places the object inside the row's content rectangle.
    virtual void CalculateLocalRect(const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates);
    virtual TVOListItemObject *ObjectAtPoint(QPointF point);
    // Sub-passes beyond the first that the object draws in (0: sub-pass 0 only).
    virtual int GetRenderPassCount() const { return 0; }
    virtual void UpdateValuesFromStyle() { }
    virtual double GetAbsoluteOpacity() const;
    virtual bool MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF mousePos);
    virtual void MouseMove(Qt::KeyboardModifiers shift, QPointF mousePos);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF mousePos);
    virtual void Render(QPainter &canvas, int drawItemIndex, TVOListItemDrawStates drawStates, int subPassNo) = 0;

    void BeginUpdate() { ++m_updating; }
    void EndUpdate();
    void Invalidate();

    // The layout rule: the rectangle of an object of the given size, alignments and offset.
    static QRectF LayoutRect(const QRectF &destRect, double width, double height, TVOListItemAlign align,
        TVOListItemAlign vertAlign, QPointF placeOffset);

protected:
    void setLocalRect(const QRectF &rect) { m_localRect = rect; }
    // The controller of the owner row's parent control, when it has one.
    IVOListViewController *Controller() const;
    // The edit-mode offset: the row's glyph button width times the edit transition, with EditMode only.
    double EditOffset(TVOListItemDrawStates drawStates) const;

private:
    TVOListItem *m_owner;
    TVOListItemAlign m_align = TVOListItemAlign::Leading;
    TVOListItemAlign m_vertAlign = TVOListItemAlign::Leading;
    bool m_visible = true;
    QPointF m_placeOffset;
    double m_width = 0;
    double m_height = 0;
    double m_opacity = 1;
    int m_updating = 0;
    bool m_needRepaint = false;
    TNotifyEvent m_onSelect;
    QString m_name;
    QRectF m_localRect;
};

class ListItemParent;
// 1, or max(0, 1 - 2 x the delete transition) while the control's delete button slides in.
double GetDeletingUnwantedOpacity(ListItemParent *parent);
// The row's current selection strength from its control, 0 without one.
double GetItemSelectedAlpha(TVOListItem *item);

} // namespace kirn

#include "components/list_errors.h"
#include "components/list_item.h"

namespace kirn {

template <typename T> T *TVOListItemObject::Create(TVOListItem *owner)
{
    ListAssert(owner != nullptr);
    auto object = std::make_unique<T>(owner);
    T *result = object.get();
    owner->Objects().Include(std::move(object));
    return result;
}

} // namespace kirn
