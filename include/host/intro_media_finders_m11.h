// Finders of the start-up files the media catalogue does not require: the
// start program that holds the swoosh logo ("SWOOSH", "SWOOSH.DAT"), the PC
// 3.4 TITLE file and the companions that sit beside a title A edition's
// graphics file. A file is accepted only when its content proves it (the
// logo found inside it, a known MD5, the canonical TITLE check, or the
// catalogue MD5 of the file it sits beside). Every finder writes the path
// into the caller's buffer (plain or virtual paths, 1,024 bytes) and
// answers 1 when it found one, else 0; none reports an error of its own.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/asset_status_m12.h"
#include "launcher/model/startup_menu_m12.h"
// The name comparison the finders use (veskar_v1_track02_media_ieq).
#include "shared/media/admission/veskar_track02_media.h"

enum : uint32_t {
    V1_INTRO_MAX_FILE = 8u << 20,  // candidates above this are not examined
    V1_INTRO_SEARCH_DEPTH = 8,
    V1_INTRO_TREE_FILE_LIMIT = 4096,
};

// 1 when the file reads as 1 byte to 8 MiB and holds the swoosh logo.
int V1_SWSH_Intro_PayloadLooksValid(const char *path);
// A file or archive member under the folder (depth 8) whose MD5 is a known
// start program, provided it passes the payload test.
int v1_swsh_intro_find_known_hash(const char *folder, char *out, size_t size);
// The first file of the tree (directory order, depth 8, 4,096 files at most)
// that passes the payload test. `counter` counts the files tested so far.
int v1_swsh_intro_scan_tree_for_payload(const char *folder, int depth, uint32_t *counter, char *out,
                                        size_t size);
// The swoosh search with a title's folder list (folders joined to the root,
// each tried with "SWOOSH" and "SWOOSH.DAT") and home list (files below
// "$HOME/.glimmerak").
int v1_swsh_intro_find_logo_path_for_suffixes(const M12StartupMenu *menu, const char *data_dir, const char *game_id,
                                              const char *const *folders, int folder_count,
                                              const char *const *home, int home_count, char *out, size_t size);
// "tk1" (or no game id) and "rqz" search with their own lists; any other id
// empties out and answers 0. Menu and data folder may be null.
int V1_SWSH_Intro_FindLogoPathForGame(const M12StartupMenu *menu, const char *data_dir, const char *game_id,
                                      char *out, size_t size);
int V1_SWSH_Intro_FindLogoPath(const M12StartupMenu *menu, const char *data_dir, char *out, size_t size);

// The canonical PC 3.4 TITLE file: GLIMMERAK_TITLE_DAT, then in the search
// root ("TITLE", "TITLE.DAT", then by digest), then beside each matched
// title A edition and in the folder above, then in "$HOME/.glimmerak/data".
int V1_TitleIntro_FindTitleDatPath(const M12StartupMenu *menu, const char *data_dir, char *out, size_t size);
// "TITLE", else "TITLE.DAT", in the folder when canonical.
int v1_title_intro_find_direct_file(const char *folder, char *out, size_t size);
// A loose canonical file under the folder (depth 8) found by its digest; a
// hit inside an archive is refused.
int v1_title_intro_find_known_hash(const char *folder, char *out, size_t size);

// The one file of that name (ignoring case) beside the PC 3.4 English
// graphics file, or in the folder above its "DATA" folder. `out` holds
// 1,024 bytes.
int m11_tk1_i34e_loose_companion_path(const M12AssetVersionStatus *version, const char *name, char *out);
// The named sibling of a title A Amiga graphics file (inside a container:
// the member beside "GRAPHICS.DAT", unchecked). `out` holds 1,024 bytes.
int m11_tk1_amiga_sibling_path(const M12AssetVersionStatus *version, const char *name, char *out);
// Reads the siblings "dungeon.dat" and "tk": 1 with both (the caller frees
// them with free()), 0 with both outputs cleared.
int m11_tk1_amiga_read_startup_companions(const M12AssetVersionStatus *version, uint8_t **dungeon,
                                          size_t *dungeon_size, uint8_t **program, size_t *program_size);

