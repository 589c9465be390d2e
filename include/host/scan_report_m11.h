// The --scan-data report: a plain-text account on standard output of which
// titles the collection folder holds, and the search for title D's
// hash-verified track 02 that --veskar-native uses.
#pragma once
#include <cstddef>
#include <cstdio>

#include "shared/media/asset_status_m12.h"
#include "host/phase_a_options_m11.h"

// Prints the report for the options' data folder (NULL: the default search
// roots) in the options' verbose mode. Returns the last print result; the
// process exits 0 whatever the report says.
int M11_ScanReport_Print(const M11PhaseAOptions *options);

// The same report written to `out` (stdout when NULL).
int run_data_scan(FILE *out, const char *data_dir, int verbose);

// One title's block of a finished scan: "READY" or "MISSING", its launch
// requirements and its verified editions.
int print_scan_game(FILE *out, const M12AssetStatus *status, const char *game_id, const char *title,
                    int verbose);

// 1 with the path of the region's ("us" or "jp") hash-verified track 02 in
// `out`; 0 with `out` emptied otherwise. The data folder option may name
// the track itself (a file or an "archive::member" path whose MD5 is the
// region's raw track, or for "jp" also the whole-CUE image), a ".rar"
// package (accepted only through its classified track), or a folder that
// holds a CUE package or the track.
int resolve_veskar_native_track02(const char *data_dir, const char *region, char *out,
                                  size_t out_size);

// 1 when a regular file named as the data folder is media the scan reads by
// itself: a container by its name or first bytes (archive, disk or disc
// image, CUE sheet) or a file the catalogue knows by its content. 0 for any
// other file (and for a missing path), which is not a collection.
int m11_data_file_is_media(const char *path);
