/*
 * Builds, checks, writes and reads save files that hold a 512-byte header followed by the caller's
 * data. The header's magic picks a start in the shared key table, the filler words are scrambled
 * from there, and check_header unscrambles them again and compares their sum with the last header
 * word. Both whole-file loaders pass through that check before they hand out a single byte, and
 * they fill the caller's buffers only on success. Writing goes through the tk1 file writer, which
 * is also given a backup name, and restoring works on a copy that is checked before it replaces
 * the save. The slot functions only turn a slot number into a path and call the path versions.
 */
#include "rqz/saves/rqz_v1_save.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "shared/core/asset_file_io.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_bytes.h"
#include "tk1/saves/tk1_own_save.h"

namespace {

// The scrambling keys and the start of each magic's sequence in them; any
// values do as long as writer and readers share them.
constexpr uint16_t g_obfuscation_keys[RQZ_SAVE_KEY_COUNT] = {
    0x3A71, 0xC59E, 0x1B24, 0x8E6F, 0x57D0, 0xE213, 0x4C8A, 0x9F35, 0x06BC, 0x7D41, 0xB8E7,
    0x2359, 0xD0A6, 0x618F, 0xAC12, 0x3FE4, 0x954B, 0x08D7, 0xE36C, 0x5A90, 0xC721, 0x14FE,
    0x8B53, 0x6E0D, 0xF1A8, 0x2D76, 0xA4C3, 0x7019, 0xCB8E, 0x3654, 0x9DE2, 0x41B7,
};
// Builder and readers must use the same start for a magic. Changing either number makes the
// headers already on disk fail check_header.
constexpr int kStartTitleB = 7;
constexpr int kStartTitleAFamily = 21;

constexpr int kFillerFirstWord = 128;  // words 128-254, checksum word 255
// The checksum word is stored as it is, not XORed with a key, so check_header compares it
// directly.
constexpr int kChecksumWord = 255;
constexpr size_t kCopyBlock = 4096;
constexpr size_t kBackupLimit = 511;

// The index wraps round the table, so a sequence may run past its end: start 21 with i = 11 gives
// 32, which is entry 0 of the 32 keys. The unsigned cast keeps the index in range even when the
// sum is negative.
uint16_t key_at(int start, int i) { return g_obfuscation_keys[(unsigned)(start + i) % RQZ_SAVE_KEY_COUNT]; }

// Counts in 16-bit words, not bytes: word 128 is at byte 256. The little-endian helpers keep the
// stored order the same whatever the host's.
uint16_t word_at(const RqzOwnSaveHeader *h, int w) { return gk_le16(h->bytes + 2 * w); }
void set_word(RqzOwnSaveHeader *h, int w, uint16_t v) { gk_put_le16(h->bytes + 2 * w, v); }

// The filler generator lives for the whole run; its first use seeds it.
uint32_t g_filler_state = 0;
// Counts seedings, not words drawn. It is mixed into the seed so that a second seeding within the
// same second and process does not repeat the first.
uint32_t g_filler_calls = 0;

// A linear congruential step whose upper 16 bits are returned, because the low bits of such a
// generator repeat after short periods. The words need not be reproducible, since the header
// carries their sum.
uint16_t next_filler() {
    if (g_filler_state == 0) {
        ++g_filler_calls;
        g_filler_state = (uint32_t)std::time(nullptr) ^ (g_filler_calls * 0x9E3779B9u) ^ (uint32_t)::getpid();
        // Zero marks the unseeded state, so a seed that happens to be zero is replaced. The
        // multiply-and-add below would otherwise run from a state that reads as unseeded.
        if (g_filler_state == 0) g_filler_state = 0x2545F491u;
    }
    g_filler_state = g_filler_state * 1664525u + 1013904223u;
    return (uint16_t)(g_filler_state >> 16);
}

bool has_text(const char *s) { return s && s[0]; }

// The unscrambled filler words' sum against the stored checksum.
int check_header(const RqzOwnSaveHeader *h) {
    // The magic must be known before anything can be unscrambled. An unknown one gives -1 and is
    // reported as a damaged header.
    const int start = rqz_v1_save_header_get_key_index(rqz_v1_save_header_magic(h));
    if (start < 0) return RQZ_SAVE_ERR_HEADER;
    // The sum wraps at 16 bits just as it does in the builder. It spans the filler words alone, so
    // the identity and value fields are left for callers to compare.
    uint16_t sum = 0;
    for (int i = 0; i < RQZ_SAVE_FILLER_WORDS; ++i)
        sum = (uint16_t)(sum + (word_at(h, kFillerFirstWord + i) ^ key_at(start, i)));
    return sum == word_at(h, kChecksumWord) ? RQZ_SAVE_OK : RQZ_SAVE_ERR_HEADER;
}

// Closes the handle on every return path. Copying is deleted because two owners would close the
// same handle twice.
struct File {
    FILE *fp = nullptr;
    explicit File(FILE *f) : fp(f) {}
    ~File() {
        if (fp) std::fclose(fp);
    }
    File(const File &) = delete;
    File &operator=(const File &) = delete;
};

// Leaves the file position just behind the header, where rqz_v1_load_game goes on reading. `out`
// is written only after the check has passed.
int read_header(FILE *fp, RqzOwnSaveHeader *out) {
    RqzOwnSaveHeader h;
    if (std::fread(h.bytes, 1, sizeof h.bytes, fp) != sizeof h.bytes) return RQZ_SAVE_ERR_IO;
    const int code = check_header(&h);
    if (code != RQZ_SAVE_OK) return code;
    *out = h;
    return RQZ_SAVE_OK;
}

// Copies `from` to `to` in blocks through a temporary file that takes the
// name only when everything was copied (durable: it stands in for a save).
bool copy_file(const char *from, const char *to) {
    File in(asset_open_regular_file(from));
    if (!in.fp) return false;
    AssetOutFile out;
    if (!asset_out_file_open_ex(&out, to, 0644, 1)) return false;
    uint8_t block[kCopyBlock];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, in.fp)) > 0) {
        if (!asset_out_file_write(&out, block, n)) break;
    }
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart. Without it a half-read source would be committed as a complete copy.
    if (std::ferror(in.fp) || out.failed) {
        asset_out_file_abort(&out);
        return false;
    }
    return asset_out_file_commit(&out) == 1;
}

}  // namespace

