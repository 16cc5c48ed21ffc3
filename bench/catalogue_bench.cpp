// The catalogue at a full list of 1000 WADs: reading the file back, each line matched to
// the record of its file, and the sort by name and by description.
#include "catalogue/catalogue_file.h"
#include "catalogue/sorting.h"
#include "collection_lumps.h"
#include "run/program_state.h"
#include "support/test_machine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Directories of a deep tree on two drives, and file names as a collection has them.
void add_full_list() {
    collection::Random random{1000};
    std::vector<std::string> directories;
    for (int i = 0; i < 135; ++i) {
        std::string path = i % 3 == 0 ? "\\MEGAWADS" : "WADS";
        int depth = random.between(0, 5);
        for (int level = 0; level < depth; ++level) {
            path += "\\" + collection::random_word(random, 3, 6, collection::LETTERS) + "~1";
        }
        directories.push_back(path);
    }
    for (int i = 0; i < WAD_LIST_CAPACITY; ++i) {
        WadRecord* record = new_wad_record();
        const std::string& directory =
            directories[static_cast<size_t>(random.below(static_cast<int>(directories.size())))];
        record->drive = directory[0] == '\\' ? 4 : 0;
        std::snprintf(record->directory, sizeof record->directory, "%s", directory.c_str());
        std::snprintf(record->file_name, sizeof record->file_name, "%s%d.WAD",
                      collection::random_word(random, 2, 4, collection::LETTERS).c_str(), i);
        derive_short_name(record);
        record->maps_01_32 = static_cast<uint32_t>(random.next());
        record->content = static_cast<uint8_t>(random.below(64));
        append_wad(record);
    }
}

// With the lines in list order, as a rescan writes them, or the other way round.
void BM_ReadCatalogue(benchmark::State& state) {
    InProcessMachine machine;
    add_full_list();
    WadList& list = program_state.wads;
    if (state.range(0) != 0) {
        std::reverse(list.items, list.items + list.count);
    }
    write_catalogue("WADS.DSC");
    if (state.range(0) != 0) {
        std::reverse(list.items, list.items + list.count);
    }
    for (auto _ : state) {
        read_catalogue("WADS.DSC");
        benchmark::DoNotOptimize(list.items[0]->description);
    }
}
BENCHMARK(BM_ReadCatalogue)->ArgName("reversed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SortFullList(benchmark::State& state) {
    reset_program_state();
    add_full_list();
    WadList& list = program_state.wads;
    char summary[CONTENT_SUMMARY_SIZE];
    for (int i = 0; i < list.count; ++i) {
        build_content_summary(list.items[i], summary);
        std::snprintf(list.items[i]->description, sizeof list.items[i]->description, "%-16.16s",
                      summary);
    }
    std::vector<WadRecord*> found(list.items, list.items + list.count);
    program_state.sort_enabled = 1;
    program_state.sort_by_name = static_cast<uint8_t>(state.range(0));
    for (auto _ : state) {
        std::copy(found.begin(), found.end(), list.items);
        sort_wad_list();
        benchmark::DoNotOptimize(list.items[0]);
    }
    for (WadRecord* record : found) {
        delete record;
    }
    list.count = 0;
}
BENCHMARK(BM_SortFullList)->ArgName("by_name")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
