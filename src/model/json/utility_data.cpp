/*
 * Converts the two models between column text and objects, giving blank columns usable defaults
 * before any parsing. Utility data passes through the twelve-month adjustment on every creation
 * path here, so callers can index both arrays by month.
 */
#include "model/json/utility_data.h"

#include "model/json/json_marshaller.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(TJSONUtilityData)
KIRN_DEFINE_JSON_MODEL(JSONBuildingInfoFlags)

namespace {

bool isNullText(const QString &text)
{
    // The match is exact: "NULL" or a text of spaces goes on to the parser.
    return text.isEmpty() || text == QLatin1String("null");
}

void resizeToTwelve(QList<double> &values)
{
    // Fourteen values lose the last two; five gain seven zeros at the end.
    values.resize(TJSONUtilityData::kMonths, 0.0);
}

} // namespace

std::unique_ptr<TJSONUtilityData> TJSONUtilityData::CreateEmpty()
{
    auto data = std::make_unique<TJSONUtilityData>();
    data->EnsureTwelveMonths();
    return data;
}

std::unique_ptr<TJSONUtilityData> TJSONUtilityData::FromJSONString(const QString &text)
{
    auto data
        = isNullText(text) ? std::make_unique<TJSONUtilityData>() : DocumentFromJsonString<TJSONUtilityData>(text);
    data->EnsureTwelveMonths();
    return data;
}

QString TJSONUtilityData::ToJSONString() const
{
    return ObjectToJsonString(*this);
}

void TJSONUtilityData::EnsureTwelveMonths()
{
    resizeToTwelve(monthlyCosts.values());
    resizeToTwelve(monthlyUsages.values());
}

std::unique_ptr<JSONBuildingInfoFlags> JSONBuildingInfoFlags::FromJSONString(const QString &text)
{
    // These defaults serve blank text only; parsed flags are returned as read, with none switched
    // on afterwards.
    if (isNullText(text)) {
        auto flags = std::make_unique<JSONBuildingInfoFlags>();
        flags->useFuelTypeElectricity = true;
        flags->useFuelTypeWater = true;
        flags->useFuelTypeOil = true;
        flags->useFuelTypeGas = true;
        flags->useFuelTypePropane = true;
        flags->useFuelTypeOther = true;
        return flags;
    }
    return DocumentFromJsonString<JSONBuildingInfoFlags>(text);
}

QString JSONBuildingInfoFlags::ToJSONString() const
{
    return ObjectToJsonString(*this);
}

} // namespace kirn
