// The launch intent: the one launch request, built by value from the entry
// the launcher marked for launch, that the host and the game view start a
// title from. It carries the chosen edition, the presentation and renderer,
// the title's options and the launcher's runtime options, the optional
// paths and, for title D, the bound campaign context. Building it changes
// nothing in the launcher. Also here: title A's multi-language dungeon
// files and the title B save-candidate identity.
#pragma once
#include <cstdint>

#include "launcher/model/launcher_settings_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/model/veskar_campaign_m12.h"

struct M12LaunchIntent {
    const char *game_id;
    const char *edition_id;  // version id of the chosen edition, or null
    int32_t presentation_mode;  // the gate's effective one
    int32_t renderer_backend;   // 0-4
    int32_t renderer_backend_available;
    M12GameOptions title_options;
    uint32_t resolution_width;
    uint32_t resolution_height;
    int32_t launch_verified;
    M12LauncherRuntimeOptions runtime_options;
    int32_t built;
    const char *artpack_path;
    const char *quick_resume_save;
    const char *rqz_import_save;
    VeskarV1Track02Campaign campaign_media;
    VeskarV1Track02CaptureTargetPlan capture_plan;
    int32_t campaign_bound;
    uint32_t campaign_serial;
    M12VeskarBindings bindings;
};

// The intent of the launcher's activated entry; all zero (but the game id
// where there is an entry) when nothing can be launched.
M12LaunchIntent M12_StartupMenu_GetLaunchIntent(const M12StartupMenu *menu);
// A launcher language with "AUTO" (20) resolved to the system's; others
// clamped to 0-20.
int32_t m12_resolved_locale_index(int32_t language);
// Title A's multi-language dungeon file for a language code: exactly "DE"
// or "FR"; any other code (or null) gives the English file.
const char *tk1_v1_multilang_dungeon_name(const char *code);
// Its digest as the catalogue in force names it ("" when not known); the
// text stays valid until the next call on the same thread.
const char *tk1_v1_amiga36_multilang_dungeon_md5(const char *code);
const char *tk1_v1_pc34_multilang_dungeon_md5(const char *code);

// What a title B save-candidate discovery reports.
struct M12RqzSaveCandidateDiscovery {
    int32_t present;
    int64_t kind;  // 1 found
    uint32_t error;
    uint32_t identity;
    char save_path[256];
};
// Takes the discovery's identity when it names the quick-resume save of
// title B (1); else the identity becomes 0 (0). 0 without launcher.
int M12_StartupMenu_ConsumeRQZSaveCandidateDiscovery(M12StartupMenu *menu,
                                                     const M12RqzSaveCandidateDiscovery *discovery);
