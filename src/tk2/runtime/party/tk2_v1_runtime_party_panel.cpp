/*
 * Carries out what the party panel asks of the global runtime: it moves champions between cells,
 * picks who acts and with which hand, runs that hand's command, and hands out logs of blows and
 * creature steps. Activating a hand checks its item and stores the acting champion and hand in the
 * party. The hand command then reads that pair, so activation has to come first. It finds the
 * command through the item's two classes, gathers its working state in one struct, and passes that
 * to the engage routine's callbacks. Only afterwards are charge, cooldown and stamina settled, or
 * the timer queue put back on failure. The logs are rings that readers follow with a cursor.
 */
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "tk2/runtime/tk2_runtime_hand_callbacks.h"
#include "tk2/runtime/creatures/tk2_runtime_minion_command.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/rules/tk2_v1_champion_routines.h"
#include "tk2/rules/tk2_v1_drops.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/tk2_v1_runtime_spells.h"
#include "tk2/runtime/tk2_v1_wield_attack.h"
#include "tk2/runtime/party/tk2_v1_formation.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/runtime/tk2_v1_hand_records.h"
#include "tk2/rules/tk2_v1_item_bonus_apply.h"
#include "tk2/runtime/tk2_v1_item_missile.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/rules/tk2_v1_plans.h"
#include "tk2/runtime/tk2_v1_runtime_moneybox_panel.h"
#include "tk2/rules/tk2_v1_shop.h"

namespace {

constexpr int kContainerDb = 9;
// The slots an empty hand's draw command needs one of filled.
constexpr int kScabbardSlots[4] = {12, 7, 8, 9};

Tk2Runtime &rt() { return g_tk2_runtime; }

// Callers index the party's champions with the number once this has passed, so it bounds the index
// by 3 as well as by the count. Health is not looked at here.
bool usable(int champion) {
    const Tk2Runtime &r = rt();
    return r.control.party_ready && r.control.session_ready && r.pools.valid && champion >= 0 && champion <= 3 &&
           champion < r.party.champion_count;
}

// Indexes the party without a check of its own; callers test the range first, through usable() or
// against the champion count.
bool alive(int champion) { return rt().party.champions[champion].health > 0; }

// Puts a dragged champion back where it was picked up: releasing on the dragged position itself
// makes the change routine clear the drag and move nobody.
void release_drag() {
    Tk2Runtime &r = rt();
    if (r.formation.dragging && r.party.champion_count >= 1 && r.party.champion_count <= 4)
        tk2_v1_runtime_change_player_pos((int)(TK2_FORMATION_RELEASE | r.formation.dragged));
}

// The container's type (bits 1-2 of its word at bytes 4-5), -1 for another record.
int container_type(uint16_t link) {
    // Bits 10 to 13 of a link hold its database number: 0x2405 >> 10 is 9, a container. The size
    // test makes sure the word at bytes 4-5 lies within the record.
    if (((link >> 10) & 0xF) != kContainerDb || tk2_v1_record_pool_record_size(kContainerDb) < 8) return -1;
    const uint8_t *r = tk2_v1_record_pool_address(&rt().pools, link);
    return r ? (tk2_v1_record_pool_read_word(&rt().pools, r + 4) >> 1) & 3 : -1;
}

const Tk2Dungeon *dungeon() { return rt().profile ? rt().profile->dungeon : nullptr; }
const Tk2GdatLoader *loader() { return rt().profile ? tk2_v1_boot_asset_loader(rt().profile) : nullptr; }

// 255 stands for no class, also when the lookup fails; the hand command refuses an item that has
// it.
int hand_class(uint16_t item, bool second) {
    uint8_t cls = 255;
    Tk2ItemClassResult r{};
    const int ok = second ? tk2_v1_wmproject_query_cls2_from_record(item, dungeon(), &cls, &r)
                          : tk2_v1_wmproject_query_cls1_from_record_ex(item, dungeon(), &cls);
    return ok ? cls : 255;
}

// A failed lookup reads as 0 here, so a missing field and a field of 0 look the same. The hand
// command uses its own field reader, which reports the failure.
int command_field(int category, int index, int entry, int field) {
    int16_t v = 0;
    return tk2_runtime_query_cmd_field(loader(), category, index, entry, field, &v) ? v : 0;
}

// A champion's level in a skill (0-19), as the hand check and the minion
// commands ask it; 1 for anything else.
int skill_level_of(int champion, int skill) {
    if (champion < 0 || champion >= rt().party.champion_count || skill < 0 || skill > 19) return 1;
    const Tk2Champion &c = rt().party.champions[champion];
    Tk2SkillRecord s{};
    // The skill query takes a record of its own, so the champion's twenty skills are copied into
    // it. Only the low 16 bits of the experience go across.
    for (int i = 0; i < 20; ++i) {
        s.experience[i] = c.skill_experience[i] & 0xFFFF;
        s.bonus[i] = c.skill_bonus[i];
    }
    return (int)tk2_v1_query_player_skill_lv(&s, skill, 1, rt().control.sleeping);
}

// None of these callbacks captures anything or uses its user pointer; they read the global
// runtime. The struct can therefore be returned by value and used without a context.
Tk2HandCommandCallbacks hand_callbacks() {
    Tk2HandCommandCallbacks cb{};
    cb.is_moneybox = [](void *, uint16_t item) { return tk2_runtime_hand_is_moneybox(item); };
    cb.is_chest = [](void *, uint16_t item) {
        // Container type 0 alone does not make a chest: a money box must be ruled out, because a
        // hand holding one opens without a command and a chest does not.
        return container_type(item) == 0 && !tk2_runtime_hand_is_moneybox(item) ? 1 : 0;
    };
    cb.is_map = [](void *, uint16_t item) { return container_type(item) == 1 ? 1 : 0; };
    cb.class1 = [](void *, uint16_t item) { return hand_class(item, false); };
    cb.class2 = [](void *, uint16_t item) { return hand_class(item, true); };
    cb.champion_type = [](void *, int champion) {
        return champion >= 0 && champion < rt().party.champion_count ? (int)rt().party.champions[champion].hero_type
                                                                     : 255;
    };
    cb.entry_exists = [](void *, int category, int index, int kind, int entry) {
        uint64_t size = 0;
        // The load serves only as a test that the entry is there. Kinds other than 5 are answered
        // with no, without a lookup.
        return kind == 5 && tk2_v1_asset_load_typed_sized(loader(), category, index, 5, entry, &size) ? 1 : 0;
    };
    cb.field = [](void *, int category, int index, int entry, int field) {
        return command_field(category, index, entry, field);
    };
    cb.action_ok = [](void *, int, int) { return 1; };
    // The charges live in the item's second word (its type word), as the
    // charge routines keep them; the record's bytes 4-5 hold none for the
    // four-byte weapons, armour and miscellaneous items.
    cb.charges = [](void *, uint16_t item) {
        const uint8_t *r = tk2_v1_record_pool_address(&rt().pools, item);
        if (!r) return 0;
        uint16_t word = tk2_v1_record_pool_read_word(&rt().pools, r + 2);
        Tk2ChargeWordResult result{};
        // Adding 0 charges is how the count is read. The routine gets a local copy of the word, so
        // the item's record stays as it is.
        tk2_v1_wmproject_add_item_charge(item, &word, 0, &result);
        return result.done ? (int)result.new_charge : 0;
    };
    cb.scabbard_ok = [](void *, int champion) {
        if (champion < 0 || champion >= rt().party.champion_count) return 0;
        for (int slot : kScabbardSlots)
            if (rt().party.champions[champion].items[slot] != 0xFFFF) return 1;
        return 0;
    };
    cb.skill_level = [](void *, int champion, int skill) { return skill_level_of(champion, skill); };
    return cb;
}

}  // namespace

