#include "shared/media/asset_find_md5.h"
#include "shared/media/containers/asset_amiga_adf.h"
#include "shared/media/containers/asset_atari_st.h"
#include "shared/media/containers/asset_prodos.h"
#include "shared/media/containers/asset_zip_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <new>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_ascii.h"
#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_md5_lanes.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_scan_diag.h"
#include "shared/media/asset_work_pool.h"
#include "shared/media/containers/asset_7z.h"
#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_disk_image.h"
#include "shared/media/containers/asset_external_archive.h"
#include "shared/media/containers/asset_gzip.h"
#include "shared/media/containers/asset_iso.h"
#include "shared/media/containers/asset_lha.h"
#include "shared/media/containers/asset_tar.h"
#include "shared/media/containers/asset_zip.h"

static int scan_container_kind_by_md5(const char *path, int kind, const char *md5, char *out, size_t out_size);
static int scan_container_kind_by_md5_list(const char *path, int kind, const char *const *md5s, int count,
                                           char (*out_paths)[512], int *found);

namespace {

// ------------------------------------------------------------ process state

// One lock for everything a find touches that is process-wide (the scan
// cache, the diagnostics lists). Recursive, because a scan holds it for its
// whole batch and calls the finds inside.
std::recursive_mutex s_find_lock;
thread_local int s_batch_depth = 0;
// This thread's open batch, 0 outside one; drawn from a process-wide count.
thread_local uint64_t s_batch_serial = 0;
std::atomic<uint64_t> s_batch_serials{0};
// How deep this thread holds the lock, and whether any thread does.
thread_local int s_lock_depth = 0;
std::atomic<int> s_lock_held{0};

void lock_taken() {
    if (s_lock_depth++ == 0) s_lock_held.store(1);
}

void lock_released() {
    if (--s_lock_depth == 0) s_lock_held.store(0);
}

thread_local AssetPathCollection *s_path_collection = nullptr;

// Activates the scan cache for one find unless something already did, and
// releases it at the end when this find activated it and no batch holds it.
//
// A find never waits for the lock: a scan on another thread holds it for
// its whole batch, and a find asked beside it (the launcher's main thread
// checking one file while its worker scans) would freeze its caller for
// that long. Such a find runs without the cache, the shared listings and
// the diagnostics, all of which belong to the lock's holder, and hashes
// what it finds itself.
struct FindSession {
    std::unique_lock<std::recursive_mutex> guard{s_find_lock, std::try_to_lock};
    bool opened = false;
    FindSession() {
        if (!guard.owns_lock()) return;
        lock_taken();
        if (!asset_scan_cache_active()) {
            scan_cache_begin();
            opened = true;
        }
    }
    ~FindSession() {
        if (!guard.owns_lock()) return;
        if (opened && asset_scan_cache_batch_depth() == 0) scan_cache_end();
        lock_released();
    }
    FindSession(const FindSession &) = delete;
    FindSession &operator=(const FindSession &) = delete;
};

int max_depth_or_default(int max_depth) { return max_depth < 0 ? (int)ASSET_FIND_DEFAULT_DEPTH : max_depth; }

bool access_refused(int err) { return err == EACCES || err == EPERM; }

// Folders on the current path of a walk, by identity. A path slot holds at
// most 511 bytes, so no walk can be deeper than this.
struct DirStack {
    enum { MAX = 256 };
    dev_t dev[MAX];
    ino_t ino[MAX];
    int n = 0;
    DirStack() = default;
    DirStack(const DirStack &) = delete;
    DirStack &operator=(const DirStack &) = delete;
    bool contains(const struct stat &st) const {
        for (int i = 0; i < n; ++i) {
            if (dev[i] == st.st_dev && ino[i] == st.st_ino) return true;
        }
        return false;
    }
    bool push(const struct stat &st) {
        if (n >= MAX) return false;
        dev[n] = st.st_dev;
        ino[n] = st.st_ino;
        ++n;
        return true;
    }
    void pop() { --n; }
};

// Starts a walk's stack with the root folder itself, so that a link back to
// the root is seen as a loop.
void dir_stack_start(DirStack *stack, const char *root) {
    stack->n = 0;
    struct stat st;
    const int listed = asset_find_listed_status(root, &st);
    if (listed == 0) return;
    if ((listed == 1 || ::stat(root, &st) == 0) && S_ISDIR(st.st_mode)) stack->push(st);
}

// Joins folder and name into a slot; 0 when the result would not fit.
bool join_path(char out[512], const char *dir, const char *name) {
    // Once per entry of every walk: copied, not formatted.
    const size_t dn = std::strlen(dir), nn = std::strlen(name);
    if (dn + 1 + nn >= 512) return false;
    std::memcpy(out, dir, dn);
    out[dn] = '/';
    std::memcpy(out + dn + 1, name, nn + 1);
    return true;
}

bool hashable_size(uint64_t size, bool large_allowed) {
    if (size < ASSET_FIND_MIN_FILE_BYTES || size > ASSET_FIND_LARGEST_KNOWN_BYTES) return false;
    return large_allowed || size <= ASSET_FIND_WHOLE_FILE_LIMIT;
}

// ------------------------------------------------------------ walked files
//
// A scan walks the same folders several times (every title's editions, then
// the required files), so a walk must not pay again for what an earlier
// walk of the same scan learned about a file whose identity is unchanged.
// The walk's own status read gives that identity; the scan cache's notes
// keep what one open of the file told.

// Lists a file refused for lack of permission, as the digest reader does.
void note_open_refusal(const char *path, int err) {
    if (access_refused(err)) record_unreadable_file(path);
}

// Opens a walked file to read its head: read-only, without waiting on a
// FIFO put in its place since its status was read, and only while it is a
// regular file (-1 and errno otherwise, as the shared opener gives). *same
// tells whether it is still the file of that status: only then may what it
// shows be noted under that identity.
int walk_open(const char *path, const struct stat *st, bool *same) {
    *same = false;
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat now;
    int err = 0;
    if (::fstat(fd, &now) != 0) {
        err = errno;
    } else if (!S_ISREG(now.st_mode)) {
        err = EINVAL;
    }
    if (err) {
        ::close(fd);
        errno = err;
        return -1;
    }
    *same = now.st_dev == st->st_dev && now.st_ino == st->st_ino && now.st_size == st->st_size &&
            now.st_mtim.tv_sec == st->st_mtim.tv_sec && now.st_mtim.tv_nsec == st->st_mtim.tv_nsec &&
            now.st_ctim.tv_sec == st->st_ctim.tv_sec && now.st_ctim.tv_nsec == st->st_ctim.tv_nsec;
    return fd;
}

// Whether the process passes every file's read check (the capability to
// bypass read permission in its effective set), asked once.
bool reads_any_file() {
    static const bool yes = [] {
        FILE *fp = std::fopen("/proc/self/status", "r");
        if (!fp) return false;
        char line[256];
        unsigned long long caps = 0;
        bool seen = false;
        while (!seen && std::fgets(line, sizeof line, fp)) {
            seen = std::sscanf(line, "CapEff: %llx", &caps) == 1;
        }
        std::fclose(fp);
        // CAP_DAC_OVERRIDE (1) and CAP_DAC_READ_SEARCH (2) both pass it.
        return seen && (caps & 0x6ull) != 0;
    }();
    return yes;
}

// Whether a walked file whose digest the cache holds may still be read. Its
// identity (change time included) is the one it was read with, so its mode
// is too: a file the process owns with the owner's read bit, or any file
// for a process that passes every read check, still may; any other is asked
// of the system, of the folder being read (dir_fd and the entry's name)
// when the walk has it open, so the whole path is not walked again.
bool walk_may_read(const char *path, const struct stat *st, int dir_fd, const char *name) {
    static const uid_t self = ::geteuid();
    if (reads_any_file() || (st->st_uid == self && (st->st_mode & S_IRUSR))) return true;
    if (dir_fd >= 0 && name) return ::faccessat(dir_fd, name, R_OK, 0) == 0;
    return ::access(path, R_OK) == 0;
}

// What an earlier scan learned of an unchanged file: its container kind is
// kept beside its digest, so the file is not opened to read it again; only
// whether it may still be read is asked. Noted as opened then.
bool walk_known_kind(const char *path, const struct stat *st, AssetScanFileNote *note, int dir_fd = -1,
                     const char *name = nullptr) {
    AssetScanCache *cache = asset_scan_cache_active();
    int32_t kind = -1;
    char unused[33];
    if (!cache) return false;
    scache_file_lookup(cache, path, st, unused, &kind);
    if (kind < 0 || !walk_may_read(path, st, dir_fd, name)) return false;
    note->opened = 1;
    note->kind = kind;
    scache_note_put(path, st, note);
    return true;
}

// Keeps a kind learned by opening the file beside its digest, when the cache
// holds one for this identity.
void walk_keep_kind(const char *path, const struct stat *st, int kind) {
    if (AssetScanCache *cache = asset_scan_cache_active()) scache_file_kind_put(cache, path, st, kind);
}

// A cached digest is only as good as the file's readability now: the file
// is opened once per cache activation to prove it, and its container kind is
// read through the same open.
bool walk_confirm_readable(const char *path, const struct stat *st) {
    AssetScanFileNote note;
    if (scache_note_lookup(path, st, &note) && note.opened) return true;
    if (walk_known_kind(path, st, &note)) return true;
    bool same = false;
    const int fd = walk_open(path, st, &same);
    if (fd < 0) {
        note_open_refusal(path, errno);
        return false;
    }
    note.opened = 1;
    note.kind = asset_container_kind_for_fd(path, fd);
    ::close(fd);
    if (same) {
        scache_note_put(path, st, &note);
        walk_keep_kind(path, st, note.kind);
    }
    return true;
}

void walk_poll_charge(uint64_t units);

// The digest of a walked regular file whose status st the walk just read:
// the scan cache's when it holds one for this identity, else read and
// stored. (The general file digest would read the status a second time and
// open the file once more each walk.)
bool walk_file_md5(const char *path, const struct stat *st, char out[33]) {
    AssetScanCache *cache = asset_scan_cache_active();
    if (!cache) {
        walk_poll_charge((uint64_t)st->st_size >> 16);
        return file_md5_raw(path, out) != 0;
    }
    if (scache_lookup(cache, path, st, out)) {
        if (walk_confirm_readable(path, st)) return true;
        out[0] = '\0';
        return false;
    }
    walk_poll_charge((uint64_t)st->st_size >> 16);
    if (!file_md5_raw(path, out)) return false;
    scache_put(cache, path, st, out);
    return true;
}

// What the walks of one scan learned of a listed file, kept beside its entry
// in the folder's listing: a later walk of the same listing takes the
// digest and the kind from there instead of asking the cache and the notes
// again. Only what succeeded is kept; a failure is met anew, so it is
// listed as it always was.
struct WalkMemo {
    bool digest = false;
    bool kind_known = false;
    int32_t kind = -1;
    char md5[33] = "";
    // A tar's or gzip file's members as the scan listed them: the first four
    // digits of each digest, so that a walk seeking none of them passes the
    // archive over as it passes over a plain file, instead of every find
    // going through every archive's listing. Only for a few members.
    enum { kMemberPrefixes = 4 };
    bool members_known = false;
    uint8_t member_count = 0;
    uint16_t member_prefixes[kMemberPrefixes] = {};
};

// The kinds whose members only the finds read (no virtual path does), from
// the listing the hashing ahead makes of each: the finds search nothing
// else in them (no disk image inside, no external program).
bool listed_archive_kind(int kind) {
    return kind == ASSET_CONTAINER_GZIP || kind == ASSET_CONTAINER_TGZ || kind == ASSET_CONTAINER_TAR;
}

int md5_prefix16(const char *md5);

// Learns the members of a listed archive for its memo from the scan cache,
// once per batch, when they are few enough to keep there.
void walk_learn_members(const char *path, const struct stat *st, WalkMemo *memo) {
    if (!memo || memo->members_known || !memo->kind_known || !listed_archive_kind(memo->kind)) return;
    AssetScanCache *cache = asset_scan_cache_active();
    if (!cache) return;
    // The walk knows the file unchanged since its digest was taken, so its
    // mode says whether it may be read: the listing is not to cost an open.
    AssetScanFileNote note;
    if (!(scache_note_lookup(path, st, &note) && note.opened) && walk_may_read(path, st, -1, nullptr)) {
        const AssetScanFileNote held{1, memo->kind};
        scache_note_put(path, st, &held);
    }
    struct Learn {
        WalkMemo held;
        bool fits = true;
    } learn;
    const int replayed = scache_replay_members(
        cache, path, st,
        [](const char *, const char md5[33], void *user) {
            Learn *l = static_cast<Learn *>(user);
            const int p = md5_prefix16(md5);
            if (p < 0 || l->held.member_count >= WalkMemo::kMemberPrefixes) {
                l->fits = false;
                return 0;
            }
            l->held.member_prefixes[l->held.member_count++] = (uint16_t)p;
            return 1;
        },
        &learn);
    if (!replayed || !learn.fits) return;
    memo->member_count = learn.held.member_count;
    std::memcpy(memo->member_prefixes, learn.held.member_prefixes, sizeof memo->member_prefixes);
    memo->members_known = true;
}

// A listed archive whose members the memo knows: the finds may pass it over.
bool memo_listed_archive(const WalkMemo &m) { return m.kind_known && listed_archive_kind(m.kind) && m.members_known; }

bool walk_file_md5_memo(const char *path, const struct stat *st, WalkMemo *memo, char out[33]) {
    if (memo && memo->digest) {
        std::memcpy(out, memo->md5, sizeof memo->md5);
        return true;
    }
    if (!walk_file_md5(path, st, out)) return false;
    if (memo && asset_scan_cache_active()) {
        std::memcpy(memo->md5, out, sizeof memo->md5);
        memo->digest = true;
    }
    return true;
}

int walk_container_kind(const char *path, const struct stat *st);

int walk_container_kind_memo(const char *path, const struct stat *st, WalkMemo *memo) {
    if (memo && memo->kind_known) return memo->kind;
    const int kind = walk_container_kind(path, st);
    AssetScanFileNote note;
    // Kept once it stands for this identity (a file that could not be
    // opened has only its extension's kind, which is asked again).
    if (memo && scache_note_lookup(path, st, &note) && note.kind == kind) {
        memo->kind = kind;
        memo->kind_known = true;
    }
    return kind;
}

// The container kind of a walked regular file, noted for the later walks.
// A file that cannot be opened keeps its extension's kind, unnoted.
int walk_container_kind(const char *path, const struct stat *st) {
    AssetScanFileNote note;
    if (scache_note_lookup(path, st, &note) && note.kind >= 0) return note.kind;
    if (walk_known_kind(path, st, &note)) return note.kind;
    bool same = false;
    const int fd = walk_open(path, st, &same);
    const int kind = asset_container_kind_for_fd(path, fd);
    if (fd >= 0) {
        ::close(fd);
        note.opened = 1;
        note.kind = kind;
        if (same) {
            scache_note_put(path, st, &note);
            walk_keep_kind(path, st, kind);
        }
    }
    return kind;
}

// The cache's inventory answers from earlier scans. Its answer is taken only
// when the walk itself could have found that file (within the depth, no
// hidden name on the way, a hashable size), so a warm cache never finds
// what a cold walk would not.
int inventory_lookup(const char *root, const char *md5, int max_depth, bool large_allowed, char *out,
                     size_t out_size) {
    AssetScanCache *cache = asset_scan_cache_active();
    if (!cache || !out || out_size == 0) return 0;
    char hit[512];
    if (!scache_inventory_lookup(cache, root, md5, hit, sizeof hit)) return 0;
    size_t rn = std::strlen(root);
    while (rn > 1 && root[rn - 1] == '/') --rn;
    const char *rest = hit + rn;
    if (!(rn == 1 && root[0] == '/')) {
        if (rest[0] != '\0' && rest[0] != '/') return 0;
    }
    int components = 0;
    for (const char *p = rest; *p;) {
        while (*p == '/') ++p;
        if (!*p) break;
        if (*p == '.') return 0;
        ++components;
        while (*p && *p != '/') ++p;
    }
    if (components > 0 && components - 1 > max_depth) return 0;
    struct stat st;
    if (::stat(hit, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    if (components > 0 && !hashable_size((uint64_t)st.st_size, large_allowed)) return 0;
    return copy_match_path(hit, out, out_size);
}

// ------------------------------------------------------------ collections

void collection_add(const char *path) {
    AssetPathCollection *c = s_path_collection;
    for (uint64_t i = 0; i < c->count; ++i) {
        if (std::strcmp(c->items[i], path) == 0) return;
    }
    if (c->count >= c->capacity) {
        c->status = -2;
        return;
    }
    std::memcpy(c->items[c->count], path, std::strlen(path) + 1);
    ++c->count;
}

bool collection_wants(const char *md5) {
    AssetPathCollection *c = s_path_collection;
    return c && c->status == 0 && md5 && c->md5 && std::strcmp(md5, c->md5) == 0;
}

bool collection_running() { return s_path_collection != nullptr; }

bool collection_stopped() { return s_path_collection && s_path_collection->status != 0; }

// This thread's walk poll (asset_find_set_walk_poll). Walking costs one
// unit an entry, hashing one a 64 KiB piece: the poll is asked once 64
// units have been spent since it was last asked.
struct WalkPoll {
    AssetFindWalkPoll poll = nullptr;
    void *user = nullptr;
    uint64_t spent = 0;
    bool stopped = false;
};
thread_local WalkPoll s_walk_poll;

void walk_poll_charge(uint64_t units) {
    if (s_walk_poll.poll) s_walk_poll.spent += units;
}

// true when the walk must end here: its collection stopped, or the poll
// said stop (now or before).
bool walk_stopped() {
    if (collection_stopped()) return true;
    WalkPoll &w = s_walk_poll;
    if (!w.poll || w.stopped) return w.stopped;
    if (++w.spent < 64) return false;
    w.spent = 0;
    w.stopped = w.poll(w.user) == 0;
    return w.stopped;
}

// ------------------------------------------------------------ zip members

enum : uint32_t { ZIP_FIND_NAME_MAX = 255 };

struct ZipMember {
    char name[ZIP_FIND_NAME_MAX + 1];
    uint16_t method;
    uint32_t csize;
    uint32_t usize;
    uint32_t local_offset;
};

// The members of a zip that a find may hash, from its central directory:
// names of 1 to 255 bytes that are no folders and no flux streams, with 16
// bytes to 16 MiB of stored or deflated data. The list is allocated; the
// caller frees it. 0 when the archive has no readable directory.
int zip_find_candidates(FILE *fp, ZipMember **out, uint32_t *out_count) {
    *out = nullptr;
    *out_count = 0;
    GlimmerakZipWalk walk;
    if (!glimmerak_zip_walk_open_file(&walk, fp)) return 0;
    ZipMember *list = static_cast<ZipMember *>(std::malloc(sizeof(ZipMember) * walk.entries));
    if (!list) return 0;
    uint32_t n = 0;
    GlimmerakZipEntry e;
    while (glimmerak_zip_walk_next(&walk, &e) == 1) {
        if (!e.name_read || e.name_len > ZIP_FIND_NAME_MAX) continue;
        ZipMember &m = list[n];
        m.method = e.method;
        m.csize = e.csize;
        m.usize = e.usize;
        m.local_offset = e.local_offset;
        std::memcpy(m.name, e.name, e.name_len + 1);
        // A name with a zero byte cannot be named by a path; one holding
        // "::" would read back as a nested path and name something else.
        if (std::strlen(m.name) != e.name_len || std::strstr(m.name, "::")) continue;
        if (m.name[e.name_len - 1] == '/' || has_case_suffix(m.name, ".hxcstream")) continue;
        if (m.usize < ASSET_FIND_MIN_FILE_BYTES || m.usize > ASSET_FIND_ZIP_MEMBER_LIMIT) continue;
        if (m.method != 0 && m.method != 8) continue;
        // Deflate expands at most 1,032 times; the member reader refuses
        // anything claiming more, so it is nothing a find may report.
        if (m.method == 8 && (uint64_t)m.usize > (uint64_t)m.csize * 1032u) continue;
        ++n;
    }
    *out = list;
    *out_count = n;
    return 1;
}

// ------------------------------------------------------------ zip listings
//
// Inside a scan's batch a zip's directory is read once: the members a walk
// (or the hashing ahead) listed are kept, by path and the zip's identity,
// and the later walks take them from there and open the zip only to hash a
// member the cache does not hold. A listing is taken only while the zip's
// identity is unchanged and it was opened in this batch; listings are
// forgotten with the folder listings.

bool same_file_identity(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

struct ZipListing {
    struct stat st;
    std::vector<ZipMember> members;
    // Each member's digest once a walk learned it ("" until then), so the
    // later walks do not make and look up its key again.
    std::vector<std::array<char, 33>> digests;
    // Taken from the scan cache's replayable listing: names only.
    bool from_cache = false;
};

using ZipListings = std::unordered_map<std::string, ZipListing>;

// Held only by the thread holding the find lock in a batch.
ZipListings *s_zip_listings = nullptr;

void zip_listings_forget() {
    delete s_zip_listings;
    s_zip_listings = nullptr;
}

void zip_listing_keep(const char *path, const struct stat &st, const ZipMember *members, uint32_t count) {
    if (s_batch_depth == 0) return;
    try {
        if (!s_zip_listings) s_zip_listings = new ZipListings();
        ZipListing &l = (*s_zip_listings)[path];
        l.st = st;
        l.members.assign(members, members + count);
        l.digests.assign(count, std::array<char, 33>{});
        l.from_cache = false;
    } catch (...) {
        // Without memory the walks only read the directory again.
    }
}

// The zip's listing for this identity, when it was opened in this batch.
ZipListing *zip_listing_for(const char *path, const struct stat &st) {
    if (s_batch_depth == 0 || !s_zip_listings) return nullptr;
    AssetScanFileNote note;
    if (!scache_note_lookup(path, &st, &note) || !note.opened) return nullptr;
    try {
        auto it = s_zip_listings->find(path);
        if (it != s_zip_listings->end() && same_file_identity(it->second.st, st)) return &it->second;
    } catch (...) {
    }
    return nullptr;
}

// Notes the zip as opened in this batch, keeping its kind when known.
void zip_note_opened(const char *path, const struct stat &st) {
    if (s_batch_depth == 0) return;
    AssetScanFileNote note{1, -1};
    AssetScanFileNote held;
    if (scache_note_lookup(path, &st, &held)) note.kind = held.kind;
    scache_note_put(path, &st, &note);
}

struct ZipOpen {
    const char *path = nullptr;
    FILE *fp = nullptr;  // null until a member must be read, for a kept listing
    struct stat st {};
    ZipMember *owned = nullptr;
    const ZipMember *members = nullptr;
    uint32_t count = 0;
    // The members came from the scan cache's replayable listing: they carry
    // names only, and every digest is in the cache.
    bool from_cache = false;
    std::vector<ZipMember> cached;
    // The batch's listing the members are from, where digests are kept.
    ZipListing *listing = nullptr;
    ~ZipOpen() {
        std::free(owned);
        if (fp) std::fclose(fp);
    }
};

// The members of an unchanged zip whose listing the scan cache holds whole,
// in its stored order, without opening it. false when it does not.
bool zip_cached_members(ZipOpen *z, const struct stat &st) {
    AssetScanCache *cache = asset_scan_cache_active();
    int replayable = 0;
    if (!cache || !scache_members_complete(cache, z->path, &st, &replayable) || !replayable) return false;
    if (!walk_confirm_readable(z->path, &st)) return false;
    char filed[512];
    if (!asset_scan_cache_key(z->path, filed)) return false;
    struct Visit {
        ZipOpen *z;
        const struct stat *st;
        size_t skip;
        bool ok;
    } v{z, &st, std::strlen(z->path) + 2, true};
    scache_visit_inside(
        cache, z->path, filed,
        [](const AssetScanCacheEntry *e, const char *spelled, void *user) {
            Visit *v = static_cast<Visit *>(user);
            const char *name = spelled + v->skip;
            // Deeper entries belong to disk images inside the zip.
            if (std::strstr(name, "::")) return 1;
            if (e->dev != (uint64_t)v->st->st_dev || e->ino != (uint64_t)v->st->st_ino ||
                e->size != (int64_t)v->st->st_size || e->mtime_sec != (int64_t)v->st->st_mtim.tv_sec ||
                e->mtime_nsec != (int64_t)v->st->st_mtim.tv_nsec || e->ctime_sec != (int64_t)v->st->st_ctim.tv_sec ||
                e->ctime_nsec != (int64_t)v->st->st_ctim.tv_nsec) {
                return 1;
            }
            ZipMember m{};
            const size_t n = std::strlen(name);
            if (n == 0 || n > ZIP_FIND_NAME_MAX) {
                v->ok = false;
                return 0;
            }
            std::memcpy(m.name, name, n + 1);
            try {
                v->z->cached.push_back(m);
            } catch (...) {
                v->ok = false;
                return 0;
            }
            return 1;
        },
        &v);
    if (!v.ok) {
        z->cached.clear();
        return false;
    }
    z->st = st;
    z->from_cache = true;
    z->members = z->cached.data();
    z->count = (uint32_t)z->cached.size();
    // The later walks of the batch take the listing from there.
    if (s_batch_depth > 0) {
        try {
            if (!s_zip_listings) s_zip_listings = new ZipListings();
            ZipListing &l = (*s_zip_listings)[z->path];
            l.st = st;
            l.members = z->cached;
            l.digests.assign(z->count, std::array<char, 33>{});
            l.from_cache = true;
            z->listing = &l;
        } catch (...) {
            // Without memory the walks only ask the cache again.
        }
    }
    return true;
}

// The zip's open file; a zip listed by an earlier walk is opened on the
// first member the cache does not hold, and only while it is the same file.
bool zip_file(ZipOpen *z) {
    if (z->fp) return true;
    z->fp = asset_open_regular_file(z->path);
    if (!z->fp) {
        if (access_refused(errno)) record_unreadable_file(z->path);
        return false;
    }
    struct stat now;
    if (::fstat(fileno(z->fp), &now) != 0 || !same_file_identity(now, z->st)) {
        std::fclose(z->fp);
        z->fp = nullptr;
        return false;
    }
    return true;
}

bool zip_open(const char *path, ZipOpen *z) {
    z->path = path;
    struct stat st;
    if (asset_scan_walked_stat(path, &st) == 0 && S_ISREG(st.st_mode)) {
        if (ZipListing *l = s_zip_listings ? zip_listing_for(path, st) : nullptr) {
            z->st = st;
            z->members = l->members.data();
            z->count = (uint32_t)l->members.size();
            z->from_cache = l->from_cache;
            z->listing = l;
            return true;
        }
        if (zip_cached_members(z, st)) return true;
    }
    z->fp = asset_open_regular_file(path);
    if (!z->fp) {
        if (access_refused(errno)) record_unreadable_file(path);
        return false;
    }
    if (::fstat(fileno(z->fp), &z->st) != 0) return false;
    if (!zip_find_candidates(z->fp, &z->owned, &z->count)) return false;
    z->members = z->owned;
    zip_listing_keep(path, z->st, z->owned, z->count);
    zip_note_opened(path, z->st);
    return true;
}

// One member's digest, read from the archive (no cache).
bool zip_member_hash(FILE *fp, const ZipMember &m, char out[33]) {
    uint64_t data = 0;
    if (!glimmerak_zip_local_data_offset(fp, m.local_offset, &data)) return false;
    return m.method == 0 ? file_range_md5(fp, (int64_t)data, m.usize, out) != 0
                         : zip_deflated_entry_md5(fp, data, m.csize, m.usize, out) != 0;
}

// Digest of one member, through the scan cache under "zip::member" with the
// zip's identity.
bool zip_member_md5_keyed(ZipOpen *z, const ZipMember &m, char out[33]) {
    char key[512];
    int kn = std::snprintf(key, sizeof key, "%s::%s", z->path, m.name);
    bool keyed = kn > 0 && kn < (int)sizeof key;
    AssetScanCache *cache = asset_scan_cache_active();
    if (cache && keyed && scache_lookup(cache, key, &z->st, out)) return true;
    // A member of a cached listing has no place in the file to read from.
    if (z->from_cache || !zip_file(z) || !zip_member_hash(z->fp, m, out)) return false;
    if (cache && keyed) scache_put(cache, key, &z->st, out);
    return true;
}

// Digest of member i: as the batch's listing keeps it, else through the
// scan cache (and then kept).
bool zip_member_md5(ZipOpen *z, uint32_t i, char out[33]) {
    std::array<char, 33> *kept =
        z->listing && z->listing->digests.size() == z->count && i < z->count ? &z->listing->digests[i] : nullptr;
    if (kept && (*kept)[0]) {
        std::memcpy(out, kept->data(), 33);
        return true;
    }
    if (!zip_member_md5_keyed(z, z->members[i], out)) return false;
    if (kept) std::memcpy(kept->data(), out, 33);
    return true;
}

int scan_zip_by_md5(const char *path, const char *md5, char *out, size_t out_size) {
    ZipOpen z;
    if (!zip_open(path, &z)) return 0;
    char best[ZIP_FIND_NAME_MAX + 1] = "";
    for (uint32_t i = 0; i < z.count; ++i) {
        char got[33];
        if (!zip_member_md5(&z, i, got)) continue;
        if (std::strcmp(got, md5) == 0 && is_better_zip_entry(z.members[i].name, best)) {
            std::memcpy(best, z.members[i].name, std::strlen(z.members[i].name) + 1);
        }
    }
    // Disk images inside the zip and external programs are the caller's next
    // steps (scan_container_by_md5).
    return best[0] && copy_virtual_match_path(path, best, out, out_size);
}

// Text after the first "::" of a held path, or the whole path.
const char *held_member_part(const char *path) {
    const char *sep = std::strstr(path, "::");
    return sep ? sep + 2 : path;
}

int scan_zip_by_md5_list(const char *path, const char *const *md5s, int count, char (*out_paths)[512],
                         int *found) {
    ZipOpen z;
    if (!zip_open(path, &z)) return 0;
    int newly = 0;
    for (uint32_t i = 0; i < z.count; ++i) {
        const ZipMember &m = z.members[i];
        char got[33];
        if (!zip_member_md5(&z, i, got)) continue;
        if (collection_running()) {
            collect_matching_path(got, path, m.name, nullptr);
            continue;
        }
        int idx = -1;
        for (int e = 0; e < count; ++e) {
            if (std::strcmp(md5s[e], got) == 0) {
                idx = e;
                break;
            }
        }
        if (idx < 0) continue;
        if (!found[idx]) {
            if (copy_virtual_match_path(path, m.name, out_paths[idx], 512)) {
                found[idx] = 1;
                ++newly;
            }
        } else if (std::strcmp(m.name, held_member_part(out_paths[idx])) < 0) {
            // Kept from the original: a found entry moves to a member whose
            // name sorts first, even when it was found elsewhere, comparing
            // the member name with the text after the held path's first "::"
            // (or the whole held path).
            copy_virtual_match_path(path, m.name, out_paths[idx], 512);
        }
    }
    return newly;
}

// ------------------------------------------------------------ folder listings
//
// Inside a scan's batch every walk of a folder after the first reads the
// listing the first one made: the entries in the system's order with their
// status. So a scan sees one picture of each folder: an entry added,
// removed or renamed, or a file rewritten in place, while a scan runs is
// seen by the next scan, as a rescan of an unchanged collection asks the
// system nothing twice. Listings are forgotten when the batch ends and are
// never made outside a batch.

// What a walk uses of an entry's status.
struct ListedEntry {
    uint32_t name_at;  // offset of the name in the listing's names
    int32_t status_ok;  // 0: the status could not be read; read again on reuse
    uint32_t mode;
    uint32_t uid;
    uint64_t dev, ino;
    int64_t size, mtime_sec, mtime_nsec, ctime_sec, ctime_nsec;
    WalkMemo memo;
    // A folder entry that is no link, as its listing ahead saw it.
    bool plain_folder = false;
};

// What the listing ahead learned of a plain file from the scan cache, for
// the walk that hashes ahead; `known` when it could ask.
struct AheadFacts {
    bool known = false;
    AssetScanFileFacts facts{};
};

// A name beginning with '.', which the walks leave out: title D's media
// walk counts them, and reads the listing too rather than the folder again.
struct HiddenName {
    uint32_t name_at;  // offset of the name in the listing's names
    uint32_t before;   // entries listed ahead of it in the system's order
    uint8_t type;      // the system's entry type (DT_*); its status is not read
};

struct DirListing {
    std::vector<ListedEntry> entries;
    std::string names;  // each name followed by a zero
    std::vector<HiddenName> hidden;
    // Entry positions in name order, made on the first question of a name:
    // names equal but for the case of ASCII letters sit together.
    std::vector<uint32_t> by_name;
    // Some entry's status could not be read (made with by_name).
    bool some_refused = false;
    // The folder held no hidden name: the entries are every name in it.
    bool names_whole = false;
    // The folder's own status, when its listing ahead read it.
    bool self_known = false;
    ListedEntry self{};
    // Plain files whose digest and kind (none) the walks know are set apart,
    // so that a walk seeking none of their digests reads only the others:
    // `others` holds the positions of the other entries in order,
    // `plain_prefixes` the plain files' digest prefixes, sorted. Remade once
    // an entry of `others` has become plain.
    bool summary_made = false;
    std::vector<uint32_t> others;
    std::vector<uint16_t> plain_prefixes;
    // Beside the entries, from the listing ahead until the walk that
    // hashes ahead has read them; empty otherwise.
    std::vector<AheadFacts> facts;
};

using DirListings = std::unordered_map<std::string, DirListing>;

// Held only by the thread holding the find lock in a batch.
DirListings *s_listings = nullptr;
size_t s_listed_entries = 0;

void listings_forget() {
    delete s_listings;
    s_listings = nullptr;
    s_listed_entries = 0;
    zip_listings_forget();
}

// Keeps a hidden name of a folder being listed (not "." or "..").
void listing_keep_hidden(DirListing *l, const struct dirent *ent) {
    const char *n = ent->d_name;
    HiddenName h{(uint32_t)l->names.size(), (uint32_t)l->entries.size(), (uint8_t)ent->d_type};
    l->names.append(n, std::strlen(n) + 1);
    l->hidden.push_back(h);
}

void listed_from_stat(ListedEntry *e, const struct stat &st) {
    e->mode = (uint32_t)st.st_mode;
    e->uid = (uint32_t)st.st_uid;
    e->dev = (uint64_t)st.st_dev;
    e->ino = (uint64_t)st.st_ino;
    e->size = (int64_t)st.st_size;
    e->mtime_sec = (int64_t)st.st_mtim.tv_sec;
    e->mtime_nsec = (int64_t)st.st_mtim.tv_nsec;
    e->ctime_sec = (int64_t)st.st_ctim.tv_sec;
    e->ctime_nsec = (int64_t)st.st_ctim.tv_nsec;
}

void listed_to_stat(const ListedEntry &e, struct stat *st) {
    std::memset(st, 0, sizeof *st);
    st->st_mode = (mode_t)e.mode;
    st->st_uid = (uid_t)e.uid;
    st->st_dev = (dev_t)e.dev;
    st->st_ino = (ino_t)e.ino;
    st->st_size = (off_t)e.size;
    st->st_mtim.tv_sec = (time_t)e.mtime_sec;
    st->st_mtim.tv_nsec = (long)e.mtime_nsec;
    st->st_ctim.tv_sec = (time_t)e.ctime_sec;
    st->st_ctim.tv_nsec = (long)e.ctime_nsec;
}

// One folder's entries for a walk, hidden names left out, each with its
// joined path and status.
struct DirReader {
    const char *dir = nullptr;
    size_t dir_len = 0;
    DIR *d = nullptr;                      // read from the system
    DirListing *shared = nullptr;          // or from an earlier walk's listing
    size_t at = 0;
    // Only these positions of the shared listing, when set.
    const std::vector<uint32_t> *only = nullptr;
    // The memo of the entry last given, until the next is asked for.
    WalkMemo *memo = nullptr;
    // And what the listing ahead learned of it, when it did.
    const AheadFacts *facts = nullptr;
    bool recording = false;                // the live read is being listed
    bool hidden_seen = false;              // the live read passed a hidden name
    bool quiet = false;                    // refusals are left for the finds to list
    DirListing made;
    DirReader() = default;
    DirReader(const DirReader &) = delete;
    DirReader &operator=(const DirReader &) = delete;
    ~DirReader() {
        if (d) ::closedir(d);
    }
};

bool listings_enabled() { return s_batch_depth > 0; }

bool dot_or_dotdot(const char *name) { return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])); }

// The batch's listing of the folder so spelled, or null.
DirListing *listing_for(const char *dir) {
    try {
        auto it = s_listings->find(dir);
        if (it != s_listings->end()) return &it->second;
    } catch (...) {
    }
    return nullptr;
}

// Byte order of the names with ASCII letters folded, then plain byte order.
int listing_name_order(const char *a, const char *b) {
    for (size_t i = 0;; ++i) {
        const int x = gk_ascii_lower((unsigned char)a[i]), y = gk_ascii_lower((unsigned char)b[i]);
        if (x != y) return x < y ? -1 : 1;
        if (!x) return std::strcmp(a, b);
    }
}

enum NameLookup { NAME_LISTED, NAME_ABSENT, NAME_UNSURE };

// The listing's entry of that name. A name the listing lacks is absent only
// where every file system would agree: one that folds case or normalises
// letters (a FAT stick, a case-folded folder) finds "GAME.DAT" when
// "game.dat" is listed, and a folder whose entries' status was refused
// refuses the missing name too rather than saying it is not there. So
// NAME_UNSURE when an entry's name differs only in case, when the name has
// bytes beyond ASCII, or when an entry's status was refused.
NameLookup listing_entry_named(DirListing *l, const char *name, const ListedEntry **out) {
    *out = nullptr;
    const char *names = l->names.c_str();
    if (l->by_name.size() != l->entries.size()) {
        l->by_name.resize(l->entries.size());
        l->some_refused = false;
        for (uint32_t i = 0; i < (uint32_t)l->by_name.size(); ++i) {
            l->by_name[i] = i;
            if (!l->entries[i].status_ok) l->some_refused = true;
        }
        std::sort(l->by_name.begin(), l->by_name.end(), [&](uint32_t a, uint32_t b) {
            return listing_name_order(names + l->entries[a].name_at, names + l->entries[b].name_at) < 0;
        });
    }
    auto at = std::lower_bound(l->by_name.begin(), l->by_name.end(), name, [&](uint32_t i, const char *n) {
        return listing_name_order(names + l->entries[i].name_at, n) < 0;
    });
    if (at != l->by_name.end() && std::strcmp(names + l->entries[*at].name_at, name) == 0) {
        *out = &l->entries[*at];
        return NAME_LISTED;
    }
    if (l->some_refused) return NAME_UNSURE;
    for (const char *c = name; *c; ++c) {
        if ((unsigned char)*c >= 0x80) return NAME_UNSURE;
    }
    if (at != l->by_name.end() && gk_ascii_equal_nocase(names + l->entries[*at].name_at, name))
        return NAME_UNSURE;
    if (at != l->by_name.begin() &&
        gk_ascii_equal_nocase(names + l->entries[*(at - 1)].name_at, name))
        return NAME_UNSURE;
    return NAME_ABSENT;
}

// false when the folder cannot be read (a refusal is listed).
bool dir_reader_open(DirReader *r, const char *dir) {
    r->dir = dir;
    r->dir_len = std::strlen(dir);
    // A folder listed earlier in the batch is read as listed, as its files
    // keep the status their listing gave them: the scan sees one picture of
    // the collection, and its later walks ask the system nothing again.
    if (listings_enabled() && s_listings) {
        r->shared = listing_for(dir);
        if (r->shared) return true;
    }
    r->d = ::opendir(dir);
    if (!r->d) {
        if (!r->quiet && access_refused(errno)) record_access_denied_directory(dir);
        return false;
    }
    r->recording = listings_enabled();
    return true;
}

enum { DIR_ENTRY_END = 0, DIR_ENTRY_OK = 1, DIR_ENTRY_LONG = 2, DIR_ENTRY_NO_STATUS = 3 };

// Whether a walk may pass over a listed entry unseen: one the walks know
// whole that would change nothing.
typedef bool (*DirPassOver)(const ListedEntry &e, const void *walk);

// The next entry: DIR_ENTRY_OK with path and st; DIR_ENTRY_LONG when the
// path would not fit a slot; DIR_ENTRY_NO_STATUS when its status could not
// be read (a refusal is listed); DIR_ENTRY_END after the last. Entries of
// an earlier walk's listing that pass_over (may be null) answers for are
// left out, unless their path would not fit (the walk is told that).
// A pipe, device or socket (or a link to one) is never media: the walks
// pass it over, and the scan names it once so that a file bearing a media
// name is not silently missing from the report.
int dir_entry_ok(const DirReader *r, const char *path, const struct stat *st) {
    if (!r->quiet && !S_ISDIR(st->st_mode) && !S_ISREG(st->st_mode)) record_special_file(path);
    return DIR_ENTRY_OK;
}

int dir_reader_next(DirReader *r, char path[512], struct stat *st, DirPassOver pass_over = nullptr,
                    const void *walk = nullptr) {
    r->memo = nullptr;
    r->facts = nullptr;
    if (r->shared) {
        const char *name = nullptr;
        ListedEntry *found = nullptr;
        size_t index = 0;
        while (!found) {
            if (r->at >= (r->only ? r->only->size() : r->shared->entries.size())) return DIR_ENTRY_END;
            index = r->only ? (*r->only)[r->at++] : r->at++;
            ListedEntry &e = r->shared->entries[index];
            name = r->shared->names.c_str() + e.name_at;
            if (!pass_over || !pass_over(e, walk) || r->dir_len + 1 + std::strlen(name) >= 512) found = &e;
        }
        ListedEntry &e = *found;
        if (!join_path(path, r->dir, name)) return DIR_ENTRY_LONG;
        if (e.status_ok) {
            listed_to_stat(e, st);
            r->memo = &e.memo;
            if (index < r->shared->facts.size() && r->shared->facts[index].known) r->facts = &r->shared->facts[index];
            return dir_entry_ok(r, path, st);
        }
        if (::stat(path, st) == 0) return dir_entry_ok(r, path, st);
        if (!r->quiet && access_refused(errno)) record_access_denied_directory_if_unreadable(path);
        return DIR_ENTRY_NO_STATUS;
    }
    while (struct dirent *ent = ::readdir(r->d)) {
        if (ent->d_name[0] == '.') {
            if (dot_or_dotdot(ent->d_name)) continue;
            r->hidden_seen = true;
            if (r->recording) {
                try {
                    listing_keep_hidden(&r->made, ent);
                } catch (...) {
                    r->recording = false;
                }
            }
            continue;
        }
        const bool fits = join_path(path, r->dir, ent->d_name);
        // Asked of the open folder, so the system does not walk the whole
        // path again for every entry.
        const bool ok = fits && ::fstatat(::dirfd(r->d), ent->d_name, st, 0) == 0;
        const int err = errno;
        if (r->recording) {
            try {
                ListedEntry e{};
                e.name_at = (uint32_t)r->made.names.size();
                e.status_ok = ok ? 1 : 0;
                if (ok) listed_from_stat(&e, *st);
                r->made.names.append(ent->d_name, std::strlen(ent->d_name) + 1);
                r->made.entries.push_back(e);
                if (ok) r->memo = &r->made.entries.back().memo;
            } catch (...) {
                // Without memory the walks only lose the shared listing.
                r->recording = false;
            }
        }
        if (!fits) return DIR_ENTRY_LONG;
        if (ok) return dir_entry_ok(r, path, st);
        if (!r->quiet && access_refused(err)) record_access_denied_directory_if_unreadable(path);
        return DIR_ENTRY_NO_STATUS;
    }
    return DIR_ENTRY_END;
}

// Keeps a listing read to its end for the later walks of the batch.
void dir_reader_finish(DirReader *r) {
    if (!r->recording || !listings_enabled()) return;
    r->recording = false;
    try {
        if (!s_listings) s_listings = new DirListings();
        const size_t n = r->made.entries.size();
        r->made.names_whole = !r->hidden_seen;
        (*s_listings)[r->dir] = std::move(r->made);
        s_listed_entries += n;
    } catch (...) {
    }
}

// ------------------------------------------------------------ folder walks

// The first four hexadecimal digits of a digest text as a number, -1 when
// they are not lower-case hexadecimal.
int md5_prefix16(const char *md5) {
    int v = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = md5[i];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// A plain file of a listing: regular, no container, its digest known, and
// its path fits a slot (a walk is told of every path that does not).
// A listed archive whose members are known counts as such a file, its
// members' digests beside its own.
bool listed_plain(const DirListing &l, const ListedEntry &e, size_t dir_len) {
    return e.status_ok && S_ISREG((mode_t)e.mode) && e.memo.kind_known &&
           (e.memo.kind == ASSET_CONTAINER_NONE || memo_listed_archive(e.memo)) && e.memo.digest &&
           md5_prefix16(e.memo.md5) >= 0 && dir_len + 1 + std::strlen(l.names.c_str() + e.name_at) < 512;
}

// Makes the listing's plain files' summary, or remakes it once a walk has
// learned an entry whole since; false without memory.
bool listing_summary(DirListing *l, size_t dir_len) {
    if (l->summary_made) {
        bool stale = false;
        for (uint32_t i : l->others) stale = stale || listed_plain(*l, l->entries[i], dir_len);
        if (!stale) return true;
    }
    try {
        l->others.clear();
        l->plain_prefixes.clear();
        for (uint32_t i = 0; i < (uint32_t)l->entries.size(); ++i) {
            const ListedEntry &e = l->entries[i];
            if (listed_plain(*l, e, dir_len)) {
                l->plain_prefixes.push_back((uint16_t)md5_prefix16(e.memo.md5));
                for (uint8_t m = 0; memo_listed_archive(e.memo) && m < e.memo.member_count; ++m) {
                    l->plain_prefixes.push_back(e.memo.member_prefixes[m]);
                }
            } else {
                l->others.push_back(i);
            }
        }
        std::sort(l->plain_prefixes.begin(), l->plain_prefixes.end());
        l->plain_prefixes.erase(std::unique(l->plain_prefixes.begin(), l->plain_prefixes.end()),
                                l->plain_prefixes.end());
        l->summary_made = true;
        return true;
    } catch (...) {
        l->summary_made = false;
        l->others.clear();
        l->plain_prefixes.clear();
        return false;
    }
}

struct SingleWalk {
    const char *md5;
    char *out;
    size_t out_size;
    int max_depth;
    bool large_allowed;
    DirStack stack;
};

// A file the walks know whole that is neither the digest sought nor a
// container to search is passed over without its path being made: without
// this a search for one digest would visit every file of the collection.
bool single_walk_passes_over(const ListedEntry &e, const void *walk) {
    const SingleWalk *w = static_cast<const SingleWalk *>(walk);
    if (!e.status_ok || !S_ISREG((mode_t)e.mode)) return false;
    if (!hashable_size((uint64_t)e.size, w->large_allowed)) return true;
    const bool listed = memo_listed_archive(e.memo);
    if (!(e.memo.kind_known && e.memo.kind == ASSET_CONTAINER_NONE) && !listed) return false;
    if (!e.memo.digest || std::strcmp(e.memo.md5, w->md5) == 0) return false;
    const int sought = md5_prefix16(w->md5);
    for (uint8_t m = 0; listed && m < e.memo.member_count; ++m) {
        if (sought < 0 || e.memo.member_prefixes[m] == (uint16_t)sought) return false;
    }
    return true;
}

// 1 when found (the path is in out); 0 otherwise.
int scan_dir(SingleWalk *w, const char *dir, int depth) {
    if (depth > w->max_depth) return 0;
    DirReader r;
    if (!dir_reader_open(&r, dir)) return 0;
    // As in the list walks: a listing none of whose plain files can be the
    // one sought is read for its other entries alone.
    const int sought = md5_prefix16(w->md5);
    if (r.shared && sought >= 0 && listing_summary(r.shared, r.dir_len) &&
        !std::binary_search(r.shared->plain_prefixes.begin(), r.shared->plain_prefixes.end(), (uint16_t)sought)) {
        r.only = &r.shared->others;
    }
    char path[512];
    struct stat st;
    for (int got_entry; (got_entry = dir_reader_next(&r, path, &st, single_walk_passes_over, w)) != DIR_ENTRY_END;) {
        if (walk_stopped()) return 0;
        if (got_entry != DIR_ENTRY_OK) continue;
        if (S_ISDIR(st.st_mode)) {
            if (w->stack.contains(st) || !w->stack.push(st)) continue;
            int hit = scan_dir(w, path, depth + 1);
            w->stack.pop();
            if (hit) return 1;
            continue;
        }
        if (!S_ISREG(st.st_mode) || !hashable_size((uint64_t)st.st_size, w->large_allowed)) continue;
        char got[33];
        if (walk_file_md5_memo(path, &st, r.memo, got) && std::strcmp(got, w->md5) == 0) {
            // A match that does not fit ends this folder's walk only.
            return copy_match_path(path, w->out, w->out_size);
        }
        AssetScanWalkedHold hold;
        asset_scan_walked_hold(&hold, path, &st);
        const int hit =
            scan_container_kind_by_md5(path, walk_container_kind_memo(path, &st, r.memo), w->md5, w->out, w->out_size);
        asset_scan_walked_release(&hold);
        if (hit) return 1;
    }
    dir_reader_finish(&r);
    return 0;
}

struct ListWalk {
    const char *const *md5s;
    int count;
    char (*slots)[512];
    int *found;
    int max_depth;
    bool containers;
    bool large_allowed;
    DirStack stack;
    // The list's digests by their first four digits: a file whose digest
    // begins otherwise matches none, and the list is not searched for it.
    uint64_t prefixes[65536 / 64];
    bool may_match(const char *md5) const {
        const int p = md5_prefix16(md5);
        return p < 0 || (prefixes[p >> 6] >> (p & 63)) & 1u;
    }
    // Whether a digest beginning so may be taken: by the list, or by the
    // running collection.
    bool prefix_may_match(uint16_t p) const {
        if (collection_running()) {
            const AssetPathCollection *c = asset_path_collection_current();
            return c->status == 0 && (!c->md5 || md5_prefix16(c->md5) < 0 || md5_prefix16(c->md5) == (int)p);
        }
        return (prefixes[p >> 6] >> (p & 63)) & 1u;
    }
    bool may_match_any(const std::vector<uint16_t> &ps) const {
        for (uint16_t p : ps) {
            if ((prefixes[p >> 6] >> (p & 63)) & 1u) return true;
        }
        return false;
    }
};

// A plain file whose digest and kind the walks already know, that is no
// container to search and whose digest this list (or the running
// collection) cannot take, is passed over without its path being made.
bool list_walk_passes_over(const ListedEntry &e, const void *walk) {
    const ListWalk *w = static_cast<const ListWalk *>(walk);
    if (!e.status_ok || !S_ISREG((mode_t)e.mode)) return false;
    // A listed archive whose members are known is passed over only when
    // neither it nor any member can be taken.
    const bool listed = w->containers && memo_listed_archive(e.memo);
    if (w->containers && !(e.memo.kind_known && e.memo.kind == ASSET_CONTAINER_NONE) && !listed) return false;
    for (uint8_t m = 0; listed && m < e.memo.member_count; ++m) {
        if (w->prefix_may_match(e.memo.member_prefixes[m])) return false;
    }
    if (!hashable_size((uint64_t)e.size, w->large_allowed)) return true;
    if (!e.memo.digest) return false;
    return collection_running() ? !collection_wants(e.memo.md5) : !w->may_match(e.memo.md5);
}

// The number of entries this folder and those below it found.
int scan_dir_by_md5_list(ListWalk *w, const char *dir, int depth) {
    if (depth > w->max_depth) return 0;
    DirReader r;
    if (!dir_reader_open(&r, dir)) return 0;
    // A listing whose plain files all begin otherwise than every digest
    // sought is read for its other entries alone: those files would only
    // be passed over one by one.
    if (r.shared && !collection_running() && listing_summary(r.shared, r.dir_len) &&
        !w->may_match_any(r.shared->plain_prefixes)) {
        r.only = &r.shared->others;
    }
    int here = 0;
    char path[512];
    struct stat st;
    for (;;) {
        if (here >= w->count || walk_stopped()) return here;
        const int got_entry = dir_reader_next(&r, path, &st, list_walk_passes_over, w);
        if (got_entry == DIR_ENTRY_END) break;
        if (got_entry == DIR_ENTRY_LONG) {
            if (collection_running()) s_path_collection->status = -1;
            continue;
        }
        if (got_entry != DIR_ENTRY_OK) continue;
        if (S_ISDIR(st.st_mode)) {
            if (w->stack.contains(st) || !w->stack.push(st)) continue;
            here += scan_dir_by_md5_list(w, path, depth + 1);
            w->stack.pop();
            continue;
        }
        if (!S_ISREG(st.st_mode)) continue;
        bool given = false;
        char got[33];
        WalkMemo *memo = r.memo;
        if (hashable_size((uint64_t)st.st_size, w->large_allowed) && walk_file_md5_memo(path, &st, memo, got)) {
            if (collection_running()) {
                collect_matching_virtual_path(got, path);
            } else {
                int idx = w->may_match(got) ? md5_list_match_index(got, w->md5s, w->found, w->count) : -1;
                if (idx >= 0 && copy_match_path(path, w->slots[idx], 512)) {
                    w->found[idx] = 1;
                    ++here;
                    given = true;
                }
            }
        }
        if (!given && w->containers) {
            // A file that is no container holds nothing to search.
            const int kind = walk_container_kind_memo(path, &st, memo);
            walk_learn_members(path, &st, memo);
            bool searched = kind != ASSET_CONTAINER_NONE;
            for (uint8_t m = 0; searched && memo && memo_listed_archive(*memo) && m <= memo->member_count; ++m) {
                // None of its members can be taken: nothing to search.
                if (m == memo->member_count) searched = false;
                else if (w->prefix_may_match(memo->member_prefixes[m])) break;
            }
            if (searched) {
                AssetScanWalkedHold hold;
                asset_scan_walked_hold(&hold, path, &st);
                here += scan_container_kind_by_md5_list(path, kind, w->md5s, w->count, w->slots, w->found);
                asset_scan_walked_release(&hold);
            }
        }
    }
    dir_reader_finish(&r);
    return here;
}

// ------------------------------------------------------------ lists

// The caller's list, cut at its first null, with the valid digests kept
// (lower-cased) beside their positions.
struct KeptList {
    int total = 0;  // entries before the first null (at most the limit)
    int count = 0;  // valid ones
    char (*md5)[33] = nullptr;
    const char **ptrs = nullptr;
    int *pos = nullptr;
    char (*slots)[512] = nullptr;
    int *found = nullptr;
    ~KeptList() {
        std::free(md5);
        std::free(ptrs);
        std::free(pos);
        std::free(slots);
        std::free(found);
    }
};

// 0 on allocation failure.
bool kept_list_build(KeptList *k, const char *const *md5s, int limit) {
    while (k->total < limit && md5s[k->total]) ++k->total;
    size_t n = k->total > 0 ? (size_t)k->total : 1;
    k->md5 = static_cast<char(*)[33]>(std::calloc(n, sizeof *k->md5));
    k->ptrs = static_cast<const char **>(std::calloc(n, sizeof *k->ptrs));
    k->pos = static_cast<int *>(std::calloc(n, sizeof *k->pos));
    k->slots = static_cast<char(*)[512]>(std::calloc(n, sizeof *k->slots));
    k->found = static_cast<int *>(std::calloc(n, sizeof *k->found));
    if (!k->md5 || !k->ptrs || !k->pos || !k->slots || !k->found) return false;
    for (int i = 0; i < k->total; ++i) {
        // A collect passes one digest hundreds of times (a slot for each
        // copy it may find); a digest repeated is copied, not read again.
        if (k->count > 0 && md5s[i] == md5s[k->pos[k->count - 1]]) {
            std::memcpy(k->md5[k->count], k->md5[k->count - 1], sizeof *k->md5);
        } else if (!asset_md5_text_normalize(md5s[i], k->md5[k->count])) {
            continue;
        }
        k->ptrs[k->count] = k->md5[k->count];
        k->pos[k->count] = i;
        ++k->count;
    }
    return true;
}

int kept_missing(const KeptList *k) {
    int missing = 0;
    for (int i = 0; i < k->count; ++i) missing += k->found[i] ? 0 : 1;
    return missing;
}

bool kept_any_large(const KeptList *k) {
    for (int i = 0; i < k->count; ++i) {
        if (i > 0 && std::strcmp(k->ptrs[i], k->ptrs[i - 1]) == 0) continue;  // asked just before
        if (is_known_large_whole_file_hash(k->ptrs[i])) return true;
    }
    return false;
}

// Hashes the searched path itself and gives it to the first missing entry
// with its digest (or collects it).
void list_try_path_itself(const char *path, KeptList *k) {
    char got[33];
    if (!file_md5(path, got)) return;
    if (collection_running()) {
        collect_matching_virtual_path(got, path);
        return;
    }
    int idx = md5_list_match_index(got, k->ptrs, k->found, k->count);
    if (idx >= 0 && copy_match_path(path, k->slots[idx], 512)) k->found[idx] = 1;
}

void list_walk(const char *path, KeptList *k, int max_depth, bool containers) {
    ListWalk w;
    w.md5s = k->ptrs;
    w.count = k->count;
    w.slots = k->slots;
    w.found = k->found;
    w.max_depth = max_depth;
    w.containers = containers;
    w.large_allowed = kept_any_large(k);
    std::memset(w.prefixes, 0, sizeof w.prefixes);
    for (int i = 0; i < k->count; ++i) {
        const int p = md5_prefix16(k->ptrs[i]);
        if (p >= 0) w.prefixes[p >> 6] |= 1ull << (p & 63);
    }
    dir_stack_start(&w.stack, path);
    scan_dir_by_md5_list(&w, path, 0);
}

// Every entry of a list; the body of the find-all and collect functions.
// Returns the number found, -1 when memory ran out.
int find_all_internal(const char *path, const char *const *md5s, char (*out_paths)[512], int *found, int count,
                      int max_depth, bool containers) {
    for (int i = 0; i < count; ++i) {
        out_paths[i][0] = '\0';
        if (found) found[i] = 0;
    }
    KeptList k;
    if (!kept_list_build(&k, md5s, count)) return -1;
    if (k.count == 0) return 0;
    max_depth = max_depth_or_default(max_depth);
    if (containers && !collection_running()) {
        // Only a digest the list holds once is answered from the inventory.
        // A list may hold one digest hundreds of times (a slot for each
        // copy of a file), so the copies are told by sorting, not by
        // comparing every pair.
        std::vector<int> once;
        try {
            std::vector<int> order((size_t)k.count);
            for (int i = 0; i < k.count; ++i) order[(size_t)i] = i;
            std::sort(order.begin(), order.end(), [&](int a, int b) {
                const int c = std::strcmp(k.md5[a], k.md5[b]);
                return c != 0 ? c < 0 : a < b;
            });
            for (size_t at = 0; at < order.size();) {
                size_t end = at + 1;
                while (end < order.size() && std::strcmp(k.md5[order[at]], k.md5[order[end]]) == 0) ++end;
                if (end == at + 1) once.push_back(order[at]);
                at = end;
            }
            std::sort(once.begin(), once.end());
        } catch (...) {
            // Without memory the walk alone answers.
            once.clear();
        }
        for (const int i : once) {
            if (inventory_lookup(path, k.md5[i], max_depth, is_known_large_whole_file_hash(k.md5[i]), k.slots[i],
                                 512)) {
                k.found[i] = 1;
            }
        }
    }
    if (containers && kept_missing(&k) > 0) {
        scan_container_by_md5_list(path, k.ptrs, k.count, k.slots, k.found);
    }
    if (kept_missing(&k) > 0) list_try_path_itself(path, &k);
    if (kept_missing(&k) > 0 && !walk_stopped()) list_walk(path, &k, max_depth, containers);
    int n = 0;
    for (int i = 0; i < k.count; ++i) {
        if (!k.found[i]) continue;
        std::memcpy(out_paths[k.pos[i]], k.slots[i], 512);
        if (found) found[k.pos[i]] = 1;
        ++n;
    }
    return n;
}

// ------------------------------------------------------------ hashing ahead
//
// A scan's finds walk the same folders again and again and hash on the one
// thread that holds the find lock. Before they start, one walk of the roots
// lists every file they may hash and the worker pool hashes them (and the
// members of every zip among them) on every core. The digests go into the
// scan cache in walk order on the scanning thread, so the finds then answer
// from the cache exactly as they would have from the files, and the cache
// holds the same digests whatever the number of threads.
//
// Workers only read files and fill their own job; refusals and damaged
// archives are left alone there, so the finds meet them and list them as
// they always did.

enum : size_t { PREHASH_READ_BYTES = 1u << 20 };

// The digest field of a CD image's directory records in the cache.
const char k_no_digest[] = "00000000000000000000000000000000";

struct PrehashMember {
    char name[ZIP_FIND_NAME_MAX + 1];  // also holds a CD image's member paths
    char md5[33];
};

struct PrehashJob {
    // Held by the run's path store: a path inline made every job half a
    // kilobyte, and with a job per file the walk before the hashing spent
    // most of its time faulting in and moving the job list.
    const char *path = nullptr;
    struct stat st;
    // The file's entry in the batch's listing, when the walk read one: the
    // merge leaves there what it learned, as the first find's walk would,
    // so that walk passes over the folders none of whose files it seeks.
    WalkMemo *memo = nullptr;
    bool hashable = false;      // a size the finds hash whatever the kind
    bool known_size = false;    // a size some known file may have
    bool need_digest = false;   // no cached digest for this identity
    bool need_members = false;  // a zip's, CD image's or floppy image's members are not all cached
    bool need_7z = false;       // a 7z archive's members are not all cached
    // Filled by the worker.
    bool opened = false;
    bool same = false;  // still the file the listing saw
    bool digest_ok = false;
    bool members_listed = false;
    // The listing can be replayed from the cache: every key fits, none
    // repeats and a CD image's paths show their folders.
    bool listing_whole = true;
    bool seven_listed = false;  // every member of a plain 7z archive is in members
    bool seven_dropped = false;  // one could not be kept
    bool disk_dropped = false;   // a floppy image's file could not be kept
    int kind = -1;
    std::vector<ZipMember> zip_members;  // a zip's listing, kept for the finds
    char md5[33] = "";
    std::vector<PrehashMember> members;
};

// The jobs' paths, in blocks that never move, so a job keeps a pointer.
struct PrehashPaths {
    enum : size_t { kBlock = 1u << 20 };
    std::vector<std::unique_ptr<char[]>> blocks;
    size_t used = kBlock;  // of the last block
    // A copy of the n bytes of text and their end; null without memory.
    const char *keep(const char *text, size_t n) {
        if (n + 1 > kBlock) return nullptr;
        if (used + n + 1 > kBlock) {
            std::unique_ptr<char[]> block(new (std::nothrow) char[kBlock]);
            if (!block) return nullptr;
            try {
                blocks.push_back(std::move(block));
            } catch (...) {
                return nullptr;
            }
            used = 0;
        }
        char *at = blocks.back().get() + used;
        std::memcpy(at, text, n);
        at[n] = '\0';
        used += n + 1;
        return at;
    }
};

struct Prehash {
    PrehashPaths paths;
    std::vector<PrehashJob> jobs;
    // Unit u of the pool's work is jobs unit_first[u] .. unit_first[u+1]-1.
    std::vector<uint32_t> unit_first;
    AssetScanCache *cache = nullptr;
    AssetPrehashProgress progress = nullptr;
    void *user = nullptr;
    int max_depth = 0;
    uint64_t walked = 0;
    uint64_t merged = 0;
    DirStack stack;
};

// The worker's piece buffer for the digests of whole files.
unsigned char *prehash_buffer() {
    thread_local std::unique_ptr<unsigned char[]> buf;
    if (!buf) buf.reset(new (std::nothrow) unsigned char[PREHASH_READ_BYTES]);
    return buf.get();
}

// Goes on digesting an open file from `at` to its end, in large pieces;
// on a read error the digest is discarded and false returned.
bool md5_rest(int fd, unsigned char *buf, off_t at, AssetMd5Context *m) {
    for (;;) {
        const ssize_t got = ::pread(fd, buf, PREHASH_READ_BYTES, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            md5_discard(m);
            return false;
        }
        if (got == 0) return true;
        md5_update(m, buf, (uint32_t)got);
        at += got;
    }
}

// Digest of a whole open file, read in large pieces from its start.
bool fd_md5(int fd, char out[33]) {
    out[0] = '\0';
    unsigned char *buf = prehash_buffer();
    AssetMd5Context m;
    if (!buf || !md5_init(&m)) return false;
    return md5_rest(fd, buf, 0, &m) && md5_final(&m, out) != 0;
}

// The kind and the digest of a whole open file from one pass: the kind's
// signatures lie in the first piece the digest reads, so the file is not
// read apart for them (two reads fewer a file). false when the digest
// could not be made; the kind is always set.
bool fd_kind_and_md5(int fd, const char *path, int *kind, char out[33]) {
    out[0] = '\0';
    unsigned char *buf = prehash_buffer();
    if (!buf) {
        *kind = asset_container_kind_for_fd(path, fd);
        return false;
    }
    size_t n = 0;
    bool end = false;
    while (n < PREHASH_READ_BYTES) {
        const ssize_t got = ::pread(fd, buf + n, PREHASH_READ_BYTES - n, (off_t)n);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *kind = asset_container_kind_for_fd(path, fd);
            return false;
        }
        if (got == 0) {
            end = true;
            break;
        }
        n += (size_t)got;
    }
    *kind = asset_container_kind_for_start(path, fd, buf, n, end ? 1 : 0);
    AssetMd5Context m;
    if (!md5_init(&m)) return false;
    if (n > 0) md5_update(&m, buf, (uint32_t)n);
    if (!end && !md5_rest(fd, buf, (off_t)n, &m)) return false;
    return md5_final(&m, out) != 0;
}

int append_emitted(void *ctx, const uint8_t *data, size_t len) {
    std::vector<unsigned char> *out = static_cast<std::vector<unsigned char> *>(ctx);
    try {
        out->insert(out->end(), data, data + len);
    } catch (...) {
        return 0;
    }
    return 1;
}

// A member's bytes as its digest reads them (zip_member_hash), after the
// end of `out`; false, with `out` as it was, where that digest fails.
bool zip_member_bytes(FILE *fp, const ZipMember &m, std::vector<unsigned char> *out) {
    uint64_t data = 0;
    if (!glimmerak_zip_local_data_offset(fp, m.local_offset, &data) || (int64_t)data < 0) return false;
    const size_t start = out->size();
    bool ok = false;
    if (m.method != 0) {
        ok = zip_deflated_entry_emit(fp, data, m.csize, m.usize, append_emitted, out) != 0;
    } else if (fseeko(fp, (off_t)data, SEEK_SET) == 0) {
        try {
            out->resize(start + m.usize);
            ok = std::fread(out->data() + start, 1, m.usize, fp) == m.usize;
        } catch (...) {
            ok = false;
        }
    }
    if (!ok) out->resize(start);
    return ok;
}

// The members' digests are taken side by side on the vector lanes: their
// bytes wait in an arena, hashed whenever it would grow past kArenaBytes.
// The worker keeps the arena from one zip to the next (fresh pages for
// every zip cost about as much as the digests), unless it grew larger.
// Throws std::bad_alloc without memory.
void prehash_zip_member_digests(PrehashJob *j, FILE *fp, const ZipMember *list, uint32_t n) {
    constexpr size_t kArenaBytes = 8u << 20;
    thread_local std::vector<unsigned char> arena;
    struct Keep {
        ~Keep() {
            arena.clear();
            if (arena.capacity() > kArenaBytes) std::vector<unsigned char>().swap(arena);
        }
    } keep;
    std::vector<uint32_t> waiting;
    std::vector<uint64_t> offset, length;
    const auto flush = [&] {
        std::vector<std::array<char, 33>> hex(waiting.size());
        if (!asset_md5_lanes_buffers(arena.data(), offset.data(), length.data(), waiting.size(),
                                     reinterpret_cast<char(*)[33]>(hex.data()))) {
            throw std::bad_alloc();
        }
        for (size_t k = 0; k < waiting.size(); ++k) {
            PrehashMember pm;
            const ZipMember &m = list[waiting[k]];
            std::memcpy(pm.md5, hex[k].data(), sizeof pm.md5);
            std::memcpy(pm.name, m.name, std::strlen(m.name) + 1);
            j->members.push_back(pm);
        }
        arena.clear();
        waiting.clear();
        offset.clear();
        length.clear();
    };
    for (uint32_t i = 0; i < n; ++i) {
        if (!waiting.empty() && arena.size() + list[i].usize > kArenaBytes) flush();
        const size_t at = arena.size();
        if (!zip_member_bytes(fp, list[i], &arena)) continue;
        waiting.push_back(i);
        offset.push_back(at);
        length.push_back(arena.size() - at);
    }
    flush();
}

void prehash_zip_members(PrehashJob *j, FILE *fp) {
    ZipMember *list = nullptr;
    uint32_t n = 0;
    if (!zip_find_candidates(fp, &list, &n)) return;
    try {
        j->zip_members.assign(list, list + n);
        j->members.reserve(n);
        prehash_zip_member_digests(j, fp, list, n);
        j->members_listed = true;
    } catch (...) {
        j->members.clear();
        j->zip_members.clear();
        j->members_listed = false;
    }
    std::free(list);
}

// Keeps one member's digest; false when it could not be kept.
bool prehash_keep_member(PrehashJob *j, const char *member, const char *md5) {
    PrehashMember pm;
    if (std::strlen(member) >= sizeof pm.name) return false;
    std::memcpy(pm.name, member, std::strlen(member) + 1);
    std::memcpy(pm.md5, md5, sizeof pm.md5);
    try {
        j->members.push_back(pm);
    } catch (...) {
        return false;
    }
    return true;
}

// A CD image's record: a directory is kept as "path/" so the searches can
// replay the walk from the cache. A name holding "/" or "::" would read back
// as another folder, so such an image is searched from the image itself.
void prehash_iso_record(const char *path, int depth, const char *md5, void *user) {
    PrehashJob *j = static_cast<PrehashJob *>(user);
    int slashes = 0;
    for (const char *p = path; *p; ++p) slashes += *p == '/' ? 1 : 0;
    if (slashes != depth || std::strstr(path, "::")) j->listing_whole = false;
    char name[ZIP_FIND_NAME_MAX + 2];
    const int n = std::snprintf(name, sizeof name, "%s%s", path, md5 ? "" : "/");
    if (n < 0 || n >= (int)sizeof name - 1 || !prehash_keep_member(j, name, md5 ? md5 : k_no_digest)) {
        j->listing_whole = false;
    }
}

// A member of a tar or gzip file. A name the cache's keys cannot give back
// as it is (one holding "::" would read back as a member of a member, one
// too long for a key is not stored) leaves the listing to be read from the
// archive itself; its digest is kept all the same.
int prehash_archive_member(const char *name, const char md5[33], void *user) {
    PrehashJob *j = static_cast<PrehashJob *>(user);
    if (std::strstr(name, "::") || !prehash_keep_member(j, name, md5)) j->listing_whole = false;
    return 1;
}

// Whether the finds read this kind's members one by one from the archive,
// so that the hashing ahead lists them once for all of them.
bool prehash_lists_archive(int kind) { return listed_archive_kind(kind); }

int prehash_disk_member(const char *name, const char md5[33], void *user) {
    PrehashJob *j = static_cast<PrehashJob *>(user);
    if (!prehash_keep_member(j, name, md5)) j->disk_dropped = true;
    return j->disk_dropped ? 0 : 1;
}

void prehash_7z_member(const char *member, const char *md5, void *user) {
    // A member left out here would be missing behind the completion marker.
    if (!prehash_keep_member(static_cast<PrehashJob *>(user), member, md5)) {
        static_cast<PrehashJob *>(user)->seven_dropped = true;
    }
}

// Whether a job's file is hashed whole whatever its kind: then its kind
// comes from the same reads.
bool prehash_hashes_whole(const PrehashJob *j) { return j->same && j->need_digest && j->hashable; }

// What a job needs of its open file after its digest (or, when it is not
// hashed whole, its kind): a disc image's digest, the members of a zip, CD,
// floppy or 7z. Closes fd.
void prehash_rest(PrehashJob *j, int fd, bool hash_any) {
    const bool same = j->same;
    const bool zip = j->kind == ASSET_CONTAINER_ZIP;
    const bool disc = j->kind == ASSET_CONTAINER_DISC_IMAGE;
    if (!hash_any && same && j->need_digest && disc && j->known_size) j->digest_ok = fd_md5(fd, j->md5);
    if (same && j->need_members && (zip || disc)) {
        FILE *fp = ::fdopen(fd, "rb");
        if (fp) {
            fd = -1;
            if (zip) {
                prehash_zip_members(j, fp);
            } else {
                // Both sector layouts under one name cannot be replayed.
                if (iso_member_digests(fp, prehash_iso_record, j) > 1) j->listing_whole = false;
                j->members_listed = true;
            }
            std::fclose(fp);
        }
    }
    if (fd >= 0) ::close(fd);
    // A floppy image's files, hashed here rather than one image after
    // another by the searches that follow: with many images that walk was
    // most of a cold scan's time after the workers had finished. Only a
    // listing the searches can replay whole is kept.
    if (same && j->need_members && asset_disk_image_is_walked_kind(j->kind)) {
        if (asset_disk_image_file_digests(j->kind, j->path, prehash_disk_member, j) == 1 &&
            !j->disk_dropped) {
            j->members_listed = true;
        } else {
            j->members.clear();
        }
    }
    // A tar's or gzip file's members, read and hashed here once rather than
    // by every find of the scan: a folder of many small gzip files was
    // decompressed once for each title's finds, on the scanning thread.
    if (same && j->need_members && prehash_lists_archive(j->kind)) {
        const int read = j->kind == ASSET_CONTAINER_GZIP  ? gzip_member_digests(j->path, prehash_archive_member, j)
                         : j->kind == ASSET_CONTAINER_TGZ ? tgz_member_digests(j->path, prehash_archive_member, j)
                                                          : tar_member_digests(j->path, prehash_archive_member, j);
        if (read == 1) {
            j->members_listed = true;
        } else {
            j->members.clear();
        }
    }
    if (same && j->need_7z && j->kind == ASSET_CONTAINER_EXTERNAL && j->members.empty()) {
        j->seven_listed = native_7z_plain_member_digests(j->path, prehash_7z_member, j) == 1 && !j->seven_dropped;
        if (!j->seven_listed) j->members.clear();
    }
}

// Runs on a worker: opens the file once for its kind, its digest and, for a
// zip or a CD image, its members; a 7z archive holding plain files only is
// decoded once for all its members. A CD image is hashed whole at any size,
// as the list finds' image search does.
void prehash_work(uint32_t index, void *user) {
    PrehashJob *j = &static_cast<Prehash *>(user)->jobs[index];
    bool same = false;
    int fd = walk_open(j->path, &j->st, &same);
    if (fd < 0) return;
    j->opened = true;
    j->same = same;
    // A file hashed whatever its kind is read once for both.
    const bool hash_any = prehash_hashes_whole(j);
    if (hash_any) {
        j->digest_ok = fd_kind_and_md5(fd, j->path, &j->kind, j->md5);
    } else {
        j->kind = asset_container_kind_for_fd(j->path, fd);
    }
    prehash_rest(j, fd, hash_any);
}

// A unit of the pool's work: one long job, or a run of short ones in walk
// order hashed side by side on the vector lanes.
struct PrehashGroup {
    Prehash *h;
    std::vector<uint32_t> order;  // the group's jobs hashed whole, longest first
};

int prehash_lane_open(size_t i, void *user) {
    PrehashGroup *g = static_cast<PrehashGroup *>(user);
    PrehashJob *j = &g->h->jobs[g->order[i]];
    bool same = false;
    const int fd = walk_open(j->path, &j->st, &same);
    if (fd < 0) return -1;
    j->opened = true;
    j->same = same;
    if (prehash_hashes_whole(j)) return fd;
    j->kind = asset_container_kind_for_fd(j->path, fd);
    prehash_rest(j, fd, false);
    return -1;
}

void prehash_lane_start(size_t i, int fd, const unsigned char *bytes, size_t n, int whole, void *user) {
    PrehashGroup *g = static_cast<PrehashGroup *>(user);
    PrehashJob *j = &g->h->jobs[g->order[i]];
    j->kind = asset_container_kind_for_start(j->path, fd, bytes, n, whole);
}

void prehash_lane_done(size_t i, int fd, const char *md5, void *user) {
    PrehashGroup *g = static_cast<PrehashGroup *>(user);
    PrehashJob *j = &g->h->jobs[g->order[i]];
    // A first read that failed left the kind to learn.
    if (j->kind < 0) j->kind = asset_container_kind_for_fd(j->path, fd);
    j->digest_ok = md5 != nullptr;
    if (md5) std::memcpy(j->md5, md5, sizeof j->md5);
    prehash_rest(j, fd, true);
}

void prehash_unit_work(uint32_t unit, void *user) {
    Prehash *h = static_cast<Prehash *>(user);
    const uint32_t first = h->unit_first[unit], end = h->unit_first[unit + 1];
    if (end - first < 2) {
        for (uint32_t i = first; i < end; ++i) prehash_work(i, h);
        return;
    }
    PrehashGroup g{h, {}};
    try {
        g.order.reserve(end - first);
        for (uint32_t i = first; i < end; ++i) g.order.push_back(i);
        std::stable_sort(g.order.begin(), g.order.end(),
                         [&](uint32_t a, uint32_t b) { return h->jobs[a].st.st_size > h->jobs[b].st.st_size; });
    } catch (...) {
        g.order.clear();
    }
    const AssetMd5LaneCalls calls{prehash_lane_open, prehash_lane_start, prehash_lane_done, &g};
    if (g.order.empty() || !asset_md5_lanes_files(g.order.size(), &calls)) {
        for (uint32_t i = first; i < end; ++i) prehash_work(i, h);
    }
}

// Runs on the scanning thread, job by job in walk order.
int prehash_merge(uint32_t index, void *user) {
    Prehash *h = static_cast<Prehash *>(user);
    PrehashJob *j = &h->jobs[index];
    if (j->opened && j->same) {
        AssetScanFileNote note{1, j->kind};
        const bool noted = scache_note_put(j->path, &j->st, &note) != 0;
        const bool stored = j->digest_ok && scache_put(h->cache, j->path, &j->st, j->md5) != 0;
        scache_file_kind_put(h->cache, j->path, &j->st, j->kind);
        if (j->memo) {
            if (noted && j->kind >= 0) {
                j->memo->kind = j->kind;
                j->memo->kind_known = true;
            }
            if (noted && stored) {
                std::memcpy(j->memo->md5, j->md5, sizeof j->memo->md5);
                j->memo->digest = true;
            }
        }
        // A fresh listing replaces what the cache held of the container's
        // members, so the cache holds it whole and in its stored order.
        if (j->members_listed) scache_forget_inside(h->cache, j->path);
        bool whole = j->members_listed && j->listing_whole;
        std::unordered_set<std::string> keys;
        char key[512];
        // A tar's or gzip file's members serve the finds alone, and only as a
        // listing they can replay: one that cannot be (a name twice, a key too
        // long) is not kept at all, and the finds read the archive.
        const bool found_only = prehash_lists_archive(j->kind);
        if (found_only && whole) {
            for (const PrehashMember &m : j->members) {
                const int n = std::snprintf(key, sizeof key, "%s::%s", j->path, m.name);
                try {
                    whole = whole && n > 0 && n < (int)sizeof key && keys.insert(key).second;
                } catch (...) {
                    whole = false;
                }
            }
            keys.clear();
        }
        if (found_only && !whole) j->members.clear();
        for (const PrehashMember &m : j->members) {
            int n = std::snprintf(key, sizeof key, "%s::%s", j->path, m.name);
            const bool stored = n > 0 && n < (int)sizeof key && scache_put(h->cache, key, &j->st, m.md5);
            if (whole) {
                try {
                    whole = stored && keys.insert(key).second;
                } catch (...) {
                    whole = false;
                }
            }
        }
        if (j->members_listed) {
            const int listing = !whole      ? ASSET_SCAN_LISTING_WHOLE
                                : found_only ? ASSET_SCAN_LISTING_FOUND_ONLY
                                             : ASSET_SCAN_LISTING_REPLAYABLE;
            scache_mark_members_complete(h->cache, j->path, &j->st, listing);
        }
        if (j->members_listed && j->kind == ASSET_CONTAINER_ZIP) {
            zip_listing_keep(j->path, j->st, j->zip_members.data(), (uint32_t)j->zip_members.size());
        }
        if (j->seven_listed) native_7z_mark_members_cached(j->path, &j->st);
    }
    std::vector<PrehashMember>().swap(j->members);
    std::vector<ZipMember>().swap(j->zip_members);
    ++h->merged;
    return h->progress ? h->progress(h->merged, h->jobs.size(), h->user) : 1;
}

// Merges a unit's jobs, in walk order.
int prehash_unit_merge(uint32_t unit, void *user) {
    Prehash *h = static_cast<Prehash *>(user);
    for (uint32_t i = h->unit_first[unit]; i < h->unit_first[unit + 1]; ++i) {
        if (!prehash_merge(i, user)) return 0;
    }
    return 1;
}

// Cuts the jobs into the pool's units, runs of up to `group` jobs in walk
// order and each 7z archive to decode (or of a megabyte or more) alone, and
// gives the order the workers take the units in: those holding a long job
// first, heaviest first (a 7z archive's decoding counted as several times
// its size), then the rest in walk order, so the merges, which go in walk
// order, follow the workers closely. Taken in walk order, a large archive
// or disc image late in the walk was the end of the run, on one thread,
// with the others idle. A 7z archive decoded inside a run waited for the
// run's other files on the lanes and held the rest of the run behind its
// decoding, all on one thread: in a small collection that was most of the
// scan. Large files go in runs: a run's files are hashed side by side on
// the lanes. A run stops growing at kRunBytes, so that no unit is much
// longer than the rest. An empty order is walk order.
std::vector<uint32_t> prehash_units(Prehash *h, uint32_t group) {
    const std::vector<PrehashJob> &jobs = h->jobs;
    constexpr off_t kLong = 1 << 20;
    constexpr uint64_t kRunBytes = 32ull << 20;
    const auto is_7z = [&](uint32_t i) { return has_case_suffix(jobs[i].path, ".7z") != 0; };
    const auto weight = [&](uint32_t i) { return (uint64_t)jobs[i].st.st_size * (is_7z(i) ? 8u : 1u); };
    const auto is_long = [&](uint32_t i) { return jobs[i].st.st_size >= kLong || is_7z(i); };
    h->unit_first.clear();
    h->unit_first.reserve(jobs.size() + 1);
    std::vector<uint32_t> long_units;
    std::vector<uint64_t> unit_weight;
    bool open_run = false;  // the last unit takes more jobs
    for (uint32_t i = 0; i < jobs.size(); ++i) {
        const bool lone = is_7z(i) && (jobs[i].need_7z || jobs[i].st.st_size >= kLong);
        if (!open_run || lone || i - h->unit_first.back() >= group || unit_weight.back() >= kRunBytes) {
            h->unit_first.push_back(i);
            unit_weight.push_back(0);
        }
        const uint32_t u = (uint32_t)h->unit_first.size() - 1;
        if (is_long(i) && (long_units.empty() || long_units.back() != u)) long_units.push_back(u);
        unit_weight.back() += weight(i);
        open_run = !lone;
    }
    h->unit_first.push_back((uint32_t)jobs.size());
    if (long_units.empty()) return {};
    std::stable_sort(long_units.begin(), long_units.end(),
                     [&](uint32_t a, uint32_t b) { return unit_weight[a] > unit_weight[b]; });
    std::vector<uint32_t> order = long_units;
    order.reserve(h->unit_first.size() - 1);
    std::vector<bool> taken(h->unit_first.size() - 1, false);
    for (const uint32_t u : long_units) taken[u] = true;
    for (uint32_t u = 0; u + 1 < h->unit_first.size(); ++u) {
        if (!taken[u]) order.push_back(u);
    }
    return order;
}

// Lists the files below dir as the finds' walks would meet them. false when
// stopped or out of memory.
bool prehash_walk(Prehash *h, const char *dir, int depth) {
    if (depth > h->max_depth) return true;
    DirReader r;
    r.quiet = true;
    if (!dir_reader_open(&r, dir)) return true;
    char path[512];
    struct stat st;
    for (int got; (got = dir_reader_next(&r, path, &st)) != DIR_ENTRY_END;) {
        if ((++h->walked & 1023) == 0 && h->progress && !h->progress(0, 0, h->user)) return false;
        if (got != DIR_ENTRY_OK) continue;
        if (S_ISDIR(st.st_mode)) {
            if (h->stack.contains(st) || !h->stack.push(st)) continue;
            const bool go_on = prehash_walk(h, path, depth + 1);
            h->stack.pop();
            if (!go_on) return false;
            continue;
        }
        if (!S_ISREG(st.st_mode)) continue;
        char md5[33];
        int32_t kind = -1;
        const bool hashable = hashable_size((uint64_t)st.st_size, false);
        // Asked of the cache on the worker that listed the folder, when it
        // could; else here, each lookup only when the one before needs it.
        const AssetScanFileFacts *f = r.facts ? &r.facts->facts : nullptr;
        bool need_digest;
        if (f) {
            scache_mark_seen(h->cache, f->matched, f->matched_count);
            need_digest = !f->digest;
            if (f->digest) std::memcpy(md5, f->md5, sizeof md5);
            kind = f->kind;
        } else {
            need_digest = !scache_file_lookup(h->cache, path, &st, md5, &kind);
        }
        const bool need_members =
            (kind < 0 || kind == ASSET_CONTAINER_ZIP || kind == ASSET_CONTAINER_DISC_IMAGE ||
             asset_disk_image_is_walked_kind(kind) || prehash_lists_archive(kind)) &&
            !(f ? f->members_complete : scache_members_complete(h->cache, path, &st, nullptr));
        const bool need_7z = (kind < 0 || kind == ASSET_CONTAINER_EXTERNAL) &&
                             has_case_suffix(path, ".7z") &&
                             !(f ? f->marked : native_7z_members_cached(path, &st));
        // What this file still needs: its digest when the finds hash it, the
        // members of a zip or CD image, a 7z archive's members.
        const bool disc_or_unknown = kind < 0 || kind == ASSET_CONTAINER_DISC_IMAGE;
        const bool known_size = (uint64_t)st.st_size <= ASSET_FIND_LARGEST_KNOWN_BYTES;
        const bool digest = need_digest && (hashable || (disc_or_unknown && known_size));
        if (kind < 0 || digest || need_members || need_7z) {
            const char *kept = h->paths.keep(path, std::strlen(path));
            if (!kept) return false;
            try {
                h->jobs.emplace_back();
            } catch (...) {
                return false;
            }
            PrehashJob &j = h->jobs.back();
            j.path = kept;
            // A live read's entries move as its listing grows.
            j.memo = r.shared ? r.memo : nullptr;
            j.st = st;
            j.hashable = hashable;
            j.known_size = known_size;
            j.need_digest = need_digest;
            j.need_members = need_members;
            j.need_7z = need_7z;
            continue;
        }
        // A file the cache knows whole is not opened at all; what the later
        // walks ask of it goes beside its entry in the folder's listing.
        const bool have_digest = !need_digest;
        const int dir_fd = r.d ? ::dirfd(r.d) : -1;
        const char *name = path + std::strlen(dir) + 1;
        if (r.memo && walk_may_read(path, &st, dir_fd, name)) {
            r.memo->kind = kind;
            r.memo->kind_known = true;
            if (have_digest) {
                std::memcpy(r.memo->md5, md5, sizeof md5);
                r.memo->digest = true;
            }
            continue;
        }
        AssetScanFileNote note{0, -1};
        walk_known_kind(path, &st, &note, dir_fd, name);
    }
    dir_reader_finish(&r);
    return true;
}

// ------------------------------------------------------------ listing ahead
//
// On an unchanged collection the hashing ahead has nothing to hash, and its
// walk is most of the rescan: a status read for every file, one after the
// other. So the folders are listed first on the worker pool, a level of the
// tree at a time, into the batch's shared listings; the walks then read
// them as they read what an earlier walk listed. A folder is listed ahead
// once per identity, so a link back up the tree ends there; what is not
// listed ahead is read live.

struct AheadFolder {
    std::string path;
    ListedEntry self{};  // the folder's own status
    int depth = 0;
    bool held = false;   // the batch already holds a listing under this path
    bool listed = false;  // made holds the whole listing (set by the worker)
    DirListing made;
    // The folder's resolved form as the scan cache files it; empty when not
    // known (below a link), and its files are then asked of the cache later.
    std::string key;
};

struct ListAhead {
    std::vector<AheadFolder> level;
    std::vector<AheadFolder> next;
    std::vector<std::pair<uint64_t, uint64_t>> seen;  // folder identities listed or held, sorted
    int max_depth = 0;
    AssetPrehashProgress progress = nullptr;
    void *user = nullptr;
    uint64_t merged = 0;
    bool failed = false;  // out of memory: the walks list the rest live
    // Read by the workers while the scanning thread leaves it unchanged.
    const AssetScanCache *cache = nullptr;
};

// Runs on a worker: what the walk that hashes ahead will ask of the cache
// about each plain file of a folder just listed, asked here so that the
// lookups, most of that walk, are shared among the workers.
void list_ahead_facts(const ListAhead *a, AheadFolder &f) {
    if (!a->cache || f.key.empty()) return;
    f.made.facts.resize(f.made.entries.size());
    char path[512];
    const char *seven = native_7z_members_cached_marker();
    for (size_t i = 0; i < f.made.entries.size(); ++i) {
        const ListedEntry &e = f.made.entries[i];
        if (!e.status_ok || !S_ISREG((mode_t)e.mode)) continue;
        const char *name = f.made.names.c_str() + e.name_at;
        if (!join_path(path, f.path.c_str(), name)) continue;
        struct stat st;
        listed_to_stat(e, &st);
        AheadFacts &out = f.made.facts[i];
        out.known = scache_file_facts(a->cache, f.key.c_str(), path, std::strlen(path) - std::strlen(name), &st,
                                      has_case_suffix(path, ".7z") ? seven : nullptr, &out.facts) == 1;
    }
}

// Runs on a worker: reads one folder as dir_reader_next would, the status
// of each entry asked of the open folder.
void list_ahead_work(uint32_t index, void *user) {
    const ListAhead *a = static_cast<ListAhead *>(user);
    AheadFolder &f = static_cast<ListAhead *>(user)->level[index];
    if (f.held) return;
    DIR *d = ::opendir(f.path.c_str());
    if (!d) return;
    try {
        bool hidden_seen = false;
        while (struct dirent *ent = ::readdir(d)) {
            if (ent->d_name[0] == '.') {
                if (!dot_or_dotdot(ent->d_name)) {
                    hidden_seen = true;
                    listing_keep_hidden(&f.made, ent);
                }
                continue;
            }
            struct stat st;
            ListedEntry e{};
            e.name_at = (uint32_t)f.made.names.size();
            e.status_ok = ::fstatat(::dirfd(d), ent->d_name, &st, 0) == 0 ? 1 : 0;
            if (e.status_ok) listed_from_stat(&e, st);
            e.plain_folder = ent->d_type == DT_DIR;
            f.made.names.append(ent->d_name, std::strlen(ent->d_name) + 1);
            f.made.entries.push_back(e);
        }
        f.made.names_whole = !hidden_seen;
        list_ahead_facts(a, f);
        f.listed = true;
    } catch (...) {
        f.made = DirListing();
    }
    ::closedir(d);
}

// True when the identity was not seen yet (and is now).
bool list_ahead_first_sight(ListAhead *a, uint64_t dev, uint64_t ino) {
    const std::pair<uint64_t, uint64_t> id{dev, ino};
    auto at = std::lower_bound(a->seen.begin(), a->seen.end(), id);
    if (at != a->seen.end() && *at == id) return false;
    a->seen.insert(at, id);
    return true;
}

// Runs on the scanning thread, folder by folder in order: keeps the listing
// and takes its folders for the next level.
int list_ahead_merge(uint32_t index, void *user) {
    ListAhead *a = static_cast<ListAhead *>(user);
    AheadFolder &f = a->level[index];
    const DirListing *listing = nullptr;
    try {
        if (f.held) {
            auto it = s_listings->find(f.path);
            if (it != s_listings->end()) listing = &it->second;
        } else if (f.listed) {
            if (!s_listings) s_listings = new DirListings();
            const size_t n = f.made.entries.size();
            DirListing &kept = (*s_listings)[f.path];
            kept = std::move(f.made);
            kept.self = f.self;
            kept.self_known = true;
            s_listed_entries += n;
            listing = &kept;
        }
        if (listing && f.depth < a->max_depth) {
            char path[512];
            for (const ListedEntry &e : listing->entries) {
                if (!e.status_ok || !S_ISDIR(e.mode)) continue;
                if (!join_path(path, f.path.c_str(), listing->names.c_str() + e.name_at)) continue;
                if (!list_ahead_first_sight(a, e.dev, e.ino)) continue;
                AheadFolder sub;
                sub.path = path;
                sub.self = e;
                sub.depth = f.depth + 1;
                // A folder that is no link resolves as its parent's
                // resolved form and its name, as the cache's own key making
                // would resolve it.
                if (e.plain_folder && !f.key.empty()) {
                    sub.key = f.key;
                    if (sub.key.back() != '/') sub.key += '/';
                    sub.key += listing->names.c_str() + e.name_at;
                    if (sub.key.size() >= (size_t)ASSET_SCAN_CACHE_KEY_BYTES) sub.key.clear();
                }
                a->next.push_back(std::move(sub));
            }
        }
    } catch (...) {
        a->failed = true;
    }
    f.made = DirListing();
    ++a->merged;
    if ((a->merged & 63) == 0 && a->progress && !a->progress(0, 0, a->user)) return 0;
    return 1;
}

// false when stopped.
bool list_ahead(const char (*roots)[512], int root_count, int max_depth, AssetPrehashProgress progress,
                void *user) {
    if (!listings_enabled()) return true;
    ListAhead a;
    a.cache = asset_scan_cache_active();
    a.max_depth = max_depth;
    a.progress = progress;
    a.user = user;
    try {
        for (int r = 0; r < root_count; ++r) {
            struct stat st;
            if (!roots[r][0] || ::stat(roots[r], &st) != 0 || !S_ISDIR(st.st_mode)) continue;
            if (!list_ahead_first_sight(&a, (uint64_t)st.st_dev, (uint64_t)st.st_ino)) continue;
            AheadFolder f;
            f.path = roots[r];
            f.self.status_ok = 1;
            listed_from_stat(&f.self, st);
            char key[ASSET_SCAN_CACHE_KEY_BYTES];
            if (a.cache && asset_scan_cache_folder_key(roots[r], key)) f.key = key;
            a.level.push_back(std::move(f));
        }
        while (!a.level.empty() && !a.failed) {
            for (AheadFolder &f : a.level) f.held = s_listings && s_listings->count(f.path) != 0;
            // A thread for every two folders: a folder's status reads cost
            // more than waking a kept thread, but status reads on many
            // cores at once gain less with every core added. The caller
            // lists folders too, so none waits for a thread slow to come;
            // only the end of the level waits for that thread to finish.
            const int threads =
                std::min(asset_work_pool_threads(), std::max(1, (int)(a.level.size() / 2)));
            if (asset_work_pool_run((uint32_t)a.level.size(), threads, list_ahead_work, list_ahead_merge, &a) == 0) {
                return false;
            }
            if (a.progress && !a.progress(0, 0, a.user)) return false;
            a.level.swap(a.next);
            a.next.clear();
        }
    } catch (...) {
        // Without memory the walks list what is left themselves.
    }
    return true;
}

int compare_slots(const void *a, const void *b) {
    return std::strcmp(static_cast<const char *>(a), static_cast<const char *>(b));
}

}  // namespace

