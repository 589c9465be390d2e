/*
 * Decides whether the art entries in a JSON manifest count as real pictures, and rolls the
 * per-slot results for a fixed table into one gate state. A lookup reads the manifest, copies the
 * matching object into a shared buffer and parses its fields; classification then checks
 * completeness, generator, picture and provenance record, and the gate counts the classes. Lookups
 * read the file afresh, so results follow what is on disk, and slots classify as missing until a
 * path is set. Functions that use the shared path, buffer or installed flag run under V22StateLock
 * and call one another while holding it, so the lock has to allow re-entry on the same thread.
 */
#include "tk1v2/rqz_v22_famg.h"

#include <cstdlib>
#include <cstring>

#include "tk1v2/v22_json_m11.h"
#include "tk1v2/v22_state_lock.h"

namespace {

// Empty means no manifest has been chosen. Only the two setters below write it.
char g_manifest_path[1024] = "";
// Result of the last gate run, 0 or 1, unless rqz_v22_famg_set_installed has overwritten it since.
int g_installed = 0;
// Holds the last manifest object copied by find_in_text, NUL-terminated. It outlives the call so
// that rqz_v22_famg_extract_string can read further keys from it, and the next lookup that reaches
// a matching object replaces it.
char s_entry_buffer[RQZ_V22_FAMG_ENTRY_BUFFER_SIZE] = "";

struct SlotDef {
    const char *id;
    const char *category;
};

// The index is the public slot number, so order matters. Slots 0 to 2 have to stay the walls by
// depth, because rqz_v22_famg_slot_for_cell returns the depth itself as the slot, and slot 0 is
// also the entry that rqz_v22_famg_validate_manifest looks for.
const SlotDef kSlots[RQZ_V22_FAMG_SLOT_COUNT] = {
    {"wall_dungeon_d0_01", "wall_shapes"},
    {"wall_dungeon_d1_01", "wall_shapes"},
    {"wall_dungeon_d2_01", "wall_shapes"},
    {"door_d0_01", "door_shapes"},
    {"door_d1_01", "door_shapes"},
    {"door_d2_01", "door_shapes"},
    {"floor_plain_d0_01", "floor_shapes"},
    {"floor_plain_d1_01", "floor_shapes"},
    {"floor_plain_d2_01", "floor_shapes"},
    {"floor_cracked_d0_01", "floor_shapes"},
    {"floor_cracked_d1_01", "floor_shapes"},
    {"floor_cracked_d2_01", "floor_shapes"},
    {"floor_mossy_d0_01", "floor_shapes"},
    {"floor_mossy_d1_01", "floor_shapes"},
    {"floor_mossy_d2_01", "floor_shapes"},
    {"floor_pit_01", "floor_shapes"},
    {"floor_stairs_up_01", "floor_shapes"},
    {"floor_stairs_down_01", "floor_shapes"},
    {"ceiling_01", "wall_shapes"},
    {"creature_demon_d0_01", "creature_shapes"},
    {"creature_demon_d1_01", "creature_shapes"},
    {"creature_demon_d2_01", "creature_shapes"},
    {"prison_door_01", "wall_shapes"},
    {"lord_order_01", "wall_shapes"},
    {"vorrag_rune_0_01", "vorrag_runes"},
    {"vorrag_rune_1_01", "vorrag_runes"},
    {"vorrag_rune_2_01", "vorrag_runes"},
    {"vorrag_rune_3_01", "vorrag_runes"},
    {"dsa_scroll_01", "dsa_scrolls"},
};

// The generator text has to equal this exactly for a slot to be admitted as real.
const char kRealGenerator[] = "original_rqz_pc34_graphics_dat";

bool slot_in_range(int32_t slot) { return slot >= 0 && slot < RQZ_V22_FAMG_SLOT_COUNT; }

// A null or empty path selects the shared gate path. The result may point straight at
// g_manifest_path, so the caller must hold the lock while using it.
const char *manifest_or_gate(const char *path) {
    return (path && path[0]) ? path : g_manifest_path;
}

bool gate_manifest_opens() { return g_manifest_path[0] && m11_v22_file_opens(g_manifest_path); }

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Position of the closing quote of `"id" : "<slot id>"` whose "id" key
// starts at k, or NULL when the text there is not that pattern.
const char *id_pattern_end(const char *k, const char *end, const char *slot_id) {
    const char *p = k + 4;  // past "id"
    while (p < end && is_ws(*p)) ++p;
    if (p >= end || *p != ':') return nullptr;
    ++p;
    while (p < end && is_ws(*p)) ++p;
    const size_t n = std::strlen(slot_id);
    // The n + 2 covers both quotes around the id and keeps memcmp inside the text. For
    // "door_d0_01", n is 10, so 12 characters must remain, and the returned closing quote sits at
    // p + 11.
    if (p >= end || *p != '"' || (size_t)(end - p) < n + 2) return nullptr;
    // Checking the closing quote rejects a longer id that merely begins with slot_id.
    if (std::memcmp(p + 1, slot_id, n) != 0 || p[1 + n] != '"') return nullptr;
    return p + 1 + n;
}

void read_entry_fields(RqzV22SlotEntry *e) {
    const char *b = s_entry_buffer;
    const char *end = b + std::strlen(b);
    // Fields whose key is absent stay empty or zero, with their has_ flag at 0.
    std::memset(e, 0, sizeof *e);
    e->has_id = m11_v22_read_string_after_key(b, end, "id", e->id, sizeof e->id);
    e->has_generator =
        m11_v22_read_string_after_key(b, end, "generator", e->generator, sizeof e->generator);
    e->has_source_file = m11_v22_read_string_after_key(b, end, "source_file", e->source_file,
                                                       sizeof e->source_file);
    e->has_width = m11_v22_read_int_after_key(b, end, "width", &e->width);
    e->has_height = m11_v22_read_int_after_key(b, end, "height", &e->height);
}

// Every `"id": "<slot id>"` in order; its object runs back to the nearest
// "{" and on to the first "}". The first such object with that id and a
// source file wins. The nearest braces are tracked as the search moves
// forward, so the work stays linear in the size of the manifest.
int find_in_text(const char *text, size_t length, const char *slot_id, RqzV22SlotEntry *entry) {
    const char *end = text + length;
    const char *last_open = nullptr;
    // Everything before this point has already been searched for "{", so each character is visited
    // once over the whole loop.
    const char *scanned = text;
    const char *next_close = nullptr;
    for (const char *k = m11_v22_find_quoted_key(text, end, "id"); k;
         k = m11_v22_find_quoted_key(k + 1, end, "id")) {
        const char *pattern_end = id_pattern_end(k, end, slot_id);
        if (!pattern_end) continue;
        for (; scanned < k; ++scanned) {
            if (*scanned == '{') last_open = scanned;
        }
        if (!last_open) continue;
        // Matches only move forward, so a "}" found earlier is still the nearest one as long as it
        // does not lie before the new match.
        if (!next_close || next_close < pattern_end) {
            next_close = static_cast<const char *>(
                std::memchr(pattern_end, '}', (size_t)(end - pattern_end)));
            // With no "}" after this match there can be none after a later one either, so the
            // search stops.
            if (!next_close) return 0;
        }
        size_t n = (size_t)(next_close - last_open) + 1;
        // An object longer than the buffer is cut off, and keys beyond the cut read as absent.
        if (n > RQZ_V22_FAMG_ENTRY_BUFFER_SIZE - 1) n = RQZ_V22_FAMG_ENTRY_BUFFER_SIZE - 1;
        std::memcpy(s_entry_buffer, last_open, n);
        s_entry_buffer[n] = '\0';
        read_entry_fields(entry);
        // The id is read again from the copied object, since the match may not be the first "id"
        // in that span. A record with the right id but no source_file is passed over and the
        // search goes on.
        if (std::strcmp(entry->id, slot_id) == 0 && entry->has_source_file) return 1;
    }
    std::memset(entry, 0, sizeof *entry);
    return 0;
}

// Presence alone is not enough for the sizes: an entry with width 0 is incomplete even though
// has_width is set.
bool entry_complete(const RqzV22SlotEntry &e) {
    return e.has_id && e.has_generator && e.has_source_file && e.has_width && e.has_height &&
           e.width > 0 && e.height > 0;
}

// Classifying a slot that turns out real reads the manifest three times: for its own lookup, for
// the one in rqz_v22_famg_admits_material and for the provenance check. A full count over 29 real
// slots is therefore 87 reads.
V22FamgCounts count_slots() {
    return v22_famg_count_slots(rqz_v22_famg_classify_slot, RQZ_V22_FAMG_SLOT_COUNT);
}

}  // namespace

