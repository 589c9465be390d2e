// Portable layer over paths, folders and the few environment variables that
// choose the program's folders. Every operation works on caller-owned buffers
// with an explicit size, keeps no state (but the listed-status table below,
// filled once at start-up) and never prints, so the launcher's scan worker
// thread may call it alongside the main thread (FSP_SetEnv and FSP_UnsetEnv
// excepted: they change the process environment).
//
// Paths are plain byte strings. Both '/' and '\' count as separators when a
// path is split; '/' is the separator written.
//
// Results are 1 for success and 0 for failure unless an operation says
// otherwise. On failure the output buffer is left empty. The output buffer
// may be the same as a path argument (joining or taking the parent in place).
#pragma once
#include <cstddef>

struct stat;

// Joined parts and created paths must stay below this many bytes; callers
// pass buffers of this size for the derived folders.
enum : size_t { FSP_PATH_MAX = 1024 };

// FSP_FindUniqueFileIgnoreCase results besides 1 (found) and 0 (none / does
// not fit).
enum : int {
    FSP_FIND_BAD_ARGUMENT = -1,  // no buffer, bad name, unreadable folder, read error
    FSP_FIND_AMBIGUOUS = -2,     // more than one regular file matches
};

// folder + name. An empty folder gives the name alone; a folder ending in a
// separator is followed by the name without its leading separators;
// otherwise one '/' goes between them. Both parts must be below
// FSP_PATH_MAX bytes; an empty result fails.
int FSP_JoinPath(char *out, size_t size, const char *folder, const char *name);

// Text before the last separator ("/" for a file in the root); 0 when the
// path is empty, has no separator or the result does not fit.
int FSP_ParentDir(char *out, size_t size, const char *path);

// Replaces every '\' with '/' in place; returns path (NULL for NULL).
char *FSP_NormalizeSeparators(char *path);

// Canonical absolute path of an existing path (links, "." and ".."
// resolved); 0 with an empty buffer when it fails or does not fit.
int FSP_ResolvePhysicalPath(char *out, size_t size, const char *path);

int FSP_FileExists(const char *path);  // regular file, links followed
int FSP_DirExists(const char *path);   // folder, links followed

// A collection scan lists every folder of the tree it walks, and then asks
// of dozens of fixed names (packages, data files, folders of each title)
// whether they are there: a question the listing already answers. The
// media layer, which holds the listings, fills this table at start-up;
// FSP_FileExists, FSP_DirExists, FSP_FolderNamesOpen and
// asset_open_regular_file ask it first.
// While it is empty, or when it cannot tell, the system is asked.
struct FspListedStatusOps {
    // 1 with the path's status (links followed) in *st; 0 when nothing
    // stands at the path; -1 when the answer is not known.
    int (*status)(const char *path, struct stat *st);
    // 1 with every name of the folder ("." and ".." left out), each
    // followed by a zero, in the order the system listed them (*names
    // allocated, free with free(); *bytes their length); -1 when not known.
    int (*names)(const char *folder, char **names, size_t *bytes);
};
// Installs (a copy of) the table; null empties it.
void FSP_SetListedStatusOps(const FspListedStatusOps *ops);
// The table's answer for a non-empty path, -1 while it is empty.
int FSP_ListedStatus(const char *path, struct stat *st);

// A folder's names in the order the system gives them, "." and ".." left
// out: the listed-status table's when it holds them, else read from the
// system.
struct FspFolderNames {
    void *dir;        // the open folder, when read from the system
    char *listed;     // else the table's names
    size_t listed_bytes;
    size_t at;
};
// 1 when the folder can be read; 0 with errno set when it cannot.
int FSP_FolderNamesOpen(FspFolderNames *r, const char *folder);
// The next name; null at the end (errno 0) or on a read failure (errno set).
const char *FSP_FolderNamesNext(FspFolderNames *r);
// 0, or -1 when closing the folder failed. Safe on a reader that did not open.
int FSP_FolderNamesClose(FspFolderNames *r);
int FSP_PathExists(const char *path);  // anything at the path