// ------------------------------------------------------------ shared operations

AssetPathCollection *asset_path_collection_current(void) { return s_path_collection; }

int asset_find_listed_status(const char *path, struct stat *st) {
    if (!path || !listings_enabled() || !s_listings) return -1;
    char dir[512];
    const size_t n = std::strlen(path);
    if (n == 0 || n >= sizeof dir) return -1;
    std::memcpy(dir, path, n + 1);
    try {
        auto self = s_listings->find(dir);
        if (self != s_listings->end()) {
            if (!self->second.self_known) return -1;
            if (st) listed_to_stat(self->second.self, st);
            return 1;
        }
        // Up the path until a listed folder answers for the next name down:
        // a name missing there means nothing below it can be there either.
        for (bool leaf = true;; leaf = false) {
            char *slash = std::strrchr(dir, '/');
            if (!slash || slash == dir) return -1;
            const char *name = slash + 1;
            if (!name[0] || name[0] == '.') return -1;
            *slash = '\0';
            auto it = s_listings->find(dir);
            if (it == s_listings->end()) continue;
            const ListedEntry *e = nullptr;
            const NameLookup found = listing_entry_named(&it->second, name, &e);
            if (found == NAME_ABSENT) return 0;
            if (found == NAME_UNSURE) return -1;
            if (!leaf || !e->status_ok) return -1;
            if (st) listed_to_stat(*e, st);
            return 1;
        }
    } catch (...) {
        return -1;
    }
}

