// The lines of the control energy-reduction override pop-up: for the current proposal's
// transformation group, one line per control tag with the calculated reduction and the custom one
// that overrides it. The helper owns the parsed groups and the lines it builds.
#pragma once

#include "model/json/transformation_groups.h"
#include "proposal/view_item_data.h"

#include <QList>
#include <QPair>
#include <QPointer>

#include <memory>

class QLineEdit;
class QWidget;

namespace kirn {

// The proposal's aggregated control energy, one entry per control tag in table order.
using TControlEnergyTable = QList<QPair<QString, TAggregatedEnergyEntry>>;

class TEnergyReductionEditorHelper {
public:
    // Parses the groups text (raises JsonReadError when it is unreadable) and builds the lines in
    // the container. Without a group at the proposal's position the lines show the table's tags
    // read-only and nothing is handed back.
    TEnergyReductionEditorHelper(QWidget *uiContainer, const QString &transformationGroupsText, int proposalIndex,
        const TControlEnergyTable &controlEnergy);
    ~TEnergyReductionEditorHelper();
    TEnergyReductionEditorHelper(const TEnergyReductionEditorHelper &) = delete;
    TEnergyReductionEditorHelper &operator=(const TEnergyReductionEditorHelper &) = delete;

    bool IsReadOnly() const { return m_readOnly; }
    // Writes the custom values into the overrides (-1 for an empty or unreadable text) and returns
    // all groups as JSON text; empty text while read-only.
    QString GetEnergyReductionJSON();

    // The calculated reduction in percent of a control energy entry.
    static double CalculatedReduction(const TAggregatedEnergyEntry &entry);

    const QList<double> &OriginalEnergyReductions() const { return originalEnergyReductions; }
    const QList<QLineEdit *> &EditFields() const { return editFields; }
    QWidget *LayoutParent() const { return layoutParent; }

private:
    void GenerateUI(QWidget *parent);
    void GenerateHeadline(QWidget *content);
    void GenerateEditLine(QWidget *content, int index);
    void CleanupUI();

    std::unique_ptr<TransformationGroups> groups;
    // The overrides of the proposal's group, or the detached ones shown read-only.
    OverrideEnergyReductions *energyReductions = nullptr;
    std::unique_ptr<OverrideEnergyReductions> m_detached;
    QList<double> originalEnergyReductions;
    QList<QLineEdit *> editFields;
    // The scroll box holding the lines.
    QPointer<QWidget> layoutParent;
    bool m_readOnly = false;
};

} // namespace kirn
