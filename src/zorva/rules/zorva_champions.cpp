// The champion roster, the party, encumbrance, the pool blob, the champion
// panel rectangles and the formation.
#include "zorva/rules/zorva_champions.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_bytes.h"
#include "zorva/rules/zorva_items.h"
#include "zorva/formats/zorva_rlowfix.h"

namespace {

// Loads, changes and saves a pool of champion records, and applies the load, stamina, panel and
// formation rules that go with them. The pool is filled from resource bytes or from a saved blob.
// Recruiting and leader changes then edit its party list, whose entries are roster indexes into
// the champion array. A party slot and a roster index are different numbers, and -1 stands for an
// empty slot or a refusal. The encumbrance rules read the stored load and max_load, so those must
// be recalculated after a change. Panel rectangles and formations live in arrays of their own and
// never touch the pool.
constexpr size_t k_min_rlowfix = 440, k_player_block = 1288, k_record = 64;

// Tests both limits because roster_count is plain data: the slot limit still protects the champion
// array when the count is larger.
bool in_roster(const ZorvaChampionPool *pool, int index) {
    return index >= 0 && index < pool->roster_count && index < ZORVA_POOL_SLOTS;
}

// Turns a roster index into its party slot by a linear search, or gives -1 if the champion has not
// been recruited. Slot 0 is a valid answer, so callers must compare with 0 and not test for truth.
int party_slot_of(const ZorvaChampionPool *pool, int roster_index) {
    for (int s = 0; s < pool->party_count && s < ZORVA_PARTY_MAX; ++s) {
        if (pool->party[s] == roster_index) return s;
    }
    return -1;
}

// Ties favour the earlier skill.
int champion_class(const int32_t s[4]) {
    // Strict against s[0] and loose against later skills, which is what settles ties: {5,7,7,2}
    // gives 1 and {5,5,5,5} gives 0.
    if (s[1] > s[0] && s[1] >= s[2] && s[1] >= s[3]) return 1;
    // s[1] needs no test here: had it beaten s[2] while s[2] passes both tests, the line above
    // would have returned. {5,5,7,7} gives 2.
    if (s[2] > s[0] && s[2] >= s[3]) return 2;
    if (s[3] > s[0]) return 3;
    return 0;
}

}  // namespace

// Starts from attributes[1], scales by remaining stamina, then applies status penalties in turn.
// With attribute 40, stamina 50 of 100 and flags 8 and 1 set: 420, halved to 210, less 52 is 158,
// less 19 is 139, rounded down to 130.
int zorva_champion_get_maximum_load(const ZorvaChampion *c) {
    if (!c) return 100;
    int64_t capacity = (int64_t)c->attributes[1] * 8 + 100;
    // A max_stamina below 1 would divide by zero, so it skips the scaling. The product is 64-bit
    // so that it cannot overflow before the division.
    if (c->max_stamina >= 1 && c->stamina < c->max_stamina)
        capacity = capacity * c->stamina / c->max_stamina;
    if (c->status_flags & 8) capacity -= capacity >> 2;
    // However many bits other than 8 are set, this eighth is taken once, from what the previous
    // cut left.
    if (c->status_flags & ~8) capacity -= capacity >> 3;
    capacity = capacity / 10 * 10;
    // The floor of 1 lets zorva_champion_get_movement_ticks divide by the result.
    return capacity < 1 ? 1 : (int)capacity;
}

// Works from a freshly computed capacity, not from max_load. A load up to capacity costs 1 tick.
// Just above it the cost jumps: load 101 on capacity 100 gives 15 - 10 = 5, and load 150 gives 22
// - 10 = 12.
int zorva_champion_get_movement_ticks(const ZorvaChampion *c) {
    if (!c) return 1;
    const int capacity = zorva_champion_get_maximum_load(c);
    if (c->load <= capacity) return 1;
    uint32_t ticks = (uint32_t)((int64_t)c->load * 15 / capacity);
    if (ticks < 11) ticks = 11;
    return (int)ticks - 10;
}

