// The hash of a GUID for every hash table that a GUID keys. Qt's own qHash(QUuid) folds the 128
// bits into 32 by exclusive-or of its words, so identifiers that a server issues in sequence,
// whose changing parts sit in several words, cancel out: tens of thousands of them share a few
// hundred values, and a table keyed by them turns every lookup and erase into a walk along one
// long run of entries. This hash reads all 16 bytes.
#pragma once

#include <QHashFunctions>
#include <QUuid>

#include <cstddef>
#include <cstring>

namespace kirn {

inline size_t UuidHash(const QUuid &id, size_t seed = 0) noexcept
{
    const quint64 high = quint64(id.data1) << 32 | quint64(id.data2) << 16 | id.data3;
    quint64 low = 0;
    std::memcpy(&low, id.data4, sizeof low);
    return qHashMulti(seed, high, low);
}

// For the standard library's unordered containers.
struct UuidHasher {
    size_t operator()(const QUuid &id) const noexcept { return UuidHash(id); }
};

// A GUID together with a pointer that scopes it (a class, a list), as one key of a Qt hash.
template <typename Scope> struct ScopedUuid {
    const Scope *scope = nullptr;
    QUuid id;

    friend bool operator==(const ScopedUuid &, const ScopedUuid &) = default;
    friend size_t qHash(const ScopedUuid &key, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, key.scope, UuidHash(key.id));
    }
};

} // namespace kirn
