/*
 * Recognises the sound files by name, size and digest, and reports byte-level findings about the
 * sound driver, the SAL banks and the CD track layout. Lookup and classification both go through
 * fill_expected, which takes its figures from the per-level g_expected table or the driver
 * constants; classification then adds the actual size and a match class. The receipt functions
 * work on buffers the caller has already loaded, and a path is only ever examined as text. Results
 * go into caller-owned structs, the tables are read-only, and no state is kept between calls.
 */
#include "zorva/formats/zorva_audio_assets.h"

#include <cstdio>
#include <cstring>

#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"

namespace {

// Digests are lowercase hex text of 64 characters. The classifier compares them with strcmp, so a
// caller has to supply its digest in the same form.
constexpr char k_level01_sal_digest[] = "3864e979306727ed3759066947fa0bf61da32d29464efbcdbdd044194fe02d79";
constexpr char k_level01_map_digest[] = "169de6fcb3c3966c6ca5f0a5d044add9d390bc5f1ce0f497bd352c5810c11716";
constexpr char k_driver_digest[] = "68890ee4a49fd0c341bc3f0a48643e4db4b175df0b0d7dacfeb88306340052b6";
// Serves twice: as the expected size of SDDRVS.TSK and as the exact length the driver receipt
// demands before it compares any pattern.
constexpr int32_t k_driver_size = 26610;

// This and the following patterns are compared at fixed file offsets by the driver receipt; a
// pattern and its offset there must change together.
constexpr uint8_t k_header_entry[] = {0x46, 0xFC, 0x27, 0x00};
constexpr uint8_t k_header_registers[] = {0x2A, 0x7C, 0x00, 0x10, 0x00, 0x00, 0x2C, 0x7C, 0x00,
                                          0x00, 0x70, 0x00, 0x2E, 0x7C, 0x00, 0x00, 0xA0, 0x00};
constexpr uint8_t k_code_block[] = {0x42, 0x40, 0x10, 0x18, 0x0C, 0x40, 0x00, 0x12, 0x64, 0x00,
                                    0x00, 0x12, 0x12, 0x10, 0x43, 0xEE, 0x18, 0x7E, 0x13, 0x81,
                                    0x00, 0x00, 0xEB, 0x48, 0x1B, 0x81, 0x00, 0x17, 0x4E, 0x75};
constexpr uint8_t k_dispatch[] = {0x02, 0x47, 0x00, 0xFF, 0x1E, 0x07, 0x6A, 0x00, 0x00, 0x8E,
                                  0x0C, 0x47, 0x00, 0x91, 0x64, 0x00, 0x00, 0xA2, 0x02, 0x47,
                                  0x00, 0x0F, 0xDE, 0x47, 0xDE, 0x47, 0x4E, 0xBB, 0x70, 0x06};
constexpr uint8_t k_pcm_route[] = {0x47, 0xEE, 0x18, 0x90, 0x45, 0xEE, 0x10, 0x00, 0x1E, 0x28, 0x00, 0x00};
// The retail driver's jump table: eleven PC-relative jumps, three absolute
// ones and a last PC-relative one (the walk's sixteenth entry is not part).
constexpr uint8_t jump_table_signature[66] = {
    0x4E, 0xFA, 0x02, 0x40, 0x4E, 0xFA, 0x02, 0x80, 0x4E, 0xFA, 0x02, 0xC0, 0x4E, 0xFA, 0x02, 0xCC, 0x4E,
    0xFA, 0x02, 0xD0, 0x4E, 0xFA, 0x02, 0xCE, 0x4E, 0xFA, 0x05, 0x8A, 0x4E, 0xFA, 0xFC, 0x8E, 0x4E, 0xFA,
    0x05, 0xD4, 0x4E, 0xFA, 0x07, 0x12, 0x4E, 0xFA, 0x04, 0xC4, 0x4E, 0xF9, 0x00, 0x00, 0x1C, 0xBA, 0x4E,
    0xF9, 0x00, 0x00, 0x1C, 0xBA, 0x4E, 0xF9, 0x00, 0x00, 0x1C, 0xBA, 0x4E, 0xFA, 0x00, 0x50};

// Testing at <= size first keeps size - at from wrapping, and comparing n with that remainder
// avoids an at + n sum that could overflow. A range that runs past the end counts as a mismatch
// and is not read.
bool bytes_at(const uint8_t *b, size_t size, size_t at, const uint8_t *want, size_t n) {
    return at <= size && n <= size - at && std::memcmp(b + at, want, n) == 0;
}

// Callers must have validated the arguments: level indexes g_expected unchecked, and a kind that
// is neither driver nor SAL is treated as MAP. The digest is stored as a pointer to static text,
// so nobody frees it.
void fill_expected(ZorvaV1AudioAsset *out, int32_t kind, int32_t level) {
    *out = ZorvaV1AudioAsset{};
    out->kind = kind;
    // Starting class before any file has been seen; the classifier replaces it once it has a
    // non-zero size to compare.
    out->klass = ZORVA_AUDIO_CLASS_NAME_ONLY;
    out->level = level;
    out->fourth = -1;
    if (kind == ZORVA_AUDIO_KIND_DRIVER) {
        out->expected_size = k_driver_size;
        out->expected_digest = k_driver_digest;
        std::snprintf(out->name, sizeof out->name, "SDDRVS.TSK");
        return;
    }
    const ZorvaV1AudioExpectedRow &row = g_expected[level];
    const bool sal = kind == ZORVA_AUDIO_KIND_SAL;
    out->expected_size = (int32_t)(sal ? row.sal_size : row.map_size);
    out->expected_digest = sal ? row.sal_digest : row.map_digest;
    // The name is rebuilt in canonical form, not copied from the caller's path: level 7 with the
    // MAP kind gives "SNDLEV07.MAP" even if the file was found in lower case.
    std::snprintf(out->name, sizeof out->name, "SNDLEV%02d.%s", (int)level, sal ? "SAL" : "MAP");
}

}  // namespace

