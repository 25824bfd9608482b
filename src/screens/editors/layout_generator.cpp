/*
 * Turns a business object's class mapping into a form of collapsible groups and manages that form
 * until it is cleared. A build selects the permitted properties, sorts them into group nodes, has
 * the strategy create the controls, then links the object to the strategy's adapter and requests
 * the first status refresh. Updating reuses the existing controls for another object, while
 * clearing removes them together with the bindings and the cached view state. The generator
 * remembers linked objects and created group controls, so a failed build or its own destruction
 * can undo what it did.
 */
#include "screens/editors/layout_generator.h"

#include "app/controls/veltrin_expander.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "helpers/error.h"
#include "model/area_item_class_mapping_accessor.h"
#include "model/area_item_permissions.h"
#include "model/bo_base_object.h"
#include "screens/editors/generated_editor_adapter.h"
#include "screens/editors/layout_strategy.h"
#include "screens/editors/node_holder.h"

#include <QComboBox>
#include <QLayout>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace kirn {

namespace {

const QString kGeneralGroup = QStringLiteral("General");
// Marks the room added below the last group, so that clearing the form finds it.
constexpr int kExtraSpaceMark = TLayoutGenerator::kExtraLayoutHeight;

// The vertical scroll box that shows the layout parent. Hosts put the form at different depths: a
// plain scroll box holds it in its viewport, the item dialog one content layout further down.
QScrollArea *ScrollBoxOf(QWidget *layoutParent)
{
    // The search starts above the layout parent and returns the nearest scroll box, so one nested
    // in another wins over the outer one.
    for (QWidget *ancestor = layoutParent ? layoutParent->parentWidget() : nullptr; ancestor;
         ancestor = ancestor->parentWidget()) {
        if (auto *scrollBox = qobject_cast<QScrollArea *>(ancestor))
            return scrollBox;
    }
    return nullptr;
}

TAreaItemPermissions *Permissions()
{
    // Null when there is no application object. BuildLayout then treats every mapped property as
    // allowed.
    return GApplication ? GApplication->permissions : nullptr;
}

void RemoveExtraSpace(QWidget *layoutParent)
{
    QLayout *layout = layoutParent ? layoutParent->layout() : nullptr;
    if (!layout)
        return;
    // Counting down keeps the remaining indexes right, because taking an item shifts those after
    // it.
    for (int i = layout->count() - 1; i >= 0; --i) {
        QSpacerItem *spacer = layout->itemAt(i)->spacerItem();
        // The spacer is recognised by its height of 550 alone, so a host's own spacer of that
        // height would go too. takeAt hands over ownership, hence the delete.
        if (spacer && spacer->sizeHint().height() == kExtraSpaceMark)
            delete layout->takeAt(i);
    }
}

} // namespace

TLayoutGenerator::TLayoutGenerator(std::unique_ptr<TLayoutStrategyBase> strategy_, bool isEvaluateExpressions)
    : strategy(std::move(strategy_))
{
    strategy->SetOnBOChanged([this](ReflectedObject *sender) { DoOnStrategyBOChanged(sender); });
    strategy->isEvaluateExpressions = isEvaluateExpressions;
}

TLayoutGenerator::~TLayoutGenerator()
{
    // The objects outlive their form: one left linked would reach the freed adapter through its
    // next change-tracked setter.
    for (TBOBaseObject *object : m_linkedObjects) {
        // An object that another form has linked since then points at that form's adapter and must
        // keep it.
        if (object->adapter() == GetBOEditorAdapter())
            object->SetAdapter(nullptr);
    }
}

// The list keeps plain pointers that the destructor dereferences, so an object has to be unlinked
// before it is freed if the generator lives longer. Linking the same object twice adds one entry.
void TLayoutGenerator::LinkObject(TBOBaseObject *object)
{
    object->SetAdapter(GetBOEditorAdapter());
    if (std::find(m_linkedObjects.begin(), m_linkedObjects.end(), object) == m_linkedObjects.end())
        m_linkedObjects.push_back(object);
}

void TLayoutGenerator::UnlinkObject(TBOBaseObject *object)
{
    // The adapter is reset even if the object was never linked here. GenerateLayout relies on this
    // when a build fails before the linking step.
    object->SetAdapter(nullptr);
    m_linkedObjects.erase(std::remove(m_linkedObjects.begin(), m_linkedObjects.end(), object), m_linkedObjects.end());
}