int asset_find_listed_absent(const char *path) { return asset_find_listed_status(path, nullptr) == 0 ? 1 : 0; }

int asset_find_listed_names(const char *folder, char **names, size_t *bytes) {
    if (!folder || !names || !bytes || !listings_enabled() || !s_listings) return -1;
    DirListing *l = listing_for(folder);
    if (!l || !l->names_whole) return -1;
    const size_t n = l->names.size();
    char *copy = static_cast<char *>(std::malloc(n ? n : 1));
    if (!copy) return -1;
    if (n) std::memcpy(copy, l->names.data(), n);
    *names = copy;
    *bytes = n;
    return 1;
}

int asset_find_listed_entries(const char *dir, AssetListedNameVisit visit, void *user) {
    if (!dir || !visit || !listings_enabled() || !s_listings) return -1;
    const DirListing *l = listing_for(dir);
    if (!l) return -1;
    const char *names = l->names.c_str();
    size_t h = 0;
    for (size_t i = 0; i <= l->entries.size(); ++i) {
        for (; h < l->hidden.size() && l->hidden[h].before <= i; ++h) {
            AssetListedName n{names + l->hidden[h].name_at, -1, 0, l->hidden[h].type};
            if (!visit(&n, user)) return 1;
        }
        if (i == l->entries.size()) break;
        const ListedEntry &e = l->entries[i];
        AssetListedName n{names + e.name_at, e.status_ok ? 1 : 0, e.status_ok ? e.mode : 0u, DT_UNKNOWN};
        if (!visit(&n, user)) return 1;
    }
    return 1;
}

