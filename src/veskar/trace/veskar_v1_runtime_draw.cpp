/*
 * Checks that a vector, a level transition, the world and a view agree, and fills one receipt per
 * step when they do. The level consumption step selects a media bank in the world; the draw route
 * step then reads that selection together with the party's squares and the level's objects. The
 * Level 1 blocker comes after both and records the load state and object counts when no route was
 * bound. The Soul Room step also selects a bank, so running it between level consumption and draw
 * route makes the route refuse. Each binder clears its output before its tests, so a refusal
 * returns 0 and leaves it cleared.
 */
#include "veskar/trace/veskar_v1_runtime_draw.h"

#include <cstring>

#include "shared/core/gk_fnv.h"
#include "veskar/world/veskar_v1_runtime_media.h"

namespace {

// A flag counts as set only at exactly 1, so a 2 fails just as a 0 does.
template <size_t N>
bool all_set(const uint32_t (&w)[N]) {
    for (uint32_t v : w)
        if (v != 1) return false;
    return true;
}
template <size_t N>
bool all_zero(const uint32_t (&w)[N]) {
    for (uint32_t v : w)
        if (v) return false;
    return true;
}
template <size_t N>
bool none_zero(const uint32_t (&w)[N]) {
    for (uint32_t v : w)
        if (!v) return false;
    return true;
}
template <size_t N>
void set_all(uint32_t (&w)[N]) {
    for (uint32_t &v : w) v = 1;
}

// A receipt left cleared by a refusal fails at the first test, so the refusal carries through to
// later steps. The ranges tested here let those steps index the world's arrays by dungeon - 1 and
// target_level.
bool consumption_filled(const VeskarV1LevelConsumption &c) {
    return all_set(c.bound) && veskar_v1_runtime_us_bin(c.variant, c.track02_md5) &&
           c.route_kind == 2 && c.dungeon >= 1 && c.dungeon <= VESKAR_WORLD_DUNGEONS &&
           c.target_level < VESKAR_WORLD_LEVELS && c.route_width && c.route_height &&
           c.consumption_hash && all_set(c.proofs) && all_zero(c.blockers);
}

// Tests no ranges: callers must match the dungeon and level to a vector or consumption whose
// ranges were tested.
bool transition_filled(const VeskarV1Track02LevelTransitionReceipt &t) {
    return all_set(t.bound) && veskar_v1_runtime_us_bin(t.variant, t.track02_md5) &&
           t.loaded == 1 && all_zero(t.blockers);
}

// Facing steps: 0 north, 1 east, 2 south, 3 west.
constexpr int kStepX[4] = {0, 1, 0, -1};
// Y grows to the south, so a step north is -1.
constexpr int kStepY[4] = {-1, 0, 1, 0};

// A square outside the level reads as 0.
uint32_t square_at(const VeskarV1LevelState &level, int x, int y) {
    // The bounds test must precede the read, since squares beside or ahead of the party can lie
    // past the edge.
    if (x < 0 || y < 0 || x >= level.width || y >= level.height) return 0;
    return level.squares[y][x];
}

// The route's kind, size and words are not tested here; each binder tests them itself. As source
// and target must differ, a vector from level 0 has a target of 1 or more.
bool vector_complete(const VeskarV1Track02BitmapPaletteVector &v) {
    return all_set(v.bound) && veskar_v1_runtime_us_bin(v.variant, v.track02_md5) && v.record &&
           v.dungeon >= 1 && v.dungeon <= VESKAR_WORLD_DUNGEONS &&
           v.source_level != v.target_level && v.target_level < VESKAR_WORLD_LEVELS &&
           v.vector_hash && all_set(v.proofs) && all_zero(v.blockers);
}

// Sizes and origins that pass are not negative, so the later casts to uint32_t keep their values.
bool presentation_valid(const VeskarV1ViewPresentation &p) {
    return p.view_width > 0 && p.view_height > 0 && p.origin_x >= 0 && p.origin_y >= 0 &&
           p.scale_x == 1 && p.scale_y == 1;
}

// The order must stay that of the vector's bank_words, because the binders compare the two arrays
// with memcmp.
void surface_words(const VeskarV1RuntimeMediaSurface &s, uint32_t (&w)[5]) {
    w[0] = (uint32_t)s.route_bit;
    w[1] = (uint32_t)s.span_offset;
    w[2] = (uint32_t)s.span_end;
    w[3] = s.rows_digest;
    w[4] = (uint32_t)s.data_length;
}

// The selection is a consumption step's one change to the world: it stays
// only when the step is filled. Until kept, the selected bank and the
// generation go back to what they were when this guard goes.
class SelectionGuard {
public:
    // Build the guard before the select call: it copies the bank and generation as they stand at
    // that moment.
    explicit SelectionGuard(VeskarV1RuntimeMedia &m)
        : media_(m), bank_(m.selected_bank), generation_(m.generation) {}
    ~SelectionGuard() {
        if (kept_) return;
        media_.selected_bank = bank_;
        media_.generation = generation_;
    }
    SelectionGuard(const SelectionGuard &) = delete;
    SelectionGuard &operator=(const SelectionGuard &) = delete;
    // Call this after the last test that can refuse; a later return 0 would leave the new bank
    // selected with no receipt for it.
    void keep() { kept_ = true; }

private:
    VeskarV1RuntimeMedia &media_;
    const VeskarV1SelectedBank bank_;
    const uint64_t generation_;
    bool kept_ = false;
};

// Lookup and selection are separate calls, so this confirms that both landed on the same bank.
bool selected_is(const VeskarV1SelectedBank &s, uint32_t level,
                 const VeskarV1RuntimeMediaSurface &bank) {
    return s.present && s.valid && s.kind == 2 && s.level == (int32_t)level &&
           s.route_bit == bank.route_bit && s.rows_digest == bank.rows_digest &&
           s.data_length == bank.data_length && s.span_offset == bank.span_offset &&
           s.span_end == bank.span_end;
}

}  // namespace