// Spends stamina and turns half of any shortfall into wounds: stamina 10 less 25 leaves a deficit
// of 15, so stamina becomes 0 and 7 hit points go. A negative amount restores stamina up to the
// maximum. Champions not marked alive are left alone.
void zorva_champion_decrement_stamina(ZorvaChampion *c, int amount) {
    if (!c || !c->alive) return;
    c->change_flags |= ZORVA_CHANGE_VITALS;
    c->stamina -= amount;
    if (c->stamina > 0) {
        if (c->stamina > c->max_stamina) c->stamina = c->max_stamina;
        return;
    }
    const int deficit = -c->stamina;
    c->stamina = 0;
    c->hit_points -= deficit >> 1;
    if (c->hit_points <= 0) {
        c->hit_points = 0;
        c->alive = 0;
        // Only the flag records the death here. The function sees no pool, so moving the
        // leadership is left to zorva_v1_champion_on_death_update_leader.
        c->change_flags |= ZORVA_CHANGE_DIED;
    }
}

// Sums item weights from scratch, so it can be called after any change of items. Ids without a
// definition weigh nothing, and max_load is not updated.
void zorva_champion_recalc_load(ZorvaChampion *c) {
    if (!c) return;
    int total = 0;
    for (uint8_t item : c->inventory) {
        // Inventory bytes mark an empty place with 255, while the 32-bit equipment entries below
        // use a negative number.
        if (item == 255) continue;
        if (const ZorvaItemDef *d = zorva_itemdef_get(item)) total += d->weight;
    }
    for (int32_t item : c->equipment) {
        if (item < 0) continue;
        if (const ZorvaItemDef *d = zorva_itemdef_get(item)) total += d->weight;
    }
    c->load = total;
    c->change_flags |= ZORVA_CHANGE_LOAD;
}

// Finds a text table and a block of player records by their tags, then builds the roster from
// both. The tag and table checks come before the pool is cleared, so a failure there leaves it as
// it was. A bad text index found later leaves a cleared, partly filled pool with roster_count 0.
// Returns 1 on success and 0 on failure.
int zorva_v1_champions_init_from_rlowfix(ZorvaChampionPool *pool, const uint8_t *bytes,
                                         size_t size) {
    if (!pool || !bytes || size < k_min_rlowfix || std::memcmp(bytes, "RES*", 4) != 0) return 0;
    int64_t tabl = -1;
    for (size_t o = 0; o + k_min_rlowfix <= size; ++o) {
        // There is no break, so the last TABL with at least 440 bytes from its tag to the end is
        // the one used.
        if (std::memcmp(bytes + o, "TABL", 4) == 0) tabl = (int64_t)o;
    }
    if (tabl < 0) return 0;
    ZorvaRlowfixTable table;
    if (!zorva_v1_rlowfix_tabl_parse(bytes, size, (uint32_t)tabl, &table) || !table.valid) return 0;
    int64_t players = -1;
    // Takes the first PLRD that has CRET exactly 1288 bytes after it, so a chance PLRD elsewhere
    // is passed over. The bound keeps both four-byte compares inside the data.
    for (size_t o = 0; o + k_player_block + 4 <= size; ++o) {
        if (std::memcmp(bytes + o, "PLRD", 4) == 0 &&
            std::memcmp(bytes + o + k_player_block, "CRET", 4) == 0) {
            players = (int64_t)o;
            break;
        }
    }
    if (players < 0) return 0;
    std::memset(pool, 0, sizeof *pool);
    // The clearing above left zeros, and 0 is a valid roster index, so empty slots and the missing
    // leader need an explicit -1.
    for (int32_t &p : pool->party) p = -1;
    pool->leader_slot = -1;
    for (int i = 0; i < ZORVA_ROSTER_COUNT; ++i) {
        // Records follow an 8-byte block header: champion 2 starts at players + 136. The 1288-byte
        // block has room for 20 records, as 8 + 20 * 64 = 1288.
        const uint8_t *r = bytes + players + 8 + k_record * (size_t)i;
        ZorvaChampion &c = pool->champions[i];
        for (int k = 0; k < 6; ++k) {
            // Each index comes straight from the data and must be checked before it selects from
            // table.values.
            if (r[k] >= ZORVA_RLOWFIX_TABLE_VALUES) return 0;
            c.text_indexes[k] = r[k];
            c.text_references[k] = table.values[r[k]];
        }
        c.hit_points = c.max_hit_points = gk_be16(r + 6);
        c.stamina = c.max_stamina = gk_be16(r + 8);
        c.mana = c.max_mana = gk_be16(r + 10);
        for (int k = 0; k < 7; ++k) c.attributes[k] = r[12 + k];
        for (int k = 0; k < 4; ++k) c.skills[k] = r[19 + k];
        c.extra_byte = r[23];
        c.champion_class = champion_class(c.skills);
        c.present = 1;
        c.spare = -1;
        std::memset(c.inventory, 255, sizeof c.inventory);
        for (int k = 0; k < 10; ++k) {
            // Ten four-byte entries fill bytes 24 to 63 of the record; the id is the first two
            // bytes of each. 0xFFFF becomes -1, the empty mark that the load sum expects.
            const uint16_t id = gk_be16(r + 24 + 4 * k);
            c.equipment[k] = id == 0xFFFF ? -1 : id;
        }
        c.equipment[10] = -1;
        // Has to follow the stamina and attribute assignments, since the maximum is computed from
        // them. Stamina is full and no status is set, so no reduction applies yet.
        c.max_load = zorva_champion_get_maximum_load(&c);
        c.change_flags = 512;
    }
    // Set last, so in_roster accepts no index until every record has been read.
    pool->roster_count = ZORVA_ROSTER_COUNT;
    return 1;
}