// Changing the path, here or in the next setter, leaves g_installed as it was until the gate runs
// again.
int rqz_v22_famg_set_manifest_path(const char *data_path) {
    V22StateLock lock;
    return m11_v22_manifest_path_for_game(g_manifest_path, sizeof g_manifest_path, data_path,
                                          "rqz");
}

int rqz_v22_famg_set_manifest_file_path(const char *manifest_path) {
    V22StateLock lock;
    return m11_v22_copy_manifest_path(g_manifest_path, sizeof g_manifest_path, manifest_path);
}

const char *rqz_v22_famg_get_manifest_path(void) {
    V22StateLock lock;
    // The text goes out through v22_state_copy_for_thread because a later setter call can rewrite
    // g_manifest_path once the lock is released.
    return v22_state_copy_for_thread(5, g_manifest_path);
}

// Returns -1 when there is no path, no readable text or no opening object, 1 when the first table
// slot has a complete entry, and 0 otherwise. The gate stops only on -1, so a 0 still goes on to
// the slot count.
int rqz_v22_famg_validate_manifest(const char *path) {
    V22StateLock lock;
    path = manifest_or_gate(path);
    if (!path[0]) return -1;
    size_t length = 0;
    char *text = m11_v22_read_text_file(path, M11_V22_MANIFEST_MAX_BYTES, &length);
    if (!text) return -1;
    int result = -1;
    if (v22_famg_text_opens_object(text)) {
        RqzV22SlotEntry e;
        result = find_in_text(text, length, kSlots[0].id, &e) && entry_complete(e) ? 1 : 0;
    }
    std::free(text);
    return result;
}

