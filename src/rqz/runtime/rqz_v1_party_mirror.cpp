/*
 * Builds receipts, flat copies of the runtime's party and view state, and leaves the runtime
 * itself unchanged. A builder resets its receipt first, so a null runtime yields an empty receipt
 * and 0. The party builder then converts champions one by one into the other champion layout, with
 * the helpers below reshaping text, vitals, portraits and item slots.
 */
#include "rqz/runtime/rqz_v1_party_mirror.h"

#include <cstring>

#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_runtime.h"

namespace {

// Indexed by the slot here, giving the slot in the mirrored champion: slot 0 goes to 19, slot 2 to
// 0. The values 0 to 29 occur once each, so no item overwrites another.
constexpr int kSlotMap[RQZ_CHAMPION_SLOTS] = {19, 20, 0,  2,  3,  4,  6,  9,  8,  10, 1,  5,  7,  11, 12,
                                              13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 25, 26, 27, 28, 29};

// Printable characters of the text up to its end, then spaces.
void printable(char *out, size_t width, const char *text, size_t limit) {
    bool ended = false;
    for (size_t i = 0; i < width; ++i) {
        // Reaching the limit or a zero byte sets ended for good, so bytes behind the terminator
        // cannot show up in the padding.
        const unsigned char ch = i < limit && !ended ? (unsigned char)text[i] : 0;
        if (ch == 0) ended = true;
        out[i] = ended || ch < 32 || ch > 126 ? ' ' : (char)ch;
    }
}

void vital(uint16_t out[3], int16_t current, int16_t maximum) {
    out[0] = current > 0 ? (uint16_t)current : 0;
    // A maximum below 1 is replaced by the current value: 40 of 0 becomes 40, 40 and 80.
    out[1] = maximum >= 1 ? (uint16_t)maximum : out[0];
    const uint32_t twice = 2u * out[1];
    out[2] = (uint16_t)(twice > 65535 ? 65535 : twice);
}

void portrait(const RqzV1Champion &c, Tk1Champion *t) {
    const uint8_t *p = c.portrait;
    const size_t narrow = TK1_CHAMPION_PORTRAIT_SIZE;
    bool any = false;
    // The narrow form is taken if its part of the buffer holds a non-zero byte; otherwise the
    // remaining bytes decide whether there is a wide picture.
    for (size_t i = 0; i < narrow && !any; ++i) any = p[i] != 0;
    if (any) {
        std::memcpy(t->portrait, p, narrow);
        t->portrait_present = 1;
        return;
    }
    for (size_t i = narrow; i < sizeof c.portrait && !any; ++i) any = p[i] != 0;
    std::memset(t->portrait, 0, narrow);
    t->portrait_present = any ? 1 : 0;
    if (!any) return;
    // The wide form holds one 32-bit word a pixel: two pixels make a byte.
    auto pixel = [p](size_t word) { return (uint8_t)(p[4 * word] | p[4 * word + 1] | p[4 * word + 2] | p[4 * word + 3]); };
    // The first pixel of a pair goes in the high four bits: pixels 3 and 10 make 0x3A.
    for (size_t m = 0; m < narrow; ++m) t->portrait[m] = (uint8_t)((pixel(2 * m) << 4) | (pixel(2 * m + 1) & 15));
}

}  // namespace

int rqz_v1_runtime_m11_inventory_slot_for_rqz_slot_pc34(int slot) {
    return slot >= 0 && slot < RQZ_CHAMPION_SLOTS ? kSlotMap[slot] : -1;
}

void rqz_v1_runtime_party_mirror_receipt_init_pc34(RqzV1PartyMirrorReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    for (Tk1Champion &c : r->champions) F0600_CHAMPION_InitEmpty_Compat(&c);
    // Zero would name the first champion, so no leader has to be -1.
    r->leader = -1;
}