int zorva_v1_champion_in_party(const ZorvaChampionPool *pool, int roster_index) {
    return pool && party_slot_of(pool, roster_index) >= 0;
}

// Appends the champion to the party and returns the new slot. An absent or already recruited
// champion, or a full party, gives -1 and changes nothing.
int zorva_v1_champion_recruit(ZorvaChampionPool *pool, int roster_index) {
    if (!pool || !in_roster(pool, roster_index) || !pool->champions[roster_index].present ||
        pool->party_count < 0 || pool->party_count >= ZORVA_PARTY_MAX ||
        party_slot_of(pool, roster_index) >= 0)
        return -1;
    const int slot = pool->party_count++;
    pool->party[slot] = roster_index;
    // Makes the first recruit the leader. Later recruits find a leader slot already set and leave
    // it alone.
    if (pool->leader_slot < 0) pool->leader_slot = 0;
    if (pool->verbose) {
        // The precisions cap how much is printed, even if a name has no terminator.
        const ZorvaChampion &c = pool->champions[roster_index];
        std::printf("Zorva: recruited %.32s (%.64s)\n", c.name, c.title);
    }
    return slot;
}

// Recruits, then moves a selection cursor to the next champion not in the party, wrapping at the
// end. If recruiting fails or the party is now full, the cursor stays on roster_index.
int zorva_v1_champion_recruit_and_advance(ZorvaChampionPool *pool, int roster_index, int *next) {
    if (next) *next = roster_index;
    const int slot = zorva_v1_champion_recruit(pool, roster_index);
    if (slot < 0 || pool->party_count >= ZORVA_PARTY_MAX || !next) return slot;
    // A successful recruit proves roster_count is above 0, so the remainder is defined. With 5
    // champions, recruiting 4 starts the search at 0.
    const int count = pool->roster_count, start = (roster_index + 1) % count;
    *next = start;
    for (int i = 0; i < count; ++i) {
        const int c = (start + i) % count;
        if (party_slot_of(pool, c) < 0) {
            *next = c;
            break;
        }
    }
    return slot;
}

