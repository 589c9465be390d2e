// Title D's window roles and the start-up semantic hand-off.
#include "veskar/formats/veskar_v1_track02_semantic.h"

#include <cstring>
#include <memory>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "veskar/world/veskar_v1_level_load.h"
#include "veskar/formats/veskar_v1_track02.h"

namespace {

// This is both the size of the stack copy in the level load and the shortest window that can be
// reported as a level block.
constexpr uint64_t kBlock = VESKAR_INITIAL_LEVEL_LENGTH;
constexpr uint32_t kBasis = 0x811C9DC5u;

// Tests the first ten bytes, 00 20 00 1B 01 08 E9 38 00 26, as big-endian fields. It checks no
// length itself, so a caller must hold at least ten bytes; both callers here ask for twelve.
bool level_header(const uint8_t *p) {
    return gk_be16(p) == 32 && gk_be16(p + 2) == 27 && gk_be32(p + 4) == 0x0108E938u && gk_be16(p + 8) == 0x0026;
}

}  // namespace

// Windows 0 and 5 have a role. The binder below turns the answer for any other index into a
// not-bound status.
int veskar_v1_track02_semantic_role_for_entry(uint64_t window_index) {
    if (window_index == 0) return VESKAR_SEMANTIC_ROLE_SEED_TABLE;
    if (window_index == 5) return VESKAR_SEMANTIC_ROLE_DESCRIPTOR_TABLE;
    return VESKAR_SEMANTIC_ROLE_NONE;
}

const char *veskar_v1_track02_semantic_role_name(int role) {
    switch (role) {
    case 0: return "not-bound";
    case 1: return "dungeon-seed-table";
    case 2: return "descriptor-table";
    case 3: return "object-table";
    case 4: return "level-grid-table";
    case 5: return "text-table";
    case 6: return "palette-table";
    default: return "unknown";
    }
}

const char *veskar_v1_track02_semantic_binding_status_name(int status) {
    switch (status) {
    case -4: return "zero-fill";
    case -3: return "bad-shape";
    case -2: return "window-too-small";
    case -1: return "bad-input";
    case 0: return "not-bound";
    case 1: return "ok";
    default: return "unknown";
    }
}

// Classifies one window of the descriptor table at position and, for window 0, reads its seeds.
// The role is settled before the table is decoded, so window 3 gives not-bound whatever the table
// holds.
int veskar_v1_track02_bind_semantic_descriptor(const uint8_t *image, uint64_t length, uint64_t position,
                                               uint64_t window_index, VeskarV1Track02SemanticDescriptor *out) {
    if (!out) return VESKAR_SEMANTIC_BAD_INPUT;
    std::memset(out, 0, sizeof *out);
    auto done = [&](int status) { return out->status = status; };
    // position is compared with length before the subtraction, which is unsigned and would
    // otherwise wrap round. The 18 bytes are the span handed to the table decoder.
    if (!image || window_index > 8 || position >= length || length - position < 18) {
        return done(VESKAR_SEMANTIC_BAD_INPUT);
    }
    out->window_index = window_index;
    out->role = veskar_v1_track02_semantic_role_for_entry(window_index);
    if (out->role == VESKAR_SEMANTIC_ROLE_NONE) return done(VESKAR_SEMANTIC_NOT_BOUND);
    VeskarV1Track02DescriptorTable table;
    VeskarV1Track02DescriptorWindows windows;
    // The limit of 8 above says nothing about how many windows were bound, so the index is also
    // held against windows.count before it is used.
    if (veskar_v1_track02_decode_descriptor_table(image + position, 18, 1024, &table) != 1 ||
        veskar_v1_track02_bind_descriptor_windows(image, length, position, &table, &windows) != 1 ||
        window_index >= windows.count) {
        return done(VESKAR_SEMANTIC_BAD_INPUT);
    }
    const VeskarV1Track02DescriptorWindow &w = windows.windows[window_index];
    out->start = w.start;
    out->length = w.length;
    out->kind = w.kind;
    // Window 5 is judged by its kind alone: its bytes are not read and the seeds stay zero.
    if (window_index == 5) return done(w.kind == 3 ? VESKAR_SEMANTIC_OK : VESKAR_SEMANTIC_BAD_SHAPE);
    if (w.kind == 1) return done(VESKAR_SEMANTIC_ZERO_FILL);
    // The 28 bytes must fit both the window and the rest of the image. Kind 1 has already
    // returned, so a short window of that kind is still called zero-fill.
    if (w.length < 28 || w.start >= length || length - w.start < 28) return done(VESKAR_SEMANTIC_TOO_SMALL);
    return done(veskar_v1_track02_read_dungeon_seed_table(image + w.start, w.length, &out->seeds) == 1
                    ? VESKAR_SEMANTIC_OK
                    : VESKAR_SEMANTIC_BAD_SHAPE);
}

