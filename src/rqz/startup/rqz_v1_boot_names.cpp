/*
 * Finds the object and action names in a game's graphics file and gives them to the runtime. The
 * profile's variant decides which reader fetches the item and whether the action names fill it or
 * must be searched for inside it. The readers answer failure with an empty vector, which the
 * loaders turn into 0. The two table checks share one walk over 44 zero-terminated strings and
 * differ in how they recognise a table.
 */
#include "rqz/startup/rqz_v1_boot_names.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/media/asset_vpath.h"
#include "shared/formats/rqz_atari_st_graphics_loader.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_objects.h"

namespace {

// The 44 strings from `start`, each ended within `window` bytes of it:
// their starts and lengths; false when a terminator is missing.
bool walk_strings(const uint8_t *bytes, size_t size, size_t start, size_t window, size_t begin[44], size_t len[44],
                  size_t *end) {
    // Compares by subtraction so that start + window cannot overflow; start must not lie beyond
    // size.
    const size_t limit = size - start < window ? size : start + window;
    size_t p = start;
    for (int i = 0; i < RQZ_ACTION_NAME_COUNT; ++i) {
        const void *nul = p < limit ? std::memchr(bytes + p, 0, limit - p) : nullptr;
        if (!nul) return false;
        const size_t q = (size_t)(static_cast<const uint8_t *>(nul) - bytes);
        // Offsets count from the start of the buffer, and lengths leave out the terminator. The
        // final end lies just past the last terminator.
        begin[i] = p;
        len[i] = q - p;
        p = q + 1;
    }
    *end = p;
    return true;
}

bool is(const uint8_t *bytes, size_t begin, size_t len, const char *text) {
    // Lengths are compared first, so memcmp never runs past either string.
    return len == std::strlen(text) && std::memcmp(bytes + begin, text, len) == 0;
}

// The whole of a graphics file's item, through the Atari ST reader.
std::vector<uint8_t> atari_item(const char *path, int item) {
    std::vector<uint8_t> out;
    RqzV1AtariStGraphicsLoader *loader =
        static_cast<RqzV1AtariStGraphicsLoader *>(std::calloc(1, sizeof(RqzV1AtariStGraphicsLoader)));
    if (!loader) return out;
    rqz_atari_st_graphics_loader_init(loader);
    if (rqz_atari_st_graphics_loader_open(loader, path) == 1 && loader->item_count > item) {
        const size_t size = loader->expanded_sizes[item];
        if (size) {
            out.resize(size);
            // A short read clears the result, so callers never see a partly filled item.
            if (rqz_atari_st_graphics_loader_read_item(loader, item, out.data(), out.size()) != (int)size) out.clear();
        }
    }
    rqz_atari_st_graphics_loader_close(loader);
    std::free(loader);
    return out;
}

// A raw entry of a signed-form graphics file read whole.
std::vector<uint8_t> raw_entry(const char *path, int index) {
    std::vector<uint8_t> out;
    uint8_t *file = nullptr;
    size_t size = 0;
    if (asset_read_path_alloc(path, &file, &size) == 1) {
        // Sized for the largest entry accepted, then cut to the byte count the decoder reports.
        out.resize(65535);
        size_t n = 0;
        if (rqz_v1_graphics_decode_raw_entry_pc34(file, size, index, out.data(), out.size(), &n) == 0) out.resize(n);
        else out.clear();
    }
    std::free(file);
    return out;
}

bool atari(int32_t v) { return v == 3 || v == 4; }
bool fmtowns(int32_t v) { return v == 9 || v == 10; }
bool amiga_english(int32_t v) { return v == 5 || v == 11; }

}  // namespace

