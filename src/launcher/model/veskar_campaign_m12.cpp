/*
 * Keeps a launcher menu's scanned campaign media, a serial that each scan advances, and a set of
 * evidence records bound to that media, then decides whether a launch intent still agrees with all
 * of it. A scan comes first, then the trace identity, because most later records are tested
 * against its trace or route key; the sector corpus must precede a handoff import. Each binder
 * tests its record against the menu's current state and either stores it or empties the slot. At
 * launch, one validation compares the intent's copies with the menu's, and the other accepts an
 * intent that carries no evidence at all.
 */
#include "launcher/model/veskar_campaign_m12.h"

#include <cstring>
#include <initializer_list>

#include "shared/media/asset_status_m12.h"
#include "launcher/model/launch_intent_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "veskar/trace/veskar_v1_capture_artifact.h"

namespace {

// Neither pointer may be null, since strcmp reads both; callers test optional pointers such as
// game_id before they get here.
bool eq(const char *a, const char *b) { return std::strcmp(a, b) == 0; }

// The reference points into the menu, so a scan changes what an earlier result shows; code that
// needs the old media must copy it first.
const VeskarV1Track02Campaign &media_of(const M12StartupMenu *menu) { return menu->asset_status.veskar_campaign; }
const VeskarV1Track02CaptureTargetPlan &plan_of(const M12StartupMenu *menu) {
    return menu->asset_status.veskar_capture_plan;
}
// Callers treat an identity of 0 as no usable plan and test for it, because two zeros would
// otherwise compare as equal.
uint32_t plan_identity(const M12StartupMenu *menu) {
    return veskar_v1_track02_capture_target_plan_identity(&plan_of(menu));
}
bool media_names(const M12StartupMenu *menu, int32_t variant, const char *md5) {
    return variant == media_of(menu).variant && eq(md5, media_of(menu).track02_md5);
}

// Stores the record in its binding and sets the flag, or clears both.
template <typename T>
int store(T &slot, int32_t &valid, const T *record, bool accepted) {
    // A null record and a refused one end the same way: the slot is emptied, so a failed bind also
    // drops a record accepted earlier. Callers work out accepted before the call, so their tests
    // still see the old slot.
    if (record && accepted) {
        slot = *record;
        valid = 1;
        return 1;
    }
    slot = T{};
    valid = 0;
    return 0;
}

// The bindings tied to one media and plan; the save-RAM two describe the
// save itself and survive a rescan.
void clear_media_bindings(M12VeskarBindings &b) {
    // The copy has to be taken before the next line resets the whole struct. Each record is
    // restored together with its flag, since a flag without its record would present an empty
    // record as valid.
    const M12VeskarBindings keep = b;
    b = M12VeskarBindings{};
    b.srm_replay = keep.srm_replay;
    b.srm_replay_valid = keep.srm_replay_valid;
    b.srm_launch_discovery = keep.srm_launch_discovery;
    b.srm_launch_discovery_valid = keep.srm_launch_discovery_valid;
}

// All four present flags, a nonzero route key and a nonempty digest are needed before a later
// route index may be judged against this trace.
bool trace_complete(const VeskarV1LaunchTraceIdentity &t) {
    return veskar_v1_flags_all_set(t.present, 4) && t.route_key && t.track02_md5[0];
}

// The intent's and the launcher's bindings agree, record by record.
bool bindings_agree(const M12StartupMenu *menu, const M12LaunchIntent &intent, bool later_route_result) {
    // Each block below first compares the two flags: 1 against 0 refuses, 0 against 0 skips the
    // record, and 1 against 1 compares the contents. The later route verdict is only handed back
    // at the end, so agreement here can never turn a false one into true.
    const M12VeskarBindings &a = intent.bindings;
    const M12VeskarBindings &b = menu->veskar_bindings;
    const VeskarV1Track02Campaign &media = media_of(menu);
    if (a.srm_replay_valid != b.srm_replay_valid) return false;
    if (a.srm_replay_valid) {
        const VeskarV1SrmCampaignReplay &x = a.srm_replay, &y = b.srm_replay;
        // Equal records are not enough: lead[0] must be set on both sides, so two replays that
        // both lack it are refused.
        if (!x.lead[0] || !y.lead[0] || !eq(x.identity, y.identity)) return false;
        if (x.lead[1] != y.lead[1] || x.lead[2] != y.lead[2] || x.lead[3] != y.lead[3] ||
            x.fields[0] != y.fields[0] || x.fields[1] != y.fields[1]) {
            return false;
        }
    }
    if (a.srm_launch_discovery_valid != b.srm_launch_discovery_valid) return false;
    if (a.srm_launch_discovery_valid) {
        const VeskarV1SrmLaunchDiscovery &x = a.srm_launch_discovery, &y = b.srm_launch_discovery;
        // Both sides must be of kind 2 as well as equal, so two matching records of another kind
        // still fail.
        if (x.kind != 2 || y.kind != 2 || x.second != y.second || x.third != y.third || !eq(x.text_a, y.text_a) ||
            !eq(x.text_b, y.text_b) || x.count != y.count) {
            return false;
        }
    }
    if (a.trace_identity_valid != b.trace_identity_valid) return false;
    if (a.trace_identity_valid) {
        const VeskarV1LaunchTraceIdentity &x = a.trace_identity, &y = b.trace_identity;
        if (!x.present[0] || !y.present[0] || !eq(x.trace, y.trace) || !eq(x.second_identity, y.second_identity) ||
            x.route_key != y.route_key || x.value32 != y.value32 || x.value64 != y.value64) {
            return false;
        }
    }
    // The first identity comes from the menu's plan and the second from the intent's own copy.
    // Both must be nonzero for a trace bundle, but the records themselves are compared with the
    // menu's identity.
    const uint32_t identity = plan_identity(menu);
    const uint32_t intent_identity = veskar_v1_track02_capture_target_plan_identity(&intent.capture_plan);
    if (a.trace_bundle_valid != b.trace_bundle_valid) return false;
    if (a.trace_bundle_valid) {
        const VeskarV1TraceBundle &x = a.trace_bundle, &y = b.trace_bundle;
        if (x.kind != 2 || y.kind != 2 || !eq(x.trace, y.trace) || !eq(x.second_identity, y.second_identity) ||
            x.size != y.size || !identity || !intent_identity || identity != x.plan_identity ||
            identity != y.plan_identity) {
            return false;
        }
    }
    if (a.sector_corpus_valid != b.sector_corpus_valid) return false;
    if (a.sector_corpus_valid) {
        const VeskarV1SectorRecordCorpus &x = a.sector_corpus, &y = b.sector_corpus;
        // The digests are tested on the intent's corpus against the menu's current media, so a
        // corpus for other media fails even if the menu holds an equal one.
        if (x.kind != 2 || y.kind != 2 || x.version != 1 || y.version != 1 ||
            !veskar_v1_flags_all_set(x.present, 3) || !veskar_v1_flags_all_set(y.present, 3) ||
            !eq(x.identity, y.identity) || !eq(x.track02_md5, media.track02_md5) ||
            !eq(x.track02_md5_copy, media.track02_md5) ||
            std::memcmp(x.words, y.words, sizeof x.words) != 0) {
            return false;
        }
        // Testing the menu's trace is enough, because the block above has already shown that the
        // intent's trace identity equals it. With no trace identity bound, the corpus trace is
        // left unchecked.
        if (b.trace_identity_valid && !eq(x.trace, b.trace_identity.trace)) return false;
    }
    if (a.handoff_artifact_valid != b.handoff_artifact_valid) return false;
    // With no artifact on either side nothing is left to compare, so the later route verdict
    // decides the result.
    if (!a.handoff_artifact_valid) return later_route_result;
    const VeskarV1Track02HandoffArtifact &x = a.handoff_artifact, &y = b.handoff_artifact;
    // Null stands for no bound trace: the two trace digest tests below are then skipped, and the
    // corpus checks receive the null.
    const char *trace = b.trace_identity_valid ? b.trace_identity.trace : nullptr;
    // Each artifact is held against the menu's plan and media as well as against the other, so two
    // equal artifacts made for an older plan are both refused.
    if (x.status != 2 || y.status != 2 || x.mode != 1 || y.mode != 1 || !x.flag || !y.flag ||
        identity != x.plan_identity || identity != y.plan_identity ||
        std::memcmp(x.flags, y.flags, sizeof x.flags) != 0 || !eq(x.track02_md5, media.track02_md5) ||
        !eq(y.track02_md5, media.track02_md5) || (trace && (!eq(x.trace_md5, trace) || !eq(y.trace_md5, trace))) ||
        !veskar_v1_track02_handoff_artifact_corpus_matches_plan(&x, &plan_of(menu), trace) ||
        !veskar_v1_track02_handoff_artifact_corpus_matches_plan(&y, &plan_of(menu), trace)) {
        return false;
    }
    return later_route_result;
}

// The tests both validations share: a verified, bound title D intent of
// the launcher's current serial, on launch-ready media.
bool intent_current(const M12StartupMenu *menu, const M12LaunchIntent *intent) {
    // The order matters: the pointers are tested before they are read, and game_id before eq. A
    // serial of 0 is refused outright. An intent made at serial 4 fails once a scan moves the menu
    // to 5, even if that scan found the same media.
    return menu && intent && intent->launch_verified && intent->game_id && eq(intent->game_id, "veskar") &&
           intent->campaign_bound && intent->campaign_serial != 0 &&
           intent->campaign_serial == menu->veskar_campaign_serial &&
           M12_AssetStatus_VeskarCampaignMediaLaunchReady(&menu->asset_status);
}

}  // namespace

