// Title D's consumer-trace evidence: the binding gap from the image, the
// consumer trace facts and their provenance, the consumer traces and the
// text steps up to the object gameplay semantics.
#include "veskar/trace/veskar_v1_runtime_evidence.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "veskar/trace/veskar_v1_runtime_publish.h"
#include "veskar/formats/veskar_v1_startup_media.h"
#include "veskar/trace/veskar_v1_trace_grammar.h"

namespace {

using Receipt = VeskarV1Track02EvidenceReceipt;

// An image offset splits into sector (offset / kRaw) and byte within it (offset % kRaw). kUser is
// how many user-data bytes a sector holds; the raw hand-off takes them to start at byte 16.
constexpr uint32_t kRaw = VESKAR_CHAIN_RAW_SECTOR;
constexpr uint32_t kUser = VESKAR_CHAIN_USER_SECTOR;
// The loader payload's numbers, which trace texts and gates must repeat exactly. The 276 here is
// where the loader's record starts in user data; the equal kLevelOffset below is a position inside
// the payload.
constexpr uint32_t kLoaderOffset = 276, kLoaderDestination = 0x3800, kLoaderBytes = 2048;
// The two windows lie back to back and end with the payload: 276 + 876 = 1152, where the object
// window starts, and 1152 + 896 = 2048, which is kLoaderBytes. Change one of these numbers and its
// neighbours must move too.
constexpr uint32_t kLevelOffset = 276, kLevelBytes = 876, kObjectOffset = 1152, kObjectBytes = 896;
// Longest trace line the provenance scan accepts. One longer line makes the whole scan fail; it is
// not skipped.
constexpr size_t kProvenanceLine = 767;
// Room for origin receipts that hit one of the three wanted positions. Once it is full, later ones
// are dropped, so a consumer line that matches only a dropped one marks nothing.
constexpr size_t kProvenanceRecords = 16;
constexpr char kUsBinMarker[] = "track02_variant=us_bin";

// Indexed by the VK_ key number, so the order must follow the enum. A name left out shifts those
// after it and leaves a null at the end, a key the text readers refuse; one name too many does not
// compile.
const char *const kKeyNames[VK_KEY_COUNT] = {
    "",
    "record",
    "consumer_trace_checksum",
    "level_route_hash",
    "object_table_route_hash",
    "payload_checksum",
    "level_envelope_checksum",
    "post_envelope_checksum",
    "palette_raw_offset",
    "nonstartup_level_raw_offset",
    "nonstartup_level_user_data_offset",
    "nonstartup_level_byte_count",
    "nonstartup_level_raw_hash",
    "object_table_raw_offset",
    "object_table_user_data_offset",
    "object_table_user_data_byte_count",
    "object_table_user_data_hash",
    "dungeon_record_consumer_pc",
    "dungeon_record_payload_offset",
    "dungeon_record_byte_count",
    "dungeon_record_window_checksum",
    "object_table_consumer_pc",
    "object_table_payload_offset",
    "object_table_byte_count",
    "object_table_window_checksum",
    "nonstartup_level_raw_sector",
    "nonstartup_level_sector_byte",
    "object_table_raw_sector",
    "object_table_sector_byte",
    "selected_dungeon_index",
    "loader_route_pair_hash",
    "selected_level_index",
    "object_record_count",
    "object_table_checksum",
    "object_level_mask",
    "selected_level_record_count",
    "selected_level_record_hash",
    "selected_level_position_hash",
    "object_placement_state_hash",
    "first_record_word",
    "first_record_kind",
    "first_record_level",
    "first_record_state",
    "first_record_flags",
    "first_record_quantity",
    "runtime_kind_low_mask",
    "runtime_kind_quest_item_seen",
    "object_runtime_state_hash",
    "source_level_index",
    "target_level_index",
    "target_object_table_route_hash",
    "target_loader_route_pair_hash",
    "target_object_runtime_state_hash",
    "target_level_byte_count",
    "target_level_raw_hash",
    "target_object_record_count",
    "target_object_level_record_hash",
    "level_entry_value",
    "object_entry_value",
};

// Offsets and byte counts are sizes, written "%zu" or "0x%zx"; every other
// key is a 32-bit word.
bool is_size(uint32_t key) {
    // The answer decides three things: whether put keeps 64 bits or cuts to 32, which reader
    // parses the text, and which hex form matches. 276 is written 0x114 as a size but 0x00000114
    // as a word.
    switch (key) {
    case VK_PALETTE_RAW_OFFSET:
    case VK_NONSTARTUP_LEVEL_RAW_OFFSET:
    case VK_NONSTARTUP_LEVEL_USER_DATA_OFFSET:
    case VK_NONSTARTUP_LEVEL_BYTE_COUNT:
    case VK_OBJECT_TABLE_RAW_OFFSET:
    case VK_OBJECT_TABLE_USER_DATA_OFFSET:
    case VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT:
    case VK_DUNGEON_RECORD_PAYLOAD_OFFSET:
    case VK_DUNGEON_RECORD_BYTE_COUNT:
    case VK_OBJECT_TABLE_PAYLOAD_OFFSET:
    case VK_OBJECT_TABLE_BYTE_COUNT:
    case VK_TARGET_LEVEL_BYTE_COUNT: return true;
    default: return false;
    }
}

// Indexes, flags and kind masks may be 0 in a filled receipt.
bool may_be_zero(uint32_t key) {
    // A key outside this list with value 0 makes veskar_v1_runtime_evidence_filled refuse the
    // receipt, and so stops the next step. The selected dungeon index is left out because dungeons
    // count from 1, while levels count from 0.
    switch (key) {
    case VK_SELECTED_LEVEL_INDEX:
    case VK_SOURCE_LEVEL_INDEX:
    case VK_TARGET_LEVEL_INDEX:
    case VK_RUNTIME_KIND_LOW_MASK:
    case VK_RUNTIME_KIND_QUEST_ITEM_SEEN:
    case VK_FIRST_RECORD_LEVEL:
    case VK_FIRST_RECORD_STATE:
    case VK_FIRST_RECORD_FLAGS: return true;
    default: return false;
    }
}

// Used on blocker and reserved words, where a single nonzero word is enough to refuse.
template <size_t N>
bool all_zero(const uint32_t (&w)[N]) {
    for (uint32_t v : w)
        if (v) return false;
    return true;
}

// Flags must be exactly 1. A flag word of 2 fails just as 0 does.
template <size_t N>
bool all_set(const uint32_t (&w)[N]) {
    for (uint32_t v : w)
        if (v != 1) return false;
    return true;
}

// Any answer but 1 from the edition test counts as a no, so an error code cannot pass for a match.
bool us_bin(uint32_t variant, const char *md5) {
    return veskar_v1_runtime_us_bin(variant, md5) == 1;
}

// Clearing all 33 bytes first and copying at most 32 keeps the result zero-terminated, with
// nothing left behind from a longer earlier value.
void copy_md5(char (&dst)[33], const char *src) {
    std::memset(dst, 0, sizeof dst);
    std::memcpy(dst, src, strnlen(src, sizeof dst - 1));
}

bool contains(const char *text, const char *needle) { return std::strstr(text, needle) != nullptr; }

// The receipt as a step begins filling it: header and step, nothing else.
void begin(Receipt *r, uint32_t step, const char *md5) {
    *r = Receipt{};
    // These header words, the variant and the md5 are what veskar_v1_runtime_evidence_filled tests
    // first. The reset above leaves blockers, values, markers, proofs and the decoder source
    // empty.
    r->bound[0] = r->bound[1] = r->bound[2] = r->bound[3] = 1;
    r->variant = VESKAR_CHAIN_VARIANT;
    copy_md5(r->track02_md5, md5);
    r->step = step;
}

// Appends without looking for the key, and lookups return the first match, so putting a key twice
// leaves the earlier value in force. With the receipt full the call does nothing.
void put(Receipt *r, uint32_t key, uint64_t value) {
    if (r->value_count >= VESKAR_EVIDENCE_VALUES) return;
    r->keys[r->value_count] = key;
    // Words are cut to 32 bits here, which lets later steps compare them with text written as
    // 32-bit numbers.
    r->values[r->value_count++] = is_size(key) ? value : (uint32_t)value;
}

// A key that is not in the receipt reads as 0, the same as a stored 0. Where that difference
// matters, call veskar_v1_runtime_evidence_value and look at its result.
uint64_t get(const Receipt &r, uint32_t key) {
    uint64_t v = 0;
    veskar_v1_runtime_evidence_value(&r, key, &v);
    return v;
}

// Appends to what is there. A step that starts from a copy of another receipt must first set
// proof_count to 0, or the old proofs stay in front of its own.
void add_proofs(Receipt *r, const uint32_t *proofs, uint32_t count) {
    for (uint32_t i = 0; i < count && r->proof_count < VESKAR_EVIDENCE_PROOFS; ++i)
        r->proofs[r->proof_count++] = proofs[i];
}

// Tells whether the text shows this key with this value, in decimal or hex. A word key with a
// value above 32 bits is refused, not shortened to something that might match.
bool text_has(const char *text, uint32_t key, uint64_t value) {
    const char *name = kKeyNames[key];
    return is_size(key) ? veskar_v1_runtime_trace_has_size(text, name, value) == 1
                        : value <= UINT32_MAX &&
                              veskar_v1_runtime_trace_has_u32(text, name, (uint32_t)value) == 1;
}

// Takes the value from the text instead of checking a known one. On failure *out is 0, because
// both readers clear their output before parsing.
bool text_read(const char *text, uint32_t key, uint64_t *out) {
    if (is_size(key)) return veskar_v1_runtime_trace_read_size(text, kKeyNames[key], out) == 1;
    uint32_t v = 0;
    const bool ok = veskar_v1_runtime_trace_read_u32(text, kKeyNames[key], &v) == 1;
    *out = v;
    return ok;
}

// ------------------------------------------------------------ the number reader

// A C-notation number at the start of `s`: 1 with its value, 0 for no digit
// or a value beyond 64 bits.
int read_c_number(const char *s, uint64_t *out) {
    *out = 0;
    // The prefix picks the base as in C: 276, 0x114 and 0424 all give 276. A lone 0 takes the
    // octal path and still reads as 0, since the zero itself is counted as a digit.
    unsigned base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
    } else if (s[0] == '0') {
        base = 8;
    }
    uint64_t v = 0;
    int digits = 0;
    for (;; ++s, ++digits) {
        unsigned d;
        const char c = *s;
        if (c >= '0' && c <= '9')
            d = (unsigned)(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = 10u + (unsigned)(c - 'a');
        else if (c >= 'A' && c <= 'F')
            d = 10u + (unsigned)(c - 'A');
        else
            break;
        // A digit the base does not have ends the number, just like a space or comma. In decimal,
        // 276abc gives 276.
        if (d >= base) break;
        // Tests for overflow before multiplying. In base 10 with v = 1844674407370955161, a next
        // digit of 5 gives exactly UINT64_MAX and passes; a 6 lowers the limit to ...160 and is
        // refused.
        if (v > (UINT64_MAX - d) / base) return 0;
        v = v * base + d;
    }
    // Reached with no digits by an empty value, by plain text and by a bare 0x. *out is still 0
    // then.
    if (!digits) return 0;
    *out = v;
    return 1;
}

// Returns the position just after the equals sign of the first match, or null for no match, a null
// argument or an empty key.
const char *value_after_key(const char *text, const char *key) {
    if (!text || !key || !key[0]) return nullptr;
    const size_t n = std::strlen(key);
    // An occurrence followed by anything but an equals sign is passed over. With key record in the
    // text dungeon_record_byte_count=876 record=7, the first hit is followed by an underscore, so
    // the search goes on and finds 7.
    for (const char *at = std::strstr(text, key); at; at = std::strstr(at + 1, key))
        if (at[n] == '=') return at + n + 1;
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------ key readers

int veskar_v1_runtime_trace_has_u32(const char *text, const char *key, uint32_t value) {
    // The limit of 200 keeps the needle whole in its 256 bytes: key, equals sign and the longest
    // number need far less than the 55 characters left. A cut needle would match on less than the
    // full value.
    if (!text || !key || !key[0] || std::strlen(key) > 200) return 0;
    char needle[256];
    // Decimal is tried first, then hex. Either form is enough, so a trace writer may choose per
    // key.
    std::snprintf(needle, sizeof needle, "%s=%u", key, value);
    if (contains(text, needle)) return 1;
    // Eight lower-case hex digits with leading zeros are required: 276 must appear as 0x00000114,
    // and 0x114 does not match here.
    std::snprintf(needle, sizeof needle, "%s=0x%08x", key, value);
    return contains(text, needle) ? 1 : 0;
}

// The 64-bit counterpart for offsets and byte counts. Its hex form has no leading zeros, so 276 is
// found as 276 or 0x114 but not as 0x00000114.
int veskar_v1_runtime_trace_has_size(const char *text, const char *key, uint64_t value) {
    if (!text || !key || !key[0] || std::strlen(key) > 200) return 0;
    char needle[256];
    std::snprintf(needle, sizeof needle, "%s=%" PRIu64, key, value);
    if (contains(text, needle)) return 1;
    std::snprintf(needle, sizeof needle, "%s=0x%" PRIx64, key, value);
    return contains(text, needle) ? 1 : 0;
}

int veskar_v1_runtime_trace_read_size(const char *text, const char *key, uint64_t *out) {
    // The output pointer is tested before anything else because it is cleared even when the text
    // or key turns out to be unusable.
    if (!out) return 0;
    *out = 0;
    // The first "<key>=" decides: a later good one does not stand in for it.
    const char *at = value_after_key(text, key);
    // A key that is absent and a value that cannot be parsed both return 0 with *out at 0, so a
    // caller has to test the result to tell them from a real zero.
    return at ? read_c_number(at, out) : 0;
}

int veskar_v1_runtime_trace_read_u32(const char *text, const char *key, uint32_t *out) {
    if (!out) return 0;
    *out = 0;
    uint64_t v = 0;
    // Parses with 64 bits first, so 0x100000000 is seen as too large and refused instead of
    // wrapping to 0.
    if (!veskar_v1_runtime_trace_read_size(text, key, &v) || v > UINT32_MAX) return 0;
    *out = (uint32_t)v;
    return 1;
}

// ------------------------------------------------------------ receipts

const char *veskar_v1_runtime_evidence_key_name(uint32_t key) {
    // Unknown key numbers give an empty string, so the result can be printed without a null test.
    return key < VK_KEY_COUNT ? kKeyNames[key] : "";
}

// Returns 1 only when the key is stored, which separates a stored 0 from an absent key. *out is
// cleared before the receipt is tested and so is defined on refusal too.
int veskar_v1_runtime_evidence_value(const Receipt *r, uint32_t key, uint64_t *out) {
    if (out) *out = 0;
    if (!r || !out) return 0;
    // The second bound keeps the scan inside the arrays even when value_count in a receipt built
    // elsewhere is too large.
    for (uint32_t i = 0; i < r->value_count && i < VESKAR_EVIDENCE_VALUES; ++i) {
        if (r->keys[i] == key) {
            *out = r->values[i];
            return 1;
        }
    }
    return 0;
}

// The gate between steps: a receipt passes when it belongs to the wanted step, has its header set
// for the US BIN, has no blockers and holds no unexpected zero. Proofs and markers are not looked
// at, so a step that relies on them must test them itself. A null or freshly cleared receipt gives
// 0.
int veskar_v1_runtime_evidence_filled(const Receipt *r, uint32_t step) {
    if (!r || r->step != step || step == VS_NONE || !all_set(r->bound) ||
        !us_bin(r->variant, r->track02_md5) || !all_zero(r->blockers) ||
        r->value_count > VESKAR_EVIDENCE_VALUES)
        return 0;
    // A stored record number of 0 fails here, while a stored level index of 0 passes through
    // may_be_zero.
    for (uint32_t i = 0; i < r->value_count; ++i)
        if (!r->values[i] && !may_be_zero(r->keys[i])) return 0;
    return 1;
}

// ------------------------------------------------------------ binding gap

void veskar_v1_runtime_track02_original_data_binding_gap_init(
    VeskarV1Track02OriginalDataBindingGap *g) {
    if (g) *g = VeskarV1Track02OriginalDataBindingGap{};
}

// Collects the level route, object route, sector, container and palette receipts from the disc
// image and condenses them into one gap. It fails as a whole: *out is written only when every
// capture worked and a usable level window was found.
int veskar_v1_runtime_track02_capture_original_data_binding_gap(
    const uint8_t *image, uint64_t length, const char *md5, uint64_t palette_offset,
    VeskarV1Track02OriginalDataBindingGap *out) {
    if (!out) return 0;
    *out = VeskarV1Track02OriginalDataBindingGap{};
    if (!image || !md5 || !us_bin(VESKAR_CHAIN_VARIANT, md5)) return 0;
    // These four are owned by this function and deleted at its end. There is no return in between;
    // one added there would leak them.
    auto level = new VeskarV1Track02LevelRouteReceipt{};
    auto object = new VeskarV1Track02ObjectRouteReceipt{};
    auto sectors = new VeskarV1Track02SectorReceipt{};
    auto index = new VeskarV1Track02NonstartupContainerIndex{};
    VeskarV1Track02PaletteWindow palette{};
    // The chain stops at the first failure, and the container index must come after the sector
    // receipt because it is built from it. Route and palette errors do not stop it: they are
    // recorded in the gap, and gap_complete refuses them later.
    int ok =
        veskar_v1_track02_capture_level_route_receipt(image, length, md5, level) == 1 &&
        level->complete &&
        veskar_v1_track02_capture_object_table_route_receipt(image, length, md5, object) == 1 &&
        veskar_v1_track02_capture_nonstartup_sector_receipt(image, length, md5, sectors) == 1 &&
        veskar_v1_track02_container_index_from_sector_receipt(sectors, length, index).status == 1 &&
        veskar_v1_track02_inspect_4bpp_palette_window(image, length, md5, palette_offset,
                                                      &palette) == 1;
    // Points into the sector receipt, so everything needed from the window has to be copied out
    // before that receipt is deleted.
    const VeskarV1Track02ReceiptWindow *first = nullptr;
    uint32_t groups = 0, entries = 0;
    // The window table is read for at most three anchors, and not at all once a capture has
    // failed.
    for (uint64_t g = 0; ok && g < sectors->anchor_count && g < 3; ++g) {
        // The stored count is capped at the table's width, both for the reads below and for the
        // totals kept in the gap.
        const uint64_t n = sectors->window_counts[g] < (uint64_t)VESKAR_RECEIPT_WINDOWS
                               ? sectors->window_counts[g]
                               : (uint64_t)VESKAR_RECEIPT_WINDOWS;
        // An anchor with no windows is not counted as a group. Window counts of 4, 0 and 2 give
        // two groups and six entries.
        if (n) ++groups;
        entries += (uint32_t)n;
        // The first entry that lies in one sector's user data: the raw
        // hand-off refuses any other, so a first entry that straddles a
        // sector would block every capture of the disc.
        for (uint64_t e = 0; e < n && !first; ++e) {
            const VeskarV1Track02ReceiptWindow &w = sectors->windows[g][e];
            // All three conditions are needed: the window is user data throughout, stays in one
            // sector and leaves the sector header alone. Once set, first ends this loop for the
            // later anchors too, while their totals are still added up.
            if (w.all_user_data && !w.crosses_sector && !w.touches_header) first = &w;
        }
    }
    if (ok && first) {
        VeskarV1Track02OriginalDataBindingGap &o = *out;
        o.bound[0] = o.bound[1] = o.bound[2] = 1;
        o.variant = VESKAR_CHAIN_VARIANT;
        copy_md5(o.track02_md5, md5);
        // Both entry values are stored as found, even when 0. The bind steps refuse a zero through
        // gap_complete.
        o.level_entry_value = (uint32_t)level->route.anchor;
        o.object_entry_value = (uint32_t)object->positions[0];
        o.source_words[0] = level->hash;
        o.source_words[1] = object->hash;
        o.palette_raw_offset = palette.offset;
        o.palette_user_offset = palette.user_offset;
        o.palette_payload_checksum = palette.hash;
        o.palette_decoded_checksum = palette.palette.hash;
        // Packs two results in one word, read in the upper half and decoded in the lower; 1 and 1
        // give 0x100000001. The casts to 32 bits keep a negative value in one half from spilling
        // into the other.
        o.palette_evidence = (uint64_t)(uint32_t)palette.read << 32 | (uint32_t)palette.decoded;
        // A palette that was read but not decoded still yields a gap, marked here with 1. Trace
        // facts can be taken from such a gap, but no consumer trace can be bound with it.
        o.palette_error = palette.decoded ? 0u : 1u;
        o.group_count = groups;
        o.entry_total = entries;
        o.level_sector = (uint32_t)first->start_sector;
        o.level_raw_offset = first->start;
        o.level_user_offset = first->start_user_offset;
        o.level_bytes = first->length;
        o.level_hash = first->hash;
        o.container_count = (uint32_t)index->count;
        // The object table's place comes from the first slot of the container index. A raw offset
        // of 0 there is refused by gap_positions and gap_complete.
        o.object_sector = (uint32_t)index->slots[0].sector;
        o.object_raw_offset = index->slots[0].raw_offset;
        o.object_user_offset = index->slots[0].user_offset;
        o.object_bytes = index->slots[0].bytes;
        o.object_hash = index->slots[0].hash;
        o.level_route_error = (uint32_t)level->blocked;
        o.object_route_error = (uint32_t)object->blocked;
    } else {
        // Covers both a failed capture and a disc where no window met the conditions. *out is then
        // still the empty gap from the top.
        ok = 0;
    }
    delete level;
    delete object;
    delete sectors;
    delete index;
    return ok && first ? 1 : 0;
}

// ------------------------------------------------------------ consumer trace facts

namespace {

// What the consumer trace facts ask of a gap: filled, of the US BIN, its
// three raw positions named. The bind steps ask for the rest.
bool gap_positions(const VeskarV1Track02OriginalDataBindingGap &g) {
    // The palette checksums, entry values and route errors are left out on purpose of this test's
    // callers: facts taken here are checked against gap_complete before they are bound.
    return all_set(g.bound) && us_bin(g.variant, g.track02_md5) && g.palette_raw_offset &&
           g.level_raw_offset && g.object_raw_offset && all_zero(g.blockers);
}

// The stricter test of the bind steps. It adds the entry values, both palette checksums and the
// absence of palette and route errors to what gap_positions asks.
bool gap_complete(const VeskarV1Track02OriginalDataBindingGap &g) {
    return all_set(g.bound) && us_bin(g.variant, g.track02_md5) && g.level_entry_value &&
           g.object_entry_value && g.palette_raw_offset && g.level_raw_offset &&
           g.object_raw_offset && g.palette_payload_checksum && g.palette_decoded_checksum &&
           g.palette_evidence && !g.palette_error && !g.level_route_error &&
           !g.object_route_error && all_zero(g.blockers);
}

// The six =0 markers the original trace must carry begin with the words a
// trace is refused for; only occurrences that begin one of them are not
// counted against the text.
constexpr const char *kWordMarkers[6] = {
    "synthetic_dungeon_promoted=0", "synthetic_object_table_promoted=0",
    "synthetic_bitmap_promoted=0",  "synthetic_palette_promoted=0",
    "fallback_visuals_observed=0",  "fallback_visuals_allowed=0",
};

// Looks at each occurrence of the word by itself. synthetic_bitmap_promoted=0 is accepted since
// the text there begins with a whole marker; synthetic_bitmap_promoted=1 differs in its last
// character and is refused, as is the bare word in a remark.
bool has_refused_word(const char *text, const char *word) {
    for (const char *at = std::strstr(text, word); at; at = std::strstr(at + 1, word)) {
        bool marker = false;
        for (const char *m : kWordMarkers)
            if (std::strncmp(at, m, std::strlen(m)) == 0) marker = true;
        if (!marker) return true;
    }
    return false;
}

// Order and spacing in the text do not matter; each marker has to occur somewhere.
bool all_markers(const char *text, const char *const *markers, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!contains(text, markers[i])) return false;
    return true;
}

// Shared body of both fact readers. The caller passes the record and checksums it expects and the
// text must repeat them. With original set, the text must also show palette and bitmap consumers
// and a raw provenance; otherwise it must name the consumer PCs and the two payload windows.
int facts_from_capture(bool original, const char *text,
                       const VeskarV1Track02OriginalDataBindingGap *gap, uint32_t record,
                       uint32_t payload, uint32_t level, uint32_t post,
                       VeskarV1Track02ConsumerTraceFacts *out) {
    if (!out) return 0;
    *out = VeskarV1Track02ConsumerTraceFacts{};
    // An expected value of 0 means the caller has nothing to compare with, so it is refused before
    // the text is searched.
    if (!text || !gap || !gap_positions(*gap) || !record || !payload || !level || !post) return 0;
    if (original && (has_refused_word(text, "synthetic") || has_refused_word(text, "fallback")))
        return 0;
    static const char *const kHead[] = {"authenticated_original_trace=1",
                                        "post_3800_execution_observed=1",
                                        "same_capture_as_loader_payload=1", kUsBinMarker};
    // The first line of each kind of trace differs, so a text of one kind cannot serve for the
    // other.
    if (!contains(text, original ? "veskar_track02_original_consumer_trace"
                                 : "veskar_track02_object_dungeon_consumer_trace") ||
        !all_markers(text, kHead, 4))
        return 0;
    // Each number has to appear with exactly the value known from the constants, the caller or the
    // gap. The palette offset is asked of the original trace alone, as the other kind states that
    // no palette consumer was seen.
    if (!veskar_v1_runtime_trace_has_u32(text, "record", record) ||
        !veskar_v1_runtime_trace_has_u32(text, "loader_record_user_data_offset", kLoaderOffset) ||
        !veskar_v1_runtime_trace_has_u32(text, "loader_destination", kLoaderDestination) ||
        !veskar_v1_runtime_trace_has_u32(text, "loader_payload_bytes", kLoaderBytes) ||
        !veskar_v1_runtime_trace_has_u32(text, "payload_checksum", payload) ||
        !veskar_v1_runtime_trace_has_u32(text, "level_envelope_checksum", level) ||
        !veskar_v1_runtime_trace_has_u32(text, "post_envelope_checksum", post) ||
        (original &&
         !veskar_v1_runtime_trace_has_size(text, "palette_raw_offset", gap->palette_raw_offset)) ||
        !veskar_v1_runtime_trace_has_size(text, "nonstartup_level_raw_offset",
                                          gap->level_raw_offset) ||
        !veskar_v1_runtime_trace_has_size(text, "object_table_raw_offset", gap->object_raw_offset))
        return 0;
    // The same two markers carry opposite values in the two kinds: 1 in an original trace, 0 in an
    // object and dungeon trace. Both kinds must say which it is.
    const char *observed = original ? "=1" : "=0";
    char palette_marker[64], bitmap_marker[64];
    std::snprintf(palette_marker, sizeof palette_marker, "palette_consumer_observed%s", observed);
    std::snprintf(bitmap_marker, sizeof bitmap_marker, "bitmap_consumer_observed%s", observed);
    static const char *const kTail[] = {
        "dungeon_record_consumer_observed=1", "object_table_consumer_observed=1",
        "synthetic_dungeon_promoted=0",       "synthetic_object_table_promoted=0",
        "synthetic_bitmap_promoted=0",        "synthetic_palette_promoted=0",
        "fallback_visuals_observed=0",        "fallback_visuals_allowed=0"};
    if (!contains(text, palette_marker) || !contains(text, bitmap_marker) ||
        !all_markers(text, kTail, 8))
        return 0;
    VeskarV1Track02ConsumerTraceFacts f{};
    if (original) {
        // For an original trace the consumer markers are not enough: the log lines in the same
        // text must follow bytes from the gap's three positions to a reader.
        if (veskar_v1_runtime_trace_has_raw_consumer_provenance(text, gap) != 1) return 0;
    } else {
        // The window values are read and compared one by one: 276 and 876 for the dungeon record,
        // 1152 and 896 for the object table. Their checksums must equal the level and post
        // checksums passed in, which ties the consumers to this payload.
        uint32_t dpc = 0, opc = 0, dsum = 0, osum = 0;
        uint64_t doff = 0, dbytes = 0, ooff = 0, obytes = 0;
        if (!veskar_v1_runtime_trace_read_u32(text, "dungeon_record_consumer_pc", &dpc) || !dpc ||
            !veskar_v1_runtime_trace_read_u32(text, "object_table_consumer_pc", &opc) || !opc ||
            !veskar_v1_runtime_trace_read_size(text, "dungeon_record_payload_offset", &doff) ||
            doff != kLevelOffset ||
            !veskar_v1_runtime_trace_read_size(text, "dungeon_record_byte_count", &dbytes) ||
            dbytes != kLevelBytes ||
            !veskar_v1_runtime_trace_read_u32(text, "dungeon_record_window_checksum", &dsum) ||
            dsum != level ||
            !veskar_v1_runtime_trace_read_size(text, "object_table_payload_offset", &ooff) ||
            ooff != kObjectOffset ||
            !veskar_v1_runtime_trace_read_size(text, "object_table_byte_count", &obytes) ||
            obytes != kObjectBytes ||
            !veskar_v1_runtime_trace_read_u32(text, "object_table_window_checksum", &osum) ||
            osum != post)
            return 0;
        // These fields stay 0 in facts from an original trace. The object and dungeon bind refuses
        // a PC of 0, so the two kinds of facts cannot be swapped there.
        f.dungeon_record_consumer_pc = dpc;
        f.object_table_consumer_pc = opc;
        f.dungeon_record_payload_offset = doff;
        f.dungeon_record_byte_count = dbytes;
        f.dungeon_record_window_checksum = dsum;
        f.object_table_payload_offset = ooff;
        f.object_table_byte_count = obytes;
        f.object_table_window_checksum = osum;
    }
    f.bound[0] = f.bound[1] = f.bound[2] = 1;
    f.variant = VESKAR_CHAIN_VARIANT;
    copy_md5(f.track02_md5, gap->track02_md5);
    f.record = record;
    f.loader_record_user_data_offset = kLoaderOffset;
    f.loader_destination = kLoaderDestination;
    f.loader_payload_bytes = kLoaderBytes;
    f.payload_checksum = payload;
    f.level_envelope_checksum = level;
    f.post_envelope_checksum = post;
    // The hash covers the whole text and becomes the consumer trace checksum that later steps
    // compare. A result of 0 is replaced by the FNV basis because 0 means no trace in
    // facts_filled.
    const uint32_t h = gk_fnv1a32(text, std::strlen(text));
    f.text_hash = h ? h : GK_FNV32_BASIS;
    f.proofs[0] = f.proofs[1] = f.proofs[2] = f.proofs[3] = 1;
    *out = f;
    return 1;
}

}  // namespace

// Facts for the original consumer trace bind. On refusal *out is left cleared, whatever it held
// before.
int veskar_v1_runtime_track02_original_consumer_trace_facts_from_capture(
    const char *text, const VeskarV1Track02OriginalDataBindingGap *gap, uint32_t record,
    uint32_t payload, uint32_t level, uint32_t post, VeskarV1Track02ConsumerTraceFacts *out) {
    return facts_from_capture(true, text, gap, record, payload, level, post, out);
}

// Facts for the object and dungeon bind, with both consumer PCs filled in. This kind does not need
// the provenance log lines.
int veskar_v1_runtime_track02_object_dungeon_trace_facts_from_capture(
    const char *text, const VeskarV1Track02OriginalDataBindingGap *gap, uint32_t record,
    uint32_t payload, uint32_t level, uint32_t post, VeskarV1Track02ConsumerTraceFacts *out) {
    return facts_from_capture(false, text, gap, record, payload, level, post, out);
}

// Follows bytes from disc to reader in one pass. Origin lines at a wanted disc position are
// collected, and a later consumer line that agrees with one of them marks its sources. An origin
// must stand before its consumer in the text, since matching looks only at those already
// collected.
int veskar_v1_runtime_trace_has_raw_consumer_provenance(
    const char *text, const VeskarV1Track02OriginalDataBindingGap *gap) {
    if (!text || !gap || !contains(text, "source=mednafen-pce-instrumented")) return 0;
    const uint64_t offsets[3] = {gap->palette_raw_offset, gap->level_raw_offset,
                                 gap->object_raw_offset};
    // What identifies one byte on its way: which read it came from, where on the disc, its place
    // in the FIFO, the address it went to and its value.
    struct Origin {
        uint32_t kinds;  // bit 0 palette, 1 level, 2 object table
        uint64_t generation, lba, offset, sequence, address, value;
    } origins[kProvenanceRecords];
    size_t count = 0;
    uint32_t marked = 0;
    const char *cursor = text;
    const char *line = nullptr;
    size_t n = 0;
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        // Fails the scan even if all three sources were already marked.
        if (n > kProvenanceLine) return 0;
        VkrTraceFields f{};
        if (vkr_trace_match_line(
                line, n,
                "pce_cd_fifo_origin_main_ram_receipt generation=%u source_lba=%u "
                "source_offset=%u fifo_sequence=%llu reader_pc=%x logical_destination=%x "
                "physical_destination=%x writer_pc=%x writer_physical_pc=%x value=%x%n",
                &f)) {
            // The value indexes follow the order of conversions in the pattern above: 1 is the
            // LBA, 2 the byte offset, 6 the physical destination and 9 the byte. Changing the
            // pattern means renumbering these.
            const uint64_t physical = f.value[6], value = f.value[9];
            // A write outside 0x1F0000 to 0x1F7FFF or a value wider than a byte is ignored, and
            // the scan goes on with the next line.
            if (physical < 0x1F0000 || physical > 0x1F7FFF || value > 0xFF) continue;
            // Sources that share a position are all shown by one read of it.
            uint32_t kinds = 0;
            // Turns each image offset into the log's terms. An offset of 5 * kRaw + 40 is expected
            // at the track's first LBA plus 5, byte 40.
            for (uint32_t kind = 0; kind < 3; ++kind)
                if (f.value[1] == offsets[kind] / kRaw + VKR_TRACK02_FIRST_LBA &&
                    f.value[2] == offsets[kind] % kRaw)
                    kinds |= 1u << kind;
            // Origins from other disc positions are not stored, so ordinary disc traffic in the
            // log does not use up the 16 places.
            if (kinds && count < kProvenanceRecords)
                origins[count++] = {kinds,      f.value[0], f.value[1], f.value[2],
                                    f.value[3], physical,   value};
        } else if (vkr_trace_match_line(
                       line, n,
                       "pce_cd_fifo_origin_main_ram_consumer sequence=%u generation=%u "
                       "source_lba=%u source_offset=%u fifo_sequence=%llu logical_address=%x "
                       "physical_address=%x value=%x reader_pc=%x reader_physical_pc=%x%n",
                       &f)) {
            // The consumer pattern has its own order: the physical address is value 6, the byte 7
            // and the reader's physical PC 9. Value 0 is the consumer's own sequence and is not
            // compared.
            const uint64_t physical = f.value[6], value = f.value[7], reader = f.value[9];
            // The reading code must itself lie in the same memory range as the data. Reads from
            // elsewhere are passed over and do not count as consumption.
            if (physical < 0x1F0000 || physical > 0x1F7FFF || reader < 0x1F0000 ||
                reader > 0x1F7FFF || value > 0xFF)
                continue;
            for (size_t i = 0; i < count; ++i) {
                // Six fields must agree. Address and value alone would also match an unrelated
                // byte written to the same place by a later read.
                const Origin &o = origins[i];
                if (o.generation == f.value[1] && o.lba == f.value[2] && o.offset == f.value[3] &&
                    o.sequence == f.value[4] && o.address == physical && o.value == value) {
                    // Adds the bits of each source at that position, so one read can mark two
                    // sources that share an offset.
                    marked |= o.kinds;
                    break;
                }
            }
        }
    }
    // 7 is 1 + 2 + 4: palette, level and object table must each have been seen by a consumer.
    return marked == 7 ? 1 : 0;
}

