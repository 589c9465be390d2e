/*
 * Turns a parsed save body into live runtime state and turns the party back into champion
 * summaries. A resume first validates the body, then copies clock, party, facts and raw summaries
 * into the runtime, and then builds the creature group table and the timer queue from those
 * summaries, so the steps depend on their order. The staging functions are meant for a byte copy
 * of the live runtime, which shares heap pointers with it until a stage replaces them. Commit or
 * discard settles who owns those pointers by comparing the two sides, and a pointer that differs
 * belongs to one side alone.
 */
#include "rqz/runtime/rqz_v1_rqzwin_extended_state.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_runs.h"

namespace {

// Stands for "no object" in the leader's hand and for an unused item16 word. Filling a 16-bit slot
// map with 0xFF bytes gives the same value in each entry.
constexpr uint16_t kNone = 0xFFFF;

// Bounds the export loop to the four champion entries: -1 becomes 0 and 6 becomes 4.
int clamp_champions(int count) { return count < 0 ? 0 : count > 4 ? 4 : count; }

uint32_t time_word_of(const RqzV1RqzwinTimerSummary &t, int order) {
    // The summary keeps the record's four bytes as they lie; a big-endian
    // save's time word is read in its own order, or its timers would fire
    // at ticks nobody saved.
    if (order != 2) return t.time_word;
    // Reverses the four bytes, so 0x01020304 becomes 0x04030201. Only the time word needs this
    // here; the timer's other fields are used as the summary gives them.
    const uint32_t v = t.time_word;
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// The staging's checks that need no write, made first so that a
// refused save leaves even the staging copy as it was.
bool body_fits(const RqzV1RqzwinBody *b, const RqzV1Dungeon *d) {
    // These are limits of the format and of the fixed arrays. A coordinate of 32 passes here and
    // is measured against the real map size at the end.
    if (!b->first_block_verified || b->sections_verified < 5 || b->champion_count > 4 || b->party_x > 32 ||
        b->party_y > 32 || b->party_direction > 3 || b->item16_kept > RQZWIN_ITEM16_KEPT ||
        b->timers_kept > RQZWIN_TIMERS_KEPT || b->queue_kept > RQZWIN_TIMERS_KEPT)
        return false;
    for (int c = 0; c < b->champion_count; ++c)
        if (!b->champions[c].present) return false;
    if (b->timers_in_use > b->queue_kept) return false;
    // Tracks which timer records the queue has already named. With three timers in use and a queue
    // of 4, 0, 4, the third entry is refused, because one record may back only one event.
    bool named[RQZWIN_TIMERS_KEPT] = {};
    for (int i = 0; i < b->timers_in_use; ++i) {
        const uint16_t t = b->queue[i];
        if (t >= b->timers_kept || named[t]) return false;
        named[t] = true;
        if (!b->timers[t].present || b->timers[t].type == 0) return false;
    }
    // The pose must name a square of the dungeon that will play, not just
    // a value the save's format can hold.
    const int map = b->map_index;
    // Coordinates must be below the map's size: on a map 20 squares wide, x = 19 passes and x = 20
    // is refused. The map index is checked against both the dungeon's count and the array limit
    // before it indexes width and height.
    return d && d->data && map < d->map_count && map < RQZ_DUNGEON_MAX_MAPS && b->party_x < d->width[map] &&
           b->party_y < d->height[map];
}

// Guards the whole-array copies and later index use. Timer records must have been kept in full,
// one for each unit of capacity, while the queue need only cover the entries in use.
bool summaries_consistent(const RqzV1RqzwinBody *b) {
    return b->item16_kept <= RQZWIN_ITEM16_KEPT && b->timers_kept <= RQZWIN_TIMERS_KEPT &&
           b->queue_kept <= RQZWIN_TIMERS_KEPT && b->queue_kept >= b->timers_in_use &&
           b->timer_capacity >= b->timers_in_use && b->timers_kept == b->timer_capacity;
}

// The part of the checks that needs no dungeon, so it can also guard direct calls to the
// gameblock2 step. It leaves the map index unchecked.
bool gameblock2_fits(const RqzV1RqzwinBody *b) {
    if (!b->first_block_verified || b->sections_verified < 5 || b->champion_count > 4 || b->party_x > 32 ||
        b->party_y > 32 || b->party_direction > 3)
        return false;
    // Bounds the copy of the remainder into the expool block. A remainder cut short, with fewer
    // bytes copied than its length, is still accepted here; the tracing stage is the one that
    // insists on a complete one.
    return b->remainder_copied <= RQZWIN_REMAINDER_MAX && b->remainder_copied <= b->remainder_length;
}

// Drops trailing spaces, cuts to cap - 1 and zero-fills the rest, so the result is terminated
// whatever the length. "AB  " with a cap of 16 gives "AB" and 14 zero bytes. The input must itself
// be terminated, and cap must be at least 1.
void copy_trimmed(char *out, size_t cap, const char *in) {
    size_t n = std::strlen(in);
    while (n > 0 && (in[n - 1] == ' ')) --n;
    if (n > cap - 1) n = cap - 1;
    std::memcpy(out, in, n);
    std::memset(out + n, 0, cap - n);
}

// Overwrites a champion that the caller has just initialised; fields not named here keep their
// initial values. Fields called carried_ hold record data that export_champion writes back.
void apply_champion(const RqzV1RqzwinChampionSummary &s, RqzV1Champion *c) {
    copy_trimmed(c->name, 16, s.name);
    copy_trimmed(c->title, 20, s.title);
    c->carried_4008 = s.word24;
    // Record byte 29 is the cell and 28 the direction, the other way round
    // from the Atari edition's records.
    c->direction = s.bytes28_33[0] & 3;
    c->cell = s.bytes28_33[1] & 3;
    c->carried_4010[0] = s.bytes28_33[2];
    c->carried_4010[1] = s.bytes28_33[3];
    // The byte is read as signed, and any negative value means no action: 0xFF and 0x80 both
    // become 255.
    const int8_t action = (int8_t)s.bytes28_33[4];
    c->action_index = action < 0 ? 255 : (uint8_t)action;
    gk_put_le32(c->carried_4012, s.raw34_37);
    c->carried_4016[1] = s.bytes40_43[0];
    c->recruit_direction = s.bytes40_43[1];
    c->poison = s.bytes40_43[2];
    c->carried_4016[2] = s.bytes40_43[3];
    const uint16_t *w = s.words44_69;  // word i lies at record offset 44 + 2i
    c->action_event = (int16_t)w[0];
    // The same word goes to two fields. Export reads carried_4060, so a later change to
    // hide_damage_event does not alter the word that is written back.
    c->hide_damage_event = (int16_t)w[1];
    c->carried_4060 = (int16_t)w[1];
    c->status = w[2];
    c->wounds = w[3];
    c->health = (int16_t)w[4];
    c->max_health = (int16_t)w[5];
    c->stamina = (int16_t)w[6];
    c->max_stamina = (int16_t)w[7];
    c->mana = (int16_t)w[8];
    c->max_mana = (int16_t)w[9];
    c->carried_4058 = w[10];
    c->food = w[11];
    c->water = w[12];
    // The record's statistics run luck first, each as maximum, current,
    // minimum; the champion keeps luck last, minimum first.
    for (int i = 0; i < 7; ++i) {
        // Record statistic 0 goes to index 6 and the others move down by one. For i = 1 the
        // maximum, s.statistics[3], lands in statistics[0][2] and the minimum, s.statistics[5], in
        // statistics[0][0].
        const int to = i == 0 ? 6 : i - 1;
        for (int k = 0; k < 3; ++k) c->statistics[to][2 - k] = s.statistics[3 * i + k];
    }
    for (int j = 0; j < RQZ_CHAMPION_SKILLS; ++j) {
        c->experience[j] = s.skills[j].experience;
        c->temporary_experience[j] = (int16_t)s.skills[j].temporary_experience;
    }
    c->experience_valid = 1;
    // Runs after the loop above because each level is computed from the champion's own experience
    // arrays, and a skill from 4 up also reads one of the skills 0 to 2.
    for (int j = 0; j < 16; ++j)
        c->legacy_skill_levels[j] = (uint8_t)rqz_v1_rqzwin_skill_level(c->experience, c->temporary_experience, j);
    for (int i = 0; i < RQZ_CHAMPION_SLOTS; ++i) c->slots[i] = s.inventory[i];
    c->load = s.word272;
    c->shield = s.word274;
    c->carried_4048 = s.dword276;
    c->carried_4052 = s.word280;
    gk_put_le16(c->carried_4054, s.word282);
    gk_put_le16(c->carried_4054 + 2, s.word284);
    std::memcpy(c->portrait, s.bytes336_799, sizeof s.bytes336_799);
}

// The inverse of apply_champion, field by field; a change to one mapping must be made in the other
// too. The summary is zeroed first, so record parts without a counterpart in the champion come out
// as zero.
void export_champion(const RqzV1Champion &c, RqzV1RqzwinChampionSummary *s) {
    std::memset(s, 0, sizeof *s);
    s->present = 1;
    // Copies 8 bytes of the name and 16 of the title, fewer than the champion can hold. Spaces
    // trimmed on import come back as zero bytes, not as spaces.
    std::memcpy(s->name, c.name, 8);
    std::memcpy(s->title, c.title, 16);
    s->word24 = c.carried_4008;
    s->bytes28_33[0] = c.direction;
    s->bytes28_33[1] = c.cell;
    s->bytes28_33[2] = c.carried_4010[0];
    s->bytes28_33[3] = c.carried_4010[1];
    s->bytes28_33[4] = c.action_index == 255 ? 0xFF : c.action_index;
    s->raw34_37 = gk_le32(c.carried_4012);
    s->bytes40_43[0] = c.carried_4016[1];
    s->bytes40_43[1] = (uint8_t)c.recruit_direction;
    s->bytes40_43[2] = c.poison;
    s->bytes40_43[3] = c.carried_4016[2];
    uint16_t *w = s->words44_69;
    w[0] = (uint16_t)c.action_event;
    w[1] = (uint16_t)c.carried_4060;
    w[2] = c.status;
    w[3] = c.wounds;
    w[4] = (uint16_t)c.health;
    w[5] = (uint16_t)c.max_health;
    w[6] = (uint16_t)c.stamina;
    w[7] = (uint16_t)c.max_stamina;
    w[8] = (uint16_t)c.mana;
    w[9] = (uint16_t)c.max_mana;
    w[10] = c.carried_4058;
    w[11] = c.food;
    w[12] = c.water;
    for (int i = 0; i < 7; ++i) {
        // Undoes the rotation made on import: index 6 returns to the front and the triple is
        // turned back to maximum, current, minimum.
        const int from = i == 0 ? 6 : i - 1;
        for (int k = 0; k < 3; ++k) s->statistics[3 * i + k] = (uint8_t)c.statistics[from][2 - k];
    }
    for (int j = 0; j < RQZ_CHAMPION_SKILLS; ++j) {
        s->skills[j].experience = c.experience[j];
        s->skills[j].temporary_experience = (uint16_t)c.temporary_experience[j];
    }
    for (int i = 0; i < RQZ_CHAMPION_SLOTS; ++i) s->inventory[i] = c.slots[i];
    s->word272 = c.load;
    s->word274 = c.shield;
    s->dword276 = c.carried_4048;
    s->word280 = c.carried_4052;
    s->word282 = gk_le16(c.carried_4054);
    s->word284 = gk_le16(c.carried_4054 + 2);
    std::memcpy(s->bytes336_799, c.portrait, sizeof s->bytes336_799);
}

}  // namespace

// Derives a level from 1 to 16 out of permanent plus temporary experience. Both arrays must reach
// the given skill, and skills 4 and up also read a base skill. Null arrays or a skill outside 0 to
// 15 give 0, which no valid skill returns.
int rqz_v1_rqzwin_skill_level(const uint32_t *experience, const int16_t *temporary, int skill) {
    if (!experience || !temporary || skill < 0 || skill > 15) return 0;
    // The sum is 64 bits wide so that large experience values cannot wrap. The temporary part is
    // added as an unsigned 16-bit number.
    uint64_t m = (uint64_t)experience[skill] + (uint16_t)temporary[skill];
    if (skill >= 4) {
        // Skills 4 to 7 are averaged with skill 0, 8 to 11 with skill 1, and 12 to 15 with skill
        // 2. With 3000 points in skill 9 and 1000 in skill 1, the level is taken from 2000.
        const int k = (skill - 4) / 4;
        m = (m + experience[k] + (uint16_t)temporary[k]) / 2;
    }
    if (m < 500) return 1;
    int level = 1;
    // Each halving adds a level: 500 to 999 gives level 2, 1000 gives 3, and 2000 halves twice to
    // 500 and gives 4.
    while (m >= 1000) {
        m /= 2;
        ++level;
    }
    return level + 1 > 16 ? 16 : level + 1;
}

// Checks that carried objects have a holder, without writing anything. Returns 0 when consistent
// and -1 otherwise, including for a null body.
int rqz_v1_runtime_validate_rqzwin_inventory_ownership(const RqzV1RqzwinBody *b) {
    if (!b || b->champion_count >= 5) return -1;
    const uint16_t hand = b->leader_hand_object;
    // A hand value from 1 to 0xFFFD counts as a held object and needs word10 to name a present
    // champion. The values 0, 0xFFFE and 0xFFFF pass without a leader.
    if (hand >= 1 && hand <= 0xFFFD && (b->word10 >= b->champion_count || !b->champions[b->word10].present))
        return -1;
    for (int c = 0; c < b->champion_count; ++c) {
        if (!b->champions[c].present) return -1;
        for (uint16_t slot : b->champions[c].inventory)
            if (slot == 0xFFFE) return -1;
    }
    return 0;
}

// Tells whether a node of the given size in words can start at this offset. The first word of each
// page is a header whose upper 16 bits hold the node size for that page, so a node must match it,
// stay inside the page and lie on the page's grid.
int rqz_v1_runtime_expool_node_is_valid(const uint32_t *pool, uint32_t pool_words, uint32_t offset, uint32_t size) {
    if (!pool || size < 2 || size > 31 || offset >= pool_words || (uint64_t)offset + size > pool_words) return 0;
    const uint32_t in_page = offset % RQZWIN_EXPOOL_PAGE_WORDS;
    if (in_page == 0 || in_page + size > RQZWIN_EXPOOL_PAGE_WORDS) return 0;
    if ((pool[offset - in_page] >> 16) != size) return 0;
    // Nodes are packed straight after the header word: for size 4 the valid positions in a page
    // are 1, 5, 9 and so on, while 3 is refused.
    return (in_page - 1) % size == 0 ? 1 : 0;
}

// Copies the clock, party position, random seed, header facts and expool bytes. The checks come
// before the first write, so a refusal leaves the runtime unchanged. It must run before the timer
// queue is built, which takes game_tick, timers_in_use and byte_order from here.
int rqz_v1_runtime_apply_rqzwin_gameblock2_summary(RqzV1Runtime *rt, const RqzV1RqzwinBody *b) {
    if (!rt || !b || !gameblock2_fits(b)) return -1;
    const int count = b->champion_count;
    rt->timeline.tick = b->game_clock;
    rt->game_tick = b->game_clock;
    rt->party_x = b->party_x;
    rt->party_y = b->party_y;
    rt->party_map = b->map_index;
    rt->party_level = b->map_index;
    rt->party_direction = b->party_direction & 3u;
    rt->champion_count = count;
    // An index at or above the champion count means nobody and becomes -1. That covers 0xFFFF,
    // which the export writes for a missing leader.
    rt->active_champion = b->word10 < count ? b->word10 : -1;
    rt->active_champion_mirror = b->word11 < count ? b->word11 : -1;
    // An active party gets the same leader, caster and hand, so the two views do not drift apart.
    // Without one this is skipped, and the champion step fills these fields when it creates the
    // party.
    if (rt->party_active) {
        rt->party.leader = rt->active_champion;
        rt->party.magic_caster = rt->active_champion_mirror;
        rt->party.leader_hand = b->leader_hand_object ? b->leader_hand_object : kNone;
    }
    rt->rqzwin_mode = 1;
    rt->random_enabled = 1;
    rt->random_state = b->random_seed;
    RqzV1RqzwinFacts &f = rt->rqzwin.facts;
    // Keeps the hand word as saved, including 0, whereas the party's own field turns 0 into kNone.
    f.leader_hand_object = (int16_t)b->leader_hand_object;
    f.timers_in_use = b->timers_in_use;
    f.word13 = b->word13;
    f.timer_capacity = b->timer_capacity;
    f.timer_record_size = (uint16_t)b->timer_record_size;
    f.word15 = b->word15;
    f.item16_capacity = b->item16_capacity;
    f.word24 = b->word24;
    f.words16_17 = b->words16_17;
    f.words18_19 = b->words18_19;
    f.word20 = b->word20;
    f.word21 = b->word21;
    f.word22 = b->word22;
    f.byte_order = (uint16_t)b->first_block.byte_order;
    RqzV1RqzwinFirstBlockWords &w = rt->rqzwin.first_block_words;
    w.present = 1;
    std::memcpy(w.words62_125, b->first_block.bytes62_127, sizeof w.words62_125);
    // Words 126 and 127 lie (126 - 62) * 2 = 128 bytes into the block, just past the 64 words
    // copied above.
    w.words126_127 = gk_le32(b->first_block.bytes62_127 + 128);
    RqzV1RqzwinExpoolBlock &e = rt->rqzwin.expool;
    // Cleared first so that no bytes of an earlier save remain behind a shorter remainder. The
    // hash covers only the copied bytes.
    std::memset(e.bytes, 0, sizeof e.bytes);
    e.present = b->remainder_length != 0;
    e.length = b->remainder_length;
    e.copied = b->remainder_copied;
    e.too_long = b->remainder_too_long;
    std::memcpy(e.bytes, b->remainder, b->remainder_copied);
    e.hash = rqz_v1_rqzwin_fnv1a32(e.bytes, b->remainder_copied);
    return 0;
}

// Makes the party active and rebuilds it from the body. The count limit protects the four-entry
// champion arrays.
int rqz_v1_runtime_apply_rqzwin_champion_summaries(RqzV1Runtime *rt, const RqzV1RqzwinBody *b) {
    if (!rt || !b || b->champion_count > 4) return -1;
    const int count = b->champion_count;
    RqzV1PartyState &p = rt->party;
    rt->party_active = 1;
    p.facing = b->party_direction & 3;
    p.map_x = b->party_x;
    p.map_y = b->party_y;
    p.leader = b->word10 < count ? b->word10 : -1;
    p.magic_caster = b->word11 < count ? b->word11 : -1;
    p.champion_count = count;
    p.leader_hand = b->leader_hand_object ? b->leader_hand_object : kNone;
    for (int c = 0; c < 4; ++c) {
        // All four entries are initialised, also those beyond the count, so a party of two does
        // not keep the third and fourth champions of the previous game.
        rqz_v1_champion_init(&p.champions[c]);
        if (c < count && b->champions[c].present) apply_champion(b->champions[c], &p.champions[c]);
    }
    rt->active_champion = p.leader;
    rt->active_champion_mirror = p.magic_caster;
    return 0;
}

// Keeps the raw item16, timer and queue summaries in the runtime. The two materialize functions
// read them from there, not from the body, so this has to come first.
int rqz_v1_runtime_apply_rqzwin_body_runtime_summaries(RqzV1Runtime *rt, const RqzV1RqzwinBody *b) {
    if (!rt || !b || !summaries_consistent(b)) return -1;
    RqzV1RqzwinBodySummaries &s = rt->rqzwin.summaries;
    s.present = 1;
    s.party_tail = b->party_tail;
    s.item16_kept = b->item16_kept;
    s.item16_total = b->item16_total;
    std::memcpy(s.item16, b->item16, sizeof s.item16);
    s.timers_kept = b->timers_kept;
    s.timers_total = b->timers_total;
    std::memcpy(s.timers, b->timers, sizeof s.timers);
    s.queue_kept = b->queue_kept;
    s.queue_total = b->queue_total;
    std::memcpy(s.queue, b->queue, sizeof s.queue);
    // Marks each slot as unmapped, since no events exist for these timers yet. The timer queue
    // step replaces the map.
    std::memset(s.slot_map, 0xFF, sizeof s.slot_map);
    s.timer_record_size = b->timer_record_size;
    return 0;
}

// Builds the group table from the stored summaries and returns the number of groups. The table is
// assembled locally and assigned last, so a refusal leaves the old one in place.
int rqz_v1_runtime_materialize_rqzwin_item16_summaries(RqzV1Runtime *rt) {
    if (!rt) return -1;
    const RqzV1RqzwinBodySummaries &s = rt->rqzwin.summaries;
    // A total of 0 skips the completeness check; any other total must equal the number kept,
    // because a partial list would lose groups.
    if (s.item16_kept < 0 || s.item16_kept > RQZWIN_ITEM16_KEPT || (s.item16_total && s.item16_kept != s.item16_total))
        return -1;
    for (int i = 0; i < s.item16_kept; ++i)
        if (!s.item16[i].present) return -1;
    RqzV1Item16GroupTable table{};
    table.total = s.item16_total;
    for (int i = 0; i < s.item16_kept && table.count < RQZ_RQZWIN_ITEM16_GROUPS; ++i) {
        const RqzV1RqzwinItem16Summary &m = s.item16[i];
        // Unused records are skipped, so the table can hold fewer groups than there are records,
        // and a group's index need not match its record's.
        if (m.word == kNone) continue;
        RqzV1Item16Group &g = table.groups[table.count++];
        g.present = 1;
        g.word = m.word;
        // Keeps the index in bits 0 to 9 and the top two bits, and sets type 4 in between: word
        // 0x8005 becomes thing 0x9005. The location stays -1 until the group is claimed.
        g.thing = (uint16_t)((m.word & 0x3FF) | (4u << 10) | (m.word & 0xC000));
        g.map = g.x = g.y = -1;
        std::memcpy(g.bytes2_9, m.bytes, 8);
        g.bytes10_11 = gk_le16(m.bytes + 8);
        g.bytes12_15 = gk_le32(m.bytes + 10);
    }
    rt->rqzwin.item16_groups = table;
    return table.count;
}

// Gives the event a slot of its own without comparing it to queued ones, so two timers with equal
// fields stay two events. Returns the slot in events, not the heap position, or -1 when the queue
// is full. The event's type must not be 0, since 0 marks a free slot.
int rqz_v1_runtime_append_unmerged_map_timer_to_queue(Tk1V1EventQueue *q, const Tk1V1Event *event) {
    if (!q || !event || q->count >= kTk1V1EventQueueCapacity || q->first_free >= kTk1V1EventQueueCapacity)
        return -1;
    uint32_t slot = q->first_free;
    while (slot < kTk1V1EventQueueCapacity && q->events[slot].type != 0) ++slot;
    if (slot >= kTk1V1EventQueueCapacity) return -1;
    q->events[slot] = *event;
    // Moves first_free to the next free slot, or to the capacity when none is left, so that the
    // next append starts its search in the right place.
    uint32_t next = slot + 1;
    while (next < kTk1V1EventQueueCapacity && q->events[next].type != 0) ++next;
    q->first_free = next;
    q->heap[q->count] = (uint16_t)slot;
    // The count is raised before the call takes effect, so the placement routine already sees the
    // new entry as part of the heap while it receives that entry's index.
    tk1v1_event_fix_placement(q, (int)q->count++);
    return (int)slot;
}

// Builds the event queue and the timer pool together from the stored summaries. Both are local
// until the end, so any refusal leaves the runtime's timeline and pool as they were. Returns the
// number of timers queued.
int rqz_v1_runtime_materialize_rqzwin_timer_queue(RqzV1Runtime *rt) {
    if (!rt) return -1;
    RqzV1RqzwinBodySummaries &s = rt->rqzwin.summaries;
    const int in_use = rt->rqzwin.facts.timers_in_use;
    if (s.queue_kept > RQZWIN_TIMERS_KEPT || s.timers_kept > RQZWIN_TIMERS_KEPT ||
        (s.queue_total && s.queue_kept != s.queue_total) || (s.timers_total && s.timers_kept != s.timers_total) ||
        in_use > s.queue_kept)
        return -1;
    Tk1V1EventQueue q;
    tk1v1_event_queue_init(&q, rt->game_tick);
    uint16_t slot_map[RQZWIN_TIMERS_KEPT];
    std::memset(slot_map, 0xFF, sizeof slot_map);
    RqzV1RqzwinTimerPool pool;
    rqz_v1_rqzwin_pool_clear(&pool);
    bool named[RQZWIN_TIMERS_KEPT] = {};
    const int order = rt->rqzwin.facts.byte_order;
    for (int i = 0; i < in_use; ++i) {
        const uint16_t t = s.queue[i];
        // A timer named twice would become two live events for one pool
        // record; the save is refused instead.
        if (t >= s.timers_kept || named[t] || !s.timers[t].present || s.timers[t].type == 0) return -1;
        named[t] = true;
        const RqzV1RqzwinTimerSummary &m = s.timers[t];
        Tk1V1Event e{};
        e.map_time = time_word_of(m, order);
        e.type = m.type;
        e.priority = m.byte5;
        e.x = m.x;
        e.y = m.y;
        e.cell = m.byte8;
        e.effect = m.byte9;
        const int slot = rqz_v1_runtime_append_unmerged_map_timer_to_queue(&q, &e);
        if (slot < 0 || slot >= RQZWIN_TIMERS_KEPT) return -1;
        // Links the event's slot to the timer's position in the saved queue, and pool.heap leads
        // from there to the record. If the saved queue starts 5, 2, the first event's slot maps to
        // position 0, which holds record 5.
        slot_map[slot] = (uint16_t)i;
        RqzV1RqzwinTimer &r = pool.records[t];
        r.live = 1;
        r.time = e.map_time;
        r.type = m.type;
        r.byte5 = m.byte5;
        r.x = m.x;
        r.y = m.y;
        r.byte8 = m.byte8;
        r.byte9 = m.byte9;
        r.sequence = m.sequence;
        r.map = m.map;
        // Records keep their saved index in the pool, even though the events receive slots in
        // queue order.
        r.own_index = t;
        pool.heap[i] = t;
        pool.slot_map[slot] = (uint16_t)i;
    }
    pool.live = 1;
    pool.capacity = pool.end_count = (uint32_t)s.timers_kept;
    pool.heap_count = (uint32_t)in_use;
    pool.next_sequence = (uint32_t)in_use;
    // Finds the lowest record that is not live: with 0, 1 and 3 live the mark is 2. Records the
    // queue did not name were never copied into the pool and count as free.
    uint32_t free_mark = 0;
    while (free_mark < pool.capacity && pool.records[free_mark].live) ++free_mark;
    pool.free_mark = free_mark;
    rt->timeline = q;
    std::memcpy(s.slot_map, slot_map, sizeof slot_map);
    rt->rqzwin_timers = pool;
    return in_use;
}

// Looks up each unclaimed group in the runtime's own dungeon and records where it stands. Groups
// not found stay unclaimed and are tried again on a later call. With schedule set, a claimed
// group's square also gets a movement event. Returns only the number claimed by this call.
int rqz_v1_runtime_claim_rqzwin_item16_ai_ownership_internal(RqzV1Runtime *rt, int schedule) {
    if (!rt || !rt->own_dungeon || !rt->own_dungeon->data) return 0;
    RqzV1Item16GroupTable &table = rt->rqzwin.item16_groups;
    int claimed = 0;
    for (int i = 0; i < table.count && i < RQZ_RQZWIN_ITEM16_GROUPS; ++i) {
        RqzV1Item16Group &g = table.groups[i];
        if (!g.present || g.claimed) continue;
        g.thing = (uint16_t)((g.thing & ~(15u << 10)) | (4u << 10));
        int map, x, y;
        if (!rqz_v1_runtime_find_group_thing_location(rt->own_dungeon, g.thing, &map, &x, &y)) continue;
        g.claimed = 1;
        g.map = map;
        g.x = x;
        g.y = y;
        ++claimed;
        if (!schedule || map < 0 || x < 0 || y < 0) continue;
        // A reference to the live timeline, so events added earlier in this loop are seen too: two
        // groups on one square share a single event, and only the first has movement_event set by
        // it.
        const Tk1V1EventQueue &q = rt->timeline;
        bool queued = false;
        for (uint32_t p = 0; p < q.count && !queued; ++p) {
            const Tk1V1Event &e = q.events[q.heap[p]];
            queued = e.type == 37 && (int)(e.map_time >> 24) == map && e.x == x && e.y == y;
        }
        if (queued) continue;
        int length = 0;
        const uint8_t *rec = rqz_v1_runtime_linked_group_record_pc34(rt->own_dungeon, g.thing, map, x, y, &length);
        // A missing or too short record counts as type 0.
        const int type = rec && length > 4 ? rec[4] : 0;
        Tk1V1Event e{};
        // The map goes in the top byte and the next tick in the lower 24 bits: map 3 at tick 100
        // gives 0x03000065. The search above reads the map back with the same shift.
        e.map_time = ((uint32_t)map << 24) | ((rt->game_tick + 1) & 0xFFFFFFu);
        e.type = 37;
        // Slower creatures get a lower priority value. Types from 27 up get 0 and never reach the
        // movement lookup.
        e.priority = (uint8_t)(type >= 27 ? 0 : 255 - rqz_v1_creature_movement_ticks(type));
        e.x = (uint8_t)x;
        e.y = (uint8_t)y;
        if (tk1v1_event_add(&rt->timeline, &e) >= 0) g.movement_event = 1;
    }
    return claimed;
}

int rqz_v1_runtime_claim_rqzwin_item16_ai_ownership(RqzV1Runtime *rt) {
    return rqz_v1_runtime_claim_rqzwin_item16_ai_ownership_internal(rt, 1);
}

// Runs the full resume on a staging runtime, checking against the given dungeon or, when that is
// null, the runtime's own. The steps below must stay in this order, since each materialize step
// reads what the earlier ones stored. They can still refuse after those writes, so on -1 the
// caller has to throw the staging copy away.
int rqz_v1_runtime_stage_rqzwin_resume_report_on(RqzV1Runtime *rt, const RqzV1RqzwinBody *b,
                                                 const RqzV1Dungeon *dungeon) {
    if (!rt || !b) return -1;
    if (!body_fits(b, dungeon ? dungeon : rt->own_dungeon) || !summaries_consistent(b) ||
        rqz_v1_runtime_validate_rqzwin_inventory_ownership(b) != 0 || !gameblock2_fits(b))
        return -1;
    if (rqz_v1_runtime_apply_rqzwin_gameblock2_summary(rt, b) != 0 ||
        rqz_v1_runtime_apply_rqzwin_champion_summaries(rt, b) != 0 ||
        rqz_v1_runtime_apply_rqzwin_body_runtime_summaries(rt, b) != 0 ||
        rqz_v1_runtime_materialize_rqzwin_item16_summaries(rt) < 0 ||
        rqz_v1_runtime_materialize_rqzwin_timer_queue(rt) < 0)
        return -1;
    return 0;
}

int rqz_v1_runtime_stage_rqzwin_resume_report(RqzV1Runtime *rt, const RqzV1RqzwinBody *b) {
    return rqz_v1_runtime_stage_rqzwin_resume_report_on(rt, b, nullptr);
}

// Reads the trace bits from the expool block, so the gameblock2 step must have run before.
// Returning 0 does not mean traces exist: no expool, or no entry of this kind, also gives 0, and
// only t.present tells them apart. An incomplete expool or a wrong entry size gives -1.
int rqz_v1_runtime_stage_rqzwin_dsa_tracing(RqzV1Runtime *rt) {
    if (!rt) return -1;
    RqzV1RqzwinDsaTracing &t = rt->rqzwin.dsa_tracing;
    std::memset(&t, 0, sizeof t);
    t.inspected = 1;
    t.kind = RQZWIN_KIND_DSA_TRACES;
    const RqzV1RqzwinExpoolBlock &e = rt->rqzwin.expool;
    if (!e.present) return 0;
    if (e.too_long || e.copied != e.length || e.copied > RQZWIN_REMAINDER_MAX) return -1;
    const uint8_t *data = nullptr;
    size_t n = 0;
    if (!rqz_v1_rqzwin_expool_locate(e.bytes, (size_t)e.copied, RQZWIN_KIND_DSA_TRACES, &data, &n)) return 0;
    if (n != 32) return -1;
    t.present = 1;
    t.size = 32;
    for (int i = 0; i < 8; ++i) {
        t.words[i] = gk_le32(data + 4 * i);
        // Eight words make 256 flags, and bits_set counts those that are on; a word of 0x80000001
        // adds 2.
        t.bits_set += (uint32_t)__builtin_popcount(t.words[i]);
    }
    t.hash = rqz_v1_rqzwin_fnv1a32(data, 32);
    return 0;
}

int rqz_v1_runtime_stage_rqzwin_dsa_programs(RqzV1Runtime *rt, const uint8_t *bytes, size_t size) {
    if (!rt || !bytes) return -1;
    // Imported into a state of its own: the copy still shares the live
    // runtime's programs, which only the staging commit may free.
    RqzV1DsaState *fresh = static_cast<RqzV1DsaState *>(std::calloc(1, sizeof(RqzV1DsaState)));
    if (!fresh) return -1;
    const int count = rqz_v1_vorrag_import_extended_save_dsas(fresh, bytes, size);
    if (count >= 0) {
        // Takes over the imported programs; only the holder struct is freed below. Because the
        // pointer now differs from the live runtime's, commit and discard can tell that these
        // programs are new. On a negative count the staging state is not touched.
        std::memcpy(rt->dsa.dsas, fresh->dsas, sizeof fresh->dsas);
        rt->dsa.programs = fresh->programs;
        rt->dsa.program_count = fresh->program_count;
    }
    std::free(fresh);
    return count;
}

// Stages the programs, a raw copy of the DSA section and the tail text with its metadata. If an
// allocation fails after the programs were staged, the runtime already holds them, and discarding
// the copy releases them.
int rqz_v1_runtime_stage_rqzwin_extended_state(RqzV1Runtime *rt, const uint8_t *bytes, size_t size,
                                               const RqzV1RqzwinExtendedFeatures *f,
                                               const RqzV1RqzwinExtendedTail *t) {
    // The offset is checked before it is subtracted, so the second test cannot wrap. With size 100
    // and offset 90, a length of 10 passes and 11 is refused.
    if (!rt || !bytes || !f || !t || !f->present || !t->present || t->text_offset > size ||
        t->text_length > size - t->text_offset)
        return -1;
    if (rqz_v1_runtime_stage_rqzwin_dsa_programs(rt, bytes, size) < 0) return -1;
    RqzV1RqzwinDsaSection section;
    uint8_t *kept = nullptr;
    // The section copy is optional: if none is found, the pointer stays null and the length
    // becomes 0, and staging goes on.
    if (rqz_v1_rqzwin_512_inspect_extended_dsa_section(bytes, size, &section, nullptr) == RQZWIN_OK &&
        section.present && section.end <= size && section.end > section.start) {
        kept = static_cast<uint8_t *>(std::malloc(section.end - section.start));
        if (!kept) return -1;
        std::memcpy(kept, bytes + section.start, section.end - section.start);
    }
    char *text = static_cast<char *>(std::malloc((size_t)t->text_length + 1));
    if (!text) {
        std::free(kept);
        return -1;
    }
    std::memcpy(text, bytes + t->text_offset, t->text_length);
    text[t->text_length] = '\0';
    RqzV1RqzwinExtendedMetadata &m = rt->rqzwin.metadata;
    // The previous text belongs to whatever runtime this one was copied
    // from; the staging commit frees it, not this step.
    m.present = 1;
    // The flags go above the low byte: parameter_a 0x12 with flags 3 gives 0x0312.
    m.parameters = (uint16_t)(f->parameter_a | (f->flags << 8));
    m.flag_word = f->flag_word;
    // The carried groups are cut differently on the two sides: carried76_91 is split at 84 between
    // two targets, and bytes 4 to 7 of carried40_55 are not kept.
    std::memcpy(m.carried40_43, f->carried40_55, 4);
    std::memcpy(m.carried48_63, f->carried40_55 + 8, 8);
    std::memcpy(m.carried48_63 + 8, f->carried56_63, 8);
    std::memcpy(m.carried68_83, f->carried68_75, 8);
    std::memcpy(m.carried68_83 + 8, f->carried76_91, 8);
    std::memcpy(m.carried84_91, f->carried76_91 + 8, 8);
    m.carried92 = f->carried92;
    std::memcpy(m.carried96_103, f->carried96_103, 8);
    m.tail_text = text;
    m.dsa_section = kept;
    m.dsa_section_length = kept ? section.end - section.start : 0;
    // The length leaves out the terminator added above.
    m.tail_text_length = t->text_length;
    m.tail_text_hash = t->text_hash;
    m.skin_records = t->skin_records_flag;
    std::memcpy(m.skins, t->skins, sizeof m.skins);
    // The staging copy still carries the map of whatever game it was copied
    // from; the resumed game's scripts are bound from its own table.
    rqz_v1_runtime_bind_rqzwin_dsa_level_map(rt);
    return 0;
}

// Records where the resumed state came from. The body hash runs from body_offset to the end of the
// file, and an offset equal to the size is allowed and hashes nothing. A null path leaves the path
// empty, and a long one is cut to fit.
int rqz_v1_runtime_stage_rqzwin_provenance(RqzV1Runtime *rt, const char *path, const uint8_t *bytes, size_t size,
                                           size_t body_offset, const RqzV1RqzwinBody *b) {
    if (!rt || !bytes || !b || body_offset > size) return -1;
    RqzV1RqzwinProvenance &p = rt->rqzwin.provenance;
    std::memset(&p, 0, sizeof p);
    p.present = 1;
    p.file_size = size;
    p.body_offset = body_offset;
    p.file_hash = rqz_v1_rqzwin_fnv1a32(bytes, size);
    p.body_hash = rqz_v1_rqzwin_fnv1a32(bytes + body_offset, size - body_offset);
    p.remainder_hash = b->remainder_hash;
    p.words26_27 = b->first_block.words26_27;
    p.key_kind = (uint8_t)b->first_block.verdict;
    p.byte257 = (uint8_t)(b->first_block.word0 >> 8);
    if (path) {
        std::strncpy(p.path, path, sizeof p.path - 1);
        p.path[sizeof p.path - 1] = '\0';
    }
    return 0;
}

void rqz_v1_runtime_reset_rqzwin_extended_metadata(RqzV1Runtime *rt) {
    if (!rt) return;
    char *text = rt->rqzwin.metadata.tail_text;
    uint8_t *section = rt->rqzwin.metadata.dsa_section;
    std::memset(&rt->rqzwin.metadata, 0, sizeof rt->rqzwin.metadata);
    // Zero is not the empty state for the skins, so they are set to 0xFF after the general
    // clearing.
    std::memset(rt->rqzwin.metadata.skins, 0xFF, sizeof rt->rqzwin.metadata.skins);
    // Reset keeps the owned text and section for the cleanup to free.
    rt->rqzwin.metadata.tail_text = text;
    rt->rqzwin.metadata.dsa_section = section;
    // Level bindings and execution traces are cleared along with the metadata, so they do not
    // outlast the save they came from.
    rqz_v1_dsa_level_map_clear(&rt->dsa_levels);
    rqz_v1_dsa_last_execution_reset(&rt->dsa_last);
    std::memset(&rt->dsa_receipt, 0, sizeof rt->dsa_receipt);
}

// Frees the owned text and section. Do not call it on a staging copy that still shares these
// pointers with the live runtime, since the live side would be left with freed memory; discard
// handles that case.
void rqz_v1_runtime_cleanup_rqzwin_extended_state(RqzV1Runtime *rt) {
    if (!rt) return;
    std::free(rt->rqzwin.metadata.tail_text);
    // The pointers must be null before the reset below, which carries them over and would
    // otherwise keep freed addresses.
    rt->rqzwin.metadata.tail_text = nullptr;
    std::free(rt->rqzwin.metadata.dsa_section);
    rt->rqzwin.metadata.dsa_section = nullptr;
    rqz_v1_runtime_reset_rqzwin_extended_metadata(rt);
}

// Applies a body without checking the position against a dungeon, and requires a valid expool tail
// instead. It stops at the stored summaries: the group table and timer queue are not built here.
int rqz_v1_runtime_apply_rqzwin_resume_report(RqzV1Runtime *rt, const RqzV1RqzwinBody *b) {
    if (!rt || !b || !rqz_v1_rqzwin_512_validate_appended_expool_tail(b)) return -1;
    if (!gameblock2_fits(b) || !summaries_consistent(b) || rqz_v1_runtime_validate_rqzwin_inventory_ownership(b))
        return -1;
    if (rqz_v1_runtime_apply_rqzwin_gameblock2_summary(rt, b) != 0 ||
        rqz_v1_runtime_apply_rqzwin_champion_summaries(rt, b) != 0 ||
        rqz_v1_runtime_apply_rqzwin_body_runtime_summaries(rt, b) != 0)
        return -1;
    return 0;
}

// Hands out a copy of the provenance, or returns -1 and leaves out alone when none has been
// staged.
int rqz_v1_runtime_get_rqzwin_save_provenance(const RqzV1Runtime *rt, RqzV1RqzwinProvenance *out) {
    if (!rt || !out || !rt->rqzwin.provenance.present) return -1;
    *out = rt->rqzwin.provenance;
    return 0;
}

// Fills a body with the party and its champions and returns their number. Timers, item16 records
// and the clock stay zero, so this is not a complete body to resume from.
int rqz_v1_runtime_export_rqzwin_champion_summaries(const RqzV1Runtime *rt, RqzV1RqzwinBody *out) {
    if (!rt || !out || !rt->party_active) return -1;
    std::memset(out, 0, sizeof *out);
    // Sets the marks that gameblock2_fits demands, as no parser has run over this body.
    out->first_block_verified = 1;
    out->sections_verified = 5;
    const int count = clamp_champions(rt->party.champion_count);
    out->champion_count = (uint16_t)count;
    out->party_x = (uint16_t)rt->party_x;
    out->party_y = (uint16_t)rt->party_y;
    out->map_index = (uint16_t)rt->party_map;
    out->party_direction = (uint16_t)(rt->party_direction & 3);
    // The cast turns -1 into 0xFFFF, which the apply functions read back as no leader.
    out->word10 = (uint16_t)(rt->party.leader >= 0 && rt->party.leader < count ? rt->party.leader : -1);
    out->word11 = (uint16_t)(rt->party.magic_caster >= 0 && rt->party.magic_caster < count ? rt->party.magic_caster : -1);
    const uint16_t hand = rt->party.leader_hand;
    out->leader_hand_object = hand ? hand : kNone;
    for (int c = 0; c < count; ++c) export_champion(rt->party.champions[c], &out->champions[c]);
    return count;
}

// Makes the staged state live. Old allocations are freed only where the copy holds a different
// pointer, and before the overwrite, which would lose them. Afterwards live owns everything the
// copy points to, so the copy must not be cleaned up as an owner.
void rqz_v1_runtime_commit_rqzwin_staging(RqzV1Runtime *live, const RqzV1Runtime *copy) {
    if (!live || !copy || live == copy) return;
    if (live->rqzwin.metadata.tail_text != copy->rqzwin.metadata.tail_text) std::free(live->rqzwin.metadata.tail_text);
    if (live->dsa.programs != copy->dsa.programs) rqz_v1_dsa_free_imported_actions(&live->dsa);
    if (live->rqzwin.metadata.dsa_section != copy->rqzwin.metadata.dsa_section)
        std::free(live->rqzwin.metadata.dsa_section);
    std::memcpy(live, copy, sizeof *live);
    // The current level is a setting outside the runtime, so it has to follow the resumed map, but
    // only when this runtime's dungeon is the current one.
    if (live->own_dungeon && rqz_v1_dungeon_get_current() == live->own_dungeon)
        rqz_v1_dungeon_set_current_level((int)live->party_map);
}

// Drops a staging copy that will not be committed, freeing only what it does not share with live.
// Pass null for live only when the copy shares nothing, since everything it holds is then freed.
void rqz_v1_runtime_discard_rqzwin_staging(RqzV1Runtime *copy, const RqzV1Runtime *live) {
    if (!copy || copy == live) return;
    if (!live || copy->rqzwin.metadata.tail_text != live->rqzwin.metadata.tail_text)
        std::free(copy->rqzwin.metadata.tail_text);
    // Pointing back at the live text makes a second discard harmless, because the pointers then
    // match and nothing is freed again.
    copy->rqzwin.metadata.tail_text = live ? live->rqzwin.metadata.tail_text : nullptr;
    if (!live || copy->rqzwin.metadata.dsa_section != live->rqzwin.metadata.dsa_section)
        std::free(copy->rqzwin.metadata.dsa_section);
    copy->rqzwin.metadata.dsa_section = live ? live->rqzwin.metadata.dsa_section : nullptr;
    copy->rqzwin.metadata.dsa_section_length = live ? live->rqzwin.metadata.dsa_section_length : 0;
    if (!live || copy->dsa.programs != live->dsa.programs) rqz_v1_dsa_free_imported_actions(&copy->dsa);
    if (live) {
        // Restores the sharing with live after the copy's own programs are gone, for the same
        // reason as with the text.
        copy->dsa.programs = live->dsa.programs;
        copy->dsa.program_count = live->dsa.program_count;
    }
}
