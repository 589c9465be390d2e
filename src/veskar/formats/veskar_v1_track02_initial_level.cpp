// Title D's initial level block: found, bound to the first descriptor
// table, placed by the IPL loader and read with its object table.
#include "veskar/formats/veskar_v1_track02_initial_level.h"

#include <cstring>
#include <memory>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/world/veskar_v1_level_load.h"
#include "veskar/formats/veskar_v1_track02.h"

namespace {

// A raw sector carries 16 leading bytes, then 2048 user bytes, then 288 trailing bytes. Image
// offsets count all 2352, while user offsets count only the 2048, so the two diverge by 304 bytes
// per sector.
constexpr uint64_t kRaw = 2352;
constexpr uint64_t kHeader = 16;
constexpr uint64_t kUser = 2048;
constexpr uint64_t kBlock = VESKAR_INITIAL_LEVEL_LENGTH;
constexpr uint64_t kDistance = VESKAR_INITIAL_LEVEL_DISTANCE;
// FNV-1a's standard 32-bit starting value. The block, tail and payload digests below start from
// it, so equal bytes give equal digests wherever they were read.
constexpr uint32_t kBasis = 0x811C9DC5u;
// The joined and the US ISO put their first descriptor table here and the
// block 37,618 user bytes before it: on an ISO no sector headers lie in
// between, so the raw distance does not apply.
constexpr uint64_t kIsoAnchor = 5972998;
// 5935380 is byte 276 of 2048-byte sector 2898, and the table at 5972998 is byte 1030 of sector
// 2916. In raw form the same layout would gain 304 bytes at each of those 18 sector crossings,
// 5472 in all.
constexpr uint64_t kIsoBlock = 5935380;
// Read big-endian as fill_header does, these bytes are width 32, height 27, header value
// 0x0108E938 and header word 0x0026. The block's next two bytes are not part of the match; the
// boundary capture records them as kept_word.
constexpr uint8_t kLevelHeader[10] = {0x00, 0x20, 0x00, 0x1B, 0x01, 0x08, 0xE9, 0x38, 0x00, 0x26};

// The class decides how bytes are reached: the raw class goes through the sector-aware copy,
// kIso4a and kIso5 are read straight from the image, and kIso4b is refused by both the split
// binding and the user-offset binding.
enum Class { kNone, kRawClass, kIso4a, kIso4b, kIso5 };

// Variants 1 to 3 are raw images. Variant 4 covers two digests, so it needs a second lookup to
// tell 4a from 4b. The variant number is stored even when the result is kNone.
Class class_of(const char *md5, int *variant) {
    const int v = veskar_v1_track02_variant_for_md5(md5);
    if (variant) *variant = v;
    if (v >= 1 && v <= 3) return kRawClass;
    if (v == 5) return kIso5;
    if (v == 4) return veskar_v1_track02_md5_is_variant_4a(md5) ? kIso4a : kIso4b;
    return kNone;
}

uint32_t fnv(const uint8_t *bytes, uint64_t n, uint32_t hash = kBasis) {
    return gk_fnv1a32_update(hash, bytes, n);
}

uint32_t fold(uint32_t hash, uint32_t value) { return gk_fnv1a32_word(hash, value); }

// Both the anchor value and the image's class must agree before the ISO position is used. A null
// digest answers false instead of reaching the lookup.
bool iso_anchor_media(uint64_t anchor, const char *md5) {
    if (anchor != kIsoAnchor || !md5) return false;
    const Class c = class_of(md5, nullptr);
    return c == kIso5 || c == kIso4a;
}

bool holds_level_header(const uint8_t *p) { return std::memcmp(p, kLevelHeader, sizeof kLevelHeader) == 0; }

// Loads a block into a scratch state: the level-load status, with the
// entrance it found.
int trial_load(const uint8_t *block, uint64_t length, int dungeon, int level, int32_t *x, int32_t *y) {
    auto state = std::make_unique<VeskarV1LevelState>();
    const int status = veskar_v1_level_load(state.get(), block, length, dungeon, level);
    if (x) *x = state->entrance_x;
    if (y) *y = state->entrance_y;
    return status;
}

// Reads the first 10 bytes without a length check, so the caller must already hold a full block.
// Height goes in the upper half of packed_size: 27 and 32 give 0x001B0020.
void fill_header(VeskarV1Track02LevelCandidate *c, const uint8_t *block) {
    c->length = kBlock;
    c->packed_size = (uint32_t)gk_be16(block + 2) << 16 | gk_be16(block);
    c->header_value = gk_be32(block + 4);
    c->header_word = gk_be16(block + 8);
}

// Maps an image offset to its user offset, refusing positions in a sector's leading or trailing
// bytes and leaving *user unwritten then. For example 7386326 is byte 1046 of sector 3140, giving
// 3140 * 2048 + 1030 = 6431750.
bool raw_user_offset(uint64_t offset, uint64_t *user) {
    const uint64_t c = offset % kRaw;
    if (c < kHeader || c >= kHeader + kUser) return false;
    *user = offset / kRaw * kUser + c - kHeader;
    return true;
}

// The anchor the object boundary binds at, by variant. The CloneCD image
// binds at its own first table: with the US BIN's anchor it would never
// find the block.
uint64_t boundary_anchor(int variant) {
    switch (variant) {
    case 1: return 7386326;
    case 2: return 7388678;
    case 3: return 6859478;
    default: return 0;
    }
}

}  // namespace

