// libFuzzer target of the drawings reader: any bytes, taken as a file's drawings column, are read as
// drawings and, for every element, its SVG path text as a path. A column may be refused as
// unreadable, but nothing may crash; what was read writes as a column that reads back the same, and
// a path written from what was read reads back as the same path.
#include "attachments/svg_path_text.h"
#include "model/json/drawing_dtos.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace kirn;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // The path reader takes any text, not only what a drawings column holds.
    const PathElements path = SvgTextToPath(text);
    if (SvgTextToPath(PathToSvgText(path)) != path)
        std::abort();
    TDrawingDTOs drawings;
    try {
        drawings = TDrawingDTOs::FromJson(text);
    } catch (const JsonReadError &) {
        return 0;
    }
    const QString written = drawings.ToJson();
    if (!(TDrawingDTOs::FromJson(written).drawings == drawings.drawings))
        std::abort();
    for (const TDrawingDTO &drawing : drawings.drawings) {
        for (const TPathDataDTO &element : drawing.data) {
            const PathElements read = SvgTextToPath(element.pathData);
            if (SvgTextToPath(PathToSvgText(read)) != read)
                std::abort();
        }
    }
    return 0;
}
