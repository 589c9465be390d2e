// Fuzzes title B's ticking runtime: a fuzzed dungeon through the loader,
// made current with a party of two on its start square, then fuzzed menu
// tokens, pointer clicks, timeline events and waits for at most 500 ticks.
// Input: a 16-bit little-endian dungeon length, the dungeon bytes, then the
// actions, three bytes each. The whole input is also read as the object
// and action name items and as a decoded inscription.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "gk_bytes.h"
#include "rqz_v1_input.h"
#include "rqz_v1_objects.h"
#include "rqz_v1_runtime.h"
#include "rqz_v1_squares.h"
#include "rqz_v1_tick.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const size_t length = gk_le16(data);
    if (length > size - 2) return 0;
    static RqzV1Runtime *rt = new RqzV1Runtime();
    rqz_v1_runtime_init(rt, "");
    // The same bytes as name items and as a decoded inscription.
    rqz_v1_runtime_load_object_names_m564(rt, data, size);
    rqz_v1_runtime_load_object_names_m564_f31j(rt, data, size);
    rqz_v1_runtime_load_action_names_c699(rt, data, size);
    (void)rqz_v1_runtime_action_name_c699(rt, data[0] % 50);
    char text[300];
    rqz_v1_runtime_copy_inscription_text(data, size, text, sizeof text);
    auto *dungeon = static_cast<RqzV1Dungeon *>(std::calloc(1, sizeof(RqzV1Dungeon)));
    if (!dungeon) return 0;
    int map = 0, x = 0, y = 0, facing = 0;
    if (rqz_v1_dungeon_load(dungeon, data + 2, length) != 0 ||
        dungeon->layout != RQZ_DUNGEON_LAYOUT_BYTES) {
        rqz_v1_dungeon_free(dungeon);
        std::free(dungeon);
        return 0;
    }
    rt->own_dungeon = dungeon;
    rqz_v1_dungeon_set_current(dungeon);
    rqz_v1_dungeon_initial_party_pose_pc34(dungeon, &map, &x, &y, &facing);
    rt->party_x = (uint32_t)x;
    rt->party_y = (uint32_t)y;
    rt->party_direction = (uint32_t)facing & 3;
    rt->map_count = (uint32_t)dungeon->map_count;
    rqz_v1_runtime_add_all_active_groups(rt, 0);
    rt->party_active = 1;
    rt->party.champion_count = rt->champion_count = 2;
    rt->party.leader = rt->active_champion = 0;
    for (int k = 0; k < 2; ++k) {
        RqzV1Champion &c = rt->party.champions[k];
        c.health = c.max_health = 40;
        c.stamina = c.max_stamina = 30;
        c.cell = (uint8_t)k;
        c.hide_damage_event = c.action_event = -1;
    }
    const uint8_t *p = data + 2 + length, *end = data + size;
    for (int ticks = 0; ticks < 500 && end - p >= 3; p += 3) {
        RqzV1InputBridgeResult r{};
        switch (p[0] & 7) {
        case 0:
            RQZ_V1_InputCommandBridge_ProcessMenuInputPc34Compat(rt, p[1] & 15, 0, 0, p[2] & 1, 0,
                                                                 0, &r);
            break;
        case 1: {
            RqzV1CommandGeometry g{};
            if (RQZ_V1_CommandInputGeometryFromPointerPc34Compat(p[1] + 64, p[2], 2, &g)) {
                RQZ_V1_InputCommandBridge_ProcessMenuInputPc34Compat(rt, g.menu_input, 0, 0, 0, 0,
                                                                     0, &r);
            }
            break;
        }
        case 2:
            rqz_v1_runtime_add_timeline_event(rt, p[1], (int)rt->party_map,
                                              rt->game_tick + (p[2] >> 5), p[2] & 31, p[1] & 31,
                                              p[2] & 3, p[1] >> 6, p[2] % 3);
            break;
        case 3: rqz_v1_runtime_schedule_poison_champion_event(rt, p[1] & 1, p[2] * 3); break;
        case 4: rt->pending_damage[p[1] & 1] = p[2]; break;
        case 5: {
            // Ask the objects of the party's square about themselves.
            const int head = rqz_v1_dungeon_get_first_thing(dungeon, (int)rt->party_map,
                                                            (int)rt->party_x, (int)rt->party_y);
            uint16_t t = head < 0 ? 0xFFFE : (uint16_t)head;
            for (int k = 0; k < 64 && t <= 0xFFFD; ++k) {
                char name[64];
                uint16_t slots[8];
                RqzV1ObjectOverlayInfo overlay{};
                rqz_v1_runtime_object_name(rt, t, name, sizeof name);
                (void)rqz_v1_runtime_get_object_weight_pc34_compat(rt, t);
                (void)rqz_v1_runtime_read_container_slots(rt, t, slots);
                (void)rqz_v1_runtime_object_overlay_info(rt, t, &overlay);
                t = rqz_v1_dungeon_f0159_get_next_thing_pc34(dungeon, t);
            }
            break;
        }
        default: {
            const int n = 1 + (p[1] & 7);
            for (int i = 0; i < n && ticks < 500; ++i, ++ticks) rqz_v1_runtime_tick_v1(rt);
            break;
        }
        }
    }
    rqz_v1_runtime_cleanup(rt);
    return 0;
}
