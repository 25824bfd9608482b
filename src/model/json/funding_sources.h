// A program's funding-source library: the budgets that pay for or subsidise a case's measures,
// each with its own prices per catalog item and a default incentive percentage.
#pragma once

#include "model/json/expression.h"
#include "model/json/json_members.h"

#include <memory>

namespace kirn {

class FundingSourceCost;
class FundingSource;
class TFundingSources;

// clang-format off
#define KIRN_JSON_MEMBERS_FundingSourceCost(E) \
    E(QString, id) \
    E(QString, catalogItemID) \
    E(QString, productCode) \
    E(double, materialPrice) \
    E(double, materialTaxPercentage) \
    E(double, installationPrice) \
    E(double, installationTaxPercentage) \
    E(QString, measureCode) \
    E(QString, measureTypeCode) \
    E(QString, subProgramCode) \
    E(QString, measureReportGroup) \
    E(double, measureMaxPrice) \
    E(double, measureMaxCost) \
    E(QString, measureMaxCostUnit) \
    E(double, measureMaxCostUnitQty) \
    E(QString, measureClassification) \
    E(QString, measureReimbursementCode) \
    E(bool, measurePriority) \
    E(QString, BudgetTypeID, JsonKey("BudgetTypeID")) \
    E(QString, measureUtilityRebate) \
    E(QString, measurePreCondition) \
    E(QString, measurePostCondition) \
    E(QString, measureDeemedSavingsValue) \
    E(QString, measureDeemedSavingsUnits) \
    E(std::unique_ptr<Expression>, incentive) \
    E(std::unique_ptr<Expression>, applicability)

#define KIRN_JSON_MEMBERS_FundingSource(E) \
    E(QString, name) \
    E(JsonArray<FundingSourceCost>, costItems) \
    E(double, defaultIncentivePercentage)

#define KIRN_JSON_MEMBERS_TFundingSources(E) \
    E(JsonArray<FundingSource>, fundingSources)
// clang-format on

// One priced catalog item; the system reads only the catalog item and the two prices.
class FundingSourceCost : public ReflectedObject {
    KIRN_JSON_MODEL(FundingSourceCost)
};

class FundingSource : public ReflectedObject {
    KIRN_JSON_MODEL(FundingSource)
};

class TFundingSources : public ReflectedObject {
    KIRN_JSON_MODEL(TFundingSources)

public:
    // The library read from its JSON text. The server sends some numbers of a cost item as text:
    // a number in text is taken as the number, other text leaves the member at 0. Blank text and
    // "null" give an empty library; raises JsonReadError for text that is not a library.
    static std::unique_ptr<TFundingSources> FromJsonString(const QString &text);

    // The library as a program keeps it: its JSON text, or Base64 of the zlib-compressed UTF-8
    // JSON text. Logs which of the two it found ("(exception)" when the text does not unpack).
    // Raises JsonReadError when it is neither.
    static std::unique_ptr<TFundingSources> FromStoredText(const QString &text);

    QString ToJsonString() const;
};

} // namespace kirn
