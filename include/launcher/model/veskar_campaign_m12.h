// Title D's campaign media binding: the launcher keeps, beside its scan
// result, a campaign serial and the optional records of title D's trace
// tools; the launch intent copies them, and the game view asks here, when
// it starts title D, whether that intent still matches the launcher.
//
// Nothing in the program binds trace records yet, so the bindings stay
// empty and the validation reduces to the serial, the media and the plan.
// Main thread only.
#pragma once
#include <cstdint>

#include "shared/media/veskar_campaign_media.h"
#include "veskar/veskar_track02_trace.h"

struct M12StartupMenu;
struct M12LaunchIntent;

// The nine optional bindings, each followed by its valid flag.
struct M12VeskarBindings {
    VeskarV1SrmCampaignReplay srm_replay;
    int32_t srm_replay_valid;
    VeskarV1SrmLaunchDiscovery srm_launch_discovery;
    int32_t srm_launch_discovery_valid;
    VeskarV1LaunchTraceIdentity trace_identity;
    int32_t trace_identity_valid;
    VeskarV1TraceBundle trace_bundle;
    int32_t trace_bundle_valid;
    VeskarV1SectorRecordCorpus sector_corpus;
    int32_t sector_corpus_valid;
    VeskarV1Track02HandoffArtifact handoff_artifact;
    int32_t handoff_artifact_valid;
    VeskarV1DungeonCapturePlan dungeon_capture_plan;
    int32_t dungeon_capture_plan_valid;
    VeskarV1LaterRouteCandidate later_route;
    int32_t later_route_valid;
    VeskarV1LaterRouteCampaignIndex later_route_index;
    int32_t later_route_index_valid;
};

// Rescans the campaign media, advances the serial (never 0 afterwards;
// 4,294,967,295 wraps to 1) and keeps the bindings only when the media and
// its plan are unchanged (the two save-RAM bindings always stay). The
// scan's answer; 0 without launcher.
int M12_StartupMenu_ScanVeskarCampaignMedia(M12StartupMenu *menu, const char *path, const char *track02_md5,
                                            const void *options);
// 1 when the intent still describes the launcher's bound campaign.
int M12_StartupMenu_ValidateVeskarCampaignLaunchIntent(const M12StartupMenu *menu, const M12LaunchIntent *intent);
// 1 when the intent describes a fresh title D start that still needs its
// capture step: no bindings, direct media layout, matching plans.
int M12_StartupMenu_ValidateVeskarCampaignCaptureRequiredIntent(const M12StartupMenu *menu,
                                                                const M12LaunchIntent *intent);

// Bind family: 1 when the record was accepted and stored; otherwise the
// binding is cleared and 0.
int M12_StartupMenu_BindVeskarSrmCampaignReplay(M12StartupMenu *menu, const VeskarV1SrmCampaignReplay *record);
int M12_StartupMenu_BindVeskarSrmLaunchDiscovery(M12StartupMenu *menu, const VeskarV1SrmLaunchDiscovery *record);
int M12_StartupMenu_BindVeskarLaunchTraceIdentity(M12StartupMenu *menu, const VeskarV1LaunchTraceIdentity *record);
int M12_StartupMenu_BindVeskarTraceBundle(M12StartupMenu *menu, const VeskarV1TraceBundle *record);
int M12_StartupMenu_BindVeskarSectorRecordCorpusDiscovery(M12StartupMenu *menu,
                                                          const VeskarV1SectorRecordCorpus *record);
int M12_StartupMenu_BindVeskarLevelObjectDescriptorCaptureIntake(
    M12StartupMenu *menu, const VeskarV1LevelObjectDescriptorCaptureIntake *record);
int M12_StartupMenu_BindVeskarDungeonCapturePlan(M12StartupMenu *menu, const VeskarV1DungeonCapturePlan *record);
int M12_StartupMenu_BindVeskarHandoffArtifactCorpus(M12StartupMenu *menu,
                                                    const VeskarV1Track02HandoffArtifact *record);
int M12_StartupMenu_BindVeskarLaterRouteCandidate(M12StartupMenu *menu, const VeskarV1LaterRouteCandidate *record);
int M12_StartupMenu_BindVeskarLaterRouteCandidateIndex(M12StartupMenu *menu,
                                                       const VeskarV1LaterRouteCampaignIndex *record);
// Imports the capture run's hand-off artifact for the bound trace identity
// and sector record corpus, checks it against the game view's loader
// capture record of the same disc and trace, and binds it: 1 when bound.
// Otherwise the binding is cleared and out's status is 1 unless nothing
// was asked (a source with mode 0).
int M12_StartupMenu_ImportVeskarHandoffArtifactCorpus(M12StartupMenu *menu,
                                                      const VeskarV1Track02HandoffArtifactSource *source,
                                                      const VeskarV1Track02HandoffArtifactRequest *request,
                                                      uint32_t mode, const VeskarV1Track02HandoffLoaderCapture *capture,
                                                      VeskarV1Track02HandoffArtifact *out);

// Rescans the campaign media of the edition title D's slot launches (its
// own edition when matched, else the first matched one), as a launch from
// anywhere but the card must before it asks for its intent: 1 when the
// media is ready, 0 otherwise or for an edition inside an archive.
int m12_rescan_veskar_campaign_for_launch(M12StartupMenu *menu);
int m12_veskar_campaign_media_identity_matches(const VeskarV1Track02Campaign *a, const VeskarV1Track02Campaign *b);
int m12_veskar_later_route_candidate_index_current(const M12StartupMenu *menu,
                                                   const VeskarV1LaterRouteCampaignIndex *index);
int m12_veskar_later_route_candidate_indexes_match(const VeskarV1LaterRouteCampaignIndex *a,
                                                   const VeskarV1LaterRouteCampaignIndex *b);
