/*
 * Finds which wall, floor and door ornaments a dungeon map uses, applies the effects that sensors
 * ask for, and works out what the champions carry. The ornament numbers come from the dungeon's
 * body once per map, stay in the view until m11_forget_ornament_cache zeroes them, and are passed
 * on by m11_tk1_wire_current_map_alcove_list, which fills the cache entry itself. Sensor effects
 * change the party or a square at once or go through the timeline, and changes made at once to the
 * world are followed by a new world hash.
 */
#include "gameview/tk1/ornament_cache_m11.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/media/asset_vpath.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_bytes.h"
#include "shared/formats/hmx_dungeon.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "tk1/view/tk1_feature_plans.h"
#include "shared/settings/gk_po.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/tk1/spell_panel_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "tk1/rules/tk1_action_plans.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/rules/tk1_doors.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_texts.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_launch_plans.h"
#include "tk1/rules/tk1_message_area.h"
#include "tk1/rules/tk1_sensor_eval.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/rules/tk1_world_sensors.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

// Limits the index into view->ornament_cache, so it must not exceed that array's length.
constexpr int32_t kMaxMaps = 32;

// Gives null for a missing view, a header not yet loaded or one without maps, so callers need a
// single check before they index h->maps.
const Tk1DungeonHeader *loaded_header(const M11GameView *view) {
    const Tk1DungeonHeader *h = view ? view->world.dungeon_header : nullptr;
    return h && h->header_loaded && h->maps ? h : nullptr;
}

// The map record's list counts: creature types (word B bits 4-7), wall
// ornaments (word A bits 0-3), floor ornaments (word A bits 8-11) and door
// ornaments (word B bits 0-3).
struct ListCounts {
    int32_t creatures, walls, floors, doors;
};
// The members stand in the order in which the four lists follow each other in the dungeon body;
// the offsets computed in m11_ensure_ornament_cache depend on that order.
ListCounts counts_of(const Tk1MapDescriptor &m) {
    return ListCounts{m.trailing_byte_count, m.wall_ornament_count, m.word_a_bits8_11, m.word_b_bits0_3};
}

// The dungeon's body as the squares were read: expanded when the file is
// compressed. A game resumed from an original save runs on the dungeon that
// save carried, whose map data lies at other offsets than in the launch's
// dungeon file (its thing lists grew in play): its lists are read from that
// body.
bool read_body(const M11GameView *view, const Tk1DungeonHeader *h, std::vector<uint8_t> *body) {
    // The imported body is copied as it is, without looking for a compression signature.
    if (h->imported_body_present && h->imported_body && h->imported_body_length > 0) {
        body->assign(h->imported_body, h->imported_body + h->imported_body_length);
        return true;
    }
    uint8_t *bytes = nullptr;
    size_t size = 0;
    // From here on bytes is owned by this function. The branches below set ok instead of
    // returning, so that the one free at the end is reached in each case.
    if (!view->dungeon_path[0] || !asset_read_path_alloc(view->dungeon_path, &bytes, &size) || !bytes) return false;
    bool ok = true;
    // The signature word and the expanded size come in either byte order,
    // as the dungeon loader accepts them; the big-endian size is tried first.
    const bool compressed = size >= 8 && ((bytes[0] == 0x81 && bytes[1] == 0x04) ||
                                          (bytes[0] == 0x04 && bytes[1] == 0x81));
    if (compressed) {
        // A size is believed only from 44 up to two more than the end of the map data, which also
        // limits the buffer allocated from it. With an expected end of 33000, the bytes 00 00 80
        // EA read big-endian as 33002 and fit, while their little-endian reading runs into the
        // billions and is refused.
        const int64_t expected = h->square_data_offset + h->map_data_byte_count;
        auto fits = [expected](uint32_t v) { return v >= 44 && (int64_t)v <= expected + 2; };
        const uint32_t be = gk_be32(bytes + 2), le = gk_le32(bytes + 2);
        const uint32_t expanded = fits(be) ? be : fits(le) ? le : 0;
        if (expanded == 0) {
            ok = false;
        } else {
            body->assign(expanded, 0);
            // The compressed data starts after eight header bytes. When this fails the body may
            // already be sized and partly filled, so a caller must not use it after a false
            // return.
            ok = hmx_decompress_dungeon(bytes + 8, (long)(size - 8), body->data(), (long)expanded) == 1;
        }
    } else {
        body->assign(bytes, bytes + size);
    }
    std::free(bytes);
    return ok;
}

}  // namespace

