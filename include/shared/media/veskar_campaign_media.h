// Title D's campaign media: the data track (Track 02) of its CD image and
// the companion tracks, as the media catalogue finds them, with the
// three-entry capture target plan that names what a start must capture.
//
// The scan result embeds both records, so they live with the catalogue.
// Discovering the campaign on a disc is not built yet: the catalogue's scan
// of it finds nothing and leaves both records zero, so no title D media is
// ever launch-ready from a plain folder.
#pragma once
#include <cstdint>

enum : int32_t {
    VESKAR_CAMPAIGN_STATE_COMPLETE = 1,
    VESKAR_CAMPAIGN_LAYOUT_DIRECT = 2,  // Track 02 read straight from its BIN
    VESKAR_CAPTURE_PLAN_ENTRIES = 3,
};

struct VeskarV1Track02Campaign {
    int32_t state;              // 1 complete
    int32_t archive_words[3];   // non-zero when taken from inside an archive
    int32_t media_present;
    int32_t track02_present;
    int32_t variant;
    char track02_md5[33];
    char track02_path[512];
    char cue_path[512];
    char companion_path[512];
    uint32_t layout;            // 2 direct
    uint32_t layout_error;
    uint32_t track_count;
    int32_t track_form_raw;     // exactly one of the two track forms is set
    int32_t track_form_cooked;
    uint64_t track02_size;
    uint64_t track02_offset;
    uint64_t image_size;
    uint64_t sector_count;
    uint64_t first_sector;
};

struct VeskarV1Track02CaptureTarget {
    char name[32];
    uint32_t first_sector;
    uint32_t sector_count;
    char digest[33];
};

struct VeskarV1Track02CaptureTargetPlan {
    int32_t built;
    char track02_path[512];
    char track02_md5[33];
    uint32_t layout;
    uint32_t track_count;
    VeskarV1Track02CaptureTarget entries[VESKAR_CAPTURE_PLAN_ENTRIES];
};

// 1 when the campaign is launch-ready: complete, read straight from the
// player's media (not from inside an archive), with its Track 02 found at
// a path. 0 for null.
int veskar_v1_track02_campaign_ready(const VeskarV1Track02Campaign *media);
