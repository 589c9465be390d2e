/*
 * Writes and reads save files made of a little-endian header, a champion pool section, a world
 * section and an optional light tail. Saving turns the records into bytes, builds a header with
 * their sizes and checksum, and commits a temporary file last. Loading probes the header, opens
 * the file again, reads the sections into buffers and compares the checksum before the records are
 * rebuilt. The slot calls turn a slot number into a path in the catalogue's folder and share the
 * same writer and loader, so the catalogue has to be initialised before them.
 */
#include "zorva/saves/zorva_save.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "shared/core/asset_file_io.h"
#include "deps/deps_inflate.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_bytes.h"
#include "zorva/rules/zorva_champions.h"
#include "zorva/rules/zorva_light.h"
#include "zorva/world/zorva_world.h"

namespace {

// Written into new headers, and the one version that both the probe and the loader accept.
constexpr uint16_t k_version = 3;
// Sizes of the buffers the record loader allocates; a header that claims a longer section is
// refused on load.
constexpr size_t k_max_section1 = 8192;
constexpr size_t k_max_section2 = 16384;
constexpr char k_label[] = "Zorva V1 save";
// The save folder chain is made owner-writable, readable by all.
constexpr unsigned k_folder_mode = 0755;

// Per thread: the launcher may probe from a worker while the main thread
// probes too.
thread_local char t_probe_text[256];

// A null buffer or zero capacity means the caller wants no text; a longer text is cut to fit and
// still terminated.
void set_error(char *error, size_t capacity, const char *text) {
    if (error && capacity > 0) std::snprintf(error, capacity, "%s", text);
}

// The checksum register starts at 0 rather than all ones and the result is
// inverted: bit-exact with the format, so a library CRC fed an inverted
// start gives it.
uint32_t save_checksum(const uint8_t *s1, size_t n1, const uint8_t *s2, size_t n2) {
    // With both sections empty this start value is returned as it is, so an empty save stores
    // 0xFFFFFFFF and not 0, which the loader treats specially.
    uint32_t crc = 0xFFFFFFFFu;
    if (s1 && n1) crc = deps_crc32(crc, s1, n1);
    if (s2 && n2) crc = deps_crc32(crc, s2, n2);
    return crc;
}

// Goes field by field, so the file does not depend on struct padding or the machine's byte order:
// magic at 0, halfwords at 4 and 6, ten words from 8, label from 48 to 79.
void encode_header(const ZorvaSaveHeader &h, uint8_t out[ZORVA_SAVE_HEADER_SIZE]) {
    std::memset(out, 0, ZORVA_SAVE_HEADER_SIZE);
    std::memcpy(out, h.magic, 4);
    gk_put_le16(out + 4, h.version);
    gk_put_le16(out + 6, h.header_size);
    // The order here is the file order: word i lands at 8 + 4 * i, so the checksum, with i = 4,
    // sits at 24, where decode_header reads it. Moving an entry shifts those after it, and an
    // eleventh would run into the label at 48.
    const uint32_t words[] = {h.payload_size,         h.section1_size, h.section2_size,
                              h.tick_count,           h.checksum,      (uint32_t)h.level,
                              (uint32_t)h.x,          (uint32_t)h.y,   (uint32_t)h.facing,
                              (uint32_t)h.caller_word};
    for (size_t i = 0; i < sizeof words / sizeof words[0]; ++i)
        gk_put_le32(out + 8 + 4 * i, words[i]);
    std::memcpy(out + 48, h.label, 32);
}

// Mirrors the offsets of encode_header and judges nothing: magic, version and sizes are raw file
// data until the caller has tested them.
ZorvaSaveHeader decode_header(const uint8_t in[ZORVA_SAVE_HEADER_SIZE]) {
    ZorvaSaveHeader h{};
    std::memcpy(h.magic, in, 4);
    h.version = gk_le16(in + 4);
    h.header_size = gk_le16(in + 6);
    h.payload_size = gk_le32(in + 8);
    h.section1_size = gk_le32(in + 12);
    h.section2_size = gk_le32(in + 16);
    h.tick_count = gk_le32(in + 20);
    h.checksum = gk_le32(in + 24);
    // Signed fields travel as their bit pattern: x = -1 is stored as 0xFFFFFFFF and comes back as
    // -1.
    h.level = (int32_t)gk_le32(in + 28);
    h.x = (int32_t)gk_le32(in + 32);
    h.y = (int32_t)gk_le32(in + 36);
    h.facing = (int32_t)gk_le32(in + 40);
    h.caller_word = (int32_t)gk_le32(in + 44);
    std::memcpy(h.label, in + 48, 32);
    return h;
}

// Serves the file and, after a slot save, the catalogue entry too, so both hold the same header
// without reading the file back. The sizes are narrowed to 32 bits here; write_save has tested
// beforehand that they and their sum fit.
ZorvaSaveHeader make_header(int32_t level, int32_t x, int32_t y, int32_t facing, uint32_t tick,
                            int32_t caller, const uint8_t *s1, size_t n1, const uint8_t *s2,
                            size_t n2) {
    ZorvaSaveHeader h{};
    std::memcpy(h.magic, "GZVS", 4);
    h.version = k_version;
    h.header_size = (uint16_t)ZORVA_SAVE_HEADER_SIZE;
    h.payload_size = (uint32_t)(n1 + n2);
    h.section1_size = (uint32_t)n1;
    h.section2_size = (uint32_t)n2;
    h.tick_count = tick;
    h.checksum = save_checksum(s1, n1, s2, n2);
    h.level = level;
    h.x = x;
    h.y = y;
    h.facing = facing;
    h.caller_word = caller;
    // Leaves out the terminator; the zeroed struct supplies the padding, here 32 - 13 = 19 zero
    // bytes.
    std::memcpy(h.label, k_label, sizeof k_label - 1);
    return h;
}

// Opens the temporary file beside the target, making the target's folder
// chain when the first try fails. A save is a file the player cannot get
// back: its bytes reach the disk before it takes the target's name.
bool open_out(AssetOutFile *out, const char *path) {
    if (asset_out_file_open_ex(out, path, 0644, 1)) return true;
    char folder[ZORVA_SAVE_FOLDER_MAX + 1];
    // Tested before the copy, since a cut path would create the wrong folders.
    if (std::strlen(path) > ZORVA_SAVE_FOLDER_MAX) return false;
    std::snprintf(folder, sizeof folder, "%s", path);
    FSP_NormalizeSeparators(folder);
    char *slash = std::strrchr(folder, '/');
    // Without a slash there is no folder to make, and a lone leading slash means the root, so the
    // first failure stands.
    if (!slash || slash == folder) return false;
    *slash = '\0';
    // The result is not looked at, because the second open shows whether the folder can be used.
    FSP_CreateDirectoryRecursiveMode(folder, k_folder_mode);
    return asset_out_file_open_ex(out, path, 0644, 1) != 0;
}

// Writes header, sections and an optional tail; the target is replaced only
// once everything reached the temporary file, else the temporary file alone
// is removed.
int write_save(const char *path, int32_t level, int32_t x, int32_t y, int32_t facing, uint32_t tick,
               int32_t caller, const uint8_t *s1, size_t n1, const uint8_t *s2, size_t n2,
               const uint8_t *tail, size_t tail_size) {
    // A null section is accepted as long as its size is 0; an empty path counts as a missing one.
    if (!path || !*path || (!s1 && n1) || (!s2 && n2)) return ZORVA_SAVE_ERR_NULL;
    // The header keeps these sizes in 32 bits. Each part is tested before the sum, so with a
    // 64-bit size_t the addition cannot wrap.
    if (n1 > UINT32_MAX || n2 > UINT32_MAX || n1 + n2 > UINT32_MAX) return ZORVA_SAVE_ERR_WRITE;
    auto out = std::make_unique<AssetOutFile>();
    if (!open_out(out.get(), path)) return ZORVA_SAVE_ERR_OPEN;
    const ZorvaSaveHeader h = make_header(level, x, y, facing, tick, caller, s1, n1, s2, n2);
    uint8_t head[ZORVA_SAVE_HEADER_SIZE];
    encode_header(h, head);
    // Each later write runs only if the earlier ones worked, so one failure leads straight to the
    // abort.
    bool ok = asset_out_file_write(out.get(), head, sizeof head);
    if (ok && n1) ok = asset_out_file_write(out.get(), s1, n1);
    if (ok && n2) ok = asset_out_file_write(out.get(), s2, n2);
    // The tail is counted neither in the header's sizes nor in its checksum, so a load that
    // ignores it still sees a consistent file.
    if (ok && tail && tail_size) ok = asset_out_file_write(out.get(), tail, tail_size);
    if (!ok) {
        asset_out_file_abort(out.get());
        return ZORVA_SAVE_ERR_WRITE;
    }
    return asset_out_file_commit(out.get()) ? ZORVA_SAVE_OK : ZORVA_SAVE_ERR_WRITE;
}

// The one writer the slot, path and full forms lead to (the full form with
// the light tail calls the writer itself).
int do_save(const char *path, int32_t level, int32_t x, int32_t y, int32_t facing, uint32_t tick,
            int32_t caller, const uint8_t *s1, size_t n1, const uint8_t *s2, size_t n2) {
    return write_save(path, level, x, y, facing, tick, caller, s1, n1, s2, n2, nullptr, 0);
}

// Declared here because load_records calls it before its body appears.
int do_load(const char *path, ZorvaSaveHeader *header, uint8_t *section1, size_t section1_capacity,
            size_t *section1_size, uint8_t *section2, size_t section2_capacity,
            size_t *section2_size, char *error, size_t error_capacity);

// Asks the open handle rather than the path, so it measures the very file being read even if the
// name now leads to another one. A size that does not fit a long is refused instead of cut.
bool file_size_of(FILE *fp, long *size) {
    struct stat st {};
    if (fstat(fileno(fp), &st) != 0 || st.st_size < 0 ||
        (unsigned long long)st.st_size > (unsigned long long)LONG_MAX)
        return false;
    *size = (long)st.st_size;
    return true;
}

// Ends a failed probe: it clears both outputs so that no half-checked header gets out, and returns
// the text that the caller must already have put in the thread's buffer.
const char *probe_fail(ZorvaSaveHeader *header, long *file_size) {
    if (header) *header = ZorvaSaveHeader{};
    if (file_size) *file_size = 0;
    return t_probe_text;
}

// Null and not yet initialised count alike; saving, loading and deleting by slot answer both with
// ZORVA_SAVE_ERR_NO_DIR.
bool catalogue_ready(const ZorvaSaveCatalogue *c) { return c && c->initialised; }

void slot_absent(ZorvaSaveSlot *s, uint32_t index) {
    *s = ZorvaSaveSlot{};
    s->index = (int32_t)index;
}

// Serialises pool and world into freshly allocated sections.
struct Sections {
    // The struct owns both buffers and frees them on each return of the saving functions. It has
    // to outlive the write, which gets only raw pointers.
    std::unique_ptr<uint8_t[]> s1, s2;
    size_t n1 = 0, n2 = 0;
};

int serialise_records(const ZorvaChampionPool *pool, const ZorvaWorld *world, Sections *out) {
    if (!pool || !world) return ZORVA_SAVE_ERR_NULL;
    out->n1 = zorva_v1_champion_pool_serialize_size(pool);
    out->n2 = zorva_v1_world_serialize_size(world);
    // An empty section still gets one byte, and a null pointer here means that the allocation
    // failed.
    out->s1.reset(new (std::nothrow) uint8_t[out->n1 ? out->n1 : 1]);
    out->s2.reset(new (std::nothrow) uint8_t[out->n2 ? out->n2 : 1]);
    if (!out->s1 || !out->s2) return ZORVA_SAVE_ERR_WRITE;
    // A length other than the announced one means the section is not complete, so the save stops
    // before a file is opened.
    if (zorva_v1_champion_pool_serialize(pool, out->s1.get(), out->n1) != out->n1 ||
        zorva_v1_world_serialize(world, out->s2.get(), out->n2) != out->n2)
        return ZORVA_SAVE_ERR_WRITE;
    return ZORVA_SAVE_OK;
}

// Reads into scratch buffers first and touches the records only after do_load has accepted the
// file, so a refused file leaves pool and world as they were.
int load_records(const char *path, ZorvaSaveHeader *header, ZorvaChampionPool *pool,
                 ZorvaWorld *world, char *error, size_t error_capacity) {
    if (!pool || !world) return ZORVA_SAVE_ERR_NULL;
    std::unique_ptr<uint8_t[]> s1(new (std::nothrow) uint8_t[k_max_section1]);
    std::unique_ptr<uint8_t[]> s2(new (std::nothrow) uint8_t[k_max_section2]);
    if (!s1 || !s2) return ZORVA_SAVE_ERR_READ;
    size_t n1 = 0, n2 = 0;
    const int code = do_load(path, header, s1.get(), k_max_section1, &n1, s2.get(), k_max_section2,
                             &n2, error, error_capacity);
    if (code != ZORVA_SAVE_OK) return code;
    // The pool comes before the world. If the world section is then refused, the pool call has
    // already run and the header is filled in, so after an error callers must not take them as
    // unchanged.
    if (zorva_v1_champion_pool_deserialize(pool, s1.get(), n1) != 0) {
        set_error(error, error_capacity, "champion pool section refused");
        return ZORVA_SAVE_ERR_READ;
    }
    if (zorva_v1_world_deserialize(world, s2.get(), n2) != 0) {
        set_error(error, error_capacity, "world section refused");
        return ZORVA_SAVE_ERR_READ;
    }
    return ZORVA_SAVE_OK;
}

}  // namespace