// ------------------------------------------------------------ consumer traces

namespace {

// Writes the 18 values both consumer traces have in common. Some, such as the level hash, are not
// tested by gap_complete; a 0 among them is stored and leaves the receipt unfilled, so the next
// step refuses it.
void put_gap(Receipt *r, const VeskarV1Track02OriginalDataBindingGap &g,
             const VeskarV1Track02ConsumerTraceFacts &f) {
    put(r, VK_RECORD, f.record);
    put(r, VK_CONSUMER_TRACE_CHECKSUM, f.text_hash);
    put(r, VK_PAYLOAD_CHECKSUM, f.payload_checksum);
    put(r, VK_LEVEL_ENVELOPE_CHECKSUM, f.level_envelope_checksum);
    put(r, VK_POST_ENVELOPE_CHECKSUM, f.post_envelope_checksum);
    put(r, VK_LEVEL_ROUTE_HASH, g.source_words[0]);
    put(r, VK_OBJECT_TABLE_ROUTE_HASH, g.source_words[1]);
    put(r, VK_LEVEL_ENTRY_VALUE, g.level_entry_value);
    put(r, VK_OBJECT_ENTRY_VALUE, g.object_entry_value);
    put(r, VK_PALETTE_RAW_OFFSET, g.palette_raw_offset);
    put(r, VK_NONSTARTUP_LEVEL_RAW_OFFSET, g.level_raw_offset);
    put(r, VK_NONSTARTUP_LEVEL_USER_DATA_OFFSET, g.level_user_offset);
    put(r, VK_NONSTARTUP_LEVEL_BYTE_COUNT, g.level_bytes);
    put(r, VK_NONSTARTUP_LEVEL_RAW_HASH, g.level_hash);
    put(r, VK_OBJECT_TABLE_RAW_OFFSET, g.object_raw_offset);
    put(r, VK_OBJECT_TABLE_USER_DATA_OFFSET, g.object_user_offset);
    put(r, VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT, g.object_bytes);
    put(r, VK_OBJECT_TABLE_USER_DATA_HASH, g.object_hash);
}

// Besides being complete, the facts must carry the same md5 as the gap, so facts read against one
// disc image cannot be bound to another's gap.
bool facts_filled(const VeskarV1Track02ConsumerTraceFacts &f,
                  const VeskarV1Track02OriginalDataBindingGap &g) {
    return all_set(f.bound) && f.variant == VESKAR_CHAIN_VARIANT &&
           std::strncmp(f.track02_md5, g.track02_md5, sizeof f.track02_md5) == 0 && f.record &&
           f.text_hash && f.payload_checksum && f.level_envelope_checksum &&
           f.post_envelope_checksum && all_set(f.proofs);
}

}  // namespace