int asset_md5_text_normalize(const char *md5, char norm[33]) {
    if (!md5) return 0;
    char tmp[33];
    for (int i = 0; i < 32; ++i) {
        char c = md5[i];
        if (c >= 'A' && c <= 'F') c = (char)(c + ('a' - 'A'));
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
        tmp[i] = c;
    }
    if (md5[32] != '\0') return 0;
    tmp[32] = '\0';
    if (norm) std::memcpy(norm, tmp, sizeof tmp);
    return 1;
}

int is_known_large_whole_file_hash(const char *md5) {
    if (!md5) return 0;
    const char *const *list = M12_Catalogue_Get()->known_large_whole_file_md5s;
    for (int i = 0; list && list[i]; ++i) {
        if (std::strcmp(list[i], md5) == 0) return 1;
    }
    return 0;
}

int copy_match_path(const char *path, char *slot, size_t slot_size) {
    if (!path || !slot || slot_size == 0) return 0;
    size_t n = std::strlen(path);
    if (n >= slot_size) return 0;
    std::memcpy(slot, path, n + 1);
    return 1;
}

int copy_virtual_match_path(const char *archive, const char *member, char *slot, size_t slot_size) {
    if (!archive || !member) return 0;
    char joined[512];
    int n = std::snprintf(joined, sizeof joined, "%s::%s", archive, member);
    if (n < 0 || n >= (int)sizeof joined) return 0;
    return copy_match_path(joined, slot, slot_size);
}

