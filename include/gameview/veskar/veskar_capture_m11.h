// Title D's Track 02 capture bindings of the game view: the loader capture
// of a capture run's hand-off, built from the launcher's sector record
// corpus and the initial-level hand-off the start bound to its capture
// manifest, and admitted only when the hand-off artifact, the plan and the
// engine's loader output agree with it.
#pragma once
#include <cstdint>

#include "veskar/veskar_g8_fifo_binding.h"
#include "veskar/veskar_track02_trace.h"

struct M11GameView;

// The emulator-save facts the start binds before its launch; binding the
// runtime keeps them.
struct M11VeskarSrmAdmission {
    uint32_t replay_bound;
    VeskarV1SrmCampaignReplay replay;
    uint32_t discovery_bound;
    VeskarV1SrmLaunchDiscovery discovery;
};

// What the capture admissions recorded of the run, each with its flag.
struct M11VeskarCaptureAdmissions {
    uint32_t sector_record_bound;
    VeskarV1Track02SectorRecord sector_record;
    uint32_t corpus_bound;
    VeskarV1SectorRecordCorpus corpus;
    uint32_t level_object_bound;
    VeskarV1LevelObjectDescriptorCaptureIntake level_object;
    // The dungeon capture plan: kind 2 still needs its capture, kind 3 is
    // tied to a traced run; the target plan's identity beside it.
    uint32_t plan_bound, plan_capture_required, plan_traced;
    VeskarV1DungeonCapturePlan plan;
    uint32_t plan_identity;
    // A start that stopped at its capture step, for that campaign and plan.
    uint32_t startup_capture_bound;
    uint32_t startup_plan_identity;
    uint32_t palette_bound;
    VeskarV1Track02DescriptorBitmapPaletteCapture palette;
    uint32_t first_world_bound;
    VeskarV1Track02FirstDungeonWorld first_world;
    // The live loader route: recorded, then confirmed; its two words once
    // the sector record was found current for it.
    uint32_t route_recorded, route_confirmed;
    VeskarV1Track02LiveLoaderRoute route;
    uint32_t sector_route_words[2];
};

// Fills `out` (may be null) with the loader capture record of the running
// title D: the corpus's proofs and names with the hand-off's read of the
// initial-level record. The boot MD5 is the Track 02 MD5 the start
// verified. 1 when the view runs title D for that serial with a
// manifest-bound hand-off and the record is built; 0 with out cleared.
int m11_veskar_track02_handoff_loader_capture(const M11GameView *view, const VeskarV1SectorRecordCorpus *corpus,
                                              const char *boot_md5, uint32_t serial,
                                              VeskarV1Track02HandoffLoaderCapture *out);
// Builds that record, matches the artifact against it and has the engine
// admit the loader output; on success the view records both (1), on any
// failure it clears them (0).
int M11_GameView_VeskarBindTrack02HandoffLoaderCapture(M11GameView *view,
                                                       const VeskarV1Track02HandoffArtifact *artifact,
                                                       const VeskarV1SectorRecordCorpus *corpus,
                                                       const VeskarV1Track02CaptureTargetPlan *plan,
                                                       const char *boot_md5, uint32_t serial);
// Binds a captured G8 FIFO sidecar (the CD FIFO of the loader's one-sector
// read) to the run: the artifact must be the very one the loader capture
// was admitted with and match its own identity, and the engine's binding,
// with the loader capture's trace and this launch's serial as lifecycle,
// must bind and still match. The view records the capture and the binding
// (1); any failure clears them (0). Nothing the player sees changes.
int M11_GameView_VeskarBindTrack02G8FifoSidecarCaptureRequired(M11GameView *view,
                                                              const VeskarV1Track02HandoffArtifact *artifact,
                                                              const VeskarV1G8FifoSidecarCapture *capture);

// Binds an emulator-save campaign replay with all its parts: 1 recorded, 0
// with the replay facts cleared.
int M11_GameView_VeskarBindSrmCampaignReplayReceipt(M11GameView *view, const VeskarV1SrmCampaignReplay *replay);
// Binds a save-RAM launch discovery of kind 2 with its parts and no error:
// 1 recorded, 0 cleared.
int M11_GameView_VeskarBindSrmLaunchDiscoveryReceipt(M11GameView *view,
                                                     const VeskarV1SrmLaunchDiscovery *discovery);