const char *veskar_v1_track02_level_handoff_status_name(int status) {
    switch (status) {
    case -5: return "ambiguous-candidates";
    case -4: return "level-load-failed";
    case -3: return "window-not-data";
    case -2: return "table-not-found";
    case -1: return "bad-input";
    case 0: return "no-level";
    case 1: return "ok";
    default: return "unknown";
    }
}

// ================================================================ candidates

int veskar_v1_track02_scan_level_candidates(const uint8_t *image, uint64_t length,
                                            VeskarV1Track02LevelCandidates *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!image || !out || length <= 11) return -1;
    out->image_length = length;
    for (uint64_t p = 0; p + 13 <= length; ++p) {
        // Most bytes fail on the width's low byte: a cheap test before the
        // whole header.
        if (image[p + 1] != kLevelHeader[1] || image[p] != kLevelHeader[0] || length - p < kBlock ||
            !holds_level_header(image + p)) {
            continue;
        }
        int32_t x = 0, y = 0;
        const uint64_t seen = out->count + out->overflow;
        // The trial uses dungeon 1 and a level equal to the number of blocks accepted so far,
        // capped at 7: the first hit loads as level 0, the eighth and later ones as level 7.
        // Failed trials do not advance it.
        if (trial_load(image + p, kBlock, 1, (int)(seen < 8 ? seen : 7), &x, &y) != 0) continue;
        if (out->count >= VESKAR_LEVEL_CANDIDATES_MAX) {
            // Hits beyond the array are still counted, because the binder adds count and overflow
            // to decide whether the block is unique.
            ++out->overflow;
            continue;
        }
        VeskarV1Track02LevelCandidate &c = out->candidates[out->count++];
        c.offset = p;
        fill_header(&c, image + p);
        c.entrance_x = x;
        c.entrance_y = y;
        c.loaded = 1;
    }
    return out->count ? 1 : 0;
}

// The result says whether the anchor lies far enough into the image for a block to precede it by
// the raw distance. An anchor exactly at that distance gives offset 0 and still counts as known,
// so test the return value and not the offset.
int veskar_v1_track02_initial_candidate_expected_offset(uint64_t anchor, uint64_t *expected) {
    if (!expected) return 0;
    *expected = anchor >= kDistance ? anchor - kDistance : 0;
    return anchor > kDistance - 1 ? 1 : 0;
}

// The ISO case must be tried first: the fallback subtracts the raw distance, which would miss the
// block on an image without sector headers.
int vkr_initial_candidate_expected_offset_for_media(uint64_t anchor, const char *md5_text, uint64_t *expected) {
    if (!expected) return 0;
    if (iso_anchor_media(anchor, md5_text)) {
        *expected = kIsoBlock;
        return 1;
    }
    return veskar_v1_track02_initial_candidate_expected_offset(anchor, expected);
}