void TLayoutGenerator::DoOnStrategyBOChanged(ReflectedObject *sender)
{
    if (FOnBOChanged)
        FOnBOChanged(sender);
}

GeneratedEditorAdapter *TLayoutGenerator::GetBOEditorAdapter() const
{
    return strategy->BOEditorAdapter();
}

bool TLayoutGenerator::IsBOChanged() const
{
    // Without an adapter there is nothing bound, which counts as unchanged.
    return GetBOEditorAdapter() && GetBOEditorAdapter()->isBOChanged;
}

void TLayoutGenerator::ClearBoChanged()
{
    if (GeneratedEditorAdapter *adapter = GetBOEditorAdapter()) {
        // The form's flag and the flags of the lines are separate, so both have to be reset.
        adapter->isBOChanged = false;
        for (const auto &binding : adapter->items())
            binding->isChanged = false;
    }
}

void TLayoutGenerator::UpdateGroupStatus()
{
    strategy->UpdateGroupStatus();
}

void TLayoutGenerator::GenerateLayout(
    TBOBaseObject *businessObject, QWidget *layoutParent, bool viewMode, bool addExtraLayoutHeight)
{
    // This check stands outside the try block, so a null object leaves an existing form untouched.
    if (!businessObject)
        throw Error(QStringLiteral("Invalid base type in layout generator"));
    try {
        BuildLayout(businessObject, layoutParent, viewMode, addExtraLayoutHeight);
    } catch (...) {
        // A form that could not be made completely is not shown in part.
        UnlinkObject(businessObject);
        // The object is already unlinked, so null is passed. Clearing also drops the caches and
        // the group selector, which the host must set again before another attempt.
        ClearLayout(nullptr, layoutParent);
        throw;
    }
}

