// Builds at run time the editor form of one business object from its class mapping: the
// properties the program allows, in display groups, one collapsible group per display group with
// one line per property, each editor bound to its property through the strategy's adapter.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QWidget;

namespace kirn {

class GeneratedEditorAdapter;
class ReflectedObject;
class TAreaItemClassMappingAccessor;
class TBOBaseObject;
class TLayoutStrategyBase;
class TNodeHolder;

class TLayoutGenerator : public QObject {
    Q_OBJECT
public:
    using BOChangedEvent = std::function<void(ReflectedObject *sender)>;
    static constexpr int kExtraLayoutHeight = 550;

    // Takes the strategy; isEvaluateExpressions: whether the program's rules run after edits.
    TLayoutGenerator(std::unique_ptr<TLayoutStrategyBase> strategy, bool isEvaluateExpressions);
    ~TLayoutGenerator() override;

    // Builds the form of the object into layoutParent (viewMode: every group expanded;
    // addExtraLayoutHeight: room below the last group). A failure removes what was built.
    void GenerateLayout(TBOBaseObject *businessObject, QWidget *layoutParent, bool viewMode, bool addExtraLayoutHeight);
    // Rebinds the existing editors to another object of the same class and shows its values.
    void UpdateLayout(ReflectedObject *businessObject, QWidget *layoutParent);
    // Removes the form and unlinks the object.
    void ClearLayout(ReflectedObject *businessObject, QWidget *layoutParent);

    bool IsBOChanged() const;
    void ClearBoChanged();
    void SetOnBOChanged(BOChangedEvent handler) { FOnBOChanged = std::move(handler); }
    void UpdateGroupStatus();
    GeneratedEditorAdapter *GetBOEditorAdapter() const;
    TLayoutStrategyBase &Strategy() const { return *strategy; }

    // The group selector of the hosting screen (none possible), set before GenerateLayout.
    QPointer<QComboBox> inventoryComboBox;

private:
    QWidget *AddGroup(TNodeHolder &node, TBOBaseObject *businessObject, QWidget *layoutParent, bool isExpanded);
    void BuildLayout(TBOBaseObject *businessObject, QWidget *layoutParent, bool viewMode, bool addExtraLayoutHeight);
    void DoInventoryItemChange();
    void DoOnStrategyBOChanged(ReflectedObject *sender);
    // Links the object to the adapter, remembering it, so that the generator unlinks it at the
    // latest when it goes.
    void LinkObject(TBOBaseObject *object);
    void UnlinkObject(TBOBaseObject *object);

    int editorIndex = 0;
    // Per class identifier: the expanded state of each group by name, and the scroll position.
    QHash<QString, QHash<QString, bool>> groupFoldingStateCache;
    QHash<QString, double> currentLayoutPositionCache;
    BOChangedEvent FOnBOChanged;
    QPointer<QWidget> layoutParentForInventory;
    std::unique_ptr<TAreaItemClassMappingAccessor> classMapping;
    std::unique_ptr<TLayoutStrategyBase> strategy;
    // What the last GenerateLayout added to its layout parent, removed again by ClearLayout.
    std::vector<QPointer<QWidget>> m_groupControls;
    // The objects linked to the adapter and not unlinked since.
    std::vector<TBOBaseObject *> m_linkedObjects;
};

} // namespace kirn