// Returns string literals, which the caller must not free. ZORVA_SAVE_OK has no text of its own,
// so this is meant for failures.
const char *zorva_v1_save_strerror(int code) {
    switch (code) {
    case ZORVA_SAVE_ERR_NULL: return "null argument";
    case ZORVA_SAVE_ERR_OPEN: return "cannot open file";
    case ZORVA_SAVE_ERR_MAGIC: return "not a Zorva save file (bad magic)";
    case ZORVA_SAVE_ERR_VERSION: return "unsupported save version";
    case ZORVA_SAVE_ERR_CRC: return "data integrity check failed (CRC mismatch)";
    case ZORVA_SAVE_ERR_READ: return "read error";
    case ZORVA_SAVE_ERR_WRITE: return "write error";
    case ZORVA_SAVE_ERR_NO_DIR: return "data directory unavailable";
    case ZORVA_SAVE_ERR_SLOT: return "slot index out of range (must be 0-7)";
    case ZORVA_SAVE_ERR_VARIANT: return "unknown save variant";
    default: return "unknown error";
    }
}

// Returns an empty string when the header is acceptable, else the reason. The pointer leads to
// this thread's buffer, and the next probe on the thread overwrites it, so text that must last has
// to be copied. The sections are not read, so a checksum mismatch goes unnoticed here.
const char *zorva_v1_save_probe(const char *path, ZorvaSaveHeader *header, long *file_size) {
    t_probe_text[0] = '\0';
    if (!path) {
        std::snprintf(t_probe_text, sizeof t_probe_text, "null path");
        return probe_fail(header, file_size);
    }
    FILE *fp = asset_open_regular_file(path);
    if (!fp) {
        std::snprintf(t_probe_text, sizeof t_probe_text, "file not found or cannot be opened");
        return probe_fail(header, file_size);
    }
    long size = 0;
    if (!file_size_of(fp, &size)) {
        std::fclose(fp);
        std::snprintf(t_probe_text, sizeof t_probe_text, "cannot determine file size");
        return probe_fail(header, file_size);
    }
    if ((unsigned long)size < ZORVA_SAVE_HEADER_SIZE) {
        std::fclose(fp);
        std::snprintf(t_probe_text, sizeof t_probe_text,
                      "file too small (%ld bytes, expected at least %zu)", size,
                      (size_t)ZORVA_SAVE_HEADER_SIZE);
        return probe_fail(header, file_size);
    }
    uint8_t head[ZORVA_SAVE_HEADER_SIZE];
    const bool read = std::fread(head, 1, sizeof head, fp) == sizeof head;
    // Closed before the result is tested, so the refusals below have no handle to release.
    std::fclose(fp);
    if (!read) {
        std::snprintf(t_probe_text, sizeof t_probe_text, "cannot read header");
        return probe_fail(header, file_size);
    }
    const ZorvaSaveHeader h = decode_header(head);
    // Comes before the other fields, since version and sizes mean nothing in a foreign file.
    // do_load looks for the words "unknown magic" in this text to choose its error code, so a new
    // wording here needs a matching change there.
    if (std::memcmp(h.magic, "GZVS", 4) != 0) {
        std::snprintf(t_probe_text, sizeof t_probe_text,
                      "unknown magic: 0x%08X (expected 0x%08X for Glimmerak Zorva)", gk_le32(head),
                      gk_le32(reinterpret_cast<const uint8_t *>("GZVS")));
        return probe_fail(header, file_size);
    }
    if (h.version != k_version) {
        std::snprintf(t_probe_text, sizeof t_probe_text, "unsupported version %u (supported: %u)",
                      (unsigned)h.version, (unsigned)k_version);
        return probe_fail(header, file_size);
    }
    if (h.header_size != ZORVA_SAVE_HEADER_SIZE) {
        std::snprintf(t_probe_text, sizeof t_probe_text,
                      "unsupported header size %u (expected %zu)", (unsigned)h.header_size,
                      (size_t)ZORVA_SAVE_HEADER_SIZE);
        return probe_fail(header, file_size);
    }
    // Summed in 64 bits: sizes of 0xFFFFFFFF and 1 would wrap to 0 in 32 bits and wrongly match a
    // payload size of 0.
    const unsigned long long sections = (unsigned long long)h.section1_size + h.section2_size;
    if (sections != h.payload_size) {
        std::snprintf(t_probe_text, sizeof t_probe_text,
                      "inconsistent section sizes (data=%u, sections=%llu)",
                      (unsigned)h.payload_size, sections);
        return probe_fail(header, file_size);
    }
    const unsigned long long need = ZORVA_SAVE_HEADER_SIZE + sections;
    // Only a shorter file is refused. Extra bytes are accepted because a light tail may follow the
    // sections.
    if ((unsigned long long)size < need) {
        std::snprintf(t_probe_text, sizeof t_probe_text,
                      "truncated save payload (file=%ld, expected at least %llu)", size, need);
        return probe_fail(header, file_size);
    }
    // The outputs are filled once all the checks have passed; the text is still the empty string
    // set at the top, which is the answer for success.
    if (header) *header = h;
    if (file_size) *file_size = size;
    return t_probe_text;
}

