// Title D's modern shapes pack: where its manifest "modern_asset_manifest.json"
// is, the line-based checks the presentation mode asks before it allows
// V2.2, the shape-source choice with its fall-backs and the shape-id to
// image-file lookup. Nothing is cached: every question reads the manifest
// again. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    VESKAR_V22_PATH_SIZE = 1024,
    VESKAR_V22_SOURCE_V1_ORIGINAL = 0,
    VESKAR_V22_SOURCE_V2_FILTERED = 1,
    VESKAR_V22_SOURCE_V2_UPSCALED = 2,
    VESKAR_V22_SOURCE_V2_MODERN = 3,
};

// From a launch's data folder through title D's modern-asset folder. 1 when
// set; 0 (and an empty path) for a null or empty folder or any failure.
int veskar_v22_set_manifest_path(const char *data_path);
const char *veskar_v22_get_manifest_path(void);

// 1 valid (authenticated, all five categories' first entries complete);
// 0 not authenticated or fewer valid categories; -1 no path, a file that
// does not open, or no category key at all.
int veskar_v22_validate_manifest(const char *path);
// 1 when "source_provenance" is exactly "authenticated_track02"; a file of
// 65,535 bytes or more is never authenticated.
int veskar_v22_manifest_has_authenticated_source(const char *path);
// 1 when the stored manifest is authenticated and names at least one shape
// id among its wall, floor and creature shapes each.
int veskar_v22_modern_assets_available(void);

void veskar_v22_set_installed(int installed);
int veskar_v22_get_installed(void);
void veskar_v22_set_epx_cache_warm(int warm);
int veskar_v22_get_epx_cache_warm(void);

// The source to use for a wanted one, falling back (with a line on standard
// error each) from modern to upscaled to filtered.
int veskar_v22_best_available_shape_source(int wanted);
const char *veskar_v22_shape_source_name(int source);
// There is no placeholder image: both sizes 0 (each may be null), result 0.
int veskar_v22_get_missing_placeholder(int32_t *width, int32_t *height);
// 1 and the image's path when the stored manifest names the shape under the
// category and the image opens; 0 otherwise.
int veskar_v22_get_shape_path(const char *category, const char *shape_id, char *out,
                              size_t capacity);
int veskar_v22_shapes_init(int value);  // returns its argument, does nothing else

// The shared manifest string reader (rqz_v22_extract.h), under title D's name.
int veskar_v22_extract_string(const char *text, const char *key, char *out, size_t capacity);

const char *veskar_v22_source_evidence(void);
const char *veskar_v22_shapes_source_evidence(void);
