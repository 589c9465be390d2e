// Find by MD5: where under a folder (or inside a container) lies a file whose
// content has a given digest. The catalogue knows every edition's files only
// by their MD5, so finding the player's media means hashing what lies there:
// plain files, and members of the containers the program can open (zip, 7z,
// tar, gzip and LHA archives, CD and floppy images, and through an external
// archiver when allowed). Results are plain paths or virtual paths
// ("archive::member") of at most 511 bytes.
//
// Walk rules shared by every find:
//   - a maximum depth below 0 means 3: the folder and three levels below it;
//   - names beginning with '.' are never entered or hashed;
//   - plain files under 16 bytes are never hashed, nor files over 32 MiB
//     unless the digest sought is one of the catalogue's known large files;
//   - a folder already on the current path (same device and inode, as a
//     link to a parent gives) is not entered again;
//   - folders the system refuses are listed in the scan diagnostics and
//     skipped; archives no allowed program can open are listed and skipped.
//
// Walks share what they learn while the cache is active: a file is opened
// once, not once per walk, to prove a cached digest still readable and to
// read its container kind (both kept, by path and identity, in the cache's
// notes). Inside a batch the walks also share folder listings: a folder is
// read from the system once, and the batch sees it as then listed, so a
// file added, removed or rewritten in place during a scan is seen by the
// next scan.
//
// Every digest of a plain file or a zip member goes through the scan cache.
// A find activates the cache when no batch holds it and writes it back at
// its end. The finds, the cache and the diagnostics lists are process-wide:
// every public find takes one process-wide lock, and a scan holds the same
// lock for its whole batch through asset_find_batch_begin/_end. A find never
// waits for it: while another thread holds the lock, the find runs without
// the cache, the shared listings and the diagnostics (they belong to the
// holder) and hashes every file it looks at; its results are the same.
#pragma once
#include <cstddef>
#include <cstdint>

struct stat;

enum : int32_t {
    ASSET_FIND_SLOT_BYTES = 512,      // result slot: 511 bytes and a zero
    ASSET_FIND_DEFAULT_DEPTH = 3,
    ASSET_COLLECT_MAX_COUNT = 256,    // capacity limit of the collect functions
};

enum : uint64_t {
    ASSET_FIND_MIN_FILE_BYTES = 16,
    ASSET_FIND_WHOLE_FILE_LIMIT = 32ull << 20,
    ASSET_FIND_ZIP_MEMBER_LIMIT = 16ull << 20,
    // No known file is larger than a whole CD of raw 2,352-byte sectors
    // (99:59:74, 449,999 sectors): a larger file cannot match any digest
    // of the catalogue, so no walk hashes it, whatever its kind.
    ASSET_FIND_LARGEST_KNOWN_BYTES = 449999ull * 2352,
};

// ------------------------------------------------------------ the finds

// One digest (32 hex digits, either case) under a path: the path itself, the
// path as a container, then the path walked as a folder. 1 and the path in
// out; 0 when nothing was found, for a null argument, an out size below 1 or
// a bad digest text.
int asset_find_by_md5(const char *path, const char *md5, char *out, size_t out_size, int max_depth);

// The first found of a null-terminated list. 1 when any entry was found: out
// holds the path of the first found entry in list order, out_index (may be
// null) its position in the caller's list. Bad digest texts are left out but
// keep their positions.
int asset_find_by_md5_list(const char *path, const char *const *md5s, char *out, size_t out_size, int *out_index,
                           int max_depth);

// Every entry of a list (cut at its first null, at most count entries):
// slots and flags are cleared, then each found entry gets its path and flag
// 1. found may be null. Returns the number found (0 on failure).
int asset_find_all_by_md5_list(const char *path, const char *const *md5s, char (*out_paths)[512], int *found,
                               int count, int max_depth);
// The same, counting plain files only: containers are not opened and the
// cache's inventory is not consulted.
int asset_find_all_files_by_md5_list(const char *path, const char *const *md5s, char (*out_paths)[512],
                                     int *found, int count, int max_depth);

// Every distinct path (files and members) with the digest, sorted in byte
// order into count (1 to 256) zeroed slots. Returns their number; -2 when
// more than count matched; -1 for bad arguments, a collection already
// running on this thread, or lack of memory.
int asset_collect_paths_by_md5(const char *path, const char *md5, char (*out_paths)[512], int count,
                               int max_depth);
