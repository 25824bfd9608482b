// libFuzzer target of the REST client's readers: any bytes, taken as the body of an answer, are
// parsed as the client parses an answer (refusing one that nests too deeply), read as every list
// the client reads and as a program, and checked by the quick shape check, which must agree with
// the full reader. A reader may refuse an answer with an error, but it must not crash, and what it
// read must write as JSON again and copy (a program keeps parts of an answer as they came).
#include "model/json/program_models.h"
#include "model/json/vlx_model_user.h"
#include "model/model_registration.h"
#include "sync/json_shape.h"
#include "sync/list_answer.h"
#include "sync/logo_models.h"
#include "sync/vlx_definition_models.h"
#include "sync/vlx_file_models.h"
#include "sync/vlx_token_models.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace kirn;

template <typename T> void readList(const OrderedJson &json)
{
    JsonArray<T> list;
    QString error;
    try {
        if (ReadListAnswer(json, list, error))
            for (const auto &item : list)
                (void)ObjectToJsonString(*item);
    } catch (const Error &) {
    }
}

template <typename T> void readObject(const OrderedJson &json)
{
    T object;
    try {
        JsonToObject(json, object);
        (void)ObjectToJsonString(object);
    } catch (const Error &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool registered = (RegisterModelClasses(), true);
    (void)registered;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    OrderedJson json;
    try {
        json = BytesToJsonOrDiscarded(text);
    } catch (const JsonReadError &) {
        return 0;
    }
    // The quick check of a downloaded file agrees with the full reader (which takes a NUL byte for
    // the end of the text, so texts holding one are left out of the comparison).
    if (text.find('\0') == std::string_view::npos
        && (IsJsonTextOf(text, '{') != json.is_object() || IsJsonTextOf(text, '[') != json.is_array()))
        std::abort();
    if (json.is_discarded())
        return 0;
    readList<TVLXModel_ValueListMapping>(json);
    readList<TVLXModel_AreaItemClassMappingModule>(json);
    readList<TVLXModel_ValueListItem>(json);
    readList<TVLXModel_AreaItemTypeDescriptorWithCount>(json);
    readList<TVLXModel_ProgramDescriptor>(json);
    readList<TVLXModel_FileDescriptor>(json);
    readObject<TVLXModel_Program>(json);
    const OrderedJson copy = json;
    if (copy != json)
        std::abort();
    readObject<TVLXModel_Token>(json);
    readObject<TVLXModel_User>(json);
    readObject<TVLXModel_Photo>(json);
    readObject<TVLXModel_HashID>(json);
    readObject<JSONProgramLogos>(json);
    return 0;
}