// Searches from start, which is itself a candidate, down for a negative direction and up
// otherwise. With 5 champions, start 1 and direction -1 the order is 1, 0, 4, 3, 2. If all are in
// the party, the wrapped start is returned.
int zorva_v1_champion_next_selectable(const ZorvaChampionPool *pool, int start, int direction) {
    if (!pool || pool->roster_count <= 0) return 0;
    const int count = pool->roster_count < ZORVA_POOL_SLOTS ? pool->roster_count : ZORVA_POOL_SLOTS;
    // A start past either end wraps round the roster: the champion screen
    // steps up from count + cursor - 1.
    const int a = (start % count + count) % count;
    for (int i = 0; i < count; ++i) {
        // Adding 2 * count keeps the sum positive while stepping down, because the remainder of a
        // negative number is negative in C++.
        const int c = (a + 2 * count + (direction < 0 ? -i : i)) % count;
        if (party_slot_of(pool, c) < 0) return c;
    }
    return a;
}

// Undoes the latest recruit and returns the roster index that was removed, or -1 for an empty
// party. The champion's own record is not changed.
int zorva_v1_champion_unrecruit_last(ZorvaChampionPool *pool) {
    if (!pool || pool->party_count <= 0 || pool->party_count > ZORVA_PARTY_MAX) return -1;
    const int index = pool->party[pool->party_count - 1];
    pool->party[--pool->party_count] = -1;
    // If the removed member led, slot 0 takes over. An emptied party also keeps leader slot 0, so
    // its next recruit leads.
    if (pool->leader_slot >= pool->party_count) pool->leader_slot = 0;
    return index;
}

// Takes a party slot, not a roster index, and returns 0 on success. Only a champion not marked
// alive qualifies, and comes back with a quarter of maximum hit points and stamina, rounded down:
// 50 gives 12.
int zorva_v1_champion_resurrect(ZorvaChampionPool *pool, int party_slot) {
    if (!pool || party_slot < 0 || party_slot >= pool->party_count || party_slot >= ZORVA_PARTY_MAX)
        return -1;
    const int member = pool->party[party_slot];
    if (member < 0 || member >= ZORVA_POOL_SLOTS) return -1;
    ZorvaChampion &c = pool->champions[member];
    if (c.alive) return -1;
    c.alive = 1;
    c.hit_points = c.max_hit_points / 4;
    c.stamina = c.max_stamina / 4;
    return 0;
}

// Call this after alive has been cleared; otherwise the search could pick the dead leader again.
// If someone else died, the current leader slot is returned unchanged. If no living member
// remains, the result is -1 and leader_slot stays as it was.
int zorva_v1_champion_on_death_update_leader(ZorvaChampionPool *pool, int roster_index) {
    if (!pool || !in_roster(pool, roster_index)) return -1;
    const int slot = party_slot_of(pool, roster_index);
    if (slot < 0) return -1;
    if (slot != pool->leader_slot) return pool->leader_slot;
    for (int s = 0; s < pool->party_count && s < ZORVA_PARTY_MAX; ++s) {
        const int m = pool->party[s];
        if (!in_roster(pool, m) || !pool->champions[m].alive) continue;
        pool->leader_slot = s;
        if (pool->verbose)
            std::printf("Zorva: leader %.32s died; promoted %.32s to party leader (slot %d)\n",
                        pool->champions[roster_index].name, pool->champions[m].name, s);
        return s;
    }
    return -1;
}

