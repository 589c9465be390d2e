// Feeds bytes to title E's rule readers: the champion roster and the
// creature table of RLOWFIX.BIN, the champion pool blob, and the TK.BIN
// tables (panel rectangles, HUD layout and rectangles, start entries, event
// names), for which the input is placed at the tables' offsets in a file of
// TK.BIN's size cut to the input's end.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <memory>
#include <vector>

#include "zorva/rules/zorva_champions.h"
#include "zorva/rules/zorva_creatures.h"
#include "zorva/rules/zorva_game.h"

namespace {

constexpr size_t k_tables = 224516, k_tk_size = 234848;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::unique_ptr<ZorvaChampionPool> pool = std::make_unique<ZorvaChampionPool>();
    static const std::unique_ptr<ZorvaCreatureManager> creatures =
        std::make_unique<ZorvaCreatureManager>();
    std::memset(pool.get(), 0, sizeof *pool);
    if (zorva_v1_champions_init_from_rlowfix(pool.get(), data, size) == 1 &&
        pool->roster_count != ZORVA_ROSTER_COUNT)
        std::abort();
    zorva_v1_creatures_init_production(creatures.get());
    if (zorva_v1_creatures_load_cret_bytes(creatures.get(), data, size) > ZORVA_CREATURE_TYPES)
        std::abort();

    const ZorvaChampionPool before = *pool;
    const int read = zorva_v1_champion_pool_deserialize(pool.get(), data, size);
    if (read != 0 && std::memcmp(&before, pool.get(), sizeof before) != 0) std::abort();
    if (read == 0) {
        if (pool->roster_count > ZORVA_POOL_SLOTS || pool->party_count > ZORVA_PARTY_MAX)
            std::abort();
        std::vector<uint8_t> again(zorva_v1_champion_pool_serialize_size(pool.get()));
        if (zorva_v1_champion_pool_serialize(pool.get(), again.data(), again.size()) !=
            again.size())
            std::abort();
        zorva_v1_champion_cycle_leader(pool.get());
        zorva_v1_champion_next_selectable(pool.get(), data[0], 1);
    }

    static std::vector<uint8_t> tk(k_tk_size);
    std::memset(tk.data(), 0, tk.size());
    const size_t n = size < k_tk_size - k_tables ? size : k_tk_size - k_tables;
    std::memcpy(tk.data() + k_tables, data, n);
    const size_t tk_size = k_tables + n;
    ZorvaPanelRect a[ZORVA_PANEL_A], b[ZORVA_PANEL_B], c[ZORVA_PANEL_C];
    zorva_v1_champion_panel_parse_tk_bin(tk.data(), tk_size, a, b, c);
    ZorvaHudRect rects[ZORVA_HUD_RECTS];
    ZorvaHudLayoutEntry layout[ZORVA_HUD_LAYOUT];
    int count = 0;
    zorva_v1_hud_hit_rects_parse_tk_bin(tk.data(), tk_size, rects, ZORVA_HUD_RECTS, &count);
    if (count != 0 && count != ZORVA_HUD_RECTS) std::abort();
    zorva_v1_hud_layout_parse_tk_bin(tk.data(), tk_size, layout, ZORVA_HUD_LAYOUT, &count);
    zorva_v1_event_table_receipt(tk.data(), tk_size, &count);
    for (int level = 0; level <= 16; ++level) {
        ZorvaRetailStart start;
        if (zorva_v1_game_parse_retail_start_entry(tk.data(), tk_size, level, &start) == 1 &&
            (start.x < 0 || start.x > 63 || start.y < 0 || start.y > 63))
            std::abort();
    }
    return 0;
}
