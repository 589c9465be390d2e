// Why media may be missing from a scan: folders and files the system refused
// to open, archives skipped because no allowed program can open them, and
// archives that are damaged (empty, cut short, failing their checks). The
// lists are process-wide, behind a lock of their own. They belong to the
// scan that holds the finds' lock: while another thread holds it, a thread's
// records are dropped (a check hashing beside a running scan must not add
// to that scan's report).
#pragma once

enum : int {
    ASSET_SCAN_DIAG_SLOTS = 16,
    ASSET_SCAN_DIAG_PATH_BYTES = 512,
    ASSET_SCAN_DIAG_TOOLS_BYTES = 24,
    ASSET_SCAN_DIAG_REASON_BYTES = 160,
};

extern int g_accessDeniedDirectoryCount;
extern char g_accessDeniedDirectoryPaths[ASSET_SCAN_DIAG_SLOTS][ASSET_SCAN_DIAG_PATH_BYTES];
extern int g_missingExtractorCount;
extern char g_missingExtractorPaths[ASSET_SCAN_DIAG_SLOTS][ASSET_SCAN_DIAG_PATH_BYTES];
extern char g_missingExtractorTools[ASSET_SCAN_DIAG_SLOTS][ASSET_SCAN_DIAG_TOOLS_BYTES];

// Unreadable folders.
void asset_scan_clear_access_denied_directories(void);
int asset_scan_access_denied_directory_count(void);
// Null outside 0 .. count-1.
const char *asset_scan_access_denied_directory_path(int index);
// Keeps only folders (and unreadable files) equal to or below one of the
// roots, in their old order.
void asset_scan_filter_access_denied_directories(const char *const *roots, int root_count);
// Adds a folder once (exact text); dropped when the list is full or the
// text does not fit a slot.
void record_access_denied_directory(const char *dir);
// Adds a file's parent folder: "." for a bare name, "/" for a file in the
// root folder.
void record_access_denied_file_parent(const char *file_path);
// For an entry whose status was refused: records its parent when its own
// status cannot be read for lack of permission, or the entry itself when it
// is a folder that cannot be opened for that reason.
void record_access_denied_directory_if_unreadable(const char *path);

// Unreadable files: a file whose status could be read but which the system
// refused to open. Cleared with the folders above.
int asset_scan_unreadable_file_count(void);
const char *asset_scan_unreadable_file_path(int index);
// For a file refused for lack of permission: the file itself when its
// status can be read (its folder is fine), else its parent folder.
void record_unreadable_file(const char *file_path);

// Skipped archives.
void asset_scan_clear_missing_extractor_diagnostics(void);
int asset_scan_missing_extractor_count(void);
const char *asset_scan_missing_extractor_path(int index);
// The programs that would open the archive, e.g. "7zz/7z/bsdtar".
const char *asset_scan_missing_extractor_tools(int index);
// Adds an archive once (exact text) with the programs its name calls for.
void record_missing_extractor(const char *archive_path);

// Damaged archives: an archive that no program could read (empty, cut short,
// a failed check), with the reason. Added once per path; at most 16.
void asset_scan_clear_damaged_archives(void);
int asset_scan_damaged_archive_count(void);
const char *asset_scan_damaged_archive_path(int index);
const char *asset_scan_damaged_archive_reason(int index);
void record_damaged_archive(const char *archive_path, const char *reason);

// Special files (pipes, devices, sockets, or links to them) found where media
// may lie: never read, and named once each so the player learns why a file
// with a media name was passed over. At most 16.
void asset_scan_clear_special_files(void);
int asset_scan_special_file_count(void);
const char *asset_scan_special_file_path(int index);
void record_special_file(const char *path);