// The cell is fixed to the map, not to the party's view, so callers add the facing first. A dead
// champion does not count as standing in its cell: the answer is then -1, as for an empty one.
int tk2_runtime_formation_get_player_at_position(const Tk2Runtime *r, int cell) {
    if (!r || !r->control.party_ready || r->party.champion_count < 1 || r->party.champion_count > 4) return -1;
    for (int i = 0; i < r->party.champion_count; ++i) {
        const Tk2Champion &c = r->party.champions[i];
        if (c.cell == (cell & 3) && c.health > 0) return i;
    }
    return -1;
}

// Handles one click of a formation change. With no drag running, a click on a living champion
// picks it up; the next click sets it down. Positions are relative to the party's facing and
// become cells by adding it: facing 1 and position 3 give cell (3 + 1) & 3 = 0. The return is 1
// when the click was used and 0 when it was ignored.
int tk2_v1_change_player_pos(uint32_t a, const Tk2RuntimeFormation *drag, const Tk2FormationCallbacks *cb,
                             void *context) {
    if (!drag || !cb || !cb->at_cell || !cb->get_facing) return 0;
    const int c = cb->get_facing(context);
    if (c < 0 || c > 3) return 0;
    const bool release = (a & TK2_FORMATION_RELEASE) != 0;
    const int position = release ? (int)(a & 3) : (int)a;
    // Without the release flag 4 is let through too, and the & 3 below folds it onto the same cell
    // as position 0. A release has already been cut down to 0 to 3.
    if (!release && a > 4) return 0;
    const int here = cb->at_cell(context, (position + c) & 3);
    if (!drag->dragging) {
        if (here < 0 || !cb->begin_drag) return 0;
        cb->begin_drag(context, position);
        return 1;
    }
    const int l = drag->dragged;
    if (l > 4 || !cb->clear_drag || !cb->set_position || (!release && !cb->set_direction)) return 0;
    // Both champions are looked up before anything moves. If the dragged one no longer answers,
    // for instance because it died meanwhile, the drag ends and nobody is moved.
    const int moved = cb->at_cell(context, (c + l) & 3);
    cb->clear_drag(context);
    if (moved < 0) return 1;
    // Setting a champion down turns it to the party's facing; a release leaves its direction
    // alone.
    if (!release) cb->set_direction(context, moved, c);
    if (position == l) return 1;
    // The two swap cells. With facing 1, dragged position 0 and target position 2, the champion in
    // cell 3 goes to cell 1 and the dragged one goes from cell 1 to cell 3. An empty target cell
    // just leaves the first move out.
    if (here >= 0) cb->set_position(context, here, (c + l) & 3);
    cb->set_position(context, moved, (position + c) & 3);
    return 1;
}

// The answer says whether the party could take the click, not whether anything changed: a click on
// an empty cell, or a champion count outside 1 to 4, still gives 1.
int tk2_v1_runtime_change_player_pos(int position) {
    Tk2Runtime &r = rt();
    if (((uint32_t)position & ~TK2_FORMATION_RELEASE) > 4 || !r.control.party_ready || !r.control.session_ready ||
        !r.pools.valid)
        return 0;
    if (r.party.champion_count < 1 || r.party.champion_count > 4) return 1;
    Tk2FormationCallbacks cb{};
    cb.at_cell = [](void *c, int cell) { return tk2_runtime_formation_get_player_at_position(static_cast<Tk2Runtime *>(c), cell); };
    cb.begin_drag = [](void *c, int p) { tk2_runtime_formation_begin_drag(static_cast<Tk2Runtime *>(c), p); };
    cb.clear_drag = [](void *c) { tk2_runtime_formation_clear_drag(static_cast<Tk2Runtime *>(c)); };
    cb.set_position = [](void *c, int champion, int cell) {
        return tk2_runtime_formation_set_position(static_cast<Tk2Runtime *>(c), champion, cell);
    };
    cb.set_direction = [](void *c, int champion, int d) {
        return tk2_runtime_formation_set_direction(static_cast<Tk2Runtime *>(c), champion, d);
    };
    cb.get_facing = [](void *c) { return tk2_runtime_formation_get_facing(static_cast<Tk2Runtime *>(c)); };
    // A copy, so the change is judged by the drag as it stood at the click, whatever the callbacks
    // do to the runtime's formation meanwhile.
    const Tk2RuntimeFormation drag = r.formation;
    tk2_v1_change_player_pos((uint32_t)position, &drag, &cb, &r);
    return 1;
}

// Ends a drag in the same way as release_drag, but tells the caller whether there was a party to
// act on. Having no drag to end counts as success.
int tk2_v1_runtime_recompute_player_pos(void) {
    Tk2Runtime &r = rt();
    if (!r.control.party_ready || !r.control.session_ready || !r.pools.valid || r.party.champion_count < 1 ||
        r.party.champion_count > 4)
        return 0;
    if (!r.formation.dragging) return 1;
    tk2_v1_runtime_change_player_pos((int)(TK2_FORMATION_RELEASE | r.formation.dragged));
    return 1;
}

