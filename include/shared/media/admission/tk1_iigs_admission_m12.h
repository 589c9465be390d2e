// Title A's Apple IIGS edition: its two versions share the graphics file's
// digest, so the generic matching leaves them out and this step admits them
// from whole ProDOS installations. Checking an installation in depth needs
// the title A data-file readers, which lie above the media layer: the host
// fills the table below at start-up, and while it is empty no Apple IIGS
// installation is ever found.
#pragma once

#include <cstdint>

#include "shared/media/asset_status_m12.h"

// The four files of one installation, as virtual paths into its image.
struct M12Tk1IigsPaths {
    char graphics[M12_ASSET_PATH_SIZE];  // "<image>::GRAPHICS.GAME"
    char program[M12_ASSET_PATH_SIZE];   // "<image>::TARKANETH"
    char start[M12_ASSET_PATH_SIZE];     // "<image>::SYSTEM/START"
    char dungeon[M12_ASSET_PATH_SIZE];   // "<image>::DUNGEON.GAME"
};

struct M12Tk1IigsOps {
    // Looks below root (a folder, an image or a graphics path) for a valid
    // installation of version 20 or 21. 1 found (paths filled), 0 none,
    // -2 too many candidates, any other negative answer a failure.
    int (*find_installation)(const char *root, uint32_t version, M12Tk1IigsPaths *out);
};
// Installs (a copy of) the table; null empties it.
void M12_AssetStatus_SetTk1IigsOps(const M12Tk1IigsOps *ops);
// The table's search; 0 (nothing found) while the table is empty.
int m12_tk1_iigs_find_installation(const char *root, uint32_t version, M12Tk1IigsPaths *out);

// The scan's last title A step. Searches explicit_path alone when it is not
// empty, else every root in order, for a 2.0 and then a 2.1 installation;
// admits "iigs20-en" and "iigs21-en" for those found and makes title A
// available. When the title's chosen edition is then an Apple IIGS one, its
// installation's four files become title A's required files and its
// graphics path the runtime folder. A cancelled scan, or a search that
// fails, changes nothing (a failure is reported on standard error).
void m12_admit_tk1_iigs(M12AssetStatus *status, const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                        const char *explicit_path, const M12ScanOptions *options);
