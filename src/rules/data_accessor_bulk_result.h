// The table a bulk retrieval hands to scripts: one row per area target of the matching
// recommendations and one per existing item of the class that no "exchange" recommendation covers,
// with the values of the properties the script asked for. Scripts read it through "items"; the
// script object keeps every table it handed out until it is destroyed.
#pragma once

#include "platform/script/script_class.h"

#include <QString>

#include <memory>
#include <vector>

namespace kirn {

class TDataAccessorBulkResultRow : public script::ScriptObject {
public:
    const script::ScriptClass &scriptClass() const override;

    QString areaID;
    bool hasExisting = false;
    bool hasRecommendation = false;
    QString existingOID;
    qint32 existingCount = 0;
    qint32 recommendedCount = 0;
    script::Value recommendedValues;
    script::Value existingValues;
    qint32 existingInstallationState = 0;
    qint32 recommendedInstallationState = 0;
    QString recommendedInspectionState;
    QString recommendedMonitorInspectionState;
    QString recommendedInstallationDateTime;
    QString recommendedInspectionDateTime;
    QString recommendedMonitorInspectionDate;
    double unitInstallationCost = 0;
    double unitItemCost = 0;
    double unitInstallationPrice = 0;
    double unitItemPrice = 0;
    double unitMaterialTax = 0;
    double unitInstallationTax = 0;
    bool usedInProposal = false;
};

class TDataAccessorBulkResult : public script::ScriptObject {
public:
    const script::ScriptClass &scriptClass() const override;
    // The classes scripts meet through a result: the result, its rows list and one row.
    static std::vector<std::shared_ptr<const script::ScriptClass>> ScriptClasses();

    std::vector<std::shared_ptr<TDataAccessorBulkResultRow>> items;
    // What scripts reach as "items": Count and items[i].
    std::shared_ptr<script::ScriptObject> itemsObject();

private:
    std::shared_ptr<script::ScriptObject> m_itemsObject;
};

} // namespace kirn