// Callers of the raw loaders can size their buffers with this and the next function to match those
// of load_records.
size_t zorva_v1_save_max_champion_pool_size(void) { return k_max_section1; }

size_t zorva_v1_save_max_world_size(void) { return k_max_section2; }

// Works like snprintf: the result is the full length wanted, so a value of capacity or more means
// the path was cut. A null buffer only measures.
size_t zorva_v1_save_default_dir(char *buffer, size_t capacity) {
    char user[ZORVA_SAVE_FOLDER_MAX + 1];
    // Without a user folder the saves go below the current directory, as ./saves/zorva.
    if (FSP_GetUserDataDir(user, sizeof user) != 1) std::snprintf(user, sizeof user, ".");
    const int n = std::snprintf(buffer, buffer ? capacity : 0, "%s/saves/zorva", user);
    return n > 0 ? (size_t)n : 0;
}

// Slot 3 in folder "saves" gives "saves/zorva_save_03.dat". A path that does not fit returns 0,
// because a cut one would name a different file.
int zorva_v1_save_slot_path(const char *folder, uint32_t slot, char *out, size_t capacity) {
    if (!folder || !out || slot >= ZORVA_SAVE_SLOTS) return 0;
    const int n = std::snprintf(out, capacity, "%s/zorva_save_%02u.dat", folder, (unsigned)slot);
    return n > 0 && (size_t)n < capacity ? 1 : 0;
}

