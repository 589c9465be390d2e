/*
 * Judges how finished an art pack is by looking up fixed slot ids in a JSON manifest and comparing
 * the stated picture size with the header of the file on disk. The stored manifest path feeds the
 * lookup, the lookup feeds the classification of one slot, and the slot counts feed the gate
 * state. A receipt entry goes through a similar chain and also depends on the slot gate. A
 * successful lookup leaves its text in a shared buffer for later key queries. Functions that use
 * the shared state hold V22StateLock and call one another while holding it, so the lock has to
 * allow nesting in one thread.
 */
#include "tk1v2/tk1_v22_famg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/core/fsp_paths.h"
#include "shared/core/fsp_user_file.h"
#include "shared/core/gk_bytes.h"
#include "tk1v2/v22_json_m11.h"
#include "tk1v2/v22_state_lock.h"

namespace {

// Empty means no manifest has been set, and the gates then report that there is none. Pictures are
// resolved against this path even when the entry was looked up in a manifest the caller named.
char g_manifest_path[1024] = "";
// Becomes 1 as soon as one slot is real, so it does not mean that the pack is complete. The setter
// can force it, but the next tk1_v22_famg_gate or tk1_v22_famg_is_finished_real call overwrites
// it.
int g_installed = 0;
// Text of the last matched manifest object, ended by a NUL. A failed search leaves the earlier
// text in place, and a longer object is cut to fit.
char s_entry_buffer[TK1_V22_FAMG_ENTRY_BUFFER_SIZE] = "";

struct SlotDef {
    const char *id;
    const char *category;
};

// The row index is the slot number, and row 0 is also the entry that
// tk1_v22_famg_validate_manifest tests. Raising TK1_V22_FAMG_SLOT_COUNT needs a new row as well,
// because missing rows would be filled with null ids that strcmp cannot take.
const SlotDef kSlots[TK1_V22_FAMG_SLOT_COUNT] = {
    {"wall_d3_carved_hero_01", "wall_shapes"},
    {"floor_plain_hero_01", "floor_shapes"},
    {"floor_pit_hero_01", "floor_shapes"},
    {"creature_demon_hero_01", "creature_shapes"},
    {"champion_warrior_hero_01", "champion_portraits"},
    {"door_hero_01", "door_shapes"},
    {"field_teleporter_hero_01", "field_shapes"},
};

// Indexed directly by the receipt state number, so the order matters: state 3 gives "PARTIAL".
const char *const kReceiptGateNames[] = {"NOT_PROBED", "NO_RECEIPT", "SYNTHETIC_PLACEHOLDER",
                                         "PARTIAL", "FINISHED_REAL"};

// Compared whole and with case, so a generator that differs by one letter makes a complete entry a
// placeholder.
const char kRealGenerator[] = "original_graphics_dat_10x_palette_expansion";
const char kReceiptId[] = "tk1_v22_real_screenshot_material_receipt_01";

bool slot_in_range(int32_t slot) { return slot >= 0 && slot < TK1_V22_FAMG_SLOT_COUNT; }

// Null and empty paths both fall back to the stored one. The result can still be empty when no
// path was ever set.
const char *manifest_or_gate(const char *path) {
    return (path && path[0]) ? path : g_manifest_path;
}

// Works on the copy in s_entry_buffer, not on the manifest, so a key beyond the point where a long
// object was cut is not found. The entry starts zeroed, and the has_ flags tell an absent number
// from a stated 0.
void read_entry_fields(Tk1V22SlotEntry *e) {
    const char *b = s_entry_buffer;
    const char *end = b + std::strlen(b);
    std::memset(e, 0, sizeof *e);
    e->has_id = m11_v22_read_string_after_key(b, end, "id", e->id, sizeof e->id);
    e->has_generator =
        m11_v22_read_string_after_key(b, end, "generator", e->generator, sizeof e->generator);
    e->has_source_file = m11_v22_read_string_after_key(b, end, "source_file", e->source_file,
                                                       sizeof e->source_file);
    e->has_frame_hash =
        m11_v22_read_string_after_key(b, end, "frame_hash", e->frame_hash, sizeof e->frame_hash);
    e->has_material_gate = m11_v22_read_string_after_key(b, end, "material_gate",
                                                         e->material_gate, sizeof e->material_gate);
    e->has_width = m11_v22_read_int_after_key(b, end, "width", &e->width);
    e->has_height = m11_v22_read_int_after_key(b, end, "height", &e->height);
}

// Every "{" in order with its matching "}" (nested braces counted); the
// first object whose "id" is the slot id. An unmatched brace ends the
// search. Matches are found in one pass and the next "id" key is tracked
// as the objects move forward, so a hostile manifest cannot make this
// quadratic.
int find_in_text(const char *text, size_t length, const char *slot_id, Tk1V22SlotEntry *entry) {
    // opens holds the offset of each opening brace, match the offset of its closing brace at the
    // same index, and stack the indices of braces still open. For {"a":{}} the result is opens 0,
    // 5 and match 7, 6.
    std::vector<size_t> opens;
    std::vector<size_t> match;
    std::vector<size_t> stack;
    const size_t kNone = (size_t)-1;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '{') {
            stack.push_back(opens.size());
            opens.push_back(i);
            match.push_back(kNone);
        } else if (text[i] == '}' && !stack.empty()) {
            match[stack.back()] = i;
            stack.pop_back();
        }
    }
    const char *end = text + length;
    const char *next_id = nullptr;
    bool id_search_done = false;
    for (size_t k = 0; k < opens.size(); ++k) {
        // Enclosing objects come earlier in opens, so an outermost brace that is never closed
        // stops the search before anything inside it is tested.
        if (match[k] == kNone) return 0;
        const char *obj = text + opens[k];
        size_t obj_len = match[k] - opens[k] + 1;
        // Leaves one byte for the NUL. The id is searched within the same shortened range, so an
        // id behind the cut does not make the object match.
        if (obj_len > TK1_V22_FAMG_ENTRY_BUFFER_SIZE - 1) obj_len = TK1_V22_FAMG_ENTRY_BUFFER_SIZE - 1;
        const char *obj_end = obj + obj_len;
        // Objects are visited by rising start offset, so a key that lies at or after the current
        // start is still the next one and needs no new search. Once the rest of the text has no
        // such key, the flag prevents further scans to the end.
        if (!id_search_done && (!next_id || next_id < obj)) {
            next_id = m11_v22_find_quoted_key(obj, end, "id");
            if (!next_id) id_search_done = true;
        }
        // Four characters are the key with its two quotes. A key that ends past obj_end is outside
        // this object or behind the cut, so there is nothing to compare; next_id is kept for the
        // objects that follow.
        if (!next_id || next_id + 4 > obj_end) continue;
        char id[64];
        if (!m11_v22_read_string_after_key(next_id, obj_end, "id", id, sizeof id) ||
            std::strcmp(id, slot_id) != 0) {
            continue;
        }
        std::memcpy(s_entry_buffer, obj, obj_len);
        s_entry_buffer[obj_len] = '\0';
        read_entry_fields(entry);
        return 1;
    }
    return 0;
}

