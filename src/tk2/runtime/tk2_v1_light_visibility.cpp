/*
 * Walks outward over map squares by rising cost and ties the results of two such walks into one
 * committed value. The wide walk writes distances into the record's two grids, while the radius
 * walk reports squares to a callback; both run through the same core. A record must first be reset
 * with its maps and widths. For a commit, the wide walk with proof comes first, and the word it
 * leaves must start the radius walk. The commit then checks both proofs against the record, and
 * only after that can the level inputs be read.
 */
#include "tk2/runtime/tk2_v1_light_visibility.h"

#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_fnv.h"

namespace {

// A cost indexes the bucket counts, so no walk may have a limit above kMaxCost.
constexpr int kMaxCost = 50, kQueue = 256;
// The walk uses these only for the extended search test. They are 0x227 and 0x36E7, neither has a
// bit of 0x118, and so both give four attempts.
constexpr uint32_t kRadiusFlags = 551, kWideFlags = 14055;

bool width_ok(int w) { return w >= 1 && w <= 32; }

constexpr uint32_t kFnvBasis = 0x811C9DC5u;
// Between the fields of the node and edge hashes.
constexpr uint32_t kNodeStep = 0x9E3779B1u, kEdgeStep = 0x85EBCA77u;

// Takes the low byte first: 0x1234 with two bytes feeds 0x34, then 0x12. Hashes that are to be
// compared must use the same width for each field.
uint32_t fold(uint32_t h, uint32_t value, int bytes = 4) {
    for (int i = 0; i < bytes; ++i) h = gk_fnv1a32_word(h, (value >> (8 * i)) & 0xFF);
    return h;
}
// Zero means no hash to the code that checks proofs, so a real hash must not be zero.
uint32_t nonzero(uint32_t h) { return h ? h : 1; }

// The walk's working storage: a cost and a visited flag per square of the
// two grids, the bucket counts by cost and the queue of squares to expand.
struct Work {
    uint8_t cost[2][32 * 32];
    uint8_t visited[2][32 * 32];
    // Costs start at 1 and steps are positive, so slot 0 stays empty.
    uint16_t buckets[kMaxCost + 1];
    struct Square {
        uint8_t grid, x, y;
    } queue[kQueue];
    int queued;
};

// If both grids are set to the same map, the primary one wins here, whereas marking writes to
// both. An unused map is stored as -1 and is never matched.
int grid_of(const Tk2VisibilityRecord &r, int map) {
    if (map >= 0 && map == r.primary_map) return 0;
    if (map >= 0 && map == r.secondary_map) return 1;
    return -1;
}
int width_of(const Tk2VisibilityRecord &r, int grid) { return grid == 0 ? r.primary_width : r.secondary_width; }

// Returns 1 once the queue is empty. A failure partway leaves the grids and the word as they stood
// at that point, with the commit fields already cleared.
int light_walk_core(Tk2VisibilityRecord *r, int map, int x, int y, uint16_t *word, uint32_t flags, int action, int limit,
         int start_direction, Tk2LightTileFn tile, Tk2LightNodeFn node, void *context,
         Tk2LightWalkProof *proof = nullptr, const Tk2LightReceiptCallbacks *receipts = nullptr) {
    // The walk has to start on the primary map. Only action 23 reports squares, so only it needs a
    // node callback.
    if (!word || start_direction < 0 || start_direction > 3 || !r || limit < 1 || limit > kMaxCost ||
        (action != 23 && action != 27) || y >= 32 || x < 0 || y < 0 || !tile || map != r->primary_map || map >= 64 ||
        x >= r->primary_width || (action == 23 && !node))
        return 0;
    if (proof && (!receipts || !receipts->edge || (action == 23 && !receipts->node))) return 0;
    if (proof) *proof = Tk2LightWalkProof{};
    const uint16_t word_before = *word;
    uint32_t node_hash = kFnvBasis, edge_hash = kFnvBasis;
    const bool wide = action == 27;
    // The radius form clears the sums but leaves the grids alone. The commit depends on this,
    // because it hashes the grids again after the radius walk has run.
    if (wide) {
        std::memset(r->primary, 0, sizeof r->primary);
        std::memset(r->secondary, 0, sizeof r->secondary);
        r->walk_done = 0;
    } else {
        r->light = r->darkness = 0;
    }
    // Starting a walk withdraws any earlier commit.
    r->committed = 0;
    r->commit_value = 0;
    auto work = std::unique_ptr<Work>(new (std::nothrow) Work{});
    if (!work) return 0;
    Work &w = *work;
    // The start square costs 1, not 0, so a limit of 25 leaves 24 for steps, and with a limit of 1
    // only the start square is expanded.
    const int at = x * 32 + y;
    w.visited[0][at] = 1;
    w.cost[0][at] = 1;
    w.buckets[1] = 1;
    w.queue[0] = {0, (uint8_t)x, (uint8_t)y};
    w.queued = 1;
    if (wide) {
        if (!tk2_v1_1c9a_light_visibility_mark_action27(r, map, x, y, -1, -1, -1, 0)) return 0;
    } else {
        // The last argument is 3 for the start square and 4 for squares reached from another.
        if (node(context, map, x, y, -1, start_direction, 0, 3) < 0) return 0;
        if (proof) {
            // The start square's answer opens the edge hash, not the node hash. An answer of 0
            // refuses the walk.
            const int32_t answer = receipts->node(receipts->context, map, x, y, 3);
            if (answer == 0) return 0;
            edge_hash = fold(edge_hash, (uint32_t)answer);
        }
    }
    const int attempts = tk2_v1_1c9a_light_extended_search(flags) ? 6 : 4;
    // The buckets are searched upwards from the last one used, never back
    // down, as the game's walk did.
    int bucket = 1;
    while (w.queued > 0) {
        while (bucket <= kMaxCost && w.buckets[bucket] == 0) ++bucket;
        if (bucket > kMaxCost) return 0;
        // The first square of at most that cost; dearer ones met on the
        // way go to the queue's end.
        int taken = -1;
        // Rotating the queue changes the order in which later squares come up. That order matters
        // to the result, since the word advances once per expanded square and decides the
        // directions tried.
        for (int looked = 0; looked < w.queued; ++looked) {
            const Work::Square s = w.queue[0];
            if (w.cost[s.grid][s.x * 32 + s.y] <= bucket) {
                taken = 0;
                break;
            }
            std::memmove(&w.queue[0], &w.queue[1], sizeof(Work::Square) * (size_t)(w.queued - 1));
            w.queue[w.queued - 1] = s;
        }
        const Work::Square s = w.queue[taken];
        std::memmove(&w.queue[taken], &w.queue[taken + 1], sizeof(Work::Square) * (size_t)(w.queued - taken - 1));
        --w.queued;
        --w.buckets[bucket];
        // A square reached again more cheaply is queued a second time while its old entry stays.
        // That entry then reads the lowered cost, so f can be less than the current bucket.
        const int f = w.cost[s.grid][s.x * 32 + s.y];
        const int square_map = s.grid == 0 ? r->primary_map : r->secondary_map;
        const uint16_t before = *word;
        if (proof) {
            node_hash = fold(node_hash, (uint32_t)f, 1) * kNodeStep;
            node_hash = fold(fold(fold(node_hash, (uint32_t)square_map, 2), s.x, 1), s.y, 1);
            node_hash = fold(node_hash, before, 2);
        }
        // Directions come from the word as it was before it advances. With word 1 and f 1, p is 5
        // and the order is 1, 2, 3, 0.
        const int p = (before | 2) + f + 1;
        *word = tk2_v1_1c9a_light_walk_rng_advance(before);
        for (int k = 1; k <= attempts && k <= 4; ++k) {
            const int direction = (k * p + before / 2) & 3;
            int m = -1, nx = -1, ny = -1, m2 = -1, x2 = -1, y2 = -1;
            // A negative step aborts the walk, 0 means no way through, and a positive one is the
            // added cost. The second position is used only by the wide form, as a fallback for
            // marking.
            const int32_t step = tile(context, square_map, s.x, s.y, direction, f, &m, &nx, &ny, &m2, &x2, &y2);
            if (step < 0) return 0;
            // This runs before the test for a closed edge, so closed edges are part of the hash
            // too.
            if (proof) {
                const int32_t answer = receipts->edge(receipts->context, square_map, s.x, s.y, direction, step);
                if (answer == 0) return 0;
                edge_hash = fold(fold(edge_hash, (uint32_t)answer) * kEdgeStep, (uint32_t)step);
            }
            if (step == 0) continue;
            const int grid = grid_of(*r, m);
            // A destination outside both grids fails the whole walk; it is not passed over like a
            // closed edge.
            if (grid < 0 || m >= 256 || nx < 0 || ny < 0 || nx >= width_of(*r, grid) || ny >= 32) return 0;
            if (!wide) {
                // The callback comes before the limit and visited tests, so it can be told of the
                // same square several times, and of squares too dear to expand. A negative answer
                // fails the walk on the first attempt, but on a later one only ends the attempts
                // from this square.
                if (node(context, m, nx, ny, direction, start_direction, f, 4) < 0) {
                    if (k == 1) return 0;
                    break;
                }
            } else {
                // A square keeps the distance it was first reached at: the
                // walk reaches squares cheapest first.
                const uint8_t *grid_bytes = grid == 0 ? r->primary : r->secondary;
                // Cells hold the distance plus one, so 0 means unmarked, and a larger value gives
                // way to a smaller one. A square next to the start is marked with f 1 and holds 2.
                const uint8_t seen = grid_bytes[nx * 32 + ny];
                if ((seen == 0 || seen > f + 1) &&
                    !tk2_v1_1c9a_light_visibility_mark_action27(r, m, nx, ny, m2, x2, y2, f))
                    return 0;
            }
            const int cost = f + step;
            const int n = nx * 32 + ny;
            // A square beyond the limit has already been marked or reported by now; it is just not
            // expanded.
            if (cost > limit || (w.visited[grid][n] && w.cost[grid][n] <= cost)) continue;
            w.visited[grid][n] = 1;
            w.cost[grid][n] = (uint8_t)cost;
            // Running out of room fails the walk, so a result never silently lacks squares.
            if (w.queued >= kQueue || w.buckets[cost] >= 255) return 0;
            ++w.buckets[cost];
            w.queue[w.queued++] = {(uint8_t)grid, (uint8_t)nx, (uint8_t)ny};
        }
    }
    // Filled only when the walk has finished, so after a failure partway the proof still has valid
    // at 0.
    if (proof) {
        Tk2LightWalkProof &q = *proof;
        q.valid = 1;
        q.action = (uint8_t)action;
        q.mode = action == 23 ? 7 : 8;
        q.one_a = q.one_b = 1;
        q.map = (int16_t)map;
        q.x = (uint8_t)x;
        q.y = (uint8_t)y;
        q.limit = (uint8_t)limit;
        q.word_before = word_before;
        q.word_after = *word;
        q.node_hash = nonzero(node_hash);
        q.edge_hash = nonzero(edge_hash);
        q.terminal_hash = action == 23 ? tk2_v1_light_terminal_accumulator_hash(r->light, r->darkness)
                                       : tk2_v1_light_terminal_visibility_hash(r);
    }
    return 1;
}

}  // namespace

