/*
 * Turns a file object into its JSON document and back, apart from the store.
 * NormalizedFileDocument chains both directions: it reads a document into a temporary graph and
 * writes the graph's root again, so two documents can be compared in the form this device's writer
 * gives them.
 */
#include "orm/file_document.h"

#include "helpers/guid_text.h"
#include "model/ibf_file.h"
#include "model/reflection.h"
#include "model/value.h"
#include "orm/json_value.h"
#include "orm/object_graph_reader.h"
#include "orm/object_graph_writer.h"

namespace kirn {

QByteArray DocumentOfFile(TIBF_File &file)
{
    TVeltrinJsonSerializer writer;
    const std::string text = writer.ToJsonUtf8(&file);
    return QByteArray(text.data(), qsizetype(text.size()));
}

ObjectGraph FileOfDocument(const QByteArray &document)
{
    ObjectGraph graph;
    const std::optional<JsonValue> json = ParseJson(document);
    // Text that does not parse, or JSON that is no object, ends in an empty graph; errors from
    // FromJson further down pass to the caller.
    if (!json || !json->isObject())
        return graph;
    TVeltrinJsonDeserializer reader;
    // Every object the text names becomes a fresh object of the graph, never one of the store.
    reader.SetOnFindObject([&graph](TVeltrinJsonDeserializer &, const ClassInfo &objectClass, const QString &id) {
        std::unique_ptr<ReflectedObject> object = objectClass.createInstance();
        auto *entity = dynamic_cast<TBOBaseObject *>(object.get());
        if (entity == nullptr)
            return entity;
        objectClass.keyField()->setValue(*entity, Value::guid(TextToGuid(id)));
        // The graph takes ownership here; the plain pointer returned to the reader stays valid
        // because the object itself does not move.
        graph.adopt(std::move(object));
        return entity;
    });
    graph.setRoot(reader.FromJson(*json, TIBF_File::staticClassInfo()));
    return graph;
}

QByteArray NormalizedFileDocument(const QByteArray &document)
{
    const ObjectGraph graph = FileOfDocument(document);
    if (!graph.root())
        return QByteArray();
    TVeltrinJsonSerializer writer;
    const std::string text = writer.ToJsonUtf8(graph.root());
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace kirn