int tk2_v1_runtime_cycle_action_champion(void) {
    Tk2Runtime &r = rt();
    const int n = r.party.champion_count;
    if (!r.control.session_ready || n < 1 || n > 4) return 0;
    const int current = r.action.champion_ordinal;
    // The ordinal counts from 1, so taken as an index it already names the next champion. With
    // four champions and ordinal 2 the indexes tried are 2, 3, 0 and 1; coming round to the
    // current one means there is nobody else, and the answer is 0.
    const int start = current >= 1 && current <= n ? current : 0;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        const Tk2Champion &c = r.party.champions[i];
        // A slot with no name, no health and no maximum health is empty and is passed over. A dead
        // champion still has its name and can be chosen.
        if (!c.name[0] && !c.health && !c.max_health) continue;
        if (i + 1 == current) return 0;
        r.action.champion_ordinal = (uint16_t)(i + 1);
        if (r.control.party_ready) r.party.acting_ordinal = (uint16_t)(i + 1);
        return 1;
    }
    return 0;
}

// Opens a hand for its commands. All the checks, cooldown included, come before the first write,
// so a refusal leaves the earlier choice of champion and hand standing.
int tk2_v1_runtime_activate_action_hand(int i, int h) {
    if (!usable(i) || h < 0 || h > 1 || !alive(i)) return 0;
    Tk2Runtime &r = rt();
    Tk2Champion &c = r.party.champions[i];
    if (c.cooldown[h]) return 0;
    const Tk2HandCommandCallbacks cb = hand_callbacks();
    uint8_t commands[9];
    int count = 0;
    Tk2ItemMissileReceipt receipt{};
    if (!tk2_v1_IS_ITEM_HAND_ACTIVABLE(&cb, i, c.items[h], h, commands, 3, &count, &receipt)) return 0;
    // A money box or a map answers without a command of its own: its hand
    // opens all the same, for the money box's panel or the map. A chest has
    // no panel to open and stays shut.
    if (count < 1 && (c.items[h] == 0xFFFF ||
                      !(cb.is_moneybox(cb.user, c.items[h]) || cb.is_map(cb.user, c.items[h]))))
        return 0;
    // The choice is stored twice, in the action state and in the party. The hand command reads
    // only the party's pair, so the two have to be written together.
    r.action.champion_ordinal = (uint16_t)(i + 1);
    r.action.hand = (uint16_t)h;
    r.action.mode[0] = r.action.mode[1] = (uint16_t)h;
    r.action.open[0] = r.action.open[1] = 1;
    r.spells.map_runes = 0;
    r.party.acting_ordinal = (uint16_t)(i + 1);
    r.party.acting_hand = (uint16_t)h;
    release_drag();
    return 1;
}

int tk2_v1_runtime_activate_action_hand_at_position(int p, int h) {
    Tk2Runtime &r = rt();
    if (!r.control.party_ready || r.party.champion_count < 1 || r.party.champion_count > 4 || p < 0 || p > 3)
        return 0;
    // Position p is seen from the party's facing: with facing 3, position 2 is cell (3 + 2) & 3 =
    // 1. A cell without a living champion activates nothing.
    const int champion = tk2_runtime_formation_get_player_at_position(&r, (r.party.facing + p) & 3);
    return champion >= 0 ? tk2_v1_runtime_activate_action_hand(champion, h) : 0;
}

// Gives -1 both for a position nobody living stands in and for a party that is not ready.
int tk2_v1_runtime_champion_at_position(int p) {
    Tk2Runtime &r = rt();
    if (!r.control.party_ready || r.party.champion_count < 1 || r.party.champion_count > 4 || p < 0 || p > 3)
        return -1;
    return tk2_runtime_formation_get_player_at_position(&r, (r.party.facing + p) & 3);
}

// Changes only who acts: the acting hand and the panel modes keep their values, unlike when a hand
// is activated.
int tk2_v1_runtime_select_spell_champion(int i) {
    if (!usable(i) || !alive(i)) return 0;
    Tk2Runtime &r = rt();
    r.action.champion_ordinal = (uint16_t)(i + 1);
    r.spells.map_runes = 0;
    r.party.acting_ordinal = (uint16_t)(i + 1);
    release_drag();
    return 1;
}

int tk2_v1_runtime_enter_spell_mode(int i, int h) {
    if (!usable(i) || h < 0 || h > 1 || !alive(i)) return 0;
    Tk2Runtime &r = rt();
    r.action.champion_ordinal = (uint16_t)(i + 1);
    // Mode 2 stands for the spells. Activating a hand writes its number, 0 or 1, into the same two
    // words, so whichever call comes last decides what is open.
    r.action.mode[0] = r.action.mode[1] = 2;
    r.action.open[0] = r.action.open[1] = 1;
    r.party.acting_ordinal = (uint16_t)(i + 1);
    r.spells.map_runes = 0;
    release_drag();
    return 1;
}

// Turns the stored ordinal, which counts from 1, into an index. 0 means nobody acts and gives -1,
// as does an ordinal beyond the present party.
int tk2_v1_runtime_get_active_champion_index(void) {
    const int ordinal = rt().party.acting_ordinal;
    return ordinal >= 1 && ordinal <= rt().party.champion_count && ordinal <= 4 ? ordinal - 1 : -1;
}

// A stored hand means nothing without an acting champion, so it is given only when there is one.
int tk2_v1_runtime_get_active_hand(void) {
    return tk2_v1_runtime_get_active_champion_index() >= 0 && rt().party.acting_hand <= 1 ? rt().party.acting_hand
                                                                                         : -1;
}

namespace {

bool party_and_session() {
    const Tk2Runtime &r = rt();
    return r.control.party_ready && r.control.session_ready && r.party.champion_count >= 1 &&
           r.party.champion_count <= 4;
}

// Returns a reference so that opening, closing and reading the sheet share one place. Edition 3
// keeps this ordinal in a field of its own; without a profile the common field is used.
int32_t &inventory_ordinal() {
    Tk2Runtime &r = rt();
    return r.profile && r.profile->edition == 3 ? r.control.inventory_ordinal_towns : r.control.inventory_ordinal;
}

}  // namespace

int tk2_v1_runtime_click_inventory_eye(void) {
    Tk2Runtime &r = rt();
    const int leader = r.party.leader;
    if (!party_and_session() || leader < 0 || leader >= r.party.champion_count) return 0;
    const Tk2Champion &c = r.party.champions[leader];
    // A leader with no health or with no flags set has no sheet to open, and the ordinal keeps its
    // old value.
    if (!c.health || !c.flags) return 0;
    inventory_ordinal() = leader + 1;
    return 1;
}

int tk2_v1_runtime_get_inventory_eye_champion_index(void) {
    const int ordinal = inventory_ordinal();
    return ordinal >= 1 && ordinal <= rt().party.champion_count && ordinal <= 4 ? ordinal - 1 : -1;
}