// Marks the slots absent without looking for files, so existing saves are listed only after a
// scan.
void zorva_v1_save_init(ZorvaSaveCatalogue *catalogue, const char *folder) {
    if (!catalogue) return;
    *catalogue = ZorvaSaveCatalogue{};
    // A null or empty folder picks the default one. The text is copied, so the caller's string may
    // go away afterwards.
    if (folder && *folder)
        std::snprintf(catalogue->folder, sizeof catalogue->folder, "%s", folder);
    else
        zorva_v1_save_default_dir(catalogue->folder, sizeof catalogue->folder);
    FSP_NormalizeSeparators(catalogue->folder);
    // A failure here is not reported; open_out tries to make the folder again when a save cannot
    // open its file.
    FSP_CreateDirectoryRecursiveMode(catalogue->folder, k_folder_mode);
    for (uint32_t i = 0; i < ZORVA_SAVE_SLOTS; ++i) slot_absent(&catalogue->slots[i], i);
    catalogue->slot_count = ZORVA_SAVE_SLOTS;
    catalogue->initialised = 1;
}

// Rebuilds the slots from disk, so files removed or damaged in the header since the last scan drop
// out. An unusable file is no error: its slot stays absent and the result is still 0. A slot
// listed as present can still fail to load, because its sections are not checked here.
int zorva_v1_save_scan(ZorvaSaveCatalogue *catalogue) {
    if (!catalogue_ready(catalogue)) return -1;
    for (uint32_t i = 0; i < ZORVA_SAVE_SLOTS; ++i) {
        ZorvaSaveSlot &s = catalogue->slots[i];
        slot_absent(&s, i);
        // The extra 32 bytes hold the slash, the 17-character file name and the terminator, 19 in
        // all.
        char path[ZORVA_SAVE_FOLDER_MAX + 32];
        if (!zorva_v1_save_slot_path(catalogue->folder, i, path, sizeof path)) continue;
        ZorvaSaveHeader h{};
        if (*zorva_v1_save_probe(path, &h, nullptr) != '\0') continue;
        s.present = 1;
        s.header = h;
        struct stat st {};
        // If the file vanishes between the probe and this call, the slot stays present with time
        // 0.
        s.time = stat(path, &st) == 0 ? (int32_t)st.st_mtime : 0;
        char label[33];
        // The stored label may fill all 32 bytes without a terminator, so a 33-byte copy gets one
        // before %s reads it.
        std::memcpy(label, h.label, 32);
        label[32] = '\0';
        // The escapes spell an em dash in UTF-8. A label that starts with a zero byte falls back
        // to the standard text.
        std::snprintf(s.summary, sizeof s.summary, "Level %d (%d,%d) \xE2\x80\x94 %s", (int)h.level,
                      (int)h.x, (int)h.y, label[0] ? label : k_label);
    }
    return 0;
}

