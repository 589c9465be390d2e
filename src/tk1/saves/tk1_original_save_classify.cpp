/*
 * Decides what kind of save a block of bytes, a file or a folder tree holds, without loading a
 * game. Bytes go through one classifier: own magic first, then the 512-byte original header in
 * little-endian and big-endian order, then, for a PC 3.4 header, the five parts behind it. The
 * file functions add size limits and fall back to a .bak file; the folder functions call them file
 * by file and sum the verdicts into counters. A rejected or absent save is still a successful
 * answer with result 1, while 0 stands for bad arguments and failed reads, folders or paths.
 */
#include "tk1/saves/tk1_original_save_classify.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/asset_file_io.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_bytes.h"
#include "tk1/saves/tk1_pc34_save_format.h"

namespace {

constexpr const char kOwnMagic[8] = {'G', 'K', 'T', 'K', '1', 'S', 'V', '1'};

void set_reason(Tk1OriginalSaveClassification *out, const char *text) {
    std::snprintf(out->reason, sizeof out->reason, "%s", text);
}

uint16_t word(const uint8_t *p, int big_endian) { return gk_u16(p, big_endian != 0); }

// Hashes at most the first 1024 bytes, so two files that differ later share a fingerprint. The
// value is reported and takes no part in choosing the kind.
uint32_t prefix_fingerprint(const uint8_t *bytes, size_t size) {
    uint32_t h = 0xD1515A7Eu;
    size_t n = std::min<size_t>(size, 1024);
    for (size_t i = 0; i < n; ++i) h = (h * 33u) ^ bytes[i];
    return h;
}

// Checks one part: its checksum over the stored words against its slot.
bool part_checks(const uint8_t *stored, size_t length, const uint8_t *plain_header, int part,
                 int big_endian) {
    // Part n has its key and its checksum 2 * n bytes into two header tables, for example part 3
    // at offset 6 of both. The header must already be unscrambled, while the part itself is
    // checked as stored.
    uint16_t key = word(plain_header + TK1_PC34_HEADER_KEYS + 2 * part, big_endian);
    uint16_t expected = word(plain_header + TK1_PC34_HEADER_CHECKSUMS + 2 * part, big_endian);
    return tk1_pc34_checksum_words_order(stored, length / 2, key, big_endian) == expected;
}

// The five parts after the header, in the layout the file declares.
void check_part_envelope(const uint8_t *bytes, size_t size, const uint8_t *plain_header,
                         int big_endian, Tk1OriginalSaveClassification *out) {
    if (size <= 513) return;
    uint16_t verified = 0;
    uint32_t verified_bytes = 0;
    size_t pos = 512;
    // The first part is 128 bytes long in either layout. A leading word of 128 is therefore taken
    // as a length prefix, and every part then has such a word before it; anything else means the
    // parts follow one another bare and their lengths must be worked out from the first part.
    if (word(bytes + 512, big_endian) == 128) {
        for (int part = 0; part < 5; ++part) {
            // pos never passes size, because it grows just after a check against what is left, so
            // the unsigned subtraction cannot wrap.
            if (size - pos < 2) break;
            size_t length = word(bytes + pos, big_endian);
            pos += 2;
            if ((length & 1) != 0 || length > size - pos) break;
            if (!part_checks(bytes + pos, length, plain_header, part, big_endian)) break;
            pos += length;
            ++verified;
            verified_bytes += (uint32_t)length;
        }
    } else {
        if (size < 640) return;
        // The first part must pass its checksum before the counts inside it are used to size the
        // others. Leaving here keeps the part fields of out as they were.
        if (!part_checks(bytes + 512, 128, plain_header, 0, big_endian)) return;
        uint8_t global[128];
        std::memcpy(global, bytes + 512, sizeof global);
        tk1_pc34_scramble_words_order(global, 64,
                                      word(plain_header + TK1_PC34_HEADER_KEYS, big_endian),
                                      big_endian);
        size_t slots = word(global + TK1_PC34_GLOBAL_EVENT_SLOTS, big_endian);
        size_t capacity = word(global + TK1_PC34_GLOBAL_GROUP_CAPACITY, big_endian);
        if (capacity >= 1024 || slots > 2916) return;
        // With a capacity of 100 and 50 slots, the second, fourth and fifth parts take 1600, 500
        // and 100 bytes.
        const size_t sizes[5] = {128, capacity * 16, TK1_PC34_PARTY_PART_SIZE, slots * 10,
                                 slots * 2};
        for (int part = 0; part < 5; ++part) {
            size_t length = sizes[part];
            if (length > size - pos) break;
            if (!part_checks(bytes + pos, length, plain_header, part, big_endian)) break;
            pos += length;
            ++verified;
            verified_bytes += (uint32_t)length;
        }
    }
    out->parts_verified = verified;
    out->verified_part_bytes = verified_bytes;
    if (verified == 5) {
        out->part_envelope_proven = 1;
        out->after_parts_offset = (uint32_t)pos;
        out->bytes_after_parts = (uint32_t)(size - pos);
    }
}

}  // namespace