// Wipes the whole record, including grids and commit. A negative map or a width outside 1 to 32 is
// stored as map -1 with width 0, which later calls treat as absent.
void tk2_v1_1c9a_light_visibility_reset(Tk2VisibilityRecord *r, int primary_map, int primary_width, int secondary_map,
                                        int secondary_width) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    const bool primary = primary_map >= 0 && width_ok(primary_width);
    const bool secondary = secondary_map >= 0 && width_ok(secondary_width);
    r->primary_map = (int16_t)(primary ? primary_map : -1);
    r->primary_width = (uint8_t)(primary ? primary_width : 0);
    r->secondary_map = (int16_t)(secondary ? secondary_map : -1);
    r->secondary_width = (uint8_t)(secondary ? secondary_width : 0);
}

// Distances stop at 254 because the stored byte is one higher, and 0 is kept for unmarked squares.
// An existing value is overwritten without comparison; the walk does that test beforehand. The
// return value is 0 when neither grid covers the square.
int tk2_v1_1c9a_light_visibility_mark(Tk2VisibilityRecord *r, int map, int x, int y, int distance) {
    if (!r || x < 0 || y < 0 || y >= 32 || distance < 0 || distance > 254 || map < 0) return 0;
    int written = 0;
    if (map == r->primary_map && x < r->primary_width) {
        r->primary[x * 32 + y] = (uint8_t)(distance + 1);
        written = 1;
    }
    if (map == r->secondary_map && x < r->secondary_width) {
        r->secondary[x * 32 + y] = (uint8_t)(distance + 1);
        written = 1;
    }
    return written;
}