// Levels 0 and 1 carry the same bank and index; the digests of the other
// levels' files are not known here and stay empty.
const ZorvaV1AudioExpectedRow g_expected[16] = {
    {297082, k_level01_sal_digest, 66, k_level01_map_digest},
    {297082, k_level01_sal_digest, 66, k_level01_map_digest},
    {315126, "", 74, ""},
    {357112, "", 82, ""},
    {378192, "", 82, ""},
    {335928, "", 82, ""},
    {436904, "", 82, ""},
    {350658, "", 82, ""},
    {469710, "", 90, ""},
    {416918, "", 74, ""},
    {419550, "", 82, ""},
    {390272, "", 82, ""},
    {388508, "", 82, ""},
    {393044, "", 82, ""},
    {441498, "", 82, ""},
    {374216, "", 74, ""},
};

int zorva_v1_audio_expected_asset(int32_t kind, int32_t level, ZorvaV1AudioAsset *out) {
    if (!out) return ZORVA_AUDIO_NULL;
    *out = ZorvaV1AudioAsset{};
    if (kind == ZORVA_AUDIO_KIND_DRIVER) {
        // The driver belongs to no level, so the caller must say so with -1; a real level number
        // is refused here.
        if (level != -1) return ZORVA_AUDIO_BAD_LEVEL;
        fill_expected(out, kind, -1);
        return ZORVA_AUDIO_OK;
    }
    // The level is checked before the kind, so an unknown kind combined with level 20 reports a
    // bad level, not a bad kind.
    if (level < 0 || level > 15) return ZORVA_AUDIO_BAD_LEVEL;
    if (kind != ZORVA_AUDIO_KIND_SAL && kind != ZORVA_AUDIO_KIND_MAP) return ZORVA_AUDIO_BAD_KIND;
    fill_expected(out, kind, level);
    return ZORVA_AUDIO_OK;
}