namespace {

// Moves the leadership to the nearest eligible member in the given direction and returns the slot.
// Fewer than two members, or counts out of range, give -1.
int cycle(ZorvaChampionPool *pool, int direction) {
    if (!pool || pool->party_count < 2 || pool->party_count > ZORVA_PARTY_MAX ||
        pool->leader_slot < 0 || pool->leader_slot >= pool->party_count || pool->roster_count < 1 ||
        pool->roster_count > ZORVA_POOL_SLOTS)
        return -1;
    const int count = pool->party_count;
    // Starting at 1 and stopping before count leaves the current leader out of the search.
    for (int k = 1; k < count; ++k) {
        // The added 4 * count keeps the left side positive: with 4 members, leader 0 and direction
        // -1, (0 - 1 + 16) % 4 is slot 3.
        const int slot = (pool->leader_slot + direction * k + 4 * count) % count;
        const int m = pool->party[slot];
        if (!in_roster(pool, m)) continue;
        const ZorvaChampion &c = pool->champions[m];
        // zorva_v1_champions_init_from_rlowfix leaves alive at 0, so a member who is present, has
        // hit points and lacks bit 1024 counts as eligible too.
        if (c.alive || (c.present && c.hit_points >= 1 && !(c.change_flags & 1024))) {
            pool->leader_slot = slot;
            return slot;
        }
    }
    return -1;
}

}  // namespace

int zorva_v1_champion_cycle_leader(ZorvaChampionPool *pool) { return cycle(pool, 1); }
int zorva_v1_champion_cycle_leader_previous(ZorvaChampionPool *pool) { return cycle(pool, -1); }

// The 40 bytes cover what lies outside the champion records: the header and the party list at the
// end. Writer and reader use the same figure, so they must change together.
size_t zorva_v1_champion_pool_serialize_size(const ZorvaChampionPool *pool) {
    if (!pool) return 0;
    int n = pool->roster_count;
    if (n < 0) n = 0;
    if (n > ZORVA_POOL_SLOTS) n = ZORVA_POOL_SLOTS;
    return (size_t)ZORVA_CHAMPION_BLOB_RECORD * n + 40;
}

// Writes the pool as big-endian words and returns the bytes used, or 0 if the buffer is missing or
// too small. Nothing is written on refusal.
size_t zorva_v1_champion_pool_serialize(const ZorvaChampionPool *pool, uint8_t *buffer,
                                        size_t capacity) {
    const size_t size = zorva_v1_champion_pool_serialize_size(pool);
    if (!pool || !buffer || capacity < size) return 0;
    // Zeroing first supplies the terminators and padding after the names, which are copied without
    // them.
    std::memset(buffer, 0, size);
    // Recovers the clamped champion count from the size, so the records written cannot outgrow the
    // size just checked.
    const int n = (int)((size - 40) / ZORVA_CHAMPION_BLOB_RECORD);
    std::memcpy(buffer, "CHPN", 4);
    gk_put_be32(buffer + 4, 1);
    gk_put_be32(buffer + 8, (uint32_t)n);
    gk_put_be32(buffer + 12, (uint32_t)pool->party_count);
    gk_put_be32(buffer + 16, (uint32_t)pool->leader_slot);
    gk_put_be32(buffer + 20, (uint32_t)pool->leader_slot);
    for (int i = 0; i < n; ++i) {
        const ZorvaChampion &c = pool->champions[i];
        uint8_t *r = buffer + ZORVA_CHAMPION_BLOB_HEADER + (size_t)ZORVA_CHAMPION_BLOB_RECORD * i;
        std::memcpy(r, c.name, strnlen(c.name, 31));
        std::memcpy(r + 32, c.title, strnlen(c.title, 63));
        // The order here is the format and must match the fields array in the reader. These 26
        // words fill bytes 96 to 199, and the inventory starts at 200, so one more word would be
        // overwritten by it.
        const int32_t words[] = {
            c.champion_class, c.hit_points,    c.max_hit_points, c.stamina,       c.max_stamina,
            c.mana,           c.max_mana,      c.attributes[1],  c.attributes[2], c.attributes[3],
            c.attributes[4],  c.attributes[5], c.attributes[6],  c.skills[0],     c.skills[1],
            c.skills[2],      c.skills[3],     c.food,           c.water,         c.alive,
            c.spare,          c.load,          c.max_load,       c.status_flags,  c.change_flags,
            c.spare_word};
        for (size_t k = 0; k < sizeof words / sizeof words[0]; ++k)
            gk_put_be32(r + 96 + 4 * k, (uint32_t)words[k]);
        std::memcpy(r + 200, c.inventory, ZORVA_INVENTORY_BYTES);
        for (int k = 0; k < ZORVA_EQUIPMENT_SLOTS; ++k)
            gk_put_be32(r + 230 + 4 * k, (uint32_t)c.equipment[k]);
    }
    uint8_t *party = buffer + ZORVA_CHAMPION_BLOB_HEADER + (size_t)ZORVA_CHAMPION_BLOB_RECORD * n;
    for (int s = 0; s < ZORVA_PARTY_MAX; ++s)
        gk_put_be32(party + 4 * s, (uint32_t)(s < pool->party_count ? pool->party[s] : -1));
    return size;
}

