/*
 * Connects one business object to a generated one-column form. SetBusinessObject stores the object
 * and its context, CreateView builds the form from them, UpdateView reloads it and FreeView takes
 * it down. Changes made in the form come back through the generator's callback and go on to the
 * two optional handlers.
 */
#include "screens/editors/default_view_controller.h"

#include "model/bo_base_object.h"
#include "screens/editors/layout_generator.h"
#include "screens/editors/layout_strategy_one_column.h"

#include <QComboBox>

namespace kirn {

TDefaultViewController::TDefaultViewController(bool doNotEvaluateExpressions, Rectangle *notesRect)
    : layoutGenerator(
        std::make_unique<TLayoutGenerator>(std::make_unique<TLayoutStrategyOneColumn>(), !doNotEvaluateExpressions))
{
    // The cast gives null when the sender is not a TBOBaseObject, so handlers have to allow for a
    // null sender.
    layoutGenerator->SetOnBOChanged(
        [this](ReflectedObject *sender) { DoOnLayoutGeneratorBOChanged(dynamic_cast<TBOBaseObject *>(sender)); });
    layoutGenerator->Strategy().notesRect = notesRect;
}

TDefaultViewController::~TDefaultViewController() = default;

// Only stores the values and rebuilds nothing, so it has to be called before CreateView, which
// reads them.
void TDefaultViewController::SetBusinessObject(TBOBaseObject *object, bool isForRecommendedItem,
    TBOBaseObject *existingItem, const TransformationV1 *transformation, const QString &measureID)
{
    TLayoutStrategyBase &strategy = layoutGenerator->Strategy();
    strategy.isForRecommendedItem = isForRecommendedItem;
    strategy.existingItem = existingItem;
    strategy.transformation = transformation;
    strategy.measureID = measureID;
    businessObject = object;
}

void TDefaultViewController::CreateView(
    QWidget *parent, QComboBox *inventoryComboBox, bool viewMode, bool addExtraSpace)
{
    layoutParent = parent;
    layoutGenerator->inventoryComboBox = inventoryComboBox;
    layoutGenerator->GenerateLayout(businessObject, layoutParent, viewMode, addExtraSpace);
}

void TDefaultViewController::UpdateView(QWidget *parent)
{
    layoutParent = parent;
    layoutGenerator->UpdateLayout(businessObject, layoutParent);
    // Cleared after the reload, so that flags set by it are dropped. Earlier edits lose their flag
    // too: ask IsBOChanged before calling this.
    layoutGenerator->ClearBoChanged();
}

void TDefaultViewController::FreeView()
{
    // ClearLayout still needs both pointers, so they are reset only afterwards. The object itself
    // is not deleted.
    layoutGenerator->ClearLayout(businessObject, layoutParent);
    businessObject = nullptr;
    layoutParent = nullptr;
}

bool TDefaultViewController::IsBOChanged() const
{
    return layoutGenerator->IsBOChanged();
}

void TDefaultViewController::ClearBOChanged()
{
    layoutGenerator->ClearBoChanged();
}

void TDefaultViewController::UpdateGroupStatus()
{
    layoutGenerator->UpdateGroupStatus();
}

void TDefaultViewController::RefreshNow()
{
    if (auto *strategy = dynamic_cast<TLayoutStrategyOneColumn *>(&layoutGenerator->Strategy()))
        strategy->RunPendingUpdate();
}

void TDefaultViewController::DoOnLayoutGeneratorBOChanged(TBOBaseObject *sender)
{
    // Calling an empty std::function throws, so each handler is checked first.
    if (FOnBOChanged)
        FOnBOChanged(sender);
    if (FOnBOHadChanged)
        FOnBOHadChanged(sender);
}

} // namespace kirn
