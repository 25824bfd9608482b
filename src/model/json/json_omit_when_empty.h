// A member that documents may lack: written only while it holds something (text that is not empty,
// a date that is not the zero date, an array with records), so that reading a document and writing it back never
// invents an empty identifier or a date of 30 Dec 1899 where the document had none. Declared in a model's member list
// as E(QString, id, JsonOmitWhenEmpty()).
#pragma once

#include "model/attributes.h"

#include <memory>

namespace kirn {

struct JsonOmitWhenEmptyAttribute : Attribute { };

namespace declare {
inline std::unique_ptr<const Attribute> JsonOmitWhenEmpty()
{
    return std::make_unique<JsonOmitWhenEmptyAttribute>();
}
} // namespace declare

} // namespace kirn