// Binds the original trace when gap, gate, facts and the caller's three offsets agree. The raw
// hand-off does not accept this receipt; it continues from the object and dungeon trace.
int veskar_v1_runtime_bind_track02_original_consumer_trace(
    const VeskarV1Track02OriginalDataBindingGap *g, const VeskarV1LoaderConsumerGate *gate,
    const VeskarV1Track02ConsumerTraceFacts *f, uint64_t palette_offset, uint64_t level_offset,
    uint64_t object_offset, Receipt *out) {
    if (!out) return 0;
    *out = Receipt{};
    // The caller states the offsets it used, and each must equal the gap's. Because gap_complete
    // refuses zero offsets, passing 0 for an unknown one fails as well.
    if (!g || !gate || !f || !gap_complete(*g) || g->palette_raw_offset != palette_offset ||
        g->level_raw_offset != level_offset || g->object_raw_offset != object_offset ||
        !facts_filled(*f, *g))
        return 0;
    // The gate must have every part of its loader read named and its consumer flags set. The null
    // test on status has to stay in front of strcmp, which would otherwise read through a null
    // pointer.
    if (!gate->ok || !gate->flag || !gate->consumer_bound ||
        gate->variant != VESKAR_CHAIN_VARIANT || !gate->sector || !gate->offset ||
        !gate->destination || !gate->bytes || !gate->payload_hash || !gate->level_hash ||
        !gate->post_hash || !gate->consumer_flag || !gate->consumer_flags[0] ||
        !gate->consumer_flags[1] || !gate->consumer_flags[2] || !gate->consumer_flags[3] ||
        // The gate's status is its phrase, set in every gate the consumer
        // gate fills; only a gate never filled has a status of 0.
        !gate->status ||
        std::strcmp(gate->status, "post_3800_original_consumer_semantics_bound_no_fallback") != 0)
        return 0;
    // The facts must be of the read the gate saw.
    if (f->record != gate->sector || f->payload_checksum != gate->payload_hash ||
        f->level_envelope_checksum != gate->level_hash ||
        f->post_envelope_checksum != gate->post_hash)
        return 0;
    // Filling starts after the last refusal, so a caller never sees a half-written receipt.
    begin(out, VS_ORIGINAL_CONSUMER_TRACE, g->track02_md5);
    put_gap(out, *g, *f);
    const uint32_t proofs[4] = {1, 1, 1, 1};
    add_proofs(out, proofs, 4);
    return 1;
}

