#include "model/json/funding_sources.h"

#include "helpers/log.h"
#include "helpers/number_text.h"
#include "model/json/column_document.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QtEndian>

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

// The two header bytes of a zlib stream: deflate, and a check sum that makes them a multiple of 31.
bool isZlibHeader(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return false;
    const quint8 first = quint8(bytes.at(0));
    const quint8 second = quint8(bytes.at(1));
    return (first & 0x0F) == 8 && (first >> 4) <= 7 && (first * 256 + second) % 31 == 0;
}

// The UTF-8 text packed in Base64 of a zlib stream; false when the text is not that.
bool unpack(const QString &text, QString &unpacked)
{
    QString base64 = text;
    base64.remove(QRegularExpression(QStringLiteral("\\s")));
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        base64.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !isZlibHeader(decoded.decoded))
        return false;
    // qUncompress wants the expected size in front; it grows its buffer when the guess is short.
    QByteArray framed(4, '\0');
    qToBigEndian<quint32>(quint32(decoded.decoded.size() * 4), framed.data());
    framed.append(decoded.decoded);
    const QByteArray inflated = qUncompress(framed);
    if (inflated.isEmpty())
        return false;
    unpacked = QString::fromUtf8(inflated);
    return true;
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
    QString json;
    if (unpack(text, json)) {
        Log(ltInfo, QStringLiteral("Unzipped the base64 converted FundingSources string into JSON"));
        return FromJsonString(json);
    }
    Log(ltInfo, QStringLiteral("FundingSources was not zipped..."));
    return FromJsonString(text);
}

QString TFundingSources::ToJsonString() const
{
    return ObjectToJsonString(*this);
}

} // namespace kirn
