#include "orm/area_item_text.h"

#include "helpers/log.h"
#include "orm/base64_lines.h"
#include "orm/json_value.h"
#include "orm/object_graph_reader.h"
#include "orm/object_graph_writer.h"

#include "model/bo_base_object.h"
#include "model/reflection.h"

namespace kirn {

QString SerializeAreaItemToString(TBOBaseObject *item)
{
    TVeltrinJsonSerializer writer;
    writer.excludedPropertyNames
        = { QStringLiteral("FControlledItems"), QStringLiteral("FArea"), QStringLiteral("FOrganization") };
    const std::string json = writer.ToJsonUtf8(item);
    return EncodeBase64Lines(QByteArray(json.data(), qsizetype(json.size())));
}

QString AreaItemToJSONBase64(TBOBaseObject *item)
{
    TVeltrinJsonSerializer writer;
    const std::string json = writer.ToJsonUtf8(item);
    return EncodeBase64Lines(QByteArray(json.data(), qsizetype(json.size())));
}

TDeSerializeStringToAreaItem::TDeSerializeStringToAreaItem(const ClassInfo &itemClass)
    : m_itemClass(itemClass)
{
}

ObjectGraph TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(const QString &text) const
{
    return ReadAreaItemJson(QString::fromUtf8(DecodeBase64Lines(text)));
}

ObjectGraph TDeSerializeStringToAreaItem::ReadAreaItemJson(QString json) const
{
    // Texts written by earlier versions may hold the bare tokens of numbers that are not finite.
    json.replace(QLatin1String(":NAN,"), QLatin1String(":null,"));
    json.replace(QLatin1String(":INF,"), QLatin1String(":null,"));
    json.replace(QLatin1String(":-INF,"), QLatin1String(":null,"));
    const std::optional<JsonValue> document = ParseJson(json);
    ObjectGraph graph;
    if (!document) {
        // The text may be long: the log keeps its beginning.
        constexpr qsizetype kLoggedLength = 256;
        Log(ltInfo,
            QStringLiteral("TDeSerializeStringToAreaItem.DeSerializeStringToAreaItem: failed to parse. Likely invalid "
                           "json content. Data: %1")
                .arg(json.left(kLoggedLength)));
        return graph;
    }
    TVeltrinJsonDeserializer reader;
    // Every object the text names becomes a fresh object of the graph, never one of the store.
    reader.SetOnFindObject([&graph](TVeltrinJsonDeserializer &, const ClassInfo &objectClass, const QString &) {
        std::unique_ptr<ReflectedObject> object = objectClass.createInstance();
        auto *entity = dynamic_cast<TBOBaseObject *>(object.get());
        if (entity)
            graph.adopt(std::move(object));
        return entity;
    });
    try {
        graph.setRoot(reader.FromJson(*document, m_itemClass));
    } catch (const Error &error) {
        // Callers treat a text without an item alike, whatever the reason.
        Log(ltExcept,
            QStringLiteral("TDeSerializeStringToAreaItem.DeSerializeStringToAreaItem: the JSON is not an area item: %1")
                .arg(error.message()));
        graph.clear();
    }
    if (!graph.root())
        graph.clear();
    return graph;
}

} // namespace kirn