int tk2_v1_1c9a_light_visibility_mark_action27(Tk2VisibilityRecord *r, int map, int x, int y, int map2, int x2, int y2,
                                               int distance) {
    if (!r) return 0;
    const int first = tk2_v1_1c9a_light_visibility_mark(r, map, x, y, distance);
    // The second position counts only if the first lies on neither grid. Callers without one pass
    // map -1.
    const int second = !first && map2 >= 0 ? tk2_v1_1c9a_light_visibility_mark(r, map2, x2, y2, distance) : 0;
    return first || second ? 1 : 0;
}

// Works on the same bytes as the distances, so it changes how they read: a stored 4 with mask 0x80
// becomes 132. A mask of 0 is reported as nothing written.
int tk2_v1_1c9a_light_visibility_or_mask(Tk2VisibilityRecord *r, int map, int x, int y, uint8_t mask) {
    if (!r || !mask || x < 0 || y < 0 || y >= 32 || map < 0) return 0;
    int written = 0;
    if (map == r->primary_map && x < r->primary_width) r->primary[x * 32 + y] |= mask, written = 1;
    if (map == r->secondary_map && x < r->secondary_width) r->secondary[x * 32 + y] |= mask, written = 1;
    return written;
}

// Accepts squares of the secondary map only, and leaves the record as it was when it refuses.
int tk2_v1_1c9a_light_visibility_project_teleporter(Tk2VisibilityRecord *r, int map, int x, int y) {
    if (!r || map < 0 || map != r->secondary_map || x < 0 || y < 0 || x >= r->secondary_width || y >= 32) return 0;
    r->teleporter_x = (uint16_t)x;
    r->teleporter_y = (uint16_t)y;
    r->projected = 1;
    return 1;
}