// The original stored the header counts before it checked the size, so a
// refused blob left a pool whose counts named records it never read; the
// blob is read into a scratch pool and adopted only whole.
int zorva_v1_champion_pool_deserialize(ZorvaChampionPool *pool, const uint8_t *bytes, size_t size) {
    if (!pool || !bytes || size < 32) return -1;
    // Results differ by cause: -2 for a wrong tag, -3 for a format number other than 1, and -1 for
    // bad arguments, short data or failed allocation.
    if (std::memcmp(bytes, "CHPN", 4) != 0) return -2;
    if (gk_be32(bytes + 4) != 1) return -3;
    // Starts as a copy of the live pool, so values the blob does not carry, such as attributes[0]
    // and the text references, survive the load.
    std::unique_ptr<ZorvaChampionPool> scratch(new (std::nothrow) ZorvaChampionPool(*pool));
    if (!scratch) return -1;
    ZorvaChampionPool &p = *scratch;
    p.spare = 0;
    int32_t n = (int32_t)gk_be32(bytes + 8), party = (int32_t)gk_be32(bytes + 12);
    if (n > ZORVA_POOL_SLOTS) n = ZORVA_POOL_SLOTS;
    if (n < 0) n = 0;
    if (party > ZORVA_PARTY_MAX) party = ZORVA_PARTY_MAX;
    if (party < 0) party = 0;
    p.roster_count = n;
    p.party_count = party;
    p.leader_slot = (int32_t)gk_be32(bytes + 16);
    // Must come before the record loop, which reads n whole records and then the party list
    // without further size checks.
    if (size < (size_t)ZORVA_CHAMPION_BLOB_RECORD * n + 40) return -1;
    for (int i = 0; i < n; ++i) {
        ZorvaChampion &c = p.champions[i];
        const uint8_t *r =
            bytes + ZORVA_CHAMPION_BLOB_HEADER + (size_t)ZORVA_CHAMPION_BLOB_RECORD * i;
        std::memcpy(c.name, r, 32);
        std::memcpy(c.title, r + 32, 64);
        c.name[31] = c.title[63] = '\0';  // every reader may print them
        int32_t *fields[] = {
            &c.champion_class, &c.hit_points,    &c.max_hit_points, &c.stamina,
            &c.max_stamina,    &c.mana,          &c.max_mana,       &c.attributes[1],
            &c.attributes[2],  &c.attributes[3], &c.attributes[4],  &c.attributes[5],
            &c.attributes[6],  &c.skills[0],     &c.skills[1],      &c.skills[2],
            &c.skills[3],      &c.food,          &c.water,          &c.alive,
            &c.spare,          &c.load,          &c.max_load,       &c.status_flags,
            &c.change_flags,   &c.spare_word};
        for (size_t k = 0; k < sizeof fields / sizeof fields[0]; ++k)
            *fields[k] = (int32_t)gk_be32(r + 96 + 4 * k);
        std::memcpy(c.inventory, r + 200, ZORVA_INVENTORY_BYTES);
        for (int k = 0; k < ZORVA_EQUIPMENT_SLOTS; ++k)
            c.equipment[k] = (int32_t)gk_be32(r + 230 + 4 * k);
    }
    const uint8_t *members =
        bytes + ZORVA_CHAMPION_BLOB_HEADER + (size_t)ZORVA_CHAMPION_BLOB_RECORD * n;
    for (int s = 0; s < ZORVA_PARTY_MAX; ++s) p.party[s] = (int32_t)gk_be32(members + 4 * s);
    *pool = p;
    return 0;
}