// A match means both records are ready and verified and describe the same media at the same paths.
// Two identical records that are not ready do not match, and neither does the same content found
// under another path.
int m12_veskar_campaign_media_identity_matches(const VeskarV1Track02Campaign *a, const VeskarV1Track02Campaign *b) {
    if (!a || !b) return 0;
    // Both records go through the same readiness test before any comparison, so eq below only ever
    // sees media that passed it.
    for (const VeskarV1Track02Campaign *m : {a, b}) {
        if (m->status != VESKAR_CAMPAIGN_STATUS_READY || m->spare || m->virtual_path[0] || m->virtual_path[1] ||
            !m->identity_verified || !m->layout_verified) {
            return 0;
        }
    }
    const VeskarV1Track02Intake &x = a->intake, &y = b->intake;
    return a->variant == b->variant && eq(a->track02_md5, b->track02_md5) && eq(a->media_path, b->media_path) &&
                   eq(x.source_path, y.source_path) && eq(x.track02_path, y.track02_path) &&
                   a->layout == b->layout && a->reason == b->reason && x.start_frames == y.start_frames &&
                   x.raw_sectors == y.raw_sectors && x.cooked_sectors == y.cooked_sectors &&
                   x.file_size == y.file_size && x.sector_count == y.sector_count &&
                   x.user_data_offset == y.user_data_offset && x.user_data_length == y.user_data_length
               ? 1
               : 0;
}

