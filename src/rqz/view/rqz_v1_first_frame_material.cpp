/*
 * Draws the pieces of a first frame into an 8-bit buffer, but only from bytes whose hashes match a
 * proof record. The proof is checked first, then a plan of five or seven steps is built from a
 * fixed table, binding ties a picture to each step, and the raster call hashes the bytes again
 * before scaling them into the frame. These stages share no global state and pass their results
 * through structs, so plan, binding and material must belong together. The plan, admission,
 * binding and raster outputs are zeroed first and filled only on success.
 */
#include "rqz/view/rqz_v1_first_frame_material.h"

#include <cstddef>
#include <initializer_list>

#include "shared/core/gk_fnv.h"

namespace {

constexpr uint32_t kBasis = 2166136261u;

uint32_t fold(uint32_t h, uint32_t v) {
    h = gk_fnv1a32_le32(h, v);
    return h;
}

// Both bits are required; one alone does not make a pair, and the validity check refuses such a
// proof. The pointer must not be null.
bool pair_of(const RqzV1FirstFrameProof *p) { return (p->flags & 0x60u) == 0x60u; }

bool all_set(const uint32_t *w, int n) {
    for (int i = 0; i < n; ++i)
        if (!w[i]) return false;
    return true;
}

bool one_of(int32_t v, int32_t a, int32_t b, int32_t c, int32_t d) { return v == a || v == b || v == c || v == d; }

// One piece to draw: layout[1] is its left edge and placement its top, width and height, so the
// first row lands at column 24, row 28, 48 wide and 40 high. Rows run from depth 3 down to 0,
// letting nearer pieces cover farther ones.
struct StepRow {
    int32_t material, route, depth, square, layout[2], placement[3];
};
// The far-door pair's two pieces first, then the five of every frame.
const StepRow kSteps[7] = {
    {6, 32, 3, 14, {24, 24}, {28, 48, 40}},    {7, 64, 3, 15, {296, 88}, {28, 48, 40}},
    {5, 16, 2, 10, {273, 76}, {47, 72, 74}},   {3, 4, 1, 14, {536, 48}, {33, 128, 102}},
    {4, 8, 1, 14, {841, 40}, {33, 144, 104}},  {1, 1, 0, 12, {1081, 0}, {33, 112, 136}},
    {2, 2, 0, 13, {1557, 112}, {33, 112, 136}},
};

}  // namespace

// Routes are single bits, 1 to 64. For 16, 32 and 64 a nonzero override wins over the stored hash.
// An unknown route or a null proof gives 0, which callers treat as having no hash.
uint32_t rqz_v1_viewport_proof_hash_for_route_pc34(const RqzV1FirstFrameProof *p, int32_t route) {
    if (!p) return 0;
    switch (route) {
        case 1: return p->route_hash[0];
        case 2: return p->route_hash[1];
        case 4: return p->route_hash[2];
        case 8: return p->route_hash[3];
        case 16: return p->route16_override ? p->route16_override : p->route16_hash;
        case 32: return p->route32_override ? p->route32_override : p->route32_hash;
        case 64: return p->route64_override ? p->route64_override : p->route64_hash;
        default: return 0;
    }
}

int rqz_v1_viewport_first_frame_material_proof_valid_pc34(const RqzV1FirstFrameProof *p) {
    // All five low flag bits must be set, matching the five pieces drawn in every frame.
    if (!p || !p->valid || (p->flags & 0x1Fu) != 0x1Fu) return 0;
    const uint32_t pair_bits = p->flags & 0x60u;
    // The pair bits come together or not at all: flags 0x1F and 0x7F pass this test, 0x3F does
    // not.
    if (pair_bits != 0 && pair_bits != 0x60u) return 0;
    // Taken through the lookup so that an override is what route16_copy gets compared with.
    const uint32_t route16 = rqz_v1_viewport_proof_hash_for_route_pc34(p, 16);
    if (!all_set(p->identity, 4) || !p->material_hash || !all_set(p->route_hash, 4) || !route16 ||
        !all_set(p->words_a, 4) || !one_of(p->d2_door_graphic, 247, 250, 253, 256) || !p->d2_word ||
        p->route16_copy != route16 || p->d2_constants[0] != 64 || p->d2_constants[1] != 61 ||
        p->d2_constants[2] != 3760 || p->d2_constants[3] != 10 || p->count <= 4)
        return 0;
    // Without the pair, leftover route 32 or 64 hashes make the proof invalid instead of being
    // ignored.
    if (!pair_of(p)) return p->route32_hash == 0 && p->route64_hash == 0 ? 1 : 0;
    // Both door pieces must carry one and the same hash, as they are drawn from a single capture.
    return p->route32_hash && p->route32_hash == p->route64_hash && all_set(p->words_b, 4) &&
                   one_of(p->d3_door_graphic, 246, 249, 252, 255) && p->d3_word &&
                   p->route32_copy == p->route32_hash && p->d3_constants[0] == 3700 && p->d3_constants[1] == 3710 &&
                   p->d3_constants[2] == 10 && p->d3_constants[3] == 44 && p->d3_constants[4] == 38
               ? 1
               : 0;
}