// Fills the map's entry at most once. Without a loaded dungeon, or with a map number out of range,
// the entry is left untouched and a later call can still fill it; a failure after that point
// leaves lists_valid at 0 until the cache is forgotten.
void m11_ensure_ornament_cache(M11GameView *view, int32_t map) {
    const Tk1DungeonHeader *h = loaded_header(view);
    if (!h || map < 0 || map >= kMaxMaps || map >= h->map_count) return;
    M11OrnamentCacheMap &c = view->ornament_cache[map];
    if (c.built) return;
    // -1 marks a slot without a list entry, which keeps it apart from ornament number 0.
    for (int i = 0; i < 16; ++i) c.wall[i] = c.floor[i] = c.door[i] = -1;
    c.lists_valid = 0;
    c.built = 1;  // one try per map, whatever happens below

    const Tk1MapDescriptor &m = h->maps[map];
    const ListCounts n = counts_of(m);
    if (n.creatures + n.walls + n.floors + n.doors > 128) return;
    std::vector<uint8_t> body;
    if (!read_body(view, h, &body)) return;
    // The lists follow the map's squares directly. With square data at 1000, this map's squares at
    // 200 within it and a 10 by 12 map, the lists start at 1320; three creature types then put the
    // first wall ornament at 1323.
    const int64_t start = h->square_data_offset + m.square_data_offset + (int64_t)m.width * m.height;
    const int64_t end = start + n.creatures + n.walls + n.floors + n.doors;
    // All four lists must end within the body before a pointer into it is formed; a shorter body
    // leaves the slots at -1.
    if (h->square_data_offset < 0 || end > (int64_t)body.size()) return;
    const uint8_t *p = body.data() + start + n.creatures;
    for (int32_t i = 0; i < n.walls && i < 16; ++i) c.wall[i] = p[i];
    // The entry after the map's own wall ornaments reads as ornament 0.
    if (n.walls < 16) c.wall[n.walls] = 0;
    // Moves on by the full count, not by the number of entries kept, so that the next list is read
    // from its own first byte.
    p += n.walls;
    for (int32_t i = 0; i < n.floors && i < 16; ++i) c.floor[i] = p[i];
    p += n.floors;
    for (int32_t i = 0; i < n.doors && i < 16; ++i) c.door[i] = p[i];
    c.lists_valid = 1;
}

// The cache does not record which dungeon it was read from, so it has to be emptied when the
// dungeon changes, or the old numbers would be served for the new maps. Zeroing clears built,
// which lets the next request read the lists again.
void m11_forget_ornament_cache(M11GameView *view) {
    if (!view) return;
    std::memset(view->ornament_cache, 0, sizeof view->ornament_cache);
    view->alcove_list_dungeon = nullptr;
}