void TLayoutGenerator::BuildLayout(
    TBOBaseObject *businessObject, QWidget *layoutParent, bool viewMode, bool addExtraLayoutHeight)
{
    // A rebuild would otherwise connect the handler a second time, and each selection would then
    // scroll twice.
    if (inventoryComboBox)
        disconnect(inventoryComboBox, nullptr, this, nullptr);
    layoutParentForInventory = layoutParent;
    editorIndex = 0;

    // The first vector owns the nodes and the second only points into it in display order. Both
    // end with this method, so nothing may keep a node pointer beyond it.
    std::vector<std::unique_ptr<TNodeHolder>> nodes;
    std::vector<TNodeHolder *> orderedNodes;
    const QString classId = businessObject->GetClassIdentifier();
    try {
        // Seeding happens once per class identifier, so a rebuild without a ClearLayout in between
        // finds the earlier folding states and position.
        if (!groupFoldingStateCache.contains(classId)) {
            groupFoldingStateCache.insert(classId, {});
            currentLayoutPositionCache.insert(classId, 0);
        }
        classMapping = std::make_unique<TAreaItemClassMappingAccessor>(businessObject);

        // The program's order when it lists the class's properties, else the mapping's order.
        std::vector<const TAreaItemPropertyMappingAccessor *> selected;
        const TAreaItemPermissions *permissions = Permissions();
        // A non-empty list settles both choice and order: IsAllowedAreaItemProperty is not asked,
        // and names the mapping does not know are skipped. An empty list falls back to the
        // mapping, filtered property by property.
        const QStringList names = permissions ? permissions->GetProgramPermissionProperties(classId) : QStringList();
        if (names.isEmpty()) {
            for (int i = 0; i < classMapping->GetPropertyCount(); ++i) {
                const TAreaItemPropertyMappingAccessor *accessor = classMapping->GetPropertyAccessor(i);
                if (!permissions || permissions->IsAllowedAreaItemProperty(classId, accessor->Name))
                    selected.push_back(accessor);
            }
        } else {
            for (const QString &name : names) {
                if (const TAreaItemPropertyMappingAccessor *accessor = classMapping->GetPropertyAccessorByString(name))
                    selected.push_back(accessor);
            }
        }

        // Display groups by exact name, "General" for properties without one.
        QHash<QString, TNodeHolder *> byName;
        // General is created first and so takes index 0 even if no property lands in it. An empty
        // one is dropped later by HasContent.
        nodes.push_back(std::make_unique<TNodeHolder>(0, kGeneralGroup));
        byName.insert(kGeneralGroup, nodes.back().get());
        for (const TAreaItemPropertyMappingAccessor *property : selected) {
            const QString group = property->DisplayGroup.isEmpty() ? kGeneralGroup : property->DisplayGroup;
            TNodeHolder *node = byName.value(group);
            if (!node) {
                // The size is read before the node is appended, so the first group after General
                // gets index 1 and the next one 2.
                nodes.push_back(std::make_unique<TNodeHolder>(int(nodes.size()), group));
                node = nodes.back().get();
                byName.insert(group, node);
            }
            node->Add(property);
        }

        // The mapping's group list, when it has one, names the groups shown and their order.
        if (classMapping->IsValidMapping() && !classMapping->Mapping()->DisplayGroups.isEmpty()) {
            // Groups missing from this list are not shown, even with content, so properties
            // without a group appear only if it names "General". Unknown, empty and repeated names
            // are skipped.
            for (const QString &name : classMapping->Mapping()->DisplayGroups) {
                TNodeHolder *node = byName.value(name);
                if (node && node->HasContent()
                    && std::find(orderedNodes.begin(), orderedNodes.end(), node) == orderedNodes.end())
                    orderedNodes.push_back(node);
            }
        } else {
            for (const auto &node : nodes) {
                if (node->HasContent())
                    orderedNodes.push_back(node.get());
            }
        }
    } catch (const std::exception &) {
        throw Error(QStringLiteral("Error in collect groups"));
    }

    if (inventoryComboBox) {
        // Clearing and filling change the current index, so signals are blocked to keep the host's
        // other listeners from reacting to a half-filled list.
        inventoryComboBox->blockSignals(true);
        inventoryComboBox->clear();
    }
    QHash<QString, bool> &folding = groupFoldingStateCache[classId];
    std::vector<QWidget *> orderedControls;
    for (TNodeHolder *node : orderedNodes) {
        if (!folding.contains(node->groupName))
            folding.insert(node->groupName, true);
        const bool expanded = folding.value(node->groupName);
        // View mode expands the group for this build only. The cached folding state is not changed
        // by it.
        QWidget *control = AddGroup(*node, businessObject, layoutParent, expanded || viewMode);
        // The control travels as item data, and DoInventoryItemChange reads it back to find its
        // scroll target.
        if (inventoryComboBox)
            inventoryComboBox->addItem(node->groupName, QVariant::fromValue<QObject *>(control));
        orderedControls.push_back(control);
    }
    if (inventoryComboBox) {
        inventoryComboBox->blockSignals(false);
        // Selecting the first group scrolls nothing: the handler comes after.
        if (inventoryComboBox->count() > 0) {
            inventoryComboBox->setCurrentIndex(0);
            connect(inventoryComboBox, &QComboBox::currentIndexChanged, this, [this] {
                GuardedCall(
                    QStringLiteral("TLayoutGenerator.DoInventoryItemChange"), [this] { DoInventoryItemChange(); });
            });
        }
    }

    LinkObject(businessObject);

    try {
        GetBOEditorAdapter()->ApplyConditionalAppearance();
        if (addExtraLayoutHeight && layoutParent->layout())
            layoutParent->layout()->addItem(
                new QSpacerItem(0, kExtraSpaceMark, QSizePolicy::Minimum, QSizePolicy::Fixed));
        // Both vectors were filled in the same order, so index i names a node and its own control.
        // AddGroup stored the wanted state in the node.
        for (size_t i = 0; i < orderedControls.size(); ++i) {
            if (auto *group = qobject_cast<TVeltrinExpander *>(orderedControls[i]))
                group->SetIsExpanded(orderedNodes[i]->isExpanded);
        }
        // A scroll bar limits a value to its current range, so the position is restored only after
        // fitting, extra space and expansion have affected the form's height.
        if (QScrollArea *scrollBox = ScrollBoxOf(layoutParent);
            scrollBox && currentLayoutPositionCache.contains(classId))
            scrollBox->verticalScrollBar()->setValue(int(currentLayoutPositionCache.value(classId)));
        // The engine is set up before the refresh is requested, because that refresh runs the
        // rules.
        strategy->ExpressionEngineInit();
        UpdateGroupStatus();
    } catch (const std::exception &) {
        throw Error(QStringLiteral("Error in after processing"));
    }
}