// Binds the trace that names the consumers of the dungeon record and the object table. It is the
// root of the later steps: its receipt feeds the raw hand-off, and the admission and text steps
// follow from there.
int veskar_v1_runtime_bind_track02_original_object_dungeon_consumer_trace(
    const VeskarV1Track02OriginalDataBindingGap *g, const VeskarV1LoaderGrammarGate *gate,
    const VeskarV1Track02ConsumerTraceFacts *f, Receipt *out) {
    if (!out) return 0;
    *out = Receipt{};
    // Facts from an original trace stop here, since their consumer PCs are 0.
    if (!g || !gate || !f || !gap_complete(*g) || !facts_filled(*f, *g) ||
        !f->dungeon_record_consumer_pc || !f->object_table_consumer_pc)
        return 0;
    // The gate has to describe the same layout as the constants, and its window hashes must equal
    // its own level and post hashes. A gate with other windows is refused even when all its flags
    // are set.
    if (!all_set(gate->flags) || gate->variant != VESKAR_CHAIN_VARIANT || !gate->sector ||
        gate->offset != kLoaderOffset || gate->destination != kLoaderDestination ||
        gate->bytes != kLoaderBytes || !gate->payload_hash || !gate->level_hash ||
        !gate->post_hash || !gate->flag || !all_set(gate->window_flags) ||
        gate->envelope_offset != kLevelOffset || gate->envelope_length != kLevelBytes ||
        gate->envelope_level_hash != gate->level_hash || gate->post_offset != kObjectOffset ||
        gate->post_length != kObjectBytes || gate->post_envelope_hash != gate->post_hash ||
        !all_set(gate->grammar_flags) || gate->reserved0 || gate->reserved1 ||
        !all_zero(gate->reserved))
        return 0;
    // Ties text to gate: same record and the same three checksums. Without this, facts from one
    // loader read could be bound to the grammar of another.
    if (f->record != gate->sector || f->payload_checksum != gate->payload_hash ||
        f->level_envelope_checksum != gate->level_hash ||
        f->post_envelope_checksum != gate->post_hash)
        return 0;
    begin(out, VS_OBJECT_DUNGEON_CONSUMER_TRACE, g->track02_md5);
    put_gap(out, *g, *f);
    // Eight values join the 18 common ones. The admission step compares the offsets, counts and
    // window checksums with the gate again.
    put(out, VK_DUNGEON_RECORD_CONSUMER_PC, f->dungeon_record_consumer_pc);
    put(out, VK_DUNGEON_RECORD_PAYLOAD_OFFSET, f->dungeon_record_payload_offset);
    put(out, VK_DUNGEON_RECORD_BYTE_COUNT, f->dungeon_record_byte_count);
    put(out, VK_DUNGEON_RECORD_WINDOW_CHECKSUM, f->dungeon_record_window_checksum);
    put(out, VK_OBJECT_TABLE_CONSUMER_PC, f->object_table_consumer_pc);
    put(out, VK_OBJECT_TABLE_PAYLOAD_OFFSET, f->object_table_payload_offset);
    put(out, VK_OBJECT_TABLE_BYTE_COUNT, f->object_table_byte_count);
    put(out, VK_OBJECT_TABLE_WINDOW_CHECKSUM, f->object_table_window_checksum);
    const uint32_t proofs[4] = {1, 1, 1, 1};
    add_proofs(out, proofs, 4);
    return 1;
}

// Shows that the level and object windows of the gap can be taken straight from raw sectors, then
// passes the trace receipt on with sector numbers added. Pass a different receipt as out, because
// out is cleared before the trace is read.
int veskar_v1_runtime_bind_track02_raw_nonstartup_dungeon_handoff(
    const VeskarV1Track02OriginalDataBindingGap *g, const Receipt *trace, Receipt *out) {
    if (!out) return 0;
    *out = Receipt{};
    // The user offsets, byte counts and hashes are tested here because gap_complete does not ask
    // for them.
    if (!g || !trace || !gap_complete(*g) || !g->level_user_offset || !g->level_bytes ||
        !g->level_hash || !g->object_user_offset || !g->object_bytes || !g->object_hash ||
        !veskar_v1_runtime_evidence_filled(trace, VS_OBJECT_DUNGEON_CONSUMER_TRACE) ||
        std::strncmp(trace->track02_md5, g->track02_md5, sizeof g->track02_md5) != 0)
        return 0;
    // Values the trace receipt took from its gap. Comparing them again catches a trace that was
    // bound with a different gap of the same disc.
    const struct {
        uint32_t key;
        uint64_t value;
    } repeated[] = {
        {VK_NONSTARTUP_LEVEL_RAW_OFFSET, g->level_raw_offset},
        {VK_NONSTARTUP_LEVEL_USER_DATA_OFFSET, g->level_user_offset},
        {VK_NONSTARTUP_LEVEL_BYTE_COUNT, g->level_bytes},
        {VK_NONSTARTUP_LEVEL_RAW_HASH, g->level_hash},
        {VK_OBJECT_TABLE_RAW_OFFSET, g->object_raw_offset},
        {VK_OBJECT_TABLE_USER_DATA_OFFSET, g->object_user_offset},
        {VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT, g->object_bytes},
        {VK_OBJECT_TABLE_USER_DATA_HASH, g->object_hash},
        {VK_LEVEL_ENTRY_VALUE, g->level_entry_value},
        {VK_OBJECT_ENTRY_VALUE, g->object_entry_value},
        {VK_LEVEL_ROUTE_HASH, g->source_words[0]},
        {VK_OBJECT_TABLE_ROUTE_HASH, g->source_words[1]},
    };
    for (const auto &r : repeated) {
        uint64_t v = 0;
        // The result is tested as well as the value, so a key absent from the trace is refused
        // instead of being compared as 0.
        if (!veskar_v1_runtime_evidence_value(trace, r.key, &v) || v != r.value) return 0;
    }
    // Each window must lie in one sector's user data, where its user-data
    // offset says it does.
    const uint64_t raws[2] = {g->level_raw_offset, g->object_raw_offset};
    const uint64_t counts[2] = {g->level_bytes, g->object_bytes};
    const uint64_t users[2] = {g->level_user_offset, g->object_user_offset};
    for (int i = 0; i < 2; ++i) {
        // User data runs from byte 16 up to 16 + kUser. A window at byte 40 of sector 3 may hold
        // at most kUser - 24 bytes, and its user offset must be 3 * kUser + 24. The range tests on
        // u come first, so the subtractions cannot wrap below zero.
        const uint64_t u = raws[i] % kRaw;
        if (u < 16 || u >= 16 + kUser || counts[i] > 16 + kUser - u ||
            users[i] != raws[i] / kRaw * kUser + u - 16)
            return 0;
    }
    *out = *trace;
    // The values stay as copied, while step and proofs belong to the new receipt. Leaving
    // proof_count alone would put the trace's four proofs before the two added here.
    out->step = VS_RAW_NONSTARTUP_DUNGEON_HANDOFF;
    out->proof_count = 0;
    std::memset(out->proofs, 0, sizeof out->proofs);
    // Brings the receipt from 26 to 30 values, the most a receipt reaches in these steps.
    // VESKAR_EVIDENCE_VALUES must hold that many, since put drops what does not fit.
    put(out, VK_NONSTARTUP_LEVEL_RAW_SECTOR, raws[0] / kRaw);
    put(out, VK_NONSTARTUP_LEVEL_SECTOR_BYTE, raws[0] % kRaw);
    put(out, VK_OBJECT_TABLE_RAW_SECTOR, raws[1] / kRaw);
    put(out, VK_OBJECT_TABLE_SECTOR_BYTE, raws[1] % kRaw);
    const uint32_t proofs[2] = {1, 1};
    add_proofs(out, proofs, 2);
    return 1;
}