// Answers from the catalogue, not from disk, so it is as fresh as the last scan, save or delete.
// The pointer leads into the catalogue, and those calls change what it shows.
const ZorvaSaveSlot *zorva_v1_save_get_slot(const ZorvaSaveCatalogue *catalogue, uint32_t slot) {
    if (!catalogue || slot >= ZORVA_SAVE_SLOTS || !catalogue->slots[slot].present) return nullptr;
    return &catalogue->slots[slot];
}

int zorva_v1_save_delete(ZorvaSaveCatalogue *catalogue, uint32_t slot) {
    if (!catalogue_ready(catalogue)) return ZORVA_SAVE_ERR_NO_DIR;
    if (slot >= ZORVA_SAVE_SLOTS) return ZORVA_SAVE_ERR_SLOT;
    char path[ZORVA_SAVE_FOLDER_MAX + 32];
    // Removing a file that does not exist fails as well, so deleting an empty slot returns
    // ZORVA_SAVE_ERR_OPEN.
    if (!zorva_v1_save_slot_path(catalogue->folder, slot, path, sizeof path) ||
        std::remove(path) != 0)
        return ZORVA_SAVE_ERR_OPEN;
    // Cleared only once the file is gone, so a failed removal leaves the entry in place.
    slot_absent(&catalogue->slots[slot], slot);
    return ZORVA_SAVE_OK;
}