// The frame hash and material gate are not asked for here, since just the receipt needs them. A
// width or height of 0 or below counts as incomplete even though the key is present.
bool entry_complete(const Tk1V22SlotEntry &e) {
    return e.has_id && e.has_generator && e.has_source_file && e.has_width && e.has_height &&
           e.width > 0 && e.height > 0;
}

// A file shorter than n bytes fails, so callers never look at a partly filled header.
bool read_head(const char *path, unsigned char *out, size_t n) {
    FILE *f = nullptr;
    if (FSP_OpenUserFile(path, "art-pack picture", FSP_USER_FILE_LIMIT_ART_PICTURE, &f) != FSP_USER_FILE_OPENED) {
        return false;
    }
    const bool ok = std::fread(out, 1, n, f) == n;
    std::fclose(f);
    return ok;
}

// Classifying a slot reads the manifest from disk again, so the counts follow changes to the
// files. It also replaces the text in s_entry_buffer when an entry is found.
V22FamgCounts count_slots() {
    return v22_famg_count_slots(tk1_v22_famg_classify_slot, TK1_V22_FAMG_SLOT_COUNT);
}

bool gate_manifest_opens() { return g_manifest_path[0] && m11_v22_file_opens(g_manifest_path); }

}  // namespace

// Changes the path alone: g_installed keeps its old value until a gate function or the setter
// runs.
int tk1_v22_famg_set_manifest_path(const char *data_path) {
    V22StateLock lock;
    return m11_v22_manifest_path_for_game(g_manifest_path, sizeof g_manifest_path, data_path,
                                          "tk1");
}

