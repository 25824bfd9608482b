// The object manager's identity table on a busy worker's store (27,776 objects): every key put in,
// looked up and taken out again, as loading and then removing every file does. Random identifiers
// are the baseline; identifiers that share a pattern (a server numbering objects case by case)
// should cost alike with the program's GUID hash. Qt's own hash is run beside it on an eighth of
// the cases (3,472 objects): on all of them the patterned run does not end in minutes.
#include "fixtures/patterned_ids.h"
#include "helpers/uuid_hash.h"

#include <QHash>

#include <benchmark/benchmark.h>

#include <vector>

using namespace kirn;

namespace {

constexpr int kCases = 496;
constexpr int kObjectsPerCase = 56;

struct Class { };
const Class kClass;

// The key as the manager had it: Qt's hash of the GUID.
struct QtHashedKey {
    const Class *scope;
    QUuid id;
    friend bool operator==(const QtHashedKey &, const QtHashedKey &) = default;
    friend size_t qHash(const QtHashedKey &key, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, key.scope, key.id);
    }
};

std::vector<QUuid> identifiers(bool patterned, int cases)
{
    std::vector<QUuid> ids;
    for (int c = 0; c < cases; ++c)
        for (int o = 0; o < kObjectsPerCase; ++o)
            ids.push_back(patterned ? PatternedId(quint32(c + 1), quint32(o)) : QUuid::createUuid());
    return ids;
}

template <typename Key> void putFindTakeOut(benchmark::State &state, int cases)
{
    const std::vector<QUuid> ids = identifiers(state.range(0) != 0, cases);
    for (auto _ : state) {
        QHash<Key, int> table;
        for (const QUuid &id : ids)
            table.insert(Key { &kClass, id }, 1);
        int found = 0;
        for (const QUuid &id : ids)
            found += table.value(Key { &kClass, id });
        for (const QUuid &id : ids)
            table.remove(Key { &kClass, id });
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * qint64(ids.size()));
}

void BM_ProgramsHash(benchmark::State &state)
{
    putFindTakeOut<ScopedUuid<Class>>(state, kCases);
}
BENCHMARK(BM_ProgramsHash)->ArgName("patterned")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_QtsOwnHash(benchmark::State &state)
{
    putFindTakeOut<QtHashedKey>(state, kCases / 8);
}
BENCHMARK(BM_QtsOwnHash)->ArgName("patterned")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