const char *tk1_v1_original_save_shape_name(int32_t kind) {
    switch (kind) {
    case 0: return "ABSENT";
    case 1: return "GLIMMERAK_NATIVE";
    case 2: return "ORIGINAL_TK1";
    case 3: return "ORIGINAL_COMPAT_FAMILY";
    case 4: return "REJECTED";
    case 5: return "ORIGINAL_TK1_PC34";
    default: return "UNKNOWN";
    }
}

const char *tk1_v1_original_save_readiness_name(int32_t readiness) {
    switch (readiness) {
    case 0: return "ABSENT";
    case 1: return "CLASSIFIED_HEADER_ONLY";
    case 2: return "NOT_ORIGINAL";
    case 3: return "REJECTED";
    default: return "UNKNOWN";
    }
}

// Tries one byte order and returns 1 when fold and sum agree, even if the format byte then turns
// out unknown and the kind becomes rejected. On 0 the kind, readiness and reason are untouched,
// which lets the caller try the other order and keep its own defaults.
int classify_original_header_with_endian(const uint8_t *bytes, size_t size, int big_endian,
                                         Tk1OriginalSaveClassification *out) {
    if (!bytes || !out || size < TK1_PC34_HEADER_SIZE) return 0;
    uint8_t header[TK1_PC34_HEADER_SIZE];
    std::memcpy(header, bytes, sizeof header);
    uint16_t fold = tk1_pc34_header_fold_order(header, big_endian);
    uint16_t key = word(header + 2 * TK1_PC34_HEADER_KEY_WORD, big_endian);
    // Unscrambles the second half of the header in the local copy: 128 words from byte 256 end at
    // byte 512. The sum and the fields below are taken from this plain form.
    tk1_pc34_scramble_words_order(header + 256, 128, key, big_endian);
    uint16_t sum = tk1_pc34_header_sum_order(header, big_endian);
    out->header_fold = fold;
    out->header_sum = sum;
    out->header_key_word = key;
    if (fold != sum) return 0;
    out->readiness = TK1_ORIGINAL_SAVE_READY_HEADER_ONLY;
    out->format_byte = header[TK1_PC34_HEADER_FORMAT];
    out->header_byte298 = header[TK1_PC34_HEADER_BYTE298];
    out->game_id = big_endian ? gk_be32(header + TK1_PC34_HEADER_GAME_ID)
                              : gk_le32(header + TK1_PC34_HEADER_GAME_ID);
    out->word304_nonzero = word(header + 304, big_endian) != 0;
    out->word374 = word(header + TK1_PC34_HEADER_WORD374, big_endian);
    out->word376 = word(header + TK1_PC34_HEADER_WORD376, big_endian);
    out->nonzero_part_keys = 0;
    out->nonzero_part_checksums = 0;
    for (int i = 0; i < 16; ++i) {
        out->nonzero_part_keys += word(header + TK1_PC34_HEADER_KEYS + 2 * i, big_endian) != 0;
        out->nonzero_part_checksums +=
            word(header + TK1_PC34_HEADER_CHECKSUMS + 2 * i, big_endian) != 0;
    }
    out->kind = out->format_byte == 1 ? TK1_ORIGINAL_SAVE_KIND_ORIGINAL
                                      : TK1_ORIGINAL_SAVE_KIND_FAMILY;
    out->header_checksum_valid = 1;
    out->foreign = 1;
    out->pc34_header = 0;
    switch (out->format_byte) {
    case 1:
        set_reason(out, "recognized TK1 original save header; importer blocked until byte round-trip");
        break;
    case 5:
        // Format 5 alone is not enough for PC 3.4: with words 9 and 10 it is, while 9 and 11 fall
        // through to the compatible family.
        if (out->word374 == 9 && out->word376 == 10) {
            out->kind = TK1_ORIGINAL_SAVE_KIND_PC34;
            out->pc34_header = 1;
            // Must run before the reason is chosen, since the text depends on its result. A failed
            // envelope does not change the kind, so the save is still reported as PC 3.4.
            check_part_envelope(bytes, size, header, big_endian, out);
            set_reason(out, out->part_envelope_proven
                                ? "recognized TK1 PC 3.4 save header and F7057 save-part envelope"
                                : "recognized TK1 PC 3.4 save header; save-part envelope not proven");
            break;
        }
        [[fallthrough]];
    case 2:
    case 3:
        set_reason(out, "recognized Corvex-compatible save family, not TK1 Atari/ST-format header");
        break;
    default:
        // The header checksum stays marked valid, so scan_file gives such a file an entry and also
        // counts it as rejected.
        out->kind = TK1_ORIGINAL_SAVE_KIND_REJECTED;
        out->readiness = TK1_ORIGINAL_SAVE_READY_REJECTED;
        set_reason(out, "header checksum ok but unknown original format id");
        break;
    }
    return 1;
}