// Compares the hand-off once more with the grammar gate and changes only step and proofs. The
// level record and object table steps both start from this receipt.
int veskar_v1_runtime_bind_track02_object_level_admission(const Receipt *h,
                                                          const VeskarV1LoaderGrammarGate *gate,
                                                          Receipt *out) {
    if (!out) return 0;
    *out = Receipt{};
    if (!h || !gate || !veskar_v1_runtime_evidence_filled(h, VS_RAW_NONSTARTUP_DUNGEON_HANDOFF))
        return 0;
    // The hand-off is known to be filled at this point, and the keys compared here may not be 0 in
    // a filled receipt. An absent key reads as 0, so it fails against any gate value that is not
    // 0.
    if (!all_set(gate->flags) || !gate->flag || !all_set(gate->window_flags) ||
        !all_set(gate->grammar_flags) || get(*h, VK_RECORD) != gate->sector ||
        get(*h, VK_PAYLOAD_CHECKSUM) != gate->payload_hash ||
        get(*h, VK_LEVEL_ENVELOPE_CHECKSUM) != gate->level_hash ||
        get(*h, VK_POST_ENVELOPE_CHECKSUM) != gate->post_hash ||
        get(*h, VK_DUNGEON_RECORD_PAYLOAD_OFFSET) != gate->envelope_offset ||
        get(*h, VK_DUNGEON_RECORD_BYTE_COUNT) != gate->envelope_length ||
        get(*h, VK_DUNGEON_RECORD_WINDOW_CHECKSUM) != gate->envelope_level_hash ||
        get(*h, VK_OBJECT_TABLE_PAYLOAD_OFFSET) != gate->post_offset ||
        get(*h, VK_OBJECT_TABLE_BYTE_COUNT) != gate->post_length ||
        get(*h, VK_OBJECT_TABLE_WINDOW_CHECKSUM) != gate->post_envelope_hash)
        return 0;
    *out = *h;
    // From here on the receipt counts as admitted: the first two text steps accept this step
    // number and no other.
    out->step = VS_OBJECT_LEVEL_ADMISSION;
    out->proof_count = 0;
    std::memset(out->proofs, 0, sizeof out->proofs);
    const uint32_t proofs[7] = {1, 1, 1, 1, 1, 1, 1};
    add_proofs(out, proofs, 7);
    return 1;
}

// ------------------------------------------------------------ text steps