// A 16-bit shift register with feedback: 2 becomes 1, and 1 becomes 0xB400. A word of 0 stays 0,
// while a nonzero word never turns into 0.
uint16_t tk2_v1_1c9a_light_walk_rng_advance(uint16_t word) {
    return (uint16_t)((word >> 1) ^ ((word & 1) ? 0xB400 : 0));
}

// Needs 0x2000 together with at least one bit of 0x118: 0x2008 gives 1, 0x2000 alone gives 0.
int tk2_v1_1c9a_light_extended_search(uint32_t flags) { return (flags & 0x118) && (flags & 0x2000) ? 1 : 0; }

int tk2_v1_1c9a_light_work_node_position(Tk2LightWorkNode *node, int map, int x, int y) {
    if (!node || map < 0 || map >= 64 || x < 0 || x >= 32 || y < 0 || y >= 32) return 0;
    // Five bits each for x and y and six for the map, hence the bounds above. Map 2, x 3, y 4
    // packs to 3 + 128 + 2048 = 2179.
    node->position = (uint16_t)(x | y << 5 | map << 10);
    return 1;
}

int tk2_v1_1c9a_light_work_node_score(const Tk2LightWorkNode *nodes, int map, int primary_map, int secondary_map,
                                      int x, int y, uint8_t *out) {
    if (!nodes || !out || map < 0 || x < 0 || x >= 32 || y < 0 || y >= 32) return 0;
    const int grid = map == primary_map ? 0 : map == secondary_map ? 1 : -1;
    if (grid < 0) return 0;
    // The array must cover both grids, 2048 nodes. For the secondary map, x 3 and y 4 select node
    // 1024 + 96 + 4 = 1124. The stored position has to match, so a slot filled for another square
    // yields no score.
    const Tk2LightWorkNode &n = nodes[grid * 32 * 32 + x * 32 + y];
    Tk2LightWorkNode expected{};
    if (!tk2_v1_1c9a_light_work_node_position(&expected, map, x, y) || n.position != expected.position) return 0;
    *out = n.cost;
    return 1;
}

