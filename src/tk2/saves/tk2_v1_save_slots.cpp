/*
 * Reads, writes and recognises save files made of a fixed-size header followed by a payload. The
 * header test is the common gate: loading, probing, table scans and type detection all go through
 * it. Loading resolves a slot to a file name, trying several spellings, and falls back to backups
 * when a file is missing or its header is invalid. Saving writes the new file completely before
 * the old one is renamed to a backup that the slots and the last session share. The slot table is
 * a snapshot that must be initialised and then scanned before its names can be queried.
 */
#include "tk2/saves/tk2_v1_save_slots.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/core/asset_file_io.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"

namespace {

constexpr size_t kPathSize = 256;

struct Bytes {
    uint8_t *data = nullptr;
    size_t size = 0;
    ~Bytes() { std::free(data); }
};

bool read_whole(const char *path, Bytes *b) {
    std::free(b->data);
    b->data = nullptr;
    b->size = 0;
    if (!path || !*path) return false;
    // A path containing "::" names a member inside an archive and needs the virtual loader;
    // anything else is read as a plain path.
    const int ok = std::strstr(path, "::") ? asset_read_virtual_path_alloc(path, &b->data, &b->size)
                                           : asset_read_path_alloc(path, &b->data, &b->size);
    return ok == 1 && b->data;
}

bool join(const char *root, const char *name, char *path, size_t size) {
    // A root that names a zip archive without a member part gets one added: root "a.zip" and name
    // "WMSave.dat" give "a.zip::data/WMSave.dat". A root that already contains "::" is extended
    // with a slash.
    const bool member = std::strstr(root, ".zip") && !std::strstr(root, "::");
    const int n = std::snprintf(path, size, member ? "%s::data/%s" : "%s/%s", root, name);
    return n > 0 && (size_t)n < size;
}

// A negative slot selects the last-session file. Both buffers must hold kPathSize bytes, and a
// path that would be cut counts as failure. Slot 3 maps to WMSave03.dat, while the backup name is
// the same for all slots.
bool target_paths(const char *root, int slot, char *target, char *backup) {
    const int a = slot < 0 ? std::snprintf(target, kPathSize, "%s/WMSave.dat", root)
                           : std::snprintf(target, kPathSize, "%s/WMSave%02u.dat", root, (unsigned)slot);
    const int b = std::snprintf(backup, kPathSize, "%s/WMSave.bak", root);
    return a > 0 && (size_t)a < kPathSize && b > 0 && (size_t)b < kPathSize;
}

int load_from(const char *root, int last_session, int slot, uint8_t *dst, size_t capacity, size_t *out_len) {
    // The slot file, its own backup, then the shared backup, which holds the
    // previous content of whichever file was written last.
    const int tries[3][2] = {{last_session, 0}, {last_session, 1}, {1, 1}};
    // The last session needs two tries only, because the third would repeat the second.
    for (int t = 0; t < (last_session ? 2 : 3); ++t) {
        char path[kPathSize];
        if (!tk2_wmsave_root_variant_path(root, tries[t][0], slot, tries[t][1], path, sizeof path)) continue;
        size_t n = 0;
        // A file with an invalid header is passed over just like a missing one, and the
        // destination is not touched until a header has been validated.
        if (tk2_wmsave_read_valid_payload_prefix(path, dst, capacity, &n) == 0) {
            *out_len = n;
            return 0;
        }
    }
    return -2;
}

// Returns -1 for bad arguments or an overlong path, -2 when the new file cannot be opened and -3
// when writing or committing it fails.
int save_to(const char *root, int slot, const char *name, const uint8_t *data, size_t len) {
    if (!root || !name || !data || len == 0 || !*name) return -1;
    char target[kPathSize], backup[kPathSize];
    if (!target_paths(root, slot, target, backup)) return -1;
    uint8_t header[TK2_SLOT_HEADER_BYTES];
    // Must run while the old file is still in place, because it takes the tag bytes from that
    // file.
    tk2_sl_build_source_header(header, name, target);
    // The original moved the old file aside and wrote the new one in place,
    // so a short write left a valid header over a cut payload. The new file
    // is written whole beside the target first; only then does the old
    // target become the shared backup.
    AssetOutFile out;
    if (!asset_out_file_open_ex(&out, target, 0644, 1)) return -2;
    // Flushing here brings buffered write errors to light while the old save can still be left
    // alone.
    if (!asset_out_file_write(&out, header, sizeof header) || !asset_out_file_write(&out, data, len) ||
        std::fflush(out.fp) != 0 || std::ferror(out.fp)) {
        asset_out_file_abort(&out);
        return -3;
    }
    // C does not guarantee that rename replaces an existing file, so the old backup is removed
    // first.
    std::remove(backup);
    const bool moved = std::rename(target, backup) == 0;
    if (!asset_out_file_commit(&out)) {
        // The commit failed, so the earlier save goes back under its own name.
        if (moved) std::rename(backup, target);
        return -3;
    }
    return 0;
}

void scan_entry(Tk2SaveSlotTable *t, int slot) {
    Tk2SaveSlotEntry &e = t->slots[slot];
    char path[512];
    const int a = std::snprintf(path, sizeof path, "%s/WMSave%02u.dat", t->root, (unsigned)slot);
    Bytes b;
    if (a <= 0 || (size_t)a >= sizeof path || !read_whole(path, &b)) {
        std::memset(&e, 0, sizeof e);
        return;
    }
    if (b.size < TK2_SLOT_HEADER_BYTES) {
        e.occupied = 0;
        return;
    }
    if (!tk2_wmsave_header_valid(b.data, b.size)) {
        std::memset(&e, 0, sizeof e);
        return;
    }
    e.occupied = 1;
    std::memset(e.name, 0, sizeof e.name);
    // Takes at most 33 bytes of the name, which starts at header offset 2, and stops earlier at
    // its terminator.
    std::strncpy(e.name, reinterpret_cast<const char *>(b.data + 2), 33);
    t->count += 1;
}

// Reads offsets 38 to 41, so callers must have checked that a whole header is available. Both
// letter pairs are accepted in either order, and the version pair may also be two zero bytes.
bool title_a_marker(const uint8_t *b) {
    const bool tk = (b[38] == 'T' && b[39] == 'K') || (b[38] == 'K' && b[39] == 'T');
    const bool v1 = (b[40] == 0 && b[41] == 0) || (b[40] == 'V' && b[41] == '1') || (b[40] == '1' && b[41] == 'V');
    return tk && v1;
}

}  // namespace