int tk2_v1_runtime_select_mac_charsheet_champion(int n) {
    if (!party_and_session()) return 0;
    // -1 closes the sheet: ordinal 0 names nobody, and the index query then answers -1.
    if (n == -1) {
        inventory_ordinal() = 0;
        return 1;
    }
    if (n < 0 || n >= rt().party.champion_count || !alive(n)) return 0;
    inventory_ordinal() = n + 1;
    return 1;
}

// Each output may be null when the caller does not want it. On a 0 answer none of them is written.
int tk2_v1_runtime_get_source_hero_timer_state(int champion, int16_t *timer_word, uint16_t *flags,
                                               uint16_t *health) {
    const Tk2Runtime &r = rt();
    if (!r.control.party_ready || champion < 0 || champion > 3 || champion >= r.party.champion_count) return 0;
    const Tk2Champion &c = r.party.champions[champion];
    if (timer_word) *timer_word = c.timer_word;
    if (flags) *flags = c.flags;
    if (health) *health = c.health;
    return 1;
}

int tk2_v1_runtime_get_source_aura_of_speed(uint8_t *out) {
    // The counter is only given out while haste is enabled; otherwise the output keeps what it
    // held.
    if (!out || !rt().control.haste_enable) return 0;
    *out = rt().control.haste_counter;
    return 1;
}

int tk2_v1_runtime_get_source_47_count(uint8_t *out) {
    const Tk2Runtime &r = rt();
    if (!out || !r.profile || r.profile->edition != 3 || !r.control.party_ready) return 0;
    *out = r.control.type71_count;
    return 1;
}

namespace {

// Command-string keys of a hand command's entry.
enum : int {
    kKeySkill = 0,
    kKeyCommand = 2,
    kKeyPower = 3,
    kKeyTime = 4,
    kKeyStamina = 5,
    kKeyCooldown = 7,
    kKeyCharges = 8,
    kKeyExperience = 9,
    kKeyRepeat = 14,
    kKeyAttack = 16,
    kKeyHand = 17,
};

// The step for each facing: 0 lowers y, 1 raises x, 2 raises y and 3 lowers x. From (5, 5) facing
// 1, the square ahead is (6, 5).
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
// Raised on the champion before its command is engaged and taken off again if the command fails.
constexpr uint16_t kActing = 0x0800;
constexpr uint16_t kRuneActing = 0x0400;

// The graphics-data category of the champions, whose entries by champion
// type give an empty hand its commands.
constexpr int kEmptyHandCategory = 22;

// A command number not listed here is refused before the champion or the item is touched.
bool accepted_command(int k) {
    switch (k) {
    case 2: case 3: case 4: case 8: case 32: case 44: case 45: case 46: case 48:
    case 47: case 49: case 50: case 51: return true;
    default: return false;
    }
}

// What the port's callbacks work on during one hand command.
struct HandRun {
    // The engage callbacks reach this struct through their void pointer. It lives on the stack of
    // one hand command, so nothing may hold on to it after that call.
    Tk2HandCommandContext ctx;
    Tk2Dungeon *dungeon;
    int map, x, y, facing;
    int command;
    uint16_t item;  // the item in the acting hand
    int64_t tick;
    int minion_level;  // the acting champion's level in the command's skill
    bool launched;     // command 32: the hand's item left as a missile
    Tk2WieldContext wield;  // commands 4 and 8: the creature ahead
};

// Command 32 throws the hand's item: it leaves the party's square as a
// missile on the cell the champion missile routine chose.
void hand_launch(void *c, int missile, int, int, int facing, int cell, int energy, int second, int cost) {
    HandRun &run = *static_cast<HandRun *>(c);
    // Noted because the command still needs it afterwards: only an item that really left as a
    // missile is taken out of the hand.
    run.launched = tk2_runtime_launch_item_missile((uint16_t)missile, facing, cell, energy, second, cost, nullptr) == 1;
}

int host_queue_timer(void *c, int type, int, int value, int) {
    HandRun &run = *static_cast<HandRun *>(c);
    return tk2_runtime_queue_attack_timer(&run.ctx, type, run.tick, value, run.map);
}

int melee_creature_at(void *c, int, int x, int y) {
    HandRun &run = *static_cast<HandRun *>(c);
    // At the map's edge the square ahead lies outside it, so the range is tested before the
    // dungeon is asked. 0xFFFF means no creature, the form the engage input uses.
    if (!run.dungeon || x < 0 || y < 0 || x >= run.dungeon->width[run.map] || y >= run.dungeon->height[run.map])
        return 0xFFFF;
    const int32_t link = tk2_v1_get_creature_at(run.dungeon, run.map, x, y);
    return link < 0 ? 0xFFFF : link & 0xFFFF;
}

// A minion of the command's kind, made on the square ahead of the party,
// facing it. The creation's further tries circle its start square and the
// party is no creature it would see, so a single try on the square ahead
// keeps a minion from appearing on the party's own square.
int hand_create_minion(void *c, int kind, int facing, int x, int y) {
    HandRun &run = *static_cast<HandRun *>(c);
    Tk2MinionCreation m{};
    m.creature_type = kind;
    m.level = run.minion_level;
    m.direction = facing;
    m.x = x + kDx[run.facing & 3];
    m.y = y + kDy[run.facing & 3];
    m.map = run.map;
    m.direction_index = -1;
    m.minion_map = 0xFFFF;
    int32_t link = -1;
    return tk2_runtime_create_minion(&run.ctx, &m, &link);
}

// Command 44 sends the hand's minion to the party's square.
int hand_command44(void *c, int, int x, int y, int map) {
    HandRun &run = *static_cast<HandRun *>(c);
    return tk2_runtime_set_minion_destination(&rt(), run.item, x, y, map);
}

// Commands 45 and 46 (indexes 44 and 45) set the hand's minion to its
// mode; an item whose minion is gone makes a new one on the square ahead,
// as the making commands do.
int hand_minion_missile(void *c, int index, uint16_t, uint16_t, int x, int y, int facing) {
    HandRun &run = *static_cast<HandRun *>(c);
    Tk2MinionCreation m{};
    m.level = run.minion_level;
    m.direction = facing;
    m.x = x + kDx[run.facing & 3];
    m.y = y + kDy[run.facing & 3];
    m.map = run.map;
    m.direction_index = -1;
    int32_t created = 0;
    return tk2_runtime_minion_missile(&run.ctx, &created, index, run.item, &m);
}

// Command 48 lets the hand's minion go.
int hand_release_minion(void *c, uint16_t, int) {
    return tk2_runtime_release_minion(&rt(), static_cast<HandRun *>(c)->item);
}

// A minion map item (database 9, container type 2) whose first content is
// a creature: the minion the commands 45 and 46 speak to.
bool holds_a_minion(uint16_t item) {
    // The content word 0x1003 names database 4, a creature, and a kind word of 0x0004 gives (4 >>
    // 1) & 3 = 2. The word at byte 6 is read only for its success; its value does not matter.
    // Contents of 0xFFFE and 0xFFFF are end marks, not links.
    uint16_t content = 0, kind = 0, last = 0;
    return (item >> 10 & 15) == 9 && tk2_runtime_hand_record_word(&rt(), item, 2, &content) &&
           tk2_runtime_hand_record_word(&rt(), item, 4, &kind) && tk2_runtime_hand_record_word(&rt(), item, 6, &last) &&
           (kind >> 1 & 3) == 2 && content < 0xFFFE && (content >> 10 & 15) == 4;
}

int melee_creature_test(void *, int) { return 0; }

// The melee port asks for the creature on a square, the blow and its
// pending damage; the wield callbacks answer over the run's wield context.
int wield_creature_at(void *c, int, int x, int y) {
    const int32_t link = tk2_runtime_wield_get_creature(&static_cast<HandRun *>(c)->wield, x, y);
    return link < 0 ? 0xFFFF : link & 0xFFFF;
}

int wield_attack(void *c, Tk2Champion *, int, int value, int) {
    Tk2WieldContext &w = static_cast<HandRun *>(c)->wield;
    // The damage routine takes nothing but the wield context, so the blow's value has to be stored
    // there before the call.
    w.value = value;
    return tk2_runtime_wield_calc_damage(&w);
}

void wield_pending(void *c, Tk2Champion *, int target) {
    tk2_runtime_wield_set_pending(&static_cast<HandRun *>(c)->wield, target);
}

}  // namespace