// The path goes through v22_state_copy_for_thread instead of being returned directly, because a
// later set call may rewrite g_manifest_path after this lock is released.
const char *tk1_v22_famg_get_manifest_path(void) {
    V22StateLock lock;
    return v22_state_copy_for_thread(4, g_manifest_path);
}

// Gives -1 when there is no path, no readable text or no opening object, 0 when the first slot is
// absent or incomplete, and 1 when it is complete. The gates reject just the negative result, so a
// manifest without slot 0 still has its slots counted.
int tk1_v22_famg_validate_manifest(const char *path) {
    V22StateLock lock;
    path = manifest_or_gate(path);
    if (!path[0]) return -1;
    size_t length = 0;
    char *text = m11_v22_read_text_file(path, M11_V22_MANIFEST_MAX_BYTES, &length);
    if (!text) return -1;
    int result = -1;
    if (v22_famg_text_opens_object(text)) {
        Tk1V22SlotEntry e;
        result = find_in_text(text, length, kSlots[0].id, &e) && entry_complete(e) ? 1 : 0;
    }
    std::free(text);
    return result;
}

// The entry is cleared before the file is read, so after a failed lookup it holds zeroes and not
// old data. The id need not be in kSlots; the receipt is found through this function too.
int tk1_v22_famg_find_slot_in_manifest(const char *path, const char *slot_id,
                                       Tk1V22SlotEntry *entry) {
    V22StateLock lock;
    if (!slot_id || !entry) return 0;
    std::memset(entry, 0, sizeof *entry);
    path = manifest_or_gate(path);
    size_t length = 0;
    char *text = m11_v22_read_text_file(path, M11_V22_MANIFEST_MAX_BYTES, &length);
    if (!text) return 0;
    const int found = find_in_text(text, length, slot_id, entry);
    std::free(text);
    return found;
}

int tk1_v22_famg_resolve_source_file(const char *category, const char *source_file, char *out,
                                     size_t size) {
    V22StateLock lock;
    return m11_v22_resolve_beside_manifest(g_manifest_path, category, source_file, out, size);
}

// The first failing test decides the class. A complete entry with another generator is a
// placeholder whether or not its picture exists, while a real generator with a stated 64x64 and a
// 32x64 PNG gives partial.
int32_t tk1_v22_famg_classify_slot(int32_t slot) {
    V22StateLock lock;
    if (!slot_in_range(slot)) return V22_FAMG_CLASS_UNKNOWN;
    if (!gate_manifest_opens()) return V22_FAMG_CLASS_MISSING;
    Tk1V22SlotEntry e;
    if (!tk1_v22_famg_find_slot_in_manifest(nullptr, kSlots[slot].id, &e)) {
        return V22_FAMG_CLASS_MISSING;
    }
    if (!entry_complete(e)) return V22_FAMG_CLASS_PARTIAL;
    if (std::strcmp(e.generator, kRealGenerator) != 0) return V22_FAMG_CLASS_PLACEHOLDER;
    char picture[1024];
    if (!tk1_v22_famg_resolve_source_file(kSlots[slot].category, e.source_file, picture,
                                          sizeof picture)) {
        return V22_FAMG_CLASS_PARTIAL;
    }
    return tk1_v22_famg_png_header_matches(picture, e.width, e.height, nullptr, nullptr)
               ? V22_FAMG_CLASS_REAL
               : V22_FAMG_CLASS_PARTIAL;
}