int md5_list_match_index(const char *md5, const char *const *md5s, const int *found, int count) {
    if (!md5 || !md5s || collection_running()) return -1;
    for (int i = 0; i < count; ++i) {
        if (!md5s[i] || std::strcmp(md5s[i], md5) != 0) continue;
        if (!found || !found[i]) return i;
    }
    return -1;
}

void collect_matching_path(const char *md5, const char *archive, const char *member, const char *inner) {
    if (!collection_wants(md5)) return;
    if (!archive || (inner && !member)) {
        s_path_collection->status = -1;
        return;
    }
    char path[512];
    int n;
    if (member && inner) {
        n = std::snprintf(path, sizeof path, "%s::%s::%s", archive, member, inner);
    } else if (member) {
        n = std::snprintf(path, sizeof path, "%s::%s", archive, member);
    } else {
        n = std::snprintf(path, sizeof path, "%s", archive);
    }
    if (n < 0 || n >= (int)sizeof path) {
        s_path_collection->status = -1;
        return;
    }
    collection_add(path);
}

void collect_matching_virtual_path(const char *md5, const char *path) {
    if (!collection_wants(md5)) return;
    if (!path || std::strlen(path) >= 512) {
        s_path_collection->status = -1;
        return;
    }
    collection_add(path);
}