namespace {

// Where a key's value comes from. PRED takes it from the predecessor and COMPUTED from the calling
// step, and the text must show both. READ takes it from the text itself and refuses 0.
enum Source : uint8_t { PRED, READ, COMPUTED };

struct KeySpec {
    uint32_t key;
    Source source;
};

// One row describes a text step completely. Short lists rely on zero filling: keys end at the
// first VK_NONE, which must therefore be 0, and markers end at the first null.
struct StepSpec {
    uint32_t step;
    uint32_t predecessor;
    const char *magic;
    const char *same_capture;
    KeySpec keys[20];
    const char *markers[VESKAR_EVIDENCE_MARKERS];
};

// From the admission, two rows branch to the level record and object table; the level-object join
// brings them together for the field boundary. After the decoder and route admission rows, the
// facts hand-off joins again, and selection, table binding, loader route, placement and semantics
// follow in line. Those joins have no row, having no text. Marker order matters: the facts
// hand-off expects the field boundary's =1 markers in its first six places.
const StepSpec kSteps[] = {
    {VS_LEVEL_RECORD_EVIDENCE,
     VS_OBJECT_LEVEL_ADMISSION,
     "veskar_track02_nonstartup_level_record_trace",
     "same_capture_as_object_level_admission=1",
     {{VK_RECORD, PRED},
      {VK_CONSUMER_TRACE_CHECKSUM, PRED},
      {VK_LEVEL_ROUTE_HASH, PRED},
      {VK_NONSTARTUP_LEVEL_RAW_OFFSET, PRED},
      {VK_NONSTARTUP_LEVEL_USER_DATA_OFFSET, PRED},
      {VK_NONSTARTUP_LEVEL_BYTE_COUNT, PRED},
      {VK_NONSTARTUP_LEVEL_RAW_HASH, PRED},
      {VK_DUNGEON_RECORD_CONSUMER_PC, PRED},
      {VK_DUNGEON_RECORD_PAYLOAD_OFFSET, PRED},
      {VK_DUNGEON_RECORD_BYTE_COUNT, PRED},
      {VK_DUNGEON_RECORD_WINDOW_CHECKSUM, PRED}},
     {"source_nonstartup_level_bytes_bound=1", "nonstartup_level_record_route_observed=1",
      "exact_level_fields_blocked=1", "object_table_layout_blocked=1", "bitmap_route_bound=0",
      "palette_binding_verified=0", "rgba_output_allowed=0", "dungeon_draw_allowed=0",
      "fallback_visuals_allowed=0"}},
    {VS_OBJECT_TABLE_ROUTE_EVIDENCE,
     VS_OBJECT_LEVEL_ADMISSION,
     "veskar_track02_object_table_route_trace",
     "same_capture_as_object_level_admission=1",
     {{VK_RECORD, PRED},
      {VK_CONSUMER_TRACE_CHECKSUM, PRED},
      {VK_OBJECT_TABLE_ROUTE_HASH, PRED},
      {VK_OBJECT_TABLE_RAW_OFFSET, PRED},
      {VK_OBJECT_TABLE_USER_DATA_OFFSET, PRED},
      {VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT, PRED},
      {VK_OBJECT_TABLE_USER_DATA_HASH, PRED},
      {VK_OBJECT_TABLE_CONSUMER_PC, PRED},
      {VK_OBJECT_TABLE_PAYLOAD_OFFSET, PRED},
      {VK_OBJECT_TABLE_BYTE_COUNT, PRED},
      {VK_OBJECT_TABLE_WINDOW_CHECKSUM, PRED}},
     {"source_object_table_bytes_bound=1", "object_table_route_observed=1",
      "object_table_layout_blocked=1", "exact_object_fields_blocked=1", "bitmap_route_bound=0",
      "palette_binding_verified=0", "rgba_output_allowed=0", "dungeon_draw_allowed=0",
      "fallback_visuals_allowed=0"}},
    {VS_FIELD_BOUNDARY,
     VS_LEVEL_OBJECT_HANDOFF,
     "veskar_track02_level_object_field_boundary",
     "same_capture_as_level_object_handoff=1",
     {{VK_RECORD, PRED},
      {VK_CONSUMER_TRACE_CHECKSUM, PRED},
      {VK_LEVEL_ROUTE_HASH, PRED},
      {VK_OBJECT_TABLE_ROUTE_HASH, PRED},
      {VK_NONSTARTUP_LEVEL_BYTE_COUNT, PRED},
      {VK_NONSTARTUP_LEVEL_RAW_HASH, PRED},
      {VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT, PRED},
      {VK_OBJECT_TABLE_USER_DATA_HASH, PRED},
      {VK_DUNGEON_RECORD_CONSUMER_PC, PRED},
      {VK_OBJECT_TABLE_CONSUMER_PC, PRED},
      {VK_DUNGEON_RECORD_WINDOW_CHECKSUM, PRED},
      {VK_OBJECT_TABLE_WINDOW_CHECKSUM, PRED}},
     {"source_nonstartup_level_bytes_bound=1", "source_object_table_bytes_bound=1",
      "field_decoder_required=1", "exact_level_fields_blocked=1", "exact_object_fields_blocked=1",
      "object_table_layout_blocked=1", "dungeon_route_handoff_allowed=0", "dungeon_draw_allowed=0",
      "fallback_visuals_allowed=0"}},
    {VS_REVIEWED_FIELD_DECODER_BOUNDARY,
     VS_FIELD_BOUNDARY,
     "veskar_track02_reviewed_field_decoder_boundary",
     "same_capture_as_field_boundary=1",
     {{VK_RECORD, PRED},
      {VK_CONSUMER_TRACE_CHECKSUM, PRED},
      {VK_LEVEL_ROUTE_HASH, PRED},
      {VK_OBJECT_TABLE_ROUTE_HASH, PRED}},
     {"reviewed_decoder_source_bound=1", "field_decoder_required=1",
      "field_decoder_execution_allowed=0", "exact_level_fields_blocked=1",
      "exact_object_fields_blocked=1", "object_table_layout_blocked=1",
      "dungeon_route_handoff_allowed=0", "dungeon_draw_allowed=0", "fallback_visuals_allowed=0"}},
    {VS_DUNGEON_ROUTE_ADMISSION_BOUNDARY,
     VS_REVIEWED_FIELD_DECODER_BOUNDARY,
     "veskar_track02_dungeon_route_admission_boundary",
     "same_capture_as_reviewed_decoder_boundary=1",
     {{VK_RECORD, PRED},
      {VK_CONSUMER_TRACE_CHECKSUM, PRED},
      {VK_LEVEL_ROUTE_HASH, PRED},
      {VK_OBJECT_TABLE_ROUTE_HASH, PRED}},
     {"reviewed_decoder_source_bound=1", "field_decoder_required=1",
      "field_decoder_execution_allowed=0", "real_track02_level_object_boundary_bound=1",
      "dungeon_route_review_required=1", "dungeon_route_handoff_allowed=0",
      "dungeon_runtime_admission_allowed=0", "dungeon_draw_allowed=0",
      "fallback_visuals_allowed=0"}},
    {VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY,
     VS_LEVEL_OBJECT_FACTS_HANDOFF,
     "veskar_track02_dungeon_selection_level_record_boundary",
     "same_capture_as_facts_handoff=1",
     {{VK_RECORD, PRED},
      {VK_CONSUMER_TRACE_CHECKSUM, PRED},
      {VK_LEVEL_ROUTE_HASH, PRED},
      {VK_OBJECT_TABLE_ROUTE_HASH, PRED},
      {VK_NONSTARTUP_LEVEL_BYTE_COUNT, PRED},
      {VK_NONSTARTUP_LEVEL_RAW_HASH, PRED},
      {VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT, PRED},
      {VK_OBJECT_TABLE_USER_DATA_HASH, PRED},
      {VK_DUNGEON_RECORD_CONSUMER_PC, PRED},
      {VK_OBJECT_TABLE_CONSUMER_PC, PRED},
      {VK_SELECTED_DUNGEON_INDEX, READ}},
     {"dungeon_selection_route_observed=1", "level_record_route_bound=1",
      "level_record_review_required=1", "object_table_layout_blocked=1",
      "field_decoder_execution_allowed=0", "dungeon_runtime_admission_allowed=0",
      "dungeon_draw_allowed=0", "fallback_visuals_allowed=0"}},
    {VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING,
     VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY,
     "veskar_track02_dungeon_object_level_table_binding",
     "same_capture_as_dungeon_selection_boundary=1",
     {{VK_RECORD, PRED},
      {VK_CONSUMER_TRACE_CHECKSUM, PRED},
      {VK_LEVEL_ROUTE_HASH, PRED},
      {VK_OBJECT_TABLE_ROUTE_HASH, PRED},
      {VK_SELECTED_DUNGEON_INDEX, PRED},
      {VK_NONSTARTUP_LEVEL_BYTE_COUNT, PRED},
      {VK_NONSTARTUP_LEVEL_RAW_HASH, PRED},
      {VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT, PRED},
      {VK_OBJECT_TABLE_USER_DATA_HASH, PRED},
      {VK_DUNGEON_RECORD_CONSUMER_PC, PRED},
      {VK_OBJECT_TABLE_CONSUMER_PC, PRED}},
     {"level_record_table_route_bound=1", "object_table_route_bound=1",
      "level_object_table_pair_bound=1", "level_record_review_required=1",
      "object_table_layout_review_required=1", "field_decoder_execution_allowed=0",
      "dungeon_route_handoff_allowed=0", "dungeon_runtime_admission_allowed=0",
      "dungeon_draw_allowed=0", "fallback_visuals_allowed=0"}},
    {VS_LEVEL_OBJECT_LOADER_ROUTE,
     VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING,
     "veskar_track02_level_object_loader_route",
     "same_capture_as_table_binding=1",
     {{VK_RECORD, PRED},
      {VK_CONSUMER_TRACE_CHECKSUM, PRED},
      {VK_SELECTED_DUNGEON_INDEX, PRED},
      {VK_LEVEL_ROUTE_HASH, PRED},
      {VK_OBJECT_TABLE_ROUTE_HASH, PRED},
      {VK_LOADER_ROUTE_PAIR_HASH, COMPUTED},
      {VK_NONSTARTUP_LEVEL_BYTE_COUNT, PRED},
      {VK_NONSTARTUP_LEVEL_RAW_HASH, PRED},
      {VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT, PRED},
      {VK_OBJECT_TABLE_USER_DATA_HASH, PRED},
      {VK_DUNGEON_RECORD_CONSUMER_PC, PRED},
      {VK_OBJECT_TABLE_CONSUMER_PC, PRED}},
     {"loader_route_record_bound=1", "loader_route_source_windows_bound=1",
      "level_object_table_pair_bound=1", "loader_route_review_required=1",
      "field_decoder_execution_allowed=0", "dungeon_route_handoff_allowed=0",
      "dungeon_runtime_admission_allowed=0", "dungeon_draw_allowed=0",
      "fallback_visuals_allowed=0"}},
    {VS_OBJECT_PLACEMENT_STATE,
     VS_LEVEL_OBJECT_LOADER_ROUTE,
     "veskar_track02_object_placement_state",
     "same_capture_as_loader_route=1",
     {{VK_RECORD, PRED},
      {VK_CONSUMER_TRACE_CHECKSUM, PRED},
      {VK_SELECTED_DUNGEON_INDEX, PRED},
      {VK_SELECTED_LEVEL_INDEX, COMPUTED},
      {VK_LEVEL_ROUTE_HASH, PRED},
      {VK_OBJECT_TABLE_ROUTE_HASH, PRED},
      {VK_LOADER_ROUTE_PAIR_HASH, PRED},
      {VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT, PRED},
      {VK_OBJECT_TABLE_USER_DATA_HASH, PRED},
      {VK_OBJECT_RECORD_COUNT, COMPUTED},
      {VK_OBJECT_TABLE_CHECKSUM, COMPUTED},
      {VK_OBJECT_LEVEL_MASK, COMPUTED},
      {VK_SELECTED_LEVEL_RECORD_COUNT, COMPUTED},
      {VK_SELECTED_LEVEL_RECORD_HASH, COMPUTED},
      {VK_SELECTED_LEVEL_POSITION_HASH, COMPUTED},
      {VK_OBJECT_PLACEMENT_STATE_HASH, COMPUTED}},
     {"object_placement_bytes_bound=1", "object_state_low_bits_bound=1",
      "object_kind_semantics_review_required=1", "world_object_publish_allowed=0",
      "dungeon_runtime_admission_allowed=0", "dungeon_draw_allowed=0",
      "fallback_visuals_allowed=0"}},
    {VS_OBJECT_GAMEPLAY_SEMANTICS,
     VS_OBJECT_PLACEMENT_STATE,
     "veskar_track02_object_gameplay_semantics",
     "same_capture_as_placement_state=1",
     {{VK_RECORD, PRED},
      {VK_CONSUMER_TRACE_CHECKSUM, PRED},
      {VK_SELECTED_DUNGEON_INDEX, PRED},
      {VK_SELECTED_LEVEL_INDEX, PRED},
      {VK_OBJECT_TABLE_ROUTE_HASH, PRED},
      {VK_LOADER_ROUTE_PAIR_HASH, PRED},
      {VK_OBJECT_PLACEMENT_STATE_HASH, PRED},
      {VK_SELECTED_LEVEL_RECORD_COUNT, PRED},
      {VK_SELECTED_LEVEL_RECORD_HASH, PRED},
      {VK_SELECTED_LEVEL_POSITION_HASH, PRED},
      {VK_RUNTIME_KIND_LOW_MASK, COMPUTED},
      {VK_RUNTIME_KIND_QUEST_ITEM_SEEN, COMPUTED},
      {VK_OBJECT_RUNTIME_STATE_HASH, COMPUTED}},
     {"object_kind_semantics_proven=1", "flags_low_bits_state_bound=1", "argument_quantity_bound=1",
      "object_flags_preserved=1", "all_selected_records_runtime_mappable=1",
      "world_object_publish_allowed=1", "dungeon_runtime_admission_allowed=0",
      "dungeon_draw_allowed=0", "fallback_visuals_allowed=0"}},
    // Its predecessor is the join of the source level's publish receipt and
    // the target level's semantics, made by the step itself.
    {VS_LEVEL_TRANSITION_HANDOFF,
     VS_LEVEL_TRANSITION_HANDOFF,
     "veskar_track02_level_transition_handoff",
     "same_capture_as_target_loader_route=1",
     {{VK_RECORD, PRED},
      {VK_CONSUMER_TRACE_CHECKSUM, PRED},
      {VK_SELECTED_DUNGEON_INDEX, PRED},
      {VK_SOURCE_LEVEL_INDEX, PRED},
      {VK_TARGET_LEVEL_INDEX, PRED},
      {VK_TARGET_OBJECT_TABLE_ROUTE_HASH, PRED},
      {VK_TARGET_LOADER_ROUTE_PAIR_HASH, PRED},
      {VK_TARGET_OBJECT_RUNTIME_STATE_HASH, PRED},
      {VK_TARGET_LEVEL_BYTE_COUNT, READ},
      {VK_TARGET_LEVEL_RAW_HASH, READ},
      {VK_TARGET_OBJECT_RECORD_COUNT, PRED},
      {VK_TARGET_OBJECT_LEVEL_RECORD_HASH, PRED}},
     {"loader_level_selector_bound=1", "transition_source_level_bound=1",
      "transition_target_level_bound=1", "party_placement_bound=1", "object_pool_state_bound=1",
      "level_runtime_load_allowed=1", "dungeon_runtime_admission_allowed=0",
      "dungeon_draw_allowed=0", "fallback_visuals_allowed=0"}},
};

// Null for steps that read no text, such as the consumer traces and the two joins.
const StepSpec *spec_of(uint32_t step) {
    for (const StepSpec &s : kSteps)
        if (s.step == step) return &s;
    return nullptr;
}

// Values a step computes itself, by key.
struct Computed {
    // Twelve places, of which the placement step uses the most, eight. A value set beyond the room
    // is dropped, and text_step then refuses because it cannot find the key.
    uint32_t count = 0;
    uint32_t keys[12]{};
    uint64_t values[12]{};
    void set(uint32_t key, uint64_t value) {
        if (count < 12) {
            keys[count] = key;
            values[count++] = value;
        }
    }
    // The comma expression stores the value and then yields true. *out is left alone when the key
    // was not set.
    bool find(uint32_t key, uint64_t *out) const {
        for (uint32_t i = 0; i < count; ++i)
            if (keys[i] == key) return *out = values[i], true;
        return false;
    }
};

// The common part of every text step: the predecessor filled, the text's
// magic, same-capture marker, edition, keys and markers. The receipt is
// filled only when all hold.
int text_step(uint32_t step, const Receipt *pred, const char *text, const Computed &computed,
              Receipt *out) {
    // out must be a different receipt from pred: it is cleared before pred is looked at, so
    // passing the same one empties the input and the step refuses.
    if (!out) return 0;
    *out = Receipt{};
    const StepSpec *s = spec_of(step);
    // The row names the one step allowed before this one, so a caller cannot leave out a step in
    // the chain.
    if (!s || !pred || !text || !veskar_v1_runtime_evidence_filled(pred, s->predecessor)) return 0;
    if (!contains(text, s->magic) || !contains(text, s->same_capture) ||
        !contains(text, kUsBinMarker))
        return 0;
    // Built in a local, because keys and markers are checked while it fills. A failure at the last
    // marker still leaves *out empty.
    Receipt r;
    begin(&r, step, pred->track02_md5);
    // The row is also the list of what is passed on: a predecessor value not named in it is gone
    // from the new receipt. Add a key to each row along the way if a later step needs it.
    for (const KeySpec &k : s->keys) {
        if (k.key == VK_NONE) break;
        uint64_t v = 0;
        if (k.source == READ) {
            // A READ value cannot be 0 even for keys where may_be_zero allows it. A value that may
            // be 0 has to come as PRED or COMPUTED.
            if (!text_read(text, k.key, &v) || !v) return 0;
        } else {
            const bool found = k.source == PRED
                                   ? veskar_v1_runtime_evidence_value(pred, k.key, &v) == 1
                                   : computed.find(k.key, &v);
            // A known value must also be shown in the text, so a trace of another record or hash
            // is refused even if its magic and markers are right.
            if (!found || !text_has(text, k.key, v)) return 0;
        }
        put(&r, k.key, v);
    }
    for (const char *m : s->markers) {
        if (!m) break;
        if (!contains(text, m)) return 0;
        const size_t n = std::strlen(m);
        // The last character of the marker gives the recorded word: dungeon_draw_allowed=0 stores
        // 0 and field_decoder_required=1 stores 1. Both had to be present in the text, so 0 is a
        // statement found there and not an absence.
        r.markers[r.marker_count++] = m[n - 1] == '1' ? 1u : 0u;
    }
    // Stays empty until the decoder boundary sets it, then travels along with each text step.
    std::memcpy(r.reviewed_source, pred->reviewed_source, sizeof r.reviewed_source);
    *out = r;
    return 1;
}

}  // namespace

// Lets a caller find the opening words a step's text needs. Steps without a text give an empty
// string.
const char *veskar_v1_runtime_evidence_step_magic(uint32_t step) {
    const StepSpec *s = spec_of(step);
    return s ? s->magic : "";
}

// One of two branches from the admission. It keeps the level side: route hash, raw window and the
// dungeon record's consumer.
int veskar_v1_runtime_bind_track02_nonstartup_level_record_evidence(const Receipt *a,
                                                                    const char *text,
                                                                    Receipt *out) {
    return text_step(VS_LEVEL_RECORD_EVIDENCE, a, text, Computed{}, out);
}

// The other branch, with the object table's side. It may run before or after the level record
// step, as neither reads the other's receipt.
int veskar_v1_runtime_bind_track02_object_table_route_evidence(const Receipt *a, const char *text,
                                                               Receipt *out) {
    return text_step(VS_OBJECT_TABLE_ROUTE_EVIDENCE, a, text, Computed{}, out);
}

