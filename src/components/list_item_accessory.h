// The accessory mark at the end of a list row (more, check mark, detail), drawn from the style's
// images and cross-faded with the row's selection.
#pragma once

#include "components/list_item_object.h"

namespace kirn {

class TVOListItemAccessory : public TVOListItemObject {
public:
    explicit TVOListItemAccessory(TVOListItem *owner);

    // A plain field: the row writes it without asking for a repaint.
    TVOAccessoryType AccessoryType() const { return m_accessoryType; }
    void SetAccessoryType(TVOAccessoryType value) { m_accessoryType = value; }

    void CalculateLocalRect(const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates) override;
    void Render(QPainter &canvas, int drawItemIndex, TVOListItemDrawStates drawStates, int subPassNo) override;

private:
    TVOAccessoryType m_accessoryType = TVOAccessoryType::More;
};

} // namespace kirn