int rqz_v22_famg_find_slot_in_manifest(const char *path, const char *slot_id,
                                       RqzV22SlotEntry *entry) {
    V22StateLock lock;
    if (!slot_id || !entry) return 0;
    // Cleared before reading, so an unreadable manifest leaves the caller a zeroed entry.
    std::memset(entry, 0, sizeof *entry);
    path = manifest_or_gate(path);
    size_t length = 0;
    char *text = m11_v22_read_text_file(path, M11_V22_MANIFEST_MAX_BYTES, &length);
    if (!text) return 0;
    const int found = find_in_text(text, length, slot_id, entry);
    std::free(text);
    return found;
}

// Resolution is based on the shared gate path, even if the entry came from a manifest passed by
// path to another call.
int rqz_v22_famg_resolve_source_file(const char *category, const char *source_file, char *out,
                                     size_t size) {
    V22StateLock lock;
    return m11_v22_resolve_beside_manifest(g_manifest_path, category, source_file, out, size);
}

int rqz_v22_famg_route_provenance_admits_slot(const char *category, const char *slot_id) {
    V22StateLock lock;
    if (!category || !slot_id) return 0;
    size_t length = 0;
    char *text = m11_v22_read_text_file(g_manifest_path, M11_V22_MANIFEST_MAX_BYTES, &length);
    if (!text) return 0;
    const char *end = text + length;
    int admits = 0;
    // Matches before the routeProvenance key are ignored, so an ordinary asset entry listed
    // earlier with the same id is not taken for the provenance record.
    const char *section = m11_v22_find_quoted_key(text, end, "routeProvenance");
    const char *k = section;
    const char *pattern_end = nullptr;
    while (section && (k = m11_v22_find_quoted_key(k + 1, end, "id")) != nullptr) {
        if ((pattern_end = id_pattern_end(k, end, slot_id)) != nullptr) break;
    }
    if (section && k && pattern_end) {
        // The walk back stops at the section key, whose first character is a quote, so the "{"
        // test below fails when no brace lies between the key and the match.
        const char *open = k;
        while (open > section && *open != '{') --open;
        const char *close = static_cast<const char *>(
            std::memchr(pattern_end, '}', (size_t)(end - pattern_end)));
        if (*open == '{' && close) {
            char object_category[64];
            char status[64];
            // The record must name the same category and have a status beginning with the nine
            // characters "admitted_". A bare "admitted" fails, because its terminator is compared
            // with the underscore.
            admits = m11_v22_read_string_after_key(open, close + 1, "category", object_category,
                                                   sizeof object_category) &&
                     std::strcmp(object_category, category) == 0 &&
                     m11_v22_read_string_after_key(open, close + 1, "f0128ProjectionStatus",
                                                   status, sizeof status) &&
                     std::strncmp(status, "admitted_", 9) == 0;
        }
    }
    std::free(text);
    return admits;
}