// Joins the two branches without a text of its own. It succeeds when both come from the same disc,
// record and consumer trace.
int veskar_v1_runtime_bind_track02_level_object_handoff_evidence(const Receipt *l, const Receipt *o,
                                                                 Receipt *out) {
    if (!out) return 0;
    *out = Receipt{};
    // The null tests are inside the filled checks, which stand first, so the reads of both
    // receipts further on are reached with valid pointers.
    if (!veskar_v1_runtime_evidence_filled(l, VS_LEVEL_RECORD_EVIDENCE) ||
        !veskar_v1_runtime_evidence_filled(o, VS_OBJECT_TABLE_ROUTE_EVIDENCE) ||
        std::strncmp(l->track02_md5, o->track02_md5, sizeof l->track02_md5) != 0 ||
        get(*l, VK_RECORD) != get(*o, VK_RECORD) ||
        get(*l, VK_CONSUMER_TRACE_CHECKSUM) != get(*o, VK_CONSUMER_TRACE_CHECKSUM))
        return 0;
    Receipt r;
    begin(&r, VS_LEVEL_OBJECT_HANDOFF, l->track02_md5);
    // The shared values may come from either side, since they were just found equal.
    put(&r, VK_RECORD, get(*l, VK_RECORD));
    put(&r, VK_CONSUMER_TRACE_CHECKSUM, get(*l, VK_CONSUMER_TRACE_CHECKSUM));
    // Level values come from the level branch and, below, object values from the object branch;
    // neither holds the other's. With the two shared ones this makes the 12 keys that the field
    // boundary looks up.
    for (uint32_t k :
         {VK_LEVEL_ROUTE_HASH, VK_NONSTARTUP_LEVEL_BYTE_COUNT, VK_NONSTARTUP_LEVEL_RAW_HASH,
          VK_DUNGEON_RECORD_CONSUMER_PC, VK_DUNGEON_RECORD_WINDOW_CHECKSUM})
        put(&r, k, get(*l, k));
    for (uint32_t k : {VK_OBJECT_TABLE_ROUTE_HASH, VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT,
                       VK_OBJECT_TABLE_USER_DATA_HASH, VK_OBJECT_TABLE_CONSUMER_PC,
                       VK_OBJECT_TABLE_WINDOW_CHECKSUM})
        put(&r, k, get(*o, k));
    const uint32_t proofs[6] = {1, 1, 1, 1, 1, 1};
    add_proofs(&r, proofs, 6);
    // A key absent from a branch was put as 0 by get. Checking the joined receipt turns that into
    // a refusal here instead of at the next step.
    if (!veskar_v1_runtime_evidence_filled(&r, VS_LEVEL_OBJECT_HANDOFF)) return 0;
    *out = r;
    return 1;
}

// Takes the joined receipt, and its text must repeat all 12 values. The receipt it makes is used
// twice: by the decoder boundary and again by the facts hand-off.
int veskar_v1_runtime_bind_track02_level_object_field_boundary(const Receipt *h, const char *text,
                                                               Receipt *out) {
    return text_step(VS_FIELD_BOUNDARY, h, text, Computed{}, out);
}

// Adds the name of the decoder source to the chain. The name has to occur in the trace text, and
// it is stored in the receipt for the steps that follow.
int veskar_v1_runtime_bind_track02_reviewed_field_decoder_boundary(const Receipt *f,
                                                                   const char *text,
                                                                   const char *source,
                                                                   Receipt *out) {
    if (!out) return 0;
    *out = Receipt{};
    // The length must stay below VESKAR_REVIEWED_SOURCE so that a closing zero fits. Names holding
    // placeholder, synthetic or fallback are refused.
    if (!source || !source[0] || std::strlen(source) >= VESKAR_REVIEWED_SOURCE || !text ||
        contains(source, "placeholder") || contains(source, "synthetic") ||
        contains(source, "fallback") || !contains(text, source))
        return 0;
    if (!text_step(VS_REVIEWED_FIELD_DECODER_BOUNDARY, f, text, Computed{}, out)) return 0;
    // Has to come after text_step, which fills the whole receipt and copies in the predecessor's
    // source name.
    std::memset(out->reviewed_source, 0, sizeof out->reviewed_source);
    std::memcpy(out->reviewed_source, source, std::strlen(source));
    return 1;
}

int veskar_v1_runtime_bind_track02_dungeon_route_admission_boundary(const Receipt *r,
                                                                    const char *text,
                                                                    Receipt *out) {
    if (!out) return 0;
    *out = Receipt{};
    // The name must be present and end inside its array before it is used as a search string;
    // without the memchr test, strstr could read past the field. This text has to quote the same
    // source as the one before.
    if (!r || !text || !r->reviewed_source[0] ||
        !std::memchr(r->reviewed_source, 0, sizeof r->reviewed_source) ||
        !contains(text, r->reviewed_source))
        return 0;
    return text_step(VS_DUNGEON_ROUTE_ADMISSION_BOUNDARY, r, text, Computed{}, out);
}

// Joins the route admission with the earlier field boundary. The two steps between them keep four
// keys only, so window sizes, hashes and consumer PCs have to be fetched from the field boundary
// again.
int veskar_v1_runtime_bind_track02_level_object_facts_handoff(const Receipt *a, const Receipt *f,
                                                              Receipt *out) {
    if (!out) return 0;
    *out = Receipt{};
    if (!veskar_v1_runtime_evidence_filled(a, VS_DUNGEON_ROUTE_ADMISSION_BOUNDARY) ||
        !veskar_v1_runtime_evidence_filled(f, VS_FIELD_BOUNDARY) ||
        std::strncmp(a->track02_md5, f->track02_md5, sizeof a->track02_md5) != 0)
        return 0;
    // The four keys the admission still holds must agree with the field boundary, which shows that
    // both belong to the same chain.
    for (uint32_t k :
         {VK_RECORD, VK_CONSUMER_TRACE_CHECKSUM, VK_LEVEL_ROUTE_HASH, VK_OBJECT_TABLE_ROUTE_HASH})
        if (get(*a, k) != get(*f, k)) return 0;
    // The field boundary's six =1 markers are its proofs.
    if (f->marker_count < 6) return 0;
    // Relies on the order of markers in the field boundary's row, where the six =1 markers stand
    // before the three =0 ones. Moving them there makes this loop refuse good receipts.
    for (uint32_t i = 0; i < 6; ++i)
        if (f->markers[i] != 1) return 0;
    Receipt r;
    begin(&r, VS_LEVEL_OBJECT_FACTS_HANDOFF, a->track02_md5);
    for (uint32_t k :
         {VK_RECORD, VK_CONSUMER_TRACE_CHECKSUM, VK_LEVEL_ROUTE_HASH, VK_OBJECT_TABLE_ROUTE_HASH})
        put(&r, k, get(*a, k));
    // The dungeon-record consumer PC goes on beside the object table's:
    // the selection boundary checks both.
    for (uint32_t k : {VK_NONSTARTUP_LEVEL_BYTE_COUNT, VK_NONSTARTUP_LEVEL_RAW_HASH,
                       VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT, VK_OBJECT_TABLE_USER_DATA_HASH,
                       VK_DUNGEON_RECORD_CONSUMER_PC, VK_OBJECT_TABLE_CONSUMER_PC}) {
        uint64_t v = 0;
        // The result and the value are both tested, so an absent key is refused here and not
        // stored as 0.
        if (!veskar_v1_runtime_evidence_value(f, k, &v) || !v) return 0;
        put(&r, k, v);
    }
    // Taken from the admission, because the field boundary was made before the source name
    // existed.
    std::memcpy(r.reviewed_source, a->reviewed_source, sizeof r.reviewed_source);
    // The third proof is recorded as 0. That does not block the next step, as the filled check
    // does not read proofs.
    const uint32_t proofs[4] = {1, 1, 0, 1};
    add_proofs(&r, proofs, 4);
    *out = r;
    return 1;
}

// First step to name a dungeon. The index is read from the text, and any nonzero number passes
// here; the limit of 1 to 7 is applied by the placement step.
int veskar_v1_runtime_bind_track02_dungeon_selection_level_record_boundary(const Receipt *f,
                                                                           const char *text,
                                                                           Receipt *out) {
    return text_step(VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY, f, text, Computed{}, out);
}

// From this step on the dungeon index is a known value: the text must repeat the one chosen at the
// selection step.
int veskar_v1_runtime_bind_track02_dungeon_object_level_table_binding(const Receipt *s,
                                                                      const char *text,
                                                                      Receipt *out) {
    return text_step(VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING, s, text, Computed{}, out);
}

// Condenses the identity of the chosen level and object pair into one word. The trace text has to
// show the same number, so the keys used here are part of the text format. Null gives 0, which no
// real result does.
uint32_t veskar_v1_runtime_track02_loader_route_pair_hash(const Receipt *r) {
    if (!r) return 0;
    // Sized for exactly the 11 keys listed below. Adding a key to the list without enlarging the
    // array writes past its end.
    uint32_t words[11];
    size_t n = 0;
    for (uint32_t k :
         {VK_RECORD, VK_CONSUMER_TRACE_CHECKSUM, VK_SELECTED_DUNGEON_INDEX, VK_LEVEL_ROUTE_HASH,
          VK_OBJECT_TABLE_ROUTE_HASH, VK_NONSTARTUP_LEVEL_BYTE_COUNT, VK_NONSTARTUP_LEVEL_RAW_HASH,
          VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT, VK_OBJECT_TABLE_USER_DATA_HASH,
          VK_DUNGEON_RECORD_CONSUMER_PC, VK_OBJECT_TABLE_CONSUMER_PC})
        words[n++] = (uint32_t)get(*r, k);
    const uint32_t h = veskar_v1_runtime_word_hash(words, n);
    // A hash of 0 would make the receipt count as unfilled, so it is replaced by the FNV basis.
    return h ? h : GK_FNV32_BASIS;
}

int veskar_v1_runtime_bind_track02_level_object_loader_route(const Receipt *b, const char *text,
                                                             Receipt *out) {
    Computed c;
    // Runs before the predecessor is checked, which is harmless: null gives 0, and text_step
    // refuses the null or unfilled receipt afterwards.
    c.set(VK_LOADER_ROUTE_PAIR_HASH, veskar_v1_runtime_track02_loader_route_pair_hash(b));
    return text_step(VS_LEVEL_OBJECT_LOADER_ROUTE, b, text, c, out);
}

// ------------------------------------------------------------ object table hashes

namespace {

// The limit on accepted_count keeps the loops over entries inside the table.
bool table_usable(const VeskarV1Track02ObjectTable *t) {
    return t && t->valid == 1 && t->accepted_count <= (uint64_t)VESKAR_OBJECT_TABLE_ENTRIES;
}

// Kinds 1 to 16 and the single value 128 are accepted; 0, 17 to 127 and 129 upward are not.
bool valid_kind(uint8_t kind) { return (kind >= 1 && kind <= 16) || kind == 128; }

}  // namespace

// Hashes the bytes of one level's records as they are, without judging their kinds. It starts with
// the table hash, record count and level, so the same records in another table give a different
// input. 0 is returned for an unusable or empty table.
uint32_t veskar_v1_runtime_track02_object_placement_state_hash(const VeskarV1Track02ObjectTable *t,
                                                               int level) {
    if (!table_usable(t) || !t->accepted_count) return 0;
    uint32_t h = GK_FNV32_BASIS;
    h = gk_fnv1a32_word(h, t->table_hash);
    h = gk_fnv1a32_word(h, (uint32_t)t->accepted_count);
    h = gk_fnv1a32_word(h, (uint32_t)level);
    for (uint32_t i = 0; i < t->accepted_count; ++i) {
        const uint8_t *e = t->entries[i];
        // Byte 4 of a record is its level. A negative level skips all records, as the cast to a
        // byte could otherwise make it match one.
        if (e[4] != (uint8_t)level || level < 0) continue;
        // The table index is hashed with the record, so its place in the table counts as well as
        // its contents.
        h = gk_fnv1a32_word(h, i);
        for (int b = 0; b < 4; ++b) h = gk_fnv1a32_word(h, e[b]);
        h = gk_fnv1a32_word(h, e[4]);
        h = gk_fnv1a32_word(h, e[5]);
        // The last two bytes are one little-endian number: 02 01 gives 0x0102, or 258.
        h = gk_fnv1a32_word(h, (uint32_t)gk_le16(e + 6));
    }
    return h ? h : GK_FNV32_BASIS;
}

