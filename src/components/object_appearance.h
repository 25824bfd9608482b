// The base of the object appearances: the description of one drawing object of a list row (name,
// visibility, size, alignment, offset, opacity), which creates that object on a row and copies its
// settings into it. Each kind keeps a defaults twin of its own kind; changes travel upward to the
// row appearance that owns it.
#pragma once

#include "components/list_types.h"
#include "components/list_value.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

namespace kirn {

class TVOItemAppearanceObjects;
class TVOListItemObject;
class TVOListViewItem;
class TVOObjectAppearance;

using TAppearanceNotifyEvent = std::function<void(TVOObjectAppearance *sender)>;

// Runs the step between the target's BeginUpdate and EndUpdate; EndUpdate also runs when it fails.
template <typename Target, typename Step> void WithinUpdate(Target &target, Step step)
{
    target.BeginUpdate();
    try {
        step();
    } catch (...) {
        target.EndUpdate();
        throw;
    }
    target.EndUpdate();
}

class TVOObjectAppearance {
public:
    TVOObjectAppearance();
    virtual ~TVOObjectAppearance();
    TVOObjectAppearance(const TVOObjectAppearance &) = delete;
    TVOObjectAppearance &operator=(const TVOObjectAppearance &) = delete;

    // The class name as forms and errors give it.
    virtual QString ClassName() const = 0;

    TVOItemAppearanceObjects *Owner() const { return m_owner; }
    void SetOwner(TVOItemAppearanceObjects *owner) { m_owner = owner; }
    const QString &Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    const TAppearanceNotifyEvent &OnChange() const { return m_onChange; }
    void SetOnChange(TAppearanceNotifyEvent handler) { m_onChange = std::move(handler); }
    bool IsDefaultValues() const { return m_isDefaultValues; }
    bool Initializing() const { return m_initializing; }

    // The defaults twin (none in a twin and in the two base classes).
    TVOObjectAppearance *DefaultValues() const { return m_defaultValues.get(); }
    // Copies the given appearance into the twin.
    void SetDefaultValues(const TVOObjectAppearance &values);
    // Copies the twin into the appearance as one batch.
    virtual void RestoreDefaults();

    virtual bool IsActive() const { return true; }
    virtual int GetHeight() const { return 44; }

    // Copies this appearance into another one (the whole of it when the kinds match, else the common
    // part) or into a row object.
    virtual void AssignTo(TVOObjectAppearance &destination) const;
    virtual void AssignTo(TVOListItemObject &destination) const;
    void Assign(const TVOObjectAppearance &source) { source.AssignTo(*this); }

    // Creates this object on the row and fills it from the row.
    virtual void CreateObject(TVOListViewItem *row);
    // Finds this object on the row by name and copies the settings into it again.
    virtual void ResetObject(TVOListViewItem *row);

    void BeginUpdate();
    void EndUpdate();
    void DoChange();
    bool IgnoreChanges() const;

protected:
    // Builds and loads the twin; every kind calls it at the end of its construction.
    void LoadDefaultValues();
    virtual std::unique_ptr<TVOObjectAppearance> CreateDefaultValues() const { return nullptr; }

    template <typename T> void change(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        DoChange();
    }

    bool m_isDefaultValues = false;

private:
    TVOItemAppearanceObjects *m_owner = nullptr;
    QString m_name;
    std::unique_ptr<TVOObjectAppearance> m_defaultValues;
    bool m_visible = false;
    TAppearanceNotifyEvent m_onChange;
    bool m_initializing = false;
};

class TVOCommonObjectAppearance : public TVOObjectAppearance {
public:
    TVOCommonObjectAppearance();

    QString ClassName() const override { return QStringLiteral("TVOCommonObjectAppearance"); }

    double Width() const { return m_width; }
    void SetWidth(double value);
    double Height() const { return m_height; }
    void SetHeight(double value);
    TVOListItemAlign Align() const { return m_align; }
    void SetAlign(TVOListItemAlign value) { change(m_align, value); }
    TVOListItemAlign VertAlign() const { return m_vertAlign; }
    void SetVertAlign(TVOListItemAlign value) { change(m_vertAlign, value); }
    QPointF PlaceOffset() const { return m_placeOffset; }
    void SetPlaceOffset(QPointF value) { change(m_placeOffset, value); }
    QPointF InternalPlaceOffset() const { return m_internalPlaceOffset; }
    void SetInternalPlaceOffset(QPointF value) { change(m_internalPlaceOffset, value); }
    double InternalWidth() const { return m_internalWidth; }
    void SetInternalWidth(double value) { changeFloat(m_internalWidth, value); }
    double InternalHeight() const { return m_internalHeight; }
    void SetInternalHeight(double value) { changeFloat(m_internalHeight, value); }
    double Opacity() const { return m_opacity; }
    void SetOpacity(double value) { changeFloat(m_opacity, value); }

    // What the object gets: the explicit value when it is not 0, else the internal one; 0 when invisible.
    double ActualWidth() const { return Visible() ? WidthWhenVisible() : 0; }
    double ActualHeight() const { return Visible() ? HeightWhenVisible() : 0; }
    double WidthWhenVisible() const { return m_width != 0 ? m_width : m_internalWidth; }
    double HeightWhenVisible() const { return m_height != 0 ? m_height : m_internalHeight; }
    QPointF ActualPlaceOffset() const;

    virtual void InitDefaultValues(TVOObjectAppearance &twin) const;

    void AssignTo(TVOObjectAppearance &destination) const override;
    void AssignTo(TVOListItemObject &destination) const override;

protected:
    // Copies the common part into another appearance / a row object.
    void assignCommon(TVOCommonObjectAppearance &destination) const;
    void assignCommon(TVOListItemObject &destination) const;
    // A float compared exactly; NaN always counts as a change.
    void changeFloat(double &field, double value)
    {
        if (field == value)
            return;
        field = value;
        DoChange();
    }

    // Finds the row object of class T named like this appearance and copies the settings into it.
    template <typename T> void ResetObjectT(TVOListViewItem *row) const;
    // Offers the row's value of this object's name to the row appearance, then to the object.
    void BindData(TVOListViewItem *row, TVOListItemObject &object) const;

private:
    double m_width = 0;
    double m_height = 0;
    TVOListItemAlign m_align = TVOListItemAlign::Leading;
    TVOListItemAlign m_vertAlign = TVOListItemAlign::Leading;
    QPointF m_placeOffset;
    QPointF m_internalPlaceOffset;
    double m_internalWidth = 0;
    double m_internalHeight = 0;
    double m_opacity = 1;
};

} // namespace kirn

#include "components/list_view_item.h"

namespace kirn {

template <typename T> void TVOCommonObjectAppearance::ResetObjectT(TVOListViewItem *row) const
{
    row->CreateObjects();
    if (T *object = row->Objects().template FindObjectT<T>(Name()))
        AssignTo(*object);
}

} // namespace kirn