int rqz_v1_runtime_party_mirror_receipt_from_profile_pc34(const RqzV1Runtime *rt, RqzV1PartyMirrorReceipt *r) {
    if (!r) return 0;
    rqz_v1_runtime_party_mirror_receipt_init_pc34(r);
    if (!rt) return 0;
    r->valid = 1;
    r->level = (int32_t)rt->party_map;
    r->party_x = (int32_t)rt->party_x;
    r->party_y = (int32_t)rt->party_y;
    r->facing = (int32_t)(rt->party_direction & 3);
    // A runtime without an active party still gives a valid receipt, with its position, no
    // champions and leader -1.
    if (!rt->party_active) return 1;
    const RqzV1PartyState &p = rt->party;
    const int count = p.champion_count < 0 ? 0 : p.champion_count > 4 ? 4 : p.champion_count;
    r->champion_count = count;
    // The active champion is preferred, then the party's leader, then champion 0. With three
    // champions, active 5 and leader 2, the answer is 2.
    r->leader = rt->active_champion >= 0 && rt->active_champion < count ? rt->active_champion
                : p.leader >= 0 && p.leader < count                     ? p.leader
                : count <= 0                                            ? -1
                                                                        : 0;
    for (int i = 0; i < count; ++i) {
        const RqzV1Champion &c = p.champions[i];
        Tk1Champion &t = r->champions[i];
        t.identity = i;
        t.present = 1;
        printable(t.name, TK1_CHAMPION_NAME_SIZE, c.name, 8);
        printable(t.title, TK1_CHAMPION_TITLE_SIZE, c.title, 19);
        vital(t.health, c.health, c.max_health);
        vital(t.stamina, c.stamina, c.max_stamina);
        vital(t.mana, c.mana, c.max_mana);
        for (int k = 0; k < TK1_CHAMPION_ATTRIBUTE_COUNT; ++k) {
            t.stat_current[k] = c.statistics[k][1];
            t.stat_maximum[k] = c.statistics[k][2];
        }
        for (int k = 0; k < 4; ++k) {
            const int level = rqz_v1_runtime_get_champion_skill_level(rt, i, k);
            t.base_skill_level[k] = (int16_t)(level < 1 ? 1 : level);
        }
        for (int s = 0; s < RQZ_CHAMPION_SLOTS; ++s) t.slots[kSlotMap[s]] = c.slots[s];
        t.load = (int16_t)c.load;
        t.max_load = 0;
        t.cell = c.cell & 3;
        t.facing = c.direction & 3;
        t.wounds = c.wounds;
        t.poison = c.poison_total;
        t.food = (int16_t)c.food;
        t.water = (int16_t)c.water;
        t.action_defense = 0;
        t.action_index = c.action_index;
        portrait(c, &t);
        r->poison[i] = c.poison;
    }
    return 1;
}

void rqz_v1_runtime_view_state_receipt_init_pc34(RqzV1ViewStateReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    r->level = -1;
    r->level_word = -1;
}

int rqz_v1_runtime_view_state_receipt_from_profile_pc34(const RqzV1Runtime *rt, RqzV1ViewStateReceipt *r) {
    if (!r) return 0;
    rqz_v1_runtime_view_state_receipt_init_pc34(r);
    if (!rt) return 0;
    const RqzV1Dungeon *d = rt->own_dungeon;
    r->dungeon_present = d ? 1 : 0;
    r->level = (int32_t)rt->party_map;
    // A map number outside the dungeon leaves level_word at the -1 set by the reset.
    if (d && rt->party_map < (uint32_t)d->map_count) r->level_word = d->level_graphics[rt->party_map];
    r->party_x = (int32_t)rt->party_x;
    r->party_y = (int32_t)rt->party_y;
    r->facing = (int32_t)(rt->party_direction & 3);
    r->game_clock = (int32_t)rt->game_tick;
    return 1;
}

void rqz_v1_runtime_m11_mirror_receipt_init_pc34(RqzV1M11MirrorReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    r->level = -1;
    r->level_word = -1;
    // This has to follow the memset, which would wipe the party's own non-zero defaults.
    rqz_v1_runtime_party_mirror_receipt_init_pc34(&r->party);
    r->hand_thing = -1;
    r->hand_icon = -1;
}