// Returns 0 for a null info, a slot out of range or a manifest that cannot be read, and 1
// otherwise, even when the slot has no entry. In the unreadable case the id, category and class
// are already filled in.
int tk1_v22_famg_get_slot_info(int32_t slot, Tk1V22SlotInfo *info) {
    V22StateLock lock;
    if (!info) return 0;
    std::memset(info, 0, sizeof *info);
    info->slot = slot;
    if (!slot_in_range(slot)) return 0;
    v22_famg_copy_text(info->id, sizeof info->id, kSlots[slot].id);
    v22_famg_copy_text(info->category, sizeof info->category, kSlots[slot].category);
    info->slot_class = tk1_v22_famg_classify_slot(slot);
    Tk1V22SlotEntry e;
    size_t length = 0;
    // Read here and not through tk1_v22_famg_find_slot_in_manifest, which gives 0 both for an
    // unreadable file and for an absent entry; these two need different results.
    char *text = m11_v22_read_text_file(g_manifest_path, M11_V22_MANIFEST_MAX_BYTES, &length);
    if (!text) return 0;
    const int found = find_in_text(text, length, kSlots[slot].id, &e);
    std::free(text);
    if (!found) return 1;
    v22_famg_copy_text(info->generator, sizeof info->generator, e.generator);
    v22_famg_copy_text(info->source_file, sizeof info->source_file, e.source_file);
    if (e.has_width) info->width = e.width;
    if (e.has_height) info->height = e.height;
    if (e.has_source_file) {
        info->file_exists = tk1_v22_famg_resolve_source_file(
            kSlots[slot].category, e.source_file, info->resolved_path, sizeof info->resolved_path);
    }
    // png_width and png_height report what the file says, so they are also filled when they
    // disagree with the manifest, which lets a caller show both sizes.
    if (info->file_exists) {
        info->png_header_matches = tk1_v22_famg_png_header_matches(
            info->resolved_path, info->width, info->height, &info->png_width, &info->png_height);
    }
    return 1;
}

int32_t tk1_v22_famg_real_count(int32_t *present_out) {
    V22StateLock lock;
    const V22FamgCounts c = count_slots();
    if (present_out) *present_out = c.present;
    return c.real;
}

// Counts of 5 present and 2 real give PARTIAL and set g_installed to 1; 5 present and 0 real give
// SYNTHETIC_PLACEHOLDER and set it to 0. A valid manifest with no slot present also ends as a
// placeholder.
int32_t tk1_v22_famg_gate(void) {
    V22StateLock lock;
    if (!gate_manifest_opens() || tk1_v22_famg_validate_manifest(nullptr) < 0) {
        g_installed = 0;
        return V22_FAMG_GATE_NO_MANIFEST;
    }
    const V22FamgCounts c = count_slots();
    g_installed = (c.present > 0 && c.real > 0) ? 1 : 0;
    if (c.present == 0) return V22_FAMG_GATE_SYNTHETIC_PLACEHOLDER;
    if (c.real == TK1_V22_FAMG_SLOT_COUNT) return V22_FAMG_GATE_FINISHED_REAL;
    return c.real > 0 ? V22_FAMG_GATE_PARTIAL : V22_FAMG_GATE_SYNTHETIC_PLACEHOLDER;
}

// Answers the same question as comparing tk1_v22_famg_gate with FINISHED_REAL, and updates
// g_installed in the same way.
int tk1_v22_famg_is_finished_real(void) {
    V22StateLock lock;
    if (!gate_manifest_opens() || tk1_v22_famg_validate_manifest(nullptr) < 0) {
        g_installed = 0;
        return 0;
    }
    const V22FamgCounts c = count_slots();
    g_installed = (c.present > 0 && c.real > 0) ? 1 : 0;
    return (c.present != 0 && c.real == TK1_V22_FAMG_SLOT_COUNT) ? 1 : 0;
}

// Not the opposite of tk1_v22_famg_is_finished_real: without a usable manifest both return 0. It
// leaves g_installed alone.
int tk1_v22_famg_is_synthetic_or_partial(void) {
    V22StateLock lock;
    if (!gate_manifest_opens() || tk1_v22_famg_validate_manifest(nullptr) < 0) return 0;
    const V22FamgCounts c = count_slots();
    return (c.real != TK1_V22_FAMG_SLOT_COUNT || c.present == 0) ? 1 : 0;
}

// Missing, partial and out-of-range slots count as placeholders too, since anything but the real
// class gives 1.
int tk1_v22_famg_uses_placeholder(int32_t slot) {
    V22StateLock lock;
    return tk1_v22_famg_classify_slot(slot) != V22_FAMG_CLASS_REAL ? 1 : 0;
}

// Returns a string literal from the constant table, so no lock is needed and the caller must not
// free it.
const char *tk1_v22_famg_slot_name(int32_t slot) {
    return slot_in_range(slot) ? kSlots[slot].id : "UNKNOWN";
}

const char *tk1_v22_famg_slot_category(int32_t slot) {
    return slot_in_range(slot) ? kSlots[slot].category : "";
}

