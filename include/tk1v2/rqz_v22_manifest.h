// Title B's modern art pack: where its manifest is, the flags the
// launcher's scan sets, the line-based manifest check and the route
// provenance records that tie each art slot to an original graphic.
// Setting the V2.2 manifest path always sets the finished-art gate's path
// (rqz_v22_famg.h) to the same file.
#pragma once
#include <cstdint>

enum : int32_t { RQZ_V22_PATH_SIZE = 1024 };

// One "routeProvenance" object of the manifest.
struct RqzV22RouteProvenance {
    char id[96];
    char category[48];
    char source_record_sha256[65];  // 64 hexadecimal characters
    int32_t source_graphic_index;
    int32_t source_width;
    int32_t source_height;
    int32_t output_width;
    int32_t output_height;
    int32_t found;
};

// From a game's data path through the modern asset folder of "rqz". 1 when
// set; otherwise both paths are left empty.
int rqz_v22_set_manifest_path(const char *data_path);
// A manifest file named directly (an unpacked art-pack archive). 1 when set
// (a path that does not fit leaves both paths empty).
int rqz_v22_set_manifest_file_path(const char *manifest_path);
const char *rqz_v22_get_manifest_path(void);

void rqz_v22_set_installed(int installed);
int rqz_v22_get_installed(void);
void rqz_v22_set_epx_cache_warm(int warm);
int rqz_v22_get_epx_cache_warm(void);

// 1 when the V2.2 manifest path is set, the file opens and the finished-art
// gate is finished-real.
int rqz_v22_modern_assets_available(void);

// The bracketed pair after the first quoted key: "[w, h]" with both above
// 0. 1 with both outputs; 0 (outputs 0) otherwise.
int rqz_v22_extract_int_pair(const char *text, const char *key, int32_t *first, int32_t *second);

// Line-based check (lines of up to 255 characters): -1 when the file does
// not open, is empty or names none of the five categories; 1 when every
// category's first entry line has "id", "source_file" and positive
// "width" and "height"; 0 otherwise.
int rqz_v22_validate_manifest(const char *path);

// The first complete "routeProvenance" object of the V2.2 manifest whose id
// and category equal the arguments (a complete one has a graphic index of
// at least 0, four positive dimensions, id and category, and a 64-digit
// hexadecimal hash). 1 with the record filled; 0 otherwise.
int rqz_v22_get_route_provenance(const char *category, const char *slot_id,
                                 RqzV22RouteProvenance *record);

const char *rqz_v22_source_evidence(void);
