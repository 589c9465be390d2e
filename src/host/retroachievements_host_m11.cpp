/*
 * Starts the achievements runtime from three sources, the command-line options, the launcher's
 * settings and the environment, and later moves its events to the on-screen overlay. The start
 * call initialises the runtime, builds a local configuration and applies it; the drain call then
 * polls that same runtime until it has no more events. Both accept a null runtime, and the start
 * call must come first because it does the initialising.
 */
#include "host/retroachievements_host_m11.h"

#include <cstring>

#include "platform/platform_core.h"

namespace {

bool has_text(const char *s) { return s && *s; }

// An empty string counts as not given: option "" with setting "ann" yields "ann". The result is
// not null and is borrowed from its source, so it must be used before that source changes.
const char *first_text(const char *option, const char *setting, const char *env_name) {
    if (has_text(option)) return option;
    if (has_text(setting)) return setting;
    const char *env = env_name ? PLAT_getenv(env_name) : nullptr;
    return has_text(env) ? env : "";
}

}  // namespace

int32_t m11_start_retroachievements(GlimmerakRaRuntime *runtime, const M11PhaseAOptions *options,
                                    const M12StartupMenu *menu, FILE *log) {
    if (!runtime) return GLIMMERAK_RA_STATUS_DISABLED;
    // Initialised before the enabled check, so a run without achievements still leaves a runtime
    // whose status can be read.
    glimmerak_ra_runtime_init(runtime);
    const bool by_option = options && options->retroachievements;
    const bool by_setting = menu && menu->retroachievements_enabled;
    if (!by_option && !by_setting) return glimmerak_ra_status(runtime);

    GlimmerakRaConfig config;
    glimmerak_ra_config_init(&config);
    config.enabled = 1;
    // The hardcore flag comes from the source that switched achievements on, the option first:
    // with both on, an option value of 0 beats a menu value of 1. The else branch may read menu
    // because by_setting has proved it non-null.
    if (by_option) {
        config.hardcore = options->ra_hardcore ? 1 : 0;
    } else {
        config.hardcore = menu->retroachievements_hardcore ? 1 : 0;
    }
    glimmerak_ra_set_credentials(&config,
                                 first_text(options ? options->ra_user : nullptr,
                                            menu ? menu->retroachievements_user : nullptr, "GLIMMERAK_RA_USER"),
                                 first_text(options ? options->ra_token : nullptr,
                                            menu ? menu->retroachievements_token : nullptr, "GLIMMERAK_RA_TOKEN"));
    // With no variable name passed, the endpoint has no environment fallback; when empty, the
    // value from the config's initialisation stays.
    const char *endpoint = first_text(options ? options->ra_endpoint : nullptr,
                                      menu ? menu->retroachievements_endpoint : nullptr, nullptr);
    if (has_text(endpoint)) std::snprintf(config.endpoint, sizeof config.endpoint, "%s", endpoint);
    glimmerak_ra_runtime_apply_config(runtime, &config);

    if (options && options->debug) {
        std::fprintf(log ? log : stderr, "RetroAchievements: %s user=%s credentials=%s hardcore=%d\n",
                     glimmerak_ra_status_label(glimmerak_ra_status(runtime)),
                     has_text(runtime->config.user) ? runtime->config.user : "(none)",
                     has_text(runtime->config.user) && has_text(runtime->config.token) ? "configured" : "missing",
                     (int)runtime->config.hardcore);
    }
    return glimmerak_ra_status(runtime);
}

// Without an overlay the events are still taken off the queue and dropped, and the result is 0.
// Only events the overlay accepts are counted.
int32_t m11_drain_retroachievements_events(GlimmerakRaRuntime *runtime, GlimmerakRaOverlay *overlay) {
    if (!runtime) return 0;
    int32_t queued = 0;
    GlimmerakRaEvent event;
    while (glimmerak_ra_poll_event(runtime, &event)) {
        if (overlay && glimmerak_ra_overlay_push_event(overlay, runtime, &event)) ++queued;
    }
    return queued;
}
