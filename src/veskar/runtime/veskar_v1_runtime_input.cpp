/*
 * Turns numeric input tokens and idle ticks into changes of the dungeon world and fills a result
 * record that tells the host what happened. The token handlers receive that record in its initial
 * state and set the fields their action touches; the party's position, facing and tick count are
 * copied in afterwards, so they show the state after the action. Item names are read as raw bytes
 * from two sources in a fixed order and pass through one checked decoder. A few thinner entry
 * points tick, turn or move the party directly and report through optional pointers.
 */
#include "veskar/runtime/veskar_v1_runtime_input.h"

#include <cstddef>
#include <cstring>

#include "shared/settings/glimmerak_cp932.h"
#include "veskar/startup/veskar_v1_boot_startup_bridge.h"
#include "veskar/rules/veskar_v1_mechanics.h"
#include "veskar/world/veskar_v1_world_names.h"
#include "veskar/world/veskar_v1_world_record.h"
#include "veskar/world/veskar_v1_world_tick.h"

namespace {

// Steps for facing 0 to 3: y - 1, x + 1, y + 1, x - 1. Both tables share one index, so they must
// be changed together.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};

// Null pointers are skipped, so a caller can ask for only some of the values.
void report(const VeskarV1World *w, int32_t *x, int32_t *y, int32_t *facing, int32_t *tick) {
    if (x) *x = w->party.x;
    if (y) *y = w->party.y;
    // The facing byte is read signed, as the original widens it.
    if (facing) *facing = (int8_t)w->party.facing;
    if (tick) *tick = (int32_t)(uint32_t)w->tick_count;
}

void report(const VeskarV1World *w, VeskarV1RuntimeResult *r) {
    report(w, &r->party_x, &r->party_y, &r->facing, &r->tick_count);
}

void front_square(const VeskarV1World *w, int *x, int *y) {
    // The mask keeps the table index in 0..3 whatever the facing byte holds. Facing 1 at (5, 5)
    // gives (6, 5); the square is not checked against the level's size here.
    const int d = w->party.facing & 3;
    *x = w->party.x + kDx[d];
    *y = w->party.y + kDy[d];
}

int active_champion(const VeskarV1World *w) { return w->party.leader; }

void tick(VeskarV1World *w, VeskarV1RuntimeResult *r) {
    veskar_v1_world_tick(w);
    r->ticked = 1;
    r->outcome = VESKAR_RUNTIME_CHANGED;
    r->handled = 1;
    r->kind = "WAIT";
    r->outcome_text = "VESKAR TICK";
}

void move(VeskarV1World *w, const VeskarV1BootProfile *profile, int command, const char *text,
          VeskarV1RuntimeResult *r) {
    r->kind = "MOVE";
    r->handled = 1;
    const int result = veskar_v1_move_party_original_command(w, command);
    // Leaving the dungeon is neither moved nor blocked: both flags stay 0, and the host gets its
    // next step from the action receipt filled below.
    if (result == VESKAR_MOVE_LEFT_DUNGEON) {
        r->exited = 1;
        r->outcome = VESKAR_RUNTIME_LEFT_DUNGEON;
        r->outcome_text = "EXIT DUNGEON";
        veskar_v1_boot_startup_return_to_stage_select_after_exit_profile_host_receipt(&r->action, profile, w);
        return;
    }
    // Any result other than blocked or left-dungeon counts as a move, and the outcome then equals
    // the moved flag, 1 or 0.
    r->blocked = result == VESKAR_MOVE_BLOCKED ? 1 : 0;
    r->moved = !r->blocked;
    r->outcome = r->moved;
    r->outcome_text = r->blocked ? "BLOCKED" : text;
}

void turn(VeskarV1World *w, int command, const char *text, VeskarV1RuntimeResult *r) {
    r->kind = "TURN";
    r->handled = 1;
    // Zero means the turn was made; any other value is reported as blocked, and the outcome keeps
    // its initial 0.
    if (veskar_v1_turn_party_original_command(w, command) == 0) {
        r->turned = 1;
        r->outcome = VESKAR_RUNTIME_CHANGED;
        r->outcome_text = text;
    } else {
        r->blocked = 1;
        r->outcome_text = "BLOCKED";
    }
}

void next_champion(VeskarV1World *w, VeskarV1RuntimeResult *r) {
    r->kind = "CHAMPION";
    const int count = w->party.champion_count;
    const int active = w->party.leader;
    // An empty or oversized party, or a leader outside it, leaves handled at 0. The check also
    // protects the modulo and the array index below.
    if (count < 1 || count > 4 || active < 0 || active >= count) {
        r->outcome_text = "NO SELECTED CHAMPION";
        return;
    }
    r->handled = 1;
    r->outcome_text = "NO OTHER LIVING CHAMPION";
    // Walks the ring after the leader, skipping the dead. With 3 champions and leader 2 the order
    // is 0, 1, 2; the last step is the leader itself, so reaching it means nobody else is alive.
    // If the leader is dead too, the loop runs out with the same text.
    for (int step = 1; step <= count; ++step) {
        const int candidate = (active + step) % count;
        if (!w->party.champions[candidate].alive) continue;
        if (candidate == active) return;
        w->party.leader = candidate;
        r->champion_changed = 1;
        r->active_champion = candidate;
        r->outcome = VESKAR_RUNTIME_CHANGED;
        r->outcome_text = "ACTIVE CHAMPION CHANGED";
        return;
    }
}

void pick_up(VeskarV1World *w, VeskarV1RuntimeResult *r) {
    r->kind = "ITEM";
    r->handled = 1;
    const int champion = active_champion(w);
    const bool has_champion = champion >= 0 && champion <= 3;
    // The pick-up call returns no slot, so the filled slots are noted beforehand and compared
    // afterwards. The snapshot has to be taken before the click changes the inventory.
    bool before[VESKAR_CHAMPION_SLOTS] = {};
    if (has_champion)
        for (int s = 0; s < VESKAR_CHAMPION_SLOTS; ++s) before[s] = w->inventory_sources[champion][s].present != 0;
    int x = 0, y = 0;
    front_square(w, &x, &y);
    if (veskar_v1_click_route(w, x, y, 4) != 0) {
        r->outcome_text = "NOTHING TO PICK UP";
        return;
    }
    r->picked_up = 1;
    r->outcome = VESKAR_RUNTIME_CHANGED;
    r->outcome_text = "ITEM PICKED UP";
    if (!has_champion) return;
    // The first slot that was empty before and is filled now is the one reported. If none is
    // found, inventory_slot keeps its initial -1 although the pick-up itself succeeded.
    for (int s = 0; s < VESKAR_CHAMPION_SLOTS; ++s) {
        if (!before[s] && w->inventory_sources[champion][s].present) {
            r->inventory_slot = s;
            break;
        }
    }
}

// Checks all indexes before the world is touched: dungeons count from 1 and levels from 0, so
// dungeon 1, level 0 reads level_loaded[0][0]. The party must also stand inside the loaded level
// on a square whose value is above 0.
bool drop_allowed(const VeskarV1World *w, int champion, int slot) {
    if (slot < 0 || slot >= VESKAR_CHAMPION_SLOTS || champion < 0 || champion > 3) return false;
    const int d = w->current_dungeon, l = w->current_level;
    if (d < 1 || d > VESKAR_WORLD_DUNGEONS || l < 0 || l >= VESKAR_WORLD_LEVELS || !w->level_loaded[d - 1][l])
        return false;
    const VeskarV1LevelState &level = w->levels[d - 1][l];
    const int x = w->party.x, y = w->party.y;
    return x >= 0 && y >= 0 && x < level.width && y < level.height && veskar_v1_world_get_square(w, x, y) > 0;
}

void drop(VeskarV1World *w, int32_t slot, VeskarV1RuntimeResult *r) {
    r->kind = "ITEM";
    r->handled = 1;
    const int champion = active_champion(w);
    // The order matters: the drop is tried only once the champion, slot and square have passed. A
    // negative return from it is reported with the same text as a failed check.
    if (!drop_allowed(w, champion, slot) ||
        veskar_v1_drop_inventory_source_item(w, champion, slot, w->party.x, w->party.y) < 0) {
        r->outcome_text = "NO SELECTED SOURCE ITEM";
        return;
    }
    r->dropped = 1;
    r->inventory_slot = slot;
    r->outcome = VESKAR_RUNTIME_CHANGED;
    r->outcome_text = "ITEM DROPPED";
}

void use_front(VeskarV1World *w, VeskarV1RuntimeResult *r) {
    r->kind = "USE";
    r->handled = 1;
    int x = 0, y = 0;
    front_square(w, &x, &y);
    if (veskar_v1_click_route(w, x, y, 3) != 0) {
        r->outcome_text = "NOTHING USABLE AHEAD";
        return;
    }
    r->used = 1;
    r->outcome = VESKAR_RUNTIME_CHANGED;
    r->outcome_text = "FRONT OBJECT USED";
}

void select_item(const VeskarV1World *w, int32_t selected, VeskarV1RuntimeResult *r) {
    r->kind = "ITEM";
    r->handled = 1;
    r->outcome_text = "NO SOURCE ITEM";
    const int champion = active_champion(w);
    if (champion < 0 || champion > 3) return;
    // The search starts after the current selection, so repeated calls cycle through the items.
    // Selection 2 starts at slot 3 if there is one; a negative, last or too large selection starts
    // at 0.
    const int start = selected < 0 || selected >= VESKAR_CHAMPION_SLOTS - 1 ? 0 : selected + 1;
    for (int n = 0; n < VESKAR_CHAMPION_SLOTS; ++n) {
        const int slot = (start + n) % VESKAR_CHAMPION_SLOTS;
        const VeskarV1InventorySource &s = w->inventory_sources[champion][slot];
        // A slot counts only if the source record and the champion's inventory byte agree. The
        // byte must equal the name index or, when that index is 0, the general source mark.
        const uint8_t expected = s.name_index ? s.name_index : (uint8_t)VESKAR_ITEM_SOURCE_MARK;
        if (!s.present || w->party.champions[champion].inventory[slot] != expected) continue;
        r->source_item_selected = 1;
        r->inventory_slot = slot;
        r->outcome = VESKAR_RUNTIME_CHANGED;
        r->outcome_text = "SOURCE ITEM SELECTED";
        veskar_v1_inventory_source_item_name_utf8(w, champion, slot, r->item_name);
        return;
    }
}

// Edition 2 names are printable ASCII; edition 1 names are CP932 whose every
// character is checked before conversion.
bool name_text(const uint8_t *bytes, size_t length, int edition, char text[VESKAR_RUNTIME_ITEM_NAME]) {
    if (!bytes || length == 0) return false;
    if (edition == 2) {
        // A length equal to the buffer size is refused too, as the terminator needs one byte.
        if (length >= VESKAR_RUNTIME_ITEM_NAME) return false;
        for (size_t i = 0; i < length; ++i)
            if (bytes[i] < 32 || bytes[i] > 126) return false;
        std::memcpy(text, bytes, length);
        text[length] = '\0';
        return true;
    }
    if (edition != 1) return false;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = bytes[i];
        if ((b >= 32 && b <= 126) || (b >= 161 && b <= 223)) continue;
        // A byte that is not a single-byte character must be a lead byte with another byte after
        // it. The pair 131, 65 passes, while 131 as the last byte is refused.
        if (!((b >= 129 && b <= 159) || (b >= 224 && b <= 252)) || i + 1 >= length) return false;
        const uint8_t t = bytes[++i];
        if (t < 64 || t > 252 || t == 127) return false;
    }
    if (glimmerak_cp932_to_utf8(bytes, length, text, VESKAR_RUNTIME_ITEM_NAME) < 0) {
        text[0] = '\0';
        return false;
    }
    return text[0] != '\0';
}

}  // namespace