// Folds are order-dependent, so reordering them changes every identity value. The door hashes
// enter only for a pair, and route 16 enters with its override applied.
uint32_t rqz_v1_viewport_proof_identity_hash_pc34(const RqzV1FirstFrameProof *p) {
    if (!p) return 0;
    uint32_t h = fold(fold(kBasis, p->flags), p->material_hash);
    for (uint32_t r : p->route_hash) h = fold(h, r);
    h = fold(h, rqz_v1_viewport_proof_hash_for_route_pc34(p, 16));
    if (pair_of(p)) h = fold(fold(h, p->route32_hash), p->route64_hash);
    return h;
}

int rqz_v1_viewport_admit_first_frame_materialization_pc34(const RqzV1FirstFrameProof *p, int32_t enabled,
                                                           RqzV1FirstFrameAdmission *out) {
    if (!out) return 0;
    *out = RqzV1FirstFrameAdmission{};
    if (!enabled || !rqz_v1_viewport_first_frame_material_proof_valid_pc34(p)) return 0;
    *out = {1, 1, p->flags, rqz_v1_viewport_proof_identity_hash_pc34(p), pair_of(p) ? 7 : 5, 1,
            p->identity[1], p->identity[2], p->final_word};
    return 1;
}

int rqz_v1_viewport_build_first_frame_runtime_draw_plan_pc34(const RqzV1FirstFrameProof *p, int32_t enabled,
                                                             int32_t facing, int32_t x, int32_t y,
                                                             RqzV1FirstFramePlan *out) {
    if (!out) return 0;
    *out = RqzV1FirstFramePlan{};
    // Steps take their coordinates from kSteps; x, y and facing are only recorded and hashed, yet
    // a negative position or a facing outside 0-3 is still refused.
    if (!enabled || !rqz_v1_viewport_first_frame_material_proof_valid_pc34(p) || x < 0 || y < 0 || facing < 0 ||
        facing > 3)
        return 0;
    // Built in a local copy, so a refusal halfway through the steps leaves the caller's plan
    // zeroed.
    RqzV1FirstFramePlan plan{};
    plan.ones[0] = plan.ones[1] = plan.ones[2] = 1;
    plan.identity1 = p->identity[1];
    plan.identity2 = p->identity[2];
    plan.material_hash_present = p->material_hash != 0;
    plan.more_ones[0] = plan.more_ones[1] = plan.more_ones[2] = 1;
    plan.flags = p->flags;
    plan.material_hash = p->material_hash;
    uint32_t h = fold(fold(kBasis, p->flags), p->material_hash);
    // Facing and position enter the plan hash, whereas the identity hash leaves them out.
    h = ((uint32_t)facing ^ h) * 1345077009u;
    h = fold(fold(h, (uint32_t)x), (uint32_t)y);
    // Without the pair the first two rows are skipped, which leaves five steps.
    for (int32_t i = pair_of(p) ? 0 : 2; i < 7; ++i) {
        const StepRow &row = kSteps[i];
        RqzV1FirstFrameStep s{};
        s.material = row.material;
        s.route = row.route;
        s.route_hash = rqz_v1_viewport_proof_hash_for_route_pc34(p, row.route);
        s.material_hash = p->material_hash;
        s.depth = s.step_depth = row.depth;
        s.view_square = row.square;
        s.layout[0] = row.layout[0];
        s.layout[1] = row.layout[1];
        for (int k = 0; k < 3; ++k) s.placement[k] = row.placement[k];
        s.transparent = 10;
        s.facing = facing;
        s.x = x;
        s.y = y;
        // The bounds are tight: the last table row has left 112 and width 112, reaching 224
        // exactly, and top 33 plus height 136 gives 169.
        const int32_t left = s.layout[1], top = s.placement[0], w = s.placement[1], hgt = s.placement[2];
        // Pieces are placed in frame coordinates: inside 224 columns and
        // above row 170.
        if (!s.route_hash || w <= 0 || hgt <= 0 || left < 0 || top < 0 || left + w > 224 || top + hgt > 170) return 0;
        h = fold(fold(h, s.route_hash), s.material_hash);
        for (int32_t v : {s.layout[0], s.layout[1], s.placement[0], s.placement[1], s.placement[2]})
            h = fold(h, (uint32_t)v);
        plan.steps[plan.step_count++] = s;
    }
    // A zero hash is replaced by 1, so a built plan can be told from a cleared one.
    plan.plan_hash = h ? h : 1;
    *out = plan;
    return 1;
}