void tk2_runtime_apply_hand_cooldown(Tk2Champion *c, int time, int slot) {
    // A time of 0, a slot outside -1 to 3 or haste not being enabled leaves the cooldowns as they
    // are.
    if (!c || time == 0 || slot < -1 || slot > 3 || !rt().control.haste_enable) return;
    // The cooldown bytes are the record's 32-bit value at byte 42: the two
    // hands, the spells and a fourth byte the original's slot 3 names.
    static_assert(offsetof(Tk2Champion, cooldown) == 42 && offsetof(Tk2Champion, unused45) == 45);
    // The bytes are copied out and back because slot 3 lies just past the cooldown array; a plain
    // index would run off its end. The assert ties the fixed 42 to the struct's layout.
    uint8_t bytes[4];
    std::memcpy(bytes, reinterpret_cast<const uint8_t *>(c) + 42, sizeof bytes);
    tk2_v1_adjust_hand_cooldown(bytes, time, slot, rt().control.haste_counter);
    std::memcpy(reinterpret_cast<uint8_t *>(c) + 42, bytes, sizeof bytes);
}

// Takes a command's charges from the item in the hand. 1 means the command may have them, also
// when it needs none; 0 means it may not, and the item and champion are as before. emptied is set
// when no charges are left. The item has to be the one the hand holds now, or nothing is taken.
int tk2_runtime_consume_hand_command_charge(int champion, int hand, uint16_t item, int category, int index, int use,
                                            int *emptied) {
    if (emptied) *emptied = 0;
    Tk2Runtime &r = rt();
    if (!r.control.party_ready || !r.pools.valid || item == 0xFFFF || champion < 0 || champion > 3 ||
        champion >= r.party.champion_count || hand < 0 || hand > 1 || r.party.champions[champion].items[hand] != item)
        return 0;
    uint8_t *record = tk2_v1_record_pool_address_mut(&r.pools, item);
    if (!record) return 0;
    // A command that uses no charge takes nothing, also from an item that
    // has no charges at all (a plain sword's swing must not be refused).
    if (use == 0) return 1;
    // The charges live in the item's second word, as the charge routines
    // keep them (see the hand check's charge count above).
    const uint16_t old_word = tk2_v1_record_pool_read_word(&r.pools, record + 2);
    uint16_t word = old_word;
    // A use of 16 takes 15 charges. 17 and 18 take none but still go on to the count below, so an
    // item already at 0 is reported as emptied and may be used up.
    const int taken = use == 16 ? 15 : use;
    if (taken != 17 && taken != 18) {
        Tk2ChargeWordResult result{};
        tk2_v1_wmproject_add_item_charge(item, &word, -taken, &result);  // answers the charges left
        if (!result.done) return 0;
        tk2_v1_record_pool_write_word(&r.pools, record + 2, word);
    }
    // The count is read again by adding 0 to a copy, which covers the uses that took nothing as
    // well. An item with 3 charges and a use of 1 has 2 left and returns here; one with a single
    // charge goes on to the end of the function.
    uint16_t check = word;
    Tk2ChargeWordResult now{};
    tk2_v1_wmproject_add_item_charge(item, &check, 0, &now);
    if (!now.done) {
        tk2_v1_record_pool_write_word(&r.pools, record + 2, old_word);
        return 0;
    }
    if (now.new_charge != 0) return 1;
    if (emptied) *emptied = 1;
    // An item whose graphics word says so is used up with its last charge:
    // it leaves the hand, its bonus leaves the champion and its record is
    // freed. A bonus that cannot be taken off keeps the item, charge and all.
    uint16_t kind = 0;
    // A graphics word that cannot be read counts as not asking for removal: the item stays in the
    // hand with no charges, and the call still succeeds with emptied set.
    if (category < 0 || category > 255 || index < 0 || index > 255 ||
        !tk2_v1_query_gdat_entry_data_index(loader(), category, index, 11, 0, &kind) || !(kind & 0x0800))
        return 1;
    Tk2Champion &c = r.party.champions[champion];
    // The whole champion is kept, because taking off a bonus can change several fields before a
    // later step fails.
    const Tk2Champion kept = c;
    c.items[hand] = 0xFFFF;
    uint8_t *mirror = tk2_v1_dungeon_get_thing_record(dungeon(), item, nullptr, nullptr, nullptr);
    // The order matters: the record is freed last, and only once the dungeon's record is found and
    // the bonus is off. Every failure up to there can be undone from the kept champion and the old
    // charge word.
    if (!mirror || !tk2_v1_process_source_item_bonus_for_timer(&c, champion, item, -1, -2, dungeon(), loader(),
                                                                nullptr) ||
        !tk2_v1_record_pool_dealloc_record(&r.pools, item)) {
        c = kept;
        tk2_v1_record_pool_write_word(&r.pools, record + 2, old_word);
        if (emptied) *emptied = 0;
        return 0;
    }
    // The dungeon's own record of the item gets 0xFFFF at its start, so that it goes out of use
    // together with the pool's record.
    tk2_v1_dungeon_write_record_u16(dungeon(), mirror, 0xFFFF);
    // The session's copy of the champion shows the hand empty too.
    r.session.champions[champion].items[hand] = 0xFFFF;
    tk2_runtime_copy_source_hero_to_snapshot(&r.session, champion, &c);
    return 1;
}

