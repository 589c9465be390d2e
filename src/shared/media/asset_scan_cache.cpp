#include "shared/media/asset_scan_cache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "shared/core/asset_file_io.h"
#include "shared/media/asset_scan_diag.h"
#include "shared/media/asset_scan_index.h"
#include "shared/media/asset_work_pool.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/fsp_user_file.h"
#include "platform/platform_core.h"

static AssetScanCache s_scan_cache_storage;
// The identity of the cache file the entries are the parse of, with
// nothing changed since: a later activation that finds the file with that
// identity takes the entries as they are, without reading it (a rescan in
// the same process, as the launcher makes, reads nothing it holds).
// File times tick coarsely (a few milliseconds), so a file rewritten in
// place to the same size within a tick of the last look would keep its
// identity: one is trusted only while its modification time lies well
// before the look, and the cache writes its file with a time set that far
// back, so any later write shows.
struct ScacheFileIdentity {
    bool valid = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime {}, ctime {};
};
static ScacheFileIdentity s_file_identity;
// A file read whole for want of its index, every line of it an entry of its
// own key: the text its keys lie in and the file's identity, so that an
// activation that changes nothing writes the index it lacked (and leaves
// the text as it is) instead of every later one reading it whole again.
static const char *s_unindexed_text = nullptr;
static ScacheFileIdentity s_unindexed_identity;

static ScacheFileIdentity scache_identity_of(const struct stat &st) {
    ScacheFileIdentity id;
    id.valid = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = st.st_mtim;
    id.ctime = st.st_ctim;
    return id;
}

enum : int { SCACHE_TRUSTED_AGE_SEC = 2 };

// The file's identity, when its modification time lies far enough back for
// a later write to show in it; invalid otherwise.
static ScacheFileIdentity scache_trusted_identity(const struct stat &st) {
    struct timespec now {};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 || st.st_mtim.tv_sec > now.tv_sec - SCACHE_TRUSTED_AGE_SEC + 1 ||
        (st.st_mtim.tv_sec == now.tv_sec - SCACHE_TRUSTED_AGE_SEC + 1 && st.st_mtim.tv_nsec > now.tv_nsec)) {
        return ScacheFileIdentity{};
    }
    return scache_identity_of(st);
}

static bool scache_same_file(const ScacheFileIdentity &a, const ScacheFileIdentity &b) {
    return a.valid && b.valid && a.dev == b.dev && a.ino == b.ino && a.size == b.size &&
           a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec && a.ctime.tv_sec == b.ctime.tv_sec &&
           a.ctime.tv_nsec == b.ctime.tv_nsec;
}

// The entries' keys: the parsed file text (its lines split in place, the
// key of each line ends at its first tab) and blocks for the keys stored
// since, none of which ever moves.
struct ScacheKeyStore {
    enum : size_t { kBlock = 256u << 10 };
    std::vector<std::unique_ptr<char[]>> blocks;
    char *block = nullptr;  // the block keys are added to
    size_t used = 0, room = 0;
};
static ScacheKeyStore *s_keys = nullptr;

static void scache_keys_forget(void) {
    delete s_keys;
    s_keys = nullptr;
}

// A copy of the key that lives as long as the cache's entries; null
// without memory.
static const char *scache_key_keep(const char *key) {
    const size_t n = std::strlen(key) + 1;
    try {
        if (!s_keys) s_keys = new ScacheKeyStore();
        if (!s_keys->block || s_keys->room - s_keys->used < n) {
            const size_t room = std::max<size_t>(ScacheKeyStore::kBlock, n);
            s_keys->blocks.emplace_back(new char[room]);
            s_keys->block = s_keys->blocks.back().get();
            s_keys->used = 0;
            s_keys->room = room;
        }
    } catch (...) {
        return nullptr;
    }
    char *at = s_keys->block + s_keys->used;
    std::memcpy(at, key, n);
    s_keys->used += n;
    return at;
}

// Hands the parsed text to the store: its keys are the loaded entries'.
static bool scache_keys_adopt(std::unique_ptr<char[]> text) {
    try {
        if (!s_keys) s_keys = new ScacheKeyStore();
        s_keys->blocks.push_back(std::move(text));
        return true;
    } catch (...) {
        return false;
    }
}

// The number the entries seen in this activation carry.
static int32_t s_seen_serial = 1;

// Entries held in memory at most (the index of twice as many slots must
// stay within its 2^30).
enum : int32_t { SCACHE_HELD_MAX = 1 << 28 };
// The entries the file keeps; ASSET_SCAN_CACHE_MAX_ENTRIES unless a test or
// bench set another (asset_scan_cache_set_entry_limit).
static int32_t s_entry_limit = ASSET_SCAN_CACHE_MAX_ENTRIES;
static AssetScanCache *s_scan_cache = nullptr;
static int s_scan_cache_batch_depth = 0;
// The cache belongs to the thread that activated it: only that thread sees
// it active, so a thread that hashes beside a running scan (the launcher's
// main thread beside its scan worker) reads nothing the scan writes and
// hashes its files itself.
static thread_local int s_cache_owner = 0;

// The notes of the current activation (see scache_note_lookup): an open
// addressing table of their own, for they are looked up by the walks once
// per file and walk.
struct ScacheNoteSlot {
    char *path;  // allocated; null for an empty slot
    int64_t mtime_sec, mtime_nsec, ctime_sec, ctime_nsec, size;
    uint64_t dev, ino;
    AssetScanFileNote note;
};
static ScacheNoteSlot *s_notes = nullptr;
static uint32_t s_notes_size = 0;  // a power of two, or 0
static uint32_t s_notes_count = 0;

static const char k_cache_file_name[] = "asset_scan_cache_v2.dat";
static const char k_index_file_name[] = "asset_scan_cache_v2.idx";
// The key hash the index file's table holds (scache_key_hash): an index
// made with another is refused.
enum : uint32_t { SCACHE_INDEX_HASH_KIND = 1 };

// While the cache answers from its file through the index beside it: both
// mapped, nothing parsed but the lines a scan asks for. Every change of an
// entry first takes the whole file into memory (scache_materialize), so
// this state is only ever read. The entries' positions are the lines'
// numbers, as they are once the file is parsed whole.
struct ScacheLazy {
    const char *text = nullptr;
    size_t text_size = 0;
    const uint8_t *bytes = nullptr;  // the index file
    size_t size = 0;
    AssetScanIndex ix{};
    ScacheFileIdentity text_id;
    // The lines a lookup of this activation matched (see AssetScanCacheEntry
    // seen); allocated at the first, on the owning thread.
    uint8_t *seen = nullptr;
};
static ScacheLazy *s_lazy = nullptr;

static void scache_lazy_forget(void) {
    if (!s_lazy) return;
    if (s_lazy->text) ::munmap(const_cast<char *>(s_lazy->text), s_lazy->text_size);
    if (s_lazy->bytes) ::munmap(const_cast<uint8_t *>(s_lazy->bytes), s_lazy->size);
    std::free(s_lazy->seen);
    delete s_lazy;
    s_lazy = nullptr;
}

// An entry read from a line of the file, with the line's text it points into.
struct ScacheRead {
    AssetScanCacheEntry e;
    char text[800];
};

static int scache_parse_line(char *line, AssetScanCacheEntry *e);
static uint32_t scache_key_hash(const char *key);

// Line i of the file as an entry, as a load would have taken it; false for
// a line a load would have skipped, or none. On any thread.
static bool scache_lazy_read(int32_t i, ScacheRead *r) {
    const char *line;
    size_t len;
    if (!s_lazy || i < 0 || !asset_scan_index_line(&s_lazy->ix, (uint32_t)i, &line, &len)) return false;
    if (len > 798 || std::memchr(line, '\0', len)) return false;
    std::memcpy(r->text, line, len);
    while (len > 0 && r->text[len - 1] == '\r') --len;
    r->text[len] = '\0';
    return scache_parse_line(r->text, &r->e) != 0;
}

// The line holding this key, or -1. On any thread.
static int32_t scache_lazy_find(const char *key) {
    const int64_t i = asset_scan_index_find(&s_lazy->ix, key, std::strlen(key), scache_key_hash(key));
    return i >= 0 && i <= INT32_MAX ? (int32_t)i : -1;
}

static void scache_lazy_mark_seen(int32_t i) {
    if (!s_lazy || i < 0 || (uint32_t)i >= s_lazy->ix.count) return;
    if (!s_lazy->seen) s_lazy->seen = static_cast<uint8_t *>(std::calloc(s_lazy->ix.count, 1));
    if (s_lazy->seen) s_lazy->seen[i] = 1;
}

static bool scache_lazy_seen(int32_t i) {
    return s_lazy && s_lazy->seen && i >= 0 && (uint32_t)i < s_lazy->ix.count && s_lazy->seen[i];
}

// ---------------------------------------------------------------- helpers

// The hash of the key index and the notes: eight bytes a step, where a
// byte a step made the hash most of a lookup's own work.
static uint32_t scache_key_hash(const char *key) {
    const size_t n = std::strlen(key);
    uint64_t h = 0x9e3779b97f4a7c15ull ^ (uint64_t)n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, key + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    if (i < n) std::memcpy(&tail, key + i, n - i);
    h = (h ^ tail) * 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 32;
    return (uint32_t)h;
}

// A zeroed table for the open addressing tables, written through once
// here: calloc hands over fresh pages unwritten, the lookups then read
// every slot before writing it, and each page's first write after that
// read made the system flush every core's view of the mapping (one
// interrupt per worker thread, per page), most of the merging time of a
// cold scan of many files. The fill goes through a pointer the compiler
// cannot see through, as it would otherwise make the pair a calloc again.
static void *(*volatile s_scache_fill)(void *, int, size_t) = std::memset;

static void *scache_zeroed(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    const size_t bytes = count * size;
    void *p = std::malloc(bytes > 0 ? bytes : 1);
    if (p) s_scache_fill(p, 0, bytes);
    return p;
}

static int scache_is_hex32(const char *s, int lower_only) {
    if (!s) return 0;
    for (int i = 0; i < 32; ++i) {
        char c = s[i];
        int ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (!lower_only && c >= 'A' && c <= 'F');
        if (!ok) return 0;
    }
    return s[32] == '\0';
}

// A key goes into a line of the file as it is, so it may not hold the
// field or line separators.
static int scache_key_ok(const char *key) {
    if (!key || !key[0]) return 0;
    size_t n = std::strcspn(key, "\t\r\n");
    return key[n] == '\0' && n < ASSET_SCAN_CACHE_KEY_BYTES;
}

static void scache_identity_from_stat(AssetScanCacheEntry *e, const struct stat *st) {
    e->mtime_sec = (int64_t)st->st_mtim.tv_sec;
    e->mtime_nsec = (int64_t)st->st_mtim.tv_nsec;
    e->ctime_sec = (int64_t)st->st_ctim.tv_sec;
    e->ctime_nsec = (int64_t)st->st_ctim.tv_nsec;
    e->size = (int64_t)st->st_size;
    // The whole device number is kept; writing and reading use the same
    // widening, which is all the file needs.
    e->dev = (uint64_t)st->st_dev;
    e->ino = (uint64_t)st->st_ino;
}

static int scache_identity_equal(const AssetScanCacheEntry *e, const struct stat *st) {
    AssetScanCacheEntry now;
    scache_identity_from_stat(&now, st);
    return e->mtime_sec == now.mtime_sec && e->mtime_nsec == now.mtime_nsec && e->ctime_sec == now.ctime_sec &&
           e->ctime_nsec == now.ctime_nsec && e->size == now.size && e->dev == now.dev && e->ino == now.ino;
}