QWidget *TLayoutGenerator::AddGroup(
    TNodeHolder &node, TBOBaseObject *businessObject, QWidget *layoutParent, bool isExpanded)
{
    if (!node.HasContent())
        return nullptr;
    node.isExpanded = isExpanded;
    QWidget *control = nullptr;
    try {
        control = strategy->GenerateDisplayGroup(node.groupName, node.groupImageName, layoutParent);
    } catch (const std::exception &) {
        throw Error(QStringLiteral("Error in addgroup/generate display group: ") + node.groupName);
    }
    // The control is recorded before its lines are made. If a later step throws, ClearLayout can
    // still find and remove it.
    m_groupControls.emplace_back(control);
    // This call has no wrapper of its own, so its errors reach GenerateLayout unchanged, unlike
    // those of the other steps, which name the group.
    strategy->GenerateControls(node, businessObject, control);
    try {
        strategy->AdjustGroupSize(control);
    } catch (const std::exception &) {
        throw Error(QStringLiteral("Error in addgroup/adjust groupsize: ") + node.groupName);
    }
    try {
        strategy->ReorderGroupContent(control);
    } catch (const std::exception &) {
        throw Error(QStringLiteral("Error in addgroup/reorder content: ") + node.groupName);
    }
    return control;
}

void TLayoutGenerator::UpdateLayout(ReflectedObject *businessObject, QWidget *layoutParent)
{
    if (layoutParent)
        layoutParent->setUpdatesEnabled(false);
    // The guard turns painting back on at every exit, including the early return and an exception
    // from an editor update.
    const auto endUpdate = qScopeGuard([layoutParent] {
        if (layoutParent)
            layoutParent->setUpdatesEnabled(true);
    });
    GeneratedEditorAdapter *adapter = GetBOEditorAdapter();
    if (!adapter)
        return;
    // The previously shown object is not unlinked here. It stays in the list until UnlinkObject or
    // the destructor handles it.
    if (auto *object = dynamic_cast<TBOBaseObject *>(businessObject))
        LinkObject(object);
    for (const auto &binding : adapter->items()) {
        binding->isChanged = false;
        // The instance is replaced before the dispatcher runs, so the editor is filled from the
        // new object. A null object leaves the lines unbound, and validation skips them.
        binding->boInstance = businessObject;
        strategy->UpdateEditorDispatcher(binding.get());
    }
    UpdateGroupStatus();
}

void TLayoutGenerator::ClearLayout(ReflectedObject *businessObject, QWidget *layoutParent)
{
    if (auto *object = dynamic_cast<TBOBaseObject *>(businessObject))
        UnlinkObject(object);
    groupFoldingStateCache.clear();
    currentLayoutPositionCache.clear();
    if (inventoryComboBox) {
        disconnect(inventoryComboBox, nullptr, this, nullptr);
        // The entries point at controls that are about to be freed, so they must not stay
        // selectable.
        inventoryComboBox->clear();
        inventoryComboBox = nullptr;
    }
    if (!layoutParent)
        return;
    layoutParent->setUpdatesEnabled(false);
    // Only what the form added goes; other children of the parent (a background) stay. The
    // controls are freed once the running event is over: an editor's own handler may clear.
    for (auto it = m_groupControls.rbegin(); it != m_groupControls.rend(); ++it) {
        // The pointer is null if the control was already destroyed elsewhere, for example together
        // with its parent.
        if (QWidget *control = *it) {
            if (layoutParent->layout())
                layoutParent->layout()->removeWidget(control);
            control->hide();
            // Detaching takes the control out of the parent at once, although it is freed later. A
            // new form can be built there in the meantime.
            control->setParent(nullptr);
            control->deleteLater();
        }
    }
    m_groupControls.clear();
    RemoveExtraSpace(layoutParent);
    // The bindings refer to editors inside the detached controls, so they are dropped before the
    // event loop frees those.
    if (GeneratedEditorAdapter *adapter = GetBOEditorAdapter())
        adapter->Clear();
    layoutParent->setUpdatesEnabled(true);
}

void TLayoutGenerator::DoInventoryItemChange()
{
    if (!inventoryComboBox)
        return;
    // With no selection the item data is empty and the cast gives null. Otherwise the group is
    // scrolled to and then highlighted: a group 300 pixels down a form that itself starts at 40 in
    // the scrolled widget gives position 340.
    auto *control = qobject_cast<QWidget *>(inventoryComboBox->currentData().value<QObject *>());
    if (!control)
        return;
    // The group's top within everything the box scrolls, which may hold more than this form.
    if (QScrollArea *scrollBox = ScrollBoxOf(layoutParentForInventory); scrollBox && scrollBox->widget())
        scrollBox->verticalScrollBar()->setValue(control->mapTo(scrollBox->widget(), QPoint(0, 0)).y());
    if (auto *group = qobject_cast<TVeltrinExpander *>(control))
        group->HighlightExpander();
}

} // namespace kirn