int tk1_v1_original_save_classify_bytes(const uint8_t *bytes, size_t size,
                                        Tk1OriginalSaveClassification *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->size = size;
    // Rejected and foreign are the defaults, so a path below that recognises nothing, such as a
    // buffer of 100 bytes, needs to set just the reason.
    out->kind = TK1_ORIGINAL_SAVE_KIND_REJECTED;
    out->readiness = TK1_ORIGINAL_SAVE_READY_REJECTED;
    out->foreign = 1;
    if (!bytes) {
        set_reason(out, "null byte buffer");
        return 0;
    }
    if (size == 0) {
        out->kind = TK1_ORIGINAL_SAVE_KIND_ABSENT;
        out->readiness = TK1_ORIGINAL_SAVE_READY_ABSENT;
        set_reason(out, "absent save bytes");
        return 1;
    }
    out->prefix_fingerprint = prefix_fingerprint(bytes, size);
    // The own magic is tested before the original header, so that an own save is not judged by the
    // original checksum; eight bytes are enough for it.
    if (size >= 8 && std::memcmp(bytes, kOwnMagic, 8) == 0) {
        out->kind = TK1_ORIGINAL_SAVE_KIND_NATIVE;
        out->readiness = TK1_ORIGINAL_SAVE_READY_NOT_ORIGINAL;
        out->foreign = 0;
        set_reason(out, "Glimmerak-native TK1 save, not an original TKSAVE shape");
        return 1;
    }
    if (size >= TK1_PC34_HEADER_SIZE) {
        // Little-endian goes first, and a header that balances in that order is not tried as
        // big-endian.
        if (classify_original_header_with_endian(bytes, size, 0, out) ||
            classify_original_header_with_endian(bytes, size, 1, out))
            return 1;
        out->header_checksum_valid = 0;
        out->foreign = 1;
        set_reason(out, "not a valid Corvex TK_SAVE_HEADER checksum shape");
        return 1;
    }
    set_reason(out, "too small for 512-byte original save header");
    return 1;
}

