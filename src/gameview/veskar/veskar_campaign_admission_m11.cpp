/*
 * Admits a capture campaign against the startup media of the running Veskar game and keeps a
 * reduced copy in the view. Later checks do not rely on that copy alone: they make the admission
 * again from the inputs they are given and compare the two, so a different variant, digest, text
 * or route word ends the match.
 */
#include "gameview/veskar/veskar_campaign_admission_m11.h"

#include <cstring>

#include "gameview/game_view_m11.h"
#include "shared/media/veskar_campaign_media.h"
#include "gameview/veskar/veskar_runtime_m11.h"

namespace {

bool running_veskar(const M11GameView *view) { return view && view->kind == M11_GAME_KIND_VESKAR; }

// The admission made now and what the view would keep of it; 0 when it
// does not fill.
int admit(const M11GameView *view, const VeskarV1CaptureCampaignRecord *campaign,
          const VeskarV1CaptureCampaignRouteRecord *route, M11VeskarCampaignAdmission *kept) {
    *kept = M11VeskarCampaignAdmission{};
    // kept is already blank here, so a caller that stores it after a refusal stores an unbound
    // admission.
    if (!running_veskar(view) || !campaign || !route) return 0;
    auto media = new VeskarV1StartupMediaReceipt;
    VeskarV1CaptureCampaignAdmission admission;
    // The order matters: the bind reads media, which the call before it has to fill first. A
    // refusal by any of the three still reaches the delete below.
    const int ok = m11_veskar_boot_runtime_startup_media_receipt(view, media) &&
                   veskar_v1_runtime_bind_track02_capture_campaign_admission(media, campaign, route,
                                                                             &admission) &&
                   admission.bound[0] == 1;
    delete media;
    if (!ok) return 0;
    std::memcpy(kept->bound, admission.bound, sizeof kept->bound);
    kept->variant = admission.variant;
    std::memcpy(kept->track02_md5, admission.track02_md5, sizeof kept->track02_md5);
    for (int i = 0; i < 4; ++i) {
        std::memcpy(kept->texts[i], campaign->texts[i], sizeof kept->texts[i]);
        // Index 32 ends the text after at most 32 characters, whatever the campaign holds there.
        kept->texts[i][32] = 0;
    }
    kept->route_word = route->route_word;
    return 1;
}

}  // namespace

// out is put into its initial state even when the call then refuses because no Veskar game runs.
int m11_veskar_boot_runtime_startup_media_receipt(const M11GameView *view,
                                                  VeskarV1StartupMediaReceipt *out) {
    if (!out) return 0;
    veskar_v1_startup_media_state_receipt_init(out);
    if (!running_veskar(view)) return 0;
    *out = view->veskar_runtime.media;
    return 1;
}

// A refused bind replaces an earlier admission with a blank one.
int M11_GameView_VeskarBindTrack02CaptureCampaignAdmission(
    M11GameView *view, const VeskarV1CaptureCampaignRecord *campaign,
    const VeskarV1CaptureCampaignRouteRecord *route) {
    if (!view) return 0;
    M11VeskarCampaignAdmission kept;
    const int ok = admit(view, campaign, route, &kept);
    view->veskar_runtime.campaign_admission = kept;
    return ok;
}

int M11_GameView_VeskarTrack02CaptureCampaignAdmissionCurrent(
    const M11GameView *view, const VeskarV1CaptureCampaignRecord *campaign,
    const VeskarV1CaptureCampaignRouteRecord *route) {
    if (!view) return 0;
    const M11VeskarCampaignAdmission &held = view->veskar_runtime.campaign_admission;
    M11VeskarCampaignAdmission now;
    if (!held.bound[0] || !admit(view, campaign, route, &now)) return 0;
    return now.variant == held.variant && std::strcmp(now.track02_md5, held.track02_md5) == 0 &&
                   std::memcmp(now.texts, held.texts, sizeof now.texts) == 0 &&
                   now.route_word == held.route_word
               ? 1
               : 0;
}

// Adds to the check above that the bound campaign has the direct layout and that the plan has an
// identity other than 0.
int M11_GameView_VeskarTrack02CaptureCampaignAdmissionCurrentForDirectMedia(
    const M11GameView *view, const VeskarV1CaptureCampaignRecord *campaign,
    const VeskarV1CaptureCampaignRouteRecord *route, const VeskarV1Track02CaptureTargetPlan *plan) {
    if (!M11_GameView_VeskarTrack02CaptureCampaignAdmissionCurrent(view, campaign, route)) return 0;
    const M11VeskarRuntime &r = view->veskar_runtime;
    return r.campaign_bound && veskar_v1_track02_campaign_direct_layout(&r.campaign) == 1 &&
                   veskar_v1_track02_capture_target_plan_identity(plan) != 0
               ? 1
               : 0;
}