int veskar_v1_track02_bind_level_candidate_anchor(uint64_t anchor, VeskarV1Track02LevelCandidates *candidates) {
    if (!candidates) return 1;
    // For an anchor smaller than the distance this unsigned subtraction wraps. The wrapped value
    // is never accepted, because matches_expected also requires the anchor to reach the distance.
    const uint64_t expected = anchor == kIsoAnchor ? kIsoBlock : anchor - kDistance;
    for (uint64_t i = 0; i < candidates->count && i < VESKAR_LEVEL_CANDIDATES_MAX; ++i) {
        VeskarV1Track02LevelCandidate &c = candidates->candidates[i];
        // A block lying after the anchor gets distance 0 instead of a wrapped difference.
        c.distance = anchor >= c.offset ? anchor - c.offset : 0;
        c.matches_expected = anchor >= kDistance && c.offset == expected;
    }
    return 1;
}

// Returns -2 for the ISO classes, -1 for missing input or an unknown digest, 0 when the image is
// not a whole number of raw sectors, and 1 otherwise. Even on 1, each candidate's own
// user_offset_valid must be checked.
int veskar_v1_track02_bind_level_candidate_user_offsets(uint64_t length, const char *md5_text,
                                                        VeskarV1Track02LevelCandidates *candidates) {
    if (!candidates || !md5_text) return -1;
    // The whole array is cleared, not just the used slots, and before the class is tested, so the
    // refusals below leave no earlier offsets marked valid.
    for (uint64_t i = 0; i < VESKAR_LEVEL_CANDIDATES_MAX; ++i) {
        candidates->candidates[i].user_offset = 0;
        candidates->candidates[i].user_offset_valid = 0;
    }
    const Class c = class_of(md5_text, nullptr);
    if (c == kIso4a || c == kIso4b || c == kIso5) return -2;
    if (c != kRawClass) return -1;
    if (length == 0 || length % kRaw) return 0;
    for (uint64_t i = 0; i < candidates->count && i < VESKAR_LEVEL_CANDIDATES_MAX; ++i) {
        VeskarV1Track02LevelCandidate &cand = candidates->candidates[i];
        cand.user_offset_valid = raw_user_offset(cand.offset, &cand.user_offset);
    }
    return 1;
}

// Works from the expected position instead of searching, and assembles the block from user data,
// so it can bind a block that sector headers interrupt and the contiguous scan cannot load. The
// binding is written only after every test has passed; on a 0 return it is unchanged. Status and
// anchor are left to the caller.
int vkr_bind_split_initial_level_candidate(const uint8_t *image, uint64_t length, const char *md5_text,
                                           uint64_t anchor, VeskarV1Track02InitialLevelBinding *binding) {
    if (!image || !md5_text || !binding) return 0;
    const Class c = class_of(md5_text, nullptr);
    const bool iso_anchor = iso_anchor_media(anchor, md5_text);
    uint64_t position = 0;
    if (iso_anchor) {
        position = kIsoBlock;
    } else {
        if (anchor <= kDistance) return 0;
        position = anchor - kDistance;
    }
    uint8_t block[kBlock];
    // On the ISO paths this stays equal to the image position; on the raw path the copy replaces
    // it with the user offset it reports.
    uint64_t user = position;
    if (c == kRawClass) {
        if (position >= length || length - position < kBlock) return 0;
        if (veskar_v1_track02_copy_raw_user_data_range(image, length, md5_text, position, kBlock, block, sizeof block,
                                                       &user) != 1) {
            return 0;
        }
    } else if (c == kIso4a || (c == kIso5 && position == kIsoBlock)) {
        // The position is compared with the length first so that the subtraction cannot wrap.
        if (position >= length || length - position < kBlock) return 0;
        std::memcpy(block, image + position, kBlock);
    } else {
        return 0;
    }
    if (!holds_level_header(block)) return 0;
    int32_t x = 0, y = 0;
    if (trial_load(block, kBlock, 1, 0, &x, &y) != 0) return 0;
    binding->candidates_found = 1;
    binding->chosen_index = 0;
    binding->expected_offset = position;
    binding->expected_known = 1;
    binding->matches = 1;
    VeskarV1Track02LevelCandidate &cand = binding->candidate;
    std::memset(&cand, 0, sizeof cand);
    cand.offset = position;
    fill_header(&cand, block);
    cand.entrance_x = x;
    cand.entrance_y = y;
    // The position is below the anchor on both paths, so this cannot wrap. It comes to 37618 for
    // the ISO case and to the raw distance otherwise.
    cand.distance = anchor - position;
    cand.matches_expected = 1;
    cand.user_offset = user;
    cand.user_offset_valid = 1;
    cand.loaded = 1;
    return 1;
}