int veskar_v1_runtime_bind_track02_m11_soul_room_consumption(
    const VeskarV1Track02BitmapPaletteVector *v, VeskarV1World *w,
    const VeskarV1ViewPresentation *p, VeskarV1SoulRoomConsumption *out) {
    if (!out) return 0;
    *out = VeskarV1SoulRoomConsumption{};
    if (!v || !w || !p || !vector_complete(*v) || v->source_level != 0 || v->route_count != 4 ||
        v->route_kind != 2 || !v->route_width || !v->route_height || !none_zero(v->bank_words) ||
        !none_zero(v->span_words) || !presentation_valid(*p) || !w->runtime_media.ready)
        return 0;
    // The vector's route is the kind-2 route, the dungeon-level bank the
    // world was bound with: it is that bank the vector must equal. The Soul
    // Room bank, of route 4, never carries the kind-2 route's words.
    const VeskarV1RuntimeMediaSurface *level_bank =
        veskar_v1_world_runtime_media_for_level(w, (int)v->target_level, 0);
    uint32_t level_words[5] = {};
    if (level_bank) surface_words(*level_bank, level_words);
    if (!level_bank || !level_bank->present || !level_bank->valid ||
        level_bank->map_width != v->route_width || level_bank->map_height != v->route_height ||
        std::memcmp(level_words, v->bank_words, sizeof level_words) != 0)
        return 0;
    // This bank is matched to the vector by md5 only, since the vector's words and route size
    // describe the target level's bank.
    const VeskarV1RuntimeMediaSurface *bank = veskar_v1_world_runtime_media_for_level(w, 0, 0);
    if (!bank || !bank->present || !bank->valid ||
        std::strncmp(bank->md5, v->track02_md5, sizeof bank->md5) != 0 || bank->route_bit != 4 ||
        !bank->map_width || !bank->map_height)
        return 0;
    uint32_t words[5];
    surface_words(*bank, words);
    // The level step gets non-zero words by matching the vector's. This bank has no such match, so
    // its words are tested directly.
    if (!none_zero(words)) return 0;

    SelectionGuard guard(w->runtime_media);
    if (!veskar_v1_world_runtime_media_select_level_bank(w, 2, (int)v->dungeon, 0)) return 0;
    // A reference to the live selection, so it shows what the select call has just written.
    const VeskarV1SelectedBank &s = w->runtime_media.selected_bank;
    if (!selected_is(s, 0, *bank)) return 0;
    const uint32_t hashed[7] = {(uint32_t)p->view_width,
                                (uint32_t)p->view_height,
                                (uint32_t)p->origin_x,
                                (uint32_t)p->origin_y,
                                bank->map_width,
                                bank->map_height,
                                s.rows_digest};
    const uint32_t hash = veskar_v1_runtime_word_hash(hashed, 7);
    if (!hash) return 0;
    guard.keep();

    VeskarV1SoulRoomConsumption &r = *out;
    set_all(r.bound);
    r.variant = v->variant;
    std::memcpy(r.track02_md5, v->track02_md5, sizeof r.track02_md5);
    r.route_count = (uint32_t)bank->route_bit;
    r.route_width = bank->map_width;
    r.route_height = bank->map_height;
    std::memcpy(r.bank_words, words, sizeof words);
    // Two banks are recorded: bank_words describes the Soul Room's, vector_words the target
    // level's bank that the vector matched.
    std::memcpy(r.vector_words, v->bank_words, sizeof r.vector_words);
    r.view_width = (uint32_t)p->view_width;
    r.view_height = (uint32_t)p->view_height;
    r.origin_x = (uint32_t)p->origin_x;
    r.origin_y = (uint32_t)p->origin_y;
    r.scale_x = r.scale_y = 1;
    r.consumption_hash = hash;
    set_all(r.proofs);
    return 1;
}

