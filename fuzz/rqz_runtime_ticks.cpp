// Fuzzes title B's ticking runtime: a fuzzed dungeon through the loader,
// made current with a party of two on its start square and its groups
// awake, then fuzzed menu tokens, pointer clicks, timeline events, groups
// (type, count, cells, square), group receipts, rqzwin pool timers and
// waits for at most 2,000 ticks, object drops and moves with their floor
// sensors and square consequences, launched objects, and champion actions
// (throws, shots, refills, door blows, eating and drinking), floor grabs
// and door buttons, and thefts; blows at the square ahead, champions'
// projectiles, explosions, creatures' blows and missiles, wall launchers,
// clicks on wall ornaments and mirrors switched off.
// Input: a 16-bit little-endian dungeon length, the dungeon bytes, then the
// actions, three bytes each. The whole input is also read as the object
// and action name items and as a decoded inscription.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_champion_actions.h"
#include "rqz/runtime/rqz_v1_consume.h"
#include "rqz/runtime/rqz_v1_creature_attacks.h"
#include "rqz/runtime/rqz_v1_floor_grab.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_input.h"
#include "rqz/runtime/rqz_v1_object_squares.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_projectile_events.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_thief.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "rqz/runtime/rqz_v1_wall_clicks.h"
#include "rqz/runtime/rqz_v1_mirrors.h"