int tk2_v1_save_slot_count(void) { return 10; }

int tk2_v1_save_slot_valid(int slot) { return slot >= 0 && slot < 10 ? 1 : 0; }

// Requires the leading bytes 1 and 0, a tag other than EF BE AD DE, and a non-empty name of
// printable ASCII. The name occupies offsets 2 to 36, so it has at most 35 characters and its
// terminator sits at offset 37 at the latest. Bytes after the terminator are not examined.
int tk2_wmsave_header_valid(const uint8_t *b, size_t size) {
    if (!b || size < TK2_SLOT_HEADER_BYTES || b[0] != 1 || b[1] != 0) return 0;
    if (b[38] == 0xEF && b[39] == 0xBE && b[40] == 0xAD && b[41] == 0xDE) return 0;
    if (b[2] == 0) return 0;
    for (size_t i = 2; i < 37; ++i) {
        if (b[i] == 0) return 1;
        if (b[i] < 0x20 || b[i] > 0x7E) return 0;
    }
    return b[37] == 0 ? 1 : 0;
}

// Returns 1 with the path of the first spelling that can be read, without looking at the header;
// callers validate it themselves. On failure the path is left empty. slot is ignored for the last
// session.
int tk2_wmsave_root_variant_path(const char *root, int last_session, int slot, int backup, char *path,
                                 size_t path_size) {
    if (!root || !path || path_size == 0) return 0;
    path[0] = 0;
    if (!last_session && (slot < 0 || slot > 9)) return 0;
    const char *ext = backup ? "bak" : "dat";
    char names[4][32];
    int count = 0;
    if (last_session) {
        std::snprintf(names[count++], 32, "WMSave.%s", ext);
        std::snprintf(names[count++], 32, "wmsave.%s", ext);
    } else {
        // The order of these names is their priority. For slot 3 it is WMSave03, WMSave3,
        // wmsave03, then wmsave3.
        std::snprintf(names[count++], 32, "WMSave%02u.%s", (unsigned)slot, ext);
        std::snprintf(names[count++], 32, "WMSave%u.%s", (unsigned)slot, ext);
        std::snprintf(names[count++], 32, "wmsave%02u.%s", (unsigned)slot, ext);
        std::snprintf(names[count++], 32, "wmsave%u.%s", (unsigned)slot, ext);
    }
    for (int i = 0; i < count; ++i) {
        Bytes b;
        if (join(root, names[i], path, path_size) && read_whole(path, &b)) return 1;
    }
    path[0] = 0;
    return 0;
}

