// libFuzzer target of the object-graph reader: any bytes are parsed, read into fresh objects of
// the model's classes and written back; the reader may refuse a document with an error, but it
// must not crash, and what it read must write as valid JSON.
#include "model/model_registration.h"
#include "orm/json_value.h"
#include "orm/object_graph.h"
#include "orm/object_graph_reader.h"
#include "orm/object_graph_writer.h"

#include "model/bo_base_object.h"
#include "model/reflection.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace kirn;
    static const bool registered = (RegisterModelClasses(), true);
    (void)registered;
    const std::optional<JsonValue> document = ParseJson(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!document)
        return 0;
    ObjectGraph graph;
    TVeltrinJsonDeserializer reader;
    reader.SetOnFindObject([&graph](TVeltrinJsonDeserializer &, const ClassInfo &objectClass, const QString &) {
        std::unique_ptr<ReflectedObject> object = objectClass.createInstance();
        auto *entity = dynamic_cast<TBOBaseObject *>(object.get());
        if (entity)
            graph.adopt(std::move(object));
        return entity;
    });
    TBOBaseObject *root = nullptr;
    try {
        root = reader.FromJson(*document, TBOBaseObject::staticClassInfo());
    } catch (const Error &) {
        return 0;
    }
    if (root) {
        TVeltrinJsonSerializer writer;
        if (!ParseJson(writer.ToJsonUtf8(root)))
            std::abort();
    }
    return 0;
}