// Updates no catalogue entry: a slot file written this way shows up there after the next scan.
int zorva_v1_save_to_path(const char *path, int32_t level, int32_t x, int32_t y, int32_t facing,
                          uint32_t tick_count, int32_t caller_word, const uint8_t *section1,
                          size_t section1_size, const uint8_t *section2, size_t section2_size) {
    return do_save(path, level, x, y, facing, tick_count, caller_word, section1, section1_size,
                   section2, section2_size);
}

int zorva_v1_save(ZorvaSaveCatalogue *catalogue, uint32_t slot, int32_t level, int32_t x, int32_t y,
                  int32_t facing, uint32_t tick_count, int32_t caller_word, const uint8_t *section1,
                  size_t section1_size, const uint8_t *section2, size_t section2_size) {
    if (!catalogue_ready(catalogue)) return ZORVA_SAVE_ERR_NO_DIR;
    if (slot >= ZORVA_SAVE_SLOTS) return ZORVA_SAVE_ERR_SLOT;
    char path[ZORVA_SAVE_FOLDER_MAX + 32];
    if (!zorva_v1_save_slot_path(catalogue->folder, slot, path, sizeof path))
        return ZORVA_SAVE_ERR_OPEN;
    const int code = do_save(path, level, x, y, facing, tick_count, caller_word, section1,
                             section1_size, section2, section2_size);
    // A failed write leaves the slot entry alone, so it goes on describing the earlier save.
    if (code != ZORVA_SAVE_OK) return code;
    ZorvaSaveSlot &s = catalogue->slots[slot];
    s.present = 1;
    s.index = (int32_t)slot;
    s.header = make_header(level, x, y, facing, tick_count, caller_word, section1, section1_size,
                           section2, section2_size);
    // Uses the clock here while a scan takes the file's own time, so the two can differ a little.
    // The summary below has no label either, until a scan writes the longer form.
    s.time = (int32_t)std::time(nullptr);
    std::snprintf(s.summary, sizeof s.summary, "Level %d (%d,%d)", (int)level, (int)x, (int)y);
    return ZORVA_SAVE_OK;
}

namespace {

// Fills the header only at the very end, so a failed load leaves the caller's copy unchanged. The
// section buffers and sizes carry no such promise: on a checksum mismatch they already hold the
// data that was read.
int do_load(const char *path, ZorvaSaveHeader *header, uint8_t *section1, size_t section1_capacity,
            size_t *section1_size, uint8_t *section2, size_t section2_capacity,
            size_t *section2_size, char *error, size_t error_capacity) {
    // Zeroed before the first test, so a load that stops before the sections are read reports them
    // as empty.
    if (section1_size) *section1_size = 0;
    if (section2_size) *section2_size = 0;
    if (!path || !header) return ZORVA_SAVE_ERR_NULL;
    set_error(error, error_capacity, "");
    ZorvaSaveHeader h{};
    long file_size = 0;
    const char *diagnostic = zorva_v1_save_probe(path, &h, &file_size);
    if (*diagnostic) {
        set_error(error, error_capacity, diagnostic);
        // Only a foreign magic has a code of its own; every other refusal of
        // the probe (a version included) is "not a save" and its text says
        // why.
        return std::strstr(diagnostic, "unknown magic") ? ZORVA_SAVE_ERR_VARIANT
                                                        : ZORVA_SAVE_ERR_MAGIC;
    }
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return ZORVA_SAVE_ERR_OPEN;
    // From here on the handle closes itself on each return.
    std::unique_ptr<FILE, int (*)(FILE *)> file(fp, std::fclose);
    uint8_t head[ZORVA_SAVE_HEADER_SIZE];
    if (std::fread(head, 1, sizeof head, fp) != sizeof head) return ZORVA_SAVE_ERR_READ;
    // The file may have changed since the probe: its own header decides.
    h = decode_header(head);
    if (std::memcmp(h.magic, "GZVS", 4) != 0) {
        set_error(error, error_capacity, "bad magic");
        return ZORVA_SAVE_ERR_MAGIC;
    }
    if (h.version != k_version) {
        char text[48];
        std::snprintf(text, sizeof text, "unsupported version %u", (unsigned)h.version);
        set_error(error, error_capacity, text);
        return ZORVA_SAVE_ERR_VERSION;
    }
    if (!file_size_of(fp, &file_size)) {
        set_error(error, error_capacity, "cannot determine save size");
        return ZORVA_SAVE_ERR_READ;
    }
    // These sizes come from the file, so they are held against the caller's capacities before
    // anything is read. A section of size 0 needs no buffer.
    const size_t n1 = h.section1_size, n2 = h.section2_size;
    if ((n1 && (!section1 || section1_capacity < n1)) ||
        (n2 && (!section2 || section2_capacity < n2))) {
        set_error(error, error_capacity, "destination buffers too small for save sections");
        return ZORVA_SAVE_ERR_READ;
    }
    // The handle stands just behind the header and the sections follow without a gap, so no seek
    // is needed. A short read means the file holds less than its header claims.
    if ((n1 && std::fread(section1, 1, n1, fp) != n1) ||
        (n2 && std::fread(section2, 1, n2, fp) != n2))
        return ZORVA_SAVE_ERR_READ;
    if (section1_size) *section1_size = n1;
    if (section2_size) *section2_size = n2;
    // A stored checksum of 0 skips the comparison; any other value must match the bytes just read.
    if (h.checksum != 0 && save_checksum(section1, n1, section2, n2) != h.checksum) {
        set_error(error, error_capacity, "CRC mismatch");
        return ZORVA_SAVE_ERR_CRC;
    }
    *header = h;
    return ZORVA_SAVE_OK;
}

}  // namespace