// ---------------------------------------------------------------- keys
//
// A key names its file by the resolved path of the folder holding it
// (links, ".", "..", repeated and trailing slashes resolved), so every
// spelling of a collection folder (absolute, relative, "dir/", "dir/./")
// finds the same entries and none is stored twice. The file's own name and
// what follows it ("::member", a marker) are kept as given, so a file that
// is itself a link keeps its name. Resolved folders are remembered for the
// activation, on the thread that owns it.

static std::unordered_map<std::string, std::string> *s_resolved_dirs = nullptr;
// The folder asked last and its answer: a walk asks for every file of a
// folder in turn, so most keys are made without the table.
static std::string *s_last_dir = nullptr;
static std::string *s_last_resolved = nullptr;

static void scache_resolved_forget(void) {
    delete s_resolved_dirs;
    s_resolved_dirs = nullptr;
    delete s_last_dir;
    s_last_dir = nullptr;
    delete s_last_resolved;
    s_last_resolved = nullptr;
}

// Length of a key's file part: up to its first "::" or marker.
static size_t scache_file_part(const char *key) {
    const char *end = key + std::strlen(key);
    const char *sep = std::strstr(key, "::");
    const char *mark = std::strstr(key, "@glimmerak-");
    if (sep && sep < end) end = sep;
    if (mark && mark < end) end = mark;
    return (size_t)(end - key);
}

// The folder resolved, "" when it cannot be.
static std::string scache_resolve_dir(const std::string &dir) {
    if (s_cache_owner && s_resolved_dirs) {
        auto it = s_resolved_dirs->find(dir);
        if (it != s_resolved_dirs->end()) return it->second;
    }
    std::string resolved;
    // A folder that is no link, inside a folder resolved before, is that
    // folder's answer and its own name: one status read, where resolving
    // the whole path again would read the status of every folder above it.
    size_t end = dir.size();
    while (end > 1 && dir[end - 1] == '/') --end;
    const std::string folder = dir.substr(0, end);
    const size_t slash = folder.rfind('/');
    const std::string name = slash == std::string::npos ? std::string() : folder.substr(slash + 1);
    struct stat st;
    if (s_cache_owner && slash != std::string::npos && slash > 0 && !name.empty() && name != "." && name != ".." &&
        ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        const std::string parent = scache_resolve_dir(folder.substr(0, slash));
        if (!parent.empty()) resolved = parent + (parent.back() == '/' ? "" : "/") + name;
    }
    char buf[4096];
    if (resolved.empty() && FSP_ResolvePhysicalPath(buf, sizeof buf, dir.c_str())) resolved = buf;
    if (s_cache_owner) {
        if (!s_resolved_dirs) s_resolved_dirs = new std::unordered_map<std::string, std::string>();
        (*s_resolved_dirs)[dir] = resolved;
    }
    return resolved;
}

// The resolved form of the folder part path[0, name) ("." when empty) in
// *out; false when it cannot be resolved.
static bool scache_resolve_dir_of(const char *path, size_t name, std::string *out) {
    if (s_cache_owner && s_last_dir && s_last_dir->size() == name && std::memcmp(s_last_dir->data(), path, name) == 0) {
        *out = *s_last_resolved;
        return !out->empty();
    }
    const std::string dir = name == 0 ? std::string(".") : std::string(path, name);
    *out = scache_resolve_dir(dir);
    if (s_cache_owner) {
        if (!s_last_dir) {
            s_last_dir = new std::string();
            s_last_resolved = new std::string();
        }
        s_last_dir->assign(path, name);
        *s_last_resolved = *out;
    }
    return !out->empty();
}

int asset_scan_cache_key(const char *path, char out[ASSET_SCAN_CACHE_KEY_BYTES]) {
    if (!path || !out) return 0;
    const size_t n = std::strlen(path);
    try {
        const size_t file = scache_file_part(path);
        size_t name = file;
        while (name > 0 && path[name - 1] != '/') --name;
        // Kept for the thread: the key is made without allocating.
        thread_local std::string resolved;
        if (name < file && scache_resolve_dir_of(path, name, &resolved)) {
            const size_t slash = resolved.back() != '/' ? 1 : 0;
            const size_t len = resolved.size() + slash + (n - name);
            if (len < ASSET_SCAN_CACHE_KEY_BYTES) {
                std::memcpy(out, resolved.data(), resolved.size());
                if (slash) out[resolved.size()] = '/';
                std::memcpy(out + resolved.size() + slash, path + name, n - name + 1);
                return 1;
            }
        }
    } catch (...) {
        // Without memory the key stays as spelled.
    }
    if (n >= ASSET_SCAN_CACHE_KEY_BYTES) {
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, path, n + 1);
    return 1;
}

int asset_scan_cache_folder_key(const char *dir, char out[ASSET_SCAN_CACHE_KEY_BYTES]) {
    if (!dir || !out) return 0;
    out[0] = '\0';
    try {
        const std::string resolved = scache_resolve_dir(dir[0] ? std::string(dir) : std::string("."));
        if (resolved.empty() || resolved.size() >= ASSET_SCAN_CACHE_KEY_BYTES) return 0;
        std::memcpy(out, resolved.c_str(), resolved.size() + 1);
        return 1;
    } catch (...) {
        return 0;
    }
}

