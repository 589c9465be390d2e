// The scan cache: MD5 digests of files and archive members remembered across
// runs in "$HOME/.glimmerak/cache/asset_scan_cache_v2.dat", each keyed by a
// path and the identity (times, size, device, inode) of the file on disk
// that holds it. A digest is used only while that identity is unchanged.
// A line is "key, mtime s, mtime ns, ctime s, ctime ns, size, device,
// inode, MD5" separated by tabs, and for a file whose container kind is
// known that kind as a tenth field; lines without it are read as before.
//
// One process-wide cache, unlocked: at most one scan or find may use it at a
// time (the finds' lock sees to that). It belongs to the thread that
// activated it: on every other thread it reads as inactive, so their digests
// are computed from the files. It is read when the outermost batch opens
// and written (only when something changed) when that batch closes.
//
// Beside the file lies its index ("asset_scan_cache_v2.idx", see
// asset_scan_index.h), written with it. While the index is the one made for
// the file's very text, an activation maps both and answers from them,
// parsing only the lines asked for, so a scan that changes nothing costs
// what it asks, not what the file holds; `count` and `entries` then hold
// nothing. The first change of such an activation takes the whole file into
// memory, as a file without its index is read, and everything after it
// goes on as ever.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

enum : int32_t {
    ASSET_SCAN_CACHE_MAX_ENTRIES = 262144,
    ASSET_SCAN_CACHE_INITIAL_CAPACITY = 16384,
    ASSET_SCAN_CACHE_KEY_BYTES = 512,  // key text of at most 511 bytes
};

// The fields a lookup reads (the identity, then the digest and the key)
// lie side by side, in a record of about a hundred bytes: the key text is
// held apart, by the cache, so that a cache of hundreds of thousands of
// entries is a few cache lines an entry, not the 600 bytes of an inline key.
struct AssetScanCacheEntry {
    int64_t mtime_sec;
    int64_t mtime_nsec;
    int64_t ctime_sec;
    int64_t ctime_nsec;
    int64_t size;
    uint64_t dev;
    uint64_t ino;
    // The file's container kind (AssetContainerKind) while its identity is
    // the entry's, so a rescan need not open the file to learn it again;
    // -1 when not known (and always for members and markers).
    int32_t kind;
    // Held in memory only: the activation's own number once a lookup of it
    // matched the entry's identity, so the file holding it was there during
    // the scan and need not be looked for again before the cache is written
    // (a number, not a flag, so a new activation need not clear every one).
    int32_t seen;
    // The key's hash in the key index, made with the key.
    uint32_t key_hash;
    char md5[33];
    // The key, 1 to 511 bytes; the cache's own text, which stays where it
    // is while the cache holds the entry.
    const char *path;
};

// A slot of the key index: the entry's position + 1 (0: empty) and its
// key's hash, so a probe passes over other keys without reading their
// entries.
struct AssetScanCacheSlot {
    int32_t at;
    uint32_t hash;
};

// The entries are held in memory without a bound (but the machine's), so a
// scan keeps every digest it learns until its batch ends; the file keeps
// the first ASSET_SCAN_CACHE_MAX_ENTRIES of them, and a store never gives
// up an entry held for a newcomer.
struct AssetScanCache {
    AssetScanCacheEntry *entries;
    int32_t count;
    int32_t capacity;
    AssetScanCacheSlot *index;  // null when absent
    int32_t index_size;
    int changed;
    // This activation held more than the file keeps, or could not hold an
    // entry at all: the next scan hashes those files again.
    int full;
    // Times the key index was built during this activation: a few for any
    // number of stores, as it is only rebuilt when it doubles.
    int32_t index_builds;
};

// The entries the file keeps (loading stops there, saving writes no more).
int32_t asset_scan_cache_entry_limit(void);
// Sets that number, for the tests and benches of a cache past it without
// hundreds of thousands of files; 0 (or anything out of range) gives back
// ASSET_SCAN_CACHE_MAX_ENTRIES.
void asset_scan_cache_set_entry_limit(int32_t limit);
// 1 when the last activation (the one active, or the one last written) held
// more than the file keeps: what the verbose scan report says once.
int asset_scan_cache_was_full(void);

// Batches nest; only the outermost begin reads the file and only the
// outermost end writes it. Both return `value` unchanged so a scan can wrap
// its own result; a failed write costs only time on the next scan.
int asset_scan_cache_batch_begin(int value);
int asset_scan_cache_batch_end(int value);

// Activates the cache unless it is active: forgets what was held, reads the
// file when HOME is set and the file exists (bad lines are skipped).
void scan_cache_begin(void);
// Writes the cache when it changed and deactivates it; for a find that
// activated the cache outside any batch.
void scan_cache_end(void);
// The active cache when this thread activated it, or null.
AssetScanCache *asset_scan_cache_active(void);
// Depth of the open batches (0 when none).
int asset_scan_cache_batch_depth(void);

// Names a search root that a scan of this activation walked to its end
// (never one it stopped early). When the cache is written, the entries of
// files under such a root that are gone from the disk are dropped, so the
// file does not grow with every file ever deleted; entries under roots not
// walked this time, and of files still there, stay. Only on the thread
// that owns the cache; a root that is not a folder now is ignored.
void asset_scan_cache_note_complete_root(const char *root);