int tk2_v1_runtime_engage_command(const Tk2EngageInput *input, Tk2EngageResult *result) {
    // Without input there is nothing to engage; a result, if given, is cleared first so that no
    // earlier command's values stay in it.
    if (!input) {
        if (result) {
            *result = Tk2EngageResult{};
            result->refused = 1;
        }
        return 0;
    }
    return tk2_v1_engage_command(input, result);
}

int tk2_v1_runtime_proceed_hand_command(int slot, Tk2HandCommandResult *q) {
    return tk2_v1_runtime_proceed_hand_command_variant(slot, 0, q);
}

int tk2_v1_runtime_proceed_hand_command_spx_v4(int slot, Tk2HandCommandResult *q) {
    return tk2_v1_runtime_proceed_hand_command_variant(slot, 1, q);
}

// Runs command s (0 to 2) of the acting champion's hand. Variant 0 uses the repeat record, by
// which a charge can be spared; variant 1 leaves it alone and goes to the charge each time the
// hand holds an item. The work runs in a fixed order: checks, engage, charge, thrown item, undo on
// failure, then cooldown and stamina. 1 means the command succeeded; the result struct tells how
// it failed.
int tk2_v1_runtime_proceed_hand_command_variant(int s, int v, Tk2HandCommandResult *result) {
    Tk2HandCommandResult local{};
    // With no result wanted, a local one takes its place, so the code below can read and write q
    // without testing for null.
    Tk2HandCommandResult &q = result ? *result : local;
    q = Tk2HandCommandResult{};
    Tk2Runtime &r = rt();
    const int ordinal = r.party.acting_ordinal;
    const int hand = r.party.acting_hand;
    const Tk2GdatLoader *gd = loader();
    Tk2Dungeon *d = r.profile ? r.profile->dungeon : nullptr;
    auto refuse = [&] {
        q.refused = 1;
        return 0;
    };
    if (s < 0 || s > 2 || v < 0 || v > 1 || !r.control.party_ready || !r.control.haste_enable ||
        !r.control.session_ready || !r.pools.valid || !gd || !d || !r.profile->position || ordinal < 1 ||
        ordinal > r.party.champion_count || ordinal > 4 || hand > 1)
        return refuse();
    const int i = ordinal - 1;
    Tk2Champion &c = r.party.champions[i];
    // From here on valid is set: a refusal without it means the call itself could not be taken,
    // one with it that the champion's command could not. Being dead is reported apart from both.
    q.valid = 1;
    if (!c.health) {
        q.dead = 1;
        return 0;
    }
    const uint16_t item = c.items[hand];
    // An empty hand's commands are the champion's own: graphics-data
    // category 22 by its type, as the hand check finds them.
    const bool empty = item == 0xFFFF;
    const int cls1 = empty ? kEmptyHandCategory : hand_class(item, false);
    const int cls2 = empty ? c.hero_type : hand_class(item, true);
    if (item == 0xFFFE || cls1 == 255 || cls2 == 255) return refuse();
    // The three command slots are entries 8, 9 and 10 of the item's class.
    const int entry = s + 8;
    // Unlike command_field, this tells a missing key from a key of 0, so that an incomplete entry
    // is refused instead of run with zeros.
    auto field = [&](int key, int16_t *out) { return tk2_runtime_query_cmd_field(gd, cls1, cls2, entry, key, out) == 1; };
    int16_t k = 0, wh = 0, skill = 0, bz = 0, tr = 0, ta = 0, ex = 0, nc = 0, st = 0, rp = 0, at = 0;
    if (!field(kKeyCommand, &k)) return refuse();
    q.command = k;
    // A hand key of 0 or 1 suits either hand, while 2 suits only hand 1, since hand + 1 has to
    // match. Commands 4 and 8 are not asked for the key.
    if (k != 4 && k != 8 && (!field(kKeyHand, &wh) || (wh != 0 && wh != 1 && wh != hand + 1))) return refuse();
    if (!accepted_command(k)) return refuse();
    // Some keys may be missing: command 8 needs neither stamina nor attack, so its stamina cost
    // stays 0, and the repeat key is read only for variant 0.
    if (!field(kKeySkill, &skill) || !field(kKeyPower, &bz) || !field(kKeyTime, &tr) || !field(kKeyCooldown, &ta) ||
        !field(kKeyExperience, &ex) || !field(kKeyCharges, &nc) || (k != 8 && !field(kKeyStamina, &st)) ||
        (v == 0 && !field(kKeyRepeat, &rp)) || (k != 8 && !field(kKeyAttack, &at)))
        return refuse();
    // Releasing a minion (48) needs a minion map item (database 9);
    // commanding one (45, 46) one that holds its creature; a throw (32) a
    // thing to throw.
    if ((k == 48 && (item >> 10 & 15) != 9) || ((k == 45 || k == 46) && !holds_a_minion(item)) ||
        (empty && (k == 32 || k == 45 || k == 46 || k == 48)))
        return refuse();
    // Remembered only now, so a command turned down by the checks above does not replace the last
    // one used in this hand.
    c.hand_command[hand] = (uint8_t)s;

    HandRun run{};
    run.ctx.runtime = &r;
    run.ctx.dungeon = d;
    run.ctx.loader = gd;
    run.ctx.map = r.current_map;
    run.dungeon = d;
    run.map = r.current_map;
    run.x = r.profile->position->x;
    run.y = r.profile->position->y;
    run.facing = r.party.facing & 3;
    run.command = k;
    run.item = item;
    run.tick = r.tick_count;
    run.minion_level = skill_level_of(i, skill);
    if (run.map < 0 || run.map >= d->map_count) return refuse();

    Tk2EngageInput in{};
    in.champion = &c;
    in.hit_points = c.health;
    in.command = k;
    in.cooldown = ta;
    in.power = bz;
    in.x = run.x;
    in.y = run.y;
    in.facing = run.facing;
    in.map_word = run.map;
    in.target = 0xFFFF;
    in.cost = st;
    in.experience = ex;
    // Commands 4 and 8 strike the square ahead. The same creature goes to the engage input, where
    // 0xFFFF means none, and to the wield context, where -1 does.
    if (k == 4 || k == 8) {
        const int tx = run.x + kDx[run.facing], ty = run.y + kDy[run.facing];
        in.target = (uint16_t)melee_creature_at(&run, run.map, tx, ty);
        Tk2WieldContext &w = run.wield;
        w.runtime = &r;
        w.dungeon = d;
        w.map = run.map;
        w.champion = i;
        w.party_x = run.x;
        w.party_y = run.y;
        w.creature = in.target == 0xFFFF ? -1 : (int32_t)in.target;
        w.creature_x = tx;
        w.creature_y = ty;
    }
    Tk2EngageHostOps host{};
    host.context = &run;
    host.queue_timer = host_queue_timer;
    host.command44 = hand_command44;
    // Each minion callback is set only for the commands that use it; the others stay empty. A kind
    // below 0 means the command makes no minion.
    if (tk2_v1_engage_minion_kind(k) >= 0) host.create_minion = hand_create_minion;
    if (k == 45 || k == 46) host.minion_missile = hand_minion_missile;
    if (k == 48) host.release_minion = hand_release_minion;
    in.host = &host;
    // A throw carries the command's power as the missile's energy; how far
    // it flies follows the missile spell's rule for that power with no mana
    // left over (the champion pays none for a throw).
    const Tk2LaunchOps launch{hand_launch, nullptr, nullptr};
    constexpr int kThrowSteps = 10;
    // Power 20 gives energy 24 and 24 / 4 = 6 steps; power 38 gives 42 and 10. From 40 on the
    // energy is the power itself and the steps stay at 10. The launch table and the missile are
    // only pointed to, so they have to live until the engage call is done.
    const bool strong = bz >= 4 * kThrowSteps;
    const Tk2EngageMissile thrown{item,       0,  c.cell, strong ? bz : bz + 4, 90, strong ? kThrowSteps : (bz + 4) / 4,
                                  &launch, &run};
    if (k == 32) in.missile = &thrown;
    Tk2EngageMeleeOps melee{};
    melee.context = &run;
    melee.creature_at = wield_creature_at;
    melee.creature_test = melee_creature_test;
    melee.attack = wield_attack;
    melee.after_attack = wield_pending;
    in.melee = &melee;

    // The timer queue and the attack count are put back when the command
    // fails after its timer went in.
    const Tk2TimerQueue timers = r.timers;
    // Taken before the acting flag goes up, so that putting the flags back removes it too.
    const uint16_t flags = c.flags;
    const uint8_t count71 = r.control.type71_count, mirror_a = r.control.type71_mirror_a,
                  mirror_b = r.control.type71_mirror_b;
    // A random bit lengthens the command's time by 0 or 1: a time of 6 becomes 6 or 7.
    in.value = tr + tk2_v1_drops_randbit(&r.drop_seed);
    c.flags = (uint16_t)(c.flags | kActing);
    q.engaged = tk2_v1_runtime_engage_command(&in, &q.engage);

    // Each hand of each champion has its own record of how its item's command repeats, kept from
    // one command to the next.
    Tk2HandRepeat &rec = r.hand_repeat[i][hand];
    bool keep = false;
    if (v == 0) {
        if (q.engaged) {
            rec.last_repeat = (uint16_t)rp;
            if (rp) {
                rec.repeat = (uint16_t)rp;
                rec.armed = 1;
                // The draw is bounded by the repeat value plus one, 4 for a repeat of 3. A draw of
                // 0 spends the charge and any other keeps it. With a repeat of 0 no draw is made
                // and the charge is spent.
                keep = tk2_v1_drops_rand16(&r.drop_seed, (uint16_t)(rp + 1)) != 0;
            }
        } else if (rec.last_repeat) {
            // A command that did not engage has set no repeat of its own, so the record of the
            // earlier ones decides: unarmed, the charge is kept outright; armed, a draw against
            // the stored repeat settles it. If the last repeat was 0, this branch is not taken and
            // the charge is spent.
            keep = !rec.armed || tk2_v1_drops_rand16(&r.drop_seed, (uint16_t)(rec.repeat + 1)) != 0;
        }
    }
    q.charge_kept = keep ? 1 : 0;
    // An empty hand has no charges to use.
    if (!keep && !empty) {
        int emptied = 0;
        if (!tk2_runtime_consume_hand_command_charge(i, hand, item, cls1, cls2, nc, &emptied)) q.refused = 1;
        q.charges_emptied = emptied;
        // The item has no charges left, so its repeat record is cleared and does not pass to what
        // the hand holds next.
        if (emptied && v == 0) rec = Tk2HandRepeat{};
    }
    if (r.spells.map_runes) r.spells.map_runes = (uint16_t)(r.spells.map_runes & ~kRuneActing);
    // The thrown item is the missile's now: it leaves the hand, and its
    // bonus the champion.
    if (run.launched && c.items[hand] == item) {
        // Using up the last charge may already have emptied the hand and taken the bonus off. The
        // test that the hand still holds the item keeps the bonus from being taken off twice.
        c.items[hand] = 0xFFFF;
        tk2_v1_process_source_item_bonus_for_timer(&c, i, item, -1, -2, d, gd, nullptr);
    }

    const bool landed = q.engage.struck || q.engage.special;
    // Engaging alone is not success for every command: 4 and 8 must also land their blow, 2 must
    // have its timer queued and 32 must have launched its item.
    bool ok;
    if ((k != 4 && k != 8) || landed)
        ok = q.engaged && (k != 2 || run.ctx.attack_queued) && (k != 32 || run.launched);
    else
        ok = false;
    if (!ok) {
        c.flags = (uint16_t)(c.flags & ~kActing);
        if (run.ctx.attack_queued) {
            // The timer queue, the count and its two mirrors go back together, since the timer
            // just queued is counted in them.
            r.timers = timers;
            r.control.type71_count = count71;
            r.control.type71_mirror_a = mirror_a;
            r.control.type71_mirror_b = mirror_b;
            c.flags = flags;
        }
        // A command that engaged and then failed, such as a 4 that did not land, costs no cooldown
        // and no stamina. One that never engaged keeps whatever costs the engage result carries.
        if (q.engaged) {
            q.refused = 1;
            q.engage.cooldown = 0;
            q.engage.stamina_cost = 0;
        }
    }
    if (q.engage.cooldown) tk2_runtime_apply_hand_cooldown(&c, q.engage.cooldown, hand);
    if (q.engage.stamina_cost) {
        Tk2StaminaOps ops{tk2_runtime_stamina_get_hero, tk2_runtime_stamina_wound_player};
        // The stamina routine works on a copy of the champion. Only stamina and flags are copied
        // back: the wound callback writes pending damage straight to the party's champion, and
        // storing the whole copy would wipe it out.
        Tk2StaminaView view{&r, i, c};
        const int spent = tk2_v1_adjust_stamina(i, (int16_t)q.engage.stamina_cost, &ops, &view);
        // A cost of 0x8000 turns negative in the 16-bit cast, so a negative answer is not taken as
        // a failure for it.
        if (spent < 0 && q.engage.stamina_cost != 0x8000) return refuse();
        c.stamina = view.champion.stamina;
        c.flags = view.champion.flags;
    }
    return ok ? 1 : 0;
}

