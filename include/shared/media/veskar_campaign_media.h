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

// The IPL loader of title D's Track 02 as the loader search finds it: where
// the boot program and its second stage lie on the raw track and what they
// do. Title D's boot validation compares these fields one by one with a
// fresh search, so the record is kept whole.
struct VeskarV1Track02IplLoader {
    uint32_t found;
    uint32_t variant;
    uint64_t track_base;  // raw sector of CD record 0
    uint64_t ipl_sector;
    uint64_t ipl_loader_sector;
    uint64_t ipl_loader_sector_count;
    uint64_t ipl_loader_bytes;
    uint32_t ipl_loader_hash;  // FNV-1a 32 of the loader's user bytes
    uint32_t ipl_loader_record;
    uint16_t load_address;
    uint16_t exec_address;
    uint64_t pattern_offset;
    uint16_t stage2_read_call_site;
    uint16_t stage2_read_routine;
    uint32_t stage2_read_call_found;
    uint16_t stage2_destination;
    uint16_t exec_call_site;
    uint32_t exec_routine;
    uint32_t stage2_record;
    uint8_t stage2_sectors;
    uint32_t stage2_read_found;
    uint16_t stage2_load_address;
    uint16_t stage2_exec_address;
    uint64_t stage2_sector;
    uint64_t stage2_bytes;
    uint32_t stage2_hash;
    uint16_t dynamic_read_call_site;
    uint8_t dynamic_read_sectors;
    uint32_t dynamic_read_found;
    uint16_t dynamic_read_destination;
    uint64_t dynamic_read_record;
    uint64_t dynamic_read_sector;
    uint32_t dynamic_read_flags[2];
    uint8_t state;
    uint32_t final_flags[3];
    uint32_t final_word;
};

// The loader receipt the scan keeps for title D's start-up: made only for a
// raw Track 02 paired with its CUE sheet whose IPL loader was found. All
// five flags are 1 in a receipt and 0 otherwise.
struct VeskarV1Track02LoaderReceipt {
    uint32_t flags[5];
    char cue_path[1024];
    char track02_path[1024];
    char md5[33];
    VeskarV1Track02IplLoader ipl_loader;
};
