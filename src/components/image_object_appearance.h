// The appearance of an image object of a list row: the row's bitmap ("I") or a bitmap the row
// holds under the object's name.
#pragma once

#include "components/object_appearance.h"

namespace kirn {

class TVOCustomImageObjectAppearance : public TVOCommonObjectAppearance {
public:
    explicit TVOCustomImageObjectAppearance(bool isDefaultValues = false);
    QString ClassName() const override { return QStringLiteral("TVOCustomImageObjectAppearance"); }

    TVOImageScalingMode ScalingMode() const { return m_scalingMode; }
    void SetScalingMode(TVOImageScalingMode value) { change(m_scalingMode, value); }
    TVOCustomImageObjectAppearance *GetDefaultValues() const;

    void AssignTo(TVOObjectAppearance &destination) const override;
    void AssignTo(TVOListItemObject &destination) const override;
    void CreateObject(TVOListViewItem *row) override;
    void ResetObject(TVOListViewItem *row) override;

protected:
    std::unique_ptr<TVOObjectAppearance> CreateDefaultValues() const override;

private:
    TVOImageScalingMode m_scalingMode = TVOImageScalingMode::StretchWithAspect;
};

class TVOImageObjectAppearance : public TVOCustomImageObjectAppearance {
public:
    QString ClassName() const override { return QStringLiteral("TVOImageObjectAppearance"); }
};

} // namespace kirn