// The same for plain files only.
int asset_collect_files_by_md5(const char *path, const char *md5, char (*out_paths)[512], int count,
                               int max_depth);

// A scan's batch: takes the process-wide find lock (waiting while another
// thread holds it), then opens a scan-cache batch. Pairs nest on one thread.
// Both return value unchanged; an end without a begin on this thread does
// nothing.
int asset_find_batch_begin(int value);
int asset_find_batch_end(int value);
// A number naming the batch this thread holds open (nested pairs share
// it), 0 outside one; no two batches of a process share a number. What a
// caller learns of the system inside a batch may be kept while the number
// stays the same, and is then asked again: the next scan sees a change.
uint64_t asset_find_batch_serial(void);
// 1 while another thread holds the finds' lock (a find or a batch).
int asset_find_lock_held_elsewhere(void);

// What the picture this thread's batch holds of the folders says of path,
// the answer the walks go by: 1 with its listed status in *st (may be
// null), 0 when nothing stands there (the folder above it, or one further
// up, was listed whole and holds no entry of that name), -1 when the
// listings cannot tell: outside a batch, a folder not listed, a hidden name
// (the walks leave those out), a status that could not be read, and a name
// missing from a listing that a case-folding file system might still find
// (one listed with other letter cases, bytes beyond ASCII, a folder whose
// entries' status was refused). A scan probes many fixed names that are
// not there; this answers them without asking the system. The program
// installs it as the path layer's listed-status table (fsp_paths.h).
int asset_find_listed_status(const char *path, struct stat *st);
// 1 when asset_find_listed_status answers 0.
int asset_find_listed_absent(const char *path);
// Every name of a folder as this thread's batch listed it: 1 with a copy of
// the names (each followed by a zero, in the system's order; free with
// free()) and their length in bytes; -1 when the batch has not listed the
// folder under that spelling, or the folder held hidden names (the walks
// leave those out), or outside a batch.
int asset_find_listed_names(const char *folder, char **names, size_t *bytes);

// A folder's entry as this thread's batch listed it.
struct AssetListedName {
    const char *name;  // valid during the visit only
    int status;        // 1: mode is its status (links followed); 0: unreadable;
                       // -1: not read (a hidden name): type is the system's
    uint32_t mode;
    uint8_t type;      // the entry type the system listed (DT_*), for status -1
};
typedef int (*AssetListedNameVisit)(const AssetListedName *entry, void *user);
// Visits every entry of the batch's listing of dir, hidden names included,
// in the order the system listed them ("." and ".." left out), until visit
// answers 0. 1 when the batch holds a listing of dir (so spelled); -1 when
// not (outside a batch, a folder not listed): the caller reads the folder.
// visit must not start finds or walks.
int asset_find_listed_entries(const char *dir, AssetListedNameVisit visit, void *user);

// A stop check for the walks of this thread's finds, so that a scan of a
// folder too large to wait for (a whole system tree) still hears its cancel
// request while it walks. While set, a walk asks it after every 64 entries
// it meets and after every 4 MiB it hashes; once it answers 0, every walk
// of this thread ends at once, reporting what it had found, and so does
// every later one until the check is set again or cleared (null).
typedef int (*AssetFindWalkPoll)(void *user);
void asset_find_set_walk_poll(AssetFindWalkPoll poll, void *user);
// 1 when this thread's walk poll answered 0 since it was set.
int asset_find_walk_poll_stopped(void);

// Hashing ahead of a scan's finds, inside a batch this thread holds (else
// nothing is done and the answer is 1). The folders below the roots are
// first listed with their entries' status on the worker pool, a level of
// the tree at a time, into the batch's shared listings (a folder identity
// once, so a link back up the tree ends there). One walk of the roots (the
// walk rules above, to max_depth) then lists every regular file; the worker pool
// (asset_work_pool.h) opens each once for its container kind, hashes the
// ones of a hashable size (16 bytes to 32 MiB) and CD images of any size,
// and every member of each zip and CD image whose members are not cached
// yet (a marker key "<path>@glimmerak-members-complete-v1" with the
// container's identity says they are). The results go into the scan cache
// and its notes in walk order, so the finds answer from the cache. What
// the finds report is unchanged, whatever the number of threads; refusals
// and damaged archives are left for the finds to meet and list.
//
// progress (may be null) is asked with (0, 0) every 1,024 walked entries,
// with (0, files) when the walk is done and with (merged, files) after each
// merged file; its 0 stops the work. 1 when done, 0 when stopped.
typedef int (*AssetPrehashProgress)(uint64_t done, uint64_t total, void *user);
int asset_find_prehash_roots(const char (*roots)[512], int root_count, int max_depth,
                             AssetPrehashProgress progress, void *user);