int M12_StartupMenu_ScanVeskarCampaignMedia(M12StartupMenu *menu, const char *path, const char *track02_md5,
                                            const void *options) {
    if (!menu) return 0;
    // This must be a copy by value: the scan works on the asset status inside the menu, and a
    // reference would compare the new media with itself.
    const VeskarV1Track02Campaign old_media = media_of(menu);
    const uint32_t old_identity = plan_identity(menu);
    const int result = M12_AssetStatus_ScanVeskarCampaignMedia(&menu->asset_status, path, track02_md5,
                                                               static_cast<const M12ScanOptions *>(options));
    // Never 0 after a rescan, so a fresh launcher's intents (serial 0)
    // never validate against a scanned campaign.
    const uint32_t serial = menu->veskar_campaign_serial;
    // The serial advances whatever the scan returned, so a failed scan also outdates earlier
    // intents. It goes from 0 to 1, from 1 to 2, and from 0xFFFFFFFF back to 1.
    menu->veskar_campaign_serial = serial == 0 || serial == 0xFFFFFFFFu ? 1 : serial + 1;
    // Bindings are kept only if the scan returned 1, the media matches and the plan identity is
    // the same nonzero value. An old identity of 0 counts as changed, so scanning the same media
    // again without a plan still clears them.
    const bool unchanged = result == 1 && old_identity != 0 &&
                           m12_veskar_campaign_media_identity_matches(&old_media, &media_of(menu)) &&
                           plan_identity(menu) == old_identity;
    if (!unchanged) clear_media_bindings(menu->veskar_bindings);
    return result;
}