// Requires a decodable table at the anchor, then exactly one block in the image, then that block
// at the expected offset. Status 0 can still come with a filled candidate, which tells callers
// what was found but not accepted; only 1 means bound.
int veskar_v1_track02_bind_initial_level_candidate(const uint8_t *image, uint64_t length, const char *md5_text,
                                                   uint64_t anchor, VeskarV1Track02InitialLevelBinding *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->status = -1;
    out->chosen_index = -1;
    if (!image || !length || !md5_text) return -1;
    out->anchor = anchor;
    VeskarV1Track02DescriptorTable table;
    // The table is decoded only to prove that the anchor points at one; its contents are not used
    // here. Testing it first also spares a scan of the whole image when the anchor is wrong.
    if (anchor < 5508 || anchor >= length || length - anchor < 18 ||
        veskar_v1_track02_decode_descriptor_table(image + anchor, 18, 1024, &table) != 1) {
        return out->status = VESKAR_LEVEL_HANDOFF_NO_TABLE;
    }
    auto candidates = std::make_unique<VeskarV1Track02LevelCandidates>();
    const int scanned = veskar_v1_track02_scan_level_candidates(image, length, candidates.get());
    out->candidates_found = candidates->count + candidates->overflow;
    if (scanned < 0) return out->status = 0;
    // Uniqueness is judged before position: two loadable blocks are ambiguous even if one of them
    // sits at the expected offset. No candidate is copied out, and chosen_index stays -1.
    if (out->candidates_found > 1) return out->status = VESKAR_LEVEL_HANDOFF_AMBIGUOUS;
    const Class c = class_of(md5_text, nullptr);
    if (out->candidates_found == 0) {
        out->status = vkr_bind_split_initial_level_candidate(image, length, md5_text, anchor, out) ? 1 : 0;
        return out->status;
    }
    uint64_t expected = 0;
    const int known = vkr_initial_candidate_expected_offset_for_media(anchor, md5_text, &expected);
    // This refers to slot 0 of the candidate array, so the two binding calls below update it
    // through the array. Making it a copy would lose their results.
    VeskarV1Track02LevelCandidate &only = candidates->candidates[0];
    // An ISO's image offsets are its user offsets. The variant-5 image is
    // taken like the joined one here: left to the raw-only user-offset
    // binding its one block would never be usable, though the window copy
    // reads it directly.
    if (c == kIso4a || c == kIso5) {
        only.user_offset = only.offset;
        only.user_offset_valid = 1;
        only.distance = anchor >= only.offset ? anchor - only.offset : 0;
        only.matches_expected = known && only.offset == expected;
    } else {
        veskar_v1_track02_bind_level_candidate_anchor(anchor, candidates.get());
        veskar_v1_track02_bind_level_candidate_user_offsets(length, md5_text, candidates.get());
    }
    out->candidate = only;
    out->chosen_index = 0;
    out->expected_offset = expected;
    out->expected_known = known;
    out->matches = only.matches_expected;
    out->status = 0;
    if (!known || expected != only.offset || !only.matches_expected) return out->status;
    // For these classes the block must also bind when read again from its expected position. The
    // second read works on a copy of the result, so the scan's findings in out survive whether it
    // passes or fails, and a failure leaves status at 0.
    if (c == kRawClass || c == kIso4a || (c == kIso5 && anchor == kIsoAnchor)) {
        VeskarV1Track02InitialLevelBinding split = *out;
        if (!vkr_bind_split_initial_level_candidate(image, length, md5_text, anchor, &split)) return out->status;
    }
    return out->status = 1;
}