// Packs the advanced word in bits 0 to 15, the turn from bit 16, the facing from bit 24 and the
// kind from bit 32. Word 5 with direction 2 and flag 0 has turn 2, facing 2, kind 5 and next word
// 0xB402, giving 0x50202B402.
uint64_t tk2_v1_1c9a_light_node_decision(uint16_t word, int direction, int flag) {
    const uint64_t turn = (uint64_t)((word >> 1) & 3);
    const uint64_t facing = (uint64_t)((direction - 1 + (word & 1)) & 3);
    const uint64_t kind = flag ? 7 : 5;
    return tk2_v1_1c9a_light_walk_rng_advance(word) | turn << 16 | facing << 24 | kind << 32;
}

int tk2_v1_1c9a_light_action_prefetches_start_teleporter(int action) {
    return action == 1 || action == 3 || action == 11 || action == 12 ? 1 : 0;
}

// Here 0 means admitted and -1 refused, unlike the 1 and 0 used elsewhere. 32 and 33 are admitted;
// 34 is refused because bit 2 is set.
int tk2_v1_1c9a_light_arg6_destination_admission(int value) {
    return value >= 32 && value <= 95 && !(value & 2) ? 0 : -1;
}

// Adds the turn to the node's facing, modulo 4, so facing 2 and turn 3 give 1. A result of 255
// means no direction.
int tk2_v1_1c9a_light_node_next_direction(const uint64_t *node, int turn) {
    if (!node) return 255;
    return (int)(((*node >> 24 & 3) + (uint64_t)turn) & 3);
}

int tk2_v1_1c9a_light_node_attempt_direction(const uint64_t *node, uint32_t flags, int attempt) {
    if (!node || attempt < 0) return 255;
    const int kind = (int)(*node >> 32 & 7);
    // Kind 5 allows attempts 0 to 3 and kind 7 allows 0 to 5.
    if ((kind != 5 && kind != 7) || attempt >= kind - 1) return 255;
    // The turn is multiplied by the attempt's number, counted from one. With facing 2 and turn 1,
    // the attempts give 3, 0, 1, 2.
    if (attempt < 4) return tk2_v1_1c9a_light_node_next_direction(node, (int)((*node >> 16 & 3) * (uint64_t)(attempt + 1)));
    // The last two attempts answer 5 and 4, outside the four plain directions, and only when the
    // flags permit them.
    if (attempt == 4) return flags & 0x108 ? 5 : 255;
    return flags & 0x110 ? 4 : 255;
}

int tk2_v1_1c9a_light_mode8_frontier(Tk2VisibilityRecord *r, int map, int x, int y, Tk2LightTileFn tile,
                                     void *context) {
    // Starts from a nonzero word because 0 would never change. The word is local, so equal tile
    // answers lead to equal grids on every call.
    uint16_t word = 1;
    return tk2_v1_1c9a_light_mode8_frontier_with_rng(r, map, x, y, tile, context, &word);
}

int tk2_v1_1c9a_light_mode8_frontier_with_rng(Tk2VisibilityRecord *r, int map, int x, int y, Tk2LightTileFn tile,
                                              void *context, uint16_t *word) {
    if (!light_walk_core(r, map, x, y, word, kWideFlags, 27, 25, 0, tile, nullptr, context)) return 0;
    // The core cleared this flag at its start, so it stays 0 after a failed walk.
    r->walk_done = 1;
    return 1;
}

int tk2_v1_1c9a_light_mode7_frontier_with_rng(Tk2VisibilityRecord *r, int map, int x, int y, int start_direction,
                                              int radius, Tk2LightTileFn tile, Tk2LightNodeFn node, void *context,
                                              uint16_t *word) {
    // Zero is refused here, since a radius of 0 has its own proof function. Larger values are cut
    // to 8.
    if (radius <= 0) return 0;
    return light_walk_core(r, map, x, y, word, kRadiusFlags, 23, radius > 8 ? 8 : radius, start_direction, tile, node, context);
}