// A missing file gives 1 with the absent kind; 0 means a null argument or a failed read. exists
// tells whether a regular file was found, even one refused for its size, and so decides whether
// the caller turns to the backup.
int classify_file_at_path(const char *path, Tk1OriginalSaveClassification *out, int *exists) {
    if (exists) *exists = 0;
    if (!path || !out) return 0;
    std::memset(out, 0, sizeof *out);
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        out->kind = TK1_ORIGINAL_SAVE_KIND_ABSENT;
        out->readiness = TK1_ORIGINAL_SAVE_READY_ABSENT;
        out->foreign = 1;
        set_reason(out, "absent");
        return 1;
    }
    if (exists) *exists = 1;
    if (st.st_size <= 0 || (uint64_t)st.st_size > kTk1OriginalSaveFileLimit) {
        out->size = (uint64_t)(st.st_size < 0 ? 0 : st.st_size);
        out->kind = TK1_ORIGINAL_SAVE_KIND_REJECTED;
        out->readiness = TK1_ORIGINAL_SAVE_READY_REJECTED;
        out->foreign = 1;
        set_reason(out, "file size outside bounded classifier range");
        return 1;
    }
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_regular_file(path, 1, kTk1OriginalSaveFileLimit, &bytes, &size)) return 0;
    int ok = tk1_v1_original_save_classify_bytes(bytes, size, out);
    std::free(bytes);
    return ok;
}

// The backup replaces a missing file, not a damaged one: a save that exists and is rejected keeps
// its verdict.
int tk1_v1_original_save_classify_file(const char *path, Tk1OriginalSaveClassification *out) {
    int exists = 0;
    if (!classify_file_at_path(path, out, &exists)) return 0;
    // path is not null here, since the call above would have returned 0. 507 characters plus .bak
    // and the terminator make 512 bytes.
    if (exists || std::strlen(path) > 507) return 1;
    char backup[TK1_ORIGINAL_SAVE_PATH_SIZE];
    std::snprintf(backup, sizeof backup, "%s.bak", path);
    Tk1OriginalSaveClassification from_backup;
    int backup_exists = 0;
    if (!classify_file_at_path(backup, &from_backup, &backup_exists)) return 0;
    if (!backup_exists) return 1;
    *out = from_backup;
    out->backup_used = 1;
    return 1;
}

// --- Folders ---------------------------------------------------------------------

namespace {

// Refuses an empty or overlong path instead of cutting it, as a cut path would name another
// folder. buffer must hold TK1_ORIGINAL_SAVE_PATH_SIZE bytes.
int copy_path(char *buffer, const char *text) {
    size_t n = std::strlen(text);
    if (n == 0 || n >= TK1_ORIGINAL_SAVE_PATH_SIZE) return 0;
    std::memcpy(buffer, text, n + 1);
    return 1;
}

const char *env_value(const char *name) {
    const char *v = std::getenv(name);
    return v && v[0] ? v : nullptr;
}

// Search list in order of priority: the first insertion of a path fixes its place. overflowed
// stays set once a path was too long or the list was full, and the resolver then gives up.
struct Candidates {
    std::vector<std::string> list;
    bool overflowed = false;

