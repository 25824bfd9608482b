// Filtering the rows of a list by a search text, against the baseline of running the same
// predicate over the same texts held in a plain array.
#include "components/list_view_item.h"
#include "components/list_view_items.h"

#include "fixtures/components/fake_list_view.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kRowsPerSection = 50;

QString RowText(int i)
{
    return QStringLiteral("Fixture %1 in area %2").arg(i).arg(i / kRowsPerSection);
}

QString RowDetail(int i)
{
    return QStringLiteral("Existing item, %1 lamps").arg(i % 97);
}

// The least a filter must do: try the text, then the detail, and keep the rows that pass.
void BM_BaselinePredicateOverTexts(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<std::pair<QString, QString>> rows;
    for (int i = 0; i < count; ++i)
        rows.emplace_back(RowText(i), RowDetail(i));
    const auto predicate = kirn::TVOListViewItems::MakeSearchPredicate(QStringLiteral("area 1"));
    std::vector<const std::pair<QString, QString> *> passing;
    for (auto _ : state) {
        passing.clear();
        for (const auto &row : rows)
            if (predicate(row.first) || predicate(row.second))
                passing.push_back(&row);
        benchmark::DoNotOptimize(passing.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BaselinePredicateOverTexts)->Arg(1000)->Arg(10000);

// The row collection with a section header every fifty rows: filter, renumber, keep the selection.
void BM_FilterRows(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    kirn::test::FakeListView view;
    for (int i = 0; i < count; ++i) {
        kirn::TVOListViewItem *row = view.Items().Add();
        if (i % kRowsPerSection == 0)
            row->SetPurpose(kirn::TVOListItemPurpose::Header);
        row->SetText(RowText(i));
        row->SetDetail(RowDetail(i));
    }
    view.SetItemIndex(count / 2);
    const auto predicate = kirn::TVOListViewItems::MakeSearchPredicate(QStringLiteral("area 1"));
    for (auto _ : state) {
        view.Items().SetFilterPredicate(predicate);
        benchmark::DoNotOptimize(view.Items().Count());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FilterRows)->Arg(1000)->Arg(10000);

// Adding rows with their texts: the objects are made only when a row is drawn.
void BM_BaselineAppendTexts(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<std::pair<QString, QString>> rows;
        for (int i = 0; i < count; ++i)
            rows.emplace_back(RowText(i), RowDetail(i));
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BaselineAppendTexts)->Arg(10000);

void BM_AddRowsWithData(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        kirn::test::FakeListView view(false);
        for (int i = 0; i < count; ++i) {
            kirn::TVOListViewItem *row = view.Items().Add();
            row->SetData(QStringLiteral("det1"), kirn::ListValue(RowText(i)));
            row->SetData(QStringLiteral("det2"), kirn::ListValue(RowDetail(i)));
        }
        benchmark::DoNotOptimize(view.Items().Count());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddRowsWithData)->Arg(10000);

} // namespace

int main(int argc, char **argv)
{
    // The row objects measure text: they need the offscreen GUI platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
