// Mapping attributes of the local store beyond the model's own: a list that is loaded together
// with its owner instead of on first read.
#pragma once

#include "model/attributes.h"

#include <memory>

namespace kirn {

struct FetchEagerAttribute : Attribute { };

namespace declare {

inline std::unique_ptr<const Attribute> FetchEager()
{
    return std::make_unique<FetchEagerAttribute>();
}
inline std::unique_ptr<const Attribute> JoinColumn(const char *name)
{
    return std::make_unique<JoinColumnAttribute>(QString::fromLatin1(name));
}
inline std::unique_ptr<const Attribute> ForeignJoinColumn(const char *name)
{
    return std::make_unique<ForeignJoinColumnAttribute>(QString::fromLatin1(name));
}

} // namespace declare

} // namespace kirn