// Joins window 0's seeds with the initial level candidate. The descriptor's status is only
// recorded; the candidate decides the result: its own status if that is not 1, 0 if it has no
// valid user offset, otherwise 1.
int veskar_v1_track02_bind_startup_semantic_handoff(const uint8_t *image, uint64_t length, const char *md5_text,
                                                    uint64_t anchor, VeskarV1Track02StartupSemanticHandoff *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->status = -1;
    // Index 0 is a real match, so "no match" needs its own value.
    out->dungeon_index = -1;
    out->anchor = anchor;
    if (!image || !length) return -1;
    out->descriptor_status = veskar_v1_track02_bind_semantic_descriptor(image, length, anchor, 0, &out->descriptor);
    const int bound = veskar_v1_track02_bind_initial_level_candidate(image, length, md5_text, anchor, &out->binding);
    if (bound != 1) return out->status = bound;
    const VeskarV1Track02LevelCandidate &c = out->binding.candidate;
    out->level_tag = c.header_value;
    out->header_word = c.header_word;
    out->user_offset = c.user_offset;
    out->user_offset_valid = c.user_offset_valid;
    if (!c.user_offset_valid) return out->status = 0;
    // The first seed equal to the tag wins, so a match at seeds[2] gives dungeon_index 2. Without
    // a match the hand-off still goes ahead, with seed_matched 0 and the index at -1.
    for (int k = 0; k < 7; ++k) {
        if (out->descriptor.seeds.seeds[k] == out->level_tag) {
            out->seed_matched = 1;
            out->dungeon_index = k;
            break;
        }
    }
    out->handoff = 1;
    return out->status = 1;
}

int veskar_v1_track02_startup_runtime_receipt_from_handoff(const VeskarV1Track02StartupSemanticHandoff *handoff,
                                                           VeskarV1Track02StartupRuntimeReceipt *out) {
    // out is prepared before handoff is tested, so a null handoff leaves a cleared receipt whose
    // status is -1 and not 0.
    if (out) {
        std::memset(out, 0, sizeof *out);
        out->handoff_status = -1;
    }
    if (!handoff || !out) return 0;
    const VeskarV1Track02LevelCandidate &c = handoff->binding.candidate;
    out->handoff_status = handoff->status;
    out->semantic_status = handoff->descriptor_status;
    out->anchor = handoff->anchor;
    out->candidate_offset = c.offset;
    out->candidate_length = c.length;
    out->candidate_user_offset = handoff->user_offset;
    out->user_offset_valid = handoff->user_offset_valid;
    out->packed_size = c.packed_size;
    out->level_tag = handoff->level_tag;
    out->header_word = handoff->header_word;
    out->level_tag_again = handoff->level_tag;
    out->handoff = handoff->handoff;
    out->no_handoff = !handoff->handoff;
    // The hand-off alone is not enough: the candidate must also be marked as loaded.
    out->ready = handoff->status == 1 && handoff->handoff && handoff->user_offset_valid && c.loaded;
    return out->ready;
}