// Picks a matched version and scans its media. The early exits return 0 before any scan and leave
// serial and bindings alone, whereas a scan that fails has already advanced the serial and cleared
// the media bindings.
int m12_rescan_veskar_campaign_for_launch(M12StartupMenu *menu) {
    if (!menu) return 0;
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot("veskar");
    // The slot indexes game_options below, so a negative one has to leave here.
    if (slot < 0) return 0;
    int32_t version = menu->game_options[slot].version_index;
    const M12AssetVersionStatus *v = M12_StartupMenu_AssetVersion(menu, "veskar", version);
    // The version chosen in the options wins if it is matched; otherwise the first matched one for
    // the chosen architecture is used. If version 2 is selected but unmatched and the search
    // returns 0, version 0 supplies both the digest and the media path.
    if (!(v && v->matched)) {
        version = M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&menu->asset_status, "veskar",
                                                                         menu->game_options[slot].architecture);
        // The status has to be fetched again for the new version, or the digest passed to the scan
        // would belong to the rejected one.
        v = M12_StartupMenu_AssetVersion(menu, "veskar", version);
    }
    // The fallback may have found nothing, so the match is tested again. A matched path containing
    // "::" is refused before any scan.
    if (!v || !v->matched || std::strstr(v->matched_path, "::")) return 0;
    const char *media = M12_AssetStatus_GetVeskarLaunchMediaPathForVersion(&menu->asset_status, version);
    return media && *media ? M12_StartupMenu_ScanVeskarCampaignMedia(menu, media, v->md5, nullptr) : 0;
}

// Full validation for an intent that carries evidence. The shared tests run first, then the later
// route index, then media and plans, and last the record by record comparison.
int M12_StartupMenu_ValidateVeskarCampaignLaunchIntent(const M12StartupMenu *menu, const M12LaunchIntent *intent) {
    if (!intent_current(menu, intent)) return 0;
    const M12VeskarBindings &a = intent->bindings;
    const M12VeskarBindings &b = menu->veskar_bindings;
    bool later_route = true;
    // An index on one side only gives false, and none on either side leaves true. If both have
    // one, each must be current for the menu's trace and the two must match, so equal but outdated
    // indexes fail.
    if (a.later_route_index_valid != b.later_route_index_valid) {
        later_route = false;
    } else if (a.later_route_index_valid) {
        later_route = m12_veskar_later_route_candidate_index_current(menu, &a.later_route_index) &&
                      m12_veskar_later_route_candidate_index_current(menu, &b.later_route_index) &&
                      m12_veskar_later_route_candidate_indexes_match(&a.later_route_index, &b.later_route_index);
    }
    // The media records are compared with each other, while each plan is tested against the media
    // on its own side.
    if (!m12_veskar_campaign_media_identity_matches(&intent->campaign_media, &media_of(menu)) ||
        !veskar_v1_track02_campaign_media_bind_capture_plan(&intent->campaign_media, &intent->capture_plan) ||
        !veskar_v1_track02_campaign_media_bind_capture_plan(&media_of(menu), &plan_of(menu))) {
        return 0;
    }
    return bindings_agree(menu, *intent, later_route) ? 1 : 0;
}

int M12_StartupMenu_ValidateVeskarCampaignCaptureRequiredIntent(const M12StartupMenu *menu,
                                                                const M12LaunchIntent *intent) {
    if (!intent_current(menu, intent)) return 0;
    const M12VeskarBindings &a = intent->bindings;
    // Only the intent's flags are read here; the menu may hold bindings of its own. One valid flag
    // is enough to refuse, including the save-RAM flags.
    if (a.srm_replay_valid || a.srm_launch_discovery_valid || a.trace_identity_valid || a.trace_bundle_valid ||
        a.sector_corpus_valid || a.handoff_artifact_valid || a.dungeon_capture_plan_valid || a.later_route_valid ||
        a.later_route_index_valid) {
        return 0;
    }
    const VeskarV1Track02Campaign &m = intent->campaign_media;
    // Nothing in the program builds a plan, so a fresh start from unpacked
    // media has none on either side; it still needs both to be absent.
    const bool plans_absent = veskar_v1_track02_capture_target_plan_absent(&intent->capture_plan) &&
                              veskar_v1_track02_capture_target_plan_absent(&plan_of(menu));
    const bool plans_bind = veskar_v1_track02_campaign_media_bind_capture_plan(&m, &intent->capture_plan) &&
                            veskar_v1_track02_campaign_media_bind_capture_plan(&media_of(menu), &plan_of(menu));
    // The plans may both be absent or both bind to their media, but direct layout and matching
    // media are required either way.
    return veskar_v1_track02_campaign_direct_layout(&m) &&
                   m12_veskar_campaign_media_identity_matches(&m, &media_of(menu)) && (plans_absent || plans_bind)
               ? 1
               : 0;
}

