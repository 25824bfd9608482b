// Writing and reading a 2,000-item object-graph document against the baseline of nlohmann's dump
// and parse of the same text. The items are client records (about 200 members each, the size of
// an area item).
#include "model/ibf_client_info.h"
#include "model/model_registration.h"
#include "orm/json_value.h"
#include "orm/object_graph.h"
#include "orm/object_graph_reader.h"
#include "orm/object_graph_writer.h"

#include "helpers/guid_text.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

namespace {

using namespace kirn;

constexpr int kItems = 2000;

// The unique pointers in items own the records, while list holds plain pointers to the same
// records in the same order. The records must therefore stay in place as long as the list is
// written. The text is made from that list once, and all four benchmarks use it as their input or
// as the byte count of their rate.
struct Fixture {
    std::vector<std::unique_ptr<TIBF_ClientInfo>> items;
    ObjectList<TIBF_ClientInfo> list;
    std::string text;

    Fixture()
    {
        RegisterModelClasses();
        for (int i = 0; i < kItems; ++i) {
            auto item = std::make_unique<TIBF_ClientInfo>();
            item->SetID(NewGuid());
            item->SetCompany(QStringLiteral("Company %1").arg(i));
            item->SetCity(QStringLiteral("Springfield"));
            for (int n = 1; n <= 30; ++n) {
                // Steps of a quarter are exact in binary: record 1 has 1.25 in F1, and record 4
                // has 3.0 in F2.
                item->SetF(n, i * 0.25 + n);
                item->SetI(n, i + n);
            }
            for (int n = 1; n <= 20; ++n)
                item->SetS100(n, QStringLiteral("value %1/%2").arg(i).arg(n));
            // The plain pointer must be taken before the move, which leaves item empty. In the
            // other order the list would be filled with null pointers.
            list.append(item.get());
            items.push_back(std::move(item));
        }
        text = TVeltrinJsonSerializer().ToJsonUtf8(&list);
    }
};

// Built on the first call and shared from then on, so the 2,000 records are made and serialized
// once per run of the program.
Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

void BM_BaselineNlohmannDump(benchmark::State &state)
{
    // Parsing happens before the loop, so the time holds the dump alone. ordered_json keeps the
    // members in the order of the text, where nlohmann's default type would sort them by name.
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(fixture().text);
    for (auto _ : state)
        benchmark::DoNotOptimize(document.dump());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture().text.size()));
}
BENCHMARK(BM_BaselineNlohmannDump)->Unit(benchmark::kMillisecond);

void BM_WriteDocument(benchmark::State &state)
{
    TVeltrinJsonSerializer writer;
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.ToJsonUtf8(&fixture().list));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture().text.size()));
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

void BM_BaselineNlohmannParse(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::ordered_json::parse(fixture().text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture().text.size()));
}
BENCHMARK(BM_BaselineNlohmannParse)->Unit(benchmark::kMillisecond);

void BM_ReadDocument(benchmark::State &state)
{
    for (auto _ : state) {
        const std::optional<JsonValue> document = ParseJson(std::string_view(fixture().text));
        // A new graph in each round owns that round's objects, so they don't pile up over the
        // rounds. It is declared before the reader because the reader's callback refers to it.
        ObjectGraph graph;
        TVeltrinJsonDeserializer reader;
        // The identifier is ignored and a new object is made for each request, so no search for
        // existing objects enters the time.
        reader.SetOnFindObject([&graph](TVeltrinJsonDeserializer &, const ClassInfo &c, const QString &) {
            std::unique_ptr<ReflectedObject> object = c.createInstance();
            // The pointer to return is taken before adopt() receives the ownership. The cast is
            // unchecked, so the requested class must derive from TBOBaseObject.
            auto *entity = static_cast<TBOBaseObject *>(object.get());
            graph.adopt(std::move(object));
            return entity;
        });
        // The elements of the top-level array are read one at a time as client records, and no
        // list object is built around them.
        for (const JsonValue &element : document->elements)
            benchmark::DoNotOptimize(reader.FromJson(element, TIBF_ClientInfo::staticClassInfo()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture().text.size()));
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