// The checks run in order and the first failure returns 0: manifest opens, entry complete,
// generator matches, picture resolves, provenance admits. The category comes from the caller and
// is used both to find the picture and to match the provenance record.
int rqz_v22_famg_admits_material(const char *category, const char *slot_id) {
    V22StateLock lock;
    if (!category || !slot_id || !gate_manifest_opens()) return 0;
    RqzV22SlotEntry e;
    if (!rqz_v22_famg_find_slot_in_manifest(nullptr, slot_id, &e) || !entry_complete(e)) return 0;
    if (std::strcmp(e.generator, kRealGenerator) != 0) return 0;
    char picture[1024];
    if (!rqz_v22_famg_resolve_source_file(category, e.source_file, picture, sizeof picture)) {
        return 0;
    }
    return rqz_v22_famg_route_provenance_admits_slot(category, slot_id);
}

int32_t rqz_v22_famg_classify_slot(int32_t slot) {
    V22StateLock lock;
    if (!slot_in_range(slot)) return V22_FAMG_CLASS_UNKNOWN;
    if (!gate_manifest_opens()) return V22_FAMG_CLASS_MISSING;
    RqzV22SlotEntry e;
    if (!rqz_v22_famg_find_slot_in_manifest(nullptr, kSlots[slot].id, &e)) {
        return V22_FAMG_CLASS_MISSING;
    }
    // Completeness is tested before the generator, so a "placeholder" entry with height 0 is
    // classed as partial, not as a placeholder.
    if (!entry_complete(e)) return V22_FAMG_CLASS_PARTIAL;
    if (std::strcmp(e.generator, "placeholder") == 0) return V22_FAMG_CLASS_PLACEHOLDER;
    return rqz_v22_famg_admits_material(kSlots[slot].category, kSlots[slot].id)
               ? V22_FAMG_CLASS_REAL
               : V22_FAMG_CLASS_PARTIAL;
}

// Returns 0 for a null info, an out-of-range slot or an unreadable manifest; in the last case id,
// category and class are already filled in. A slot absent from a readable manifest still returns
// 1, with the remaining fields empty.
int rqz_v22_famg_get_slot_info(int32_t slot, RqzV22SlotInfo *info) {
    V22StateLock lock;
    if (!info) return 0;
    std::memset(info, 0, sizeof *info);
    info->slot = slot;
    if (!slot_in_range(slot)) return 0;
    v22_famg_copy_text(info->id, sizeof info->id, kSlots[slot].id);
    v22_famg_copy_text(info->category, sizeof info->category, kSlots[slot].category);
    info->slot_class = rqz_v22_famg_classify_slot(slot);
    size_t length = 0;
    char *text = m11_v22_read_text_file(g_manifest_path, M11_V22_MANIFEST_MAX_BYTES, &length);
    if (!text) return 0;
    RqzV22SlotEntry e;
    const int found = find_in_text(text, length, kSlots[slot].id, &e);
    std::free(text);
    if (!found) return 1;
    v22_famg_copy_text(info->generator, sizeof info->generator, e.generator);
    v22_famg_copy_text(info->source_file, sizeof info->source_file, e.source_file);
    if (e.has_width) info->width = e.width;
    if (e.has_height) info->height = e.height;
    info->file_exists = rqz_v22_famg_resolve_source_file(
        kSlots[slot].category, e.source_file, info->resolved_path, sizeof info->resolved_path);
    return 1;
}

int32_t rqz_v22_famg_real_count(int32_t *present_out) {
    V22StateLock lock;
    const V22FamgCounts c = count_slots();
    if (present_out) *present_out = c.present;
    return c.real;
}