int veskar_v1_track02_load_startup_semantic_level(const uint8_t *image, uint64_t length, const char *md5_text,
                                                  uint64_t anchor, int dungeon, int level, VeskarV1LevelState *state,
                                                  VeskarV1Track02StartupSemanticHandoff *handoff,
                                                  VeskarV1Track02LevelLoadResult *out) {
    // Whatever outputs were passed are cleared before the arguments are judged, so an early return
    // leaves no results of a previous call. A level_status of -1 means that the level loader was
    // not reached.
    if (handoff) std::memset(handoff, 0, sizeof *handoff);
    if (out) {
        std::memset(out, 0, sizeof *out);
        out->level_status = -1;
    }
    if (!state) return -1;
    std::memset(state, 0, sizeof *state);
    if (!image || !length || !out) return -1;
    // Only dungeon 1, level 0 can be loaded here; any other pair returns 0 with state left empty.
    if (dungeon != 1 || level != 0) return 0;
    // The hand-off is optional for the caller. The temporary one must live to the end of the
    // function, because b and c below refer into it.
    std::unique_ptr<VeskarV1Track02StartupSemanticHandoff> own;
    if (!handoff) {
        own = std::make_unique<VeskarV1Track02StartupSemanticHandoff>();
        handoff = own.get();
    }
    const int status = veskar_v1_track02_bind_startup_semantic_handoff(image, length, md5_text, anchor, handoff);
    const VeskarV1Track02InitialLevelBinding &b = handoff->binding;
    // These are filled before the status is tested, so a caller can see how far a failed binding
    // got.
    out->binding_status = status;
    out->candidate_count = b.candidates_found;
    out->expected_offset = b.expected_offset;
    out->matches = b.matches;
    out->user_offset = handoff->user_offset;
    out->user_offset_valid = handoff->user_offset_valid;
    if (b.candidates_found == 1) out->distance = b.candidate.distance;
    if (status != 1) return status;
    if (!handoff->handoff) return 1;
    const VeskarV1Track02LevelCandidate &c = b.candidate;
    if (c.offset >= length || c.length > kBlock || length - c.offset < c.length) return 0;
    uint8_t block[kBlock];
    uint64_t copied = 0, user = 0;
    // The copy does its own lookup, so its length and user offset must agree with the binding
    // before the bytes are used.
    if (veskar_v1_track02_copy_initial_level_user_data_window(image, length, md5_text, anchor, block, kBlock, &copied,
                                                              &user) != 1 ||
        copied != c.length || user != handoff->user_offset) {
        return 0;
    }
    out->window_index = 9;
    out->start = c.offset;
    out->length = c.length;
    out->window_kind = 2;
    out->width = gk_be16(block);
    out->height = gk_be16(block + 2);
    out->header_value = gk_be32(block + 4);
    out->header_word = gk_be16(block + 8);
    if (copied < 12 || !level_header(block)) return 0;
    // The loader signals success with 0, unlike the functions here, which use 1.
    out->level_status = veskar_v1_level_load(state, block, copied, 1, 0);
    if (out->level_status != 0) return VESKAR_LEVEL_HANDOFF_LOAD_FAILED;
    out->loaded = 1;
    return 1;
}

void vkr_profile_post_descriptor_candidate(const uint8_t *image, uint64_t length, uint64_t start,
                                           uint64_t window_length, uint64_t *nonzero, uint16_t *width,
                                           uint16_t *height, uint32_t *tag, uint16_t *word, int32_t *level_block,
                                           uint32_t *hash) {
    // Each output is optional and is zeroed first, so a window outside the image reads as all
    // zeros.
    if (nonzero) *nonzero = 0;
    if (width) *width = 0;
    if (height) *height = 0;
    if (tag) *tag = 0;
    if (word) *word = 0;
    if (level_block) *level_block = 0;
    if (hash) *hash = 0;
    if (!image || start >= length || window_length > length - start) return;
    const uint8_t *w = image + start;
    uint64_t count = 0;
    // An empty window at a valid start therefore reports this basis as its hash, not 0.
    uint32_t h = kBasis;
    for (uint64_t i = 0; i < window_length; ++i) {
        count += w[i] != 0;
        h = gk_fnv1a32_byte(h, w[i]);
    }
    if (nonzero) *nonzero = count;
    if (hash) *hash = h;
    // Shorter windows keep their count and hash, but the header fields stay 0 because the reads
    // below need the bytes.
    if (window_length <= 11) return;
    if (width) *width = gk_be16(w);
    if (height) *height = gk_be16(w + 2);
    if (tag) *tag = gk_be32(w + 4);
    if (word) *word = gk_be16(w + 8);
    // A matching header in a window shorter than kBlock still gives 0.
    if (level_block) *level_block = level_header(w) && window_length >= kBlock;
}
