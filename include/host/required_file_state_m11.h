// Why a title's launch requirement is not met, for the --scan-data report
// and the refusal of a --game launch: whether a file of the required name
// lies in the folder at all, and if so whether it is damaged or simply no
// edition the catalogue knows.
#pragma once
#include <cstddef>
#include <cstdio>

#include "shared/media/asset_status_m12.h"

enum M11RequiredFileState {
    M11_REQUIRED_FILE_MISSING = 0,  // no file of the name in the folder (or its title's subfolder)
    M11_REQUIRED_FILE_DAMAGED = 1,  // one is there but empty, cut short or unreadable as that file
    M11_REQUIRED_FILE_UNKNOWN = 2,  // one is there and reads, but no catalogued edition has it
    M11_REQUIRED_FILE_KNOWN = 3,    // one is there and is a catalogued edition's own file, but the files
                                    // that edition needs beside it are not all there as it has them
};

// The state of the requirement `label` (its file name, e.g. "GRAPHICS.DAT";
// `key` says what it is: "graphics", "dungeon", ...) of `game_id` under
// `folder`, letters of the name compared without regard to case. `where`
// receives the file's path, or the folder looked in when there is none.
M11RequiredFileState m11_required_file_state(const char *game_id, const char *key, const char *label,
                                             const char *folder, char *where, size_t size);

// "MISSING", "DAMAGED", "UNKNOWN" or "KNOWN".
const char *m11_required_file_state_word(M11RequiredFileState state);

// One line on `out` per unmet launch requirement of `game_id` in the scan
// record: the file, what is wrong with it and where it was looked for; a
// data folder that does not exist is said first. Returns the lines printed.
int m11_print_unmet_requirements(FILE *out, const M12AssetStatus *status, const char *game_id,
                                 const char *data_dir);

// The same for a player, in one line of `out` (the launcher's message
// body): the unmet requirements' file names by what is wrong with them
// ("MISSING: GRAPHICS.DAT, DUNGEON.DAT", "DAMAGED: GRAPHICS.DAT"), or
// "THE DATA FOLDER DOES NOT EXIST". Returns how many requirements are
// unmet (1 for a missing folder); `out` is empty when none is.
int m11_unmet_requirements_summary(const M12AssetStatus *status, const char *game_id, const char *data_dir,
                                   char *out, size_t size);