// Recomputes the state from disk and stores the matching installed flag. With 29 slots, 28 real
// ones give PARTIAL and installed 1, while 10 present but none real give SYNTHETIC_PLACEHOLDER and
// installed 0.
int32_t rqz_v22_famg_gate(void) {
    V22StateLock lock;
    if (!gate_manifest_opens() || rqz_v22_famg_validate_manifest(nullptr) < 0) {
        g_installed = 0;
        return V22_FAMG_GATE_NO_MANIFEST;
    }
    const V22FamgCounts c = count_slots();
    if (c.present == 0) {
        g_installed = 0;
        return V22_FAMG_GATE_SYNTHETIC_PLACEHOLDER;
    }
    if (c.present == RQZ_V22_FAMG_SLOT_COUNT && c.real == RQZ_V22_FAMG_SLOT_COUNT) {
        g_installed = 1;
        return V22_FAMG_GATE_FINISHED_REAL;
    }
    g_installed = c.real > 0 ? 1 : 0;
    return c.real > 0 ? V22_FAMG_GATE_PARTIAL : V22_FAMG_GATE_SYNTHETIC_PLACEHOLDER;
}

// Runs the whole gate, so asking this question also updates g_installed. The same holds for the
// next function.
int rqz_v22_famg_is_finished_real(void) {
    V22StateLock lock;
    return rqz_v22_famg_gate() == V22_FAMG_GATE_FINISHED_REAL ? 1 : 0;
}

// Without a manifest this returns 0, and so does rqz_v22_famg_is_finished_real, so one is not the
// negation of the other.
int rqz_v22_famg_is_synthetic_or_partial(void) {
    V22StateLock lock;
    const int32_t state = rqz_v22_famg_gate();
    return (state == V22_FAMG_GATE_SYNTHETIC_PLACEHOLDER || state == V22_FAMG_GATE_PARTIAL) ? 1
                                                                                           : 0;
}

// Anything short of real counts, including an out-of-range slot, which classifies as unknown.
int rqz_v22_famg_uses_placeholder(int32_t slot) {
    V22StateLock lock;
    return rqz_v22_famg_classify_slot(slot) != V22_FAMG_CLASS_REAL ? 1 : 0;
}

// The lateral position is only range-checked: depth 2 gives slot 2, wall_dungeon_d2_01, for -1, 0
// and 1 alike. No lock is taken because no shared state is touched.
int32_t rqz_v22_famg_slot_for_cell(int32_t depth, int32_t lateral) {
    if (depth >= 0 && depth <= 2 && lateral >= -1 && lateral <= 1) return depth;
    return RQZ_V22_FAMG_NO_SLOT;
}

int32_t rqz_v22_famg_classify_cell(int32_t depth, int32_t lateral) {
    V22StateLock lock;
    const int32_t slot = rqz_v22_famg_slot_for_cell(depth, lateral);
    return slot == RQZ_V22_FAMG_NO_SLOT ? V22_FAMG_CLASS_UNKNOWN : rqz_v22_famg_classify_slot(slot);
}

// Returns static text, never null, so callers need not free it or check it.
const char *rqz_v22_famg_slot_name(int32_t slot) {
    return slot_in_range(slot) ? kSlots[slot].id : "UNKNOWN";
}

const char *rqz_v22_famg_slot_category(int32_t slot) {
    return slot_in_range(slot) ? kSlots[slot].category : "";
}

const char *rqz_v22_famg_slot_manifest_id(int32_t slot) { return rqz_v22_famg_slot_name(slot); }

const char *rqz_v22_famg_class_name(int32_t slot_class) { return v22_famg_class_name(slot_class); }

const char *rqz_v22_famg_gate_name(int32_t state) { return v22_famg_gate_name(state); }

// The value set here lasts only until the next gate run, which computes its own.
void rqz_v22_famg_set_installed(int installed) {
    V22StateLock lock;
    g_installed = installed ? 1 : 0;
}
int rqz_v22_famg_get_installed(void) {
    V22StateLock lock;
    return g_installed;
}

// Reads from whichever object was copied last, so look up the wanted slot first; any
// classification or gate call in between can replace the buffer.
int rqz_v22_famg_extract_string(const char *key, char *out, size_t size) {
    V22StateLock lock;
    return m11_v22_read_string_after_key(s_entry_buffer, s_entry_buffer + std::strlen(s_entry_buffer),
                                         key, out, size);
}

const char *rqz_v22_famg_source_evidence(void) {
    return "rqz_v22_famg: finished-art gate over the rqz modern_asset_manifest.json; 29 slots "
           "(walls, doors, floors, ceiling, creatures, prison door, lord order, vorrag runes, "
           "dsa scroll) must carry generator original_rqz_pc34_graphics_dat, an existing picture "
           "and a routeProvenance record admitted by its F0128 projection status";
}