int M12_StartupMenu_BindVeskarSrmCampaignReplay(M12StartupMenu *menu, const VeskarV1SrmCampaignReplay *r) {
    if (!menu) return 0;
    // The replay is judged on its own contents, with no test against media or plan, which fits its
    // being kept across a rescan.
    const bool ok = veskar_v1_srm_campaign_replay_complete(r) == 1;
    M12VeskarBindings &b = menu->veskar_bindings;
    return store(b.srm_replay, b.srm_replay_valid, r, ok);
}

int M12_StartupMenu_BindVeskarSrmLaunchDiscovery(M12StartupMenu *menu, const VeskarV1SrmLaunchDiscovery *r) {
    if (!menu) return 0;
    // The admission test comes first, and the record's variant and digest are read only once it
    // passes.
    const bool ok = veskar_v1_srm_launch_discovery_admitted(r) && media_names(menu, r->variant, r->track02_md5);
    M12VeskarBindings &b = menu->veskar_bindings;
    return store(b.srm_launch_discovery, b.srm_launch_discovery_valid, r, ok);
}

// Bind this before the trace bundle, the object descriptor intake, a dungeon plan of kind 3 or a
// later route, since those are refused while no trace identity is held.
int M12_StartupMenu_BindVeskarLaunchTraceIdentity(M12StartupMenu *menu, const VeskarV1LaunchTraceIdentity *r) {
    if (!menu) return 0;
    const bool ok = veskar_v1_launch_trace_identity_valid(r) && media_names(menu, r->variant, r->track02_md5);
    M12VeskarBindings &b = menu->veskar_bindings;
    return store(b.trace_identity, b.trace_identity_valid, r, ok);
}

int M12_StartupMenu_BindVeskarTraceBundle(M12StartupMenu *menu, const VeskarV1TraceBundle *r) {
    if (!menu) return 0;
    M12VeskarBindings &b = menu->veskar_bindings;
    const uint32_t identity = plan_identity(menu);
    // The nonzero test on identity matters: with no plan, a record that also carries 0 would
    // otherwise seem to belong to it.
    const bool ok = veskar_v1_trace_bundle_admitted(r) && b.trace_identity_valid && identity &&
                    identity == r->plan_identity && veskar_v1_trace_bundle_bound_to_identity(r, &b.trace_identity);
    return store(b.trace_bundle, b.trace_bundle_valid, r, ok);
}

int M12_StartupMenu_BindVeskarSectorRecordCorpusDiscovery(M12StartupMenu *menu, const VeskarV1SectorRecordCorpus *r) {
    if (!menu) return 0;
    M12VeskarBindings &b = menu->veskar_bindings;
    // The trace is compared only if a trace identity is bound. Without one, a corpus with any
    // trace can be accepted as long as both of its digests name the current media.
    const bool ok = veskar_v1_sector_record_corpus_admitted(r) && M12_AssetStatus_VeskarCampaignMediaLaunchReady(&menu->asset_status) &&
                    media_names(menu, r->variant, r->track02_md5) &&
                    eq(r->track02_md5_copy, media_of(menu).track02_md5) &&
                    (!b.trace_identity_valid || eq(r->trace, b.trace_identity.trace));
    return store(b.sector_corpus, b.sector_corpus_valid, r, ok);
}