int veskar_v1_runtime_bind_track02_m11_level_consumption(
    const VeskarV1Track02BitmapPaletteVector *v, const VeskarV1Track02LevelTransitionReceipt *t,
    VeskarV1World *w, const VeskarV1ViewPresentation *p, VeskarV1LevelConsumption *out) {
    if (!out) return 0;
    *out = VeskarV1LevelConsumption{};
    if (!v || !t || !w || !p || !vector_complete(*v) || !transition_filled(*t) ||
        !presentation_valid(*p) || !w->runtime_media.ready)
        return 0;
    // Both inputs must describe the same move. A vector for level 0 to 1 with a transition for 1
    // to 2 is refused.
    if (t->record != v->record || t->dungeon != v->dungeon || t->source_level != v->source_level ||
        t->target_level == t->source_level || t->target_level != v->target_level)
        return 0;
    if (v->route_kind != 2 || !v->route_width || !v->route_height || !none_zero(v->bank_words) ||
        !none_zero(v->span_words))
        return 0;
    const VeskarV1RuntimeMediaSurface *bank =
        veskar_v1_world_runtime_media_for_level(w, (int)t->target_level, 0);
    if (!bank || !bank->present || !bank->valid ||
        std::strncmp(bank->md5, v->track02_md5, sizeof bank->md5) != 0 || bank->route_bit != 2 ||
        bank->map_width != v->route_width || bank->map_height != v->route_height)
        return 0;
    uint32_t words[5];
    surface_words(*bank, words);
    if (std::memcmp(words, v->bank_words, sizeof words) != 0) return 0;
    // The whole route must fit in the view from its origin: origin_x 8 and route width 32 need a
    // view_width of at least 40. The sums are made in 64 bits so that a large origin cannot wrap
    // and pass.
    if ((int64_t)p->view_width < (int64_t)p->origin_x + v->route_width ||
        (int64_t)p->view_height < (int64_t)p->origin_y + v->route_height)
        return 0;

    SelectionGuard guard(w->runtime_media);
    if (!veskar_v1_world_runtime_media_select_level_bank(w, 2, (int)t->dungeon,
                                                         (int)t->target_level))
        return 0;
    const VeskarV1SelectedBank &s = w->runtime_media.selected_bank;
    if (!selected_is(s, t->target_level, *bank)) return 0;
    const uint32_t hashed[8] = {t->target_level,          (uint32_t)p->view_width,
                                (uint32_t)p->view_height, (uint32_t)p->origin_x,
                                (uint32_t)p->origin_y,    v->route_width,
                                v->route_height,          s.rows_digest};
    const uint32_t hash = veskar_v1_runtime_word_hash(hashed, 8);
    // consumption_filled reads a zero hash as unfilled, so a zero is refused here, while the guard
    // can still restore the old selection.
    if (!hash) return 0;
    guard.keep();

    VeskarV1LevelConsumption &r = *out;
    set_all(r.bound);
    r.variant = v->variant;
    std::memcpy(r.track02_md5, v->track02_md5, sizeof r.track02_md5);
    r.record = v->record;
    r.dungeon = v->dungeon;
    r.source_level = v->source_level;
    r.target_level = v->target_level;
    r.route_kind = 2;
    r.route_count = v->route_count;
    r.route_width = v->route_width;
    r.route_height = v->route_height;
    std::memcpy(r.bank_words, words, sizeof words);
    r.view_width = (uint32_t)p->view_width;
    r.view_height = (uint32_t)p->view_height;
    r.origin_x = (uint32_t)p->origin_x;
    r.origin_y = (uint32_t)p->origin_y;
    r.scale_x = r.scale_y = 1;
    r.bank_word = s.rows_digest;
    r.vector_word = v->vector_hash;
    r.consumption_hash = hash;
    set_all(r.proofs);
    return 1;
}