// Revives a champion at a price in maximum hit points and worn equipment. Equipment slots 0, 8 and
// 9 are kept.
int zorva_v1_champion_vi_altar_rebirth(ZorvaChampion *c, int mark) {
    if (!c) return -1;
    for (int k = 1; k <= 7; ++k) c->equipment[k] = -1;
    c->equipment[10] = -1;
    c->load = 0;
    // A maximum of 128 drops by 2 and then 1 to 125, and hit points become 62. The floor of 25 can
    // also raise a low maximum: 20 becomes 25, with 12 hit points.
    int m = c->max_hit_points - (c->max_hit_points >> 6) - 1;
    if (m < 25) m = 25;
    c->max_hit_points = m;
    c->hit_points = m >> 1;
    c->alive = 1;
    c->rebirth_mark = mark;
    c->change_flags |= ZORVA_CHANGE_VITALS;
    return 0;
}

// Maps the load percentage onto 2 to 31 ticks. A load equal to max_load gives 100 * 29 / 150 = 19,
// so 21 ticks; from about 150 percent the result stays at 31. Without a usable max_load it is 8.
int zorva_v1_encumbrance_move_ticks(const ZorvaChampion *c, const ZorvaEngine *) {
    if (!c || c->max_load <= 0) return 8;
    int p = (int)((int64_t)c->load * 100 / c->max_load);
    p = p * 29 / 150;
    if (p < 0) p = 0;
    if (p > 29) p = 29;
    return p + 2;
}

int zorva_v1_encumbrance_stamina_cost(const ZorvaChampion *c, const ZorvaEngine *) {
    if (!c || c->max_load <= 0) return 2;
    // Every further quarter of max_load above the limit costs one more: load 150 of 100 gives 4 +
    // 2 = 6.
    if (c->load > c->max_load) return 4 + (int)((int64_t)(c->load - c->max_load) * 4 / c->max_load);
    // Compares with five eighths without division: of 100, a load of 62 costs 2 (496 against 500)
    // and 63 costs 3 (504).
    return 8 * (int64_t)c->load > 5 * (int64_t)c->max_load ? 3 : 2;
}

int zorva_v1_encumbrance_overloaded(const ZorvaChampion *c) { return c && c->max_load < c->load; }

// A whole percentage, rounded down and not capped, so an overloaded champion can exceed 100.
int zorva_v1_encumbrance_ratio(const ZorvaChampion *c) {
    if (!c || c->max_load <= 0) return 0;
    return (int)((int64_t)c->load * 100 / c->max_load);
}

// max_load is a stored result. Call this after stamina, attributes[1] or status_flags change,
// because zorva_champion_decrement_stamina does not refresh it.
void zorva_v1_encumbrance_recalc_max_load(ZorvaChampion *c) {
    if (c) c->max_load = zorva_champion_get_maximum_load(c);
}