// Makes the given map's wall ornaments the ones the alcove code looks at and copies the three
// lists to the view. When the lists or the map fail a check, the alcove list is cleared but the
// view's own three arrays keep their former contents.
void m11_tk1_wire_current_map_alcove_list(M11GameView *view, int32_t map) {
    const Tk1DungeonHeader *h = loaded_header(view);
    if (!h || map < 0 || map >= kMaxMaps) return;
    m11_ensure_ornament_cache(view, map);
    const M11OrnamentCacheMap &c = view->ornament_cache[map];
    if (!c.built || !c.lists_valid) {
        tk1_v1_wall_ornament_clear_current_map_alcove_list_pc34();
        return;
    }
    // Map numbers repeat between dungeons. Without this clearing, the comparison of map numbers
    // near the end could accept a list wired for another dungeon.
    if (view->alcove_list_dungeon != h) {
        tk1_v1_wall_ornament_clear_current_map_alcove_list_pc34();
        view->alcove_list_dungeon = h;
    }
    bool ok = map < h->map_count && h->map_squares && h->column_table;
    const Tk1MapDescriptor *m = ok ? &h->maps[map] : nullptr;
    if (ok) {
        const ListCounts n = counts_of(*m);
        int64_t first_column = 0;
        // The column table runs on across the maps. Maps 10 and 12 wide before this one put its
        // first column at 22, and a width of 8 then needs a table of at least 30 columns.
        for (int32_t i = 0; i < map; ++i) first_column += h->maps[i].width;
        ok = m->width != 0 && m->height != 0 && n.creatures <= 16 && n.walls <= 16 && n.floors <= 16 &&
             n.doors <= 16 && m->word_c_bits8_11 <= 3 && m->word_c_bits12_15 <= 3 &&
             first_column + m->width <= h->column_count && h->map_squares[map].bytes &&
             h->map_squares[map].size == (int32_t)m->width * m->height;
    }
    if (!ok) {
        tk1_v1_wall_ornament_clear_current_map_alcove_list_pc34();
        return;
    }
    // These arrays hold bytes and cannot store -1, so an unused slot becomes 0 and can no longer
    // be told from ornament 0. The cache keeps the difference.
    for (int i = 0; i < 16; ++i) {
        view->current_wall_ornaments[i] = (uint8_t)(c.wall[i] >= 0 && c.wall[i] < 256 ? c.wall[i] : 0);
        view->current_floor_ornaments[i] = (uint8_t)(c.floor[i] >= 0 && c.floor[i] < 256 ? c.floor[i] : 0);
        view->current_door_ornaments[i] = (uint8_t)(c.door[i] >= 0 && c.door[i] < 256 ? c.door[i] : 0);
    }
    // The copies above are renewed on each successful pass; only the wiring is skipped when this
    // map is already wired.
    if (tk1_v1_wall_ornament_current_map_alcove_list_map_pc34() == map) return;
    tk1_v1_wall_ornament_wire_current_map_alcove_list_pc34(map, c.wall, 16);
}

