// Title C's creature tables on arbitrary graphics data: the input is the
// head of a zero-filled graphics data file of the smallest accepted size;
// the AI table is loaded from it, and every type's row, class, drops and
// attack rules are asked for. The first bytes also drive the combat and
// walk-delay rules.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tk2_v1_combat.h"
#include "tk2_v1_creature_ai_table.h"
#include "tk2_v1_drops.h"
#include "tk2_v1_gdat.h"
#include "tk2_v1_wmproject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 16) return 0;
    int32_t delay = 0;
    tk2_v1_wmproject_calc_player_walk_delay((int8_t)data[0] * 300, (int8_t)data[1] * 300, data[2],
                                            (int8_t)data[3], 0, &delay);
    if (delay < 1) std::abort();
    int32_t strength = -1;
    const uint32_t packed = (uint32_t)data[4] | (uint32_t)data[5] << 8 | (uint32_t)data[6] << 16 |
                            (uint32_t)data[7] << 24;
    tk2_v1_wmproject_compute_player_attack_or_throw_strength(0, 100, 0, 0, 0, nullptr, packed,
                                                             &strength, nullptr);
    if (strength < 0 || strength > 100) std::abort();
    uint32_t seed = data[8];
    if (tk2_v1_caii_calc_vector_dir(data[9], data[10], data[11], data[12], &seed) > 3) std::abort();

    static std::vector<uint8_t> file(1048576, 0);
    const size_t head = std::min(size, file.size());
    std::memcpy(file.data(), data, head);
    Tk2GdatLoader l;
    if (tk2_v1_asset_loader_init(&l, file.data(), file.size()) == 0) {
        if (tk2_v1_creature_load_ai_table_from_gdat(&l) != 256) std::abort();
        uint32_t drop_seed = 1;
        for (int t = 0; t < 256; ++t) {
            int16_t row = -1;
            if (!tk2_v1_creature_ai_row(t, &row) || row < 0 || row > 62) std::abort();
            if (!tk2_v1_creature_ai_spec(t)) std::abort();
            for (int d = 0; d < 8; ++d) tk2_v1_creature_attacks_party(t, d);
            uint16_t words[TK2_DROP_SLOTS];
            for (int i = 0; i < TK2_DROP_SLOTS; ++i)
                words[i] = tk2_v1_creature_drop_slot_word(t, i);
            Tk2DropSlot slots[TK2_DROP_SLOTS];
            int32_t total = 0;
            const int used = tk2_v1_drops_resolve_source_slots(words, &drop_seed, slots, &total);
            if (used < 0 || used > TK2_DROP_SLOTS || total < used || total > 23 * TK2_DROP_SLOTS)
                std::abort();
        }
        Tk2DropSummary s;
        tk2_v1_drops_resolve_gdat_creature_drops(&l, data[13], &drop_seed, nullptr, &s);
    }
    tk2_v1_asset_loader_free(&l);
    tk2_v1_creature_reset_ai_table();
    std::memset(file.data(), 0, head);
    return 0;
}