// Sums light and darkness from the primary grid as it stands instead of walking again, so the grid
// must be filled beforehand. A radius of 0 or less succeeds with zero sums. If the cell callback
// fails, count stays 0 but the sums keep what was added so far.
int tk2_v1_1c9a_light_mode7_observed_cells(Tk2VisibilityRecord *r, int radius, Tk2LightCellFn cell, void *context,
                                           int *count) {
    if (count) *count = 0;
    if (!r || !cell) return 0;
    r->light = r->darkness = 0;
    r->committed = 0;
    r->commit_value = 0;
    if (radius <= 0) return 1;
    const int limit = radius > 8 ? 8 : radius;
    int n = 0;
    for (int x = 0; x < r->primary_width; ++x)
        for (int y = 0; y < 32; ++y) {
            const int v = r->primary[x * 32 + y];
            // Stored values are one above the distance, so with a limit of 8 a cell holding 9
            // still counts and one holding 10 does not.
            if (!v || v - 1 > limit) continue;
            int16_t light = 0, dark = 0;
            if (cell(context, r->primary_map, x, y, v - 1, &light, &dark) < 0) return 0;
            r->light = (int16_t)(r->light + light);
            r->darkness = (int16_t)(r->darkness + dark);
            ++n;
        }
    if (count) *count = n;
    return 1;
}

int tk2_v1_1c9a_light_visibility_level_inputs(const Tk2VisibilityRecord *r, int map, int16_t *light, int16_t *darkness,
                                              uint32_t *commit_value) {
    // Requires a finished walk and a commit that still stands. Any later walk clears the commit
    // and closes this again. Each output pointer may be null.
    if (!r || map < 0 || map != r->primary_map || !r->walk_done || !r->committed || !r->commit_value) return 0;
    if (light) *light = r->light;
    if (darkness) *darkness = r->darkness;
    if (commit_value) *commit_value = r->commit_value;
    return 1;
}

int tk2_v1_1c9a_light_mode8_frontier_with_proof(Tk2VisibilityRecord *r, int map, int x, int y, Tk2LightTileFn tile,
                                                void *context, uint16_t *word, Tk2LightWalkProof *proof,
                                                const Tk2LightReceiptCallbacks *receipts) {
    // A null proof is refused here because the core would take it as a walk without proof.
    if (!proof || !light_walk_core(r, map, x, y, word, kWideFlags, 27, 25, 0, tile, nullptr, context, proof, receipts)) return 0;
    r->walk_done = 1;
    proof->terminal_hash = tk2_v1_light_terminal_visibility_hash(r);
    return 1;
}

int tk2_v1_1c9a_light_mode7_frontier_with_proof(Tk2VisibilityRecord *r, int map, int x, int y, int start_direction,
                                                int radius, Tk2LightTileFn tile, Tk2LightNodeFn node, void *context,
                                                uint16_t *word, Tk2LightWalkProof *proof,
                                                const Tk2LightReceiptCallbacks *receipts) {
    // Cleared before the radius test, so a refused call cannot leave an earlier proof looking
    // valid.
    if (proof) *proof = Tk2LightWalkProof{};
    // The radius is refused rather than cut to 8, because the commit compares the proof's limit
    // with the requested radius.
    if (!proof || radius < 1 || radius > 8) return 0;
    return light_walk_core(r, map, x, y, word, kRadiusFlags, 23, radius, start_direction, tile, node, context, proof, receipts);
}

// Stands in for the radius walk when the radius is 0. No square is visited, so the word is the
// same before and after and both walk hashes stay 0, which is just what the commit expects. The
// flag must be nonzero and equal the one in the commit request.
int tk2_v1_1c9a_light_mode7_zero_radius_proof(Tk2VisibilityRecord *r, int map, int x, int y, uint16_t word,
                                              uint8_t flag, Tk2LightWalkProof *proof) {
    if (!r || !proof || !flag || map < 0 || map != r->primary_map || x < 0 || y < 0 || x >= r->primary_width ||
        y >= 32)
        return 0;
    r->light = r->darkness = 0;
    r->committed = 0;
    r->commit_value = 0;
    *proof = Tk2LightWalkProof{};
    proof->valid = 1;
    proof->action = 23;
    proof->mode = 7;
    proof->one_a = proof->one_b = 1;
    proof->zero_radius = 1;
    proof->map = (int16_t)map;
    proof->x = (uint8_t)x;
    proof->y = (uint8_t)y;
    proof->word_before = proof->word_after = word;
    proof->reserved_a = 0;
    proof->limit = 0;
    proof->reserved = flag;  // the flag, kept for the commit
    proof->terminal_hash = tk2_v1_light_terminal_accumulator_hash(0, 0);
    return 1;
}

