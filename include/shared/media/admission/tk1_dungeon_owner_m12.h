// Title A's pairing of a graphics file with its default dungeon: which
// dungeons a graphics file accepts (per language for the multilanguage
// editions), under which name it looks for one, which pairs are impossible,
// and where the one acceptable dungeon lies. Also the rule that locates a
// file beside another one, shared with title B. Results are 1 found, 0 not;
// nothing prints.
#pragma once
#include <cstddef>

// The file called `name` beside the file at `path`: in the same folder of
// the archive or disk image for a virtual path (whether it exists is not
// checked), else the one file of that name in any letter case.
int rqz_v1_amiga_selected_companion(const char *path, const char *name, char *out, size_t out_size);

// The ";"-separated dungeon digests a graphics digest takes by default;
// null when it takes none (FM Towns, Apple IIGS, unknown).
const char *m12_tk1_loose_dungeon_md5(const char *graphics_md5);
// The same for a dungeon language (1 French, 2 German, else the default).
const char *m12_tk1_world_hashes(const char *graphics_md5, int language);
// The dungeon file's default name for the graphics digest and language.
const char *m12_tk1_world_name(const char *graphics_md5, int language);
// 0 when the pair cannot belong together (or either is null), else 1.
int m12_tk1_dungeon_compatible(const char *graphics_md5, const char *dungeon_md5);
// The one file below the graphics folder whose digest is in the list and
// that lies beside the graphics (or, for a PC 3.4 graphics, in its
// extracted DOS tree's DATA folder); out_path holds 512 characters.
int m12_tk1_find_unique_root_dungeon(const char *graphics_path, const char *graphics_md5, const char *list,
                                     char *out_path);
// The default dungeon of a graphics file: out_path (512) and out_md5 (33).
int m12_tk1_default_dungeon_identity(const char *graphics_path, const char *graphics_md5, char *out_path,
                                     char *out_md5, int language);

// The start-up companion a graphics file still lacks ("SWOOSH", "swoosh",
// "VDEO.HMX" or "tk"), or null when none is missing or none is needed.
const char *m12_tk1_missing_startup_companion(const char *graphics_path, const char *graphics_md5,
                                              const char *dungeon_md5, int language);
// 1 when the PC 3.4 multilanguage swoosh is present: above an "EUDATA"
// folder, or anywhere below the folder of the file or archive.
int m12_tk1_pc34_multi_has_startup_media(const char *graphics_path);
// 1 when the Amiga 3.6 graphics, its video module and its default dungeon
// are all present.
int m12_tk1_amiga36_package_ready(const char *graphics_path, int language);
// The default dungeon when no start-up companion is missing.
int m12_tk1_default_dungeon_owner(const char *graphics_path, const char *graphics_md5, char *out_path,
                                  char *out_md5, int language);
int m12_tk1_complete_default_owner(const char *graphics_path, const char *graphics_md5, char *out_path,
                                   int language);

// Whether a loose FM Towns tree can start natively is told by its start-up
// programs, which the title A data layer above this one reads; the host
// installs that test. While the table is empty no loose tree can start.
struct M12Tk1TownsOps {
    // 1 when the start-up files in root describe the native program of the
    // language (0 English, 1 Japanese).
    int (*loose_tree_native)(const char *root, int japanese);
};
// Installs (a copy of) the table; null empties it.
void M12_AssetStatus_SetTk1TownsOps(const M12Tk1TownsOps *ops);
// 1 when the loose FM Towns tree of the graphics file can start natively;
// out_root (512) receives the tree's root (the graphics folder, or the
// folder above a "DATA" or "JDATA" one). A virtual path answers 0.
int m12_tk1_towns_loose_launcher_ready(const char *graphics_path, int japanese, char *out_root);