int veskar_v1_runtime_bind_track02_m11_dungeon_draw_route(
    const VeskarV1LevelConsumption *c, const VeskarV1Track02LevelTransitionReceipt *t,
    const VeskarV1World *w, VeskarV1DungeonDrawRoute *out) {
    if (!out) return 0;
    *out = VeskarV1DungeonDrawRoute{};
    if (!c || !t || !w || !consumption_filled(*c) || !transition_filled(*t)) return 0;
    if (t->record != c->record || t->dungeon != c->dungeon || t->target_level != c->target_level ||
        !t->placed || t->placed != t->level_object_count)
        return 0;
    // The world is const here, so the selection must still be the one made by level consumption.
    // If another level was selected since, the route is refused.
    const VeskarV1SelectedBank &bank = w->runtime_media.selected_bank;
    if (!bank.present || !bank.valid || bank.kind != 2 || (uint32_t)bank.dungeon != c->dungeon ||
        (uint32_t)bank.level != c->target_level)
        return 0;
    // The party must still stand where the transition put it; a single step or turn since then
    // refuses the route. The facing test also bounds the index into the step tables.
    const VeskarV1Party &party = w->party;
    if ((uint32_t)w->current_dungeon != t->dungeon ||
        (uint32_t)w->current_level != t->target_level || party.facing > 3 ||
        party.x != t->party_x || party.y != t->party_y || party.facing != t->facing)
        return 0;
    // Dungeons count from 1 and the array from 0. Both values equal the consumption's, whose
    // ranges were tested above.
    const int d = (int)t->dungeon - 1, l = (int)t->target_level;
    const VeskarV1LevelState &level = w->levels[d][l];
    if (!w->level_loaded[d][l] || level.width < 1 || level.width > VESKAR_LEVEL_SIDE ||
        level.height < 1 || level.height > VESKAR_LEVEL_SIDE || party.x < 0 || party.y < 0 ||
        party.x >= level.width || party.y >= level.height)
        return 0;
    const uint32_t under = level.squares[party.y][party.x];
    // The loop below counts 0 and 11 as open. The party's own square may be neither, so it starts
    // the tally as a wall or a feature.
    if (under == 0 || under == 11) return 0;

    // Ahead, left, right, two ahead.
    const int f = party.facing, left = (f + 3) % 4, right = (f + 1) % 4;
    // Left adds 3 modulo 4, which avoids a negative index at facing 0. A party at (5, 7) facing
    // north has left 3 and right 1, and reads (5, 6), (4, 7), (6, 7) and (5, 5).
    const int xs[4] = {party.x + kStepX[f], party.x + kStepX[left], party.x + kStepX[right],
                       party.x + 2 * kStepX[f]};
    const int ys[4] = {party.y + kStepY[f], party.y + kStepY[left], party.y + kStepY[right],
                       party.y + 2 * kStepY[f]};
    uint32_t walls = under == 1, features = under != 1, open = 0;
    // Holds five groups of four words: a square's number, x, y and value. The party's square is
    // group 0, and the closing 1 is already the number of the next group.
    uint32_t words[20] = {0, (uint32_t)party.x, (uint32_t)party.y, under, 1};
    uint32_t ahead = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t v = square_at(level, xs[i], ys[i]);
        if (i == 0) ahead = v;
        if (v == 0 || v == 11)
            ++open;
        else if (v == 1)
            ++walls;
        else
            ++features;
        uint32_t *s = words + 5 + 4 * i;
        // Masking to 16 bits hashes a coordinate of -1, past the edge, as 65535.
        s[0] = (uint32_t)xs[i] & 0xFFFFu;
        s[1] = (uint32_t)ys[i] & 0xFFFFu;
        s[2] = v;
        // Writes the number of the next group. At i = 3 the group's values end at words[19], the
        // last element, so a fourth write would fall outside the array.
        if (i < 3) s[3] = (uint32_t)i + 2;
    }
    const uint32_t squares_hash = veskar_v1_runtime_word_hash(words, 20);
    if (!squares_hash || !walls) return 0;

    // The hash is chained from object to object, so it depends on their order in the world's array
    // as well as on their fields.
    uint32_t objects = 0, objects_hash = GK_FNV32_BASIS;
    for (uint32_t i = 0; i < w->object_count && i < VESKAR_MAX_OBJECTS; ++i) {
        const VeskarV1Object &o = w->objects[i];
        if ((uint32_t)o.dungeon != t->dungeon || o.level != l) continue;
        // One object outside the level refuses the whole route; it is not skipped.
        if (o.x < 0 || o.y < 0 || o.x >= level.width || o.y >= level.height) return 0;
        const uint32_t fields[5] = {o.kind, (uint32_t)o.x, (uint32_t)o.y, o.state, o.flags};
        for (uint32_t v : fields) objects_hash = gk_fnv1a32_word(objects_hash, v);
        ++objects;
    }
    if (objects != t->placed || !objects_hash) return 0;

    // The view's width and height are copied to the receipt but are not part of this hash.
    const uint32_t route[8] = {c->bank_word, c->vector_word, squares_hash,   objects_hash,
                               c->origin_x,  c->origin_y,    c->route_width, c->route_height};
    const uint32_t draw_hash = veskar_v1_runtime_word_hash(route, 8);
    if (!draw_hash) return 0;

    VeskarV1DungeonDrawRoute &r = *out;
    set_all(r.bound);
    r.variant = c->variant;
    std::memcpy(r.track02_md5, c->track02_md5, sizeof r.track02_md5);
    r.record = c->record;
    r.dungeon = c->dungeon;
    r.target_level = c->target_level;
    r.route_kind = c->route_kind;
    r.level_width = (uint32_t)level.width;
    r.level_height = (uint32_t)level.height;
    r.party_x = party.x;
    r.party_y = party.y;
    r.facing = party.facing;
    r.party_square = under;
    r.square_ahead = ahead;
    // The party's square and the four around it; the open, wall and feature counts add up to this
    // 5.
    r.squares = 5;
    r.open_squares = open;
    r.wall_squares = walls;
    r.feature_squares = features;
    r.objects_count = objects;
    r.objects_hash = objects_hash;
    r.squares_hash = squares_hash;
    r.draw_route_hash = draw_hash;
    r.view_width = c->view_width;
    r.view_height = c->view_height;
    r.origin_x = c->origin_x;
    r.origin_y = c->origin_y;
    r.route_width = c->route_width;
    r.route_height = c->route_height;
    set_all(r.proofs);
    return 1;
}

