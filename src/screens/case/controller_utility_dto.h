// The working copy of one utility account that the building screen and the edit-utility dialog
// change; it is written back into a utility record only when the screen commits.
#pragma once

#include "model/json/utility_data.h"

#include <QString>

#include <memory>

namespace kirn {

class TIBF_Utility;

class TControllerUtilityDTO {
public:
    QString providerName;
    QString accountNumber;
    QString fuelType;
    double annualUsage = 0;
    double annualCost = 0;
    // Not edited by the dialog; carried through.
    double annualCostPeak = 0;
    double unitCost = 0;
    double unitCostPeak = 0;
    QString fuelUnit;
    std::unique_ptr<TJSONUtilityData> jsonData;
    // False when the record's monthly data did not read: jsonData then holds no months of its own.
    bool monthlyDataRead = true;
    bool isAddNewUtility = false;
    bool isOkNewUtility = false;

    // The record the copy was made from (written back into it); none for a new utility.
    TIBF_Utility *sourceUtility = nullptr;

    // A copy for a utility being added: empty texts, zero numbers, twelve zero months.
    static std::unique_ptr<TControllerUtilityDTO> CreateNew();
    // A copy of the record; null numbers read as 0 and null texts as empty, monthly data that do
    // not read as date 0 and zero months.
    static std::unique_ptr<TControllerUtilityDTO> FromUtility(TIBF_Utility *utility);
    // Writes every field into the record: afterwards each number and text has a value. The screens
    // give the members the person did not change their stored values back (AsShownState).
    void WriteTo(TIBF_Utility *utility) const;
};

} // namespace kirn