    void add(const std::string &path) {
        if (path.empty()) return;
        if (path.size() >= TK1_ORIGINAL_SAVE_PATH_SIZE) {
            overflowed = true;
            return;
        }
        if (std::find(list.begin(), list.end(), path) != list.end()) return;
        if (list.size() >= TK1_ORIGINAL_SAVE_CONFIGURED_ROOT_LIMIT) {
            overflowed = true;
            return;
        }
        list.push_back(path);
    }
    void add_child(const char *folder, const char *child) {
        if (!folder) return;
        add(std::string(folder) + "/" + child);
    }
};

// The counters overlap. A PC 3.4 save raises classified, header_only, original, pc34 and
// pc34_headers, plus parts_proven if its envelope was proven; a rejected one raises classified
// alone.
void count_into(const Tk1OriginalSaveClassification &c, uint32_t *classified,
                uint32_t *header_only, uint32_t *original, uint32_t *pc34, uint32_t *pc34_headers,
                uint32_t *parts_proven, uint32_t *own_saves) {
    if (c.kind != TK1_ORIGINAL_SAVE_KIND_ABSENT) ++*classified;
    if (c.readiness == TK1_ORIGINAL_SAVE_READY_HEADER_ONLY) ++*header_only;
    if (c.kind == TK1_ORIGINAL_SAVE_KIND_ORIGINAL || c.kind == TK1_ORIGINAL_SAVE_KIND_PC34)
        ++*original;
    if (c.kind == TK1_ORIGINAL_SAVE_KIND_PC34) ++*pc34;
    if (c.pc34_header) ++*pc34_headers;
    if (c.part_envelope_proven) ++*parts_proven;
    if (c.kind == TK1_ORIGINAL_SAVE_KIND_NATIVE) ++*own_saves;
}

// Reads the first 512 bytes of a file; 0 when it cannot be opened or read.
int read_prefix(const char *path, uint8_t *header) {
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return 0;
    size_t n = std::fread(header, 1, TK1_PC34_HEADER_SIZE, fp);
    std::fclose(fp);
    return n == TK1_PC34_HEADER_SIZE;
}

void scan_file(const std::string &path, uint64_t size, Tk1OriginalSaveCorpus *out) {
    ++out->files_seen;
    if (size < TK1_PC34_HEADER_SIZE || size > kTk1OriginalSaveFileLimit) {
        ++out->rejected;
        return;
    }
    uint8_t header[TK1_PC34_HEADER_SIZE];
    // The first 512 bytes decide whether the file gets an entry, before the whole of it is read.
    // An own save has no valid original header, so it ends as rejected here.
    Tk1OriginalSaveClassification first;
    // An unreadable file is one rejected save, not the end of the scan.
    if (!read_prefix(path.c_str(), header) ||
        !tk1_v1_original_save_classify_bytes(header, sizeof header, &first) ||
        !first.header_checksum_valid) {
        ++out->rejected;
        return;
    }
    if (out->classified >= TK1_ORIGINAL_SAVE_CORPUS_CAPACITY) {
        ++out->overflow;
        return;
    }
    Tk1OriginalSaveClassification &entry = out->entries[out->classified];
    if (!tk1_v1_original_save_classify_file(path.c_str(), &entry)) {
        std::memset(&entry, 0, sizeof entry);
        ++out->rejected;
        return;
    }
    if (entry.kind == TK1_ORIGINAL_SAVE_KIND_ABSENT) return;
    // The path must be stored before count_into, which raises classified, the index used here.
    std::snprintf(out->paths[out->classified], TK1_ORIGINAL_SAVE_PATH_SIZE, "%s", path.c_str());
    count_into(entry, &out->classified, &out->header_only, &out->original, &out->pc34,
               &out->pc34_headers, &out->parts_proven, &out->own_saves);
    if (entry.kind == TK1_ORIGINAL_SAVE_KIND_REJECTED) ++out->rejected;
}

// Returns 0 when a folder cannot be opened, and a failure below passes up and ends the whole scan;
// what was counted until then stays in out. The names are read and the folder closed before
// descending, so one directory handle is open at a time.
int walk(const std::string &folder, int depth, Tk1OriginalSaveCorpus *out) {
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    std::vector<std::string> names;
    while (struct dirent *e = ::readdir(dir)) {
        // Skips hidden names as well as . and .., which would lead the walk back into this folder
        // and its parent.
        if (e->d_name[0] == '.') continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    // Name order, so that which saves fill the 32 entries does not depend on
    // the file system.
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        std::string path = folder + "/" + name;
        if (path.size() >= TK1_ORIGINAL_SAVE_PATH_SIZE) {
            ++out->overflow;
            continue;
        }
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) {
            ++out->rejected;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (depth < TK1_ORIGINAL_SAVE_CORPUS_DEPTH && !walk(path, depth + 1, out)) return 0;
        } else if (S_ISREG(st.st_mode)) {
            scan_file(path, (uint64_t)st.st_size, out);
        }
    }
    return 1;
}

}  // namespace