// The cache file's path; 0 when HOME is not set or the path does not fit.
int asset_scan_cache_file_path(char *out, size_t size);
// Its index's path, beside it; the same.
int asset_scan_cache_index_path(char *out, size_t size);

// Writes the file (through a temporary file renamed over the old one) when
// the changed flag is set, then its index (the same way). Of lines with
// one key only the first is written. 1 when written or nothing to write; 0
// when HOME is not set or the file cannot be written.
int scache_save(AssetScanCache *cache);

// The key a path is filed under: the folder of its file part (the text
// before any "::" or "@glimmerak-" marker) resolved (links, ".", "..",
// repeated and trailing slashes), the file's name and the rest kept as
// given; the path as given when the folder cannot be resolved or the key
// would not fit. Lookups and stores key this way themselves, so every
// spelling of a folder finds the same entries. 0 (and "") for a path of 512
// bytes or more.
int asset_scan_cache_key(const char *path, char out[ASSET_SCAN_CACHE_KEY_BYTES]);
// 1 when the key names something inside the archive ("archive::...", the
// archive as the caller spells it or as filed, its asset_scan_cache_key),
// with the key in the caller's spelling in out; 0 otherwise or when that
// does not fit. For readers that go through the entries themselves.
int asset_scan_cache_inside(const char *key, const char *archive, const char *filed,
                            char out[ASSET_SCAN_CACHE_KEY_BYTES]);

// Calls visit for every entry whose key names something inside the
// archive (as asset_scan_cache_inside tells, with that key in the caller's
// spelling), in entry order, until visit answers 0. The entries are found
// through an index of the archives they lie in, so a reader asking for its
// members costs what they are, not what the whole cache holds.
typedef int (*AssetScanCacheInsideVisit)(const AssetScanCacheEntry *entry, const char *spelled, void *user);
void scache_visit_inside(const AssetScanCache *cache, const char *archive, const char *filed,
                         AssetScanCacheInsideVisit visit, void *user);

// 1 and the MD5 text when an entry has this key and the same identity as st.
int scache_lookup(const AssetScanCache *cache, const char *key, const struct stat *st, char out_md5[33]);
// 1 and the kind when the entry with this key and identity knows its file's
// container kind.
int scache_kind_lookup(const AssetScanCache *cache, const char *key, const struct stat *st, int32_t *out_kind);
// Records the container kind (0 to 63) on the entry with this key and
// identity; 0 when there is no such entry or the kind is out of range.
int scache_kind_put(AssetScanCache *cache, const char *key, const struct stat *st, int32_t kind);
// One lookup for a walked file: 1 and its digest when an entry has this key
// and identity, with its kind in *kind (-1 when not known). Without such an
// entry, *kind is the kind kept for a file the scan does not hash (see
// scache_file_kind_put), or -1.
int scache_file_lookup(const AssetScanCache *cache, const char *path, const struct stat *st, char out_md5[33],
                       int32_t *kind);
// Keeps a walked file's kind: on its digest's entry, or for a file without
// one (too small or too large to be hashed) under a kind mark of its own, so
// a rescan need not open it to learn the kind again.
int scache_file_kind_put(AssetScanCache *cache, const char *path, const struct stat *st, int32_t kind);
// Stores or updates an entry. 0 (nothing stored) for a key that is empty,
// 512 bytes or longer, or holds a tab, CR or LF (it would forge lines of the
// file), or for an MD5 that is not 32 hexadecimal digits.
int scache_put(AssetScanCache *cache, const char *key, const struct stat *st, const char *md5);
// A plain file at or below root whose cached MD5 is md5 and whose identity is
// still the one on disk; the newest such entry wins. 1 and the path, in the
// root's spelling, when it fits out_size.
int scache_inventory_lookup(const AssetScanCache *cache, const char *root, const char *md5, char *out,
                            size_t out_size);
// Builds a new index for plan_count entries; 0 (and no index) when it cannot.
int scache_index_rebuild(AssetScanCache *cache, int32_t plan_count);

// The resolved form of a folder, as asset_scan_cache_key files the folder
// part of a key; 0 when it cannot be resolved or does not fit.
int asset_scan_cache_folder_key(const char *dir, char out[ASSET_SCAN_CACHE_KEY_BYTES]);

// What the scan's first walk asks of the cache about a plain file, answered
// on any thread while the thread owning the cache changes nothing: the
// lookups of scache_file_lookup, scache_members_complete and, when `marker`
// is given, scache_lookup of the path followed by it. `folder_key` is
// the resolved form of the file's folder (asset_scan_cache_folder_key),
// `path` the file as spelled, `name_at` where its name begins. The entries
// matched are not marked seen here: the owning thread gives `matched` to
// scache_mark_seen.
struct AssetScanFileFacts {
    int32_t digest;  // 1: the cache holds the file's digest, in md5
    char md5[33];
    int32_t kind;              // as scache_file_lookup tells it
    int32_t members_complete;  // the container's members mark holds
    int32_t marked;            // the entry of path + marker holds
    int32_t matched[4];
    int32_t matched_count;
};
// 0 when it cannot answer (a name holding "::" or a marker, a key too
// long): the caller then asks as the owning thread does.
int scache_file_facts(const AssetScanCache *cache, const char *folder_key, const char *path, size_t name_at,
                      const struct stat *st, const char *marker, AssetScanFileFacts *out);