int zorva_v1_audio_classify_file(const char *path, int32_t size, const char *digest, ZorvaV1AudioAsset *out) {
    // A null path returns before out is reset, leaving its old contents in place. Later failures
    // leave a zeroed struct.
    if (!path || !out) return ZORVA_AUDIO_NULL;
    *out = ZorvaV1AudioAsset{};
    const char *base = path;
    for (const char *p = path; *p; ++p) {
        // Both separators are accepted, and the last one wins. A path that ends in a separator
        // leaves an empty base name, which is rejected as a bad name.
        if (*p == '/' || *p == '\\') base = p + 1;
    }
    int32_t kind = 0, level = -1;
    int code = ZORVA_AUDIO_BAD_NAME;
    // The length test comes first so that the fixed positions 6, 7 and 8 are inside the string.
    // Twelve characters are the six-letter prefix, two digits and a four-character suffix.
    if (std::strlen(base) == 12 && gk_ascii_has_prefix_nocase(base, "SNDLEV") && base[6] >= '0' && base[6] <= '9' &&
        base[7] >= '0' && base[7] <= '9' && base[8] == '.') {
        const int32_t n = (base[6] - '0') * 10 + (base[7] - '0');
        if (suffix_ieq(base, ".SAL"))
            kind = ZORVA_AUDIO_KIND_SAL;
        else if (suffix_ieq(base, ".MAP"))
            kind = ZORVA_AUDIO_KIND_MAP;
        // Only a name with a known suffix can earn the level error: SNDLEV16.SAL gives bad-level,
        // while SNDLEV16.TXT stays bad-name. Clearing kind is what makes the function return
        // before level 16 could index the table.
        if (kind && n > 15) {
            kind = 0;
            code = ZORVA_AUDIO_BAD_LEVEL;
        }
        level = n;
    } else if (gk_ascii_equal_nocase(base, "SDDRVS.TSK")) {
        kind = ZORVA_AUDIO_KIND_DRIVER;
        level = -1;
    }
    if (!kind) return code;
    fill_expected(out, kind, level);
    out->actual_size = size;
    // Zero means the size is unknown, not that the file is empty, so the result rests on the name
    // alone.
    if (size == 0) {
        out->klass = ZORVA_AUDIO_CLASS_NAME_ONLY;
    } else if (size == out->expected_size) {
        out->klass = ZORVA_AUDIO_CLASS_SIZE_MATCH;
        // A level whose file digest is not known here can only match by
        // size: no text could be called a mismatch against nothing.
        if (digest && *digest && out->expected_digest && *out->expected_digest)
            out->klass = std::strcmp(digest, out->expected_digest) == 0 ? ZORVA_AUDIO_CLASS_VERIFIED_HASH
                                                                         : ZORVA_AUDIO_CLASS_HASH_MISMATCH;
    } else {
        out->klass = ZORVA_AUDIO_CLASS_SIZE_MISMATCH;
    }
    return ZORVA_AUDIO_OK;
}

// Returns 1 only when header, code block, dispatch, jump table and PCM route all match. On failure
// the struct still shows how far the checks got.
uint32_t zorva_v1_audio_sddrvs_disassembly_receipt(const uint8_t *bytes, size_t size,
                                                   ZorvaV1AudioDriverReceipt *out) {
    if (!out) return 0;
    ZorvaV1AudioDriverReceipt &r = *out;
    r = ZorvaV1AudioDriverReceipt{};
    // The values from here to pcm_route_offset are fixed facts, filled in even when bytes is null.
    // Apart from size, none is read from the buffer, so their presence does not show that a file
    // matched.
    r.size = (uint32_t)size;
    r.entry_offset = 0x1000;
    r.a5_value = 0x100000;
    r.a6_value = 0x7000;
    r.a7_value = 0xA000;
    r.dispatch_offset = 0x1C08;
    r.jump_table_offset = 0x1C2A;
    r.jump_table_entries = 16;
    r.register_routine_offset = 0x2220;
    r.further_offset = 0x3224;
    r.command_limit = 18;
    r.table_displacement = 0x187E;
    r.slot_stride = 32;
    r.slot_byte = 0x17;
    r.return_offset = 0x223C;
    r.pcm_route_offset = 0x1F0E;
    if (!bytes) return 0;

    size_t p = r.jump_table_offset;
    int taken = 0;
    for (int i = 0; i < 16; ++i) {
        // Four bytes are needed for the shortest entry. Comparing the remainder, not p + 4, avoids
        // overflow.
        if (p > size || size - p <= 3) break;
        const uint16_t opcode = gk_be16(bytes + p);
        uint64_t target = 0;
        size_t length = 0;
        // An absolute jump takes six bytes. If only four or five remain, neither branch accepts
        // the entry and the walk ends.
        if (opcode == 0x4EF9 && size - p >= 6) {
            target = gk_be32(bytes + p + 2);
            r.entry_kinds[i] = 2;
            length = 6;
        } else if (opcode == 0x4EFA) {
            // On the 68000 the displacement counts from the word after the opcode, hence the + 2,
            // and it is signed. At p = 7210 a displacement of 16 gives 7228. A result below zero
            // becomes a huge unsigned value, which the range test rejects.
            target = (uint64_t)((int64_t)p + 2 + (int16_t)gk_be16(bytes + p + 2));
            r.entry_kinds[i] = 1;
            length = 4;
        } else {
            break;
        }
        // The entry's kind has already been stored, so a rejected entry shows a kind with target 0
        // and is not counted in taken.
        if ((uint32_t)target >= size || target > UINT32_MAX) break;
        r.targets[i] = (uint32_t)target;
        p += length;
        ++taken;
    }
    r.table_parsed = taken == 16;

    // The exact size is part of the header test, so the patterns compared afterwards lie inside
    // the file.
    r.header_ok = size == (size_t)k_driver_size && bytes_at(bytes, size, 4096, k_header_entry, sizeof k_header_entry) &&
                  bytes_at(bytes, size, 4224, k_header_registers, sizeof k_header_registers);
    if (!r.header_ok) return 0;
    // The decimal offsets 8736, 7176, 7210 and 7950 are the 0x2220, 0x1C08, 0x1C2A and 0x1F0E
    // reported above; keep both sets equal.
    r.code_block_ok = bytes_at(bytes, size, 8736, k_code_block, sizeof k_code_block);
    // The signature fixes the bytes of the first fifteen entries. table_parsed adds the sixteenth,
    // which only has to be a jump with a target inside the file.
    r.signature_ok = r.code_block_ok && bytes_at(bytes, size, 7176, k_dispatch, sizeof k_dispatch) &&
                     bytes_at(bytes, size, 7210, jump_table_signature, sizeof jump_table_signature) &&
                     r.table_parsed;
    r.pcm_route_ok = bytes_at(bytes, size, 7950, k_pcm_route, sizeof k_pcm_route);
    r.verified = r.signature_ok && r.pcm_route_ok;
    return r.verified;
}