// 1 when the folder was made (0777 before the umask) or something already
// exists at the path.
int FSP_CreateDirectory(const char *path);
// 1 when every level of the path exists or was made. The leading separator
// of an absolute path is never split on.
int FSP_CreateDirectoryRecursive(const char *path);
// As above, every level made with `mode` (before the umask) instead of 0777:
// for folders whose format fixes their permissions.
int FSP_CreateDirectoryRecursiveMode(const char *path, unsigned mode);

// Renames `from` over `to`: an atomic replace when both are on one volume.
// Writers put the new contents in "<to>.tmp" first, then call this.
int FSP_ReplaceFile(const char *from, const char *to);

// Moves the file at `path` aside to "<path><suffix>", or "<path><suffix>-2"
// up to "-99" when that name is taken, in one rename that never replaces
// anything already there. 1 with the new name in out; 0 when nothing was
// moved (no file, every name taken, or the rename failed).
int FSP_MoveAside(const char *path, const char *suffix, char *out, size_t size);

// Finds the one regular file in `folder` whose name equals `name` ignoring
// ASCII case and writes its full path. 1 found, 0 none or does not fit,
// FSP_FIND_AMBIGUOUS, FSP_FIND_BAD_ARGUMENT. The buffer is emptied first.
int FSP_FindUniqueFileIgnoreCase(const char *folder, const char *name, char *out, size_t size);

// Per-user folders. Linux: $XDG_DATA_HOME/Glimmerak (else
// $HOME/.local/share/Glimmerak) and $XDG_CONFIG_HOME/Glimmerak (else
// $HOME/.config/Glimmerak); macOS: $HOME/Library/Application Support/Glimmerak
// for both. "." when no usable HOME is set. 1 when the text fits.
int FSP_GetUserDataDir(char *out, size_t size);
int FSP_GetUserConfigDir(char *out, size_t size);

// The program's own hidden folder below the home folder, "$HOME/.glimmerak",
// with `sub` joined when it is given and not empty ("cache", "screenshots",
// "maps/tk1-level-01.bmp", ...). The path layer is the only reader of HOME.
// 1 when HOME is set and not empty and the text fits; 0 with an empty
// buffer otherwise. Nothing is created.
int FSP_GetUserHiddenDir(char *out, size_t size, const char *sub);
// The same with "." standing in for a missing or empty HOME, for the files
// a player asks for (screenshots, map exports, key bindings), which must
// land somewhere.
int FSP_GetUserHiddenDirOrLocal(char *out, size_t size, const char *sub);
// The per-user cache folder "$HOME/.glimmerak/cache" (scan cache, expanded
// dungeons) and data folder "$HOME/.glimmerak/data" (originals and fonts
// by default), as FSP_GetUserHiddenDir gives them.
// The user's downloads folder "$HOME/Downloads", with "/<sub>" when a sub
// folder is given. 1 when HOME is set and not empty and the text fits; 0
// with an empty text otherwise.
int FSP_GetUserDownloadsDir(char *out, size_t size, const char *sub);
int FSP_GetUserCacheDir(char *out, size_t size);
int FSP_GetUserHiddenDataDir(char *out, size_t size);

// GLIMMERAK_ORIGINALS_DIR when set and not empty; else $HOME/.glimmerak/data;
// else "./data". 0 with an empty buffer when it does not fit.
int FSP_GetDefaultOriginalsDir(char *out, size_t size);

// The given path when not empty, else GLIMMERAK_DATA when set and not empty,
// else the default originals folder. A path that does not fit fails rather
// than being cut to some other folder's name.
int FSP_ResolveDataDir(char *out, size_t size, const char *path);

// The modern art folder of a game ("<base>/assets/<game id>/modern") for a
// data folder. game_id may hold only ASCII letters, digits, '_' and '-'.
int FSP_ResolveGameModernAssetDir(char *out, size_t size, const char *data_path,
                                  const char *game_id);

// The platform's set/unset-environment result (1 done, 0 refused); -1 for
// a NULL name or value. Main thread only.
int FSP_SetEnv(const char *name, const char *value, int overwrite);
int FSP_UnsetEnv(const char *name);
