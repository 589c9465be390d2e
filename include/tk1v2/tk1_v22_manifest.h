// Title A's modern art pack: where its manifest ("modern_asset_manifest.json"
// in the game's modern asset folder) is, the flags the launcher's scan sets,
// and the manifest check. The finished-art gate (tk1_v22_famg.h) decides
// whether the pack may replace the original pictures.
#pragma once
#include <cstdint>

enum : int32_t { M11_V22_PATH_SIZE = 1024 };

// Sets the V2.2 manifest path from a game's data path (and the finished-art
// gate's manifest path with it). 1 when set; an empty data path, a data
// path without a modern folder or a joined path that does not fit leave
// both paths empty and answer 0.
int m11_v22_set_manifest_path(const char *data_path);
// The stored path ("" when none).
const char *m11_v22_get_manifest_path(void);
// The manifest path without its last "/" part; "" when no path is set or it
// holds no "/".
const char *m11_v22_get_modern_asset_root(void);

// What the launcher's scan found (settings key v22_modern_assets_installed)
// and whether an upscaler cache is warm; read by the shape-source choice.
void m11_v22_set_installed(int installed);
int m11_v22_get_installed(void);
void m11_v22_set_epx_cache_warm(int warm);
int m11_v22_get_epx_cache_warm(void);

// 1 valid; 0 when a required category ("wall_shapes", "floor_shapes",
// "creature_shapes", "ui_chrome", "champion_portraits") lacks a first
// object with "id", "source_file" and positive "width" and "height"; -1 for
// an empty path, a file that does not open, is empty or larger than 1 MiB,
// text that is not one JSON object, or no "manifestVersion" or "packId".
int m11_v22_validate_manifest(const char *path);