// This wraps a sector corpus in further proof of origin and has no slot of its own: success and
// refusal both land in the sector corpus binding.
int M12_StartupMenu_BindVeskarLevelObjectDescriptorCaptureIntake(
    M12StartupMenu *menu, const VeskarV1LevelObjectDescriptorCaptureIntake *r) {
    if (!menu) return 0;
    M12VeskarBindings &b = menu->veskar_bindings;
    // The serial ties the intake to the latest scan, so one captured at serial 3 is refused at
    // serial 4 even if its trace and route key still fit.
    const bool ok = r && r->kind == 2 && veskar_v1_flags_all_set(r->present, 2) &&
                    r->serial == menu->veskar_campaign_serial && b.trace_identity_valid &&
                    r->route_key == b.trace_identity.route_key &&
                    eq(r->trace, b.trace_identity.trace);
    // The cast is needed because T cannot be deduced from a bare nullptr. A refused intake also
    // removes a corpus that was bound directly before.
    if (!ok) return store(b.sector_corpus, b.sector_corpus_valid, (const VeskarV1SectorRecordCorpus *)nullptr, false);
    // The enclosed corpus still has to pass its own admission and media tests, so a good wrapper
    // alone does not bind it.
    return M12_StartupMenu_BindVeskarSectorRecordCorpusDiscovery(menu, &r->corpus);
}

int M12_StartupMenu_BindVeskarDungeonCapturePlan(M12StartupMenu *menu, const VeskarV1DungeonCapturePlan *r) {
    if (!menu) return 0;
    M12VeskarBindings &b = menu->veskar_bindings;
    bool ok = r && (r->kind == 2 || r->kind == 3) && veskar_v1_flags_all_set(r->present, 2) &&
              r->serial == menu->veskar_campaign_serial &&
              media_names(menu, r->variant, r->track02_md5);
    // Kind 2 needs no trace, while kind 3 must share the bound trace's route key. With a trace on
    // route key 7, a plan for key 9 is accepted as kind 2 and refused as kind 3.
    if (ok && r->kind == 3) ok = b.trace_identity_valid && r->route_key == b.trace_identity.route_key;
    return store(b.dungeon_capture_plan, b.dungeon_capture_plan_valid, r, ok);
}

int M12_StartupMenu_BindVeskarHandoffArtifactCorpus(M12StartupMenu *menu, const VeskarV1Track02HandoffArtifact *r) {
    if (!menu) return 0;
    M12VeskarBindings &b = menu->veskar_bindings;
    const uint32_t identity = plan_identity(menu);
    // The plan identity must be nonzero and equal to the record's before the corpus is matched
    // against the plan. With no trace bound, that match is given null in place of a trace.
    const bool ok = r && r->status == 2 && r->mode == 1 && r->flag && identity &&
                    r->plan_identity == identity && eq(r->track02_md5, media_of(menu).track02_md5) &&
                    veskar_v1_track02_handoff_artifact_corpus_matches_plan(
                        r, &plan_of(menu), b.trace_identity_valid ? b.trace_identity.trace : nullptr);
    return store(b.handoff_artifact, b.handoff_artifact_valid, r, ok);
}

int M12_StartupMenu_BindVeskarLaterRouteCandidate(M12StartupMenu *menu, const VeskarV1LaterRouteCandidate *r) {
    if (!menu) return 0;
    M12VeskarBindings &b = menu->veskar_bindings;
    // The record's two serials must equal each other, and its route key must be that of the bound
    // trace.
    const bool ok = r && r->kind == 2 && veskar_v1_flags_all_set(r->present, 2) &&
                    r->serial_a == r->serial_b && b.trace_identity_valid &&
                    r->route_key == b.trace_identity.route_key;
    return store(b.later_route, b.later_route_valid, r, ok);
}

int M12_StartupMenu_BindVeskarLaterRouteCandidateIndex(M12StartupMenu *menu,
                                                       const VeskarV1LaterRouteCampaignIndex *r) {
    if (!menu) return 0;
    M12VeskarBindings &b = menu->veskar_bindings;
    // Validation repeats this test at launch, so an index accepted here is refused later if the
    // trace or media has since changed.
    const bool ok = r && m12_veskar_later_route_candidate_index_current(menu, r);
    return store(b.later_route_index, b.later_route_index_valid, r, ok);
}