int tk2_wmsave_basename_matches_variant(const char *name) {
    if (!name) return 0;
    const size_t n = std::strlen(name);
    // More than six characters are required, so there is at least one character after the prefix
    // to look at.
    if (n <= 6 || !gk_ascii_has_prefix_nocase(name, "wmsave")) return 0;
    const char *rest = name + 6;
    auto is_ext = [](const char *s) {
        return gk_ascii_equal_nocase(s, ".dat") || gk_ascii_equal_nocase(s, ".bak");
    };
    if (is_ext(rest)) return 1;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (digit(rest[0]) && is_ext(rest + 1)) return 1;
    // Two digits are accepted only up to 9, so "WMSave07.bak" matches and "WMSave10.dat" does not.
    // The second digit is read only once the first is known not to be the terminator.
    if (digit(rest[0]) && digit(rest[1]) && (rest[0] - '0') * 10 + (rest[1] - '0') <= 9 && is_ext(rest + 2))
        return 1;
    return 0;
}

int tk2_wmsave_read_valid_payload_prefix(const char *path, uint8_t *dst, size_t capacity, size_t *result) {
    if (result) *result = 0;
    Bytes b;
    if (!read_whole(path, &b) || !tk2_wmsave_header_valid(b.data, b.size)) return -1;
    size_t n = b.size - TK2_SLOT_HEADER_BYTES;
    // A larger payload is cut to capacity and still reported as success; the result is the number
    // of bytes copied, not the stored length.
    if (n > capacity) n = capacity;
    if (n && !dst) return -1;
    if (n) std::memcpy(dst, b.data + TK2_SLOT_HEADER_BYTES, n);
    if (result) *result = n;
    return 0;
}

int tk2_sl_load(const char *root, int slot, uint8_t *dst, size_t capacity, size_t *out_len) {
    if (!root || !dst || !out_len || slot < 0 || slot > 9) return -1;
    *out_len = 0;
    return load_from(root, 0, slot, dst, capacity, out_len);
}

int tk2_sl_load_last_session(const char *root, uint8_t *dst, size_t capacity, size_t *out_len) {
    if (!root || !dst || !out_len) return -1;
    *out_len = 0;
    return load_from(root, 1, 0, dst, capacity, out_len);
}

// Returns 0 when the file cannot be read, 1 when its header is invalid and 2 when it is valid. A
// valid file may have a payload length of 0.
int tk2_wmsave_probe_path(const char *path, size_t *payload_len) {
    if (payload_len) *payload_len = 0;
    Bytes b;
    if (!path || !*path || !read_whole(path, &b)) return 0;
    if (!tk2_wmsave_header_valid(b.data, b.size)) return 1;
    if (payload_len) *payload_len = b.size - TK2_SLOT_HEADER_BYTES;
    return 2;
}

// Looks at the slot's main file only; a backup that tk2_sl_load could fall back to does not count.
int tk2_v1_save_has_valid_slot(const char *root, int slot) {
    char path[kPathSize];
    if (!tk2_wmsave_root_variant_path(root, 0, slot, 0, path, sizeof path)) return 0;
    return tk2_wmsave_probe_path(path, nullptr) == 2 ? 1 : 0;
}

int tk2_v1_save_has_valid_last_session(const char *root) {
    char path[kPathSize];
    // An invalid main file does not end the search; the backup is tried next.
    for (int backup = 0; backup < 2; ++backup)
        if (tk2_wmsave_root_variant_path(root, 1, 0, backup, path, sizeof path) &&
            tk2_wmsave_probe_path(path, nullptr) == 2)
            return 1;
    return 0;
}

int tk2_sl_save(const char *root, int slot, const char *name, const uint8_t *data, size_t len) {
    // Negative slots have to be stopped here, because save_to takes them to mean the last session.
    if (slot < 0 || slot > 9) return -1;
    return save_to(root, slot, name, data, len);
}

int tk2_sl_save_last_session(const char *root, const char *name, const uint8_t *data, size_t len) {
    return save_to(root, -1, name, data, len);
}

void tk2_sl_build_source_header(uint8_t header[TK2_SLOT_HEADER_BYTES], const char *name, const char *old_path) {
    if (!header) return;
    std::memset(header, 0, TK2_SLOT_HEADER_BYTES);
    if (old_path) {
        if (FILE *f = asset_open_regular_file(old_path)) {
            uint8_t old[TK2_SLOT_HEADER_BYTES];
            // The four tag bytes carry over only from a complete, valid old header; in all other
            // cases they stay zero.
            if (std::fread(old, 1, sizeof old, f) == sizeof old && tk2_wmsave_header_valid(old, sizeof old))
                std::memcpy(header + 38, old + 38, 4);
            std::fclose(f);
        }
    }
    header[0] = 1;
    // The header was zeroed above, so a shorter name is followed by zero bytes.
    if (name) std::strncpy(reinterpret_cast<char *>(header + 2), name, TK2_SLOT_NAME_MAX);
}

