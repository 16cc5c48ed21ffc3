// The analyser on one WAD of 65,536 lumps, the time for each lump entry: the whole analysis
// through the platform's streams, and the classification alone, by the index the analyser
// uses and by the tables taken in order as the rule states them.
#include "catalogue/lump_names.h"
#include "catalogue/wad_analyser.h"
#include "collection_lumps.h"
#include "run/program_state.h"
#include "support/lump_reference.h"
#include "support/test_machine.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int BENCH_LUMPS = 65536;

std::vector<collection::Entry> bench_lumps() {
    collection::Random random{65536};
    std::vector<collection::Entry> lumps = collection::make_lumps(random, BENCH_LUMPS);
    lumps.resize(BENCH_LUMPS, {"P_END", 0, true});
    return lumps;
}

// Per lump entry, in seconds (the figures show it in ns).
void count_lumps(benchmark::State& state) {
    state.counters["per_lump"] = benchmark::Counter(static_cast<double>(BENCH_LUMPS),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_AnalyseWad(benchmark::State& state) {
    InProcessMachine machine;
    std::vector<collection::Entry> lumps = bench_lumps();
    uint32_t offset = 0;
    std::string directory = collection::lump_directory(lumps, &offset);
    // The data is not there: the analyser never reads it, so the directory follows the header.
    std::string header = collection::wad_header(lumps.size(), 12);
    write_file(machine.drives.c / "HUGE.WAD", header + directory);
    WadRecord* record = new_wad_record();
    std::strcpy(record->file_name, "HUGE.WAD");
    std::strcpy(record->directory, ".");
    append_wad(record);
    for (auto _ : state) {
        analyse_wad(0, false);
        benchmark::DoNotOptimize(record->content);
    }
    count_lumps(state);
}
BENCHMARK(BM_AnalyseWad)->Unit(benchmark::kMillisecond);

std::vector<std::string> bench_names() {
    std::vector<std::string> names;
    for (const collection::Entry& lump : bench_lumps()) {
        std::string name = lump.name;
        name.resize(LUMP_NAME_LENGTH, '\0');
        names.push_back(name);
    }
    return names;
}

void BM_ClassifyByIndex(benchmark::State& state) {
    std::vector<std::string> names = bench_names();
    for (auto _ : state) {
        for (const std::string& name : names) {
            benchmark::DoNotOptimize(lump_group_of(name));
        }
    }
    count_lumps(state);
}
BENCHMARK(BM_ClassifyByIndex)->Unit(benchmark::kMicrosecond);

void BM_ClassifyInTableOrder(benchmark::State& state) {
    std::vector<std::string> names = bench_names();
    for (auto _ : state) {
        for (const std::string& name : names) {
            benchmark::DoNotOptimize(lump_group_in_table_order(name));
        }
    }
    count_lumps(state);
}
BENCHMARK(BM_ClassifyInTableOrder)->Unit(benchmark::kMicrosecond);

} // namespace
