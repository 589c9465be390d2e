// One launch-gate question per title, as the renderers ask it for every
// visible card several times per frame: each title found with a matched
// edition, asked with V2.2 requested (which looks for the modern art of
// titles A and B) and without. Times are in microseconds per call.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "shared/media/asset_status_m12.h"
#include "launcher/model/launch_gate_m12.h"
#include "launcher/model/startup_menu_m12.h"

namespace {

const char *const k_titles[][2] = {
    {"tk1", "pc34-en"}, {"rqz", "amiga31-en"}, {"tk2", "pc-en"}, {"zorva", "zorva"}, {"veskar", nullptr}};

std::unique_ptr<M12StartupMenu> collection(int32_t presentation) {
    auto menu = std::make_unique<M12StartupMenu>();
    std::memset(menu.get(), 0, sizeof *menu);
    for (int i = 0; i < M12_LAUNCHER_ENTRY_COUNT; ++i) menu->entries[i] = g_entryTemplate[i];
    m12_init_version_metadata(&menu->asset_status);
    int32_t *flags[] = {&menu->asset_status.available_tk1, &menu->asset_status.available_rqz,
                        &menu->asset_status.available_tk2, &menu->asset_status.available_zorva,
                        &menu->asset_status.available_veskar};
    for (int slot = 0; slot < M12_LAUNCHER_GAME_SLOTS; ++slot) {
        const char *game_id = k_titles[slot][0];
        const char *version = k_titles[slot][1] ? k_titles[slot][1] : M12_AssetStatus_GetVersionId(game_id, 0);
        const int32_t index = M12_AssetStatus_FindVersionIndex(game_id, version);
        menu->asset_status.versions[m12_game_index_from_id(game_id)][index].matched = 1;
        *flags[m12_game_index_from_id(game_id)] = 1;
        menu->entries[slot].available = 1;
        menu->game_options[slot].version_index = index;
        menu->game_options[slot].presentation_mode = presentation;
        menu->game_options[slot].speed = 1;
    }
    return menu;
}

void BM_LaunchGate(benchmark::State &state) {
    const int32_t entry = (int32_t)state.range(0);
    const auto menu = collection(state.range(1) ? 3 : 2);
    M12LaunchGate gate;
    for (auto _ : state) {
        M12_StartupMenu_GetLaunchGate(menu.get(), entry, &gate);
        benchmark::DoNotOptimize(gate);
    }
    state.SetLabel(std::string(k_titles[entry][0]) + (state.range(1) ? " v2.2" : " v2.1"));
}

BENCHMARK(BM_LaunchGate)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"title", "v22"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