int replay_container_members(const char *path, AssetMemberDigestVisit visit, void *user) {
    AssetScanCache *cache = asset_scan_cache_active();
    struct stat st;
    if (!cache || !path || !visit || asset_scan_walked_stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return scache_replay_members(cache, path, &st, visit, user);
}

int has_cracked_member_marker(const char *name) {
    if (!name) return 0;
    for (const char *p = name; *p; ++p) {
        if (p[0] == '[' && (p[1] == 'c' || p[1] == 'C') && (p[2] == 'r' || p[2] == 'R')) return 1;
    }
    return 0;
}

static bool ascii_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int numbered_cd_track_payload_number(const char *name, int *out_number) {
    if (out_number) *out_number = -1;
    if (!name || !has_case_suffix(name, ".bin")) return 0;
    size_t len = std::strlen(name);
    for (const char *t = std::strstr(name, "Track"); t; t = std::strstr(t + 1, "Track")) {
        if (t > name && ascii_alnum(t[-1])) continue;
        const char *p = t + 5;
        if (!(*p == ' ' || *p == '-' || *p == '_') || !(p[1] >= '0' && p[1] <= '9')) continue;
        ++p;
        uint64_t number = 0;
        while (*p >= '0' && *p <= '9') {
            if (number < (1ull << 31)) number = number * 10 + (uint64_t)(*p - '0');
            ++p;
        }
        while (*p == ' ' || *p == ')' || *p == ']') ++p;
        if (len - (size_t)(p - name) < 4) continue;
        if (out_number) *out_number = number < (1ull << 31) ? (int)number : -1;
        return 1;
    }
    return 0;
}

// The zip row's fallback: what the own walk did not find, an external
// program may (only when the player allows programs and one is present).
static int zip_external_by_md5(const char *path, const char *md5, char *out, size_t out_size) {
    return external_tool_available_for_path(path) ? scan_external_archive_by_md5(path, md5, out, out_size) : 0;
}

// A CUE sheet: every data track's payload beside the sheet, searched as a CD
// image. With a list, stops once every entry is found.
static int scan_cue_by_md5(const char *cue_path, const char *md5, const char *const *md5s, int count,
                           char (*out_paths)[512], int *found, char *out, size_t out_size) {
    FILE *fp = asset_open_regular_file(cue_path);
    if (!fp) {
        if (access_refused(errno)) record_unreadable_file(cue_path);
        return 0;
    }
    char line[1024];
    char name[512] = "";
    int total = 0;
    while (std::fgets(line, sizeof line, fp)) {
        char file_name[512];
        if (cue_extract_file_name(line, file_name)) {
            std::memcpy(name, file_name, sizeof name);
            continue;
        }
        if (!name[0] || !cue_track_is_data(line)) continue;
        char payload[512];
        if (!cue_resolve_payload_path(cue_path, name, payload)) continue;
        if (md5) {
            if (scan_iso_by_md5(payload, md5, out, out_size)) {
                total = 1;
                break;
            }
        } else {
            total += scan_iso_by_md5_list(payload, md5s, count, out_paths, found);
            if (total >= count) break;
        }
    }
    std::fclose(fp);
    return total;
}

// A path searched as a container of the given kind.
// An archive that is an empty file: no reader or program could open it, so
// it is listed as damaged instead of being searched or handed on.
static bool empty_archive(const char *path, int kind) {
    switch (kind) {
    case ASSET_CONTAINER_ZIP:
    case ASSET_CONTAINER_TAR:
    case ASSET_CONTAINER_TGZ:
    case ASSET_CONTAINER_GZIP:
    case ASSET_CONTAINER_LHA:
    case ASSET_CONTAINER_EXTERNAL: break;
    default: return false;
    }
    struct stat st;
    if (asset_scan_walked_stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0) return false;
    record_damaged_archive(path, "the file is empty");
    return true;
}

static int scan_container_kind_by_md5(const char *path, int kind, const char *md5, char *out, size_t out_size) {
    if (!path || !md5 || !out || out_size == 0) return 0;
    if (empty_archive(path, kind)) return 0;
    switch (kind) {
    case ASSET_CONTAINER_ZIP: {
        if (scan_zip_by_md5(path, md5, out, out_size)) return 1;
        // Disk images stored in the zip are searched before any program is run.
        const char *one[] = {md5};
        char slot[1][512] = {};
        int found[1] = {0};
        if (scan_zip_nested_disk_by_md5_list(path, one, 1, slot, found) &&
            copy_match_path(slot[0], out, out_size)) {
            return 1;
        }
        return zip_external_by_md5(path, md5, out, out_size);
    }
    case ASSET_CONTAINER_AMIGA_DISK:
        return scan_adf_by_md5(path, md5, out, out_size);
    case ASSET_CONTAINER_PRODOS_DISK:
        return scan_prodos_by_md5(path, md5, out, out_size);
    case ASSET_CONTAINER_ATARI_ST:
        return scan_atari_st_by_md5(path, md5, out, out_size);
    case ASSET_CONTAINER_ATARI_STX:
        return scan_atari_stx_by_md5(path, md5, out, out_size);
    case ASSET_CONTAINER_ATARI_MSA:
        return scan_atari_msa_by_md5(path, md5, out, out_size);
    case ASSET_CONTAINER_DISC_IMAGE:
        return scan_iso_by_md5(path, md5, out, out_size);
    case ASSET_CONTAINER_CUE:
        return scan_cue_by_md5(path, md5, nullptr, 0, nullptr, nullptr, out, out_size);
    case ASSET_CONTAINER_TAR:
        return scan_tar_by_md5(path, md5, out, out_size);
    case ASSET_CONTAINER_TGZ:
        return scan_tgz_by_md5(path, md5, out, out_size);
    case ASSET_CONTAINER_GZIP:
        return scan_gzip_by_md5(path, md5, out, out_size);
    case ASSET_CONTAINER_LHA:
        return scan_lha_by_md5(path, md5, out, out_size);
    case ASSET_CONTAINER_EXTERNAL: {
        if (has_case_suffix(path, ".7z")) {
            int handled = 0;
            if (scan_native_7z_members_by_md5(path, md5, out, out_size, &handled)) return 1;
            if (scan_native_7z_atari_stx_by_md5(path, md5, out, out_size)) return 1;
            if (handled || native_7z_atari_disk_supported(path)) return 0;
        }
        if (external_tool_available_for_path(path)) return scan_external_archive_by_md5(path, md5, out, out_size);
        record_missing_extractor(path);
        return 0;
    }
    default:
        // CHD images are never searched.
        return 0;
    }
}

// The container kind of a searched path. A search usually starts at a
// folder the scan has listed: a folder is no file to open, so only its
// name's extension can give it a kind.
static int searched_path_kind(const char *path) {
    struct stat st;
    if (asset_find_listed_status(path, &st) == 1 && !S_ISREG(st.st_mode)) return asset_container_kind_for_fd(path, -1);
    return asset_container_kind_for_path(path);
}

int scan_container_by_md5(const char *path, const char *md5, char *out, size_t out_size) {
    if (!path || !md5 || !out || out_size == 0) return 0;
    return scan_container_kind_by_md5(path, searched_path_kind(path), md5, out, out_size);
}

static int count_found(const int *found, int count) {
    int n = 0;
    for (int i = 0; i < count; ++i) n += found[i] ? 1 : 0;
    return n;
}

// A path searched as a container of the given kind, for a list.
static int scan_container_kind_by_md5_list(const char *path, int kind, const char *const *md5s, int count,
                                           char (*out_paths)[512], int *found) {
    if (!path || !md5s || count <= 0 || !out_paths || !found) return 0;
    if (empty_archive(path, kind)) return 0;
    // Counted from the flags: some readers report every entry found, not
    // just the new ones.
    int before = count_found(found, count);
    switch (kind) {
    case ASSET_CONTAINER_ZIP:
        scan_zip_by_md5_list(path, md5s, count, out_paths, found);
        if (collection_running() || count_found(found, count) < count) {
            scan_zip_nested_disk_by_md5_list(path, md5s, count, out_paths, found);
        }
        if ((collection_running() || count_found(found, count) < count) && external_tool_available_for_path(path)) {
            scan_external_archive_by_md5_list(path, md5s, count, out_paths, found);
        }
        break;
    case ASSET_CONTAINER_DISC_IMAGE:
        scan_iso_by_md5_list(path, md5s, count, out_paths, found);
        break;
    case ASSET_CONTAINER_AMIGA_DISK:
        scan_adf_by_md5_list(path, md5s, count, out_paths, found);
        break;
    case ASSET_CONTAINER_PRODOS_DISK:
        scan_prodos_by_md5_list(path, md5s, count, out_paths, found);
        break;
    case ASSET_CONTAINER_ATARI_ST:
        scan_atari_st_by_md5_list(path, md5s, count, out_paths, found);
        break;
    case ASSET_CONTAINER_ATARI_STX:
        scan_atari_stx_by_md5_list(path, md5s, count, out_paths, found);
        break;
    case ASSET_CONTAINER_ATARI_MSA:
        scan_atari_msa_by_md5_list(path, md5s, count, out_paths, found);
        break;
    case ASSET_CONTAINER_CUE:
        scan_cue_by_md5(path, nullptr, md5s, count, out_paths, found, nullptr, 0);
        break;
    case ASSET_CONTAINER_TAR:
        scan_tar_by_md5_list(path, md5s, count, out_paths, found);
        break;
    case ASSET_CONTAINER_TGZ:
        scan_tgz_by_md5_list(path, md5s, count, out_paths, found);
        break;
    case ASSET_CONTAINER_GZIP:
        scan_gzip_by_md5_list(path, md5s, count, out_paths, found);
        break;
    case ASSET_CONTAINER_LHA:
        scan_lha_by_md5_list(path, md5s, count, out_paths, found);
        break;
    case ASSET_CONTAINER_EXTERNAL: {
        int handled = 0;
        int disks = 0;
        bool seven = has_case_suffix(path, ".7z") != 0;
        if (seven) {
            scan_native_7z_members_by_md5_list(path, md5s, count, out_paths, found, &handled);
            scan_native_7z_atari_stx_by_md5_list(path, md5s, count, out_paths, found);
            disks = native_7z_atari_disk_supported(path);
        }
        bool missing = collection_running() || count_found(found, count) < count;
        if (missing && !handled && !disks) {
            if (external_tool_available_for_path(path)) {
                scan_external_archive_by_md5_list(path, md5s, count, out_paths, found);
            } else {
                record_missing_extractor(path);
            }
        }
        break;
    }
    default:
        break;
    }
    int after = count_found(found, count);
    return after > before ? after - before : 0;
}

int scan_container_by_md5_list(const char *path, const char *const *md5s, int count, char (*out_paths)[512],
                               int *found) {
    if (!path || !md5s || count <= 0 || !out_paths || !found) return 0;
    return scan_container_kind_by_md5_list(path, searched_path_kind(path), md5s, count, out_paths, found);
}

void adf_find_single_offer(AdfFindSingleContext *c, const char *name, const char *md5) {
    if (!c || !c->md5 || !name || !md5 || std::strcmp(md5, c->md5) != 0) return;
    if (std::strlen(name) < sizeof c->best && is_better_zip_entry(name, c->best)) {
        std::memcpy(c->best, name, std::strlen(name) + 1);
        c->found = 1;
    }
}

int adf_find_single_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    AdfFindSingleContext *c = static_cast<AdfFindSingleContext *>(ctx);
    if (!c || !c->md5 || !name || (!bytes && size)) return 0;
    char got[33];
    if (asset_memory_md5_hex(bytes, size, got)) adf_find_single_offer(c, name, got);
    return 0;
}

