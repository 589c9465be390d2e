// Title D's direct requests: a path the player names that is the title's
// Track 02 image, CUE sheet, package or one of the title's own folders makes
// the scan record title D alone; a collection scanned again reuses a
// verified result while its Track 02 is still there; the CUE packages of a
// collection are matched by their Track 02's digest. Results are 1 found,
// 0 not; nothing prints.
#pragma once

#include "shared/media/asset_status_m12.h"

// 0 to 5 for the six editions' Track 02 digests, else -1.
int m12_veskar_version_index_for_md5(const char *md5);
// The folder title D is launched from for its Track 02 file (out 512): the
// file's folder, or the collection folder holding its "veskar" folder.
int m12_derive_veskar_runtime_root_for_file(const char *path, char *out);
// 1 for an existing folder "veskar", "veskar/jp", "veskar/us",
// "veskar-extras/japan" or "veskar-extras/usa" (any case).
int m12_path_is_veskar_specific_dir(const char *path);
// Publishes title D alone: edition `index` with its Track 02 path and
// digest, run from `root`; source (may be null) becomes the data folder.
int m12_publish_direct_veskar_match(M12AssetStatus *status, const char *track02, const char *md5, const char *root,
                                    int index, const char *source);
// 1 when the status already holds a verified title D result for this path.
int m12_reuse_verified_veskar_refresh(M12AssetStatus *status, const char *path);
// A Track 02 image, sheet or package, or a title D folder, named directly.
int m12_scan_direct_veskar_request(M12AssetStatus *status, const char *request, const char *source);
// The direct request for folder/child[/grandchild] when it is a folder.
int m12_scan_veskar_child_dir(M12AssetStatus *status, const char *folder, const char *child, const char *grandchild);
// A known Track 02 below a folder that is not one of title D's own.
int m12_scan_veskar_arbitrary_direct_launch_root(M12AssetStatus *status, const char *folder);
// The collection's CUE sheets: each names a Track 02 whose digest gives an
// edition not yet matched; the first sheet of an edition is recorded.
// `walked` (may be null) holds each root's walk, listed beforehand.
void m12_scan_veskar_cue_packages(M12AssetStatus *status, const char roots[][M12_ASSET_PATH_SIZE], int root_count,
                                  const GlimmerakVeskarWalkedFiles *walked = nullptr);


// Title D's loader search lives with its engine. While no search is
// installed the receipt stays empty: the loader is not available.
struct M12VeskarLoaderOps {
    // Raw Track 02 bytes (a whole number of 2,352-byte sectors) and the
    // digest of the whole track: 1 found with out filled, 0 not found,
    // negative for bad arguments or an edition without a known loader.
    int (*find_ipl_loader)(const uint8_t *bytes, size_t size, const char *md5, VeskarV1Track02IplLoader *out);
};
void M12_AssetStatus_SetVeskarLoaderOps(const M12VeskarLoaderOps *ops);
// The installed search (its entry is null while none is installed): title
// D's boot finds the loader again through it to check a receipt.
const M12VeskarLoaderOps *M12_AssetStatus_GetVeskarLoaderOps(void);
// Bytes of a raw Track 02 that its loader search reads, by the edition of
// the digest; 0 for an edition with no raw loader (the ISO editions).
size_t m12_veskar_track02_loader_read_length(const char *md5);
// Makes the receipt afresh: only for the first matched edition whose raw
// Track 02 the disc record pairs with its CUE sheet and whose loader the
// search finds.
void m12_refresh_veskar_track02_loader_receipt(M12AssetStatus *status);