namespace {

// To be called after a change to the world. If the hash cannot be computed, the former value
// stays.
void store_hash(M11GameView *view) {
    uint32_t hash = 0;
    if (F0891_ORCH_WorldHash_Compat(&view->world, &hash) == 1) view->world_hash = hash;
}

// Prints nothing when the index is out of range, the text cannot be decoded or it decodes to an
// empty string.
void show_text(M11GameView *view, int32_t index) {
    const Tk1DungeonThings *t = view->world.dungeon_things;
    if (!t || !t->text_words || !t->text_strings || index < 0 || index >= t->text_string_count) return;
    char text[96];
    if (F0507_DUNGEON_DecodeTextAtOffset_Compat(t->text_words, t->text_word_count,
                                                t->text_strings[index].text_offset, text, (int)sizeof text) < 0 ||
        !text[0])
        return;
    // The text area gets the current tick before the message, so the message is printed against
    // the present game time.
    tk1_v1_text_set_game_time(&view->text_area, view->world.tick);
    // The decoded dungeon text itself serves as the key for the translation.
    tk1_v1_text_print_message(&view->text_area, 15, gk_po_gettext_in_domain("tk1", text));
}

// A square of the party's map changed by a sensor: now, or later through
// the timeline.
void square_effect(M11GameView *view, const Tk1SensorEffect &e) {
    Tk1World &w = view->world;
    Tk1DungeonHeader *h = w.dungeon_header;
    const int32_t map = w.party.map;
    if (!h || !h->maps || !h->map_squares || map < 0 || map >= h->map_count) return;
    const Tk1MapDescriptor &m = h->maps[map];
    Tk1MapSquares &squares = h->map_squares[map];
    if (e.x < 0 || e.y < 0 || e.x >= m.width || e.y >= m.height || !squares.bytes ||
        (int64_t)e.x * m.height + e.y >= squares.size)
        return;
    // Squares are stored column by column, with the type in the top three bits. In a map 12 high,
    // square 3,5 is byte 3 * 12 + 5 = 41, and a value of 0x90 there gives type 4, the door case
    // below.
    const int type = squares.bytes[e.x * m.height + e.y] >> 5;
    // A delayed effect leaves the square as it is for now. The event type is taken from the square
    // as it stands at this moment, not when the event fires, and a square type without an event
    // type drops the effect.
    if (e.delay > 0) {
        const int event_type = F0727_SENSOR_SquareTypeToEventType_Compat(type);
        if (event_type < 1) return;
        Tk1TimelineEvent event{};
        event.kind = 11;
        event.fire_tick = w.tick + (uint32_t)e.delay;
        event.map = map;
        event.x = e.x;
        event.y = e.y;
        event.w5 = e.cell;
        event.w6 = event_type;
        event.w7 = e.action;
        int32_t priority = 0;
        if (TK1_V1_F0268_EventPriority_Compat(e.action, 1, &priority)) F0721_TIMELINE_Schedule_Compat(&w.timeline, &event);
        return;
    }
    // A door is not switched in place: an animation event for the current tick is put on the
    // timeline. Actions other than 0 and 1 count as 2 here, whereas the squares handled further
    // down refuse actions outside 0 to 2.
    if (type == 4) {
        int32_t direction = 0, state = 0;
        Tk1TimelineEvent event{};
        const int kind = e.action == 0 ? 0 : e.action == 1 ? 1 : 2;
        if (F0714_DOOR_ResolveAnimationEffect_Compat(h, map, e.x, e.y, kind, &direction, &state) &&
            F0713_DOOR_BuildAnimationEvent_Compat(map, e.x, e.y, direction, w.tick, &event))
            F0721_TIMELINE_Schedule_Compat(&w.timeline, &event);
        m11_set_status(view, "SENSOR", "DOOR TRIGGERED");
        if (!view->tk1_iigs.source && view->last_host_sound_index >= -1) m11_audio_emit_source_sound(view, 1, 2);
        return;
    }
    if (e.action < 0 || e.action > 2) return;
    // type is compared with the map byte, while square_type is what the dispatch receives; they
    // differ only for type 0, which is sent as 7. A negative on_value means that a non-zero result
    // counts as on, and 1 means that the result must be exactly 1.
    struct Kind {
        int type, square_type, sensor_kind, bits;
        const char *on, *off;
        int on_value;
    };
    static const Kind kinds[] = {
        {5, 5, 7, 16, "TELEPORTER ACTIVATED", "TELEPORTER DEACTIVATED", -1},
        {6, 6, 7, 4, "WALL REVEALED", "WALL HIDDEN", 1},
        {1, 1, 7, 32, "CORRIDOR OPENED", "CORRIDOR CLOSED", 1},
        {2, 2, 9, 2, "PIT OPENED", "PIT CLOSED", -2},
        {0, 7, 8, 8, "WALL REMOVED", "WALL CREATED", 1},
    };
    // Types 3 and 7 have no row, so the loop runs out and such squares stay unchanged.
    for (const Kind &k : kinds) {
        if (k.type != type) continue;
        // The action is passed both counted from one and counted from zero: action 2 goes in as 3
        // and 2. The call works on the map's own square bytes, hence the new hash afterwards.
        const SensorActuatorDispatch_Compat dispatch{1, e.x, e.y, k.square_type, k.sensor_kind, k.bits,
                                                    e.action + 1, e.action};
        Tk1V1ActuatorResult result{};
        if (!tk1_v1_actuator_execute_dispatch_pc34(&dispatch, squares.bytes, m.width, m.height, &result) ||
            !result.ok)
            return;
        // Teleporters are on with any state, pits open with any but 0.
        const bool on = k.on_value == -1 ? result.new_value != 0
                        : k.on_value == -2 ? result.new_value != 0
                                           : result.new_value == k.on_value;
        m11_set_status(view, "SENSOR", on ? k.on : k.off);
        store_hash(view);
        return;
    }
}

}  // namespace