int rqz_v1_boot_find_action_name_table_pc34(const uint8_t *bytes, size_t size, int x_at_26, size_t *start,
                                            size_t *length) {
    if (!bytes || size < 3) return 0;
    int found = 0;
    size_t found_start = 0, found_length = 0;
    for (size_t k = 0; k + 2 < size; ++k) {
        // Only a cheap filter: a longer string ending in N passes too, and the names after it
        // decide. A table opening N, BLOCK, CHOP, X has its strings at offsets 0, 2, 8 and 13 from
        // k.
        if (bytes[k] != 'N' || bytes[k + 1] != 0) continue;
        size_t b[44], l[44], end = 0;
        if (!walk_strings(bytes, size, k, 300, b, l, &end)) continue;
        if (!is(bytes, b[1], l[1], "BLOCK") || !is(bytes, b[2], l[2], "CHOP") || !is(bytes, b[3], l[3], "X") ||
            !is(bytes, b[43], l[43], "FUSE") || (x_at_26 && !is(bytes, b[26], l[26], "X")))
            continue;
        // Two tables that both qualify are one too many: neither is taken.
        if (++found > 1) return 0;
        found_start = k;
        // Includes the last terminator, so start and length cover the complete table.
        found_length = end - k;
    }
    if (found != 1) return 0;
    if (start) *start = found_start;
    if (length) *length = found_length;
    return 1;
}

int rqz_v1_boot_fmtowns_action_name_table_pc34(const uint8_t *bytes, size_t size, size_t offset, size_t *length) {
    if (!bytes || offset >= size) return 0;
    size_t b[44], l[44], end = 0;
    // The offset is given, so nothing is searched. The window is wider than in the search, 360
    // bytes against 300, and in return no name may be empty.
    if (!walk_strings(bytes, size, offset, 360, b, l, &end)) return 0;
    for (int i = 0; i < RQZ_ACTION_NAME_COUNT; ++i) {
        if (l[i] == 0) return 0;
    }
    if (!is(bytes, b[0], l[0], "N") || !is(bytes, b[3], l[3], "X") || !is(bytes, b[26], l[26], "X")) return 0;
    if (length) *length = end - offset;
    return 1;
}

int rqz_v1_boot_load_object_names_m564(RqzV1BootProfile *profile) {
    if (!profile || !profile->graphics_path[0]) return 0;
    const int32_t v = profile->variant;
    // The FM Towns graphics bytes are not held by the profile yet.
    if (fmtowns(v)) return 0;
    // Variants 3 and 4 keep the names in item 556 of the Atari ST form; the remaining ones use raw
    // entry 694.
    const std::vector<uint8_t> names =
        atari(v) ? atari_item(profile->graphics_path, 556) : raw_entry(profile->graphics_path, 694);
    if (names.empty()) return 0;
    return rqz_v1_runtime_load_object_names_m564(&profile->runtime, names.data(), names.size()) == 1 ? 1 : 0;
}

int rqz_v1_boot_load_action_names_c699(RqzV1BootProfile *profile) {
    if (!profile || !profile->graphics_found || !profile->graphics_path[0]) return 0;
    const int32_t v = profile->variant;
    // The FM Towns champion program and the Amiga companion are not held
    // by the profile yet.
    if (fmtowns(v) || amiga_english(v)) return 0;
    if (atari(v)) {
        const std::vector<uint8_t> item = atari_item(profile->graphics_path, 560);
        size_t start = 0, length = 0;
        // The item holds more than the names, so the table is located first. An item that could
        // not be read has size 0 and is refused by the search itself.
        if (!rqz_v1_boot_find_action_name_table_pc34(item.data(), item.size(), 0, &start, &length)) return 0;
        return rqz_v1_runtime_load_action_names_c699(&profile->runtime, item.data() + start, length) == 1 ? 1 : 0;
    }
    // Here the entry is passed on whole, without a search.
    const std::vector<uint8_t> table = raw_entry(profile->graphics_path, 699);
    if (table.empty()) return 0;
    return rqz_v1_runtime_load_action_names_c699(&profile->runtime, table.data(), table.size()) == 1 ? 1 : 0;
}