// The value -1 marks fields that no action has set, as 0 is a valid slot, champion, position and
// facing.
void veskar_v1_boot_runtime_input_receipt_init(VeskarV1RuntimeResult *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    r->active_champion = -1;
    r->inventory_slot = -1;
    r->party_x = r->party_y = r->facing = -1;
    r->tick_count = -1;
    r->kind = "VESKAR";
    r->outcome_text = "NO-OP";
}

int veskar_v1_boot_runtime_handle_idle_tick(VeskarV1World *w, VeskarV1RuntimeResult *r) {
    // The record is reset before the world is checked, so a null world still leaves the caller a
    // readable no-op result.
    veskar_v1_boot_runtime_input_receipt_init(r);
    if (!w || !r) return 0;
    tick(w, r);
    report(w, r);
    return 1;
}

int veskar_v1_boot_runtime_handle_m12_input_with_inventory_slot(VeskarV1World *w, const VeskarV1BootProfile *profile,
                                                                uint32_t token, int32_t selected,
                                                                VeskarV1RuntimeResult *r) {
    veskar_v1_boot_runtime_input_receipt_init(r);
    if (!w || !r) return 0;
    // Tokens 3 and 7, like 4 and 8, make the same turn and differ only in the text. Token 10 is
    // accepted but does nothing. An unknown token also returns 1, so the caller has to look at
    // handled.
    switch (token) {
    case 1: move(w, profile, 3, "VESKAR ADVANCED", r); break;
    case 2: move(w, profile, 5, "VESKAR STEPPED BACK", r); break;
    case 3: turn(w, 1, "LEFT (ARROW)", r); break;
    case 7: turn(w, 1, "LEFT", r); break;
    case 4: turn(w, 2, "RIGHT (ARROW)", r); break;
    case 8: turn(w, 2, "RIGHT", r); break;
    case 5: move(w, profile, 6, "VESKAR STEPPED LEFT", r); break;
    case 6: move(w, profile, 4, "VESKAR STEPPED RIGHT", r); break;
    case 9:
    case 11: tick(w, r); break;
    case 10: r->handled = 1; break;
    case 12: next_champion(w, r); break;
    case 17: pick_up(w, r); break;
    case 18: drop(w, selected, r); break;
    case 27: use_front(w, r); break;
    case 29: select_item(w, selected, r); break;
    default: r->outcome_text = "UNKNOWN INPUT"; break;
    }
    report(w, r);
    return 1;
}