// Copies the bound block's user bytes without sector headers. The binding is redone on each call,
// including the full image scan. Both output counts stay 0 unless the copy succeeds.
int veskar_v1_track02_copy_initial_level_user_data_window(const uint8_t *image, uint64_t length,
                                                          const char *md5_text, uint64_t anchor, uint8_t *dest,
                                                          uint64_t capacity, uint64_t *copied,
                                                          uint64_t *user_offset) {
    if (copied) *copied = 0;
    if (user_offset) *user_offset = 0;
    if (!image || !md5_text || !dest || !copied || !user_offset) return -1;
    VeskarV1Track02InitialLevelBinding binding;
    const int bound = veskar_v1_track02_bind_initial_level_candidate(image, length, md5_text, anchor, &binding);
    if (bound != 1) return bound;
    const VeskarV1Track02LevelCandidate &cand = binding.candidate;
    // A bind can return 1 with user_offset_valid still 0, as for class kIso4b, where the
    // user-offset step declines to fill it. Such a block is refused here, as is a buffer too small
    // for it.
    if (!cand.user_offset_valid || capacity < cand.length) return -1;
    const Class c = class_of(md5_text, nullptr);
    uint64_t user = 0;
    if (c == kIso4a || (c == kIso5 && anchor == kIsoAnchor)) {
        if (cand.offset >= length || length - cand.offset < cand.length) return 0;
        std::memcpy(dest, image + cand.offset, (size_t)cand.length);
        user = cand.offset;
    } else if (veskar_v1_track02_copy_raw_user_data_range(image, length, md5_text, cand.offset, cand.length, dest,
                                                          capacity, &user) != 1) {
        return 0;
    }
    // The offset from the copy and the one from the binding must agree. On a mismatch dest has
    // already been written, so its contents count only when this returns 1.
    if (user != cand.user_offset) return 0;
    *copied = cand.length;
    *user_offset = user;
    return 1;
}

// ================================================================ level loads

int veskar_v1_track02_load_initial_level_candidate(const uint8_t *image, uint64_t length, const char *md5_text,
                                                   uint64_t anchor, int dungeon, int level,
                                                   VeskarV1LevelState *state, VeskarV1Track02LevelLoadResult *out) {
    if (out) {
        std::memset(out, 0, sizeof *out);
        // A level_status of -1 means that the loader was not reached, while 0 is its success
        // value.
        out->level_status = -1;
    }
    if (!image || !md5_text || !state || !out) return -1;
    VeskarV1Track02InitialLevelBinding binding;
    const int bound = veskar_v1_track02_bind_initial_level_candidate(image, length, md5_text, anchor, &binding);
    // The binding's details are reported before its result is tested, so a caller can see why
    // nothing was loaded.
    out->binding_status = binding.status;
    out->candidate_count = binding.candidates_found;
    out->expected_offset = binding.expected_offset;
    out->matches = binding.matches;
    if (binding.candidates_found == 1) {
        out->distance = binding.candidate.distance;
        out->user_offset = binding.candidate.user_offset;
        out->user_offset_valid = binding.candidate.user_offset_valid;
    }
    if (bound != 1) return bound;
    const VeskarV1Track02LevelCandidate &cand = binding.candidate;
    if (cand.offset >= length || length - cand.offset < kBlock) return 0;
    // The descriptor route accepts window indexes 0 to 8, so 9 marks a block that came from the
    // binding instead. Kind 2 is the same kind that route demands before it loads.
    out->window_index = 9;
    out->start = cand.offset;
    out->length = kBlock;
    out->window_kind = 2;
    const uint8_t *block = image + cand.offset;
    out->width = gk_be16(block);
    out->height = gk_be16(block + 2);
    out->header_value = gk_be32(block + 4);
    out->header_word = gk_be16(block + 8);
    if (!holds_level_header(block)) return 0;
    // Unlike the trial loads, this fills the caller's state with the caller's dungeon and level.
    out->level_status = veskar_v1_level_load(state, block, kBlock, dungeon, level);
    if (out->level_status != 0) return VESKAR_LEVEL_HANDOFF_LOAD_FAILED;
    out->loaded = 1;
    return 1;
}