int zorva_v1_audio_classify_cdda_layout(int32_t data_tracks, int32_t audio_tracks, int32_t first_audio_track,
                                        int32_t last_audio_track, ZorvaV1AudioCddaLayout *out) {
    if (!out) return ZORVA_AUDIO_NULL;
    *out = ZorvaV1AudioCddaLayout{0, data_tracks, audio_tracks, first_audio_track, last_audio_track};
    // The inputs were copied to out beforehand, so a refused layout can still be inspected.
    if (last_audio_track < first_audio_track || data_tracks < 0 || audio_tracks < 0 || first_audio_track < 0 ||
        last_audio_track < 0)
        return ZORVA_AUDIO_BAD_BOUNDS;
    // One data track followed by audio tracks 2 to 9 is the full match. One data track with five
    // audio tracks, 2 to 6, is only partial. Anything else returns ok with class 0, which the
    // class name function calls "unknown".
    if (data_tracks == 1 && audio_tracks == 8 && first_audio_track == 2 && last_audio_track == 9)
        out->klass = ZORVA_AUDIO_CLASS_CDDA_MATCH;
    else if (data_tracks == 1 && first_audio_track < 3 && audio_tracks >= 1 && last_audio_track > 1)
        out->klass = ZORVA_AUDIO_CLASS_CDDA_PARTIAL;
    return ZORVA_AUDIO_OK;
}

// -1 means no known track, since the link from level to CD track is not established.
int32_t zorva_v1_audio_cd_track_for_level_receipt(void) { return -1; }

int zorva_v1_audio_decode_supported(int32_t kind) { return kind == ZORVA_AUDIO_KIND_MAP ? 1 : 0; }

// The 33 bytes are a nine-byte name, 23 zero bytes and one format byte that must be 2. Each part
// is reported separately, so a failed match shows which one was wrong.
int32_t zorva_v1_audio_sal_opaque_prefix_receipt(const uint8_t *bytes, size_t size, ZorvaV1AudioSalPrefixReceipt *out) {
    if (!out) return 0;
    *out = ZorvaV1AudioSalPrefixReceipt{0, 33, 0, 0, 0, 1};
    if (!bytes || size < 33) return 0;
    out->name_ok = std::memcmp(bytes, "dsp01.EXB", 9) == 0;
    out->zeros_ok = 1;
    for (size_t i = 9; i < 32; ++i) out->zeros_ok = out->zeros_ok && bytes[i] == 0;
    out->format_ok = bytes[32] == 2;
    out->match = out->name_ok && out->zeros_ok && out->format_ok;
    return out->match;
}