int veskar_v1_boot_runtime_handle_m12_input(VeskarV1World *w, const VeskarV1BootProfile *profile, uint32_t token,
                                            VeskarV1RuntimeResult *r) {
    // With selection -1 a drop is refused by the slot check, and item selection starts at slot 0.
    return veskar_v1_boot_runtime_handle_m12_input_with_inventory_slot(w, profile, token, -1, r);
}

int veskar_v1_floor_items_at(const VeskarV1World *w, int x, int y, char first[VESKAR_RUNTIME_ITEM_NAME]) {
    if (first) first[0] = '\0';
    if (!w) return 0;
    int count = 0;
    for (uint32_t i = 0; i < w->object_count && i < VESKAR_MAX_OBJECTS; ++i) {
        const VeskarV1Object &o = w->objects[i];
        const bool item = (o.thing_type >= 5 && o.thing_type <= 8) || o.thing_type == 10;
        if (o.dungeon != w->current_dungeon || o.level != w->current_level || o.x != x || o.y != y || !item ||
            (o.flags & VESKAR_OBJECT_IN_DUNGEON))
            continue;
        // Every matching item is counted, but only the first one is named. If neither name source
        // can be decoded, the name stays empty while the count is still above 0.
        if (count++ > 0 || !first) continue;
        const uint8_t *bank = nullptr;
        size_t length = 0;
        if (veskar_v1_world_object_track19_item_name_raw(w, &o, &bank, &length) == 1 &&
            name_text(bank, length, (int)w->track19_item_names.edition, first))
            continue;
        first[0] = '\0';
        const char *raw = nullptr;
        if (veskar_v1_world_object_item_name_raw(w, &o, &raw, &length) == 1 &&
            name_text(reinterpret_cast<const uint8_t *>(raw), length,
                      (int)w->item_name_sources[o.source_dungeon - 1].edition, first))
            continue;
        first[0] = '\0';
    }
    return count;
}