const char *tk1_v22_famg_slot_manifest_id(int32_t slot) { return tk1_v22_famg_slot_name(slot); }

const char *tk1_v22_famg_class_name(int32_t slot_class) { return v22_famg_class_name(slot_class); }

const char *tk1_v22_famg_gate_name(int32_t state) { return v22_famg_gate_name(state); }

void tk1_v22_famg_set_installed(int installed) {
    V22StateLock lock;
    g_installed = installed ? 1 : 0;
}
int tk1_v22_famg_get_installed(void) {
    V22StateLock lock;
    return g_installed;
}

// Answers from the last matched object, so a lookup has to come first. After a gate call that is
// whichever entry matched last, not necessarily the one the caller asked for earlier.
int tk1_v22_famg_extract_string(const char *key, char *out, size_t size) {
    V22StateLock lock;
    return m11_v22_read_string_after_key(s_entry_buffer, s_entry_buffer + std::strlen(s_entry_buffer),
                                         key, out, size);
}

// The outputs are zeroed first and filled once the header is accepted, so a size mismatch returns
// 0 but still reports the real size. The 24 bytes cover the signature, the first chunk's length
// and type, and its width and height.
int tk1_v22_famg_png_header_matches(const char *path, int32_t width, int32_t height,
                                    int32_t *width_out, int32_t *height_out) {
    if (width_out) *width_out = 0;
    if (height_out) *height_out = 0;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    unsigned char head[24];
    if (!read_head(path, head, sizeof head)) return 0;
    if (std::memcmp(head, kSignature, 8) != 0 || gk_be32(head + 8) != 13 ||
        std::memcmp(head + 12, "IHDR", 4) != 0) {
        return 0;
    }
    const uint32_t w = gk_be32(head + 16);
    const uint32_t h = gk_be32(head + 20);
    // Tested while still unsigned, so a value above the int32_t range is refused before the casts
    // below could make it negative.
    if (w < 1 || w > 32768 || h < 1 || h > 32768) return 0;
    if (width_out) *width_out = (int32_t)w;
    if (height_out) *height_out = (int32_t)h;
    return ((int32_t)w == width && (int32_t)h == height) ? 1 : 0;
}

// The 26 bytes end just behind the height field, which starts at offset 22. As with the PNG check,
// a mismatch still reports the size found.
int tk1_v22_famg_bmp_header_matches(const char *path, int32_t width, int32_t height,
                                    int32_t *width_out, int32_t *height_out) {
    if (width_out) *width_out = 0;
    if (height_out) *height_out = 0;
    unsigned char head[26];
    if (!read_head(path, head, sizeof head)) return 0;
    if (head[0] != 'B' || head[1] != 'M') return 0;
    const int32_t w = (int32_t)gk_le32(head + 18);
    const int32_t h = (int32_t)gk_le32(head + 22);
    // The lower bound on the height comes before the negation, so the smallest int32_t is never
    // negated. BMP uses a negative height for rows stored top down: -200 passes and is compared as
    // 200.
    if (w < 1 || w > 32768 || h == 0 || h < -32768 || h > 32768) return 0;
    const int32_t abs_h = h < 0 ? -h : h;
    if (width_out) *width_out = w;
    if (height_out) *height_out = abs_h;
    return (w == width && abs_h == height) ? 1 : 0;
}

const char *tk1_v22_famg_receipt_manifest_id(void) { return kReceiptId; }

