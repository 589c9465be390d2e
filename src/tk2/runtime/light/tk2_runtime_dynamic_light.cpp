/*
 * Walks the light out over the squares around the party and works out the light level of the
 * party's square. The walk entry point runs the wide walk and then the radius walk over one shared
 * context: their callbacks decide where light goes on, weigh squares into the runtime's light and
 * darkness, and chain a 64-bit proof that is seeded from a hash of the light's sources. Once both
 * walks are committed, the folded proof is kept in the runtime's light_walk.last_value. The level
 * calculation hands the gathered light, the held items and the magical light to the level routine
 * through callbacks and stores the outcome as the runtime's light receipt. Its hash starts from
 * last_value, so the walks must run first for a level to reflect them.
 */
#include "tk2/runtime/light/tk2_runtime_dynamic_light.h"

#include <cstring>
#include <initializer_list>

#include "shared/core/gk_fnv.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/rules/tk2_v1_light.h"
#include "tk2/data/tk2_v1_light_receipts.h"
#include "tk2/rules/tk2_v1_light_walk.h"
#include "tk2/runtime/tk2_v1_light_visibility.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/rules/tk2_v1_plans.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/view/tk2_v1_scene_plan.h"
#include "tk2/rules/tk2_v1_squares.h"
#include "tk2/runtime/tk2_v1_wield_attack.h"