int zorva_v1_load_from_path(const char *path, ZorvaSaveHeader *header, uint8_t *section1,
                            size_t section1_capacity, size_t *section1_size, uint8_t *section2,
                            size_t section2_capacity, size_t *section2_size, char *error,
                            size_t error_capacity) {
    return do_load(path, header, section1, section1_capacity, section1_size, section2,
                   section2_capacity, section2_size, error, error_capacity);
}

// Does not consult the slot entry: the file decides, so a load works after initialising even
// without a scan.
int zorva_v1_load(ZorvaSaveCatalogue *catalogue, uint32_t slot, ZorvaSaveHeader *header,
                  uint8_t *section1, size_t section1_capacity, size_t *section1_size,
                  uint8_t *section2, size_t section2_capacity, size_t *section2_size, char *error,
                  size_t error_capacity) {
    if (!catalogue_ready(catalogue)) return ZORVA_SAVE_ERR_NO_DIR;
    if (slot >= ZORVA_SAVE_SLOTS) return ZORVA_SAVE_ERR_SLOT;
    char path[ZORVA_SAVE_FOLDER_MAX + 32];
    if (!zorva_v1_save_slot_path(catalogue->folder, slot, path, sizeof path))
        return ZORVA_SAVE_ERR_OPEN;
    return do_load(path, header, section1, section1_capacity, section1_size, section2,
                   section2_capacity, section2_size, error, error_capacity);
}

// Passes no light runtime, so the file ends with the world section.
int zorva_v1_save_full_to_path(const char *path, int32_t level, int32_t x, int32_t y,
                               int32_t facing, uint32_t tick_count, int32_t caller_word,
                               const ZorvaChampionPool *pool, const ZorvaWorld *world) {
    return zorva_v1_save_full_to_path_with_runtime(path, level, x, y, facing, tick_count,
                                                   caller_word, pool, world, nullptr, nullptr);
}

// Goes through zorva_v1_save, so the slot entry is updated and no light tail is written. The
// records are serialised first, so a bad slot number is reported only after that has worked.
int zorva_v1_save_full(ZorvaSaveCatalogue *catalogue, uint32_t slot, int32_t level, int32_t x,
                       int32_t y, int32_t facing, uint32_t tick_count, int32_t caller_word,
                       const ZorvaChampionPool *pool, const ZorvaWorld *world) {
    if (!pool || !world) return ZORVA_SAVE_ERR_NULL;
    Sections s;
    const int code = serialise_records(pool, world, &s);
    if (code != ZORVA_SAVE_OK) return code;
    return zorva_v1_save(catalogue, slot, level, x, y, facing, tick_count, caller_word, s.s1.get(),
                         s.n1, s.s2.get(), s.n2);
}

int zorva_v1_load_full_from_path(const char *path, ZorvaSaveHeader *header, ZorvaChampionPool *pool,
                                 ZorvaWorld *world, char *error, size_t error_capacity) {
    return load_records(path, header, pool, world, error, error_capacity);
}

int zorva_v1_load_full(ZorvaSaveCatalogue *catalogue, uint32_t slot, ZorvaSaveHeader *header,
                       ZorvaChampionPool *pool, ZorvaWorld *world, char *error,
                       size_t error_capacity) {
    if (!pool || !world) return ZORVA_SAVE_ERR_NULL;
    if (!catalogue_ready(catalogue)) return ZORVA_SAVE_ERR_NO_DIR;
    if (slot >= ZORVA_SAVE_SLOTS) return ZORVA_SAVE_ERR_SLOT;
    char path[ZORVA_SAVE_FOLDER_MAX + 32];
    if (!zorva_v1_save_slot_path(catalogue->folder, slot, path, sizeof path))
        return ZORVA_SAVE_ERR_OPEN;
    return load_records(path, header, pool, world, error, error_capacity);
}

