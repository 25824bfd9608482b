// libFuzzer target of the three-way merge of case-file copies: the bytes are cut at the first two
// NUL bytes into the base, this device's copy and the server's copy; each side that parses is
// merged either way of choosing. The merge may find anything in the server's copy (the documents
// its text members hold included), but it must not crash, and the merged copy must parse again and
// list the values it changed; a value inside a document is looked up by its path.
#include "orm/json_value.h"
#include "orm/object_graph_merge.h"
#include "orm/text_document_merge.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace kirn;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const size_t first = bytes.find('\0');
    const size_t second = first == std::string_view::npos ? first : bytes.find('\0', first + 1);
    if (second == std::string_view::npos)
        return 0;
    const std::optional<JsonValue> base = ParseJson(bytes.substr(0, first));
    const std::optional<JsonValue> mine = ParseJson(bytes.substr(first + 1, second - first - 1));
    const std::optional<JsonValue> theirs = ParseJson(bytes.substr(second + 1));
    if (!base || !mine || !theirs)
        return 0;
    for (const CollisionSide side : { CollisionSide::Mine, CollisionSide::Theirs }) {
        const ObjectGraphMergeResult merged = MergeObjectGraphs(*base, *mine, *theirs, side);
        const std::optional<JsonValue> document = ParseJson(merged.document);
        if (!document)
            std::abort();
        const ObjectGraphIndex index(*document);
        for (const MergeCollision &collision : merged.collisions) {
            const std::optional<QString> value
                = index.valueOf(collision.objectType, collision.objectID, collision.member);
            const std::optional<TextDocumentKind> kind = TextDocumentKindOf(collision.member.toStdString());
            if (!value || !kind || collision.within.isEmpty())
                continue;
            if (const std::optional<JsonValue> text = ParseJson(*value); text && text->kind == JsonValue::Text)
                (void)FindInTextDocument(
                    *kind, ReadTextDocument(*kind, text->text), TextPathFromKey(collision.within.toStdString()));
        }
        (void)ChangedValues(*base, *document);
    }
    return 0;
}