// ------------------------------------------------------------ for container readers

// The collection of the collect functions: one may run per thread.
struct AssetPathCollection {
    const char *md5;             // target digest text
    char (*items)[512];
    uint64_t capacity;
    uint64_t count;
    int32_t status;  // 0 in order; -1 a path missing or too long; -2 more than capacity
};
// This thread's running collection, or null.
AssetPathCollection *asset_path_collection_current(void);

// 1 when the digest is one of the catalogue's files over 32 MiB that may be
// hashed whole.
int is_known_large_whole_file_hash(const char *md5);
// 1 when the text is 32 hex digits of either case; norm (33 bytes, may be
// null) receives it in lower case.
int asset_md5_text_normalize(const char *md5, char norm[33]);

// Copies path into slot when it fits (1), else leaves the slot alone (0).
int copy_match_path(const char *path, char *slot, size_t slot_size);
// "archive::member" when it fits both 512 bytes and the slot.
int copy_virtual_match_path(const char *archive, const char *member, char *slot, size_t slot_size);
// The first entry equal to md5 that is not yet found (the first equal entry
// when found is null); -1 when none, and always -1 while a collection runs.
int md5_list_match_index(const char *md5, const char *const *md5s, const int *found, int count);
// Adds "archive", "archive::member" or "archive::member::inner" to this
// thread's collection when one runs, its status is 0 and md5 is its target.
// A missing archive, an inner name without a member or a path of 512 bytes
// or more sets the status to -1.
void collect_matching_path(const char *md5, const char *archive, const char *member, const char *inner);
void collect_matching_virtual_path(const char *md5, const char *path);

// What a reader is given of each member of a container the scan listed
// whole: its name and digest, in the container's own order; an answer of 0
// stops the listing.
typedef int (*AssetMemberDigestVisit)(const char *member, const char md5[33], void *user);
// Gives a container's members as the scan cache holds them, when the scan
// listed them all for the container's present identity (the hashing ahead
// reads each container once, on the workers) and it can still be read: 1,
// with every member visited. 0 with none visited otherwise: the reader then
// reads the container itself, as it always did. So a scan's many finds
// answer from one reading of each container.
int replay_container_members(const char *path, AssetMemberDigestVisit visit, void *user);

// 1 when the name holds '[' followed by "cr" in either case: such members
// are not searched for nested disk images.
int has_cracked_member_marker(const char *name);
// A ".bin" name numbered as a CD track ("Game (Track 02).bin" is 2): 1 and
// the number (-1 when it does not fit 31 bits); 0 and -1 otherwise.
int numbered_cd_track_payload_number(const char *name, int *out_number);

// A path searched as a container of its kind (a kind no reader handles
// finds nothing, and archives that need an external program that is not
// allowed are listed as skipped). One digest: 1 and "container::member".
int scan_container_by_md5(const char *path, const char *md5, char *out, size_t out_size);
// A list of normalized digests: returns the number of entries newly found.
int scan_container_by_md5_list(const char *path, const char *const *md5s, int count, char (*out_paths)[512],
                               int *found);

// Disk-image visitors (AssetDiskVisitor). Both always return 0, so the
// whole image is walked.
struct AdfFindSingleContext {
    const char *md5;  // normalized target
    char best[512];   // the matching name that sorts first
    int found;
};
int adf_find_single_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx);
// The same for a file whose digest is known.
void adf_find_single_offer(AdfFindSingleContext *c, const char *name, const char *md5);

struct NestedDiskFindListContext {
    const char *zip_path;
    // The disk member; for a disk inside an inner zip, "inner.zip::disk".
    const char *disk_member;
    const char *const *md5s;
    int count;
    char (*out_paths)[512];
    int *found;
    int new_found;
};
// Gives the first entry not yet found with the file's digest the path
// "zip::disk::file", and adds that path to a running collection.
int nested_disk_find_list_visitor(const char *name, const uint8_t *bytes, size_t size, void *ctx);