// Reads three rectangle tables at fixed offsets. A failure returns -1, but rows accepted before it
// have already been written to the outputs.
int zorva_v1_champion_panel_parse_tk_bin(const uint8_t *bytes, size_t size,
                                         ZorvaPanelRect table_a[ZORVA_PANEL_A],
                                         ZorvaPanelRect table_b[ZORVA_PANEL_B],
                                         ZorvaPanelRect table_c[ZORVA_PANEL_C]) {
    struct Table {
        ZorvaPanelRect *out;
        size_t offset;
        int records, kind;
        // The offset just past the table: 230440 plus twelve 12-byte records is 230584.
        size_t needs;
    } tables[] = {{table_a, 230440, ZORVA_PANEL_A, 45, 230584},
                  {table_b, 230608, ZORVA_PANEL_B, 41, 230656},
                  {table_c, 230668, ZORVA_PANEL_C, 44, 230764}};
    if (!bytes || !table_a || !table_b || !table_c || size < 230584) return -1;
    for (const Table &t : tables) {
        if (size < t.needs) return -1;
        for (int i = 0; i < t.records; ++i) {
            const uint8_t *r = bytes + t.offset + 12 * (size_t)i;
            const ZorvaPanelRect rect{gk_be16(r),     gk_be16(r + 2), gk_be16(r + 4),
                                      gk_be16(r + 6), gk_be16(r + 8), (int16_t)gk_be16(r + 10)};
            // Rejects empty or inverted rectangles, and a kind that does not belong to the table,
            // which catches data with a different layout.
            if (rect.x1 <= rect.x0 || rect.y1 <= rect.y0 || rect.kind != t.kind) return -1;
            t.out[i] = rect;
        }
    }
    return 0;
}

// Left and top edges are inside, right and bottom outside, so touching panels never both match: x0
// 10 and x1 20 accept 10 to 19. The first match wins, and the pointer refers into the caller's
// array.
const ZorvaPanelRect *zorva_v1_panel_hit_test(const ZorvaPanelRect *rects, int count, int x,
                                              int y) {
    for (int i = 0; rects && i < count; ++i) {
        const ZorvaPanelRect &r = rects[i];
        if (r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1) return &r;
    }
    return nullptr;
}

// positions is indexed by party slot and holds the place where that member stands. Everyone starts
// at the place equal to their slot; unused slots get -1.
void zorva_v1_formation_init(ZorvaFormation *f, int party_count) {
    if (!f) return;
    for (int i = 0; i < ZORVA_PARTY_MAX; ++i) f->positions[i] = i < party_count ? i : -1;
}

void zorva_v1_formation_swap(ZorvaFormation *f, int i, int j) {
    if (!f || i < 0 || i > 3 || j < 0 || j > 3) return;
    const int32_t t = f->positions[i];
    f->positions[i] = f->positions[j];
    f->positions[j] = t;
}

int zorva_v1_formation_is_front(const ZorvaFormation *f, int i) {
    return f && i >= 0 && i < ZORVA_PARTY_MAX && f->positions[i] >= 0 && f->positions[i] < 2;
}

// The reverse lookup of positions: which member stands at this place, or -1.
int zorva_v1_formation_slot_at(const ZorvaFormation *f, int position, int party_count) {
    for (int s = 0; f && s < party_count && s < ZORVA_PARTY_MAX; ++s) {
        if (f->positions[s] == position) return s;
    }
    return -1;
}

int zorva_v1_formation_melee_target(const ZorvaFormation *f, int party_count, int roll) {
    if (!f) return -1;
    int front[4], back[4], nf = 0, nb = 0;
    for (int s = 0; s < party_count && s < ZORVA_PARTY_MAX; ++s) {
        if (f->positions[s] < 2)
            front[nf++] = s;
        else
            back[nb++] = s;
    }
    if (roll < 0) roll = -roll;
    if (nf > 0) {
        // With both rows filled, rolls from 75 up go to the back row. For front {0,1} and back
        // {2,3}, roll 80 picks back[5 % 2], slot 3, and roll 41 picks front[1], slot 1.
        if (roll >= 75 && nb > 0) return back[(roll - 75) % nb];
        return front[roll % nf];
    }
    return nb > 0 ? back[roll % nb] : -1;
}

int zorva_v1_formation_ranged_target(int count, int roll) {
    if (count <= 0) return 0;
    const int r = roll % count;
    // A negative roll leaves a negative remainder, so count is added: -1 with 4 members gives 3.
    return r < 0 ? r + count : r;
}
