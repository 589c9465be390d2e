// Title A's steps after its editions are matched: narrowing to a path the
// player named, publishing the required "graphics" and "dungeon" files from
// the edition chosen as owner, keeping the data folder as the runtime folder,
// and, when title A stays unavailable, reporting the graphics file the player
// named with its dungeon and the start-up companion it lacks. Each takes the
// scan result and a title index; any title but A makes it do nothing. The
// explicit path is what the player named, or null.
#pragma once

#include "shared/media/asset_status_m12.h"

// 1 for a plain (non-virtual) existing ".adf" or ".po" file.
int m12_tk1_explicit_disk(const char *path);
// A named archive or disk keeps only the editions found inside it.
void m12_select_tk1_archive_owner(M12AssetStatus *status, int game, const char *explicit_path);
// A named loose graphics file admits its own editions and clears the others;
// one that lacks its default dungeon or a start-up companion clears all.
void m12_select_tk1_loose_file(M12AssetStatus *status, int game, const char *explicit_path);
// Fills "graphics" and "dungeon" from the owner edition; with clear set, the
// "dungeon" entries are emptied first, so only the owner's dungeon counts.
// Marks title A's required-file row of `key` found at `path` with its digest.
void m12_fill_tk1_required_file(M12AssetStatus *status, const char *key, const char *path, const char *md5);
void m12_publish_tk1_required_owner(M12AssetStatus *status, int game, int clear);
// A runtime folder directly inside the data folder becomes the data folder.
void m12_preserve_tk1_game_data_root(M12AssetStatus *status, int game);
// The graphics file (out_path 512, out_md5 33) a named path is or holds. 1/0.
int m12_tk1_selected_report_graphics(const char *path, char *out_path, char *out_md5);
// For an unavailable title A: the named graphics file, its default dungeon
// and a "startup-companion" entry for the companion it lacks, for the
// report only (the title stays unavailable).
void m12_report_tk1_selected_files(M12AssetStatus *status, int game, const char *explicit_path);