// One runtime serves all inputs and is initialised afresh for each. The actions of an input share
// a single dungeon, so each one meets the state its predecessors left behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const size_t length = gk_le16(data);
    // The size is known to be at least 2, so the subtraction cannot wrap. Bytes 34 12 ask for
    // 4,660 dungeon bytes and need an input of at least 4,662.
    if (length > size - 2) return 0;
    static RqzV1Runtime *rt = new RqzV1Runtime();
    rqz_v1_runtime_init(rt, "");
    // The same bytes as name items and as a decoded inscription.
    rqz_v1_runtime_load_object_names_m564(rt, data, size);
    // Both object name readers and the action name reader see the input from its first byte,
    // length prefix included, and run before the dungeon is judged.
    rqz_v1_runtime_load_object_names_m564_f31j(rt, data, size);
    rqz_v1_runtime_load_action_names_c699(rt, data, size);
    (void)rqz_v1_runtime_action_name_c699(rt, data[0] % 50);
    char text[300];
    rqz_v1_runtime_copy_inscription_text(data, size, text, sizeof text);
    // Zeroed memory means that freeing the dungeon after a failed load meets no uninitialised
    // pointers.
    auto *dungeon = static_cast<RqzV1Dungeon *>(std::calloc(1, sizeof(RqzV1Dungeon)));
    if (!dungeon) return 0;
    int map = 0, x = 0, y = 0, facing = 0;
    // A dungeon that loads with another layout is turned away here too, since the actions below
    // edit its records directly as bytes.
    if (rqz_v1_dungeon_load(dungeon, data + 2, length) != 0 ||
        dungeon->layout != RQZ_DUNGEON_LAYOUT_BYTES) {
        rqz_v1_dungeon_free(dungeon);
        std::free(dungeon);
        return 0;
    }
    // From here the runtime holds the dungeon, and this function no longer frees it directly.
    rt->own_dungeon = dungeon;
    rqz_v1_dungeon_set_current(dungeon);
    rqz_v1_dungeon_initial_party_pose_pc34(dungeon, &map, &x, &y, &facing);
    rt->party_x = (uint32_t)x;
    rt->party_y = (uint32_t)y;
    // The facing comes from fuzzed bytes, so it is cut to the four directions 0 to 3.
    rt->party_direction = (uint32_t)facing & 3;
    rt->map_count = (uint32_t)dungeon->map_count;
    rt->party_active = 1;
    // The champion count and the leader are each held in two places, and both are set together so
    // that they agree.
    rt->party.champion_count = rt->champion_count = 2;
    rt->party.leader = rt->active_champion = 0;
    for (int k = 0; k < 2; ++k) {
        RqzV1Champion &c = rt->party.champions[k];
        c.health = c.max_health = 40;
        c.stamina = c.max_stamina = 30;
        c.cell = (uint8_t)k;
        // Event fields hold -1 when nothing is scheduled, because 0 is itself a usable slot
        // number.
        c.hide_damage_event = c.action_event = -1;
    }
    // The groups are woken only after the party has its position, map count and champions.
    rqz_v1_runtime_f0195_group_add_all_active_groups(rt);
    const uint8_t *p = data + 2 + length, *end = data + size;
    // Only waits raise the tick count; other actions are limited by the input's length. One or two
    // leftover bytes are ignored, and reaching 2,000 ticks drops the remaining actions.
    for (int ticks = 0; ticks < 2000 && end - p >= 3; p += 3) {
        RqzV1InputBridgeResult r{};
        // The low four bits choose the action. Values 12 to 15 share the default, so a quarter of
        // the choices let time pass.
        switch (p[0] & 15) {
        case 0:
            RQZ_V1_InputCommandBridge_ProcessMenuInputPc34Compat(rt, p[1] & 15, 0, 0, p[2] & 1, 0,
                                                                 0, &r);
            break;
        case 1: {
            RqzV1CommandGeometry g{};
            // The pointer's x runs from 64 to 319. Only a click that maps to a command is passed
            // on as a menu token.
            if (RQZ_V1_CommandInputGeometryFromPointerPc34Compat(p[1] + 64, p[2], 2, &g)) {
                RQZ_V1_InputCommandBridge_ProcessMenuInputPc34Compat(rt, g.menu_input, 0, 0, 0, 0,
                                                                     0, &r);
            }
            break;
        }
        case 2:
            // Two bytes fill all the event's fields, so these overlap: p[2] = 101 gives a delay of
            // 3 ticks, 5 for the next field, then 1 and 2 for the last two taken from it.
            rqz_v1_runtime_add_timeline_event(rt, p[1], (int)rt->party_map,
                                              rt->game_tick + (p[2] >> 5), p[2] & 31, p[1] & 31,
                                              p[2] & 3, p[1] >> 6, p[2] % 3);
            break;
        case 3: rqz_v1_runtime_schedule_poison_champion_event(rt, p[1] & 1, p[2] * 3); break;
        // The damage is set, not added, so a second such action before the next wait replaces the
        // first.
        case 4: rt->pending_damage[p[1] & 1] = p[2]; break;
        case 5: {
            // Ask the objects of the party's square about themselves.
            const int head = rqz_v1_dungeon_get_first_thing(dungeon, (int)rt->party_map,
                                                            (int)rt->party_x, (int)rt->party_y);
            // A negative head means no thing on the square; it becomes 0xFFFE, which ends the walk
            // before its first step.
            uint16_t t = head < 0 ? 0xFFFE : (uint16_t)head;
            // Links in a fuzzed dungeon can form a circle, so the walk stops after 64 things. The
            // two highest values, 0xFFFE and 0xFFFF, are not followed as things.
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
        case 6: {
            // A group of the dungeon's table remade and set on a square.
            const int index = p[1] % (dungeon->thing_count[4] > 0 ? dungeon->thing_count[4] : 1);
            // A thing carries its type from bit 10 up and its index below: 4 << 10 is 0x1000. The
            // index was reduced to the table's size, with 1 as divisor when the table is empty.
            const uint16_t group = (uint16_t)(0x1000 | index);
            uint8_t *g = rqz_v1_dungeon_get_thing_record(dungeon, group, nullptr, nullptr, nullptr);
            if (!g) break;
            int m = -1, gx = -1, gy = -1;
            // The group's present square is looked up before the move, which needs it as the
            // source. A group linked nowhere leaves the map at -1.
            rqz_v1_runtime_find_group_thing_location(dungeon, group, &m, &gx, &gy);
            // The record is edited in place, so the group keeps its link and its possessions. With
            // p[2] = 100 the type is 10, and the four words from byte 6 become 100, 200, 300 and
            // 400.
            g[4] = (uint8_t)(p[2] % 30);
            g[5] = (uint8_t)(p[1] * 37 + p[2]);
            g[14] = (uint8_t)((p[2] & 0x60) | (p[1] & 15));
            for (int n = 0; n < 4; ++n) gk_put_le16(g + 6 + 2 * n, (uint16_t)(p[2] * (n + 1)));
            // Both offsets run from -3 to 4, so the target can fall off the map on either side.
            const int tx = (int)rt->party_x + (p[2] & 7) - 3, ty = (int)rt->party_y + (p[1] >> 5) - 3;
            // Targets below zero are dropped here, while those past the far edge go through to the
            // mover.
            if (m >= 0 && tx >= 0 && ty >= 0)
                rqz_v1_runtime_move_group_thing_to_square(rt, dungeon, group, m, gx, gy,
                                                          (int)rt->party_map, tx, ty);
            // The event type runs from 29 to 36, and it is scheduled even when the move was
            // skipped, so handlers also meet squares without a group or outside the map.
            rqz_v1_runtime_add_timeline_event(rt, 29 + (p[1] & 7) % 9, (int)rt->party_map,
                                              rt->game_tick, tx, ty, 0, 0, 0);
            break;
        }
        case 7: {
            // Receipts on fuzz-chosen squares and things, and pool timers.
            const int sx = p[1] & 31, sy = p[2] & 31, m = (int)rt->party_map;
            // Unlike the remade groups above, this index is not reduced to the table's size, so
            // the receipts also face things that do not exist.
            const uint16_t thing = (uint16_t)(0x1000 | (p[1] ^ p[2]));
            RqzV1GroupReceipt r;
            // One receipt is handed from call to call without being cleared, so each function
            // starts from the previous one's answer.
            rqz_v1_runtime_f0175_group_thing_receipt_pc34(dungeon, m, sx, sy, &r);
            rqz_v1_runtime_f0176_creature_ordinal_receipt_pc34(dungeon, thing, m, sx, sy, p[2] & 3, &r);
            rqz_v1_runtime_f0178_group_cells_compact_receipt_pc34(dungeon, thing, m, sx, sy, 3, 1, &r);
            rqz_v1_runtime_f0183_active_group_receipt_pc34(rt, thing, m, sx, sy, &r);
            // The slot number covers 0 to 109 whether or not a group occupies it.
            rqz_v1_runtime_f0184_active_group_remove_receipt_pc34(rt, p[1] % 110, &r);
            rqz_v1_runtime_f0185_generated_group_receipt_pc34(dungeon, (uint16_t)(0x0C00 | p[2]), m, sx, sy, &r);
            rqz_v1_runtime_f0189_group_delete_receipt_pc34(rt, thing, m, sx, sy, &r);
            rqz_v1_runtime_f0193_revorer_steal_receipt_pc34(rt, thing, m, sx, sy, 0, 0, &r);
            rqz_v1_runtime_f0249_open_square_group_receipt_pc34(rt, 2 + 3 * (p[1] & 1), m, sx, sy, &r);
            rqz_v1_runtime_f0266_group_move_projectile_receipt_pc34(dungeon, thing, m, sx, sy, sx + 1, sy, &r);
            RqzV1RqzwinTimerPool &pool = rt->rqzwin_timers;
            // The pool is switched on by hand with its full capacity, since no save has been
            // loaded to do so.
            pool.live = 1;
            pool.capacity = pool.end_count = RQZ_RQZWIN_TIMER_CAPACITY;
            // The event goes on the timeline first, because the pool entry is filed under the slot
            // it returns. A negative slot means refusal, and then the pool gets nothing.
            const int slot = rqz_v1_runtime_add_timeline_event(rt, p[1], m, rt->game_tick, sx, sy,
                                                               0, p[2] >> 6, p[2] % 3);
            RqzV1RqzwinTimer timer{};
            // The map takes the top byte and the tick the lower 24 bits: map 2 at tick 300 gives
            // 0x0200012C.
            timer.time = ((uint32_t)m << 24) | rt->game_tick;
            timer.type = p[1];
            timer.x = (uint8_t)sx;
            timer.y = (uint8_t)sy;
            timer.byte8 = (uint8_t)(p[2] >> 6);
            timer.byte9 = (uint8_t)(p[2] % 3);
            if (slot >= 0) rqz_v1_rqzwin_pool_add(&pool, &timer, slot);
            break;
        }
        case 8: {
            // An object of the dungeon's tables dropped, moved on, and
            // launched by a fuzz-chosen sensor.
            const int type = 5 + p[1] % 9;
            const int count = dungeon->thing_count[type] > 0 ? dungeon->thing_count[type] : 1;
            // Bits 14 and 15 hold the cell. With p[1] = 71, p[2] = 6 and four things of the type,
            // type 13, index 2 and cell 1 give 0x7402.
            const uint16_t thing = (uint16_t)((type << 10) | (p[2] % count) | ((p[1] >> 6) << 14));
            const int m = (int)rt->party_map, sx = p[2] & 31, sy = (p[1] >> 3) & 31;
            // The object is said to come from the party's square whether or not it lies there, so
            // the mover also meets a source that lacks it. The next call asks for the way back.
            rqz_v1_runtime_f0267_move_original_object(rt, thing, m, (int)rt->party_x,
                                                      (int)rt->party_y, m, sx, sy);
            RqzV1ObjectMoveReceipt moved;
            rqz_v1_runtime_f0163_f0164_object_move_receipt_pc34(
                dungeon, thing, m, sx, sy, m, (int)rt->party_x, (int)rt->party_y, &moved);
            rqz_v1_runtime_process_object_floor_sensors_at(rt, dungeon, thing, m, sx, sy, p[2] & 1);
            // The thing and its position are passed by address and may be changed, so copies go in
            // and the originals stay as they were.
            uint16_t t = thing;
            int cm = m, cx = sx, cy = sy;
            rqz_v1_runtime_apply_object_consequences_at_square(rt, dungeon, &t, p[1] & 3, &cm, &cx,
                                                               &cy);
            uint16_t grabbed = 0;
            // Half the time the leader's hand is emptied first; otherwise the grab is tried with
            // whatever earlier actions left in it.
            if (p[2] & 2) rt->party.leader_hand = 0xFFFF;
            rqz_v1_runtime_grab_floor_object_for_view_cell_pc34(rt, p[1] & 3, &grabbed);
            rqz_v1_runtime_trigger_front_door_button_click_pc34(rt);
            RqzV1NewObjectReceipt made;
            rqz_v1_runtime_f0167_new_object_receipt_pc34(dungeon, (uint16_t)(0x0C00 | p[2]), &made);
            break;
        }
        case 9: {
            // A champion's hands filled from the dungeon's objects, then
            // thrown, shot, refilled, bashed, eaten or drunk.
            RqzV1Champion &c = rt->party.champions[p[1] & 1];
            // The top three bits give types 5 to 10, with 6 and 7 wrapping round to 5 and 6.
            const int type = 5 + (p[2] >> 5) % 6;
            const int count = dungeon->thing_count[type] > 0 ? dungeon->thing_count[type] : 1;
            const uint16_t thing = (uint16_t)((type << 10) | (p[2] % count));
            static constexpr int kSlots[6] = {0, 1, 7, 8, 9, 12};
            // The same thing goes into a champion's slot and the leader's hand, so actions that
            // look in either place find it. It is not unlinked from the dungeon first.
            c.slots[kSlots[(p[1] >> 1) % 6]] = thing;
            rt->party.leader_hand = thing;
            const int champion = p[1] & 1;
            uint16_t thrown = 0;
            int slot = -1;
            // The random state starts from the input, so a saved input replays the same strength.
            uint32_t rng = p[2];
            RqzV1MeleeResult melee{};
            // Bits 4 to 6 pick the deed, while the slot came from overlapping bits: p[1] = 66
            // means champion 0, slot 8 and the blow at a door.
            switch ((p[1] >> 4) & 7) {
            case 0: rqz_v1_runtime_throw_action_hand(rt, champion, &thrown); break;
            case 1:
                rqz_v1_runtime_throw_action_hand_from_side_pc34(rt, champion, p[2] & 1, &thrown);
                break;
            case 2: rqz_v1_runtime_shoot_ready_hand(rt, champion, &slot); break;
            case 3:
                rqz_v1_runtime_refill_ready_hand_after_shoot(rt, champion, &slot, &thrown);
                break;
            case 4:
                rqz_v1_runtime_try_closed_door_melee(
                    rt, p[2] % 32, (int)rt->party_map, p[2] & 31, p[1] & 31,
                    rqz_v1_runtime_f0312_action_hand_strength(rt, champion, thing, &rng), &melee);
                break;
            case 5: rqz_v1_runtime_consume_potion_from_leader_hand_pc34(rt, champion); break;
            case 6: rqz_v1_runtime_consume_food_from_leader_hand_pc34(rt, champion); break;
            default:
                rqz_v1_runtime_drink_waterskin_from_leader_hand_pc34(rt, champion);
                rqz_v1_runtime_consume_water_potion_from_leader_hand_pc34(rt, champion);
                break;
            }
            // A thief, if one stands in front, robs the same champion.
            RqzV1GroupReceipt in_front;
            // Each offset runs from -1 to 2, so the square may be the party's own, a neighbour or
            // one outside the map.
            const int fx = (int)rt->party_x + (p[2] & 3) - 1, fy = (int)rt->party_y + (p[2] >> 6) - 1;
            // The theft is tried only where a group was found, with the thing the receipt names;
            // the group need not be a thief.
            if (rqz_v1_runtime_f0175_group_thing_receipt_pc34(dungeon, (int)rt->party_map, fx, fy,
                                                              &in_front))
                rqz_v1_runtime_apply_revorer_steal_timeline_record(
                    rt, (uint16_t)in_front.thing, (int)rt->party_map, fx, fy, p[2] & 3, champion,
                    nullptr);
            break;
        }
        case 10: {
            // A blow at the square ahead, a projectile of the champion's of
            // fuzz-chosen kind, and an explosion on a nearby square.
            const int champion = p[1] & 1;
            RqzV1MeleeResult melee{};
            rqz_v1_runtime_perform_melee_action(rt, champion, p[2] % 48, &melee);
            RqzV1ChampionProjectile shot{};
            shot.action = p[2];
            shot.kind = (p[1] >> 1) & 1;
            // Explosion types run from 128 to 135, and they are set for both projectile kinds.
            shot.explosion_type = 128 + ((p[1] >> 2) & 7);
            shot.kinetic_energy = p[2];
            shot.attack = p[1];
            shot.step_value = 1 + (p[2] & 15);
            // The thing is one of type 5, as 5 << 10 is 0x1400, with index 0 when that table is
            // empty.
            shot.thing = (uint16_t)(0x1400 | (p[2] % (dungeon->thing_count[5] > 0 ? dungeon->thing_count[5] : 1)));
            rqz_v1_runtime_spawn_champion_projectile(rt, champion, &shot);
            Tk1ExplosionRequest blast{};
            static constexpr int kTypes[8] = {0, 1, 2, 3, 4, 7, 40, 50};
            blast.type = kTypes[p[1] >> 5];
            blast.power = p[2];
            blast.map = (int)rt->party_map;
            blast.x = (int)rt->party_x + (p[2] & 3) - 1;
            blast.y = (int)rt->party_y + ((p[2] >> 2) & 3) - 1;
            // A cell of 255 stands for the whole square, and the centred flag is derived from it
            // so that the two cannot disagree.
            blast.cell = (p[1] & 8) ? 255 : p[2] & 3;
            blast.centred = blast.cell == 255;
            blast.start_tick = rt->game_tick;
            rqz_v1_runtime_create_explosion(rt, &blast);
            break;
        }
        case 11: {
            // A creature's blow or aspect update on a nearby square, a
            // creature's missile, and a wall launcher woken.
            const int gx = (int)rt->party_x + (p[2] & 3) - 1, gy = (int)rt->party_y + ((p[2] >> 2) & 3) - 1;
            // Event types run from 33 to 41. A coordinate of -1, possible when the party stands at
            // 0, becomes 4294967295 in the unsigned field, so the handler has to reject it by
            // range.
            const RqzV1DispatchRecord blow{10, 33u + p[1] % 9, rt->party_map, (uint32_t)gx,
                                           (uint32_t)gy, 0u, (uint32_t)(p[2] >> 4), 0u, 0u};
            rqz_v1_runtime_apply_creature_attack_event(rt, &blow);
            RqzV1GroupReceipt there;
            // The group is looked up after the blow has been handled, so the missile is launched
            // from the square's state as the blow left it.
            if (rqz_v1_runtime_f0175_group_thing_receipt_pc34(dungeon, (int)rt->party_map, gx, gy, &there)) {
                const uint8_t *g = rqz_v1_dungeon_get_thing_record(dungeon, (uint16_t)there.thing,
                                                                   nullptr, nullptr, nullptr);
                if (g)
                    rqz_v1_runtime_try_launch_creature_projectile(rt, (uint16_t)there.thing, g,
                                                                  (int)rt->party_map, gx, gy,
                                                                  p[1] & 3, 4);
            }
            // A click on a wall's ornament with the leader's hand, and the
            // mirror ahead switched off.
            rqz_v1_runtime_trigger_wall_ornament_click_runtime_hand(rt, gx, gy, p[1] & 3);
            // The ornament number is given outright here, from -1 to 38.
            rqz_v1_runtime_trigger_wall_ornament_click(rt, gx, gy, (p[1] >> 2) & 3, p[2] % 40 - 1);
            rqz_v1_runtime_disable_front_mirror_sensor_source_compat(rt);
            // A mirror candidate of fuzz-chosen letters recruited, then
            // reincarnated.
            static Tk1MirrorCatalogEntry candidate;
            // The candidate is static, so it is emptied before each use to keep letters from an
            // earlier action or input out of it.
            F0600_CHAMPION_InitEmpty_Compat(&candidate.record);
            std::memset(candidate.record.name, 'A' + (p[1] & 15), sizeof candidate.record.name);
            // These letters run from A to Q, one further than the A to P of the two loops below.
            for (size_t i = 0; i < sizeof candidate.record.mirror_bars; ++i)
                candidate.record.mirror_bars[i] = (char)('A' + (p[(i & 1) + 1] + i) % 17);
            for (size_t i = 0; i < sizeof candidate.record.mirror_stats; ++i)
                candidate.record.mirror_stats[i] = (char)('A' + (p[2] ^ i) % 16);
            for (size_t i = 0; i < sizeof candidate.record.mirror_third; ++i)
                candidate.record.mirror_third[i] = (char)('A' + (p[1] * i) % 16);
            candidate.record.sex = (p[2] & 1) ? 'M' : 'F';
            // A party holds four champions, so a full one is left alone. The appended candidate is
            // then the last, at the count less one.
            if (rt->party.champion_count < 4 &&
                rqz_v1_runtime_append_mirror_candidate_source_compat(rt, &candidate) == 0) {
                // The variant, 0 to 13, and the random switch are set before the reincarnation and
                // stay set for later actions.
                rt->variant = p[2] % 14;
                rt->random_enabled = 1;
                rqz_v1_runtime_reincarnate_pending_mirror_candidate_source_compat(
                    rt, rt->party.champion_count - 1);
            }
            const int sensors = dungeon->thing_count[3] > 0 ? dungeon->thing_count[3] : 1;
            // The sensor is named by type 3, since 3 << 10 is 0x0C00, with the top two bits of
            // p[1] as its cell: p[1] = 0x80 and index 5 give 0x8C05.
            rqz_v1_runtime_fire_wall_launcher(rt, (int)rt->party_map, p[2] & 31, p[1] & 31,
                                              p[2] >> 6, p[1] % 3,
                                              (uint16_t)(0x0C00 | (p[2] % sensors) | (p[1] >> 6) << 14));
            break;
        }
        default: {
            const int n = 1 + (p[1] & 63);
            // A wait lasts 1 to 64 ticks, but the overall limit is tested at each tick, so a wait
            // begun at tick 1,990 stops after 10.
            for (int i = 0; i < n && ticks < 2000; ++i, ++ticks) rqz_v1_runtime_tick_v1(rt);
            break;
        }
        }
    }
    // The runtime object itself is kept for the next input; what it gathered during this one is
    // released here, so memory does not grow from run to run.
    rqz_v1_runtime_cleanup(rt);
    return 0;
}
