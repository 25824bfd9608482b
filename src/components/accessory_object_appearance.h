// The appearance of the accessory mark of a list row.
#pragma once

#include "components/object_appearance.h"

namespace kirn {

// Adds the accessory type to the common settings. Both AssignTo overloads must carry each field
// added here, or it is lost on the way to other appearances and to row objects.
class TVOCustomAccessoryObjectAppearance : public TVOCommonObjectAppearance {
public:
    explicit TVOCustomAccessoryObjectAppearance(bool isDefaultValues = false);
    QString ClassName() const override { return QStringLiteral("TVOCustomAccessoryObjectAppearance"); }

    TVOAccessoryType AccessoryType() const { return m_accessoryType; }
    void SetAccessoryType(TVOAccessoryType value) { change(m_accessoryType, value); }
    TVOCustomAccessoryObjectAppearance *GetDefaultValues() const;

    void AssignTo(TVOObjectAppearance &destination) const override;
    void AssignTo(TVOListItemObject &destination) const override;
    void CreateObject(TVOListViewItem *row) override;
    void ResetObject(TVOListViewItem *row) override;

protected:
    std::unique_ptr<TVOObjectAppearance> CreateDefaultValues() const override;

private:
    // The starting type of a new appearance.
    TVOAccessoryType m_accessoryType = TVOAccessoryType::More;
};

// Differs from its base only in the class name. CreateDefaultValues is inherited, so the twin
// holding its defaults is a TVOCustomAccessoryObjectAppearance and must not be cast to this class.
class TVOAccessoryObjectAppearance : public TVOCustomAccessoryObjectAppearance {
public:
    QString ClassName() const override { return QStringLiteral("TVOAccessoryObjectAppearance"); }
};

} // namespace kirn