int tk1_v1_original_save_default_root(char *buffer) {
    if (!buffer) return 0;
    buffer[0] = '\0';
    if (const char *dir = env_value("GLIMMERAK_TK1_ORIGINAL_SAVE_DIR")) {
        std::snprintf(buffer, TK1_ORIGINAL_SAVE_PATH_SIZE, "%s", dir);
        return 1;
    }
    char home[FSP_PATH_MAX];
    if (FSP_GetUserHiddenDir(home, sizeof home, "data/tk1/save") && copy_path(buffer, home)) return 1;
    return copy_path(buffer, "./tk1-save");
}

// Chooses the folder to scan. The two variables that name it outright win without a check for
// existence, and an overlong value fails the call instead of moving on to the next variable.
int tk1_v1_original_save_resolve_configured_corpus_root(char *buffer) {
    if (!buffer) return 0;
    buffer[0] = '\0';
    for (const char *name : {"GLIMMERAK_TK1_PC34_SAVE_CORPUS", "GLIMMERAK_TK1_ORIGINAL_SAVE_DIR"}) {
        if (const char *dir = env_value(name)) {
            if (std::strlen(dir) >= TK1_ORIGINAL_SAVE_PATH_SIZE) return 0;
            return copy_path(buffer, dir);
        }
    }
    const char *data = env_value("GLIMMERAK_TK1_DATA_DIR");
    const char *canonical = env_value("GLIMMERAK_TK1_CANONICAL_DIR");
    const char *general = env_value("GLIMMERAK_DATA_DIR");
    Candidates c;
    if (data) c.add(data);
    if (canonical) c.add(canonical);
    if (general) c.add(general);
    c.add_child(data, "save");
    c.add_child(data, "saves");
    c.add_child(canonical, "save");
    c.add_child(canonical, "saves");
    c.add_child(general, "tk1");
    c.add_child(general, "tk1/save");
    c.add_child(general, "tk1/saves");
    char home[FSP_PATH_MAX];
    if (FSP_GetUserHiddenDir(home, sizeof home, "data/tk1")) {
        c.add(home);
        c.add_child(home, "save");
        c.add_child(home, "saves");
    }
    if (FSP_GetUserHiddenDir(home, sizeof home, "saves/tk1")) {
        c.add_child(home, "original-pc34");
        c.add(home);
    }
    if (c.overflowed) return 0;
    if (c.list.empty()) return tk1_v1_original_save_default_root(buffer);
    auto corpus = std::make_unique<Tk1OriginalSaveCorpus>();
    // Folders with at least one classified save are preferred to earlier ones without: if the
    // first exists but is empty and the second holds a save, the second is returned. The next loop
    // settles for any existing folder.
    for (const std::string &path : c.list) {
        if (FSP_DirExists(path.c_str()) &&
            tk1_v1_original_save_classify_corpus_root(path.c_str(), corpus.get()) &&
            corpus->classified > 0)
            return copy_path(buffer, path.c_str());
    }
    for (const std::string &path : c.list)
        if (FSP_DirExists(path.c_str())) return copy_path(buffer, path.c_str());
    return tk1_v1_original_save_default_root(buffer);
}

