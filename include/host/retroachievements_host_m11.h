// The run driver's part of the RetroAchievements client: building the
// client's config for this run from the command line, the launcher's
// settings and the environment, and moving the client's queued events into
// the game view's toast overlay.
#pragma once
#include <cstdint>
#include <cstdio>

#include "shared/settings/glimmerak_retroachievements.h"
#include "host/phase_a_options_m11.h"
#include "launcher/model/startup_menu_m12.h"

// Initialises the runtime; when --retroachievements or the launcher's
// setting enables the client, applies a config built as follows and, with
// --debug, prints "RetroAchievements: <status> user=<user or (none)>
// credentials=<configured|missing> hardcore=<0|1>" to `log` (stderr when
// null):
//   hardcore: the option when the option enabled the client, else the
//             launcher's setting;
//   user, token: the option, else the launcher's non-empty value, else
//             GLIMMERAK_RA_USER / GLIMMERAK_RA_TOKEN;
//   endpoint: the options' endpoint, else the launcher's non-empty value,
//             else the service's default.
// Options and menu may be null. Returns the resulting status.
int32_t m11_start_retroachievements(GlimmerakRaRuntime *runtime, const M11PhaseAOptions *options,
                                    const M12StartupMenu *menu, FILE *log);

// Polls every queued event and offers it to the overlay (null: the events
// are dropped). Returns the number of toasts queued.
int32_t m11_drain_retroachievements_events(GlimmerakRaRuntime *runtime, GlimmerakRaOverlay *overlay);