// Carries out the effects in list order and returns how many were taken from the list, at most 7.
// An effect counts even if its own checks made it do nothing.
int m11_apply_sensor_effects(M11GameView *view, const Tk1SensorEffectList *effects) {
    if (!view || !effects || effects->count <= 0) return 0;
    Tk1World &w = view->world;
    const int count = effects->count < 7 ? effects->count : 7;
    // A rotation is only noted in the loop and carried out after it, so the effects still to come
    // find the sensors in their old order. If several are asked for, the last one wins.
    const Tk1SensorEffect *rotation = nullptr;
    for (int i = 0; i < count && i < TK1_SENSOR_EFFECT_CAPACITY; ++i) {
        const Tk1SensorEffect &e = effects->effects[i];
        // The sensor is disabled before its effect is applied, whether or not that effect then
        // succeeds.
        if (e.once_only && F0272_SENSOR_DisableOnceOnly_Compat(&w, e.sensor_index) == 1) store_hash(view);
        if (e.audible) m11_audio_emit_source_sound(view, 1, 2);
        switch (e.kind) {
        case TK1_SENSOR_EFFECT_MOVE_PARTY:
            // A negative coordinate leaves the party where it is. Only the square changes here;
            // map and direction stay.
            if (e.x >= 0 && e.y >= 0) {
                w.party.x = e.x;
                w.party.y = e.y;
                m11_set_status(view, "SENSOR", "TELEPORTED");
                store_hash(view);
            }
            break;
        case TK1_SENSOR_EFFECT_TEXT: show_text(view, e.action); break;
        case TK1_SENSOR_EFFECT_REMOTE: square_effect(view, e); break;
        case TK1_SENSOR_EFFECT_LOCAL_EXPERIENCE: {
            const int n = w.party.champion_count;
            if (e.action != 10 || e.cell >= 0 || n < 1 || n > TK1_PARTY_SIZE) break;
            // Dead champions count in the share but receive nothing.
            for (int c = 0; c < n; ++c)
                if (w.party.champions[c].present && w.party.champions[c].health[0] > 0)
                    m11_award_magic_xp(view, c, 8, 300 / n);
            store_hash(view);
            break;
        }
        case TK1_SENSOR_EFFECT_LOCAL_ROTATE: rotation = &e; break;
        default: break;
        }
    }
    if (rotation && (rotation->action == 1 || rotation->action == 2) &&
        F0271_SENSOR_ProcessRotation_Compat(&w, rotation->map, rotation->x, rotation->y, rotation->cell,
                                            rotation->action) == 1)
        store_hash(view);
    return count;
}