void tk2_runtime_note_creature_movement(Tk2Runtime *r, const Tk2CreatureMovementReceipt *step) {
    if (!r || !step) return;
    Tk2CreatureMovementLog &log = r->movements;
    Tk2CreatureMovementReceipt rec = *step;
    // Numbers start at 1 and replace whatever the caller's receipt held. The ring slot is the
    // number less one, masked, which needs a ring size that is a power of two: in a ring of 8,
    // step 9 takes the place of step 1.
    rec.sequence = ++log.count;
    log.last = rec;
    log.ring[(rec.sequence - 1) & (TK2_CREATURE_MOVEMENT_RING - 1)] = rec;
}

// Lets a champion strike the creature ahead of the party. 0 means there is nothing to strike, -1
// that no living champion or no hand is able to, and 1 that a hand was opened and its first
// command tried, whether or not it succeeded.
int tk2_v1_runtime_strike_ahead(void) {
    Tk2Runtime &r = rt();
    Tk2Dungeon *d = r.profile ? r.profile->dungeon : nullptr;
    if (!r.control.party_ready || !d || !r.profile->position || r.party.champion_count < 1 ||
        r.party.champion_count > 4)
        return 0;
    const Tk2PartyPosition &at = *r.profile->position;
    const int f = r.party.facing & 3, map = r.current_map, x = at.x + kDx[f], y = at.y + kDy[f];
    if (map < 0 || map >= d->map_count || x < 0 || y < 0 || x >= d->width[map] || y >= d->height[map] ||
        tk2_v1_get_creature_at(d, map, x, y) < 0)
        return 0;
    // The champion that acts, else the leader; its acting hand first.
    int who = r.party.acting_ordinal - 1;
    if (who < 0 || who >= r.party.champion_count || !alive(who)) who = r.party.leader;
    if (who < 0 || who >= r.party.champion_count || !alive(who)) return -1;
    // The stored hand counts only if it belongs to the champion that strikes; when the leader
    // steps in for another, hand 0 goes first.
    const int first = r.party.acting_ordinal == who + 1 && r.party.acting_hand <= 1 ? r.party.acting_hand : 0;
    // The other hand gets its turn only if the first cannot be opened. Activation stores the
    // champion and hand that the command call then reads, so the two calls must stay in this
    // order.
    for (int h : {first, 1 - first}) {
        if (tk2_v1_runtime_activate_action_hand(who, h) != 1) continue;
        Tk2HandCommandResult q{};
        tk2_v1_runtime_proceed_hand_command(0, &q);
        return 1;
    }
    return -1;
}

