// What a screen or dialog holds to show the generated editor of one business object: the view
// controller, which makes, refreshes and frees the form through its own layout generator and
// reports every change the form makes to the object.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QWidget;

namespace kirn {

class Rectangle;
class TBOBaseObject;
class TLayoutGenerator;
class TransformationV1;

class TViewControllerBase {
public:
    using NotifyEvent = std::function<void(TBOBaseObject *sender)>;

    virtual ~TViewControllerBase() = default;

    virtual void SetBusinessObject(TBOBaseObject *businessObject, bool isForRecommendedItem,
        TBOBaseObject *existingItem, const TransformationV1 *transformation, const QString &measureID)
        = 0;
    virtual void CreateView(QWidget *layoutParent, QComboBox *inventoryComboBox, bool viewMode, bool addExtraSpace) = 0;
    virtual void UpdateView(QWidget *layoutParent) = 0;
    virtual void FreeView() = 0;
    virtual bool IsBOChanged() const = 0;
    virtual void ClearBOChanged() = 0;
    virtual void UpdateGroupStatus() = 0;

    void SetOnBOChanged(NotifyEvent handler) { FOnBOChanged = std::move(handler); }

protected:
    NotifyEvent FOnBOChanged;
};

class TDefaultViewController : public TViewControllerBase {
public:
    // The program's rules run after each edit unless doNotEvaluateExpressions; notesRect: the
    // hosting screen's notes frame, shown or hidden by the object's dynamic visibility.
    explicit TDefaultViewController(bool doNotEvaluateExpressions = true, Rectangle *notesRect = nullptr);
    ~TDefaultViewController() override;

    void SetBusinessObject(TBOBaseObject *businessObject, bool isForRecommendedItem, TBOBaseObject *existingItem,
        const TransformationV1 *transformation, const QString &measureID) override;
    // Builds the form of the object; a failure leaves the parent without a form and reaches the
    // caller.
    void CreateView(QWidget *layoutParent, QComboBox *inventoryComboBox, bool viewMode, bool addExtraSpace) override;
    // Shows the object's values again; reloading never counts as a change.
    void UpdateView(QWidget *layoutParent) override;
    void FreeView() override;
    bool IsBOChanged() const override;
    void ClearBOChanged() override;
    void UpdateGroupStatus() override;
    // Runs the form's pending refresh (validation, the rules, visibility) now rather than in a
    // moment: what the form shows is then complete.
    void RefreshNow();

    TBOBaseObject *GetBO() const { return businessObject; }
    TLayoutGenerator &LayoutGenerator() const { return *layoutGenerator; }
    // Raised after OnBOChanged for every change the form made.
    void SetOnBOHadChanged(NotifyEvent handler) { FOnBOHadChanged = std::move(handler); }

private:
    void DoOnLayoutGeneratorBOChanged(TBOBaseObject *sender);

    TBOBaseObject *businessObject = nullptr;
    std::unique_ptr<TLayoutGenerator> layoutGenerator;
    QWidget *layoutParent = nullptr;
    NotifyEvent FOnBOHadChanged;
};

} // namespace kirn