// Null or empty input returns the starting value, not 0, so a zero result cannot be used to detect
// missing bytes.
uint32_t rqz_v1_viewport_material_hash_pc34(const uint8_t *bytes, int64_t size) {
    uint32_t h = kBasis;
    for (int64_t i = 0; bytes && i < size; ++i) h = gk_fnv1a32_byte(h, bytes[i]);
    return h;
}

namespace {

// Sizes in bytes at one byte per pixel: 3904 and 1672. The packed forms hold two pixels a byte,
// 1952 and 836.
constexpr int32_t kD2Size = 64 * 61, kDoorSize = 44 * 38;

bool md5_text(const char *t) {
    if (!t) return false;
    // A shorter string stops the loop at its terminator, which is no hex digit, so nothing beyond
    // it is read.
    for (int i = 0; i < 32; ++i) {
        const char c = t[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return t[32] == '\0';
}

// Materials are numbered from 1, pictures from 0; a number outside 1-7 gives null.
const RqzV1FirstFramePicture *picture_of(const RqzV1FirstFrameMaterial *m, const RqzV1FirstFrameStep &s) {
    return s.material >= 1 && s.material <= 7 ? &m->pictures[s.material - 1] : nullptr;
}

}  // namespace

int rqz_v1_viewport_d2_d3_capture_valid_pc34(const RqzV1FirstFrameProof *p, const RqzV1FirstFramePlan *plan,
                                            const RqzV1FirstFrameMaterial *m) {
    if (!p || !plan || !m || !m->file_name || !m->file_name[0] || !md5_text(m->md5)) return 0;
    if (plan->flags != p->flags || plan->material_hash != p->material_hash) return 0;
    if (!m->d2_capture || m->d2_size != kD2Size ||
        rqz_v1_viewport_material_hash_pc34(m->d2_capture, m->d2_size) != m->d2_hash)
        return 0;
    const int32_t g = m->door_graphic;
    // Range and remainder together let through just 250, 253 and 256.
    if (g < 248 || g > 257 || (g - 118) % 3 != 0) return 0;
    const bool pair = pair_of(p);
    // Without the pair, a door capture must be absent altogether, pointer and size both.
    if (!pair) return !m->door_capture && m->door_size == 0 ? 1 : 0;
    if (!m->door_capture || m->door_size != kDoorSize ||
        rqz_v1_viewport_material_hash_pc34(m->door_capture, m->door_size) != m->door_hash ||
        !one_of(p->d3_door_graphic, 246, 249, 252, 255))
        return 0;
    for (int32_t i = 0; i < plan->step_count; ++i) {
        const RqzV1FirstFrameStep &s = plan->steps[i];
        const RqzV1FirstFramePicture *pic = picture_of(m, s);
        if (!pic) return 0;
        // Compares addresses, not contents: the step's picture must be the very buffer whose size
        // and hash were checked above.
        if (s.route == 16 && pic->pixels != m->d2_capture) return 0;
        if ((s.route == 32 || s.route == 64) && pic->pixels != m->door_capture) return 0;
    }
    return 1;
}

int rqz_v1_viewport_bind_first_frame_material_bytes_pc34(const RqzV1FirstFrameProof *p,
                                                         const RqzV1FirstFramePlan *plan,
                                                         const RqzV1FirstFrameMaterial *m,
                                                         RqzV1FirstFrameBinding *out) {
    if (!out) return 0;
    *out = RqzV1FirstFrameBinding{};
    // The source bytes are hashed here again, so material that does not belong to the proof is
    // refused before any step is looked at.
    if (!p || !plan || !m || !m->source || m->source_size <= 0 ||
        rqz_v1_viewport_material_hash_pc34(m->source, m->source_size) != p->material_hash ||
        !rqz_v1_viewport_d2_d3_capture_valid_pc34(p, plan, m))
        return 0;
    RqzV1FirstFrameBinding b{};
    for (int32_t i = 0; i < plan->step_count && i < 7; ++i) {
        const RqzV1FirstFrameStep &s = plan->steps[i];
        const RqzV1FirstFramePicture *pic = picture_of(m, s);
        // Step, picture and proof must name the same hash, and the pixels must produce it. The
        // size is multiplied in 64 bits, so large dimensions cannot wrap around to match.
        if (!pic || !pic->pixels || pic->width <= 0 || pic->height <= 0 ||
            (int64_t)pic->width * pic->height != pic->size || pic->route != s.route || pic->hash != s.route_hash ||
            s.route_hash != rqz_v1_viewport_proof_hash_for_route_pc34(p, s.route) ||
            rqz_v1_viewport_material_hash_pc34(pic->pixels, pic->size) != pic->hash)
            return 0;
        // Copies the picture record with its pixel pointer, not the pixels, so the material's
        // buffers must outlive the binding.
        b.steps[b.step_count++] = *pic;
    }
    if (!rqz_v1_viewport_admit_first_frame_materialization_pc34(p, 1, &b.admission)) return 0;
    *out = b;
    return 1;
}

int rqz_v1_viewport_consume_first_frame_material_raster_pc34(const RqzV1FirstFrameBinding *b,
                                                             const RqzV1FirstFramePlan *plan,
                                                             const RqzV1FirstFrameMaterial *m, uint8_t *frame,
                                                             int32_t width, int32_t height,
                                                             RqzV1FirstFrameRasterResult *out) {
    if (!out) return 0;
    *out = RqzV1FirstFrameRasterResult{};
    // The minimum of 224 by 170 is the area the plan builder allows, so its steps fit every frame
    // accepted here.
    if (!b || !plan || !m || !frame || width < 224 || height < 170 || b->step_count != plan->step_count ||
        !m->source || rqz_v1_viewport_material_hash_pc34(m->source, m->source_size) != plan->material_hash)
        return 0;
    // All pictures are hashed before the first pixel is drawn, so bytes changed since binding are
    // caught while the frame is still untouched.
    for (int32_t i = 0; i < b->step_count; ++i) {
        const RqzV1FirstFramePicture &pic = b->steps[i];
        if (!pic.pixels || rqz_v1_viewport_material_hash_pc34(pic.pixels, pic.size) != pic.hash) return 0;
    }
    RqzV1FirstFrameRasterResult r{};
    for (int32_t i = 0; i < b->step_count; ++i) {
        const RqzV1FirstFramePicture &pic = b->steps[i];
        const RqzV1FirstFrameStep &s = plan->steps[i];
        const int32_t left = s.layout[1], top = s.placement[0], w = s.placement[1], h = s.placement[2];
        if (left < 0 || top < 0 || w <= 0 || h <= 0 || left + w > width || top + h > height) return 0;
        for (int32_t y = 0; y < h; ++y) {
            // Picks the nearest source row by integer division: for a picture 38 rows high drawn
            // 40 high, row 39 reads 39 * 38 / 40 = 37, the last one. Columns work alike, and the
            // result stays below the picture's size.
            const int32_t sy = (int32_t)((int64_t)y * pic.height / h);
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t c = pic.pixels[(size_t)sy * pic.width + (size_t)((int64_t)x * pic.width / w)];
                // The transparent colour comes from the picture, not from the plan step; such
                // pixels keep what earlier steps drew.
                if (c == (uint8_t)pic.transparent) continue;
                frame[(size_t)(top + y) * width + (size_t)(left + x)] = c;
                ++r.pixels_written;
            }
        }
        ++r.steps_drawn;
    }
    // Covers the whole frame, including pixels no step touched, so equal hashes need an equal
    // starting frame as well.
    r.frame_hash = rqz_v1_viewport_material_hash_pc34(frame, (int64_t)width * height);
    *out = r;
    return 1;
}

// Unpacks two pixels per byte, the high half first: 0xA3 gives 10, then 3. Every check comes
// before the first write, so a refused call leaves both outputs as they were.
int rqz_v1_viewport_decode_d2_d3_native_packed_capture_pc34(const RqzV1FirstFrameProof *p, const uint8_t *d2_packed,
                                                            int32_t d2_packed_size, const uint8_t *door_packed,
                                                            int32_t door_packed_size, uint8_t *d2_out,
                                                            int32_t d2_out_size, uint8_t *door_out,
                                                            int32_t door_out_size) {
    if (!rqz_v1_viewport_first_frame_material_proof_valid_pc34(p) || !d2_packed || d2_packed_size != kD2Size / 2 ||
        !d2_out || d2_out_size < kD2Size)
        return 0;
    const bool pair = pair_of(p);
    if (pair && (!door_packed || door_packed_size != kDoorSize / 2 || !door_out || door_out_size < kDoorSize)) return 0;
    // A door buffer passed along with a proof that has no pair is refused, not ignored.
    if (!pair && door_packed) return 0;
    for (int32_t i = 0; i < kD2Size / 2; ++i) {
        d2_out[2 * i] = d2_packed[i] >> 4;
        d2_out[2 * i + 1] = d2_packed[i] & 15;
    }
    for (int32_t i = 0; pair && i < kDoorSize / 2; ++i) {
        door_out[2 * i] = door_packed[i] >> 4;
        door_out[2 * i + 1] = door_packed[i] & 15;
    }
    return 1;
}
