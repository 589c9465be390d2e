/*
 * Fills a record of the graphics and dungeon files found at startup and puts a 64-bit FNV-1a hash
 * over its fields, so that a later check can tell whether they changed. Filling clears the record,
 * copies the fields, marks it complete and then stores the hash; the recompute call hashes again
 * and compares. The fourth completion flag decides whether there is a hash at all, and a mismatch
 * sets a changed mark that keeps later checks failing until the record is cleared or filled anew.
 */
#include "rqz/media/rqz_v1_startup_real_receipt.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "shared/core/gk_fnv.h"

namespace {

// The seal's starting state: FNV-1a 64's own offset basis.
constexpr uint64_t kStart = 0xCBF29CE484222325ull;

struct Fnv64 {
    uint64_t h = kStart;
    void bytes(const void *p, size_t n) {
        const uint8_t *b = static_cast<const uint8_t *>(p);
        h = gk_fnv1a64_update(h, b, n);
    }
    // The closing zero is hashed too, so the texts "ab", "c" and "a", "bc" give different input.
    void text(const char *t) { bytes(t, std::strlen(t) + 1); }
    void word(uint64_t v) {
        // Fed low byte first by shifting, so the hash does not depend on the host's byte order.
        for (int i = 0; i < 8; ++i) {
            const uint8_t b = (uint8_t)(v >> (8 * i));
            bytes(&b, 1);
        }
    }
};

bool given(const char *t) { return t && t[0]; }

// A text that fits whole, or nothing: a cut path would name another file.
bool copy_text(char *field, size_t size, const char *text) {
    field[0] = 0;
    // A null text takes the value of size and is refused like one that is too long. A 33-byte
    // field takes at most 32 characters.
    const size_t n = text ? strnlen(text, size) : size;
    if (n >= size) return false;
    std::memcpy(field, text, n + 1);
    return true;
}

// The order of the fields is part of the hash: moving, adding or dropping one makes stored hashes
// fail the check.
uint64_t seal(const RqzV1StartupRealReceipt &r) {
    Fnv64 f;
    f.text(r.data_folder);
    f.text(r.graphics_path);
    f.text(r.dungeon_path);
    f.text(r.graphics_md5);
    f.text(r.dungeon_md5);
    f.word(r.graphics_size);
    f.word(r.dungeon_size);
    f.word(r.variant);
    f.word(r.graphics_kind);
    // Widened with its sign, so a mode of 0xFFFFFFFF is hashed as eight 0xFF bytes.
    f.word((uint64_t)(int64_t)(int32_t)r.mode);
    for (int i = 0; i < 3; ++i) f.word((uint64_t)(int64_t)(int32_t)r.complete[i]);
    // Zero is kept free to mean that no hash is stored, so a computed 0 becomes 1.
    return f.h <= 1 ? 1 : f.h;
}

}  // namespace

