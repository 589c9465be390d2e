// Title B's start in the game view: the edition variant chosen from the
// edition's MD5, the launch made by title B's start-up layer, the detached
// runtime receipt taken over by the view, and the check of the edition's
// start-up hand-off before the game is reported ready.
//
// The start-up layer is not built yet, so a real start stops at the launch
// with "glimmerak: RQZ boot rejected: ..."; tests install a layer of their
// own through M11_GameView_SetRqzStartupLayer.
#pragma once
#include <cstdint>

#include "rqz/startup/rqz_v1_boot_startup.h"

struct M11GameView;
struct M11LaunchRequest;
struct RqzV1StartupState;

struct M11RqzStartupLayerOps {
    RqzV1BootStartupLaunch *(*alloc_with_variant)(const RqzV1BootStartupRequest *request,
                                                  char *reason, size_t reason_size);
    RqzV1BootStartupLaunch *(*alloc_with_verified_graphics)(const RqzV1BootStartupRequest *request,
                                                            char *reason, size_t reason_size);
    int (*detach_runtime)(RqzV1BootStartupLaunch *launch, RqzV1BootRuntimeReceipt *out);
    void (*free_launch)(RqzV1BootStartupLaunch *launch);
    // The edition's own start-up once the view holds the boot profile (title
    // animation, language screen, switch screens or entrance, whose media
    // the layer decodes): 1 when it runs.
    int (*start_edition)(M11GameView *view);
};

// Installs the layer (copied; null members and a null table take the
// layer's own operations, whose start of an edition is not available).
void M11_GameView_SetRqzStartupLayer(const M11RqzStartupLayerOps *ops);

// The edition variant of an edition MD5 (null or empty: none). With the
// Japanese flag the start is 10 instead of 0; the FM Towns and Atari ST
// graphics then decide 10, 9 or 4, and the Amiga graphics 11, 12 or 5 over
// that.
int32_t m11_rqz_variant_for_edition(const char *md5, int japanese);
// The start-up package identity: FNV-1a over the media checksum text and
// then the edition text; 0 and 1 both become 1.
uint32_t m11_rqz_package_identity(const char *media_md5, const char *edition);
// Takes the detached receipt over (its profile then belongs to the view)
// and starts the edition: 1 when title B runs, 0 with the status set.
int m11_rqz_apply_boot_runtime_receipt(M11GameView *view, const M11LaunchRequest *request,
                                       RqzV1BootRuntimeReceipt *receipt);
// The start-up package identity is current (title B with a non-zero
// identity whose start-up session, the entrance record, was opened with
// that identity; without one, an edition that starts without it: the Atari
// ST and FM Towns editions), and the start-up capture is active (a current
// identity with the title or entrance stage showing). 1 or 0.
int m11_rqz_startup_package_identity_current(const M11GameView *view);
// 1 when the profile's start-up pictures open as a complete session (the
// session is released again); 0 for a missing profile or any picture the
// opening refuses.
int m11_rqz_startup_title_ready(const RqzV1BootProfile *profile);
int m11_rqz_boot_startup_active_from_capture(const M11GameView *view);
// The state a start-up begins in (the start-up layer's initial state, or
// the one of a start-up that never runs) as the view's start-up words: the
// title and entrance stages, the credits, the doors and whether the
// runtime was entered. 1; 0 without a view or state.
int m11_rqz_startup_init_state_receipt_to_m11(M11GameView *view, const RqzV1StartupState *receipt);
// The route of M11_GameView_Start for game id "rqz".
int m11_game_view_start_rqz_route(M11GameView *view, const M11LaunchRequest *request);