// The byte count covers sections and tail but not the header: sections of 100 and 200 bytes
// without a tail give 300. It stays 0 on failure.
int zorva_v1_save_full_to_path_with_runtime(const char *path, int32_t level, int32_t x, int32_t y,
                                            int32_t facing, uint32_t tick_count,
                                            int32_t caller_word, const ZorvaChampionPool *pool,
                                            const ZorvaWorld *world, const ZorvaLightRuntime *light,
                                            size_t *bytes_written) {
    if (bytes_written) *bytes_written = 0;
    if (!path || !pool || !world) return ZORVA_SAVE_ERR_NULL;
    Sections s;
    int code = serialise_records(pool, world, &s);
    if (code != ZORVA_SAVE_OK) return code;
    uint8_t tail[ZORVA_LIGHT_RUNTIME_BLOB_SIZE];
    size_t tail_size = 0;
    // A null or uninitialised runtime is no error; the save simply gets no tail.
    if (light && light->initialised) {
        tail_size = zorva_v1_light_runtime_serialize(light, tail, sizeof tail);
        // The loader reads a tail of exactly this size, so another length is refused before the
        // target is touched.
        if (tail_size != ZORVA_LIGHT_RUNTIME_BLOB_SIZE) return ZORVA_SAVE_ERR_WRITE;
    }
    code = write_save(path, level, x, y, facing, tick_count, caller_word, s.s1.get(), s.n1,
                      s.s2.get(), s.n2, tail_size ? tail : nullptr, tail_size);
    if (code == ZORVA_SAVE_OK && bytes_written) *bytes_written = s.n1 + s.n2 + tail_size;
    return code;
}

// The light part is optional: once the records are loaded the code is ZORVA_SAVE_OK whatever
// becomes of the tail, and light_restored and light_message tell the rest. Both are left untouched
// when the records fail to load or light is null.
int zorva_v1_load_full_from_path_with_runtime(const char *path, ZorvaSaveHeader *header,
                                              ZorvaChampionPool *pool, ZorvaWorld *world,
                                              ZorvaLightRuntime *light, int *light_restored,
                                              char *light_message, size_t light_message_capacity,
                                              char *error, size_t error_capacity) {
    const int code = load_records(path, header, pool, world, error, error_capacity);
    if (code != ZORVA_SAVE_OK || !light) return code;
    if (light_restored) *light_restored = 0;
    set_error(light_message, light_message_capacity, "");
    if (!light->initialised) {
        set_error(light_message, light_message_capacity,
                  "runtime not init()'d; cannot decode embedded ZVLT");
        return ZORVA_SAVE_OK;
    }
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return ZORVA_SAVE_OK;
    uint8_t tail[ZORVA_LIGHT_RUNTIME_BLOB_SIZE];
    // The tail starts right behind the sections: sizes of 100 and 200 put it 300 bytes after the
    // header. The 64-bit cast keeps the sum of the sizes from wrapping.
    const long at =
        (long)(ZORVA_SAVE_HEADER_SIZE + (uint64_t)header->section1_size + header->section2_size);
    const bool read =
        std::fseek(fp, at, SEEK_SET) == 0 && std::fread(tail, 1, sizeof tail, fp) == sizeof tail;
    std::fclose(fp);
    // A file with no tail or a shorter one ends here, with an empty message and light_restored
    // still 0.
    if (!read) return ZORVA_SAVE_OK;
    // Recognition comes before decoding, so unrelated trailing bytes get their own message and are
    // not handed to the runtime.
    if (!zorva_v1_light_runtime_blob_recognised(tail, sizeof tail)) {
        char text[96];
        std::snprintf(text, sizeof text, "data tail %zu bytes is not a recognizable ZVLT blob",
                      (size_t)ZORVA_LIGHT_RUNTIME_BLOB_SIZE);
        set_error(light_message, light_message_capacity, text);
        return ZORVA_SAVE_OK;
    }
    if (zorva_v1_light_runtime_deserialize(light, tail, sizeof tail)) {
        if (light_restored) *light_restored = 1;
    } else {
        set_error(light_message, light_message_capacity,
                  "embedded ZVLT detected but decode failed (mode mismatch / corrupt tail)");
    }
    return ZORVA_SAVE_OK;
}

// Looks only at the last ZORVA_LIGHT_RUNTIME_BLOB_SIZE bytes, so the range passed in must end
// where the tail would end.
int zorva_v1_save_data_section_has_zvlt(const uint8_t *bytes, size_t size) {
    if (!bytes || size < ZORVA_LIGHT_RUNTIME_BLOB_SIZE) return 0;
    return zorva_v1_light_runtime_blob_recognised(bytes + size - ZORVA_LIGHT_RUNTIME_BLOB_SIZE,
                                                  ZORVA_LIGHT_RUNTIME_BLOB_SIZE);
}
