// Reading and writing every generic slot of an area item by name through the reflection registry,
// against the baseline of the same reads and writes through the item's own accessors.
#include "model/ibf_area_item.h"

#include <benchmark/benchmark.h>

namespace {

using kirn::Nullable;
using kirn::TIBF_AreaItem;
using kirn::Value;

QStringList slotNames()
{
    QStringList names;
    names << QStringLiteral("SUnlimited_1") << QStringLiteral("S8000_1");
    for (int n = 1; n <= 50; ++n)
        names << QStringLiteral("S100_%1").arg(n);
    for (int n = 1; n <= 70; ++n)
        names << QStringLiteral("F%1").arg(n);
    for (int n = 1; n <= 20; ++n)
        names << QStringLiteral("I%1").arg(n);
    for (int n = 1; n <= 50; ++n)
        names << QStringLiteral("B%1").arg(n);
    for (int n = 1; n <= 10; ++n)
        names << QStringLiteral("SExpressions%1").arg(n);
    return names;
}

// Baseline: the typed accessors, one write and one read per slot.
void BM_BaselineDirectAccess(benchmark::State &state)
{
    TIBF_AreaItem item;
    const QString text = QStringLiteral("value");
    int round = 0;
    for (auto _ : state) {
        const double number = ++round;
        item.SetSUnlimited(1, text);
        benchmark::DoNotOptimize(item.SUnlimited(1));
        item.SetS8000(1, text);
        benchmark::DoNotOptimize(item.S8000(1));
        for (int n = 1; n <= 50; ++n) {
            item.SetS100(n, text);
            benchmark::DoNotOptimize(item.S100(n));
        }
        for (int n = 1; n <= 70; ++n) {
            item.SetF(n, number);
            benchmark::DoNotOptimize(item.F(n));
        }
        for (int n = 1; n <= 20; ++n) {
            item.SetI(n, round);
            benchmark::DoNotOptimize(item.I(n));
        }
        for (int n = 1; n <= 50; ++n) {
            item.SetB(n, round % 2 == 0);
            benchmark::DoNotOptimize(item.B(n));
        }
        for (int n = 1; n <= 10; ++n) {
            item.SetSExpressions(n, text);
            benchmark::DoNotOptimize(item.SExpressions(n));
        }
    }
    // 202 is the count of write and read pairs in one round, written by hand. It has to change
    // together with the loop limits above, or the rate can't be compared with that of
    // BM_ByNameAccess, which takes its count from the list of names.
    state.SetItemsProcessed(state.iterations() * 202);
}
BENCHMARK(BM_BaselineDirectAccess);

// The same through GetProperty by name (a case-insensitive lookup) and tagged values.
void BM_ByNameAccess(benchmark::State &state)
{
    TIBF_AreaItem item;
    const QStringList names = slotNames();
    const Value text = Value::text(QStringLiteral("value"));
    int round = 0;
    for (auto _ : state) {
        ++round;
        // The tagged values are made once per round, outside the loop over the names, so their
        // making is spread over 202 slots.
        const Value number = Value::number(round);
        const Value integer = Value::int32(round);
        const Value boolean = Value::boolean(round % 2 == 0);
        for (const QString &name : names) {
            // The lookup stays inside the loop because it is part of what is measured. The result
            // is used without a null check, so slotNames() may list registered properties only.
            const kirn::PropertyInfo *property = kirn::GetProperty(&item, name);
            const QChar first = name.at(0);
            // The reference binds to one of the four values without a copy. SUnlimited_1, S8000_1,
            // S100_n and SExpressionsn fall through to the text.
            const Value &value = first == QLatin1Char('F') ? number
                : first == QLatin1Char('I')                ? integer
                : first == QLatin1Char('B')                ? boolean
                                                           : text;
            property->setValue(item, value);
            benchmark::DoNotOptimize(property->getValue(item));
        }
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_ByNameAccess);

} // namespace

BENCHMARK_MAIN();