int tk1_v1_original_save_classify_corpus_root(const char *folder, Tk1OriginalSaveCorpus *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->capacity = TK1_ORIGINAL_SAVE_CORPUS_CAPACITY;
    if (folder && folder[0]) {
        std::snprintf(out->root, sizeof out->root, "%s", folder);
    } else if (!tk1_v1_original_save_default_root(out->root)) {
        return 0;
    }
    if (!FSP_DirExists(out->root)) return 0;
    return walk(out->root, 0, out);
}

// Trailing separators of either kind are dropped before joining: saves// with index 0 gives
// saves/TKSAVE.DAT. A result that does not fit leaves an empty string and returns 0, not a cut
// path.
int tk1_v1_original_save_candidate_path(const char *folder, int index, char *buffer, size_t size) {
    static const char *const kNames[4] = {"TKSAVE.DAT", "TKSAVE.BAK", "TKGAME.DAT", "TKGAME.BAK"};
    if (!folder || !buffer || size == 0 || index < 0 || index > 3) return 0;
    size_t n = std::strlen(folder);
    while (n > 0 && (folder[n - 1] == '/' || folder[n - 1] == '\\')) --n;
    int written = std::snprintf(buffer, size, "%.*s/%s", (int)n, folder, kNames[index]);
    if (written <= 0 || (size_t)written >= size) {
        buffer[0] = '\0';
        return 0;
    }
    return 1;
}

int tk1_v1_original_save_classify_root(const char *folder, Tk1OriginalSaveRootReport *out) {
    if (!folder || !out) return 0;
    std::memset(out, 0, sizeof *out);
    std::snprintf(out->root, sizeof out->root, "%s", folder);
    out->candidate_count = TK1_ORIGINAL_SAVE_ROOT_CANDIDATES;
    for (int i = 0; i < TK1_ORIGINAL_SAVE_ROOT_CANDIDATES; ++i) {
        if (!tk1_v1_original_save_candidate_path(folder, i, out->paths[i], sizeof out->paths[i]))
            return 0;
        // A missing name is an absent entry and not an error; through the file classifier,
        // TKSAVE.DAT may also be answered by TKSAVE.DAT.bak.
        if (!tk1_v1_original_save_classify_file(out->paths[i], &out->entries[i])) return 0;
        count_into(out->entries[i], &out->classified, &out->header_only, &out->original,
                   &out->pc34, &out->pc34_headers, &out->parts_proven, &out->own_saves);
    }
    return 1;
}

// Little-endian view of the header alone. Too short or null bytes still give 1, with input_valid
// at 0; a failed header check also gives 1 and shows in header_valid and header_valid_again, two
// results from separate routines.
int tk1_v1_original_save_pc34_decode_header_receipt(const uint8_t *bytes, size_t size,
                                                    Tk1OriginalHeaderReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!bytes || size < TK1_PC34_HEADER_SIZE) return 1;
    out->input_valid = 1;
    uint8_t header[TK1_PC34_HEADER_SIZE];
    std::memcpy(header, bytes, sizeof header);
    size_t cursor = 0;
    uint8_t plain[TK1_PC34_HEADER_SIZE];
    out->header_valid =
        tk1_v1_original_save_pc34_f0429_read_header(header, sizeof header, &cursor, plain, sizeof plain);
    out->header_valid_again =
        corvex_f7061_is_read_save_header_successful_pc34(header, sizeof header, TK1_PC34_HEADER_KEY_WORD);
    out->fold = tk1_pc34_header_fold_order(plain, 0);
    out->sum = tk1_pc34_header_sum_order(plain, 0);
    out->format_byte = plain[TK1_PC34_HEADER_FORMAT];
    out->word374 = gk_le16(plain + TK1_PC34_HEADER_WORD374);
    out->word376 = gk_le16(plain + TK1_PC34_HEADER_WORD376);
    return 1;
}

const char *tk1_v1_original_save_source_evidence() {
    return "original save classification: header fold and balancing word (F0429/F7061), "
           "part envelope (F7057), both byte orders";
}
