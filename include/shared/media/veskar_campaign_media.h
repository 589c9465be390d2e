// Title D's campaign media: the player's disc found for one known Track 02
// MD5 and verified through the media intake, and the capture target plan
// that names what an emulator capture of its loader must show.
//
// The scan result embeds both records, so they live with the catalogue.
#pragma once
#include <cstdint>

#include "shared/media/admission/veskar_track02_media.h"

enum : int32_t {
    VESKAR_CAMPAIGN_STATUS_NOTHING = 0,  // nothing usable at the path
    VESKAR_CAMPAIGN_STATUS_READY = 1,
    VESKAR_CAMPAIGN_STATUS_FAILED = 3,   // identified but not verified
    VESKAR_CAMPAIGN_LAYOUT_FILE = 1,     // a BIN or ISO file named directly
    VESKAR_CAMPAIGN_LAYOUT_DIRECT = 2,   // a CUE sheet, or a file found in a folder
    VESKAR_CAMPAIGN_LAYOUT_VIRTUAL = 3,  // an archive member or slice
    VESKAR_CAPTURE_PLAN_ROUTES = 3,
    VESKAR_CAPTURE_PLAN_HEADER_WORDS = 7,
};

struct VeskarV1Track02Campaign {
    int32_t status;  // VESKAR_CAMPAIGN_STATUS_*
    int32_t reason;  // a media intake failure reason; 10 when the intake gave none
    int32_t layout;  // VESKAR_CAMPAIGN_LAYOUT_*
    int32_t media_path_known;
    int32_t spare;            // discovery leaves it 0; a record with it set never binds
    int32_t virtual_path[2];  // both set for a path inside a container
    int32_t identity_verified;
    int32_t layout_verified;
    int32_t variant;
    char track02_md5[33];
    char media_path[512];
    VeskarV1Track02Intake intake;
};

struct VeskarV1Track02CaptureRoute {
    uint32_t route;  // 0 to 2, its position
    uint32_t variant;
    char track02_md5[33];
    uint32_t cd_record;
    uint64_t loader_offset;
    uint64_t loader_bytes;
    uint32_t loader_checksum;
    uint16_t palette_words[3];
    uint32_t palette_identity;
    uint32_t route_flag;
    uint64_t bitmap_offset;
    uint64_t bitmap_bytes;
    uint32_t bitmap_identity;
    uint32_t destination_record;
    uint64_t destination_offset;
    uint64_t destination_bytes;
    uint32_t destination_identity;
    uint32_t reserved[4];
};

struct VeskarV1Track02CaptureTargetPlan {
    uint32_t header[VESKAR_CAPTURE_PLAN_HEADER_WORDS];  // the first is the ok word; a built plan sets all to 1
    VeskarV1Track02CaptureRoute routes[VESKAR_CAPTURE_PLAN_ROUTES];
    uint32_t reserved[4];
};

// ------------------------------------------------------------ discovery
// Finds the player's media for a known Track 02 MD5 at a path (a BIN, ISO
// or CUE file, a folder searched by MD5 to `search_depth`, or a virtual
// path) and verifies it through the intake. Fills the record and returns 1;
// 0 only for a null record. The answer is in status and reason.
int veskar_v1_track02_campaign_media_discover(const char *path, const char *md5_text, int search_depth,
                                              VeskarV1Track02Campaign *out);
// The intake's failure reason id of the record's reason; "none" for null.
const char *veskar_v1_track02_campaign_media_failure_reason_id(const VeskarV1Track02Campaign *campaign);
// 1 when the campaign is launch-ready: ready, its spare and virtual-path
// flags clear, both verified flags set and a media path. 0 for null.
int veskar_v1_track02_campaign_ready(const VeskarV1Track02Campaign *media);
// 1 when the campaign was read straight from its sheet's or folder's data
// track: layout 2 with no reason, exactly one sector form, a Track 02 path
// and non-zero size, sector count and user-data length.
int veskar_v1_track02_campaign_direct_layout(const VeskarV1Track02Campaign *media);

// ------------------------------------------------------------ plans
// 1 when no field of the plan is set (or null): no plan was installed.
int veskar_v1_track02_capture_target_plan_absent(const VeskarV1Track02CaptureTargetPlan *plan);
// FNV-1a 32 over the plan's fields; 0 for a missing or malformed plan.
uint32_t veskar_v1_track02_capture_target_plan_identity(const VeskarV1Track02CaptureTargetPlan *plan);
// 1 when every header word is set, every reserved word 0 and every route
// complete, in order and of route 0's variant and MD5.
int veskar_v1_track02_capture_target_plan_complete(const VeskarV1Track02CaptureTargetPlan *plan);
// 1 when the plan fits the ready campaign: valid, routes 0-2 in order with
// the campaign's variant and MD5 and zero status words.
int plan_matches_media(const VeskarV1Track02CaptureTargetPlan *plan, const VeskarV1Track02Campaign *campaign);
int veskar_v1_track02_campaign_media_bind_capture_plan(const VeskarV1Track02Campaign *campaign,
                                                       const VeskarV1Track02CaptureTargetPlan *plan);
// 1 when the campaign, a fresh intake of its media and the plan agree.
int veskar_v1_track02_campaign_media_direct_layout_current(const VeskarV1Track02Campaign *campaign,
                                                           const VeskarV1Track02Intake *intake,
                                                           const VeskarV1Track02CaptureTargetPlan *plan);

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