// Both tables are mixed into the source identity and passed to the level routine with their
// lengths written out as 16 and 21; a change of size has to be made there too.
const int16_t tk2_v1_table_1d6702[16] = {0, 5, 12, 24, 33, 40, 46, 51, 59, 68, 76, 82, 89, 94, 97, 100};
const int16_t tk2_v1_table_1d6712[21] = {99, 75, 50, 25, 1, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

namespace {

constexpr uint16_t kNoItem = 0xFFFF;
constexpr uint32_t kComputeLevel = 0x10;  // scene flags bit 4
// The runtime's light state word: the reset sets it to 1 and nothing
// changes it; the level is keyed by it all the same.
constexpr uint32_t kWalkStateWord = 1;

// The level callbacks get their context as a bare pointer; it must be the Tk2DynamicLightContext
// that the recalculation passes along with its callbacks.
Tk2DynamicLightContext &ctx(void *caller) { return *static_cast<Tk2DynamicLightContext *>(caller); }

// Hashes the low bytes of value, lowest first, so the result does not depend on the machine's byte
// order: 0x1234 with bytes 2 hashes 34 then 12. The buffer holds four bytes, so bytes must not
// exceed 4.
void fold(Tk2DynamicLightContext &c, uint32_t value, size_t bytes) {
    const uint8_t b[4] = {(uint8_t)value, (uint8_t)(value >> 8), (uint8_t)(value >> 16), (uint8_t)(value >> 24)};
    c.hash = tk2_v1_plan_fnv(b, bytes, c.hash);
}

// The level callbacks return through here, so the hash covers their answers in the order they were
// asked. A failure is sticky: the level routine still gets a usable value and runs on, but the
// cleared ok makes the recalculation drop its result.
int answer(Tk2DynamicLightContext &c, int value, bool ok = true) {
    if (!ok) c.ok = 0;
    fold(c, (uint32_t)value, 4);
    return value;
}

// The descriptor must belong to the current map; one left over from another map counts as not lit.
bool dynamic_map(const Tk2Runtime *rt) {
    return rt->light_descriptor.ok && rt->light_descriptor.lit && (int)rt->light_descriptor.map == rt->current_map;
}

bool no_item(int item) { return item < 0 || item == kNoItem; }

constexpr uint64_t kFnv64Basis = 0xCBF29CE484222325ull;

uint64_t mix_bytes(uint64_t h, const uint8_t *p, size_t n) { return gk_fnv1a64_update(h, p, n); }

// Each of the six hashes starts from the basis with its own tag, so that
// equal inputs in two of them do not give equal hashes.
uint64_t start(uint64_t tag) { return tk2_runtime_light_proof_mix(kFnv64Basis, tag); }

// An empty pool may lack records, but a pool with a count must have both records and a record
// size, because the identity hash reads count times record_size bytes from it.
bool pools_whole(const Tk2RecordPoolSet &set) {
    if (!set.valid) return false;
    for (const Tk2RecordPool &p : set.pools)
        if (p.count && (!p.records || !p.record_size)) return false;
    return true;
}

}  // namespace

// Feeds the value to the 64-bit FNV-1a hash as eight bytes, lowest first. Small values take eight
// bytes too, so neighbouring fields cannot run into each other.
uint64_t tk2_runtime_light_proof_mix(uint64_t hash, uint64_t value) {
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = (uint8_t)(value >> (8 * i));
    return mix_bytes(hash, b, 8);
}

// Shortens a 64-bit hash to 32 bits by hashing its eight bytes, so both halves count. The result
// can be 0, which the walks treat as having no hash; callers have to check for it.
uint32_t tk2_v1_light_source_identity_fold(uint64_t identity) {
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = (uint8_t)(identity >> (8 * i));
    return tk2_v1_plan_fnv(b, 8);
}

// Builds five hashes, of the position, the dungeon, the record pools, the graphics and the light
// inputs, and a sixth over those five. The output is reset before the inputs are checked, so a
// refused call does not leave an earlier identity behind.
int tk2_v1_light_source_identity(const Tk2LightSourceInputs *in, Tk2LightSourceIdentity *out) {
    if (!out) return 0;
    *out = Tk2LightSourceIdentity{};
    if (!in || !in->dungeon || !in->dungeon->image || !in->pools || !in->graphics || !in->party) return 0;
    const Tk2Dungeon &d = *in->dungeon;
    // The map being lit must be the one the party stands on, and the pools must be whole before
    // their bytes are hashed below.
    if (in->map < 0 || in->map >= d.map_count || in->map != in->party_map || !pools_whole(*in->pools)) return 0;
    uint64_t h[6];

    h[0] = start(1);
    for (const int32_t v : {in->map, in->x, in->y, in->facing}) h[0] = tk2_runtime_light_proof_mix(h[0], (uint32_t)v);

    // The map count is mixed in as it stands, while sizes and origins are mixed for at most 64
    // maps. The whole dungeon image follows, so a change to a tile or record in it changes this
    // hash.
    h[1] = tk2_runtime_light_proof_mix(start(2), (uint32_t)d.map_count);
    for (int m = 0; m < d.map_count && m < 64; ++m)
        for (const int32_t v : {d.width[m], d.height[m], d.origin_x[m], d.origin_y[m]})
            h[1] = tk2_runtime_light_proof_mix(h[1], (uint32_t)v);
    h[1] = mix_bytes(h[1], d.image, d.size);

    // Count and record size go in ahead of the bytes, so the same bytes split differently between
    // pools give another hash. An empty pool still adds its two numbers.
    h[2] = start(3);
    for (const Tk2RecordPool &p : in->pools->pools) {
        h[2] = tk2_runtime_light_proof_mix(h[2], p.count);
        h[2] = tk2_runtime_light_proof_mix(h[2], p.record_size);
        if (p.records) h[2] = mix_bytes(h[2], p.records, (size_t)p.count * p.record_size);
    }

    const Tk2GdatLoader &g = *in->graphics;
    h[3] = tk2_runtime_light_proof_mix(start(4), g.entry_count);
    h[3] = tk2_runtime_light_proof_mix(h[3], g.record_count);
    if (g.records)
        h[3] = mix_bytes(h[3], reinterpret_cast<const uint8_t *>(g.records), sizeof *g.records * g.record_count);

    // This hash takes what the level depends on apart from the squares: both tables, the magical
    // light, the leader's hand, the outdoor setting and the two hand items of up to four
    // champions.
    h[4] = start(5);
    for (const int16_t v : tk2_v1_table_1d6702) h[4] = tk2_runtime_light_proof_mix(h[4], (uint16_t)v);
    for (const int16_t v : tk2_v1_table_1d6712) h[4] = tk2_runtime_light_proof_mix(h[4], (uint16_t)v);
    h[4] = tk2_runtime_light_proof_mix(h[4], in->magical_light);
    h[4] = tk2_runtime_light_proof_mix(h[4], (uint32_t)in->leader_hand_link);
    h[4] = tk2_runtime_light_proof_mix(h[4], (uint32_t)in->outdoor);
    // The capped count is mixed in as well, so a party that gains a champion gets a new hash
    // whatever that champion holds.
    const int champions = in->party->champion_count < 4 ? in->party->champion_count : 4;
    h[4] = tk2_runtime_light_proof_mix(h[4], (uint32_t)champions);
    for (int c = 0; c < champions; ++c)
        for (int hand = 0; hand < 2; ++hand)
            h[4] = tk2_runtime_light_proof_mix(h[4], in->party->champions[c].items[hand]);

    h[5] = start(6);
    // The sixth hash takes the five raw values, before a 0 among them is replaced below.
    for (int i = 0; i < 5; ++i) h[5] = tk2_runtime_light_proof_mix(h[5], h[i]);
    // A hash that comes out as 0 is stored as 1, so in a valid identity 0 does not occur.
    for (int i = 0; i < 6; ++i) out->hash[i] = h[i] ? h[i] : 1;
    out->valid = 1;
    return 1;
}

namespace {

// The light sources of the party's square as the runtime holds them.
int runtime_identity(const Tk2Runtime &rt, Tk2LightSourceIdentity *out) {
    *out = Tk2LightSourceIdentity{};
    const Tk2BootProfile *p = rt.profile;
    // The scene and the light descriptor must be ready too, although no field of theirs is hashed:
    // an identity is given for a runtime that is fully set up, not for one between maps.
    if (!p || !p->dungeon || !p->position || !rt.pools.valid || !rt.control.party_ready || !rt.scene.ready ||
        !rt.light_descriptor.ok)
        return 0;
    Tk2LightSourceInputs in{};
    in.map = rt.current_map;
    in.x = p->position->x;
    in.y = p->position->y;
    in.facing = p->position->facing;
    // This comes from the party's position while in.map comes from the runtime. If the two
    // disagree, as they would midway through a change of map, tk2_v1_light_source_identity
    // refuses.
    in.party_map = p->position->map;
    in.dungeon = p->dungeon;
    in.pools = &rt.pools;
    in.graphics = tk2_v1_boot_asset_loader(p);
    in.party = &rt.party;
    in.magical_light = rt.control.light_total;
    in.leader_hand_link = rt.hands.leader_hand_link;
    in.outdoor = rt.outdoor;
    return tk2_v1_light_source_identity(&in, out);
}

}  // namespace

// Zeroes all 64 bytes first, so a failed call gives an all-zero block and any bytes past the end
// of the identity are zero.
int tk2_v1_runtime_light_source_identity(uint8_t out[64]) {
    if (!out) return 0;
    std::memset(out, 0, 64);
    Tk2LightSourceIdentity identity{};
    if (!runtime_identity(g_tk2_runtime, &identity)) return 0;
    // Copies the structure as it lies in memory, so Tk2LightSourceIdentity has to stay within the
    // caller's 64 bytes.
    std::memcpy(out, &identity, sizeof identity);
    return 1;
}

// Answers for selector 13 of the current lit map and fails the level for other requests. The term
// is moved up four bits and cut to a byte: 3 gives 0x30, and 18 gives 0x20, since its fifth bit
// falls away.
int tk2_runtime_light_map_byte(void *caller, int map, int selector) {
    Tk2DynamicLightContext &c = ctx(caller);
    if (selector != 13 || !c.rt || map != c.rt->current_map || !dynamic_map(c.rt)) return answer(c, 0, false);
    return answer(c, (c.rt->light_descriptor.light_term << 4) & 0xFF);
}

int tk2_runtime_light_leader_item(void *caller) {
    Tk2DynamicLightContext &c = ctx(caller);
    return answer(c, c.rt ? c.rt->hands.leader_hand_link : -1);
}

int tk2_runtime_light_hero_count(void *caller) {
    Tk2DynamicLightContext &c = ctx(caller);
    return answer(c, c.rt ? c.rt->party.champion_count : 0);
}

// Hands 0 and 1 are the first two item slots. A champion or hand out of range fails the level
// instead of passing for an empty hand.
int tk2_runtime_light_hero_item(void *caller, int champion, int hand) {
    Tk2DynamicLightContext &c = ctx(caller);
    if (!c.rt || champion < 0 || champion > 3 || champion >= c.rt->party.champion_count || hand < 0 || hand > 1)
        return answer(c, -1, false);
    return answer(c, c.rt->party.champions[champion].items[hand]);
}

// An empty hand answers 0 without failing, and so does an item that has no such word. An item
// whose class cannot be found (255) fails the level.
int tk2_runtime_light_dbspec(void *caller, int item, int entry) {
    Tk2DynamicLightContext &c = ctx(caller);
    if (no_item(item)) return answer(c, 0);
    if (!c.rt || entry < 0 || entry > 255) return answer(c, 0, false);
    const int cls1 = tk2_runtime_attack_cls1(c.rt, (uint16_t)item);
    const int cls2 = tk2_runtime_attack_cls2(c.rt, (uint16_t)item);
    if (cls1 == 255 || cls2 == 255) return answer(c, 0, false);
    const int word = tk2_runtime_attack_dbspec_index(c.rt, cls1, cls2, 11, entry);
    return answer(c, word < 0 ? 0 : word);
}

// Reads an item's charge by adding 0 to it. The routine works on a local copy of the word, so the
// record in the pool stays as it was.
int tk2_runtime_light_charge(void *caller, int item, int flag) {
    Tk2DynamicLightContext &c = ctx(caller);
    const uint8_t *record =
        c.rt && c.rt->pools.valid && !no_item(item) ? tk2_v1_record_pool_address(&c.rt->pools, item) : nullptr;
    // Unlike the item flags above, the charge of an empty hand is a failure, so the level routine
    // must ask for it only when there is an item.
    if (flag != 0 || !record) return answer(c, 0, false);
    // The charges live in the record's second word, as the charge routines
    // and the saved games keep them; a record has no further word to read.
    uint16_t word = tk2_v1_record_pool_read_word(&c.rt->pools, record + 2);
    Tk2ChargeWordResult result{};
    return answer(c, tk2_v1_wmproject_add_item_charge((uint16_t)item, &word, 0, &result));
}

// Entries 103 and 104 of the current graphics style are not loaded from the graphics data: they
// are answered with the light and darkness that the walks gathered. Other requests fail the level.
int tk2_runtime_light_gdat(void *caller, int category, int index, int type, int entry) {
    Tk2DynamicLightContext &c = ctx(caller);
    if (!c.rt || category != 8 || type != 11 || index != c.rt->graphics_style || (entry != 103 && entry != 104))
        return answer(c, 0, false);
    return answer(c, entry == 103 ? c.light_input1 : c.light_input2);
}

// Keeps the level for the range check after the calculation and folds it too, so the hash covers
// the result along with the answers that led to it.
void tk2_runtime_light_set_level(void *caller, int level) {
    Tk2DynamicLightContext &c = ctx(caller);
    c.level = level;
    fold(c, (uint32_t)level, 4);
}

// Returns 1 after storing a new receipt in the runtime. On a return of 0 the earlier receipt stays
// in place.
int tk2_runtime_recalc_dynamic_light(Tk2Runtime *rt, uint32_t scene_flags, uint32_t value1, uint32_t value2) {
    // value1 and value2 must fit in 16 bits because they are folded as two bytes below; higher
    // bits would be lost from the hash unnoticed.
    if (!rt || !rt->profile || !rt->profile->dungeon || !rt->profile->position || !dynamic_map(rt) ||
        !rt->pools.valid || !rt->control.party_ready || rt->party.champion_count > 4 ||
        !(scene_flags & kComputeLevel) || value1 > 0xFFFF || value2 > 0xFFFF)
        return 0;
    Tk2DynamicLightContext c{};
    c.rt = rt;
    c.ok = 1;
    // Stays -1 if the level routine does not call set_level, and the range check below then
    // refuses the result.
    c.level = -1;
    // Until a walk around the party has been committed for this map, it
    // gathered neither light nor darkness.
    int16_t light = 0, darkness = 0;
    uint32_t commit = 0;
    // Both are cleared again on failure, in case the call wrote one of them before giving up.
    if (tk2_v1_1c9a_light_visibility_level_inputs(&rt->visibility, rt->current_map, &light, &darkness, &commit) != 1)
        light = darkness = 0;
    c.light_input1 = light;
    c.light_input2 = darkness;
    c.hash = k_tk2_fnv_basis;
    // The hash starts from the map's descriptor and the last committed walks, so the same level
    // reached after different walks still gets a different value.
    fold(c, rt->light_descriptor.check, 4);
    fold(c, rt->light_walk.last_value, 4);

    Tk2LightLevelContext level{};
    level.map_word = tk2_runtime_light_map_byte;
    level.leader_item = tk2_runtime_light_leader_item;
    level.hero_count = tk2_runtime_light_hero_count;
    level.hero_item = tk2_runtime_light_hero_item;
    level.item_flags = tk2_runtime_light_dbspec;
    level.item_charge = tk2_runtime_light_charge;
    level.graphics_word = tk2_runtime_light_gdat;
    level.magical_light = (int16_t)rt->control.light_total;
    level.map_graphics = (uint16_t)rt->graphics_style;
    level.outdoor = (uint16_t)(rt->outdoor ? 1 : 0);
    level.map_number = (uint16_t)rt->current_map;
    level.light_table = tk2_v1_table_1d6702;
    level.light_length = 16;
    level.darkness_table = tk2_v1_table_1d6712;
    level.darkness_length = 21;
    level.set_level = tk2_runtime_light_set_level;
    // The routine gets its settings in level and passes c back to the callbacks as their caller,
    // which is the type ctx casts to.
    tk2_v1_recalc_light_level_pc34(&level, &c);
    // A failed callback, a level that was not set and a level outside 0 to 5 all end here.
    if (!c.ok || c.level < 0 || c.level > 5) return 0;

    // The weather, hour and time fields are read only now, after the level routine has had level
    // in hand; nothing here sets them beforehand. The order of the list is part of the hash.
    for (const uint32_t v : {kWalkStateWord, (uint32_t)(uint16_t)light, (uint32_t)(uint16_t)darkness,
                             (uint32_t)level.outdoor, (uint32_t)level.weather_index, (uint32_t)level.hour_index,
                             (uint32_t)(uint16_t)level.time_term, value1, value2})
        fold(c, v, 2);

    Tk2SceneLightReceipt scene{};
    if (tk2_v1_gdat_scene_light_m11_receipt(&rt->scene_plan, &scene) != 1) return 0;
    Tk2MapLightDescriptor descriptor{};
    descriptor.valid = 1;
    descriptor.mode = 1;
    descriptor.map_value = rt->light_descriptor.check;
    Tk2MapLightInput input{};
    input.present = 1;
    input.mode = 1;
    input.level = (uint8_t)c.level;
    // A hash of 0 is passed as 1, so the receipt's value is not 0.
    input.value = c.hash ? c.hash : 1;
    Tk2MapLightReceipt built{};
    // The receipt is built in a local and copied over only on success, which keeps a half-built
    // one out of the runtime.
    if (tk2_v1_c_light_m11_receipt_build_for_map(&scene, &descriptor, &input, &built) != 1) return 0;
    rt->light_receipt = built;
    return 1;
}

namespace {

constexpr int kWalkCode = 14055;  // the wide walk's admission code
// Direction 0 steps to y - 1, 1 to x + 1, 2 to y + 1 and 3 to x - 1. Both walks use these steps,
// and so does the edge proof, so the three have to agree.
constexpr int kMode8Dx[4] = {0, 1, 0, -1}, kMode8Dy[4] = {-1, 0, 1, 0};

// A negative link is a failed read, and 0xFFFE and 0xFFFF end a chain.
bool no_thing(int link) { return link < 0 || link >= 0xFFFE; }

// The facts of a square's things the admissions read: how many (at most
// 256), whether one is a creature, the first link and the second (the
// creature's when there is one).
Tk2SquareThingDesc things_of(const Tk2Dungeon *d, int map, int x, int y, bool *all_text) {
    Tk2SquareThingDesc desc{};
    desc.first_link = desc.second_link = 0xFFFE;
    *all_text = true;
    // An empty square returns with valid at 0 but all_text still true, so callers have to check
    // that there are things before they rely on all_text.
    int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    if (no_thing(link)) return desc;
    desc.valid = 1;
    desc.first_link = (uint16_t)link;
    // The limit ends the loop even if a chain leads back into itself.
    for (int n = 0; n < 256 && !no_thing(link); ++n) {
        const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
        if (!r) {
            desc.valid = 0;
            return desc;
        }
        ++desc.count;
        if (((link >> 10) & 15) != 2) *all_text = false;
        // Bits 10 to 13 of a link give the type of the thing: 0x1005 >> 10 is 4, a creature. The
        // first creature in the chain is the one kept.
        if (((link >> 10) & 15) == 4 && !desc.creature) {
            desc.creature = 1;
            desc.second_link = (uint16_t)link;
        }
        const int next = tk2_v1_dungeon_read_record_u16(d, r);
        // At the first thing the second link is noted, unless that thing is a creature and has
        // already put its own link there. A creature found later in the chain replaces it.
        if (n == 0 && !desc.creature) desc.second_link = (uint16_t)(no_thing(next) ? 0xFFFE : next);
        link = next;
    }
    return desc;
}

// The test for a negative map keeps it from matching a map field that is itself negative.
bool on_visibility_map(const Tk2Runtime *rt, int map) {
    return map >= 0 && (map == rt->visibility.primary_map || map == rt->visibility.secondary_map);
}

bool party_on(const Tk2Runtime *rt, int map, int x, int y) {
    const Tk2PartyPosition *p = rt->profile ? rt->profile->position : nullptr;
    return p && p->map == map && p->x == x && p->y == y;
}

}  // namespace

// Sorts the square one step away into class 1 to 17, or returns -1 if it cannot tell. The class
// alone does not say whether light goes on: out[0..2] does, holding the square reached, or -1
// where light stops. out[3..5] is filled for a teleporter that carries the light to its far side.
// The order of the tests matters, since later ones rely on earlier ones having taken their
// squares.
int tk2_runtime_light_mode8_step(Tk2LightWalkContext *context, int map, int x, int y, int direction, int,
                                 int32_t out[6]) {
    if (out)
        for (int i = 0; i < 6; ++i) out[i] = -1;
    Tk2Runtime *rt = context ? context->rt : nullptr;
    const Tk2Dungeon *d = rt && rt->profile ? rt->profile->dungeon : nullptr;
    if (!d || !out || direction < 0 || direction > 3 || map < 0 || map >= d->map_count) return -1;
    const int nx = x + kMode8Dx[direction], ny = y + kMode8Dy[direction];
    // Returning through on lets the light go on to the square; returning a bare class stops it, as
    // out is still -1.
    auto on = [&](int answer) {
        out[0] = map;
        out[1] = nx;
        out[2] = ny;
        return answer;
    };
    if (nx < 0 || ny < 0 || nx >= d->width[map] || ny >= d->height[map]) return 1;
    const int t = tk2_v1_dungeon_get_tile_raw(d, map, nx, ny);
    if (t < 0 || t > 255) return -1;
    bool all_text = false;
    const Tk2SquareThingDesc things = things_of(d, map, nx, ny, &all_text);
    const bool has_things = things.valid != 0;
    const int type = t >> 5;
    if (t < 32 && !has_things) return on(2);
    // Only squares with things get this far, since the line above has taken the empty ones.
    if (t >= 16 && t < 32) return 3;
    // These two tiles are of type 2. If they hold anything besides texts they fall through to the
    // room test further down.
    if ((t == 0x50 || t == 0x58) && has_things && ((things.first_link >> 10) & 15) == 2 && all_text) return on(4);
    if (type == 7) return 5;
    const int party_there = party_on(rt, map, nx, ny) ? 1 : 0;
    // Type 4 with state 4 is for instance tile 148: 148 >> 5 is 4 and 148 & 7 is 4.
    if (type == 4 && (t & 7) == 4 && has_things) {
        // Only a closed answer (0) stops the light; -1 means the door rule
        // does not apply to this square.
        return tk2_v1_mode8_class4_single_db0_admission(t, &things, kWalkCode, party_there) == 0 ? 6 : on(6);
    }
    if (t == 184 && things.valid && things.count == 1 && ((things.first_link >> 10) & 15) == 1) {
        if (tk2_v1_wmproject_d283_dungeon(d, map, nx, ny) < 0) return on(10);
        Tk2TeleporterDetail far{};
        // far is filled by the first call, so the tests of its map and tile must come after it.
        const bool seen = tk2_v1_wmproject_get_teleporter_detail_dungeon(d, map, nx, ny, &far) == 1 &&
                          on_visibility_map(rt, far.far_map) &&
                          tk2_v1_mode7_go_there_tile_admission(
                              tk2_v1_dungeon_get_tile_raw(d, far.far_map, far.far_x, far.far_y)) != 0;
        // Both classes stop the light. They differ in whether the far side can be seen, and that
        // reaches the proof through the class.
        return seen ? 9 : 8;
    }
    // Filled only for type 5, so far may be read below only where teleporter is true.
    Tk2TeleporterDetail far{};
    const bool teleporter =
        type == 5 && tk2_v1_wmproject_get_teleporter_detail_dungeon(d, map, nx, ny, &far) == 1;
    // With bit 3 clear, as in tile 176, the light passes the teleporter and the far square is
    // reported beside the near one. If the far map is neither of the two visibility maps, the
    // light stops.
    if (type == 5 && !(t & 8) && teleporter) {
        if (!on_visibility_map(rt, far.far_map)) return 12;
        out[3] = far.far_map;
        out[4] = far.far_x;
        out[5] = far.far_y;
        return on(11);
    }
    if (t == 48 || (t == 32 && !has_things)) {
        // As at a door, only 0 stops: -1 says there is no creature to ask.
        return tk2_v1_mode8_class1_creature_admission(t, &things, kWalkCode, party_there) == 0 ? 14 : on(13);
    }
    if (type == 2 || type == 5) {
        // Type 5 with bit 3 set comes here too, and also stops when it leads to a map outside the
        // visibility maps.
        if (teleporter && !on_visibility_map(rt, far.far_map)) return 17;
        Tk2LightSquareReceipt room{};
        if (rt->profile->graphics &&
            tk2_v1_dungeon_c_light_stone_room_receipt_for_direction(d, rt->profile->graphics, map, nx, ny,
                                                                    rt->tick_count, direction, &room) == 1 &&
            room.light_class == 2)
            return 16;
        // Without graphics, or without a receipt for the room, the light goes on: only a receipt
        // of light class 2 stops it.
        return on(15);
    }
    return -1;
}

namespace {

// Between the groups of fields the proof runs over.
constexpr uint64_t kProofMix[4] = {0xCAEE32A7D4F6A63ull, 0x9FFAAC085635BC91ull, 0xDC966432EDF1C639ull,
                                   0x8A97B0004E7FEABull};

// Mixes the fields in order and closes the group with a multiplication, so a value moved from one
// group to the next changes the result. The multipliers used are odd, which makes the step
// reversible modulo 2^64: two different hashes cannot become equal through it.
uint64_t proof_fields(uint64_t h, std::initializer_list<int64_t> fields, uint64_t mix) {
    for (const int64_t v : fields) h = tk2_runtime_light_proof_mix(h, (uint64_t)v);
    return h * mix;
}

Tk2LightWalkContext &walk_of(void *context) { return *static_cast<Tk2LightWalkContext *>(context); }

constexpr uint64_t kStartMix = 0x1EFAC7090AEF4A21ull;

// An edge's class decides whether the light goes on (cost 1) or stops
// there (0); the finish proves the edge.
int32_t edge_answer(Tk2LightWalkContext &c, int cls, int map, int x, int y, int direction, int cost,
                    const int32_t out[6], int *out_map, int *out_x, int *out_y, int *out_map2, int *out_x2,
                    int *out_y2) {
    // Reads the target square again for the proof. Outside the map both the tile and its first
    // link are -1.
    const Tk2Dungeon *d = c.rt->profile->dungeon;
    const int nx = x + kMode8Dx[direction], ny = y + kMode8Dy[direction];
    const bool inside = nx >= 0 && ny >= 0 && nx < d->width[map] && ny < d->height[map];
    const int tile = inside ? tk2_v1_dungeon_get_tile_raw(d, map, nx, ny) : -1;
    const int first = inside ? tk2_v1_dungeon_get_first_thing(d, map, nx, ny) : -1;
    const int32_t answer = out[0] >= 0 ? 1 : 0;
    const int64_t position[3] = {out[0], out[1], out[2]}, destination[3] = {out[3], out[4], out[5]};
    // Packs the answer into the upper 32 bits and the link into the lower: answer 1 with link
    // 0x1005 gives 0x100001005. The cast through uint32_t keeps a link of -1 from spilling ones
    // into the answer.
    const int64_t thing = (int64_t)((uint64_t)(uint32_t)answer << 32 | (uint32_t)first);
    // The caller's outputs are written only after the edge has been proved, so a failed edge
    // leaves them alone.
    if (tk2_runtime_light_edge_finish(&c, cls, map, x, y, direction, cost, tile, thing, position, destination) < 0)
        return -1;
    *out_map = out[0];
    *out_x = out[1];
    *out_y = out[2];
    *out_map2 = out[3];
    *out_x2 = out[4];
    *out_y2 = out[5];
    return answer;
}

// The wide walk's tile question.
int32_t mode8_tile(void *context, int map, int x, int y, int direction, int cost, int *out_map, int *out_x,
                   int *out_y, int *out_map2, int *out_x2, int *out_y2) {
    Tk2LightWalkContext &c = walk_of(context);
    int32_t out[6];
    const int cls = tk2_runtime_light_mode8_step(&c, map, x, y, direction, cost, out);
    // An undecided square goes back to the walk as -1 and adds nothing to the proof.
    if (cls < 0) return -1;
    return edge_answer(c, cls, map, x, y, direction, cost, out, out_map, out_x, out_y, out_map2, out_x2, out_y2);
}

}  // namespace

// Records the edge as the latest one and chains its fields onto the context's proof. As each edge
// starts from the proof left by the one before, the final value depends on the order of the walk
// as well as on its squares.
int tk2_runtime_light_edge_finish(Tk2LightWalkContext *c, int cls, int map, int x, int y, int direction, int step,
                                  int tile, int64_t thing, const int64_t position[3], const int64_t destination[3]) {
    const int32_t answer = (int32_t)((uint64_t)thing >> 32);
    // A proof of 0 means none was started. Class 0 is refused too; the step routines number their
    // classes from 1.
    if (!c || !c->proof || cls == 0 || answer < 0 || !position || !destination) return -1;
    Tk2LightEdgeRecord &e = c->edge;
    e = Tk2LightEdgeRecord{map, x, y, direction, step, cls, tile, thing, {}, {}};
    for (int i = 0; i < 3; ++i) {
        e.position[i] = position[i];
        e.destination[i] = destination[i];
    }
    uint64_t h = proof_fields(c->proof, {cls, map, x, y, direction, step}, kProofMix[0]);
    h = proof_fields(h, {tile, thing}, kProofMix[1]);
    h = proof_fields(h, {position[0], position[1], position[2]}, kProofMix[2]);
    h = proof_fields(h, {destination[0], destination[1], destination[2]}, kProofMix[3]);
    c->proof = h;
    c->edge_hash = tk2_v1_light_source_identity_fold(h);
    // A folded hash of 0 is a failure, because the receipt callbacks answer 0 to say that they
    // have no receipt.
    return c->edge_hash ? answer : -1;
}

int tk2_runtime_light_node_finish(Tk2LightWalkContext *c, int cls, int map, int x, int y, int step, int value,
                                  int type, uint32_t packed, int answer) {
    if (!c || !c->proof || !c->rt) return -1;
    Tk2LightNodeRecord &n = c->node;
    // The counters are read after tk2_runtime_mode7_on_node has raised them, so the record already
    // includes the square being finished.
    n = Tk2LightNodeRecord{map, x, y, step, value, cls, type, packed,
                           {c->rt->light_walk.node_counters[0], c->rt->light_walk.node_counters[1]}};
    uint64_t h = proof_fields(c->proof, {cls, map, x, y, step, value}, kProofMix[0]);
    h = proof_fields(h, {type, packed}, kProofMix[1]);
    h = proof_fields(h, {n.counters[0], n.counters[1]}, kProofMix[2]);
    h = proof_fields(h, {answer}, kProofMix[3]);
    c->proof = h;
    c->node_hash = tk2_v1_light_source_identity_fold(h);
    return c->node_hash ? answer : -1;
}

// Only the latest edge is kept, so the walk has to ask for its receipt before it tries the next
// one. Any other edge gets 0.
int32_t tk2_runtime_light_edge_receipt(void *context, int map, int x, int y, int direction, int) {
    if (!context) return 0;
    const Tk2LightWalkContext &c = walk_of(context);
    const Tk2LightEdgeRecord &e = c.edge;
    return e.map == map && e.x == x && e.y == y && e.direction == direction ? (int32_t)c.edge_hash : 0;
}

// Works like the edge receipt but for the latest square, with phase compared to the type that the
// square was finished with.
int32_t tk2_runtime_light_node_receipt(void *context, int map, int x, int y, int phase) {
    if (!context) return 0;
    const Tk2LightWalkContext &c = walk_of(context);
    const Tk2LightNodeRecord &n = c.node;
    return n.map == map && n.x == x && n.y == y && n.type == phase ? (int32_t)c.node_hash : 0;
}

// Returns 1 with the tile in out, or 0 with out untouched when the square lies outside the map or
// has no readable tile.
int tk2_runtime_mode7_read_tile(Tk2LightWalkContext *context, int map, int x, int y, uint8_t *out) {
    const Tk2Runtime *rt = context ? context->rt : nullptr;
    const Tk2Dungeon *d = rt && rt->profile ? rt->profile->dungeon : nullptr;
    if (!d || !out || map < 0 || map >= d->map_count || x < 0 || y < 0 || x >= d->width[map] || y >= d->height[map])
        return 0;
    const int t = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (t < 0 || t > 255) return 0;
    *out = (uint8_t)t;
    return 1;
}

namespace {

constexpr int kRadiusFlags = 551;  // the radius walk's search flags

// Turns the read into a single number for the tile cache: 0 to 255 for a tile and -1 for a
// failure.
int read_square(void *context, int map, int x, int y) {
    uint8_t t = 0;
    return tk2_runtime_mode7_read_tile(static_cast<Tk2LightWalkContext *>(context), map, x, y, &t) ? t : -1;
}

// The creature's AI row, for the radius walk's creature admission: its
// armour and its animation ranges (bytes 2 and 9).
bool creature_row(Tk2Runtime *rt, uint16_t link, int *armour, int *ranges) {
    // A class of 255 means that the creature's type is unknown; without a row the radius walk
    // cannot decide the square.
    const int type = tk2_runtime_attack_cls2(rt, link);
    const Tk2AiDefinition *row = type == 255 ? nullptr : tk2_v1_creature_ai_spec(type);
    if (!row) return false;
    *armour = row->bytes[2];
    *ranges = row->bytes[9];
    return true;
}

// At most 256 links and no creature among them.
bool chain_without_creature(const Tk2Dungeon *d, int link) {
    // A broken record counts as a failure, not as an end. After 256 links the last line still
    // accepts a chain that stops exactly there.
    for (int n = 0; n < 256; ++n) {
        if (no_thing(link)) return true;
        if (((link >> 10) & 15) == 4) return false;
        const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
        if (!r) return false;
        link = tk2_v1_dungeon_read_record_u16(d, r);
    }
    return no_thing(link);
}

}  // namespace

// The radius walk's counterpart of tk2_runtime_light_mode8_step, with classes 18 to 25. It fills
// only out[0..2], so this walk is not carried through teleporters.
int tk2_runtime_mode7_step(Tk2LightWalkContext *context, int map, int x, int y, int direction, int,
                           int32_t out[6]) {
    if (out)
        for (int i = 0; i < 6; ++i) out[i] = -1;
    Tk2Runtime *rt = context ? context->rt : nullptr;
    const Tk2Dungeon *d = rt && rt->profile ? rt->profile->dungeon : nullptr;
    if (!d || !out || direction < 0 || direction > 3 || map < 0 || map >= d->map_count) return -1;
    const int nx = x + kMode8Dx[direction], ny = y + kMode8Dy[direction];
    // Only an answer of 0 stops the light, as in the wide walk.
    auto decide = [&](int cls, int answer) {
        if (answer != 0) {
            out[0] = map;
            out[1] = nx;
            out[2] = ny;
        }
        return cls;
    };
    if (nx < 0 || ny < 0 || nx >= d->width[map] || ny >= d->height[map]) return 19;
    const int t = tk2_v1_dungeon_get_tile_raw(d, map, nx, ny);
    if (t < 0 || t > 255) return -1;
    // An answer of 0 or more settles the square from its tile alone, and the light stops there.
    // Only a negative answer leads to the rules below.
    if (tk2_v1_mode7_go_there_tile_admission(t) >= 0) return 18;
    bool all_text = false;
    const Tk2SquareThingDesc things = things_of(d, map, nx, ny, &all_text);
    const bool has_things = things.valid != 0;
    const int link = has_things ? things.first_link : -1;
    const int party_there = party_on(rt, map, nx, ny) ? 1 : 0;
    if (t == 184) return decide(20, tk2_v1_mode7_go_there_class5_b8_admission(t, tk2_v1_wmproject_d283_dungeon(d, map, nx, ny)));
    if (t >> 5 == 0 && !has_things) return decide(21, tk2_v1_mode7_go_there_empty_class0_admission(t, -1, party_there));
    if (t >= 32 && t < 48 && !(t & 16) && !has_things)
        return decide(22, tk2_v1_mode7_go_there_class1_no_record_admission(t, -1, party_there));
    if (t == 176) return decide(23, tk2_v1_mode7_go_there_class5_b0_admission(t, party_there));
    // Must come before the next test, which also takes tile 48 but gives up on a chain with a
    // creature in it.
    if (t == 48 && things.creature) {
        int armour = 0, ranges = 0;
        if (!creature_row(rt, things.second_link, &armour, &ranges)) return -1;
        return decide(24, tk2_v1_mode7_class1_creature_admission(t, &things, armour, ranges, party_there));
    }
    if ((t == 16 && has_things) || t == 48) {
        // An empty tile 48 passes at once, since its link is -1. A creature or a broken chain
        // leaves the square undecided.
        if (!chain_without_creature(d, link)) return -1;
        return decide(25, t == 16 ? tk2_v1_mode7_go_there_class0_record_admission(t, link, has_things, party_there)
                                  : tk2_v1_mode7_go_there_class1_raw30_admission(t, has_things, party_there));
    }
    return -1;
}

// Gathers what weighs on a square's light: a creature's light word, the darkness of its records, a
// teleporter and the ornament's light. Returns 0 for squares it does not cover and for chains it
// cannot read in full; out then keeps the neutral values set on entry.
int tk2_runtime_mode7_flags3_evidence(Tk2Runtime *rt, int map, int x, int y, const Tk2LightSquareReceipt *square,
                                      Tk2Mode7Evidence *out) {
    if (out) *out = Tk2Mode7Evidence{0, 1, 0, 0, 0, -1};
    const Tk2Dungeon *d = rt && rt->profile ? rt->profile->dungeon : nullptr;
    const Tk2GdatLoader *loader = rt ? tk2_v1_boot_asset_loader(rt->profile) : nullptr;
    if (!d || !loader || !square || !out) return 0;
    const int t = square->tile, type = t >> 5, cls = square->light_class;
    const bool lit_floor = t == 48 && cls == 1;
    if (type != 2 && type != 5 && (cls < 16 || cls > 19) && !lit_floor) return 0;
    Tk2Mode7Evidence e{0, 1, 0, 0, 0, -1};
    int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    int links = 0;
    for (; !no_thing(link) && links < 256; ++links) {
        const int db = (link >> 10) & 15;
        const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
        if (!r) return 0;
        if (db == 4) {
            // A second creature makes the evidence ambiguous, so the square is refused.
            if (e.creature) return 0;
            e.creature = 1;
            uint8_t c1 = 255, c2 = 255;
            Tk2ItemClassResult classes{};
            if (!tk2_v1_wmproject_query_cls1_from_record_ex((uint16_t)link, d, &c1) ||
                !tk2_v1_wmproject_query_cls2_from_record((uint16_t)link, d, &c2, &classes))
                return 0;
            int16_t word = 0;
            if (tk2_v1_asset_load_word_value(loader, c1, c2, 248, &word)) e.creature_light = word;
        }
        // The mask covers the upper three bits of the type, so it picks types 14 and 15: 0x3805
        // and 0x3C05 pass, 0x3405 (type 13) does not.
        if ((link & 0x3800) == 0x3800) {
            int term = 0;
            const uint16_t word = tk2_v1_dungeon_read_record_u16(d, r + 2);
            if (tk2_v1_mode7_record_darkness_term(db, word, db == 14 ? r[4] : 0, &term)) e.darkness += term;
        }
        link = tk2_v1_dungeon_read_record_u16(d, r);
    }
    // The loop also ends after 256 links; a link still open here means that the chain was cut
    // short and its darkness is incomplete.
    if (!no_thing(link)) return 0;
    e.dark_free = e.darkness == 0;
    if (cls <= 15) {
        Tk2TeleporterDetail far{};
        e.teleporter = tk2_v1_wmproject_get_teleporter_detail_dungeon(d, map, x, y, &far) == 1;
    }
    // 255 stands for no ornament. Tile 48 takes its light from entry 99 and the other squares from
    // entry 248; if the word is missing, ornament_light stays at its neutral value.
    if (square->ornament != 255 && cls <= 15) {
        int16_t word = 0;
        if (tk2_v1_asset_load_word_value(loader, 10, square->ornament, lit_floor ? 99 : 248, &word))
            e.ornament_light = word;
    }
    *out = e;
    return 1;
}

namespace {

// A square as the node routine reads it: its tile from the light receipt,
// and from the evidence the record its light is weighed by.
Tk2LightTileDesc tile_desc(const Tk2LightSquareReceipt &r) {
    Tk2LightTileDesc t{};
    t.valid = 1;
    t.square = r.tile;
    t.cls = r.light_class;
    // Both end marks, 0xFFFE and 0xFFFF, become 0xFFFF.
    t.link = r.link >= 0xFFFE ? 0xFFFF : r.link;
    t.light = r.graphics;
    t.kind = r.kind;
    return t;
}

Tk2LightRecordDesc record_desc(const Tk2Mode7Evidence &e) {
    Tk2LightRecordDesc r{};
    r.valid = r.required = 1;
    r.creature = (uint8_t)e.creature;
    r.second_class = (uint8_t)e.creature;
    // A creature's light wins over the ornament's, even when it is 0 or negative; the ornament
    // counts here only when positive. The ornament is still passed on separately as the source.
    r.value = (uint16_t)(e.creature ? e.creature_light : e.ornament_light > 0 ? e.ornament_light : 0);
    // The sign bit marks light that darkens: a creature light of -5 becomes 0xFFFB, which has bit
    // 15 set. A positive ornament word cannot set it.
    r.darkens = r.scaled = (uint8_t)((r.value & 0x8000) != 0);
    r.has_light = r.value != 0;
    r.has_darkness = (uint8_t)!e.dark_free;
    r.darkness = (uint16_t)(e.darkness & 0x7FFF);
    r.source = (uint8_t)(e.ornament_light > 0);
    r.source_word = (uint16_t)(e.ornament_light > 0 ? e.ornament_light : 0);
    r.alternate = (uint8_t)e.teleporter;
    return r;
}

Tk2LightFloorDesc floor_desc(const Tk2LightSquareReceipt &r) {
    Tk2LightFloorDesc f{};
    f.valid = 1;
    f.light = r.graphics;
    f.value = r.ornament == 255 ? 0 : r.ornament;
    f.darkens = r.flag;
    f.kind = 4;
    return f;
}

}  // namespace

// Weighs one square of the radius walk. Type 3 is the start square and type 4 a square reached
// later. It returns the node routine's answer, or -1 if the square cannot be read or sorted, and
// gives the class through out_class for the proof.
int tk2_runtime_mode7_on_node(Tk2LightWalkContext *c, int map, int x, int y, int step, int direction, int type,
                              int *out_class) {
    if (out_class) *out_class = 0;
    Tk2Runtime *rt = c ? c->rt : nullptr;
    const Tk2Dungeon *d = rt && rt->profile ? rt->profile->dungeon : nullptr;
    if (!d || (type != 3 && type != 4)) return -1;
    const int cached = type == 3 ? tk2_v1_mode7_tile_cache_start(&c->tiles, map, x, y, read_square, c)
                                 : tk2_v1_mode7_tile_cache_node(&c->tiles, kRadiusFlags, map, x, y, read_square, c);
    uint8_t t = 0;
    if (!cached || !tk2_runtime_mode7_read_tile(c, map, x, y, &t)) return -1;
    auto finish = [&](int cls, int answer) {
        if (out_class) *out_class = cls;
        return answer;
    };
    const Tk2WeatherPattern &w = rt->weather_pattern;
    // A closed gate or a weather pattern out of range is no failure: the square is answered with 0
    // as class 26, adds no light and does not raise the counters.
    if (!tk2_v1_mode7_tile_cache_action23_gate(&c->tiles) || w.pattern > 5 || w.row >= 6) return finish(26, 0);

    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(rt->profile);
    const int sq = t >> 5, first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    const bool has_things = !no_thing(first);
    const int first_db = has_things ? (first >> 10) & 15 : -1;
    // A negative direction means that the square was not entered from a side, so the party's
    // facing is used instead.
    const int facing = direction >= 0 ? direction : (rt->profile->position ? rt->profile->position->facing : 0);
    Tk2LightSquareReceipt r{};
    int cls = 0;
    bool ok = false, floor = false;
    if (type == 3) {
        if (sq == 5) {
            cls = 27;
            // The sensor and creature receipt is tried first, and the plain room receipt only if
            // that one does not apply.
            ok = tk2_v1_dungeon_c_light_class5_sensor_creature_receipt(d, loader, map, x, y, &r) == 1 ||
                 tk2_v1_dungeon_c_light_stone_room_receipt(d, loader, map, x, y, rt->tick_count, &r) == 1;
        } else if (t == 48 && (first_db == 2 || first_db == 3)) {
            cls = 28;
            ok = first_db == 2
                     ? tk2_v1_dungeon_c_light_class1_text_decoration_receipt(d, loader, map, x, y, rt->tick_count, &r) == 1
                     : tk2_v1_dungeon_c_light_class1_floor_actuator_receipt(d, loader, map, x, y, &r) == 1;
        } else if (sq == 2 && !has_things) {
            cls = 33;
            ok = tk2_v1_dungeon_c_light_stone_room_receipt(d, loader, map, x, y, rt->tick_count, &r) == 1;
        } else if (sq == 0) {
            cls = 34;
            // A start square of type 0 needs no receipt routine: the receipt is filled in by hand,
            // without link or ornament, and cannot fail.
            r = Tk2LightSquareReceipt{1, (uint32_t)map, x, y, t, 0, 0xFFFF, 255, 255, 0, 0, 0, 0};
            ok = true;
        } else if (sq == 3 || sq == 4) {
            cls = 35;
            ok = tk2_v1_dungeon_c_light_class34_receipt(d, map, x, y, facing, &r) == 1;
        }
    } else if (sq == 0) {
        cls = has_things ? 30 : 29;
        floor = true;
        ok = has_things ? tk2_v1_dungeon_c_light_flags4_record_floor_receipt(d, loader, map, x, y, rt->tick_count, &r) == 1
                        : tk2_v1_dungeon_c_light_flags4_no_record_floor_receipt(d, map, x, y, &r) == 1;
    } else if (t == 48) {
        cls = 31;
        ok = tk2_v1_dungeon_c_light_class1_flags4_receipt(d, map, x, y, &r) == 1;
    } else if (sq == 2 || sq == 5) {
        cls = 32;
        ok = tk2_v1_dungeon_c_light_stone_room_receipt(d, loader, map, x, y, rt->tick_count, &r) == 1;
    } else if (sq == 3 || sq == 4) {
        cls = 36;
        ok = tk2_v1_dungeon_c_light_class34_receipt(d, map, x, y, facing, &r) == 1;
    }
    // A tile that no branch above covers ends here too, since ok is still false.
    if (!ok) return -1;

    // The squares that give off light of their own are weighed with their
    // evidence; the others only pass the light on.
    const bool weighed = cls == 27 || cls == 28 || cls == 33 || cls == 35;
    Tk2Mode7Evidence evidence{};
    if (weighed && !tk2_runtime_mode7_flags3_evidence(rt, map, x, y, &r, &evidence)) return -1;
    const Tk2LightTileDesc tile = tile_desc(r);
    const Tk2LightRecordDesc record = record_desc(evidence);
    const Tk2LightFloorDesc floor_d = floor_desc(r);
    int32_t *counters = rt->light_walk.node_counters;
    Tk2LightWalkNode node{};
    node.flags = 0x10;
    node.options = 2;
    node.kind = (uint8_t)type;
    node.distance = (uint8_t)(step < 0 ? 0 : step > 255 ? 255 : step);
    node.light_enabled = weighed ? 1 : 0;
    // The node has one byte for each counter, so large counts are passed as 255 while the counters
    // themselves go on rising.
    node.step_a = (uint8_t)(counters[0] > 255 ? 255 : counters[0]);
    node.step_b = (uint8_t)(counters[1] > 255 ? 255 : counters[1]);
    // Exactly one of floor and tile is set; floor is used for squares of type 0 in a type 4
    // question.
    node.floor = floor ? &floor_d : nullptr;
    node.tile = floor ? nullptr : &tile;
    node.record = weighed ? &record : nullptr;
    const int answer = tk2_v1_mode7_on_node(&node, &rt->visibility.light, &rt->visibility.darkness);
    if (answer < 0) return -1;
    // Type 3 raises counter 0 and type 4 counter 1. This comes after the node routine, which has
    // to see the counts from before this square, and is skipped when the routine fails.
    ++counters[type - 3];
    return finish(cls, answer);
}

namespace {

// The radius walk's tile question, as the wide walk's.
int32_t mode7_tile(void *context, int map, int x, int y, int direction, int cost, int *out_map, int *out_x,
                   int *out_y, int *out_map2, int *out_x2, int *out_y2) {
    Tk2LightWalkContext &c = walk_of(context);
    int32_t out[6];
    const int cls = tk2_runtime_mode7_step(&c, map, x, y, direction, cost, out);
    if (cls < 0) return -1;
    return edge_answer(c, cls, map, x, y, direction, cost, out, out_map, out_x, out_y, out_map2, out_x2, out_y2);
}

// The radius walk's question about a square, proved as its edges are.
int32_t mode7_node(void *context, int map, int x, int y, int direction, int, int cost, int phase) {
    Tk2LightWalkContext &c = walk_of(context);
    int cls = 0;
    const int answer = tk2_runtime_mode7_on_node(&c, map, x, y, cost, direction, phase, &cls);
    if (answer < 0) return -1;
    uint8_t t = 0;
    tk2_runtime_mode7_read_tile(&c, map, x, y, &t);
    const int first = tk2_v1_dungeon_get_first_thing(c.rt->profile->dungeon, map, x, y);
    // The tile takes bits 0 to 7 and the link bits 8 to 23: tile 0x30 with link 0x0805 packs to
    // 0x080530.
    const uint32_t packed = (uint32_t)t | (uint32_t)(uint16_t)first << 8;
    // The walk gets 1 for any answer that is not negative, including the 0 of a closed gate; the
    // answer itself is kept in the proof.
    return tk2_runtime_light_node_finish(&c, cls, map, x, y, cost, direction, phase, packed, answer) < 0 ? -1 : 1;
}

}  // namespace

// Runs both walks from the given square and commits them together. Returns 1 when they are
// committed, 0 when something is not ready or a walk fails, and -1 without a runtime.
// light_walk.last_value changes only on a return of 1.
int tk2_runtime_try_light_mode8(Tk2Runtime *rt, int x, int y) {
    if (!rt) return -1;
    if (!rt->profile || !rt->profile->dungeon || !rt->profile->position || !rt->control.party_ready ||
        !dynamic_map(rt))
        return 0;
    // The counters feed into how squares are weighed, so they start from 0 on each try and do not
    // carry over from the walks before.
    rt->light_walk.node_counters[0] = rt->light_walk.node_counters[1] = 0;
    // How far the light reaches is read before the walks: without it no
    // walk can be committed, and the wide walk is most of a refresh's cost.
    if (rt->graphics_style < 0 || rt->graphics_style > 255) return 0;
    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(rt->profile);
    int16_t reach = -1;
    if (!loader || !tk2_v1_asset_load_word_value(loader, 8, rt->graphics_style, 109, &reach) || reach < 0) return 0;
    Tk2LightSourceIdentity identity{};
    if (!runtime_identity(*rt, &identity)) return 0;
    const Tk2Dungeon *d = rt->profile->dungeon;
    const int map = rt->current_map;
    const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (tile < 0 || tile > 255) return 0;
    // The seed builds on the sixth hash, which covers the other five, so a change in any light
    // source gives the walks a different proof from the start.
    uint64_t h = identity.hash[5];
    for (const int v : {tile, y, x, map}) h = gk_fnv1a64_byte(h, (uint8_t)v);
    h = ((h * kProofMix[0]) ^ 3) * kStartMix;
    const uint32_t start = tk2_v1_light_source_identity_fold(h);
    if (!start) return 0;

    Tk2LightWalkContext c{};
    c.rt = rt;
    c.proof = h;
    // Map -1 keeps the receipt callbacks from matching a zeroed record before the first edge or
    // square has been proved.
    c.edge.map = c.node.map = -1;
    // The walks share this word: the wide walk gets it by pointer, the radius walk takes it up
    // from there, and the commit request carries what it holds at the end.
    uint16_t word = (uint16_t)start;
    Tk2LightWalkProof wide{}, radius{};
    const Tk2LightReceiptCallbacks receipts{&c, tk2_runtime_light_edge_receipt, tk2_runtime_light_node_receipt};
    if (tk2_v1_1c9a_light_mode8_frontier_with_proof(&rt->visibility, map, x, y, mode8_tile, &c, &word, &wide,
                                                    &receipts) != 1)
        return 0;
    const uint32_t walked = tk2_v1_light_source_identity_fold(c.proof);
    // An unchanged proof means that the wide walk proved no edge, so there is nothing to commit.
    if (walked == start) return 0;
    // A reach of 12 is walked as 8, while 0 takes the branch below, which asks no tile or node
    // questions.
    const int r = reach > 8 ? 8 : reach;
    constexpr uint8_t kZeroRadiusFlag = 1;
    if (r == 0) {
        if (tk2_v1_1c9a_light_mode7_zero_radius_proof(&rt->visibility, map, x, y, word, kZeroRadiusFlag, &radius) != 1)
            return 0;
    } else {
        // The mask brings the facing into 0 to 3, the range of the direction tables.
        const int facing = rt->profile->position->facing & 3;
        if (tk2_v1_1c9a_light_mode7_frontier_with_proof(&rt->visibility, map, x, y, facing, r, mode7_tile, mode7_node,
                                                        &c, &word, &radius, &receipts) != 1)
            return 0;
    }
    // The request has to repeat the position, radius, word and flag that the walks ran with, next
    // to the folded source hashes.
    Tk2LightCommitRequest request{};
    request.map = map;
    request.x = x;
    request.y = y;
    request.radius = r;
    request.word = word;
    request.flag = r == 0 ? kZeroRadiusFlag : 0;
    for (int i = 0; i < 6; ++i) request.checks[i] = tk2_v1_light_source_identity_fold(identity.hash[i]);
    if (tk2_v1_light_terminal_receipt_commit(&rt->visibility, &wide, &radius, &request) != 1) return 0;
    // The radius walk's squares moved the proof on: the level is keyed by
    // both walks.
    const uint32_t both = tk2_v1_light_source_identity_fold(c.proof);
    // With a radius of 0 no square was asked about, so both equals walked. The recalculation folds
    // this value into its hash, which is how new walks reach the level's receipt.
    rt->light_walk.last_value = both ? both : walked;
    return 1;
}