// Loads whichever window the table names, without the digest, the fixed header or the uniqueness
// test of the initial-level route. An index of 9 or more is bad input; a smaller one past the
// table's own count is reported as a missing table.
int veskar_v1_track02_load_descriptor_window_level(const uint8_t *image, uint64_t length, uint64_t table_position,
                                                   uint64_t window_index, int dungeon, int level,
                                                   VeskarV1LevelState *state, VeskarV1Track02LevelLoadResult *out) {
    if (out) {
        std::memset(out, 0, sizeof *out);
        out->level_status = -1;
    }
    if (!image || !state || !out || window_index >= 9) return -1;
    out->window_index = window_index;
    VeskarV1Track02DescriptorTable table;
    VeskarV1Track02DescriptorWindows windows;
    if (table_position >= length || length - table_position < 18 ||
        veskar_v1_track02_decode_descriptor_table(image + table_position, 18, 1024, &table) != 1 ||
        veskar_v1_track02_bind_descriptor_windows(image, length, table_position, &table, &windows) != 1 ||
        window_index >= windows.count) {
        return VESKAR_LEVEL_HANDOFF_NO_TABLE;
    }
    const VeskarV1Track02DescriptorWindow &w = windows.windows[window_index];
    out->start = w.start;
    out->length = w.length;
    out->window_kind = w.kind;
    // Start, length and kind are already stored, so a refused window can still be inspected.
    if (w.kind != 2) return VESKAR_LEVEL_HANDOFF_WINDOW_NOT_DATA;
    // The 12-byte minimum covers the header fields read just below.
    if (w.length < 12 || w.start >= length || length - w.start < w.length) return 0;
    const uint8_t *block = image + w.start;
    out->width = gk_be16(block);
    out->height = gk_be16(block + 2);
    out->header_value = gk_be32(block + 4);
    out->header_word = gk_be16(block + 8);
    out->level_status = veskar_v1_level_load(state, block, w.length, dungeon, level);
    if (out->level_status != 0) return VESKAR_LEVEL_HANDOFF_LOAD_FAILED;
    out->loaded = 1;
    return 1;
}

// ================================================================ placement

int veskar_v1_track02_capture_initial_level_object_boundary(const uint8_t *image, uint64_t length,
                                                            const char *md5_text,
                                                            VeskarV1Track02ObjectBoundary *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!image || !md5_text || !out) return -1;
    VeskarV1Track02IplLoader loader;
    const int found = veskar_v1_track02_find_ipl_loader(image, length, md5_text, &loader);
    if (found != 1) return found;
    const int variant = (int)loader.variant;
    VeskarV1Track02InitialLevelBinding binding;
    const uint64_t anchor = boundary_anchor(variant);
    if (veskar_v1_track02_bind_initial_level_candidate(image, length, md5_text, anchor, &binding) != 1) return 0;
    const VeskarV1Track02LevelCandidate &cand = binding.candidate;
    if (!cand.matches_expected || !cand.user_offset_valid || !cand.loaded) return 0;
    const uint64_t sector = cand.offset / kRaw, in_sector = cand.offset % kRaw;
    // The whole block must lie inside one sector's user area. The hashes below read straight from
    // the image, and a block crossing into the next sector would mix in trailing and header bytes.
    if (in_sector < kHeader || cand.length > kHeader + kUser - in_sector || sector < loader.track_base) return 0;
    const uint64_t user_in = in_sector - kHeader;
    const uint64_t end_in = user_in + cand.length;
    out->variant = variant;
    out->relative_sector = (uint32_t)(sector - loader.track_base);
    out->track_base = loader.track_base;
    out->sector = sector;
    out->image_offset = cand.offset;
    out->user_offset = cand.user_offset;
    out->sector_offset = user_in;
    out->length = cand.length;
    out->end_image_offset = cand.offset + cand.length;
    out->end_user_offset = cand.user_offset + cand.length;
    out->sector_end = end_in;
    // The tail is the rest of the sector's user area after the block, and is 0 when the block ends
    // exactly at byte 2048. The object table is read from these bytes.
    out->tail_length = kUser - end_in;
    out->tail_hash = fnv(image + out->end_image_offset, out->tail_length);
    out->packed_size = cand.packed_size;
    out->header_value = cand.header_value;
    out->header_word = cand.header_word;
    out->kept_word = gk_be16(image + cand.offset + 10);
    // Undoes fill_header's packing: 0x001B0020 gives width 32 and height 27.
    out->width = (uint16_t)(cand.packed_size & 0xFFFF);
    out->height = (uint16_t)(cand.packed_size >> 16);
    out->block_hash = fnv(image + cand.offset, cand.length);
    out->valid = 1;
    uint32_t h = kBasis;
    // The order of these values is part of the hash, and envelope_hash builds on it. Variant,
    // track base and absolute sector are left out, so the same bytes at the same track-relative
    // place hash alike wherever the track starts.
    for (uint32_t v : {out->relative_sector, (uint32_t)user_in, (uint32_t)cand.length, (uint32_t)out->kept_word,
                       out->block_hash, (uint32_t)end_in, out->tail_hash}) {
        h = fold(h, v);
    }
    out->boundary_hash = h;
    out->found = 1;
    return 1;
}