// Returns constant text for any code and never null, so the result can go straight into a message
// and must not be freed.
const char *rqz_v1_save_error_text(int code) {
    switch (code) {
    case RQZ_SAVE_OK: return "ok";
    case RQZ_SAVE_ERR_ARGUMENT: return "missing or invalid argument";
    case RQZ_SAVE_ERR_OPEN: return "the save could not be opened";
    case RQZ_SAVE_ERR_IO: return "the save could not be read or written";
    case RQZ_SAVE_ERR_OTHER_GAME: return "the save belongs to another game";
    case RQZ_SAVE_ERR_HEADER: return "the save's header is damaged";
    case RQZ_SAVE_ERR_CREATE: return "the save could not be created or has no backup";
    default: return "unknown save error";
    }
}

// --- Folders and names ----------------------------------------------------------

int rqz_v1_save_get_default_save_dir(char *out, size_t size) {
    if (!out || size == 0) return 0;
    char data[FSP_PATH_MAX];
    if (!FSP_GetUserDataDir(data, sizeof data) || !FSP_JoinPath(out, size, data, "rqz/saves")) {
        // A failure leaves an empty string rather than a partly built path.
        out[0] = '\0';
        return 0;
    }
    return 1;
}

int rqz_v1_save_get_default_save_path(int slot, char *out, size_t size) {
    if (!out || size == 0) return 0;
    // A slot outside 0 to RQZ_SAVE_SLOT_COUNT - 1 is taken as slot 0, not refused, so a caller
    // with a bad number reads or writes the first slot.
    if (slot < 0 || slot >= RQZ_SAVE_SLOT_COUNT) slot = 0;
    char folder[FSP_PATH_MAX], name[32];
    std::snprintf(name, sizeof name, "rqz_save_%d.gkav", slot);
    if (!rqz_v1_save_get_default_save_dir(folder, sizeof folder) || !FSP_JoinPath(out, size, folder, name)) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

int rqz_v1_save_get_backup_path(const char *path, char *out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    if (!has_text(path)) return 0;
    const int n = std::snprintf(out, size, "%s.backup", path);
    // A truncated name is refused, since it could name another file. The suffix has 7 characters,
    // so a path of 504 gives 511 and passes, while 505 gives 512 and fails even in a larger
    // buffer.
    if (n < 0 || (size_t)n >= size || (size_t)n > kBackupLimit) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// --- The header -------------------------------------------------------------------

int rqz_v1_save_header_get_key_index(uint32_t magic) {
    if (magic == RQZ_SAVE_MAGIC) return kStartTitleB;
    if (magic == RQZ_SAVE_MAGIC_TK1_FAMILY) return kStartTitleAFamily;
    return -1;
}

uint32_t rqz_v1_save_header_magic(const RqzOwnSaveHeader *h) { return h ? gk_le32(h->bytes) : 0; }
uint16_t rqz_v1_save_header_identity(const RqzOwnSaveHeader *h) { return h ? gk_le16(h->bytes + 6) : 0; }

// Fills the header in two parts: plain fields in bytes 0 to 31, and scrambled random filler with
// its sum from byte 256 on. What lies between stays zero from the memset. Two calls with equal
// arguments differ in the filler, so headers cannot be compared byte for byte.
int rqz_v1_save_header_build(RqzOwnSaveHeader *header, uint32_t magic, uint16_t identity, uint32_t value8,
                             uint16_t value12, uint16_t value14, uint16_t value16, uint16_t value18,
                             uint64_t pair, uint32_t value28) {
    const int start = rqz_v1_save_header_get_key_index(magic);
    if (!header || start < 0) return RQZ_SAVE_ERR_ARGUMENT;
    std::memset(header->bytes, 0, sizeof header->bytes);
    uint8_t *b = header->bytes;
    gk_put_le32(b, magic);
    gk_put_le16(b + 4, RQZ_SAVE_HEADER_VERSION);
    gk_put_le16(b + 6, identity);
    gk_put_le32(b + 8, value8);
    gk_put_le16(b + 12, value12);
    gk_put_le16(b + 14, value14);
    gk_put_le16(b + 16, value16);
    gk_put_le16(b + 18, value18);
    // Only 48 bits of `pair` are kept: bits 16 to 31 are dropped. A pair of 0x0001234500000004
    // stores 4 at byte 20, 0x2345 at 22 and 1 at 24, so a 32-bit read at byte 22 gives the upper
    // half, 0x00012345.
    const uint32_t high = (uint32_t)(pair >> 32);
    gk_put_le16(b + 20, (uint16_t)pair);
    gk_put_le16(b + 22, (uint16_t)high);
    gk_put_le32(b + 24, high >> 16);
    gk_put_le32(b + 28, value28);
    uint16_t sum = 0;
    for (int i = 0; i < RQZ_SAVE_FILLER_WORDS; ++i) {
        const uint16_t plain = next_filler();
        // The sum is taken before the XOR, because check_header adds the words after undoing it.
        sum = (uint16_t)(sum + plain);
        set_word(header, kFillerFirstWord + i, (uint16_t)(plain ^ key_at(start, i)));
    }
    set_word(header, kChecksumWord, sum);
    return RQZ_SAVE_OK;
}

int rqz_v1_save_header_check(const RqzOwnSaveHeader *header) {
    return header ? check_header(header) : RQZ_SAVE_ERR_ARGUMENT;
}

// Works in place and overwrites the last word, which the caller must leave free for the checksum.
// Here the sum is over the words after the XOR, and it is itself XORed with the next key, unlike
// the plain checksum word of a built header.
int rqz_v1_save_obfuscate(uint16_t *words, int count, int start) {
    if (!words || count < 1) return RQZ_SAVE_ERR_ARGUMENT;
    if (count < 2) {
        // With a single word there is nothing to sum, so it becomes a sum of 0 XORed with the
        // first key.
        words[0] = key_at(start, 0);
        return RQZ_SAVE_OK;
    }
    uint16_t sum = 0;
    for (int i = 0; i < count - 1; ++i) {
        words[i] = (uint16_t)(words[i] ^ key_at(start, i));
        sum = (uint16_t)(sum + words[i]);
    }
    words[count - 1] = (uint16_t)(sum ^ key_at(start, count - 1));
    return RQZ_SAVE_OK;
}

// Wraps at 16 bits: 0xFFFF and 0x0002 add up to 0x0001. A null pointer or a count of zero or less
// gives 0.
uint16_t rqz_v1_save_checksum(const uint16_t *words, int count) {
    uint16_t sum = 0;
    if (!words) return 0;
    for (int i = 0; i < count; ++i) sum = (uint16_t)(sum + words[i]);
    return sum;
}

// Gives a copy with the filler unscrambled, for reading only: check_header expects scrambled
// filler and would apply the keys a second time. `out` stays unchanged when the stored header
// fails.
int rqz_v1_save_header_read(RqzOwnSaveHeader *out, const RqzOwnSaveHeader *stored) {
    if (!out || !stored) return RQZ_SAVE_ERR_ARGUMENT;
    const int code = check_header(stored);
    if (code != RQZ_SAVE_OK) return code;
    const int start = rqz_v1_save_header_get_key_index(rqz_v1_save_header_magic(stored));
    *out = *stored;
    for (int i = 0; i <= kChecksumWord - kFillerFirstWord; ++i)
        set_word(out, kFillerFirstWord + i, (uint16_t)(word_at(out, kFillerFirstWord + i) ^ key_at(start, i)));
    return RQZ_SAVE_OK;
}

// Only the magic of `expected` is used; its filler is not checked. Damage in `stored` is reported
// before a mismatch between the games.
int rqz_v1_save_header_verify(const RqzOwnSaveHeader *expected, const RqzOwnSaveHeader *stored) {
    if (!expected || !stored) return RQZ_SAVE_ERR_ARGUMENT;
    const int code = check_header(stored);
    if (code != RQZ_SAVE_OK) return code;
    return rqz_v1_save_header_magic(expected) == rqz_v1_save_header_magic(stored) ? RQZ_SAVE_OK
                                                                                  : RQZ_SAVE_ERR_OTHER_GAME;
}

// Adds words 128 to 255 as they stand, scrambled filler and checksum word together, so this is not
// the quantity check_header compares.
uint16_t rqz_v1_save_header_compute_checksum(const RqzOwnSaveHeader *header) {
    if (!header) return 0;
    uint16_t sum = 0;
    for (int w = kFillerFirstWord; w <= kChecksumWord; ++w) sum = (uint16_t)(sum + word_at(header, w));
    return sum;
}

// --- Files ------------------------------------------------------------------------

int rqz_v1_save_game(const char *path, const uint8_t *data, int32_t length, const RqzOwnSaveHeader *header) {
    if (!has_text(path) || !data || length <= 0) return RQZ_SAVE_ERR_ARGUMENT;
    char parent[FSP_PATH_MAX];
    // The results of creating the folders are not looked at; a folder that is still missing shows
    // when the file is written.
    if (FSP_ParentDir(parent, sizeof parent, path)) FSP_CreateDirectoryRecursive(parent);
    char folder[FSP_PATH_MAX];
    if (rqz_v1_save_get_default_save_dir(folder, sizeof folder)) FSP_CreateDirectoryRecursive(folder);
    // A path whose backup name does not fit is written without a backup.
    char backup[RQZ_SAVE_PATH_SIZE];
    const bool keep = rqz_v1_save_get_backup_path(path, backup, sizeof backup) == 1;
    // Without a header the first piece is empty and the file begins with the data.
    // rqz_v1_load_game then accepts it only if the data itself starts with a valid header.
    const uint8_t *pieces[2] = {header ? header->bytes : nullptr, data};
    const size_t sizes[2] = {header ? sizeof header->bytes : 0, (size_t)length};
    switch (tk1_save_write_file_keeping(path, keep ? backup : nullptr, pieces, sizes, 2)) {
    case TK1_SAVE_OK: return RQZ_SAVE_OK;
    case TK1_SAVE_ERR_OPEN: return RQZ_SAVE_ERR_CREATE;
    case TK1_SAVE_ERR_NULL_ARGUMENT: return RQZ_SAVE_ERR_ARGUMENT;
    default: return RQZ_SAVE_ERR_IO;
    }
}

// With null data and length 0 this only checks and returns the header, which several functions
// below rely on. A length shorter than the file's data is fine, as nothing asks for the end of the
// file.
int rqz_v1_load_game(const char *path, uint8_t *data, int32_t length, RqzOwnSaveHeader *header) {
    if (!has_text(path) || length < 0 || (data && length == 0) || (!data && length > 0))
        return RQZ_SAVE_ERR_ARGUMENT;
    File f(asset_open_regular_file(path));
    if (!f.fp) return RQZ_SAVE_ERR_OPEN;
    RqzOwnSaveHeader h;
    const int code = read_header(f.fp, &h);
    if (code != RQZ_SAVE_OK) return code;
    if (length > 0) {
        // Read whole into a buffer of its own: the caller's data changes
        // only when every byte came.
        uint8_t *scratch = static_cast<uint8_t *>(std::malloc((size_t)length));
        if (!scratch) return RQZ_SAVE_ERR_IO;
        const bool got = std::fread(scratch, 1, (size_t)length, f.fp) == (size_t)length;
        if (got) std::memcpy(data, scratch, (size_t)length);
        std::free(scratch);
        if (!got) return RQZ_SAVE_ERR_IO;
    }
    if (header) *header = h;
    return RQZ_SAVE_OK;
}

int rqz_v1_load_game_bytes(const uint8_t *bytes, size_t size, uint8_t *data, int32_t length,
                           RqzOwnSaveHeader *header) {
    if (!bytes || length < 0 || (data && length == 0) || (!data && length > 0)) return RQZ_SAVE_ERR_ARGUMENT;
    // Has to come before the subtraction below, which is unsigned and would wrap to a huge size
    // for an input shorter than a header.
    if (size < RQZ_SAVE_HEADER_SIZE) return RQZ_SAVE_ERR_IO;
    RqzOwnSaveHeader h;
    std::memcpy(h.bytes, bytes, sizeof h.bytes);
    const int code = check_header(&h);
    if (code != RQZ_SAVE_OK) return code;
    if ((size_t)length > size - RQZ_SAVE_HEADER_SIZE) return RQZ_SAVE_ERR_IO;
    if (length > 0) std::memcpy(data, bytes + RQZ_SAVE_HEADER_SIZE, (size_t)length);
    if (header) *header = h;
    return RQZ_SAVE_OK;
}

int rqz_v1_save_game_auto(int slot, const uint8_t *data, int32_t length, const RqzOwnSaveHeader *header) {
    char path[RQZ_SAVE_PATH_SIZE];
    if (!rqz_v1_save_get_default_save_path(slot, path, sizeof path)) return RQZ_SAVE_ERR_ARGUMENT;
    return rqz_v1_save_game(path, data, length, header);
}

int rqz_v1_load_game_auto(int slot, uint8_t *data, int32_t length, RqzOwnSaveHeader *header) {
    char path[RQZ_SAVE_PATH_SIZE];
    if (!rqz_v1_save_get_default_save_path(slot, path, sizeof path)) return RQZ_SAVE_ERR_ARGUMENT;
    return rqz_v1_load_game(path, data, length, header);
}

int rqz_v1_f1914_load_and_deobfuscate_saved_game_header(const char *path, RqzOwnSaveHeader *header) {
    if (!header) return RQZ_SAVE_ERR_ARGUMENT;
    return rqz_v1_load_game(path, nullptr, 0, header);
}

// Reads raw bytes at a file offset, with no header check. Bad arguments give the read error here,
// not the argument one. Seeking past the end succeeds, so it is the short read that fails, and the
// buffer may be partly overwritten by then.
int rqz_v1_f1910_load_saved_game_part(const char *path, int64_t offset, uint8_t *buffer, int32_t length) {
    if (!has_text(path) || offset < 0 || length < 0 || (length > 0 && !buffer)) return RQZ_SAVE_ERR_IO;
    File f(asset_open_regular_file(path));
    if (!f.fp) return RQZ_SAVE_ERR_OPEN;
    if (fseeko(f.fp, (off_t)offset, SEEK_SET) != 0) return RQZ_SAVE_ERR_IO;
    if (length > 0 && std::fread(buffer, 1, (size_t)length, f.fp) != (size_t)length) return RQZ_SAVE_ERR_IO;
    return RQZ_SAVE_OK;
}

// The first word read always takes the key at `start`, whatever the offset. A part that begins
// inside a scrambled run needs a moved start: title B's filler starts at byte 256 with 7, so
// reading from byte 260, two words on, takes 9.
int rqz_v1_f1913_load_and_deobfuscate_saved_game_part(const char *path, int64_t offset, uint8_t *buffer,
                                                      int32_t length, int start) {
    if (length % 2 != 0) return RQZ_SAVE_ERR_IO;
    const int code = rqz_v1_f1910_load_saved_game_part(path, offset, buffer, length);
    if (code != RQZ_SAVE_OK) return code;
    for (int i = 0; i < length / 2; ++i)
        gk_put_le16(buffer + 2 * i, (uint16_t)(gk_le16(buffer + 2 * i) ^ key_at(start, i)));
    return RQZ_SAVE_OK;
}

int rqz_v1_save_backup(const char *path) {
    char backup[RQZ_SAVE_PATH_SIZE];
    if (!rqz_v1_save_get_backup_path(path, backup, sizeof backup) || std::strcmp(backup, path) == 0)
        return RQZ_SAVE_ERR_ARGUMENT;
    // A failed copy is reported with the argument code, so callers cannot tell it from a bad path.
    return copy_file(path, backup) ? RQZ_SAVE_OK : RQZ_SAVE_ERR_ARGUMENT;
}

// Copies the backup to "<path>.restore", checks that copy and only then lets it replace the save.
// Until the replacement the save is untouched, and the backup itself remains afterwards.
int rqz_v1_save_restore_backup(const char *path) {
    char backup[RQZ_SAVE_PATH_SIZE];
    if (!has_text(path) || !rqz_v1_save_get_backup_path(path, backup, sizeof backup)) return RQZ_SAVE_ERR_CREATE;
    char restore[RQZ_SAVE_PATH_SIZE + 32];
    const int n = std::snprintf(restore, sizeof restore, "%s.restore", path);
    if (n < 0 || (size_t)n >= sizeof restore) return RQZ_SAVE_ERR_IO;
    {
        // Opened only to give a missing backup its own code. The scope closes it before copy_file
        // opens it again.
        File in(asset_open_regular_file(backup));
        if (!in.fp) return RQZ_SAVE_ERR_CREATE;
    }
    if (!copy_file(backup, restore)) {
        std::remove(restore);
        return RQZ_SAVE_ERR_IO;
    }
    // A damaged backup never takes the save's place.
    RqzOwnSaveHeader h;
    // The copy is checked, not the backup, so the bytes tested are the ones that take over. Only
    // the header is examined; the data behind it is not.
    const int code = rqz_v1_load_game(restore, nullptr, 0, &h);
    if (code != RQZ_SAVE_OK) {
        std::remove(restore);
        return code == RQZ_SAVE_ERR_HEADER ? RQZ_SAVE_ERR_HEADER : RQZ_SAVE_ERR_IO;
    }
    if (!FSP_ReplaceFile(restore, path)) {
        std::remove(restore);
        return RQZ_SAVE_ERR_IO;
    }
    return RQZ_SAVE_OK;
}

int rqz_v1_save_verify_compatible(const char *path, uint32_t magic, uint16_t identity) {
    if (!has_text(path)) return RQZ_SAVE_ERR_ARGUMENT;
    RqzOwnSaveHeader h;
    const int code = rqz_v1_load_game(path, nullptr, 0, &h);
    if (code != RQZ_SAVE_OK) return code;
    return rqz_v1_save_header_magic(&h) == magic && rqz_v1_save_header_identity(&h) == identity
               ? RQZ_SAVE_OK
               : RQZ_SAVE_ERR_OTHER_GAME;
}

// Sorts a file by its first 512 bytes: 0 when it cannot be opened, 5 when it is shorter than that,
// 6 when nothing matches. No checksum is tested, so a known type says nothing about the state of
// the contents.
int rqz_v1_save_disk_type(const char *path) {
    if (!has_text(path)) return 0;
    File f(asset_open_regular_file(path));
    if (!f.fp) return 0;
    uint8_t b[RQZ_SAVE_HEADER_SIZE];
    if (std::fread(b, 1, sizeof b, f.fp) != sizeof b) return 5;
    // Bytes 27, 26 and 25 form the upper three bytes of the mark. Byte 24 is left out and only
    // tested afterwards, to choose between 3 and 1.
    const uint32_t mark = ((uint32_t)gk_le16(b + 26) << 16) | ((uint32_t)b[25] << 8);
    if (mark == 0x544B0200u) return 1;
    if (mark == 0x52305A00u) return b[24] == 1 ? 3 : 1;
    if (std::memcmp(b, "TK", 2) == 0 || std::memcmp(b, "RQZ", 3) == 0) return 2;
    return 6;
}

const char *rqz_v1_save_source_evidence() {
    return "title B own save: 512-byte header with scrambled filler and checksum, then the runtime's data";
}