void tk2_runtime_note_combat(Tk2Runtime *r, int kind, int champion, int creature_type, int amount) {
    if (!r) return;
    Tk2CombatLog &log = r->combat;
    Tk2CombatNote &n = log.ring[log.count & (TK2_COMBAT_NOTE_RING - 1)];
    // The slot was chosen from the count before it goes up here, so note 1 lies in slot 0, where
    // the reader looks for it with its number less one.
    n = Tk2CombatNote{++log.count, kind, champion, creature_type, amount, r->tick_count};
}

// The cursor holds the number of the last note read, and notes come oldest first. It moves only
// with the notes copied, so a caller with little room gets the rest on its next call.
int tk2_v1_runtime_combat_notes_since(uint64_t *cursor, Tk2CombatNote *notes, int capacity) {
    if (!cursor || (!notes && capacity > 0)) return 0;
    const Tk2CombatLog &log = rt().combat;
    // A cursor from before a reset reads from the start again.
    if (*cursor > log.count) *cursor = 0;
    uint64_t next = *cursor + 1;
    // Notes already overwritten are skipped. With a ring of 8 and 20 notes written, a cursor of 5
    // would ask for note 6, but the oldest still held is 20 - 8 + 1 = 13.
    if (log.count > TK2_COMBAT_NOTE_RING && next < log.count - TK2_COMBAT_NOTE_RING + 1)
        next = log.count - TK2_COMBAT_NOTE_RING + 1;
    int copied = 0;
    for (; copied < capacity && next <= log.count; ++next) {
        const Tk2CombatNote &n = log.ring[(next - 1) & (TK2_COMBAT_NOTE_RING - 1)];
        // A slot with another number does not hold the note asked for, so reading stops and the
        // cursor stays at the last good one.
        if (n.sequence != next) break;
        notes[copied++] = n;
        *cursor = next;
    }
    return copied;
}

// With no step recorded yet the output is cleared, so the caller does not go on with an old
// receipt.
int tk2_v1_runtime_last_creature_movement_receipt(Tk2CreatureMovementReceipt *out) {
    if (!out) return 0;
    const Tk2CreatureMovementLog &log = rt().movements;
    if (!log.count) {
        *out = Tk2CreatureMovementReceipt{};
        return 0;
    }
    *out = log.last;
    return 1;
}

// Reads the movement ring as the combat notes are read, but also tells how many steps were
// overwritten before the caller came for them.
int tk2_v1_runtime_creature_movement_receipts_since(uint64_t *cursor, Tk2CreatureMovementReceipt *records,
                                                    int capacity, uint64_t *missed) {
    if (missed) *missed = 0;
    if (!cursor || (!records && capacity > 0)) return 0;
    const Tk2CreatureMovementLog &log = rt().movements;
    const uint64_t n = log.count;
    if (n == 0) return 0;
    const uint64_t oldest = n <= TK2_CREATURE_MOVEMENT_RING ? 1 : n - (TK2_CREATURE_MOVEMENT_RING - 1);
    uint64_t next = *cursor + 1;
    if (next < oldest) {
        // With a ring of 8 and 20 steps, 13 is the oldest left; a cursor of 5 has missed steps 6
        // to 12, which is 13 - 5 - 1 = 7. If there is no room to copy anything, the cursor stays
        // and the next call reports the gap again.
        if (missed) *missed = oldest - *cursor - 1;
        next = oldest;
    }
    int copied = 0;
    for (; copied < capacity && next <= n; ++next) {
        const Tk2CreatureMovementReceipt &rec = log.ring[(next - 1) & (TK2_CREATURE_MOVEMENT_RING - 1)];
        if (rec.sequence != next) break;
        records[copied++] = rec;
        *cursor = next;
    }
    return copied;
}
