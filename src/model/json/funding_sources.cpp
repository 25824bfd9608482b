#include "model/json/funding_sources.h"

#include "helpers/log.h"
#include "helpers/number_text.h"
#include "model/json/column_document.h"
#include "model/json/packed_text.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(FundingSourceCost)
KIRN_DEFINE_JSON_MODEL(FundingSource)
KIRN_DEFINE_JSON_MODEL(TFundingSources)

namespace {

// Number members of a cost item that arrive as text become numbers, or are dropped (left at 0)
// when the text is not a number. Nothing reads them but they must not make the library unreadable.
void numbersFromText(OrderedJson &costItem)
{
    if (!costItem.is_object())
        return;
    for (const FieldInfo *field : FundingSourceCost::staticClassInfo().fields()) {
        if (field->type().kind() != TypeInfo::Kind::Double)
            continue;
        const auto it = costItem.find(JsonKeyOf(*field).toStdString());
        if (it == costItem.end() || !it->is_string())
            continue;
        bool ok = false;
        const double number = TextToFloat(QString::fromStdString(it->get<std::string>()), &ok);
        if (ok)
            *it = number;
        else
            costItem.erase(it);
    }
}

void numbersFromTextInLibrary(OrderedJson &library)
{
    if (!library.is_object())
        return;
    const auto sources = library.find("fundingSources");
    if (sources == library.end() || !sources->is_array())
        return;
    for (OrderedJson &source : *sources) {
        if (!source.is_object())
            continue;
        const auto costItems = source.find("costItems");
        if (costItems == source.end() || !costItems->is_array())
            continue;
        for (OrderedJson &costItem : *costItems)
            numbersFromText(costItem);
    }
}

} // namespace

std::unique_ptr<TFundingSources> TFundingSources::FromJsonString(const QString &text)
{
    auto library = std::make_unique<TFundingSources>();
    if (IsEmptyDocumentText(text))
        return library;
    OrderedJson json = TextToJson(text);
    numbersFromTextInLibrary(json);
    JsonToObject(json, *library);
    return library;
}

std::unique_ptr<TFundingSources> TFundingSources::FromStoredText(const QString &text)
{
    const Nullable<QString> json = UnpackText(text);
    if (!json.hasValue()) {
        Log(ltInfo, QStringLiteral("---------------> (exception) FundingSources was not zipped..."));
        return FromJsonString(text);
    }
    // A packed text that holds next to nothing was no packed library after all.
    if (json.value().size() < 2) {
        Log(ltInfo, QStringLiteral("FundingSources was not zipped..."));
        return FromJsonString(text);
    }
    Log(ltInfo, QStringLiteral("Unzipped the base64 converted FundingSources string into JSON"));
    return FromJsonString(json.value());
}

QString TFundingSources::ToJsonString() const
{
    return ObjectToJsonString(*this);
}

} // namespace kirn