void rqz_v1_startup_real_receipt_init(RqzV1StartupRealReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

int rqz_v1_startup_real_receipt_from_profile_fields(const char *data_folder, const char *graphics_path,
                                                   const char *dungeon_path, const char *graphics_md5,
                                                   const char *dungeon_md5, uint64_t graphics_size,
                                                   uint64_t dungeon_size, uint32_t variant, uint64_t kind_and_mode,
                                                   uint64_t found, uint32_t dungeon_found,
                                                   RqzV1StartupRealReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    // The upper half is the mode and the lower half the graphics kind: 0x0000000200000001 gives
    // mode 2 and kind 1. Mode and folder are set before the checks, so a refused record still
    // carries them.
    receipt->mode = (uint32_t)(kind_and_mode >> 32);
    copy_text(receipt->data_folder, sizeof receipt->data_folder, data_folder ? data_folder : "");
    // found packs two flags, one in each 32-bit half, and both must be non-zero.
    if (!given(graphics_path) || !given(dungeon_path) || !given(graphics_md5) || !given(dungeon_md5) ||
        (uint32_t)found == 0 || (uint32_t)(found >> 32) == 0 || !dungeon_found)
        return 0;
    if (!copy_text(receipt->graphics_path, sizeof receipt->graphics_path, graphics_path) ||
        !copy_text(receipt->dungeon_path, sizeof receipt->dungeon_path, dungeon_path) ||
        !copy_text(receipt->graphics_md5, sizeof receipt->graphics_md5, graphics_md5) ||
        !copy_text(receipt->dungeon_md5, sizeof receipt->dungeon_md5, dungeon_md5)) {
        // Some fields may already be filled when a later one does not fit, so all is cleared again
        // except mode and folder.
        const uint32_t mode = receipt->mode;
        char folder[512];
        std::memcpy(folder, receipt->data_folder, sizeof folder);
        std::memset(receipt, 0, sizeof *receipt);
        receipt->mode = mode;
        std::memcpy(receipt->data_folder, folder, sizeof folder);
        return 0;
    }
    receipt->graphics_size = graphics_size;
    receipt->dungeon_size = dungeon_size;
    receipt->variant = variant;
    receipt->graphics_kind = (uint32_t)kind_and_mode;
    // Has to come before the hash is stored: the first three flags are hashed, and a zero fourth
    // flag would clear the hash.
    for (uint32_t &c : receipt->complete) c = 1;
    rqz_v1_startup_real_store_hash(receipt);
    return 1;
}

void rqz_v1_startup_real_store_hash(RqzV1StartupRealReceipt *r) {
    if (!r) return;
    if (r->complete[3] == 0) {
        r->hash = 0;
        r->hash_text[0] = 0;
        return;
    }
    r->hash = seal(*r);
    std::snprintf(r->hash_text, sizeof r->hash_text, "%016llx", (unsigned long long)r->hash);
}

int rqz_v1_startup_real_receipt_recompute_hash(RqzV1StartupRealReceipt *r) {
    if (!r) return 0;
    // An incomplete record has nothing to compare and passes with its hash cleared; one already
    // marked as changed fails.
    if (r->complete[3] == 0 || r->changed) {
        r->hash = 0;
        r->hash_text[0] = 0;
        return r->changed ? 0 : 1;
    }
    // Storing the new hash overwrites number and text, so both old values are set aside first.
    const uint64_t kept = r->hash;
    char kept_text[sizeof r->hash_text];
    std::memcpy(kept_text, r->hash_text, sizeof kept_text);
    rqz_v1_startup_real_store_hash(r);
    // Without an earlier hash there is nothing to contradict, and the new one is adopted.
    if (kept == 0 || !kept_text[0]) return r->hash && r->hash_text[0] ? 1 : 0;
    if (kept == r->hash && std::strcmp(kept_text, r->hash_text) == 0) return 1;
    r->changed = 1;
    r->hash = 0;
    r->hash_text[0] = 0;
    return 0;
}

int rqz_v1_startup_real_path_size(const char *path, uint64_t *out_size) {
    if (out_size) *out_size = 0;
    if (!given(path) || !out_size) return 0;
    char host[512];
    // For "disk.img::member" the size of disk.img is returned, not that of the member.
    const char *sep = std::strstr(path, "::");
    const size_t n = sep ? (size_t)(sep - path) : std::strlen(path);
    if (n == 0 || n >= sizeof host) return 0;
    std::memcpy(host, path, n);
    host[n] = 0;
    struct stat st;
    if (stat(host, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return 0;
    *out_size = (uint64_t)st.st_size;
    return 1;
}

const char *rqz_v1_startup_real_result_name(int code) {
    switch (code) {
    case 0: return "RQZ_V1_STARTUP_REAL_OK";
    case -1: return "RQZ_V1_STARTUP_REAL_ERR_ARGUMENT";
    case -2: return "RQZ_V1_STARTUP_REAL_ERR_NO_DATA_DIR";
    case -3: return "RQZ_V1_STARTUP_REAL_ERR_BOOT_SCAN";
    default: return "RQZ_V1_STARTUP_REAL_ERR_UNKNOWN";
    }
}