// Stricter than a slot: the entry also needs a frame hash and a material gate, and its picture is
// a BMP in the receipts folder. An absent receipt gives the same state as an absent manifest.
int32_t tk1_v22_famg_receipt_gate(void) {
    V22StateLock lock;
    if (!gate_manifest_opens()) return V22_FAMG_GATE_NO_MANIFEST;
    Tk1V22SlotEntry e;
    if (!tk1_v22_famg_find_slot_in_manifest(nullptr, kReceiptId, &e)) {
        return V22_FAMG_GATE_NO_MANIFEST;
    }
    if (!(e.has_id && e.has_generator && e.has_source_file && e.has_frame_hash &&
          e.has_material_gate && e.has_width && e.has_height) ||
        e.width <= 0 || e.height <= 0) {
        return V22_FAMG_GATE_PARTIAL;
    }
    // Comes before the material gate is read, so a receipt with one of these generators stays
    // synthetic whatever state it claims.
    if (std::strcmp(e.generator, "placeholder") == 0 || std::strcmp(e.generator, "synthetic") == 0 ||
        std::strcmp(e.generator, "synthetic_test") == 0) {
        return V22_FAMG_GATE_SYNTHETIC_PLACEHOLDER;
    }
    // The receipt's own claim is not enough; the slots must pass as well. The cheap comparison
    // goes first to spare the slot count. That count replaces s_entry_buffer, but e holds its own
    // fields and stays usable.
    if (std::strcmp(e.material_gate, "FINISHED_REAL") != 0 ||
        tk1_v22_famg_gate() != V22_FAMG_GATE_FINISHED_REAL) {
        return V22_FAMG_GATE_PARTIAL;
    }
    char picture[1024];
    if (!tk1_v22_famg_resolve_source_file("receipts", e.source_file, picture, sizeof picture) ||
        !tk1_v22_famg_bmp_header_matches(picture, e.width, e.height, nullptr, nullptr)) {
        return V22_FAMG_GATE_PARTIAL;
    }
    return V22_FAMG_GATE_FINISHED_REAL;
}

const char *tk1_v22_famg_receipt_gate_name(int32_t state) {
    // The bound 4 is the last index of kReceiptGateNames and has to change with that table.
    return (state >= 0 && state <= 4) ? kReceiptGateNames[state] : "INVALID";
}

// Returns 0 when the receipt has no entry, though its id and gate are already filled in.
int tk1_v22_famg_get_receipt_info(Tk1V22ReceiptInfo *info) {
    V22StateLock lock;
    if (!info) return 0;
    std::memset(info, 0, sizeof *info);
    v22_famg_copy_text(info->receipt_id, sizeof info->receipt_id, kReceiptId);
    info->receipt_gate = tk1_v22_famg_receipt_gate();
    Tk1V22SlotEntry e;
    // Looked up after the gate on purpose of order: the gate may search the slots and replace
    // s_entry_buffer, and this call puts the receipt's text back for tk1_v22_famg_extract_string.
    if (!tk1_v22_famg_find_slot_in_manifest(nullptr, kReceiptId, &e)) return 0;
    v22_famg_copy_text(info->generator, sizeof info->generator, e.generator);
    v22_famg_copy_text(info->source_file, sizeof info->source_file, e.source_file);
    v22_famg_copy_text(info->frame_hash, sizeof info->frame_hash, e.frame_hash);
    v22_famg_copy_text(info->material_gate, sizeof info->material_gate, e.material_gate);
    if (e.has_width) info->width = e.width;
    if (e.has_height) info->height = e.height;
    if (e.has_source_file) {
        info->file_exists = tk1_v22_famg_resolve_source_file("receipts", e.source_file,
                                                             info->resolved_path,
                                                             sizeof info->resolved_path);
    }
    if (info->file_exists) {
        info->bmp_header_matches = tk1_v22_famg_bmp_header_matches(
            info->resolved_path, info->width, info->height, &info->bmp_width, &info->bmp_height);
    }
    return 1;
}

int tk1_v22_famg_has_finished_real_receipt(void) {
    V22StateLock lock;
    return tk1_v22_famg_receipt_gate() == V22_FAMG_GATE_FINISHED_REAL ? 1 : 0;
}

// A partial or absent receipt gives 0 both here and in tk1_v22_famg_has_finished_real_receipt.
int tk1_v22_famg_has_synthetic_receipt(void) {
    V22StateLock lock;
    return tk1_v22_famg_receipt_gate() == V22_FAMG_GATE_SYNTHETIC_PLACEHOLDER ? 1 : 0;
}

// The slot count, generator and receipt id are spelled out by hand, so they must be kept in step
// with the constants above.
const char *tk1_v22_famg_source_evidence(void) {
    return "tk1_v22_famg: finished-art gate over modern_asset_manifest.json; 7 slots "
           "(wall_d3_carved_hero_01 ... field_teleporter_hero_01) must carry generator "
           "original_graphics_dat_10x_palette_expansion and a PNG whose IHDR size equals the "
           "manifest's; material receipt tk1_v22_real_screenshot_material_receipt_01 checked by "
           "its BMP header in receipts/";
}
