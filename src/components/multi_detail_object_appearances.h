// The object appearances that make the system's own row objects (tags, action buttons,
// backgrounds). Each owns the appearance-data record that all its row objects share.
#pragma once

#include "components/multi_detail_objects.h"
#include "components/text_object_appearance.h"

namespace kirn {

// One instance serves many rows: text and colours arrive per row through BindData, while font, gap
// and edge radius come from m_data.
class TVOTagObjectAppearance : public TVOCustomTextObjectAppearance {
public:
    TVOTagObjectAppearance();
    QString ClassName() const override { return QStringLiteral("TVOTagObjectAppearance"); }

    // Writes through this reference reach existing row objects at their next drawing; the accessor
    // itself reports no change.
    TVOTagAppearanceData &AppearanceData() { return m_data; }

    void CreateObject(TVOListViewItem *row) override;
    void ResetObject(TVOListViewItem *row) override;

private:
    TVOTagAppearanceData m_data;
};

class TVOActionButtonObjectAppearance : public TVOCustomTextObjectAppearance {
public:
    TVOActionButtonObjectAppearance();
    QString ClassName() const override { return QStringLiteral("TVOActionButtonObjectAppearance"); }

    TVOActionButtonAppearanceData &AppearanceData() { return m_data; }
    const TNotifyEvent &OnClick() const { return m_onClick; }
    // The same handler serves the buttons of all rows made here, and its sender argument tells
    // them apart.
    void SetOnClick(TNotifyEvent handler) { m_onClick = std::move(handler); }
    // Does nothing while no handler is set.
    void DoOnClick(TVOListItemObject *sender);

    void CreateObject(TVOListViewItem *row) override;
    void ResetObject(TVOListViewItem *row) override;

private:
    TVOActionButtonAppearanceData m_data;
    TNotifyEvent m_onClick;
};

class TVOBackgroundObjectAppearance : public TVOCustomTextObjectAppearance {
public:
    TVOBackgroundObjectAppearance();
    QString ClassName() const override { return QStringLiteral("TVOBackgroundObjectAppearance"); }

    TVOBackgroundAppearanceData &AppearanceData() { return m_data; }

    void CreateObject(TVOListViewItem *row) override;
    void ResetObject(TVOListViewItem *row) override;

private:
    // The record has no fields, but TVOListItemBackground::Render draws nothing without a pointer
    // to one.
    TVOBackgroundAppearanceData m_data;
};

} // namespace kirn