int veskar_v1_inventory_source_item_name_utf8(const VeskarV1World *w, int champion, int slot,
                                              char text[VESKAR_RUNTIME_ITEM_NAME]) {
    if (!text) return 0;
    text[0] = '\0';
    if (!w) return 0;
    const uint8_t *bank = nullptr;
    size_t length = 0;
    // The track 19 name comes first and the track 02 name is the fallback. A failed decode may
    // leave bytes behind, so the text is emptied before each further step.
    if (veskar_v1_world_inventory_source_track19_item_name_raw(w, champion, slot, &bank, &length) == 1 &&
        name_text(bank, length, (int)w->track19_item_names.edition, text))
        return 1;
    text[0] = '\0';
    const char *raw = nullptr;
    if (veskar_v1_world_inventory_source_track02_item_name_raw(w, champion, slot, &raw, &length) != 1) return 0;
    const int dungeon = w->inventory_sources[champion][slot].source_dungeon;
    if (name_text(reinterpret_cast<const uint8_t *>(raw), length,
                  (int)w->item_name_sources[dungeon - 1].edition, text))
        return 1;
    text[0] = '\0';
    return 0;
}

int veskar_v1_boot_runtime_tick_world(VeskarV1World *w, int32_t *x, int32_t *y, int32_t *facing, int32_t *tick) {
    if (!w) return 0;
    veskar_v1_world_tick(w);
    report(w, x, y, facing, tick);
    return 1;
}

int veskar_v1_boot_runtime_turn_party(VeskarV1World *w, int direction, int32_t *x, int32_t *y, int32_t *facing,
                                      int32_t *tick) {
    if (!w) return 0;
    veskar_v1_turn_party(w, direction);
    report(w, x, y, facing, tick);
    return 1;
}

int veskar_v1_boot_runtime_move_party(VeskarV1World *w, int direction, int new_facing, int32_t *x, int32_t *y,
                                      int32_t *facing, int32_t *tick) {
    if (!w) return VESKAR_MOVE_BLOCKED;
    const int result = veskar_v1_move_party(w, direction);
    // A negative new_facing keeps the facing; others wrap, so 5 becomes 1. A blocked move never
    // changes it, but leaving the dungeon does apply it.
    if (new_facing >= 0 && result != VESKAR_MOVE_BLOCKED) w->party.facing = (uint8_t)(new_facing % 4);
    report(w, x, y, facing, tick);
    return result;
}