int nested_disk_find_list_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    NestedDiskFindListContext *c = static_cast<NestedDiskFindListContext *>(ctx);
    if (!c || !name || (!bytes && size)) return 0;
    char got[33];
    if (!asset_memory_md5_hex(bytes, size, got)) return 0;
    collect_matching_path(got, c->zip_path, c->disk_member, name);
    int idx = md5_list_match_index(got, c->md5s, c->found, c->count);
    if (idx < 0 || !c->zip_path || !c->disk_member || !c->out_paths || !c->found) return 0;
    char path[512];
    int n = std::snprintf(path, sizeof path, "%s::%s::%s", c->zip_path, c->disk_member, name);
    if (n < 0 || n >= (int)sizeof path) return 0;
    std::memcpy(c->out_paths[idx], path, (size_t)n + 1);
    c->found[idx] = 1;
    ++c->new_found;
    return 0;
}

// ------------------------------------------------------------ the finds

int asset_find_by_md5(const char *path, const char *md5, char *out, size_t out_size, int max_depth) {
    if (!path || !md5 || !out || out_size < 1) return 0;
    out[0] = '\0';
    char want[33];
    if (!asset_md5_text_normalize(md5, want)) return 0;
    max_depth = max_depth_or_default(max_depth);
    FindSession session;
    bool large = is_known_large_whole_file_hash(want) != 0;
    if (inventory_lookup(path, want, max_depth, large, out, out_size)) return 1;
    char got[33];
    if (file_md5(path, got) && std::strcmp(got, want) == 0 && copy_match_path(path, out, out_size)) return 1;
    if (scan_container_by_md5(path, want, out, out_size)) return 1;
    SingleWalk w;
    w.md5 = want;
    w.out = out;
    w.out_size = out_size;
    w.max_depth = max_depth;
    w.large_allowed = large;
    dir_stack_start(&w.stack, path);
    if (scan_dir(&w, path, 0)) return 1;
    out[0] = '\0';
    return 0;
}