// Covers the maps, the widths and every byte of both grids, including cells beyond the widths. The
// sums and commit fields are left out, so a radius walk does not alter it. Returns 0 when there is
// no usable primary map.
uint32_t tk2_v1_light_terminal_visibility_hash(const Tk2VisibilityRecord *r) {
    if (!r || r->primary_map < 0 || !width_ok(r->primary_width)) return 0;
    uint32_t h = fold(fold(kFnvBasis, (uint16_t)r->primary_map, 2), (uint16_t)r->secondary_map, 2);
    h = fold(fold(h, r->primary_width, 1), r->secondary_width, 1);
    for (uint8_t b : r->primary) h = fold(h, b, 1);
    for (uint8_t b : r->secondary) h = fold(h, b, 1);
    return nonzero(h);
}

uint32_t tk2_v1_light_terminal_accumulator_hash(int16_t light, int16_t darkness) {
    return nonzero(fold(fold(kFnvBasis, (uint16_t)light, 2), (uint16_t)darkness, 2));
}

// Ties a proof to one form of walk and to the start square of the request.
int proof_valid(const Tk2LightWalkProof *p, int mode, int action, const Tk2LightCommitRequest *q) {
    return p && q && p->valid == 1 && p->mode == mode && p->action == action && p->one_a == 1 && p->one_b == 1 &&
                   p->reserved_a == 0 && p->reserved_b == 0 && p->map == q->map && p->x == q->x && p->y == q->y &&
                   p->terminal_hash != 0
               ? 1
               : 0;
}

int tk2_v1_light_terminal_receipt_commit(Tk2VisibilityRecord *r, const Tk2LightWalkProof *wide,
                                         const Tk2LightWalkProof *radius, const Tk2LightCommitRequest *q) {
    if (!r) return 0;
    // Cleared before any test, so a refused commit also withdraws the one before it.
    r->committed = 0;
    r->commit_value = 0;
    if (!wide || !radius || !q || q->map < 0 || q->map >= 64 || q->map != r->primary_map || q->x < 0 ||
        q->x >= r->primary_width || q->y < 0 || q->y >= 32 || q->radius < 0 || q->radius > 8)
        return 0;
    for (uint32_t check : q->checks)
        if (!check) return 0;
    // The words form a chain: the wide walk's last word is the radius walk's first, and the radius
    // walk's last must be the one in the request. Running the walks in the other order, or
    // advancing the word between them, breaks it.
    if (!proof_valid(wide, 8, 27, q) || wide->limit != 25 || wide->zero_radius || !wide->node_hash ||
        !wide->edge_hash || !proof_valid(radius, 7, 23, q) || radius->limit != q->radius ||
        wide->word_after != radius->word_before || radius->word_after != q->word)
        return 0;
    // A real radius walk must have both walk hashes and no kept flag. A radius of 0 requires the
    // opposite, along with zero sums in the record.
    if (q->radius > 0) {
        if (radius->zero_radius || !radius->node_hash || !radius->edge_hash || radius->reserved) return 0;
    } else if (!radius->zero_radius || radius->node_hash || radius->edge_hash ||
               radius->word_before != radius->word_after || radius->reserved != q->flag || r->light || r->darkness) {
        return 0;
    }
    // Hashes the record afresh, so a mark that altered the grids after the wide walk, or sums that
    // have changed since the radius walk, makes the commit fail.
    const uint32_t seen = tk2_v1_light_terminal_visibility_hash(r);
    if (!seen || seen != wide->terminal_hash ||
        tk2_v1_light_terminal_accumulator_hash(r->light, r->darkness) != radius->terminal_hash)
        return 0;
    // The order is request, checks, wide proof, radius proof. Changing it changes each commit
    // value.
    uint32_t h = kFnvBasis;
    for (int v : {q->map, q->x, q->y, q->radius, (int)q->word, (int)q->flag}) h = fold(h, (uint32_t)v);
    for (uint32_t check : q->checks) h = fold(h, check);
    for (const Tk2LightWalkProof *p : {wide, radius})
        for (uint32_t v : {p->node_hash, p->edge_hash, p->terminal_hash, (uint32_t)p->word_before,
                           (uint32_t)p->word_after})
            h = fold(h, v);
    // The level inputs read a commit value of 0 as no commit, so such a hash is refused.
    if (!h) return 0;
    r->walk_done = 1;
    r->committed = 1;
    r->commit_value = h;
    return 1;
}