int veskar_v1_runtime_bind_track02_level1_draw_blocker(
    const VeskarV1LevelConsumption *c, const VeskarV1Track02LevelTransitionReceipt *t,
    const VeskarV1Track02BitmapPaletteVector *v, const VeskarV1World *w,
    const VeskarV1DungeonDrawRoute *route, VeskarV1Level1DrawBlocker *out) {
    if (!out) return 0;
    *out = VeskarV1Level1DrawBlocker{};
    // The transition is tested by its bound words and not by transition_filled, so one whose
    // loaded is not 1 can still be reported.
    if (!c || !t || !v || !w || !route || !consumption_filled(*c) || c->target_level != 1 ||
        c->source_level == 1 || !all_set(t->bound) || t->record != c->record ||
        t->dungeon != c->dungeon || t->target_level != 1 || t->source_level == 1)
        return 0;
    // A draw route already bound for the level leaves nothing to block.
    if (route->bound[0]) return 0;
    const int d = (int)c->dungeon - 1;
    uint32_t on_level = 0;
    // Counts from the object array itself, which gives a third figure to hold against the two
    // stored counts.
    for (uint32_t i = 0; i < w->object_count && i < VESKAR_MAX_OBJECTS; ++i)
        if ((uint32_t)w->objects[i].dungeon == c->dungeon && w->objects[i].level == 1) ++on_level;
    const uint32_t loaded = w->level_loaded[d][1] ? 1u : 0u;
    const uint32_t level_count = (uint32_t)w->levels[d][1].placed_object_count;
    // All three counts must be equal. With 12 placed, 12 on the level and 11 found in the world,
    // agree is 0 and the blocker is filled.
    const uint32_t agree = t->placed == level_count && t->placed == on_level;
    // A loaded level with equal counts gives no blocker, even when the route was refused for
    // another reason, such as no wall among the five squares.
    if (loaded && agree) return 0;

    VeskarV1Level1DrawBlocker &r = *out;
    set_all(r.bound);
    r.variant = c->variant;
    std::memcpy(r.track02_md5, c->track02_md5, sizeof r.track02_md5);
    r.record = c->record;
    r.dungeon = c->dungeon;
    r.level = 1;
    r.route_kind = c->route_kind;
    r.consumption_word = c->consumption_hash;
    r.vector_word = v->vector_hash;
    r.level1_loaded = loaded;
    r.transition_loaded = t->loaded;
    r.objects_placed = t->placed;
    r.level_object_count = level_count;
    r.world_objects = on_level;
    r.objects_agree = agree;
    set_all(r.proofs);
    return 1;
}