// Admits a sector record for the running title D: kind 2 with its parts,
// 2,048-byte sectors, the launch serial and the bound campaign's Track 02
// MD5 as its campaign text. 1 recorded, 0 cleared.
int M11_GameView_VeskarBindTrack02SectorRecordAdmission(M11GameView *view,
                                                        const VeskarV1Track02SectorRecord *record);
// Binds a sector-record corpus (kind 2 with its parts, naming the boot
// Track 02 twice) whose sector record is admitted as above. 1 both
// recorded, 0 both cleared.
int M11_GameView_VeskarBindTrack02SectorRecordCorpusDiscovery(M11GameView *view,
                                                             const VeskarV1SectorRecordCorpus *corpus,
                                                             const VeskarV1Track02SectorRecord *record);
// Binds a level-object descriptor capture (kind 2 with its parts, the
// launch serial, the trace of the manifest-bound hand-off), then its
// corpus through the discovery above. 1 recorded, 0 cleared.
int M11_GameView_VeskarBindTrack02LevelObjectDescriptorCaptureIntake(
    M11GameView *view, const VeskarV1LevelObjectDescriptorCaptureIntake *intake,
    const VeskarV1Track02SectorRecord *record);
// Binds the dungeon capture plan of the launch (kind 2 or 3 with its parts
// and the launch serial). Kind 3 also needs the bound loader capture, the
// artifact's identity for the target plan, the plan's words equal to the
// capture's and a current no-draw palette. Kind 2 makes the title D frame
// show "TRACK02 CAPTURE REQUIRED". 1 recorded, 0 cleared.
int M11_GameView_VeskarBindTrack02DungeonCapturePlan(M11GameView *view, const VeskarV1DungeonCapturePlan *plan,
                                                     const VeskarV1Track02CaptureTargetPlan *target);
// 1 when the campaign media the view recorded is the one given: the same
// disc, paths and layout.
int m11_veskar_startup_capture_media_current(const M11GameView *view, const VeskarV1Track02Campaign *media);
// A start stopped at its capture step: the campaign media must bind to the
// plan, whose identity is not 0, and be either the same plan and media as
// recorded or fresh media of the direct layout. The view then runs title D
// with the campaign recorded and shows "STARTUP" / "TRACK02 CAPTURE
// REQUIRED". 1 recorded, 0 cleared.
int M11_GameView_VeskarBindTrack02StartupCaptureRequired(M11GameView *view, const VeskarV1Track02Campaign *media,
                                                        const VeskarV1Track02CaptureTargetPlan *plan);
// Binds the palette capture of the loader's descriptor bitmap: kind 2 with
// its parts, the launch serial, the bound sector record, the descriptor of
// the loader capture, the stored route words and no leave to draw. 1
// recorded, 0 cleared.
int M11_GameView_VeskarBindTrack02DescriptorBitmapPaletteCaptureIntake(
    M11GameView *view, const VeskarV1Track02DescriptorBitmapPaletteCapture *capture);
// 1 while the bound palette capture still agrees with the bound sector
// record, route words and loader capture, and allows no drawing.
int M11_GameView_VeskarTrack02DescriptorBitmapPalettePresentationNoDrawCurrent(const M11GameView *view);
// The sector record, checked for a route read straight from the disc: the
// running title D's serial, the campaign in the direct layout, the bound
// sector record's kind, serial, campaign text and sector counts against
// the campaign and the route. Stores the route's two words (1); clears the
// sector-record facts (0).
int M11_GameView_VeskarTrack02SectorRecordAdmissionCurrentForDirectMedia(
    M11GameView *view, const VeskarV1Track02LiveLoaderRoute *route);
// Admits the route's first dungeon world: kind 2, the launch serial, a
// current sector record and, with a loader capture bound, its record and
// destination. 1 recorded, 0 cleared.
int M11_GameView_VeskarBindTrack02FirstDungeonWorldAdmission(M11GameView *view,
                                                            const VeskarV1Track02LiveLoaderRoute *route);
// Records (kinds 1, 1) or confirms (kinds 2, 2) a live loader route whose
// campaign, direct layout, sector record and save-RAM replay agree with
// the view's. Confirming admits the first dungeon world when a sector
// record is bound, else clears the route. 1 recorded, 0 cleared.
int M11_GameView_VeskarBindTrack02LiveLoaderRouteAdmission(M11GameView *view,
                                                          const VeskarV1Track02LiveLoaderRoute *route);
// Forgets the live loader route and its first dungeon world.
void m11_veskar_clear_live_loader_route_admission(M11GameView *view);
