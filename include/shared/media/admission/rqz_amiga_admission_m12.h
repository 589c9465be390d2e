// Title B's Amiga editions run only when the program files that start the
// game lie beside the graphics file with their known contents: these steps
// keep, find or drop the Amiga 3.1 and 3.5 editions by those files.
#pragma once

#include <cstddef>

#include "shared/media/asset_status_m12.h"

// The file `name` beside an owner file: for a virtual owner the text up to
// and including its last "::" followed by the name (none when that "::"
// starts or ends the owner); for a plain owner the one file of its folder
// whose name equals the name in any letter case. 1 with out filled.
int m12_rqz_file_beside_owner(const char *owner, const char *name, char *out, size_t out_size);
// 1 when the dungeon and the start-up companions of "amiga31-en" or
// "amiga31-multi" lie beside path with their known digests.
int m12_rqz_amiga31_startup_media_ready(const char *path, const char *version_id);
// "amiga31-en" and then "amiga35-en": kept when the matched copy has its
// program package (and, for 3.1, its start-up media) beside it; otherwise
// the first copy under the named file or the roots that has them is
// admitted, and without one the edition is cleared.
void m12_admit_rqz_amiga31_english_program_package(M12AssetStatus *status, int game,
                                                   const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                                                   const char *explicit_path);
// "amiga31-multi" found through its title file: the first title file (in
// path order) beside which the edition's graphics and start-up media lie.
void m12_admit_rqz_amiga31_title_package(M12AssetStatus *status, int game, const char roots[][M12_ASSET_PATH_SIZE],
                                         int root_count);
// Drops an Amiga 3.1 or 3.5 match whose program package, title file or
// start-up media are not the known ones.
void m12_require_rqz_amiga31_package_identity(M12AssetStatus *status, int game);