int asset_scan_cache_inside(const char *key, const char *archive, const char *filed,
                            char out[ASSET_SCAN_CACHE_KEY_BYTES]) {
    if (!key || !archive || !filed || !out) return 0;
    const size_t an = std::strlen(archive);
    const size_t fn = std::strlen(filed);
    const char *rest = nullptr;
    const char *spelling = key;
    if (std::strncmp(key, archive, an) == 0 && key[an] == ':' && key[an + 1] == ':') {
        rest = "";
    } else if (std::strncmp(key, filed, fn) == 0 && key[fn] == ':' && key[fn + 1] == ':') {
        spelling = archive;
        rest = key + fn;
    }
    if (!rest) return 0;
    const int n = std::snprintf(out, ASSET_SCAN_CACHE_KEY_BYTES, "%s%s", spelling, rest);
    if (n < 0 || n >= (int)ASSET_SCAN_CACHE_KEY_BYTES) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------- members
//
// Entry positions by the archive part of their key (the text before its
// first "::"), for the readers that go through an archive's members. Keys
// never change in place and entries are only appended, except when a full
// cache gives one up: the index follows the count, and is made again after
// such a replacement. Built on the owning thread only.

static std::unordered_map<std::string, std::vector<int32_t>> *s_inside_index = nullptr;
static int32_t s_inside_indexed = 0;

static void scache_inside_forget(void) {
    delete s_inside_index;
    s_inside_index = nullptr;
    s_inside_indexed = 0;
}

static bool scache_inside_update(const AssetScanCache *c) {
    try {
        if (!s_inside_index) {
            s_inside_index = new std::unordered_map<std::string, std::vector<int32_t>>();
            s_inside_indexed = 0;
        }
        for (; s_inside_indexed < c->count; ++s_inside_indexed) {
            const char *key = c->entries[s_inside_indexed].path;
            const char *sep = std::strstr(key, "::");
            if (!sep) continue;
            (*s_inside_index)[std::string(key, (size_t)(sep - key))].push_back(s_inside_indexed);
        }
        return true;
    } catch (...) {
        scache_inside_forget();
        return false;
    }
}

// The lines inside the archive, as spelled or as filed, are the runs of
// the file's key order that begin with either and "::". A visit that
// changes the cache takes the file whole (scache_materialize); the lines'
// numbers are then the entries' positions, so the visit goes on there.
static void scache_lazy_visit_inside(const AssetScanCache *c, const char *archive, const char *filed,
                                     AssetScanCacheInsideVisit visit, void *user) {
    std::vector<int32_t> positions;
    try {
        const bool same = std::strcmp(archive, filed) == 0;
        for (const char *s : {archive, filed}) {
            if (s == filed && same) break;
            const std::string prefix = std::string(s) + "::";
            uint32_t lo = 0, hi = 0;
            asset_scan_index_prefix(&s_lazy->ix, prefix.data(), prefix.size(), &lo, &hi);
            for (uint32_t k = lo; k < hi; ++k) positions.push_back((int32_t)asset_scan_index_by_key(&s_lazy->ix, k));
        }
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    } catch (...) {
        return;
    }
    char spelled[ASSET_SCAN_CACHE_KEY_BYTES];
    for (const int32_t pos : positions) {
        ScacheRead r;
        const AssetScanCacheEntry *e = nullptr;
        if (s_lazy) {
            if (scache_lazy_read(pos, &r)) e = &r.e;
        } else if (pos >= 0 && pos < c->count) {
            e = &c->entries[pos];
        }
        if (e && asset_scan_cache_inside(e->path, archive, filed, spelled) && !visit(e, spelled, user)) return;
    }
}

void scache_visit_inside(const AssetScanCache *c, const char *archive, const char *filed,
                         AssetScanCacheInsideVisit visit, void *user) {
    if (!c || !archive || !filed || !visit) return;
    if (s_lazy) {
        scache_lazy_visit_inside(c, archive, filed, visit, user);
        return;
    }
    char spelled[ASSET_SCAN_CACHE_KEY_BYTES];
    if (!s_cache_owner || c != s_scan_cache || std::strstr(archive, "::") || std::strstr(filed, "::") ||
        !scache_inside_update(c)) {
        // Without the index (another thread's cache, no memory) every entry is asked.
        for (int32_t i = 0; i < c->count; ++i) {
            const AssetScanCacheEntry *e = &c->entries[i];
            if (asset_scan_cache_inside(e->path, archive, filed, spelled) && !visit(e, spelled, user)) return;
        }
        return;
    }
    // The archive as spelled and as filed: both buckets, merged in entry
    // order into a list of this call's own, since a visit may store entries
    // (and so change the index).
    std::vector<int32_t> positions;
    try {
        auto it = s_inside_index->find(archive);
        if (it != s_inside_index->end()) positions = it->second;
        if (std::strcmp(archive, filed) != 0) {
            it = s_inside_index->find(filed);
            if (it != s_inside_index->end()) {
                std::vector<int32_t> merged(positions.size() + it->second.size());
                std::merge(positions.begin(), positions.end(), it->second.begin(), it->second.end(), merged.begin());
                positions.swap(merged);
            }
        }
    } catch (...) {
        return;
    }
    for (const int32_t pos : positions) {
        if (pos >= c->count) continue;
        const AssetScanCacheEntry *e = &c->entries[pos];
        if (asset_scan_cache_inside(e->path, archive, filed, spelled) && !visit(e, spelled, user)) return;
    }
}

// Entry positions by digest, for the inventory's answers: without it every
// question went through the whole cache, and a scan asks one per digest of
// every list it searches. Follows the count like the index of archives;
// an entry whose digest changes in place is added to its new digest's
// positions (the old ones are told apart by their digest when read).
// Kept as (the digest's first 16 hexadecimal digits, position) pairs: a
// sorted run and a short unsorted tail of the latest, merged into the run
// as the tail grows. A table of digest texts to position lists cost an
// allocation or two per entry and was most of the first inventory
// question's time on a large collection. Positions whose digest merely
// begins the same are told apart by the reader, which compares the whole
// digest of every position it is given.
struct ScacheMd5Index {
    std::vector<std::pair<uint64_t, int32_t>> sorted;
    std::vector<std::pair<uint64_t, int32_t>> tail;
};
static ScacheMd5Index *s_md5_index = nullptr;
static int32_t s_md5_indexed = 0;
enum : size_t { SCACHE_MD5_TAIL_MAX = 1024 };

// The first 16 digits of a lower-case digest text; false for any other text.
static bool scache_md5_key(const char *md5, uint64_t *out) {
    uint64_t v = 0;
    for (int i = 0; i < 16; ++i) {
        const char c = md5[i];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        v = (v << 4) | (uint64_t)d;
    }
    *out = v;
    return true;
}

static void scache_md5_forget(void) {
    delete s_md5_index;
    s_md5_index = nullptr;
    s_md5_indexed = 0;
}

static void scache_md5_add(const AssetScanCache *c, int32_t pos) {
    uint64_t key;
    if (scache_md5_key(c->entries[pos].md5, &key)) s_md5_index->tail.emplace_back(key, pos);
}

static bool scache_md5_update(const AssetScanCache *c) {
    try {
        if (!s_md5_index) {
            s_md5_index = new ScacheMd5Index();
            s_md5_indexed = 0;
        }
        for (; s_md5_indexed < c->count; ++s_md5_indexed) scache_md5_add(c, s_md5_indexed);
        ScacheMd5Index &x = *s_md5_index;
        if (x.tail.size() > SCACHE_MD5_TAIL_MAX) {
            std::sort(x.tail.begin(), x.tail.end());
            const size_t run = x.sorted.size();
            x.sorted.insert(x.sorted.end(), x.tail.begin(), x.tail.end());
            std::inplace_merge(x.sorted.begin(), x.sorted.begin() + (std::ptrdiff_t)run, x.sorted.end());
            x.tail.clear();
        }
        return true;
    } catch (...) {
        scache_md5_forget();
        return false;
    }
}

// The positions that may hold this digest, in no order.
static void scache_md5_positions(const char *md5, std::vector<int32_t> *out) {
    uint64_t key;
    if (!s_md5_index || !md5 || !scache_md5_key(md5, &key)) return;
    const ScacheMd5Index &x = *s_md5_index;
    const std::pair<uint64_t, int32_t> lo{key, INT32_MIN};
    for (auto it = std::lower_bound(x.sorted.begin(), x.sorted.end(), lo); it != x.sorted.end() && it->first == key;
         ++it) {
        out->push_back(it->second);
    }
    for (const auto &t : x.tail) {
        if (t.first == key) out->push_back(t.second);
    }
}

// An entry at pos took a new digest in place.
static void scache_md5_moved(const AssetScanCache *c, int32_t pos) {
    if (!s_md5_index || pos >= s_md5_indexed) return;
    try {
        scache_md5_add(c, pos);
    } catch (...) {
        scache_md5_forget();
    }
}

// Roots walked to their end during this activation, as spelled and as
// resolved (see asset_scan_cache_note_complete_root).
static std::vector<std::string> *s_complete_roots = nullptr;

static void scache_complete_roots_forget(void) {
    delete s_complete_roots;
    s_complete_roots = nullptr;
}

// The indexes of archives and digests follow the entries and stay with
// them from one activation to the next; what is learned of the files
// themselves (notes, resolved folders, complete roots) is forgotten.
static void scache_notes_forget(void) {
    scache_complete_roots_forget();
    scache_resolved_forget();
    for (uint32_t i = 0; i < s_notes_size; ++i) std::free(s_notes[i].path);
    std::free(s_notes);
    s_notes = nullptr;
    s_notes_size = 0;
    s_notes_count = 0;
}

// Forgets the entries held, and the file's mapping. The entry array is
// kept for the next activation: the record lives for the process and is
// reset in place.
static void scache_entries_forget(AssetScanCache *c) {
    scache_lazy_forget();
    scache_inside_forget();
    scache_md5_forget();
    scache_keys_forget();
    s_file_identity = ScacheFileIdentity{};
    std::free(c->index);
    c->index = nullptr;
    c->index_size = 0;
    c->count = 0;
}

// Forgets every entry and what was learned of the files.
static void scache_clear(AssetScanCache *c) {
    scache_notes_forget();
    scache_entries_forget(c);
    c->changed = 0;
    c->full = 0;
    c->index_builds = 0;
}

static bool scache_materialize(AssetScanCache *c);

// The entries grow past what the file keeps: a scan holds every digest it
// learns until its batch ends, so that its later finds never read a file
// again, and only the file is bounded (scache_save).
int32_t asset_scan_cache_entry_limit(void) { return s_entry_limit; }

void asset_scan_cache_set_entry_limit(int32_t limit) {
    s_entry_limit = limit > 0 && limit <= ASSET_SCAN_CACHE_MAX_ENTRIES ? limit : ASSET_SCAN_CACHE_MAX_ENTRIES;
}

// Room for at least `want` entries, the new part's pages taken at once
// rather than a fault each.
static int scache_reserve(AssetScanCache *c, int64_t want) {
    if (want <= c->capacity) return 1;
    if (want > SCACHE_HELD_MAX) return 0;
    const int32_t old = c->capacity;
    void *p = std::realloc(c->entries, (size_t)want * sizeof(AssetScanCacheEntry));
    if (!p) return 0;
    c->entries = static_cast<AssetScanCacheEntry *>(p);
    c->capacity = (int32_t)want;
    PLAT_TakePages(c->entries + old, (size_t)(want - old) * sizeof(AssetScanCacheEntry));
    return 1;
}

static int scache_grow(AssetScanCache *c) {
    if (c->capacity >= SCACHE_HELD_MAX) return 0;
    int64_t cap = c->capacity ? (int64_t)c->capacity * 2 : (int64_t)ASSET_SCAN_CACHE_INITIAL_CAPACITY;
    return scache_reserve(c, std::min<int64_t>(cap, SCACHE_HELD_MAX));
}

// Position of the entry with this key through the index or by a search, or -1.
static int32_t scache_find_key(const AssetScanCache *c, const char *key) {
    if (!c || !key) return -1;
    if (s_lazy) return scache_lazy_find(key);
    if (c->count <= 0) return -1;
    if (c->index && c->index_size > 0) {
        const uint32_t mask = (uint32_t)c->index_size - 1;
        const uint32_t hash = scache_key_hash(key);
        uint32_t slot = hash & mask;
        const uint32_t start = slot;
        do {
            const AssetScanCacheSlot &v = c->index[slot];
            if (v.at == 0) return -1;
            if (v.hash == hash) {
                // The identity the caller reads next lies before the key:
                // both are fetched at once.
                __builtin_prefetch(&c->entries[v.at - 1]);
                if (std::strcmp(c->entries[v.at - 1].path, key) == 0) return v.at - 1;
            }
            slot = (slot + 1) & mask;
        } while (slot != start);
        return -1;
    }
    for (int32_t i = 0; i < c->count; ++i) {
        if (std::strcmp(c->entries[i].path, key) == 0) return i;
    }
    return -1;
}

// Places entry `at` in the index unless an equal key is there already: of
// equal keys only the first is placed, so the first is the one found.
static void scache_index_place(AssetScanCache *c, int32_t at) {
    const uint32_t mask = (uint32_t)c->index_size - 1;
    const char *key = c->entries[at].path;
    const uint32_t hash = c->entries[at].key_hash;
    uint32_t slot = hash & mask;
    while (c->index[slot].at != 0) {
        const AssetScanCacheSlot &v = c->index[slot];
        if (v.hash == hash && std::strcmp(c->entries[v.at - 1].path, key) == 0) return;
        slot = (slot + 1) & mask;
    }
    c->index[slot].at = at + 1;
    c->index[slot].hash = hash;
}

int scache_index_rebuild(AssetScanCache *c, int32_t plan_count) {
    if (!c) return 0;
    std::free(c->index);
    c->index = nullptr;
    c->index_size = 0;
    if (plan_count < c->count) plan_count = c->count;
    int64_t want = (int64_t)plan_count * 2;
    int64_t size = 1024;
    while (size < want) {
        size *= 2;
        if (size > ((int64_t)1 << 30)) return 0;
    }
    AssetScanCacheSlot *idx = static_cast<AssetScanCacheSlot *>(scache_zeroed((size_t)size, sizeof *idx));
    if (!idx) return 0;
    ++c->index_builds;
    c->index = idx;
    c->index_size = (int32_t)size;
    for (int32_t i = 0; i < c->count; ++i) scache_index_place(c, i);
    return 1;
}

// ------------------------------------------------------------ lookups/stores

static int32_t scache_lookup_filed(const AssetScanCache *c, const char *key, const struct stat *st, ScacheRead *r);

// The entry a lookup just found at pos: held, or read into r from the file.
static const AssetScanCacheEntry *scache_found(const AssetScanCache *c, int32_t pos, const ScacheRead *r) {
    return s_lazy ? &r->e : &c->entries[pos];
}

// The entry of this key, filed (its folder resolved) or as spelled; the
// filed form is given, so no folder is resolved here and nothing marked.
static int32_t scache_entry_for_filed(const AssetScanCache *c, const char *filed, const char *spelled,
                                      const struct stat *st, ScacheRead *r) {
    int32_t pos = scache_lookup_filed(c, filed, st, r);
    if (pos < 0 && std::strcmp(filed, spelled) != 0) pos = scache_lookup_filed(c, spelled, st, r);
    return pos;
}

// The entry of this key and identity, or -1. Entries filed under the key
// as spelled (by an older program, or for a folder that could not be
// resolved then) still answer.
static int32_t scache_entry_for(const AssetScanCache *c, const char *key, const struct stat *st, ScacheRead *r) {
    char canonical[ASSET_SCAN_CACHE_KEY_BYTES];
    const int32_t pos = scache_entry_for_filed(c, asset_scan_cache_key(key, canonical) ? canonical : key, key, st, r);
    // The status asked now matched: the file is there, and pruning need not
    // ask for it again.
    if (pos >= 0) {
        if (s_lazy) {
            scache_lazy_mark_seen(pos);
        } else {
            c->entries[pos].seen = s_seen_serial;
        }
    }
    return pos;
}

int scache_lookup(const AssetScanCache *c, const char *key, const struct stat *st, char out_md5[33]) {
    if (!c || !key || !st || !out_md5) return 0;
    ScacheRead r;
    const int32_t pos = scache_entry_for(c, key, st, &r);
    if (pos < 0) return 0;
    std::memcpy(out_md5, scache_found(c, pos, &r)->md5, 33);
    return 1;
}

int scache_kind_lookup(const AssetScanCache *c, const char *key, const struct stat *st, int32_t *out_kind) {
    if (!c || !key || !st || !out_kind) return 0;
    ScacheRead r;
    const int32_t pos = scache_entry_for(c, key, st, &r);
    if (pos < 0 || scache_found(c, pos, &r)->kind < 0) return 0;
    *out_kind = scache_found(c, pos, &r)->kind;
    return 1;
}

int scache_kind_put(AssetScanCache *c, const char *key, const struct stat *st, int32_t kind) {
    if (!c || !key || !st || kind < 0 || kind > 63) return 0;
    ScacheRead r;
    int32_t pos = scache_entry_for(c, key, st, &r);
    if (pos < 0) return 0;
    if (scache_found(c, pos, &r)->kind == kind) return 1;
    if (s_lazy) {
        if (!scache_materialize(c)) return 0;
        pos = scache_entry_for(c, key, st, &r);
        if (pos < 0) return 0;
    }
    c->entries[pos].kind = kind;
    c->changed = 1;
    return 1;
}

static const char k_kind_mark[] = "@glimmerak-kind-v1";
static const char k_members_complete[] = "@glimmerak-members-complete-v2";

static int scache_kind_mark_key(const char *path, char key[ASSET_SCAN_CACHE_KEY_BYTES]) {
    const int n = std::snprintf(key, ASSET_SCAN_CACHE_KEY_BYTES, "%s%s", path, k_kind_mark);
    return n > 0 && n < (int)ASSET_SCAN_CACHE_KEY_BYTES;
}

int scache_file_lookup(const AssetScanCache *c, const char *path, const struct stat *st, char out_md5[33],
                       int32_t *kind) {
    if (kind) *kind = -1;
    if (!c || !path || !st || !out_md5) return 0;
    ScacheRead r;
    const int32_t pos = scache_entry_for(c, path, st, &r);
    if (pos >= 0) {
        const AssetScanCacheEntry *e = scache_found(c, pos, &r);
        std::memcpy(out_md5, e->md5, 33);
        if (kind) *kind = e->kind;
        return 1;
    }
    char mark[ASSET_SCAN_CACHE_KEY_BYTES];
    if (kind && scache_kind_mark_key(path, mark)) scache_kind_lookup(c, mark, st, kind);
    return 0;
}

int scache_file_facts(const AssetScanCache *c, const char *folder_key, const char *path, size_t name_at,
                      const struct stat *st, const char *marker, AssetScanFileFacts *out) {
    if (!c || !folder_key || !path || !st || !out) return 0;
    const char *name = path + name_at;
    const size_t path_len = std::strlen(path);
    if (name_at > path_len || !name[0] || std::strstr(name, "::") || std::strstr(name, "@glimmerak-")) return 0;
    const size_t dir_len = std::strlen(folder_key);
    const size_t slash = dir_len > 0 && folder_key[dir_len - 1] != '/' ? 1 : 0;
    const size_t name_len = path_len - name_at;
    char filed[ASSET_SCAN_CACHE_KEY_BYTES];
    char spelled[ASSET_SCAN_CACHE_KEY_BYTES];
    // Key and spelling with a suffix; false when either would not fit, as
    // the owning thread's own key making then keys otherwise.
    auto keys = [&](const char *suffix) {
        const size_t sn = std::strlen(suffix);
        if (dir_len + slash + name_len + sn >= ASSET_SCAN_CACHE_KEY_BYTES || path_len + sn >= ASSET_SCAN_CACHE_KEY_BYTES) {
            return false;
        }
        std::memcpy(filed, folder_key, dir_len);
        if (slash) filed[dir_len] = '/';
        std::memcpy(filed + dir_len + slash, name, name_len);
        std::memcpy(filed + dir_len + slash + name_len, suffix, sn + 1);
        std::memcpy(spelled, path, path_len);
        std::memcpy(spelled + path_len, suffix, sn + 1);
        return true;
    };
    *out = AssetScanFileFacts{};
    out->kind = -1;
    auto keep = [&](int32_t pos) {
        if (pos >= 0 && out->matched_count < 4) out->matched[out->matched_count++] = pos;
    };
    ScacheRead r;
    if (!keys("")) return 0;
    int32_t pos = scache_entry_for_filed(c, filed, spelled, st, &r);
    keep(pos);
    if (pos >= 0) {
        const AssetScanCacheEntry *e = scache_found(c, pos, &r);
        out->digest = 1;
        std::memcpy(out->md5, e->md5, 33);
        out->kind = e->kind;
    } else if (keys(k_kind_mark)) {
        pos = scache_entry_for_filed(c, filed, spelled, st, &r);
        keep(pos);
        if (pos >= 0 && scache_found(c, pos, &r)->kind >= 0) out->kind = scache_found(c, pos, &r)->kind;
    } else {
        return 0;
    }
    if (!keys(k_members_complete)) return 0;
    pos = scache_entry_for_filed(c, filed, spelled, st, &r);
    keep(pos);
    out->members_complete = pos >= 0 ? 1 : 0;
    if (marker) {
        if (!keys(marker)) return 0;
        pos = scache_entry_for_filed(c, filed, spelled, st, &r);
        keep(pos);
        out->marked = pos >= 0 ? 1 : 0;
    }
    return 1;
}

void scache_mark_seen(AssetScanCache *c, const int32_t *positions, int32_t count) {
    if (!c || !positions) return;
    for (int32_t i = 0; i < count; ++i) {
        if (s_lazy) {
            scache_lazy_mark_seen(positions[i]);
        } else if (positions[i] >= 0 && positions[i] < c->count) {
            c->entries[positions[i]].seen = s_seen_serial;
        }
    }
}

int scache_file_kind_put(AssetScanCache *c, const char *path, const struct stat *st, int32_t kind) {
    if (!c || !path || !st || kind < 0 || kind > 63) return 0;
    if (scache_kind_put(c, path, st, kind)) return 1;
    char mark[ASSET_SCAN_CACHE_KEY_BYTES];
    if (!scache_kind_mark_key(path, mark)) return 0;
    int32_t held = -1;
    if (scache_kind_lookup(c, mark, st, &held) && held == kind) return 1;
    return scache_put(c, mark, st, "00000000000000000000000000000000") && scache_kind_put(c, mark, st, kind);
}

static int32_t scache_lookup_filed(const AssetScanCache *c, const char *key, const struct stat *st, ScacheRead *r) {
    if (s_lazy) {
        const int32_t pos = scache_lazy_find(key);
        return pos >= 0 && scache_lazy_read(pos, r) && scache_identity_equal(&r->e, st) ? pos : -1;
    }
    if (c->index && c->index_size > 0) {
        int32_t pos = scache_find_key(c, key);
        return pos >= 0 && scache_identity_equal(&c->entries[pos], st) ? pos : -1;
    }
    for (int32_t i = 0; i < c->count; ++i) {
        if (std::strcmp(c->entries[i].path, key) == 0 && scache_identity_equal(&c->entries[i], st)) return i;
    }
    return -1;
}

// Fills an entry; a fresh one (or one of another key) takes a copy of the
// key. false, with nothing changed, without memory for it.
static bool scache_fill(AssetScanCacheEntry *e, bool fresh, const char *key, const struct stat *st, const char *md5) {
    if (fresh || std::strcmp(e->path, key) != 0) {
        const char *kept = scache_key_keep(key);
        if (!kept) return false;
        e->path = kept;
        e->key_hash = scache_key_hash(kept);
    }
    scache_identity_from_stat(e, st);
    e->kind = -1;
    e->seen = 0;
    for (int i = 0; i < 32; ++i) {
        char ch = md5[i];
        e->md5[i] = (ch >= 'A' && ch <= 'F') ? (char)(ch + ('a' - 'A')) : ch;
    }
    e->md5[32] = '\0';
    return true;
}

int scache_put(AssetScanCache *c, const char *key, const struct stat *st, const char *md5) {
    char canonical[ASSET_SCAN_CACHE_KEY_BYTES];
    if (key && asset_scan_cache_key(key, canonical)) key = canonical;
    if (!c || !st || !scache_key_ok(key) || !scache_is_hex32(md5, 0)) return 0;
    // Every change takes the file whole first: answering from the file is
    // for a scan that changes nothing.
    if (s_lazy && !scache_materialize(c)) {
        c->full = 1;
        return 0;
    }
    if (c->index && c->count >= c->index_size / 2) scache_index_rebuild(c, c->count + 1);
    int32_t pos = scache_find_key(c, key);
    if (pos >= 0) {
        // The kind stays known while the file is the same one.
        const int32_t kind = scache_identity_equal(&c->entries[pos], st) ? c->entries[pos].kind : -1;
        scache_fill(&c->entries[pos], false, key, st, md5);
        c->entries[pos].kind = kind;
        scache_md5_moved(c, pos);
        c->changed = 1;
        return 1;
    }
    if (c->count < c->capacity || scache_grow(c)) {
        int32_t at = c->count;
        if (!scache_fill(&c->entries[at], true, key, st, md5)) {
            c->full = 1;
            return 0;
        }
        ++c->count;
        if (c->index && c->count <= c->index_size / 2) {
            scache_index_place(c, at);
        } else if (c->index) {
            // A failed rebuild leaves no index; the cache then works by search.
            scache_index_rebuild(c, c->count);
        }
        // Past what the file keeps the entry still serves this batch.
        if (c->count > asset_scan_cache_entry_limit()) c->full = 1;
        c->changed = 1;
        return 1;
    }
    // Without memory for more, what is held stays: giving up an entry for
    // the newcomer would only trade one file hashed again for another.
    c->full = 1;
    return 0;
}

int scache_inventory_lookup(const AssetScanCache *c, const char *root, const char *md5, char *out,
                            size_t out_size) {
    if (out && out_size) out[0] = '\0';
    if (!c || !root || !root[0] || !md5 || !out || out_size == 0) return 0;
    // Keys hold resolved folders: a key under the root as spelled is the
    // answer itself; one under the resolved root is answered in the root's
    // spelling, as a walk from it joins paths.
    size_t rn = std::strlen(root);
    while (rn > 1 && root[rn - 1] == '/') --rn;
    const int any = (rn == 1 && root[0] == '/');
    // The root is resolved only for an entry of this digest not under it as
    // spelled: most digests a scan asks for are in no entry, and the finds
    // ask for each one apart.
    std::string resolved;
    bool resolve_tried = false;
    size_t cn = 0;
    auto resolve_root = [&]() {
        if (resolve_tried) return;
        resolve_tried = true;
        if (any) return;
        try {
            resolved = scache_resolve_dir(root);
        } catch (...) {
            resolved.clear();
        }
        cn = resolved.size();
        while (cn > 1 && resolved[cn - 1] == '/') --cn;
    };
    auto under = [](const char *key, const char *prefix, size_t n) {
        if (std::strncmp(key, prefix, n) != 0) return false;
        const char *rest = key + n;
        return rest[0] == '\0' || rest[0] == '/' || (rest[0] == ':' && rest[1] == ':');
    };
    // The positions holding this digest, newest first: through the index on
    // the owning thread, else every entry.
    std::vector<int32_t> positions;
    bool indexed = false;
    if (s_lazy) {
        // The file's lines of this digest, from its index.
        uint64_t key;
        uint32_t lo = 0, hi = 0;
        if (scache_md5_key(md5, &key)) asset_scan_index_md5_run(&s_lazy->ix, key, &lo, &hi);
        try {
            for (uint32_t k = lo; k < hi; ++k) positions.push_back((int32_t)asset_scan_index_by_md5(&s_lazy->ix, k));
            std::sort(positions.begin(), positions.end(), std::greater<int32_t>());
            positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        } catch (...) {
            return 0;
        }
        indexed = true;
    } else if (s_cache_owner && c == s_scan_cache && scache_md5_update(c)) {
        try {
            scache_md5_positions(md5, &positions);
            std::sort(positions.begin(), positions.end(), std::greater<int32_t>());
            positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
            indexed = true;
        } catch (...) {
            positions.clear();
        }
    }
    const int32_t steps = indexed ? (int32_t)positions.size() : c->count;
    for (int32_t step = 0; step < steps; ++step) {
        const int32_t i = indexed ? positions[(size_t)step] : c->count - 1 - step;
        ScacheRead r;
        const AssetScanCacheEntry *e = nullptr;
        if (s_lazy) {
            if (scache_lazy_read(i, &r)) e = &r.e;
        } else if (i >= 0 && i < c->count) {
            e = &c->entries[i];
        }
        if (!e || std::strcmp(e->md5, md5) != 0) continue;
        char answer[ASSET_SCAN_CACHE_KEY_BYTES * 2];
        int n = -1;
        if (any || under(e->path, root, rn)) {
            n = std::snprintf(answer, sizeof answer, "%s", e->path);
        } else if ((resolve_root(), cn > 0) && under(e->path, resolved.c_str(), cn)) {
            const char *rest = e->path + cn;
            if (rest[0] == '/') {
                n = std::snprintf(answer, sizeof answer, "%s/%s", root, rest + 1);
            } else {
                n = std::snprintf(answer, sizeof answer, "%s%s", root, rest);
            }
        } else {
            continue;
        }
        struct stat st;
        if (::stat(e->path, &st) != 0 || !scache_identity_equal(e, &st)) continue;
        if (n < 0 || (size_t)n >= out_size || (size_t)n >= sizeof answer) return 0;
        std::memcpy(out, answer, (size_t)n + 1);
        return 1;
    }
    return 0;
}

// ------------------------------------------------------------ file format

int asset_scan_cache_file_path(char *out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    char dir[FSP_PATH_MAX];
    if (!FSP_GetUserCacheDir(dir, sizeof dir)) return 0;
    int n = std::snprintf(out, size, "%s/%s", dir, k_cache_file_name);
    if (n < 0 || (size_t)n >= size) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// A number field as strtoll and strtoull read it; the plain run of digits
// every written field is, without their general parsing.
static int64_t scache_field_int(const char *f) {
    uint64_t v = 0;
    int n = 0;
    for (; f[n] >= '0' && f[n] <= '9' && n < 18; ++n) v = v * 10 + (uint64_t)(f[n] - '0');
    return n > 0 && f[n] == '\0' ? (int64_t)v : (int64_t)std::strtoll(f, nullptr, 10);
}

static uint64_t scache_field_uint(const char *f) {
    uint64_t v = 0;
    int n = 0;
    for (; f[n] >= '0' && f[n] <= '9' && n < 19; ++n) v = v * 10 + (uint64_t)(f[n] - '0');
    return n > 0 && f[n] == '\0' ? v : (uint64_t)std::strtoull(f, nullptr, 10);
}

// Parses one line (terminators already removed, its fields split in
// place) into e; 0 when it is not a well-formed entry. Only the key's own
// bytes are written: a warm scan reads every line, and the rest of the key
// field is never read.
static int scache_parse_line(char *line, AssetScanCacheEntry *e) {
    char *fields[10];
    int nf = 0;
    char *p = line;
    fields[nf++] = p;
    while (nf < 10 && (p = std::strchr(p, '\t')) != nullptr) {
        *p++ = '\0';
        fields[nf++] = p;
    }
    if (nf < 9) return 0;
    const char *key = fields[0];
    if (!scache_key_ok(key)) return 0;
    if (!scache_is_hex32(fields[8], 0)) return 0;
    e->path = key;
    e->key_hash = scache_key_hash(key);
    // A field that is not a number reads as 0, as the file has always been read.
    e->mtime_sec = scache_field_int(fields[1]);
    e->mtime_nsec = scache_field_int(fields[2]);
    e->ctime_sec = scache_field_int(fields[3]);
    e->ctime_nsec = scache_field_int(fields[4]);
    e->size = scache_field_int(fields[5]);
    e->dev = scache_field_uint(fields[6]);
    e->ino = scache_field_uint(fields[7]);
    for (int i = 0; i < 32; ++i) {
        char ch = fields[8][i];
        e->md5[i] = (ch >= 'A' && ch <= 'F') ? (char)(ch + ('a' - 'A')) : ch;
    }
    e->md5[32] = '\0';
    // The kind is only a saving: one that does not read as a kind is not
    // known, and the file is opened once to learn it.
    e->kind = -1;
    e->seen = 0;
    if (nf == 10) {
        char *end = nullptr;
        const long kind = std::strtol(fields[9], &end, 10);
        if (end != fields[9] && *end == '\0' && kind >= 0 && kind <= 63) e->kind = (int32_t)kind;
    }
    return 1;
}

// Takes one line of at most 798 bytes (its terminator removed), parsed in
// place into the next entry.
static bool scache_load_line(AssetScanCache *c, char *text, size_t n) {
    if (n > 798 || std::memchr(text, '\0', n)) return true;  // no valid line: skipped
    while (n > 0 && text[n - 1] == '\r') --n;
    text[n] = '\0';
    if (c->count >= c->capacity && !scache_grow(c)) return false;
    if (scache_parse_line(text, &c->entries[c->count])) ++c->count;
    return true;
}

// A stretch of the file's text parsed on a worker into entries of its own.
struct ScacheParsePiece {
    char *text = nullptr;
    size_t size = 0;
    std::vector<AssetScanCacheEntry> entries;
    // The digests' index pairs of these entries (positions in the piece),
    // sorted: the digest index is made from these runs.
    std::vector<std::pair<uint64_t, int32_t>> md5s;
    bool failed = false;
};

struct ScacheParse {
    AssetScanCache *c = nullptr;
    std::vector<ScacheParsePiece> pieces;
    bool stopped = false;  // the entries reached the limit, or memory ran out
    std::vector<std::pair<uint64_t, int32_t>> md5s;  // the pieces' runs, one after another
    std::vector<size_t> run_ends;
};

// Each line of a piece, as scache_load_line takes it, into the piece's own
// entries; stops at the limit, as no piece can give more.
static void scache_parse_piece(uint32_t index, void *user) {
    ScacheParse *p = static_cast<ScacheParse *>(user);
    ScacheParsePiece &piece = p->pieces[index];
    const size_t limit = (size_t)asset_scan_cache_entry_limit();
    try {
        piece.entries.reserve((size_t)std::count(piece.text, piece.text + piece.size, '\n') + 1);
        size_t start = 0;
        while (start < piece.size && piece.entries.size() < limit) {
            char *line = piece.text + start;
            const char *nl = static_cast<const char *>(std::memchr(line, '\n', piece.size - start));
            size_t n = nl ? (size_t)(nl - line) : piece.size - start;
            start += n + 1;
            if (n > 798 || std::memchr(line, '\0', n)) continue;
            while (n > 0 && line[n - 1] == '\r') --n;
            line[n] = '\0';
            AssetScanCacheEntry e;
            if (scache_parse_line(line, &e)) piece.entries.push_back(e);
        }
        piece.md5s.reserve(piece.entries.size());
        for (size_t i = 0; i < piece.entries.size(); ++i) {
            uint64_t key;
            if (scache_md5_key(piece.entries[i].md5, &key)) piece.md5s.emplace_back(key, (int32_t)i);
        }
        std::sort(piece.md5s.begin(), piece.md5s.end());
    } catch (...) {
        piece.failed = true;
    }
}

// Appends a piece's entries in file order, up to the limit.
static int scache_parse_merge(uint32_t index, void *user) {
    ScacheParse *p = static_cast<ScacheParse *>(user);
    ScacheParsePiece &piece = p->pieces[index];
    AssetScanCache *c = p->c;
    if (p->stopped) return 0;
    const int64_t room = (int64_t)asset_scan_cache_entry_limit() - c->count;
    const int64_t n = std::min<int64_t>(room, (int64_t)piece.entries.size());
    if (!scache_reserve(c, (int64_t)c->count + n)) {
        p->stopped = true;
        return 0;
    }
    if (n > 0) std::memcpy(c->entries + c->count, piece.entries.data(), (size_t)n * sizeof(AssetScanCacheEntry));
    try {
        for (const auto &m : piece.md5s) {
            if (m.second < n) p->md5s.emplace_back(m.first, c->count + m.second);
        }
        p->run_ends.push_back(p->md5s.size());
    } catch (...) {
        p->md5s.clear();
        p->run_ends.clear();
        piece.failed = true;
    }
    c->count += (int32_t)n;
    std::vector<AssetScanCacheEntry>().swap(piece.entries);
    std::vector<std::pair<uint64_t, int32_t>>().swap(piece.md5s);
    // What could be read is taken, as a damaged file always was: a piece
    // without memory ends the load there.
    if (piece.failed || c->count >= asset_scan_cache_entry_limit()) p->stopped = true;
    return p->stopped ? 0 : 1;
}

// A large file is parsed in pieces on the worker pool, each cut at a line's
// end: a cache of a large collection was a tenth of a second of parsing on
// one thread before a rescan could start. The entries come out in the
// file's order whatever the number of threads.
static bool scache_parse_pieces(AssetScanCache *c, char *text, size_t size) {
    constexpr size_t kPiece = 1u << 20;
    const int threads = asset_work_pool_threads();
    if (size < 2 * kPiece || threads < 2) return false;
    ScacheParse p;
    p.c = c;
    try {
        const size_t want = std::max(kPiece, size / ((size_t)threads * 2));
        for (size_t start = 0; start < size;) {
            size_t end = std::min(size, start + want);
            const char *nl = end < size ? static_cast<const char *>(std::memchr(text + end, '\n', size - end)) : nullptr;
            end = nl ? (size_t)(nl - text) + 1 : size;
            p.pieces.emplace_back();
            p.pieces.back().text = text + start;
            p.pieces.back().size = end - start;
            start = end;
        }
    } catch (...) {
        return false;
    }
    // Under a hold, so that the threads started here are kept, parked, for
    // the scan's own runs that follow rather than started again.
    asset_work_pool_hold(threads);
    asset_work_pool_run((uint32_t)p.pieces.size(), threads, scache_parse_piece, scache_parse_merge, &p);
    asset_work_pool_release();
    // The digest index from the pieces' sorted runs, rather than sorted
    // whole on this thread at the first question.
    scache_md5_forget();
    if (p.run_ends.empty() || p.run_ends.back() != p.md5s.size()) return true;
    try {
        for (size_t r = 1; r < p.run_ends.size(); ++r) {
            std::inplace_merge(p.md5s.begin(), p.md5s.begin() + (std::ptrdiff_t)p.run_ends[r - 1],
                               p.md5s.begin() + (std::ptrdiff_t)p.run_ends[r]);
        }
        s_md5_index = new ScacheMd5Index();
        s_md5_index->sorted = std::move(p.md5s);
        s_md5_indexed = c->count;
    } catch (...) {
        scache_md5_forget();
    }
    return true;
}

// Takes the text line by line; a line longer than any valid one is dropped
// whole. The text is split in place and must have a writable byte past its
// end.
static void scache_parse_text(AssetScanCache *c, char *text, size_t size) {
    if (scache_parse_pieces(c, text, size)) return;
    size_t start = 0;
    while (start < size && c->count < asset_scan_cache_entry_limit()) {
        const char *nl = static_cast<const char *>(std::memchr(text + start, '\n', size - start));
        const size_t end = nl ? (size_t)(nl - text) : size;
        if (!scache_load_line(c, text + start, end - start)) return;
        start = end + 1;
    }
}

// The whole file, with a writable byte past its end, in *text and *size;
// false when it could not be read to its end.
static bool scache_read_text(FILE *fp, std::unique_ptr<char[]> *text, size_t *size) {
    struct stat st;
    size_t room = ::fstat(fileno(fp), &st) == 0 && st.st_size > 0 &&
                          (uint64_t)st.st_size <= FSP_USER_FILE_LIMIT_SCAN_CACHE
                      ? (size_t)st.st_size + 1
                      : (size_t)1 << 16;
    size_t n = 0;
    std::unique_ptr<char[]> buf(new (std::nothrow) char[room]);
    if (!buf) return false;
    PLAT_TakePages(buf.get(), room);
    for (;;) {
        if (room - n < 2) {
            // The file grew while it was read.
            std::unique_ptr<char[]> more(new (std::nothrow) char[room * 2]);
            if (!more) return false;
            std::memcpy(more.get(), buf.get(), n);
            buf = std::move(more);
            room *= 2;
        }
        const size_t got = std::fread(buf.get() + n, 1, room - n - 1, fp);
        if (got == 0) break;
        n += got;
    }
    if (std::ferror(fp)) return false;
    buf[n] = '\0';
    *text = std::move(buf);
    *size = n;
    return true;
}

static AssetScanIndexText scache_index_text(const ScacheFileIdentity &id) {
    AssetScanIndexText t{};
    t.size = (uint64_t)id.size;
    t.mtime_sec = (int64_t)id.mtime.tv_sec;
    t.mtime_nsec = (int64_t)id.mtime.tv_nsec;
    t.ctime_sec = (int64_t)id.ctime.tv_sec;
    t.ctime_nsec = (int64_t)id.ctime.tv_nsec;
    t.dev = (uint64_t)id.dev;
    t.ino = (uint64_t)id.ino;
    return t;
}

static bool scache_same_text(const AssetScanIndexText &a, const AssetScanIndexText &b) {
    return a.size == b.size && a.mtime_sec == b.mtime_sec && a.mtime_nsec == b.mtime_nsec &&
           a.ctime_sec == b.ctime_sec && a.ctime_nsec == b.ctime_nsec && a.dev == b.dev && a.ino == b.ino;
}

int asset_scan_cache_index_path(char *out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    char dir[FSP_PATH_MAX];
    if (!FSP_GetUserCacheDir(dir, sizeof dir)) return 0;
    const int n = std::snprintf(out, size, "%s/%s", dir, k_index_file_name);
    if (n < 0 || (size_t)n >= size) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// Maps the file and its index when the index was made for this very text
// (every one of the text's size, times, device and inode as the index
// says): the cache then answers from them, reading only the lines a scan
// asks for. Anything else (no index, another text's, a damaged one) is
// refused, and the text is read whole as ever.
static bool scache_lazy_open(const char *path) {
    // An index of the largest file this cache writes, with room to spare.
    constexpr off_t kIndexLimit = 64 << 20;
    char ipath[4096];
    if (!asset_scan_cache_index_path(ipath, sizeof ipath)) return false;
    const int ifd = ::open(ipath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (ifd < 0) return false;
    struct stat ist;
    uint8_t head[ASSET_SCAN_INDEX_HEADER_BYTES];
    AssetScanIndexText said{};
    uint32_t kind = 0;
    FILE *fp = nullptr;
    struct stat tst;
    bool ok = ::fstat(ifd, &ist) == 0 && S_ISREG(ist.st_mode) && ist.st_size >= (off_t)sizeof head &&
              ist.st_size <= kIndexLimit && ::pread(ifd, head, sizeof head, 0) == (ssize_t)sizeof head &&
              asset_scan_index_header(head, sizeof head, &said, &kind) && kind == SCACHE_INDEX_HASH_KIND &&
              FSP_OpenUserFile(path, "scan cache", FSP_USER_FILE_LIMIT_SCAN_CACHE, &fp) == FSP_USER_FILE_OPENED &&
              ::fstat(fileno(fp), &tst) == 0 && tst.st_size > 0 &&
              scache_same_text(said, scache_index_text(scache_identity_of(tst)));
    void *text = MAP_FAILED, *bytes = MAP_FAILED;
    if (ok) {
        text = ::mmap(nullptr, (size_t)tst.st_size, PROT_READ, MAP_PRIVATE, fileno(fp), 0);
        bytes = ::mmap(nullptr, (size_t)ist.st_size, PROT_READ, MAP_PRIVATE, ifd, 0);
    }
    if (fp) std::fclose(fp);
    ::close(ifd);
    if (text == MAP_FAILED || bytes == MAP_FAILED) {
        if (text != MAP_FAILED) ::munmap(text, (size_t)tst.st_size);
        if (bytes != MAP_FAILED) ::munmap(bytes, (size_t)ist.st_size);
        return false;
    }
    ScacheLazy *z = new (std::nothrow) ScacheLazy();
    if (!z) {
        ::munmap(text, (size_t)tst.st_size);
        ::munmap(bytes, (size_t)ist.st_size);
        return false;
    }
    z->text = static_cast<const char *>(text);
    z->text_size = (size_t)tst.st_size;
    z->bytes = static_cast<const uint8_t *>(bytes);
    z->size = (size_t)ist.st_size;
    z->text_id = scache_identity_of(tst);
    s_lazy = z;
    if (!asset_scan_index_open(&z->ix, z->bytes, z->size, z->text, z->text_size, &said, SCACHE_INDEX_HASH_KIND) ||
        z->ix.count > (uint32_t)asset_scan_cache_entry_limit()) {
        scache_lazy_forget();
        return false;
    }
    return true;
}

// Takes the whole file into memory, as a load without its index does,
// before the first change of an activation that answered from the file:
// what is written is then made from every entry, as always.
static bool scache_materialize(AssetScanCache *c) {
    if (!s_lazy) return true;
    ScacheLazy *z = s_lazy;
    std::unique_ptr<char[]> text(new (std::nothrow) char[z->text_size + 1]);
    if (!text) return false;
    std::memcpy(text.get(), z->text, z->text_size);
    text[z->text_size] = '\0';
    const char *base = text.get();
    s_lazy = nullptr;
    scache_reserve(c, std::min<int64_t>((int64_t)(z->text_size / 128) + 16, asset_scan_cache_entry_limit()));
    scache_parse_text(c, text.get(), z->text_size);
    if (!scache_keys_adopt(std::move(text))) {
        c->count = 0;
        scache_md5_forget();
        s_lazy = z;
        return false;
    }
    // The lines a lookup matched are the entries at their numbers, when
    // the text parsed into the lines its index names.
    if (z->seen && (uint32_t)c->count == z->ix.count) {
        for (int32_t i = 0; i < c->count; ++i) {
            const char *line;
            size_t len;
            if (z->seen[i] && asset_scan_index_line(&z->ix, (uint32_t)i, &line, &len) &&
                c->entries[i].path == base + (line - z->text)) {
                c->entries[i].seen = s_seen_serial;
            }
        }
    }
    scache_index_rebuild(c, c->count);
    const ScacheFileIdentity id = z->text_id;
    s_lazy = z;
    scache_lazy_forget();
    s_file_identity = id;
    return true;
}

void scan_cache_begin(void) {
    if (s_cache_owner) return;
    AssetScanCache *c = &s_scan_cache_storage;
    char path[4096];
    const bool have_path = asset_scan_cache_file_path(path, sizeof path) != 0;
    struct stat now;
    const bool there = have_path && ::stat(path, &now) == 0 && S_ISREG(now.st_mode);
    if (there && (c->index || s_lazy) &&
        scache_same_file(s_lazy ? s_lazy->text_id : s_file_identity, scache_identity_of(now))) {
        // The entries are this file's, untouched since (or the file and its
        // index are still mapped): nothing to read.
        scache_notes_forget();
        if (++s_seen_serial == INT32_MAX) {
            s_seen_serial = 1;
            for (int32_t i = 0; i < c->count; ++i) c->entries[i].seen = 0;
        }
        if (s_lazy) {
            std::free(s_lazy->seen);
            s_lazy->seen = nullptr;
        }
        c->full = 0;
        c->index_builds = 0;
    } else {
        scache_clear(c);
        // Answered from the file through its index when it has one for
        // this text, else read whole.
        const bool mapped = there && scache_lazy_open(path);
        std::unique_ptr<char[]> text;
        size_t size = 0;
        bool read = false;
        ScacheFileIdentity id;
        FILE *fp = nullptr;
        if (!mapped && have_path &&
            FSP_OpenUserFile(path, "scan cache", FSP_USER_FILE_LIMIT_SCAN_CACHE, &fp) == FSP_USER_FILE_OPENED) {
            struct stat st;
            if (::fstat(fileno(fp), &st) == 0) id = scache_trusted_identity(st);
            read = scache_read_text(fp, &text, &size);
            std::fclose(fp);
        }
        s_unindexed_text = nullptr;
        if (read) {
            // One block for every line's entry, rather than doublings: about
            // 140 bytes a line, rather than a count of the lines (the pieces
            // count their own).
            scache_reserve(c, std::min<int64_t>((int64_t)(size / 128) + 16, asset_scan_cache_entry_limit()));
            size_t lines = 0;
            for (const char *p = text.get(), *end = p + size; (p = static_cast<const char *>(std::memchr(p, '\n', (size_t)(end - p))));
                 ++p) {
                ++lines;
            }
            const bool ends_lines = size > 0 && text[size - 1] == '\n';
            const char *base = text.get();
            // What could be read is taken, as a damaged file always was.
            // The lines are split in place: the text becomes the entries'
            // keys.
            scache_parse_text(c, text.get(), size);
            if (!scache_keys_adopt(std::move(text))) {
                c->count = 0;
                scache_md5_forget();
            } else {
                s_file_identity = id;
                if (id.valid && ends_lines && c->count > 0 && lines == (size_t)c->count) {
                    s_unindexed_text = base;
                    s_unindexed_identity = id;
                }
            }
        }
        if (!mapped) scache_index_rebuild(c, c->count);
    }
    c->changed = 0;
    s_scan_cache = c;
    s_cache_owner = 1;
}

void asset_scan_cache_note_complete_root(const char *root) {
    if (!s_cache_owner || !root || !root[0] || !FSP_DirExists(root)) return;
    try {
        if (!s_complete_roots) s_complete_roots = new std::vector<std::string>();
        std::string spelled(root);
        while (spelled.size() > 1 && spelled.back() == '/') spelled.pop_back();
        s_complete_roots->push_back(spelled);
        char resolved[4096];
        if (FSP_ResolvePhysicalPath(resolved, sizeof resolved, root) && spelled != resolved) {
            s_complete_roots->push_back(resolved);
        }
    } catch (...) {
        // Without memory nothing is dropped: the file only stays larger.
        scache_complete_roots_forget();
    }
}

// A key's file part begins the key, so a key that begins with no root
// walked to its end names no file under one. Asked first: a scan of a small
// folder beside a large cache then reads the first bytes of every other
// key, not the whole key three times over for its file part.
static bool scache_key_may_be_under_complete_root(const char *key) {
    for (const std::string &root : *s_complete_roots) {
        if (root == "/") return key[0] == '/';
        if (std::strncmp(key, root.data(), root.size()) == 0) return true;
    }
    return false;
}

static bool scache_under_complete_root(const char *file, size_t n) {
    for (const std::string &root : *s_complete_roots) {
        if (root == "/") return n > 0 && file[0] == '/';
        if (n >= root.size() && std::memcmp(file, root.data(), root.size()) == 0 &&
            (n == root.size() || file[root.size()] == '/')) {
            return true;
        }
    }
    return false;
}

// Drops the entries whose file (the key's file part: the plain file, or the
// archive a member or mark lies in) is under a root walked to its end and
// no longer exists. A file that is there but was not reached keeps its
// entries: only what is certainly gone goes. A file a lookup of this scan
// found with its identity is there: its status is not asked again, which on
// an unchanged collection would be most of a rescan's system calls.
// Whether a line of the file names a file under a root walked to its end
// that is gone, as the pruning below finds one: only the runs of the key
// order at or below those roots are read.
static bool scache_lazy_any_gone(void) {
    const AssetScanIndex *ix = &s_lazy->ix;
    char file[ASSET_SCAN_CACHE_KEY_BYTES];
    char last[ASSET_SCAN_CACHE_KEY_BYTES] = "";
    bool last_gone = false;
    try {
        for (const std::string &root : *s_complete_roots) {
            std::vector<int32_t> lines;
            auto run = [&](const std::string &prefix) {
                uint32_t lo = 0, hi = 0;
                asset_scan_index_prefix(ix, prefix.data(), prefix.size(), &lo, &hi);
                for (uint32_t k = lo; k < hi; ++k) lines.push_back((int32_t)asset_scan_index_by_key(ix, k));
            };
            if (root == "/") {
                run("/");
            } else {
                lines.push_back(scache_lazy_find(root.c_str()));
                run(root + "/");
                run(root + "::");
                run(root + "@glimmerak-");
            }
            for (const int32_t i : lines) {
                ScacheRead r;
                if (scache_lazy_seen(i) || !scache_lazy_read(i, &r)) continue;
                const char *key = r.e.path;
                const size_t n = scache_file_part(key);
                if (n == 0 || n >= sizeof file || !scache_under_complete_root(key, n)) continue;
                std::memcpy(file, key, n);
                file[n] = '\0';
                if (std::strcmp(file, last) != 0) {
                    const int32_t own = key[n] ? scache_lazy_find(file) : -1;
                    struct stat st;
                    last_gone = !scache_lazy_seen(own) && ::stat(file, &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
                    std::memcpy(last, file, n + 1);
                }
                if (last_gone) return true;
            }
        }
    } catch (...) {
        // Without memory nothing is dropped: the file only stays larger.
    }
    return false;
}

static void scache_prune_gone(AssetScanCache *c) {
    if (!c || !s_complete_roots || s_complete_roots->empty()) return;
    if (s_lazy && (!scache_lazy_any_gone() || !scache_materialize(c))) return;
    char file[ASSET_SCAN_CACHE_KEY_BYTES];
    char last[ASSET_SCAN_CACHE_KEY_BYTES] = "";
    bool last_gone = false;
    int32_t kept = 0;
    for (int32_t i = 0; i < c->count; ++i) {
        const char *key = c->entries[i].path;
        const size_t n = c->entries[i].seen == s_seen_serial || !scache_key_may_be_under_complete_root(key)
                             ? 0
                             : scache_file_part(key);
        bool gone = false;
        if (n > 0 && n < sizeof file && scache_under_complete_root(key, n)) {
            std::memcpy(file, key, n);
            file[n] = '\0';
            if (std::strcmp(file, last) != 0) {
                const int32_t own = key[n] && c->index ? scache_find_key(c, file) : -1;
                struct stat st;
                last_gone = !(own >= 0 && c->entries[own].seen == s_seen_serial) && ::stat(file, &st) != 0 &&
                            (errno == ENOENT || errno == ENOTDIR);
                std::memcpy(last, file, n + 1);
            }
            gone = last_gone;
        }
        if (gone) continue;
        if (kept != i) c->entries[kept] = c->entries[i];
        ++kept;
    }
    if (kept == c->count) return;
    c->count = kept;
    scache_inside_forget();
    scache_md5_forget();
    scache_index_rebuild(c, c->count);
    c->changed = 1;
}

// The last activation's fullness, kept past its end for the report.
static std::atomic<int> s_last_full{0};

int asset_scan_cache_was_full(void) {
    if (s_cache_owner && s_scan_cache) return s_scan_cache->full;
    return s_last_full.load();
}

static void scache_index_unindexed(const AssetScanCache *c);

void scan_cache_end(void) {
    if (!s_cache_owner) return;
    s_last_full.store(s_scan_cache->full);
    scache_prune_gone(s_scan_cache);
    scache_save(s_scan_cache);
    scache_index_unindexed(s_scan_cache);
    // Not written: the entries stand for no file.
    if (s_scan_cache->changed) s_file_identity = ScacheFileIdentity{};
    scache_notes_forget();
    s_scan_cache = nullptr;
    s_cache_owner = 0;
}

AssetScanCache *asset_scan_cache_active(void) { return s_cache_owner ? s_scan_cache : nullptr; }

int asset_scan_cache_batch_depth(void) { return s_scan_cache_batch_depth; }

static int scache_make_dir(const char *path) {
    if (::mkdir(path, 0755) == 0) return 1;
    struct stat st;
    return errno == EEXIST && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// 1 when entry i is the first of its key: later lines of a key (a file
// written by hand, or damaged) answer no lookup, and the file is written
// without them, so a key names one line of the file its index is made for.
static bool scache_first_of_key(const AssetScanCache *c, int32_t i) {
    if (!c->index || c->index_size <= 0) return true;
    const uint32_t mask = (uint32_t)c->index_size - 1;
    const AssetScanCacheEntry &e = c->entries[i];
    for (uint32_t slot = e.key_hash & mask, probes = 0; probes < (uint32_t)c->index_size;
         slot = (slot + 1) & mask, ++probes) {
        const AssetScanCacheSlot &v = c->index[slot];
        if (v.at == 0) return true;
        if (v.at - 1 == i) return true;
        if (v.hash == e.key_hash && std::strcmp(c->entries[v.at - 1].path, e.path) == 0) return false;
    }
    return true;
}

// Writes the index of the text just written at `path`, whose lines are
// `lines`, when the file there is still the one written (its device and
// inode `written`): through a temporary file, as the text. A failure costs
// only the next scan's reading the text whole.
static void scache_write_index(const char *path, const struct stat &written,
                               const std::vector<AssetScanIndexLine> &lines) {
    char ipath[4096];
    struct stat st;
    if (!asset_scan_cache_index_path(ipath, sizeof ipath) || ::stat(path, &st) != 0 || st.st_dev != written.st_dev ||
        st.st_ino != written.st_ino) {
        return;
    }
    const AssetScanIndexText id = scache_index_text(scache_identity_of(st));
    std::vector<uint8_t> bytes;
    if (!asset_scan_index_build(&id, SCACHE_INDEX_HASH_KIND, lines.data(), (uint32_t)lines.size(), &bytes)) return;
    AssetOutFile out;
    if (!asset_out_file_open(&out, ipath)) return;
    asset_out_file_write(&out, bytes.data(), bytes.size());
    asset_out_file_commit(&out);
}

// The index of a file read whole that this activation left as it was,
// when the file is still that one and each of its lines is the first of its
// key: written beside it, the text untouched. A failure costs only the
// next activation's reading the text whole again.
static void scache_index_unindexed(const AssetScanCache *c) {
    const char *base = s_unindexed_text;
    s_unindexed_text = nullptr;
    char path[4096];
    struct stat now;
    if (!base || c->changed || !asset_scan_cache_file_path(path, sizeof path) || ::stat(path, &now) != 0 ||
        !scache_same_file(s_unindexed_identity, scache_identity_of(now))) {
        return;
    }
    std::vector<AssetScanIndexLine> lines;
    try {
        lines.reserve((size_t)c->count);
        for (int32_t i = 0; i < c->count; ++i) {
            const AssetScanCacheEntry *e = &c->entries[i];
            if (e->path < base || (uint64_t)(e->path - base) >= (uint64_t)now.st_size || !scache_first_of_key(c, i)) {
                return;
            }
            uint64_t md5_key = 0;
            scache_md5_key(e->md5, &md5_key);
            lines.push_back(AssetScanIndexLine{(uint32_t)(e->path - base), e->key_hash, md5_key, e->path,
                                               (uint32_t)std::strlen(e->path)});
        }
    } catch (...) {
        return;
    }
    scache_write_index(path, now, lines);
}

int scache_save(AssetScanCache *c) {
    if (!c || !c->changed) return 1;
    if (s_lazy && !scache_materialize(c)) return 0;
    char dir[4096];
    char path[4096];
    if (!FSP_GetUserHiddenDir(dir, sizeof dir, nullptr)) return 0;
    if (!scache_make_dir(dir)) return 0;
    if (!FSP_GetUserCacheDir(dir, sizeof dir)) return 0;
    if (!scache_make_dir(dir)) return 0;
    if (!asset_scan_cache_file_path(path, sizeof path)) return 0;
    // A cache file refused when it was read (a FIFO, a device, far too
    // large) is left as it is.
    if (FSP_UserFileRefused(path)) return 0;
    std::string text;
    // The file keeps the first entries up to its limit. A container whose
    // entries lie on both sides of it keeps no mark saying its members are
    // all there (its listing, a 7z's or a floppy image's completion): with
    // some of them left out, a rescan would take the listing for whole.
    const int32_t written = std::min(c->count, asset_scan_cache_entry_limit());
    std::unordered_set<std::string> cut;
    try {
        // Only a member ("archive::...") left out can make a listing short.
        for (int32_t i = written; i < c->count; ++i) {
            const char *key = c->entries[i].path;
            if (std::strstr(key, "::")) cut.emplace(key, scache_file_part(key));
        }
    } catch (...) {
        return 0;
    }
    const auto mark_cut = [&](const char *key) {
        const char *mark = std::strstr(key, "@glimmerak-");
        if (!mark || std::strncmp(mark, k_kind_mark, sizeof k_kind_mark - 1) == 0) return false;
        return cut.count(std::string(key, scache_file_part(key))) != 0;
    };
    // Where each line starts, for the index written beside the text.
    std::vector<AssetScanIndexLine> lines;
    try {
        text.reserve((size_t)written * 160);
        lines.reserve((size_t)written);
        char line[ASSET_SCAN_CACHE_KEY_BYTES + 256];
        for (int32_t i = 0; i < written; ++i) {
            const AssetScanCacheEntry *e = &c->entries[i];
            if (!cut.empty() && mark_cut(e->path)) continue;
            if (!scache_first_of_key(c, i)) continue;
            int n = std::snprintf(line, sizeof line,
                                  "%s\t%" PRId64 "\t%" PRId64 "\t%" PRId64 "\t%" PRId64 "\t%" PRId64 "\t%" PRIu64
                                  "\t%" PRIu64 "\t%s",
                                  e->path, e->mtime_sec, e->mtime_nsec, e->ctime_sec, e->ctime_nsec, e->size, e->dev,
                                  e->ino, e->md5);
            if (n > 0 && e->kind >= 0 && (size_t)n < sizeof line) {
                n += std::snprintf(line + n, sizeof line - (size_t)n, "\t%d", (int)e->kind);
            }
            if (n <= 0 || (size_t)n >= sizeof line - 1) continue;
            line[n++] = '\n';
            uint64_t md5_key = 0;
            scache_md5_key(e->md5, &md5_key);
            lines.push_back(AssetScanIndexLine{(uint32_t)text.size(), e->key_hash, md5_key, e->path,
                                               (uint32_t)std::strlen(e->path)});
            text.append(line, (size_t)n);
        }
    } catch (...) {
        return 0;
    }
    AssetOutFile out;
    if (!asset_out_file_open(&out, path)) return 0;
    if (std::fwrite(text.data(), 1, text.size(), out.fp) != text.size() || std::ferror(out.fp)) out.failed = 1;
    // Its times set back, once every byte is written, so that the file is
    // trusted as written (see ScacheFileIdentity).
    struct timespec back[2] {};
    if (std::fflush(out.fp) == 0 && clock_gettime(CLOCK_REALTIME, &back[0]) == 0) {
        back[0].tv_sec -= SCACHE_TRUSTED_AGE_SEC;
        back[1] = back[0];
        ::futimens(fileno(out.fp), back);
    }
    struct stat ours {};
    const bool known = ::fstat(fileno(out.fp), &ours) == 0;
    if (!asset_out_file_commit(&out)) return 0;
    c->changed = 0;
    if (known) scache_write_index(path, ours, lines);
    // The entries stand for the file written from them: past its limit they
    // hold more than it does, every one of them good for its identity, so a
    // rescan in this process takes them all rather than a part read back.
    struct stat st;
    s_file_identity = ::stat(path, &st) == 0 ? scache_trusted_identity(st) : ScacheFileIdentity{};
    return 1;
}

int asset_scan_cache_batch_begin(int value) {
    if (s_scan_cache_batch_depth == 0) scan_cache_begin();
    ++s_scan_cache_batch_depth;
    return value;
}

int asset_scan_cache_batch_end(int value) {
    if (s_scan_cache_batch_depth <= 0) return value;
    --s_scan_cache_batch_depth;
    if (s_scan_cache_batch_depth == 0) scan_cache_end();
    return value;
}

// ------------------------------------------------------------ file notes

static void scache_note_identity(ScacheNoteSlot *n, const struct stat *st) {
    n->mtime_sec = (int64_t)st->st_mtim.tv_sec;
    n->mtime_nsec = (int64_t)st->st_mtim.tv_nsec;
    n->ctime_sec = (int64_t)st->st_ctim.tv_sec;
    n->ctime_nsec = (int64_t)st->st_ctim.tv_nsec;
    n->size = (int64_t)st->st_size;
    n->dev = (uint64_t)st->st_dev;
    n->ino = (uint64_t)st->st_ino;
}

static int scache_note_identity_equal(const ScacheNoteSlot *n, const struct stat *st) {
    ScacheNoteSlot now;
    scache_note_identity(&now, st);
    return n->mtime_sec == now.mtime_sec && n->mtime_nsec == now.mtime_nsec && n->ctime_sec == now.ctime_sec &&
           n->ctime_nsec == now.ctime_nsec && n->size == now.size && n->dev == now.dev && n->ino == now.ino;
}

// The slot holding the path, or the empty slot where it would go.
static ScacheNoteSlot *scache_note_slot(ScacheNoteSlot *table, uint32_t size, const char *path) {
    uint32_t mask = size - 1;
    for (uint32_t slot = scache_key_hash(path) & mask;; slot = (slot + 1) & mask) {
        ScacheNoteSlot *n = &table[slot];
        if (!n->path || std::strcmp(n->path, path) == 0) return n;
    }
}

// Room for one more note at a load of at most one half.
static int scache_notes_reserve(void) {
    if (s_notes && (uint64_t)(s_notes_count + 1) * 2 <= s_notes_size) return 1;
    uint32_t size = s_notes_size ? s_notes_size * 2 : 1024;
    ScacheNoteSlot *table = static_cast<ScacheNoteSlot *>(scache_zeroed(size, sizeof *table));
    if (!table) return 0;
    for (uint32_t i = 0; i < s_notes_size; ++i) {
        if (s_notes[i].path) *scache_note_slot(table, size, s_notes[i].path) = s_notes[i];
    }
    std::free(s_notes);
    s_notes = table;
    s_notes_size = size;
    return 1;
}

int scache_note_lookup(const char *path, const struct stat *st, AssetScanFileNote *out) {
    if (!s_cache_owner || !s_notes || !path || !st || !out) return 0;
    const ScacheNoteSlot *n = scache_note_slot(s_notes, s_notes_size, path);
    if (!n->path || !scache_note_identity_equal(n, st)) return 0;
    *out = n->note;
    return 1;
}

int scache_note_put(const char *path, const struct stat *st, const AssetScanFileNote *note) {
    if (!s_cache_owner || !st || !note || !scache_key_ok(path)) return 0;
    ScacheNoteSlot *n = s_notes ? scache_note_slot(s_notes, s_notes_size, path) : nullptr;
    if (!n || !n->path) {
        if (s_notes_count >= (uint32_t)SCACHE_HELD_MAX || !scache_notes_reserve()) return 0;
        n = scache_note_slot(s_notes, s_notes_size, path);
        size_t len = std::strlen(path);
        char *copy = static_cast<char *>(std::malloc(len + 1));
        if (!copy) return 0;
        std::memcpy(copy, path, len + 1);
        n->path = copy;
        ++s_notes_count;
    }
    scache_note_identity(n, st);
    n->note = *note;
    return 1;
}

// ------------------------------------------------------------ member digests

// Splits "archive::member" and checks the bounds member digests need.
static int scache_virtual_archive(const char *vpath, char archive[ASSET_SCAN_CACHE_KEY_BYTES]) {
    if (!vpath) return 0;
    if (std::strlen(vpath) >= ASSET_SCAN_CACHE_KEY_BYTES) return 0;
    const char *sep = std::strstr(vpath, "::");
    if (!sep) return 0;
    size_t n = (size_t)(sep - vpath);
    if (n == 0 || n >= ASSET_SCAN_CACHE_KEY_BYTES) return 0;
    std::memcpy(archive, vpath, n);
    archive[n] = '\0';
    return 1;
}

static int scache_archive_readable(const char *archive) {
    FILE *fp = asset_open_regular_file(archive);
    if (fp) {
        std::fclose(fp);
        return 1;
    }
    if (errno == EACCES || errno == EPERM) record_unreadable_file(archive);
    return 0;
}

// An archive's status as the running scan listed it, else the system's.
static int scache_archive_status(const char *archive, struct stat *st) {
    const int listed = FSP_ListedStatus(archive, st);
    if (listed >= 0) return listed == 1 ? 0 : -1;
    return ::stat(archive, st);
}

int asset_scan_cache_lookup_virtual_md5(const char *virtual_path, char out_md5[33]) {
    if (!out_md5) return 0;
    out_md5[0] = '\0';
    AssetScanCache *c = asset_scan_cache_active();
    char archive[ASSET_SCAN_CACHE_KEY_BYTES];
    if (!c || !scache_virtual_archive(virtual_path, archive)) return 0;
    struct stat st;
    if (scache_archive_status(archive, &st) != 0) return 0;
    if (!scache_lookup(c, virtual_path, &st, out_md5)) return 0;
    // The members of a listing kept for the finds alone answer no one else:
    // no virtual path reads them, and a digest given here would stand for
    // a file that cannot be opened.
    int listing = ASSET_SCAN_LISTING_WHOLE;
    if (scache_members_complete(c, archive, &st, &listing) && listing == ASSET_SCAN_LISTING_FOUND_ONLY) {
        out_md5[0] = '\0';
        return 0;
    }
    if (!scache_archive_readable(archive)) {
        out_md5[0] = '\0';
        return 0;
    }
    return 1;
}

int asset_scan_cache_store_virtual_md5(const char *virtual_path, const char *md5) {
    AssetScanCache *c = asset_scan_cache_active();
    char archive[ASSET_SCAN_CACHE_KEY_BYTES];
    if (!c || !scache_is_hex32(md5, 1) || !scache_virtual_archive(virtual_path, archive)) return 0;
    if (!scache_archive_readable(archive)) return 0;
    struct stat st;
    if (scache_archive_status(archive, &st) != 0) return 0;
    return scache_put(c, virtual_path, &st, md5);
}

// ------------------------------------------------------------ whole listings

static int scache_members_complete_key(const char *container, char key[ASSET_SCAN_CACHE_KEY_BYTES]) {
    const int n = std::snprintf(key, ASSET_SCAN_CACHE_KEY_BYTES, "%s%s", container, k_members_complete);
    return n > 0 && n < (int)ASSET_SCAN_CACHE_KEY_BYTES;
}

// The mark's digest field tells the listing's kind.
static const char k_listed_whole[] = "00000000000000000000000000000000";
static const char k_listed_replayable[] = "00000000000000000000000000000001";
static const char k_listed_found_only[] = "00000000000000000000000000000002";

int scache_members_complete(const AssetScanCache *c, const char *container, const struct stat *st,
                            int *replayable) {
    if (replayable) *replayable = 0;
    char key[ASSET_SCAN_CACHE_KEY_BYTES];
    char got[33];
    if (!c || !container || !st || !scache_members_complete_key(container, key) || !scache_lookup(c, key, st, got)) {
        return 0;
    }
    if (replayable) {
        *replayable = std::strcmp(got, k_listed_replayable) == 0   ? ASSET_SCAN_LISTING_REPLAYABLE
                      : std::strcmp(got, k_listed_found_only) == 0 ? ASSET_SCAN_LISTING_FOUND_ONLY
                                                                   : ASSET_SCAN_LISTING_WHOLE;
    }
    return 1;
}

int scache_mark_members_complete(AssetScanCache *c, const char *container, const struct stat *st,
                                 int replayable) {
    char key[ASSET_SCAN_CACHE_KEY_BYTES];
    if (!c || !container || !st || !scache_members_complete_key(container, key)) return 0;
    const char *mark = replayable == ASSET_SCAN_LISTING_FOUND_ONLY ? k_listed_found_only
                       : replayable                               ? k_listed_replayable
                                                                  : k_listed_whole;
    return scache_put(c, key, st, mark);
}

// A key of a member directly inside the archive: "archive::member", where
// the member holds no "::" of its own (what lies deeper, in a disk image
// inside the archive, is kept by its own readers).
static bool scache_key_inside(const char *key, const char *archive, size_t n) {
    return std::strncmp(key, archive, n) == 0 && key[n] == ':' && key[n + 1] == ':' && !std::strstr(key + n + 2, "::");
}

void scache_forget_inside(AssetScanCache *c, const char *container) {
    if (!c || !container || !s_cache_owner || c != s_scan_cache) return;
    char filed[ASSET_SCAN_CACHE_KEY_BYTES];
    if (!asset_scan_cache_key(container, filed)) return;
    bool any = false;
    scache_visit_inside(
        c, container, filed,
        [](const AssetScanCacheEntry *, const char *, void *user) {
            *static_cast<bool *>(user) = true;
            return 0;
        },
        &any);
    if (!any) return;
    if (s_lazy && !scache_materialize(c)) return;
    const size_t an = std::strlen(container);
    const size_t fn = std::strlen(filed);
    int32_t kept = 0;
    for (int32_t i = 0; i < c->count; ++i) {
        const char *key = c->entries[i].path;
        if (scache_key_inside(key, container, an) || scache_key_inside(key, filed, fn)) continue;
        if (kept != i) c->entries[kept] = c->entries[i];
        ++kept;
    }
    c->count = kept;
    scache_inside_forget();
    scache_md5_forget();
    scache_index_rebuild(c, c->count);
    c->changed = 1;
}

int scache_replay_members(const AssetScanCache *c, const char *container, const struct stat *st,
                          AssetScanCacheMemberVisit visit, void *user) {
    int replayable = 0;
    if (!c || !container || !st || !visit || !scache_members_complete(c, container, st, &replayable) ||
        !replayable || !scache_file_readable(container, st)) {
        return 0;
    }
    char filed[ASSET_SCAN_CACHE_KEY_BYTES];
    if (!asset_scan_cache_key(container, filed)) return 0;
    struct Replay {
        const struct stat *st;
        size_t skip;
        AssetScanCacheMemberVisit visit;
        void *user;
    } r{st, std::strlen(container) + 2, visit, user};
    scache_visit_inside(
        c, container, filed,
        [](const AssetScanCacheEntry *e, const char *spelled, void *u) {
            const Replay *r = static_cast<const Replay *>(u);
            const char *member = spelled + r->skip;
            // Deeper entries ("container::member::...") belong to the
            // member's own readers, and an older file's entries to nobody.
            if (!scache_identity_equal(e, r->st) || std::strstr(member, "::")) return 1;
            return r->visit(member, e->md5, r->user);
        },
        &r);
    return 1;
}

int scache_file_readable(const char *path, const struct stat *st) {
    if (!path || !st) return 0;
    AssetScanFileNote note;
    if (scache_note_lookup(path, st, &note) && note.opened) return 1;
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return 0;
    struct stat now;
    const bool same = ::fstat(fileno(fp), &now) == 0 && now.st_dev == st->st_dev && now.st_ino == st->st_ino &&
                      now.st_size == st->st_size && now.st_mtim.tv_sec == st->st_mtim.tv_sec &&
                      now.st_mtim.tv_nsec == st->st_mtim.tv_nsec && now.st_ctim.tv_sec == st->st_ctim.tv_sec &&
                      now.st_ctim.tv_nsec == st->st_ctim.tv_nsec;
    std::fclose(fp);
    if (same) {
        AssetScanFileNote held{1, -1};
        if (scache_note_lookup(path, st, &note)) held.kind = note.kind;
        scache_note_put(path, st, &held);
    }
    return 1;
}

// ------------------------------------------------------------ walked status

static thread_local const AssetScanWalkedHold *s_walked = nullptr;

void asset_scan_walked_hold(AssetScanWalkedHold *hold, const char *path, const struct stat *st) {
    if (!hold) return;
    hold->path = path;
    hold->st = st;
    hold->outer = s_walked;
    s_walked = hold;
}

void asset_scan_walked_release(const AssetScanWalkedHold *hold) {
    if (hold && s_walked == hold) s_walked = hold->outer;
}

int asset_scan_walked_stat(const char *path, struct stat *st) {
    if (!path || !st) return -1;
    for (const AssetScanWalkedHold *h = s_walked; h; h = h->outer) {
        if (h->path && h->st && std::strcmp(h->path, path) == 0) {
            *st = *h->st;
            return 0;
        }
    }
    return ::stat(path, st);
}
