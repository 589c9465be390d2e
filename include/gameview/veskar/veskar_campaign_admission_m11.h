// The game view's admission of a title D capture campaign: the engine's
// campaign admission over the start-up media receipt the view holds. It
// only records; nothing the player sees changes with it.
#pragma once
#include <cstdint>

#include "shared/media/veskar_campaign_media.h"
#include "veskar/trace/veskar_v1_runtime_chain.h"

struct M11GameView;

// What the view keeps of an admitted campaign.
struct M11VeskarCampaignAdmission {
    uint32_t bound[4];
    uint32_t variant;
    char track02_md5[33];
    char texts[4][33];  // the campaign's second to fifth texts
    uint32_t route_word;
};

// The start-up media state receipt of the running title D, cleared first
// (an initialised receipt for any other title). 1 when the view runs title
// D.
int m11_veskar_boot_runtime_startup_media_receipt(const M11GameView *view,
                                                  VeskarV1StartupMediaReceipt *out);
// Admits the campaign and its route record over the view's start-up media
// receipt: 1 with the facts recorded, 0 with them cleared.
int M11_GameView_VeskarBindTrack02CaptureCampaignAdmission(
    M11GameView *view, const VeskarV1CaptureCampaignRecord *campaign,
    const VeskarV1CaptureCampaignRouteRecord *route);
// 1 while an admission of the same records, made again now, fills and
// yields the recorded variant, MD5, texts and route word.
int M11_GameView_VeskarTrack02CaptureCampaignAdmissionCurrent(
    const M11GameView *view, const VeskarV1CaptureCampaignRecord *campaign,
    const VeskarV1CaptureCampaignRouteRecord *route);
// The current check for a campaign read straight from its disc: the view's
// campaign media must also be bound with the direct layout of a sheet or
// folder, and the capture plan must have an identity.
int M11_GameView_VeskarTrack02CaptureCampaignAdmissionCurrentForDirectMedia(
    const M11GameView *view, const VeskarV1CaptureCampaignRecord *campaign,
    const VeskarV1CaptureCampaignRouteRecord *route, const VeskarV1Track02CaptureTargetPlan *plan);