// Shows that the ISO is the raw image's track with the sector framing removed. Returns -1 when the
// raw side cannot be used, including a block outside the required sector, and 0 when the ISO
// differs.
int veskar_v1_track02_verify_canonical_iso_projection(const uint8_t *raw, uint64_t raw_length, const char *md5_text,
                                                      const uint8_t *iso, uint64_t iso_length,
                                                      VeskarV1Track02IsoProjection *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!raw || !md5_text || !iso || !out || raw_length == 0 || raw_length % kRaw) return -1;
    VeskarV1Track02ObjectBoundary boundary;
    if (veskar_v1_track02_capture_initial_level_object_boundary(raw, raw_length, md5_text, &boundary) != 1 ||
        boundary.relative_sector != VESKAR_INITIAL_LEVEL_SECTOR) {
        return -1;
    }
    const uint64_t base = boundary.track_base, sectors = raw_length / kRaw;
    // The order matters: with base above the sector count, the subtraction would wrap. The length
    // must match exactly, so an ISO with extra or missing sectors is refused.
    if (sectors < base || iso_length != (sectors - base) * kUser) return 0;
    for (uint64_t s = base; s < sectors; ++s) {
        // Raw sector base + n must equal ISO sector n; with base 224, raw sector 226 would be
        // compared at ISO byte 4096.
        if (std::memcmp(raw + s * kRaw + kHeader, iso + (s - base) * kUser, kUser) != 0) return 0;
    }
    const uint64_t sector_start = (uint64_t)VESKAR_INITIAL_LEVEL_SECTOR * kUser;
    if (boundary.sector_offset > kUser || boundary.length > kUser - boundary.sector_offset ||
        iso_length <= sector_start) {
        return 0;
    }
    const uint64_t block = sector_start + boundary.sector_offset;
    const uint64_t tail = sector_start + boundary.sector_end;
    if (block + boundary.length > iso_length || tail + boundary.tail_length > iso_length) return 0;
    const uint32_t block_hash = fnv(iso + block, boundary.length);
    const uint32_t tail_hash = fnv(iso + tail, boundary.tail_length);
    // The sectors already match, so this confirms the offsets: hashing the ISO at the computed
    // positions must give what the boundary hashed in the raw image.
    if (block_hash != boundary.block_hash || tail_hash != boundary.tail_hash) return 0;
    out->variant = boundary.variant;
    out->track_base = base;
    // This counts the raw image's sectors from its start, those before the track base included, so
    // it exceeds iso_length / 2048 whenever the base is above 0.
    out->sector_count = sectors;
    out->iso_length = iso_length;
    out->relative_sector = VESKAR_INITIAL_LEVEL_SECTOR;
    out->block_offset = block;
    out->block_length = boundary.length;
    out->block_hash = block_hash;
    out->tail_offset = tail;
    out->tail_length = boundary.tail_length;
    out->tail_hash = tail_hash;
    uint32_t h = kBasis;
    for (uint32_t v : {(uint32_t)base, (uint32_t)VESKAR_INITIAL_LEVEL_SECTOR, (uint32_t)block, block_hash,
                       (uint32_t)tail, tail_hash}) {
        h = fold(h, v);
    }
    out->projection_hash = h;
    out->found = 1;
    return 1;
}

