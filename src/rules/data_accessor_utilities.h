// The file's utilities as scripts see them ("Utilities"): a copy made once per script object, one
// entry per utility in the file's order, an empty value read as 0 or empty text.
#pragma once

#include "platform/script/script_class.h"

#include <QString>

#include <memory>
#include <vector>

namespace kirn {

class TIBF_File;

class TDataAccessorUtility : public script::ScriptObject {
public:
    const script::ScriptClass &scriptClass() const override;

    QString Name;
    QString FuelType;
    double Cost = 0;
    double Usage = 0;
    double CostPeak = 0;
    double UsagePeak = 0;
    QString AccountNumber;
    double UnitCost = 0;
    double UnitCostPeak = 0;
    QString FuelUnit;
};

class TDataAccessorUtilities : public script::ScriptObject {
public:
    // Copies the utilities of the file; none gives an empty list.
    explicit TDataAccessorUtilities(TIBF_File *file);

    const script::ScriptClass &scriptClass() const override;
    // The classes scripts meet through "Utilities": the list, its items list and one utility.
    static std::vector<std::shared_ptr<const script::ScriptClass>> ScriptClasses();

    std::vector<std::shared_ptr<TDataAccessorUtility>> items;
    // What scripts reach as "items": Count and items[i].
    std::shared_ptr<script::ScriptObject> itemsObject();

private:
    std::shared_ptr<script::ScriptObject> m_itemsObject; // what scripts reach as "items"
};

} // namespace kirn
