/*
 * Places and paints the accessory mark of a row. The layout step stores a rectangle moved by the
 * edit offset, and painting draws into it, so layout has to come first. The opacity is worked out
 * anew at each paint from the inherited value, the edit mode fade and the selection alpha.
 */
#include "components/list_item_accessory.h"

#include "components/list_item_style_resources.h"
#include "components/list_view_controller.h"
#include "components/style_image.h"

#include <algorithm>

namespace kirn {

TVOListItemAccessory::TVOListItemAccessory(TVOListItem *owner)
    : TVOListItemObject(owner)
{
}

void TVOListItemAccessory::CalculateLocalRect(
    const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates)
{
    // The whole accessory moves right with the edit offset.
    TVOListItemObject::CalculateLocalRect(destRect.translated(EditOffset(drawStates), 0), sceneScale, drawStates);
}

void TVOListItemAccessory::Render(QPainter &canvas, int, TVOListItemDrawStates drawStates, int subPassNo)
{
    if (subPassNo != 0 || drawStates.contains(TVOListItemDrawState::Deleting))
        return;
    double opacity = GetAbsoluteOpacity();
    // The mark fades out over the first half of the edit transition: alpha 0.25 leaves half of the
    // opacity, 0.5 and above leave none.
    if (drawStates.contains(TVOListItemDrawState::EditMode))
        if (IVOListViewController *controller = Controller())
            opacity *= std::max(0.0, 1 - 2 * controller->GetEditModeTransitionAlpha());
    if (opacity < kMinDrawOpacity)
        return;
    TVOListItemStyleResources *resources = GetStyleResources();
    if (!resources)
        return;
    const TAccessoryStyleImages &images = resources->Accessory(m_accessoryType);
    const auto draw = [&](const StyleImage *image, double imageOpacity) {
        if (image)
            image->Draw(canvas, LocalRect(), image->TintColor(), imageOpacity);
    };
    if (!drawStates.contains(TVOListItemDrawState::Selected)) {
        draw(images.Normal, opacity);
        return;
    }
    // The two images cross-fade as the selection highlight fades in or out.
    const double selected = GetItemSelectedAlpha(Owner());
    // A selection alpha of 0.3 gives the normal image 0.7 of the opacity and the selected one 0.3;
    // at 0 or 1 a single image is drawn.
    if (selected < 1)
        draw(images.Normal, opacity * (1 - selected));
    if (selected > 0)
        draw(images.Selected, opacity * selected);
}

} // namespace kirn