// Marks the entries at these positions seen, as a lookup on the owning
// thread would have.
void scache_mark_seen(AssetScanCache *cache, const int32_t *positions, int32_t count);

// Notes on plain files learned while the cache is active, kept in memory
// only (the file's line format has no room for them) and forgotten when the
// cache is activated or deactivated. A note holds for the path only while
// the file's identity is the one it was taken with, like a digest. They
// spare a scan's repeated walks the opens and reads that would only learn
// again what an earlier walk of the same scan learned.
struct AssetScanFileNote {
    int32_t opened;  // 1: the file could be opened during this activation
    int32_t kind;    // its AssetContainerKind, or -1 when not yet learned
};
// 1 and the note when one is held for this path and identity.
int scache_note_lookup(const char *path, const struct stat *st, AssetScanFileNote *out);
// Stores the note for the path and identity, replacing any other. 0 when
// the cache is not active, the key could not be a cache key, or memory ran
// out (nothing is then stored; walks only lose time).
int scache_note_put(const char *path, const struct stat *st, const AssetScanFileNote *note);

// A container whose members were all listed into the cache at once (a
// zip's or a disc image's, through one read of the container) carries a
// mark with its identity. A replayable listing also holds what its readers
// need to search it in its stored order; while its mark holds they take the
// members from the cache and do not open the container.
// The kinds of listing a mark tells: whole (its members are all in the
// cache, but not to be replayed), replayable, or replayable for the finds
// alone: the members of a tar or gzip file, which no virtual path reads,
// so asset_scan_cache_lookup_virtual_md5 gives none of their digests.
enum {
    ASSET_SCAN_LISTING_WHOLE = 0,
    ASSET_SCAN_LISTING_REPLAYABLE = 1,
    ASSET_SCAN_LISTING_FOUND_ONLY = 2,
};
// 1 when the container's mark holds for this identity; *replayable (when
// given) tells which kind of listing it marks (non-zero: replayable).
int scache_members_complete(const AssetScanCache *cache, const char *container, const struct stat *st,
                            int *replayable);
// Sets the mark of that kind for this identity; 0 when the key would not fit.
int scache_mark_members_complete(AssetScanCache *cache, const char *container, const struct stat *st,
                                 int replayable);
// Forgets the entries of every member directly inside the container
// ("container::member" with no further "::", both spellings, every
// identity), so a fresh listing is held in its stored order and nothing of
// an older file stays behind. Only on the thread that owns the cache.
void scache_forget_inside(AssetScanCache *cache, const char *container);
// Replays a replayable listing: calls visit, in stored order, with the name
// and digest of each member directly inside the container whose entry has
// the container's identity, until visit answers 0. 1 when the container's
// replayable mark holds for st and the container can still be read (its
// members were then visited); 0 with nothing visited otherwise, and the
// container is to be read as always.
typedef int (*AssetScanCacheMemberVisit)(const char *member, const char md5[33], void *user);
int scache_replay_members(const AssetScanCache *cache, const char *container, const struct stat *st,
                          AssetScanCacheMemberVisit visit, void *user);
// 1 when the file of this identity was seen readable during this
// activation, or opens now (which is noted); 0 with the system's errno
// otherwise. A cached digest is given only for a file that can be read.
int scache_file_readable(const char *path, const struct stat *st);

// The status of a container a walk hands to its reader: the status the
// walk's folder listing gave the file while the walk holds it out (see
// asset_scan_walked_hold), so every walk of a scan does not look the whole
// path up again for each container it searches; stat() otherwise. Inside a
// batch a file rewritten during the scan thus keeps, for that scan, the
// status its listing gave it, as the walks' plain files do. Only for the
// status a reader identifies the container by before it reads anything: a
// check that the file is still the same after a read asks stat().
int asset_scan_walked_stat(const char *path, struct stat *st);
// Holds out a walked file's status for asset_scan_walked_stat on this
// thread until released; holds nest, the newest one answering. Both path
// and st must live until the release.
struct AssetScanWalkedHold {
    const char *path;
    const struct stat *st;
    const AssetScanWalkedHold *outer;
};
void asset_scan_walked_hold(AssetScanWalkedHold *hold, const char *path, const struct stat *st);
void asset_scan_walked_release(const AssetScanWalkedHold *hold);

// Digests of members ("archive::member"), keyed with the archive's identity.
// Both need an active cache, a path of at most 511 bytes and an archive part
// of 1 to 511 bytes that can still be opened. The lookup clears out first.
int asset_scan_cache_lookup_virtual_md5(const char *virtual_path, char out_md5[33]);
// The MD5 must be exactly 32 lower-case hexadecimal digits.
int asset_scan_cache_store_virtual_md5(const char *virtual_path, const char *md5);
