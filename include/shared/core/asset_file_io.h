// File access shared by the media readers: opening only regular files, and
// writing a new file through a temporary name so that a failed write never
// leaves a half file (or clobbers the one it was meant to replace).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Opens a regular file for binary reading. A FIFO, device, socket or folder
// named by a player's path is refused without blocking (errno EINVAL);
// other failures keep the system's errno (EACCES and EPERM matter to the
// scan diagnostics). A path the listed-status table (fsp_paths.h) says is
// not there fails with ENOENT without asking the system. Null on failure.
FILE *asset_open_regular_file(const char *path);

// 1 when the path names a regular file that opens for reading (opened as
// above, then closed), 0 for a null path or anything else. A FIFO or a
// device answers 0 without blocking on its open.
int vkr_path_is_readable(const char *path);

// Reads a regular file (opened as above) whole when its size lies in
// [min_size, max_size]: 1 with the bytes (allocated, free with free()) and
// their count; 0 otherwise, outputs untouched.
int asset_read_regular_file(const char *path, size_t min_size, size_t max_size, uint8_t **out,
                            size_t *out_size);

// Reads one line of a text file into the buffer (size bytes, the zero
// included), its line feed kept when it fits. A line longer than the buffer
// is read to its end and the rest dropped: a text reader never takes the
// tail of a long line (a comment, say) for a line of its own. 1 with a line,
// 0 at the end of the file, on a read error or for a buffer below 2 bytes.
int asset_read_text_line(FILE *fp, char *buffer, size_t size);

// A file being written: bytes go to a temporary file beside the destination,
// which takes the destination's name only when everything was written.
struct AssetOutFile {
    FILE *fp;
    int failed;          // a write went wrong; commit will refuse
    int durable;         // commit waits for the bytes to reach the disk first
    char dest[4096];
    char temp[4096 + 16];
};

// 1 when the temporary file was created; 0 for a null or empty path, a path
// that does not fit, or a folder that cannot take the file.
int asset_out_file_open(AssetOutFile *out, const char *dest);
// The same with the new file's permission bits (0600 for a file holding a
// secret) and, when `durable` is set, an fsync before the rename, for files
// a player cannot get back (copies of saves).
int asset_out_file_open_ex(AssetOutFile *out, const char *dest, unsigned mode, int durable);
// 1 when all bytes were written; a failure is remembered for commit.
int asset_out_file_write(AssetOutFile *out, const void *data, size_t len);
// Closes, then renames over the destination. 1 on success; on any failure
// the temporary file is removed and the destination left as it was.
int asset_out_file_commit(AssetOutFile *out);
// Closes and removes the temporary file; safe to call more than once.
void asset_out_file_abort(AssetOutFile *out);

// Gives the regular file at `path` (a symbolic link is followed) the second
// name `keep`, replacing what held that name, and leaves `path` alone: the
// backup a writer keeps of the file it is about to replace by a rename. A
// hard link is made under a temporary name beside `keep` and renamed over
// it, so `keep` names either its old file or the whole current one. The link
// writes no bytes and syncs nothing: the file was synced when it was written,
// and the folder sync of the replace that follows (FSP_ReplaceFile, a durable
// commit) makes this name last as well when `keep` lies in the same folder.
// Where the file cannot be linked (a file system without hard links, another
// volume), a copy written through a temporary file and synced before it
// takes the name, as a durable commit writes it. 1 when `keep` names the
// file; 0 for a null or empty name, nothing regular at `path`, or a failure,
// with both names as they were and no temporary name left.
int asset_keep_previous_file(const char *path, const char *keep);

// Steps of a write through a temporary file, for tests that make one fail.
// While a hook is installed every step asks it first, with the destination;
// a non-zero answer fails the step as the system would have. The read-back
// step is asked by writers that read their temporary file back. No hook
// (the default) fails nothing.
enum : int {
    ASSET_OUT_STEP_OPEN = 1,
    ASSET_OUT_STEP_WRITE = 2,
    ASSET_OUT_STEP_SYNC = 3,
    ASSET_OUT_STEP_CLOSE = 4,
    ASSET_OUT_STEP_READ_BACK = 5,
    ASSET_OUT_STEP_RENAME = 6,
    // Asked by asset_keep_previous_file with the name it keeps the file as;
    // a failure takes the copy, as a file system without links does.
    ASSET_OUT_STEP_LINK = 7,
};
typedef int (*AssetOutFileFaultHook)(int step, const char *dest);
void asset_out_file_set_fault_hook(AssetOutFileFaultHook hook);
// 1 when the installed hook fails this step for this destination.
int asset_out_file_fault(int step, const char *dest);