// Builds an artifact from a source, checks it against a loader capture and binds it. The trace
// identity and the sector corpus must already be bound. Failure at any stage empties the handoff
// slot and returns 0.
int M12_StartupMenu_ImportVeskarHandoffArtifactCorpus(M12StartupMenu *menu,
                                                      const VeskarV1Track02HandoffArtifactSource *source,
                                                      const VeskarV1Track02HandoffArtifactRequest *request,
                                                      uint32_t mode, const VeskarV1Track02HandoffLoaderCapture *capture,
                                                      VeskarV1Track02HandoffArtifact *out) {
    if (!menu) return 0;
    M12VeskarBindings &b = menu->veskar_bindings;
    const VeskarV1Track02Campaign &media = media_of(menu);
    const uint32_t identity = plan_identity(menu);
    // The work is done on a local record, so out is written once, at the end, on success and
    // failure alike.
    VeskarV1Track02HandoffArtifact result{};
    // Two chains are tied together here: the source must name the current plan, media and trace,
    // and the capture must name the digest and trace of the bound sector corpus. The null tests on
    // source and capture precede the reads of their fields.
    const bool ready =
        plan_of(menu).header[0] && media.status == VESKAR_CAMPAIGN_STATUS_READY && media.identity_verified &&
        media.layout_verified && menu->veskar_campaign_serial && identity && b.trace_identity_valid &&
        b.sector_corpus_valid && source && source->state == 3 && source->proofs[0] && source->proofs[1] &&
        source->proofs[2] && source->proofs[3] && source->plan_identity == identity &&
        eq(source->track02_md5, media.track02_md5) && eq(source->trace_md5, b.trace_identity.trace) && capture &&
        eq(capture->track02_md5, b.sector_corpus.track02_md5) && eq(capture->trace_md5, b.sector_corpus.trace);
    // Each step relies on the one before it: the import fills the result, the capture check
    // confirms it, and only then does the bind change the menu.
    if (ready && veskar_v1_track02_handoff_artifact_corpus_import(source, &plan_of(menu), request, mode, &result) &&
        veskar_v1_track02_handoff_artifact_corpus_matches_sector_record(&result, capture, &plan_of(menu),
                                                                        b.trace_identity.trace) &&
        M12_StartupMenu_BindVeskarHandoffArtifactCorpus(menu, &result)) {
        if (out) *out = result;
        return 1;
    }
    // The bind step clears the slot when it refuses, but an earlier failure never reaches it, and
    // without these lines an older artifact would stay valid.
    b.handoff_artifact = VeskarV1Track02HandoffArtifact{};
    b.handoff_artifact_valid = 0;
    // A status of 0 becomes 1 if there is no source or the mode is nonzero. With a source and mode
    // 0 it stays 0, and a nonzero status left by the import is kept.
    if (result.status == 0 && (!source || mode != 0)) result.status = 1;
    if (out) *out = result;
    return 0;
}

int m12_veskar_later_route_candidate_index_current(const M12StartupMenu *menu,
                                                   const VeskarV1LaterRouteCampaignIndex *index) {
    if (!menu || !index) return 0;
    const M12VeskarBindings &b = menu->veskar_bindings;
    // The trace must be complete and name the digest of launch-ready media before its route key is
    // used to judge the index.
    if (!b.trace_identity_valid || !trace_complete(b.trace_identity) ||
        !M12_AssetStatus_VeskarCampaignMediaLaunchReady(&menu->asset_status) ||
        !eq(b.trace_identity.track02_md5, media_of(menu).track02_md5)) {
        return 0;
    }
    // The call needs a writable index to work in; its contents are dropped on return and only the
    // verdict is passed on.
    VeskarV1LaterRouteCampaignIndex work{};
    return veskar_v1_track02_later_route_candidate_campaign_index_current(index, b.trace_identity.route_key, &work);
}

int m12_veskar_later_route_candidate_indexes_match(const VeskarV1LaterRouteCampaignIndex *a,
                                                   const VeskarV1LaterRouteCampaignIndex *b) {
    // The upper limit is tested before the loop so that a bad count cannot drive the index into
    // entries too far. Two counts of 0 match.
    if (!a || !b || a->count != b->count || a->count > VESKAR_LATER_ROUTE_MAX) return 0;
    // Entries are compared position by position, so the same candidates in another order do not
    // match.
    for (uint32_t i = 0; i < a->count; ++i) {
        const VeskarV1LaterRouteCandidateEntry &x = a->entries[i], &y = b->entries[i];
        if (x.status != y.status || std::memcmp(x.words, y.words, sizeof x.words) != 0 ||
            x.route_word != y.route_word || x.route_identity[0] != y.route_identity[0] ||
            x.route_identity[1] != y.route_identity[1] || x.last_word != y.last_word ||
            x.campaign_key != y.campaign_key) {
            return 0;
        }
    }
    return 1;
}