// Works in two passes: the weights are first summed aside and stored only when all of them are
// known. A single failed lookup therefore leaves the loads of the whole party as they were.
void m11_tk1_refresh_carried_loads(M11GameView *view) {
    if (!view || view->kind > M11_GAME_KIND_TK1_DUNGEON_FILE || !view->world.dungeon_things ||
        !view->world.dungeon_things->loaded)
        return;
    Tk1Party &p = view->world.party;
    int32_t loads[TK1_PARTY_SIZE] = {};
    for (int c = 0; c < TK1_PARTY_SIZE; ++c) {
        const Tk1Champion &champion = p.champions[c];
        if (!champion.present) continue;
        for (uint16_t thing : champion.slots) {
            int32_t weight = 0;
            if (!m11_tk1_carried_object_weight(view, thing, &weight)) return;
            loads[c] += weight;
        }
        // The object held in the hand belongs to no champion's slots, so it is added to the
        // leader's load. Values above 0xFFFD are not objects.
        if (c == p.leader && view->leader_hand_present && view->leader_hand_thing <= 0xFFFD) {
            int32_t weight = 0;
            if (!m11_tk1_carried_object_weight(view, view->leader_hand_thing, &weight)) return;
            loads[c] += weight;
        }
    }
    for (int c = 0; c < TK1_PARTY_SIZE; ++c) {
        Tk1Champion &champion = p.champions[c];
        if (!champion.present) continue;
        champion.load = (int16_t)loads[c];
        // The object in slot 4 takes part in the maximum load through its icon, which is looked up
        // for the party's direction.
        const int32_t icon = tk1_v1_dungeon_get_object_icon_index_pc34(view->world.dungeon_things,
                                                                       champion.slots[4], p.direction);
        champion.max_load = F0309_CHAMPION_GetMaximumLoadForSource_Compat(&champion, icon,
                                                                          (int)view->world.later_version_rules);
    }
}

// Returns 1 when the weight is known and 0 when it is not. The empty slot value 0xFFFF counts as
// known, with weight 0, so callers can pass slots without testing them.
int m11_tk1_carried_object_weight(const M11GameView *view, uint16_t thing, int32_t *out_weight) {
    if (out_weight) *out_weight = 0;
    if (!view || !out_weight) return 0;
    if (thing == 0xFFFF) return 1;
    const Tk1DungeonThings *t = view->world.dungeon_things;
    // While a chest is open its contents are taken from the view's slots, not from the dungeon's
    // own record of the chest. The chest itself weighs 50, so slot weights of 10 and 5 with the
    // rest at 0 give 65.
    if (thing <= 0xFFFD && thing == view->open_chest_thing && tk1_thing_type(thing) == TK1_THING_CONTAINER &&
        view->open_chest_slots_valid && view->open_chest_slots_chest == thing) {
        int32_t total = 50;
        for (uint16_t inside : view->open_chest_slots) {
            int32_t weight = 0;
            // The result is stored only after the last slot, so a failure here leaves the output
            // at 0.
            if (!tk1_v1_dungeon_get_object_weight_f0140_pc34(t, inside, &weight)) return 0;
            total += weight;
        }
        *out_weight = total;
        return 1;
    }
    return tk1_v1_dungeon_get_object_weight_f0140_pc34(t, thing, out_weight) ? 1 : 0;
}

// Draws up to 15 random values in at most ten batches, so out needs room for 15. The first batch
// has length / 42 values but at least one, the later ones have one each. Drawing goes on only
// while each value of the batch contains all bits of wound_mask. With length 100 and mask 6, the
// draws 7 and 14 keep both bits and a further batch follows; 7 and 5 leave 4 and end it after two
// values.
int m11_tk1_v1_fill_vi_wound_random_masks_pc34(uint32_t *random_state, int32_t length,
                                              uint16_t wound_mask, uint16_t *out) {
    if (!out) return 0;
    int written = 0;
    for (int batch = 0; batch < 10 && written < 15; ++batch) {
        int size = batch == 0 ? (length / 42 > 1 ? length / 42 : 1) : 1;
        uint16_t all = wound_mask;
        for (; size > 0 && written < 15; --size) {
            uint16_t value = 0;
            if (random_state) {
                *random_state = *random_state * 3141592621u + 11u;
                // The value is taken from bits 8 to 23 of the new state: a state of 1 becomes
                // 0xBB40E638 and yields 0x40E6. Without a random state the values are 0.
                value = (uint16_t)(*random_state >> 8);
            }
            out[written++] = value;
            all &= value;
        }
        if (all != wound_mask) break;
    }
    return written;
}