// Hashes what the records mean at run time and gathers which kinds occur. Unlike the placement
// hash it refuses unknown kinds. A level with no records gives the FNV basis and not 0, so the
// caller checks that the level has a record first.
uint32_t veskar_v1_runtime_track02_object_runtime_state_hash(const VeskarV1Track02ObjectTable *t,
                                                             int level, uint32_t *kind_mask,
                                                             uint32_t *quest_item) {
    if (kind_mask) *kind_mask = 0;
    if (quest_item) *quest_item = 0;
    if (!table_usable(t)) return 0;
    uint32_t mask = 0, quest = 0, h = GK_FNV32_BASIS;
    for (uint32_t i = 0; i < t->accepted_count; ++i) {
        const uint8_t *e = t->entries[i];
        if (level < 0 || e[4] != (uint8_t)level) continue;
        // One unknown kind refuses the whole level. Both outputs are still 0, because they are
        // written after the loop.
        if (!valid_kind(e[1])) return 0;
        const uint32_t quantity = (uint32_t)gk_le16(e + 6);
        // The state is the low two bits of the flags byte, so 0x16 gives 2, and the full byte is
        // hashed as well. A quantity of 0 is taken as 1, the same rule as in put_first_record.
        for (uint32_t w :
             {i, (uint32_t)e[0], (uint32_t)e[1], (uint32_t)(e[5] & 3u), (uint32_t)e[2],
              (uint32_t)e[3], (uint32_t)e[4], (uint32_t)e[5], quantity ? quantity : 1u})
            h = gk_fnv1a32_word(h, w);
        // Kind 128 is reported apart because 128 % 32 would put it on bit 0. The others use their
        // own bit: kind 3 gives 8 and kind 16 gives 0x10000. A level with nothing but kind 128
        // therefore has a mask of 0, which may_be_zero allows.
        if (e[1] == 128)
            quest = 1;
        else
            mask |= 1u << (e[1] % 32);
    }
    if (kind_mask) *kind_mask = mask;
    if (quest_item) *quest_item = quest;
    return h ? h : GK_FNV32_BASIS;
}

// ------------------------------------------------------------ placement and semantics

namespace {

// The first record of the level, in table order; -1 for none.
int first_of_level(const VeskarV1Track02ObjectTable &t, int level) {
    // Callers pass a level from 0 to 6 and a table already checked by table_usable.
    for (uint32_t i = 0; i < t.accepted_count; ++i)
        if (t.entries[i][4] == (uint8_t)level) return (int)i;
    return -1;
}

// These values are for the receipt alone. They are added after text_step, so the trace text does
// not have to show them.
void put_first_record(Receipt *r, const VeskarV1Track02ObjectTable &t, int i) {
    const uint8_t *e = t.entries[i];
    const uint32_t quantity = (uint32_t)gk_le16(e + 6);
    // The word holds bytes 0 to 3 in little-endian order, so the kind in byte 1 also appears as
    // bits 8 to 15 of it.
    put(r, VK_FIRST_RECORD_WORD, gk_le32(e));
    put(r, VK_FIRST_RECORD_KIND, e[1]);
    put(r, VK_FIRST_RECORD_LEVEL, e[4]);
    put(r, VK_FIRST_RECORD_STATE, e[5] & 3u);
    put(r, VK_FIRST_RECORD_FLAGS, e[5]);
    // Writing 1 for a quantity of 0 also keeps the receipt filled, since this key may not be 0.
    put(r, VK_FIRST_RECORD_QUANTITY, quantity ? quantity : 1u);
}

}  // namespace

// Ties the decoded object table to the loader route and to the level named in the text. The table
// supplies the values, and the text must repeat them.
int veskar_v1_runtime_bind_track02_object_placement_state(const Receipt *route,
                                                          const VeskarV1Track02ObjectTable *t,
                                                          const char *text, Receipt *out) {
    if (!out) return 0;
    *out = Receipt{};
    if (!route || !t || !text ||
        !veskar_v1_runtime_evidence_filled(route, VS_LEVEL_OBJECT_LOADER_ROUTE))
        return 0;
    // Limits the index read at the selection step to 1 to 7.
    const uint64_t dungeon = get(*route, VK_SELECTED_DUNGEON_INDEX);
    if (dungeon < 1 || dungeon > 7) return 0;
    // The decoded table may be smaller than the object window recorded in the route, but not
    // larger.
    if (!table_usable(t) || !t->accepted_count || !t->table_hash || !t->table_size ||
        t->table_size > get(*route, VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT))
        return 0;
    uint32_t level = 0;
    // The level is read here and handed on as a computed value because 0 is a valid level, and a
    // READ key in the row would refuse it.
    if (!veskar_v1_runtime_trace_read_u32(text, "selected_level_index", &level) || level > 6)
        return 0;
    const VeskarV1Track02ObjectTableLevel &l = t->levels[level];
    // Count and mask must both say that the level has records. For level 3 the mask needs bit 3,
    // value 8.
    if (!l.count || !(t->level_mask & (1u << level)) || !l.entry_hash || !l.index_hash) return 0;
    // The entries themselves are searched too, so a summary that claims records the table does not
    // hold is refused.
    const int first = first_of_level(*t, (int)level);
    if (first < 0) return 0;
    Computed c;
    c.set(VK_SELECTED_LEVEL_INDEX, level);
    c.set(VK_OBJECT_RECORD_COUNT, t->accepted_count);
    c.set(VK_OBJECT_TABLE_CHECKSUM, t->table_hash);
    c.set(VK_OBJECT_LEVEL_MASK, t->level_mask);
    c.set(VK_SELECTED_LEVEL_RECORD_COUNT, l.count);
    c.set(VK_SELECTED_LEVEL_RECORD_HASH, l.entry_hash);
    c.set(VK_SELECTED_LEVEL_POSITION_HASH, l.index_hash);
    c.set(VK_OBJECT_PLACEMENT_STATE_HASH,
          veskar_v1_runtime_track02_object_placement_state_hash(t, (int)level));
    // The first record is added after this call, because text_step clears and refills the receipt.
    if (!text_step(VS_OBJECT_PLACEMENT_STATE, route, text, c, out)) return 0;
    put_first_record(out, *t, first);
    return 1;
}

// Goes from raw placement to usable objects: each record of the level must have a known kind. The
// table is passed in again and has to be the one the placement was made from.
int veskar_v1_runtime_bind_track02_object_gameplay_semantics(const Receipt *p,
                                                             const VeskarV1Track02ObjectTable *t,
                                                             const char *text, Receipt *out) {
    if (!out) return 0;
    *out = Receipt{};
    if (!p || !t || !text || !veskar_v1_runtime_evidence_filled(p, VS_OBJECT_PLACEMENT_STATE) ||
        !table_usable(t))
        return 0;
    const uint64_t level = get(*p, VK_SELECTED_LEVEL_INDEX);
    if (level > 6) return 0;
    const VeskarV1Track02ObjectTableLevel &l = t->levels[level];
    // Six stored values are compared with the table. A different or newly decoded table with other
    // contents fails here, before any kind is looked at.
    if (get(*p, VK_OBJECT_RECORD_COUNT) != t->accepted_count ||
        get(*p, VK_OBJECT_TABLE_CHECKSUM) != t->table_hash ||
        get(*p, VK_OBJECT_LEVEL_MASK) != t->level_mask ||
        get(*p, VK_SELECTED_LEVEL_RECORD_COUNT) != l.count ||
        get(*p, VK_SELECTED_LEVEL_RECORD_HASH) != l.entry_hash ||
        get(*p, VK_SELECTED_LEVEL_POSITION_HASH) != l.index_hash)
        return 0;
    const int first = first_of_level(*t, (int)level);
    // Guarantees that the level has at least one record, which the state hash by itself does not
    // tell.
    if (first < 0 || !valid_kind(t->entries[first][1])) return 0;
    uint32_t mask = 0, quest = 0;
    const uint32_t state =
        veskar_v1_runtime_track02_object_runtime_state_hash(t, (int)level, &mask, &quest);
    // 0 means that a record of this level has an unknown kind.
    if (!state) return 0;
    Computed c;
    c.set(VK_RUNTIME_KIND_LOW_MASK, mask);
    c.set(VK_RUNTIME_KIND_QUEST_ITEM_SEEN, quest);
    c.set(VK_OBJECT_RUNTIME_STATE_HASH, state);
    if (!text_step(VS_OBJECT_GAMEPLAY_SEMANTICS, p, text, c, out)) return 0;
    // The placement receipt's first-record values were not carried over, as the row does not list
    // them, so they are written again from the table.
    put_first_record(out, *t, first);
    return 1;
}

// ------------------------------------------------------------ transition hand-off

int veskar_v1_runtime_bind_track02_level_transition_handoff(
    const VeskarV1Track02ObjectPublishReceipt *source, const Receipt *target, const char *text,
    Receipt *out) {
    // Joins the published objects of the level being left with the semantics of the level being
    // entered, then checks both against the transition text.
    if (!out) return 0;
    *out = Receipt{};
    if (!source || !target || !text ||
        !veskar_v1_runtime_evidence_filled(target, VS_OBJECT_GAMEPLAY_SEMANTICS))
        return 0;
    // Both sides must be of the same disc, record and dungeon, but of different levels: a move
    // from level 2 to level 2 is refused. The source's proofs are tested directly, as it is a
    // publish receipt and not one the filled check can read.
    if (source->bound[0] != 1 || source->bound[1] != 1 || source->bound[2] != 1 ||
        !us_bin(source->variant, source->track02_md5) || !all_zero(source->blockers) ||
        source->proofs[0] != 1 || source->proofs[1] != 1 ||
        std::strncmp(source->track02_md5, target->track02_md5, 33) != 0 ||
        source->record != get(*target, VK_RECORD) ||
        source->dungeon != get(*target, VK_SELECTED_DUNGEON_INDEX) ||
        source->level == get(*target, VK_SELECTED_LEVEL_INDEX))
        return 0;
    // A receipt made to stand in as the predecessor. It carries the step's own number because the
    // table row names this step as its own predecessor.
    Receipt joined;
    begin(&joined, VS_LEVEL_TRANSITION_HANDOFF, target->track02_md5);
    put(&joined, VK_RECORD, source->record);
    put(&joined, VK_CONSUMER_TRACE_CHECKSUM, get(*target, VK_CONSUMER_TRACE_CHECKSUM));
    put(&joined, VK_SELECTED_DUNGEON_INDEX, source->dungeon);
    // Either level may be 0; both keys are in may_be_zero, so a move between level 0 and level 1
    // passes in both directions.
    put(&joined, VK_SOURCE_LEVEL_INDEX, source->level);
    put(&joined, VK_TARGET_LEVEL_INDEX, get(*target, VK_SELECTED_LEVEL_INDEX));
    put(&joined, VK_TARGET_OBJECT_TABLE_ROUTE_HASH, get(*target, VK_OBJECT_TABLE_ROUTE_HASH));
    put(&joined, VK_TARGET_LOADER_ROUTE_PAIR_HASH, get(*target, VK_LOADER_ROUTE_PAIR_HASH));
    put(&joined, VK_TARGET_OBJECT_RUNTIME_STATE_HASH, get(*target, VK_OBJECT_RUNTIME_STATE_HASH));
    // The counts and hashes under the target names are those of the selected level, not of the
    // whole object table.
    put(&joined, VK_TARGET_OBJECT_RECORD_COUNT, get(*target, VK_SELECTED_LEVEL_RECORD_COUNT));
    put(&joined, VK_TARGET_OBJECT_LEVEL_RECORD_HASH, get(*target, VK_SELECTED_LEVEL_RECORD_HASH));
    // The target level's byte count and raw hash are not in the joined receipt, since the
    // placement step did not carry them. The row marks them as READ, so they come from the text
    // and must not be 0.
    return text_step(VS_LEVEL_TRANSITION_HANDOFF, &joined, text, Computed{}, out);
}