int asset_find_by_md5_list(const char *path, const char *const *md5s, char *out, size_t out_size, int *out_index,
                           int max_depth) {
    if (out_index) *out_index = -1;
    if (!path || !md5s || !out || out_size < 1) return 0;
    out[0] = '\0';
    KeptList k;
    if (!kept_list_build(&k, md5s, 1 << 30) || k.count == 0) return 0;
    max_depth = max_depth_or_default(max_depth);
    FindSession session;
    for (int i = 0; i < k.count; ++i) {
        if (inventory_lookup(path, k.md5[i], max_depth, is_known_large_whole_file_hash(k.md5[i]), out,
                             out_size)) {
            if (out_index) *out_index = k.pos[i];
            return 1;
        }
    }
    list_try_path_itself(path, &k);
    if (kept_missing(&k) > 0) {
        scan_container_by_md5_list(path, k.ptrs, k.count, k.slots, k.found);
    }
    if (kept_missing(&k) > 0) list_walk(path, &k, max_depth, true);
    for (int i = 0; i < k.count; ++i) {
        if (k.found[i] && copy_match_path(k.slots[i], out, out_size)) {
            if (out_index) *out_index = k.pos[i];
            return 1;
        }
    }
    out[0] = '\0';
    return 0;
}

static int find_all_public(const char *path, const char *const *md5s, char (*out_paths)[512], int *found,
                           int count, int max_depth, bool containers) {
    if (!path || !md5s || !out_paths || count <= 0) return 0;
    FindSession session;
    int n = find_all_internal(path, md5s, out_paths, found, count, max_depth, containers);
    return n < 0 ? 0 : n;
}

int asset_find_all_by_md5_list(const char *path, const char *const *md5s, char (*out_paths)[512], int *found,
                               int count, int max_depth) {
    return find_all_public(path, md5s, out_paths, found, count, max_depth, true);
}

int asset_find_all_files_by_md5_list(const char *path, const char *const *md5s, char (*out_paths)[512],
                                     int *found, int count, int max_depth) {
    return find_all_public(path, md5s, out_paths, found, count, max_depth, false);
}

int asset_collect_paths_by_md5(const char *path, const char *md5, char (*out_paths)[512], int count,
                               int max_depth) {
    if (!path || !md5 || !out_paths || count < 1 || count > ASSET_COLLECT_MAX_COUNT) return -1;
    std::memset(out_paths, 0, sizeof *out_paths * (size_t)count);
    char want[33];
    if (!asset_md5_text_normalize(md5, want) || collection_running()) return -1;
    char(*items)[512] = static_cast<char(*)[512]>(std::calloc((size_t)count, sizeof *items));
    if (!items) return -1;
    AssetPathCollection c{want, items, (uint64_t)count, 0, 0};
    int result;
    {
        FindSession session;
        s_path_collection = &c;
        const char *one[] = {want, nullptr};
        char slot[1][512];
        int flag[1];
        int n = find_all_internal(path, one, slot, flag, 1, max_depth, true);
        s_path_collection = nullptr;
        if (n < 0) {
            result = -1;
        } else if (c.status != 0) {
            result = c.status;
        } else {
            std::qsort(items, (size_t)c.count, sizeof *items, compare_slots);
            std::memcpy(out_paths, items, sizeof *items * (size_t)c.count);
            result = (int)c.count;
        }
    }
    std::free(items);
    return result;
}

int asset_collect_files_by_md5(const char *path, const char *md5, char (*out_paths)[512], int count,
                               int max_depth) {
    if (!path || !md5 || !out_paths || count < 1 || count > ASSET_COLLECT_MAX_COUNT) return -1;
    std::memset(out_paths, 0, sizeof *out_paths * (size_t)count);
    char want[33];
    if (!asset_md5_text_normalize(md5, want)) return -1;
    // count + 1 copies of the digest: each matching file fills the next free
    // entry, and a full list means there were more than count.
    size_t n = (size_t)count + 1;
    const char **list = static_cast<const char **>(std::calloc(n + 1, sizeof *list));
    char(*slots)[512] = static_cast<char(*)[512]>(std::calloc(n, sizeof *slots));
    int *flags = static_cast<int *>(std::calloc(n, sizeof *flags));
    int result = -1;
    if (list && slots && flags) {
        for (size_t i = 0; i < n; ++i) list[i] = want;
        int got;
        {
            FindSession session;
            got = find_all_internal(path, list, slots, flags, (int)n, max_depth, false);
        }
        if (got == (int)n) {
            result = -2;
        } else if (got >= 0) {
            int kept = 0;
            for (size_t i = 0; i < n; ++i) {
                if (flags[i]) std::memmove(slots[kept++], slots[i], sizeof *slots);
            }
            std::qsort(slots, (size_t)kept, sizeof *slots, compare_slots);
            std::memcpy(out_paths, slots, sizeof *slots * (size_t)kept);
            result = kept;
        }
    }
    std::free(list);
    std::free(slots);
    std::free(flags);
    return result;
}

int asset_find_batch_begin(int value) {
    s_find_lock.lock();
    lock_taken();
    if (s_batch_depth == 0) {
        listings_forget();
        s_batch_serial = ++s_batch_serials;
    }
    ++s_batch_depth;
    return asset_scan_cache_batch_begin(value);
}

int asset_find_batch_end(int value) {
    if (s_batch_depth <= 0) return value;
    value = asset_scan_cache_batch_end(value);
    --s_batch_depth;
    if (s_batch_depth == 0) {
        listings_forget();
        s_batch_serial = 0;
    }
    lock_released();
    s_find_lock.unlock();
    return value;
}

uint64_t asset_find_batch_serial(void) { return s_batch_serial; }

int asset_find_lock_held_elsewhere(void) { return s_lock_depth == 0 && s_lock_held.load() ? 1 : 0; }

void asset_find_set_walk_poll(AssetFindWalkPoll poll, void *user) { s_walk_poll = WalkPoll{poll, user, 0, false}; }

int asset_find_walk_poll_stopped(void) { return s_walk_poll.poll && s_walk_poll.stopped ? 1 : 0; }

int asset_find_prehash_roots(const char (*roots)[512], int root_count, int max_depth,
                             AssetPrehashProgress progress, void *user) {
    // Only for a batch this thread holds: the cache and listings are its own.
    AssetScanCache *cache = asset_scan_cache_active();
    if (!roots || root_count <= 0 || s_batch_depth == 0 || s_lock_depth == 0 || !cache) return 1;
    // One set of threads for every level listed ahead and the hashing,
    // given back on every way out.
    struct PoolHold {
        PoolHold() { asset_work_pool_hold(asset_work_pool_threads()); }
        ~PoolHold() { asset_work_pool_release(); }
        PoolHold(const PoolHold &) = delete;
        PoolHold &operator=(const PoolHold &) = delete;
    } pool_hold;
    Prehash h;
    h.cache = cache;
    h.progress = progress;
    h.user = user;
    h.max_depth = max_depth_or_default(max_depth);
    // What the listing ahead learned of the cache holds only until this
    // walk has read it: the hashing that follows changes the cache.
    struct FactsForget {
        FactsForget() = default;
        ~FactsForget() {
            if (!s_listings) return;
            for (auto &l : *s_listings) std::vector<AheadFacts>().swap(l.second.facts);
        }
        FactsForget(const FactsForget &) = delete;
        FactsForget &operator=(const FactsForget &) = delete;
    } facts_forget;
    if (!list_ahead(roots, root_count, h.max_depth, progress, user)) return 0;
    // A job for every file listed at most: reserved once, so the list is
    // not copied as it grows.
    try {
        h.jobs.reserve(s_listed_entries);
    } catch (...) {
        // Grown as needed.
    }
    for (int r = 0; r < root_count; ++r) {
        if (!roots[r][0]) continue;
        dir_stack_start(&h.stack, roots[r]);
        // Out of memory the finds still hash what was not listed.
        if (!prehash_walk(&h, roots[r], 0) && h.progress && !h.progress(0, 0, h.user)) return 0;
    }
    if (h.progress && !h.progress(0, h.jobs.size(), h.user)) return 0;
    // The cache's key index sized once for an entry a job at least, not
    // rebuilt at every doubling while the merges store them.
    if (cache->index && h.jobs.size() > 1024) {
        const int64_t plan = (int64_t)cache->count + (int64_t)h.jobs.size();
        if (plan * 2 > cache->index_size && plan <= INT32_MAX / 4) scache_index_rebuild(cache, (int32_t)plan);
    }
    // Short files go to the workers in runs hashed side by side on the
    // vector lanes, enough runs for every thread to take several.
    const int threads = asset_work_pool_threads();
    const int width = asset_md5_lanes_width();
    uint32_t group = 1;
    if (width >= 8) {
        const size_t spread = h.jobs.size() / ((size_t)threads * 2);
        group = (uint32_t)std::max<size_t>((size_t)width, std::min<size_t>((size_t)width * 4, spread));
    }
    std::vector<uint32_t> order;
    try {
        order = prehash_units(&h, group);
    } catch (...) {
        // Without memory for the units, a job to a unit in walk order.
        order.clear();
        h.unit_first.clear();
    }
    if (h.unit_first.empty()) {
        try {
            for (uint32_t i = 0; i <= h.jobs.size(); ++i) h.unit_first.push_back(i);
        } catch (...) {
            return 0;
        }
    }
    return asset_work_pool_run_ordered((uint32_t)h.unit_first.size() - 1, threads, prehash_unit_work,
                                       prehash_unit_merge, &h, order.empty() ? nullptr : order.data()) == 0
               ? 0
               : 1;
}