// Removes the shared backup as well, since loading the slot falls back to it and could bring the
// deleted content back. Files that do not exist are not an error.
int tk2_sl_delete(const char *root, int slot) {
    if (!root || slot < 0 || slot > 9) return -1;
    char target[kPathSize], backup[kPathSize];
    if (!target_paths(root, slot, target, backup)) return -1;
    std::remove(target);
    std::remove(backup);
    return 0;
}

void tk2_sl_init(Tk2SaveSlotTable *t, const char *root) {
    if (!t) return;
    std::memset(t, 0, sizeof *t);
    // A null or empty root means the current folder. Copying one byte less than the field keeps
    // the terminator set by the memset.
    std::strncpy(t->root, root && *root ? root : ".", sizeof t->root - 1);
    t->initialised = 1;
}

int tk2_sl_scan_slots(Tk2SaveSlotTable *t) {
    if (!t || !t->initialised) return 0;
    // scan_entry only ever adds to the count, so it has to be reset before each pass.
    t->count = 0;
    for (int slot = 0; slot < 10; ++slot) scan_entry(t, slot);
    return 1;
}

// Answers from the last scan, not from the disk.
int tk2_sl_slot_occupied(const Tk2SaveSlotTable *t, int slot) {
    if (!t || slot < 0 || slot > 9) return 0;
    return t->slots[slot].occupied & 1;
}

// The pointer leads into the table, so a later scan or init changes the text behind it.
const char *tk2_sl_slot_name(const Tk2SaveSlotTable *t, int slot) {
    return tk2_sl_slot_occupied(t, slot) ? t->slots[slot].name : nullptr;
}

// Takes no size, so the caller must supply at least a full header. The codes differ from those of
// tk2_pc_save_detect_type: here 2 is the native format, 1 is title A and 0 is neither.
int tk2_v1_save_detect_game_version(const uint8_t *b) {
    if (!b) return 0;
    if (tk2_wmsave_header_valid(b, TK2_SLOT_HEADER_BYTES)) return 2;
    return title_a_marker(b) ? 1 : 0;
}

// Here 0 is the native format, 1 is title A and 2 is unknown, which includes null or short input.
int tk2_pc_save_detect_type(const uint8_t *b, size_t size) {
    if (!b || size < TK2_SLOT_HEADER_BYTES) return 2;
    if (tk2_wmsave_header_valid(b, size)) return 0;
    if (title_a_marker(b)) return 1;
    return b[0] == 0 && b[1] == 0 ? 1 : 2;
}

// Returns a bit set: 1 for two leading zero bytes, 2 for a tail of ten equal non-zero bytes, 4 for
// fewer than 44 bytes. Ten bytes of 0xFF, for example, give 2 + 4 = 6. Input of three bytes or
// fewer yields 0.
int tk2_v1_save_version_diagnostics(const uint8_t *b, size_t size) {
    if (!b || size <= 3) return 0;
    int flags = 0;
    if (b[0] == 0 && b[1] == 0) flags |= 1;
    if (size > 9) {
        const uint8_t v = b[size - 10];
        bool same = v != 0;
        for (size_t i = size - 10; i < size && same; ++i) same = b[i] == v;
        if (same) flags |= 2;
    }
    if (size < 44) flags |= 4;
    return flags;
}

const char *tk2_pc_save_interoperability_report(const uint8_t *b, size_t size) {
    // One static buffer serves all calls, so the returned text lasts only until the next call.
    static char text[256];
    std::string s = "TK2 PC Save Interoperability Report:\n";
    switch (tk2_pc_save_detect_type(b, size)) {
    case 0: s += "  Format: TK2 (native)\n"; break;
    case 1: s += "  Format: TK1 (import supported via TK1->TK2 champion import)\n"; break;
    default: s += "  Format: Unknown\n"; break;
    }
    const int d = tk2_v1_save_version_diagnostics(b, size);
    if (d & 1) s += "  Diagnostics: NULL fill detected\n";
    if (d & 2) s += "  Diagnostics: SUPPRESS fill pattern detected\n";
    if (d & 4) s += "  Diagnostics: File may be truncated\n";
    std::snprintf(text, sizeof text, "%s", s.c_str());
    return text;
}

const char *tk2_v1_save_source_evidence(void) {
    return "Title C save slots: the 42-byte slot header (format byte, name, tag) and\n"
           "its payload, the slot and last-session file names with their backups,\n"
           "and the shared backup that keeps the file written before.\n";
}

const char *tk2_v1_save_phase7_source_evidence(void) {
    return "Title C save classification: the native slot header, the title A marker\n"
           "and the fill and truncation diagnostics of a file of unknown kind.\n";
}