// Reaches the block twice, once in place through the boundary and once through the user-data copy,
// and accepts it only if offsets and header fields agree. The payload is then hashed from the
// copy.
int veskar_v1_track02_decode_initial_level_envelope(const uint8_t *image, uint64_t length, const char *md5_text,
                                                    VeskarV1Track02InitialLevelEnvelope *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!image || !md5_text || !out) return -1;
    VeskarV1Track02ObjectBoundary boundary;
    const int found = veskar_v1_track02_capture_initial_level_object_boundary(image, length, md5_text, &boundary);
    if (found != 1) return found;
    if (boundary.length != kBlock) return 0;
    uint8_t block[kBlock];
    uint64_t copied = 0, user = 0;
    if (veskar_v1_track02_copy_initial_level_user_data_window(image, length, md5_text,
                                                              boundary_anchor(boundary.variant), block, sizeof block,
                                                              &copied, &user) != 1 ||
        copied != kBlock || user != boundary.user_offset) {
        return 0;
    }
    const uint32_t packed = (uint32_t)gk_be16(block + 2) << 16 | gk_be16(block);
    if (packed != boundary.packed_size || gk_be32(block + 4) != boundary.header_value ||
        gk_be16(block + 8) != boundary.header_word || gk_be16(block + 10) != boundary.kept_word) {
        return 0;
    }
    out->variant = boundary.variant;
    out->relative_sector = (int32_t)boundary.relative_sector;
    out->image_offset = boundary.image_offset;
    out->user_offset = boundary.user_offset;
    out->length = kBlock;
    out->width = gk_be16(block);
    out->height = gk_be16(block + 2);
    out->header_value = gk_be32(block + 4);
    out->header_word = gk_be16(block + 8);
    out->kept_word = gk_be16(block + 10);
    out->header_length = 12;
    out->payload_length = kBlock - 12;
    // The 12 header bytes stay out of this hash; envelope_hash brings the boundary in afterwards,
    // starting from the payload hash and not from kBasis.
    out->payload_hash = fnv(block + 12, kBlock - 12);
    out->decoded = 1;
    out->envelope_hash =
        gk_fnv1a32_word(gk_fnv1a32_word(out->payload_hash, boundary.boundary_hash), 864u);
    out->found = 1;
    return 1;
}

// Reads the table from the bytes right after the block, bounded by the end of that sector's user
// area. An empty tail is accepted: the table stays zeroed and the result still counts as decoded.
int veskar_v1_track02_decode_initial_level_object_table(const uint8_t *image, uint64_t length, const char *md5_text,
                                                        VeskarV1Track02InitialObjectTable *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!image || !md5_text || !out) return -1;
    VeskarV1Track02ObjectBoundary boundary;
    const int found = veskar_v1_track02_capture_initial_level_object_boundary(image, length, md5_text, &boundary);
    if (found != 1) return found;
    out->variant = boundary.variant;
    out->end_image_offset = boundary.end_image_offset;
    out->end_user_offset = boundary.end_user_offset;
    out->tail_length = boundary.tail_length;
    out->tail_hash = boundary.tail_hash;
    if (boundary.tail_length) {
        const int read = veskar_v1_track02_read_object_table(image + boundary.end_image_offset, boundary.tail_length,
                                                             &out->table);
        // Status -4 is accepted along with 1. Any other status clears the boundary fields stored
        // above, so a 0 return from here carries no partial result.
        if (read != 1 && read != -4) {
            std::memset(out, 0, sizeof *out);
            return 0;
        }
    }
    out->decoded = 1;
    out->found = 1;
    return 1;
}

int veskar_v1_track02_load_initial_level_loader_route(const uint8_t *image, uint64_t length, const char *md5_text,
                                                      int dungeon, int level,
                                                      VeskarV1Track02LoaderRouteReceipt *out) {
    (void)length;
    (void)dungeon;
    (void)level;
    if (out) std::memset(out, 0, sizeof *out);
    return image && md5_text && out ? 0 : -1;
}