int zorva_v1_audio_sal_shared_prefix_receipt(const uint8_t *const banks[16], const size_t sizes[16],
                                             ZorvaV1AudioSalSharedPrefixReceipt *out) {
    if (!out) return ZORVA_AUDIO_NULL;
    *out = ZorvaV1AudioSalSharedPrefixReceipt{};
    out->bank_count = out->compared_count = 16;
    out->first_differing_bank = -1;
    // The counts and the -1 marker are set before this return, so they are filled in even when the
    // arrays are null.
    if (!banks || !sizes) return ZORVA_AUDIO_NULL;
    size_t shortest = 0;
    for (int i = 0; i < 16; ++i) {
        // A bank with no pointer or zero length counts as missing.
        if (!banks[i] || !sizes[i]) {
            out->missing_count++;
            continue;
        }
        // The first bank present seeds the minimum; without that test the initial 0 would win.
        if (out->present_count++ == 0 || sizes[i] < shortest) shortest = sizes[i];
    }
    out->shortest_length = (int32_t)(shortest > INT32_MAX ? INT32_MAX : shortest);
    // The prefix is defined over all sixteen banks, so a single gap ends the work with status ok
    // and all_present still 0.
    if (out->missing_count) return ZORVA_AUDIO_OK;
    out->all_present = 1;
    out->shared_prefix_length = out->shortest_length;
    // Scanning offset by offset, and banks within each offset, finds the earliest difference. If
    // bank 3 differs from bank 0 at offset 100 and bank 5 at offset 40, the result is length 40
    // and bank 5.
    for (size_t at = 0; at < (size_t)out->shortest_length; ++at) {
        for (int b = 1; b < 16; ++b) {
            if (banks[b][at] != banks[0][at]) {
                // mismatch_offset is also 0 when nothing differs, so first_differing_bank, -1 in
                // that case, is what tells the two apart.
                out->shared_prefix_length = out->mismatch_offset = (int32_t)at;
                out->first_differing_bank = b;
                return ZORVA_AUDIO_OK;
            }
        }
    }
    return ZORVA_AUDIO_OK;
}

// Keyed to plain numbers, so renumbering the kind constants has to be repeated here. The strings
// are static.
const char *zorva_v1_audio_kind_name(int32_t kind) {
    switch (kind) {
    case 1: return "sal-bank";
    case 2: return "map-table";
    case 3: return "cdda-layout";
    case 4: return "sound-driver";
    default: return "unknown";
    }
}

const char *zorva_v1_audio_receipt_class_name(int32_t klass) {
    switch (klass) {
    case 1: return "name-only";
    case 2: return "size-match";
    case 3: return "verified-hash";
    case 4: return "size-mismatch";
    case 5: return "hash-mismatch";
    case 6: return "cdda-layout-match";
    case 7: return "cdda-layout-partial";
    default: return "unknown";
    }
}

const char *zorva_v1_audio_status_string(int code) {
    switch (code) {
    case 0: return "ok";
    case -1: return "null";
    case -2: return "bad-name";
    case -3: return "bad-level";
    case -4: return "bad-kind";
    case -5: return "bad-bounds";
    default: return "unknown-status";
    }
}

// The offsets in this text repeat those in the driver receipt and need the same edits.
const char *zorva_v1_audio_source_evidence(void) {
    return "Expected sizes and SHA-256 digests: the supported disc's SNDLEV00-15.SAL/.MAP and SDDRVS.TSK files.\n"
           "Sound driver (68000): entry 0x1000, command dispatch 0x1c08, PCM route 0x1f0e.\n"
           "CD-DA layout: a receipt only; the level-to-track selector remains unknown.\n"
           "Boundary: classification and receipts plus a bounded MAP table parse; no SAL decode here, "
           "no CD sector reads, no playback binding.\n";
}

int suffix_ieq(const char *text, const char *suffix) {
    if (!text || !suffix) return 0;
    const size_t n = std::strlen(text), m = std::strlen(suffix);
    // Without this test n - m would wrap and the comparison would start outside the text.
    if (m > n) return 0;
    return gk_ascii_equal_nocase(text + n - m, suffix) ? 1 : 0;
}
