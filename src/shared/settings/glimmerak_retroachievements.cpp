#include "shared/settings/glimmerak_retroachievements.h"

#include <cstdio>
#include <cstring>

#include "shared/settings/config_m12.h"

namespace {

template <size_t N>
void copy_text(char (&dst)[N], const char *src) {
    std::snprintf(dst, N, "%s", src ? src : "");
}

bool has_text(const char *s) { return s && *s; }

bool has_credentials(const GlimmerakRaConfig &config) {
    return config.user[0] != '\0' && config.token[0] != '\0';
}

constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r << 24 | g << 16 | b << 8 | a;
}

constexpr uint32_t k_panel_colour = rgba(16, 16, 24, 232);
constexpr uint32_t k_title_colour = rgba(255, 255, 255, 255);
constexpr uint32_t k_text_colour = rgba(207, 213, 230, 255);

uint32_t accent_of(int32_t style) {
    switch (style) {
    case GLIMMERAK_RA_TOAST_LOGIN: return rgba(255, 214, 90, 255);
    case GLIMMERAK_RA_TOAST_WARNING: return rgba(255, 166, 77, 255);
    case GLIMMERAK_RA_TOAST_ERROR: return rgba(255, 77, 77, 255);
    case GLIMMERAK_RA_TOAST_UNLOCK: return rgba(255, 214, 90, 255);
    default: return rgba(92, 200, 255, 255);
    }
}

void queue_login_required(GlimmerakRaRuntime *runtime) {
    glimmerak_ra_push_event(runtime, GLIMMERAK_RA_EVENT_LOGIN_REQUIRED, 0, "RetroAchievements login required",
                            "Set username and API token.", 0, nullptr);
}

const char *text_or(const char *value, const char *fallback) { return has_text(value) ? value : fallback; }

}  // namespace

void glimmerak_ra_config_init(GlimmerakRaConfig *config) {
    if (!config) return;
    std::memset(config, 0, sizeof *config);
    config->hardcore = 1;
    copy_text(config->endpoint, M12_CONFIG_DEFAULT_RA_ENDPOINT);
}

void glimmerak_ra_set_credentials(GlimmerakRaConfig *config, const char *user, const char *token) {
    if (!config) return;
    copy_text(config->user, user);
    copy_text(config->token, token);
}

void glimmerak_ra_redact_token(const char *token, char *out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    if (!has_text(token)) return;
    const size_t length = std::strlen(token);
    if (size > 7 && length > 4) {
        std::snprintf(out, size, "****%s", token + length - 4);
    } else {
        std::snprintf(out, size, "****");
    }
}

void glimmerak_ra_runtime_init(GlimmerakRaRuntime *runtime) {
    if (!runtime) return;
    std::memset(runtime, 0, sizeof *runtime);
    glimmerak_ra_config_init(&runtime->config);
    runtime->backend_kind = 1;
    runtime->status = GLIMMERAK_RA_STATUS_DISABLED;
}

void glimmerak_ra_runtime_apply_config(GlimmerakRaRuntime *runtime, const GlimmerakRaConfig *config) {
    if (!runtime || !config) return;
    if (config != &runtime->config) runtime->config = *config;
    if (!runtime->config.enabled) {
        runtime->status = GLIMMERAK_RA_STATUS_DISABLED;
        runtime->logged_in = 0;
    } else if (has_credentials(runtime->config)) {
        runtime->status = runtime->backend_available ? GLIMMERAK_RA_STATUS_READY
                                                     : GLIMMERAK_RA_STATUS_BACKEND_UNAVAILABLE;
    } else {
        runtime->status = GLIMMERAK_RA_STATUS_NEEDS_CREDENTIALS;
    }
    glimmerak_ra_push_event(runtime, GLIMMERAK_RA_EVENT_STATUS, 0, nullptr, nullptr, 0, nullptr);
    if (runtime->status == GLIMMERAK_RA_STATUS_NEEDS_CREDENTIALS) queue_login_required(runtime);
}

void glimmerak_ra_backend_configure(GlimmerakRaRuntime *runtime, int32_t backend_kind, int available) {
    if (!runtime) return;
    runtime->backend_kind = backend_kind;
    runtime->backend_available = available ? 1 : 0;
    glimmerak_ra_runtime_apply_config(runtime, &runtime->config);
}

int32_t glimmerak_ra_status(const GlimmerakRaRuntime *runtime) {
    return runtime ? runtime->status : GLIMMERAK_RA_STATUS_DISABLED;
}

const char *glimmerak_ra_status_label(int32_t status) {
    switch (status) {
    case GLIMMERAK_RA_STATUS_DISABLED: return "disabled";
    case GLIMMERAK_RA_STATUS_NEEDS_CREDENTIALS: return "needs-credentials";
    case GLIMMERAK_RA_STATUS_READY: return "ready";
    case GLIMMERAK_RA_STATUS_BACKEND_UNAVAILABLE: return "backend-unavailable";
    case GLIMMERAK_RA_STATUS_LOGGING_IN: return "logging-in";
    case GLIMMERAK_RA_STATUS_LOGIN_FAILED: return "login-failed";
    default: return "unknown";
    }
}

const char *glimmerak_ra_game_label(int32_t game) {
    static const char *const k_labels[] = {"tk1", "rqz", "tk2", "zorva", "veskar"};
    return game >= 1 && game <= 5 ? k_labels[game - 1] : "none";
}

int glimmerak_ra_login_begin(GlimmerakRaRuntime *runtime) {
    if (!runtime || !runtime->config.enabled) return 0;
    if (!has_credentials(runtime->config)) {
        runtime->status = GLIMMERAK_RA_STATUS_NEEDS_CREDENTIALS;
        queue_login_required(runtime);
        return 0;
    }
    if (!runtime->backend_available) {
        runtime->status = GLIMMERAK_RA_STATUS_BACKEND_UNAVAILABLE;
        glimmerak_ra_push_event(runtime, GLIMMERAK_RA_EVENT_PENDING, 0, "RetroAchievements backend unavailable",
                                "Login will run when the backend is available.", 0, nullptr);
        return 0;
    }
    runtime->status = GLIMMERAK_RA_STATUS_LOGGING_IN;
    return 1;
}

int glimmerak_ra_login_succeeded(GlimmerakRaRuntime *runtime, const char *display_name, int32_t score,
                                 int32_t softcore_score, int32_t unread, const char *extra) {
    if (!runtime || !runtime->config.enabled) return 0;
    runtime->logged_in = 1;
    runtime->login_answered = 1;
    runtime->score = score > 0 ? score : 0;
    runtime->softcore_score = softcore_score > 0 ? softcore_score : 0;
    runtime->unread_messages = unread > 0 ? unread : 0;
    runtime->status = GLIMMERAK_RA_STATUS_READY;
    runtime->last_error[0] = '\0';
    copy_text(runtime->display_name, has_text(display_name) ? display_name : runtime->config.user);
    copy_text(runtime->login_extra, extra);
    char text[160];
    std::snprintf(text, sizeof text, "Score %d, softcore %d, unread %d", (int)runtime->score,
                  (int)runtime->softcore_score, (int)runtime->unread_messages);
    glimmerak_ra_push_event(runtime, GLIMMERAK_RA_EVENT_LOGGED_IN, 0, runtime->display_name, text, 0,
                            runtime->login_extra);
    return 1;
}

int glimmerak_ra_login_failed(GlimmerakRaRuntime *runtime, const char *message) {
    if (!runtime) return 0;
    runtime->logged_in = 0;
    runtime->login_answered = 1;
    runtime->status = GLIMMERAK_RA_STATUS_LOGIN_FAILED;
    copy_text(runtime->last_error, text_or(message, "Login failed"));
    glimmerak_ra_push_event(runtime, GLIMMERAK_RA_EVENT_LOGIN_FAILED, 0, "RetroAchievements login failed",
                            runtime->last_error, 0, nullptr);
    return 1;
}

int glimmerak_ra_bind_game(GlimmerakRaRuntime *runtime, int32_t game, int32_t achievement_count,
                           const char *title, const char *hash) {
    if (!runtime || game == 0 || achievement_count < 0) return 0;
    runtime->game = game;
    runtime->achievement_count = achievement_count;
    copy_text(runtime->game_title, title);
    copy_text(runtime->game_hash, hash);
    glimmerak_ra_push_event(runtime, GLIMMERAK_RA_EVENT_GAME_BOUND, 0, runtime->game_title, runtime->game_hash, 0,
                            nullptr);
    if (achievement_count > 0) {
        glimmerak_ra_push_event(runtime, GLIMMERAK_RA_EVENT_SET_IDENTIFIED, 0, runtime->game_title,
                                "Achievement set identified.", 0, nullptr);
    } else {
        glimmerak_ra_push_event(runtime, GLIMMERAK_RA_EVENT_NO_SET, 0, runtime->game_title,
                                "No RetroAchievements set for this game.", 0, nullptr);
    }
    return 1;
}

int glimmerak_ra_trigger_local_achievement_ex(GlimmerakRaRuntime *runtime, int32_t achievement_id,
                                              const char *title, const char *text, int32_t points,
                                              const char *badge) {
    if (!runtime || achievement_id < 0 || runtime->status == GLIMMERAK_RA_STATUS_DISABLED) return 0;
    if (runtime->status == GLIMMERAK_RA_STATUS_READY) {
        glimmerak_ra_push_event(runtime, GLIMMERAK_RA_EVENT_UNLOCKED, achievement_id, title, text, points, badge);
        return 1;
    }
    // Kept for the service: counted until a backend synchronises it.
    glimmerak_ra_push_event(runtime, GLIMMERAK_RA_EVENT_PENDING, achievement_id, title, text, points, badge);
    ++runtime->pending_unlocks;
    return 0;
}

int glimmerak_ra_trigger_local_achievement(GlimmerakRaRuntime *runtime, int32_t achievement_id,
                                           const char *title) {
    return glimmerak_ra_trigger_local_achievement_ex(runtime, achievement_id, title, nullptr, 0, nullptr);
}

void glimmerak_ra_set_pending_unlocks(GlimmerakRaRuntime *runtime, int32_t count) {
    if (runtime) runtime->pending_unlocks = count > 0 ? count : 0;
}

void glimmerak_ra_server_disconnected(GlimmerakRaRuntime *runtime, const char *message) {
    if (!runtime || !runtime->config.enabled) return;
    glimmerak_ra_push_event(runtime, GLIMMERAK_RA_EVENT_OFFLINE, 0, "RetroAchievements offline",
                            text_or(message, "Unlocks will be queued locally."), 0, nullptr);
}

void glimmerak_ra_server_reconnected(GlimmerakRaRuntime *runtime) {
    if (!runtime || !runtime->config.enabled) return;
    glimmerak_ra_push_event(runtime, GLIMMERAK_RA_EVENT_ONLINE, 0, "RetroAchievements online",
                            runtime->pending_unlocks > 0 ? "Queued unlocks can now sync." : "Connection restored.",
                            0, nullptr);
}

void glimmerak_ra_push_event(GlimmerakRaRuntime *runtime, int32_t kind, int32_t value, const char *title,
                             const char *text, int32_t points, const char *badge) {
    if (!runtime) return;
    if (runtime->event_count >= GLIMMERAK_RA_EVENT_RING) {
        runtime->event_read = (runtime->event_read + 1) % GLIMMERAK_RA_EVENT_RING;
        --runtime->event_count;
    }
    GlimmerakRaEvent &e = runtime->events[runtime->event_write];
    e.kind = kind;
    e.game = runtime->game;
    e.value = value;
    e.points = points;
    copy_text(e.title, title);
    copy_text(e.text, text);
    copy_text(e.badge, badge);
    runtime->event_write = (runtime->event_write + 1) % GLIMMERAK_RA_EVENT_RING;
    ++runtime->event_count;
}

int glimmerak_ra_poll_event(GlimmerakRaRuntime *runtime, GlimmerakRaEvent *out) {
    if (!runtime || !out || runtime->event_count <= 0) return 0;
    *out = runtime->events[runtime->event_read];
    runtime->event_read = (runtime->event_read + 1) % GLIMMERAK_RA_EVENT_RING;
    --runtime->event_count;
    return 1;
}

void glimmerak_ra_overlay_init(GlimmerakRaOverlay *overlay) {
    if (overlay) std::memset(overlay, 0, sizeof *overlay);
}

int glimmerak_ra_overlay_push(GlimmerakRaOverlay *overlay, const GlimmerakRaToast *toast) {
    if (!overlay || !toast || !toast->title[0]) return 0;
    if (overlay->count >= GLIMMERAK_RA_TOAST_QUEUE) {
        overlay->read = (overlay->read + 1) % GLIMMERAK_RA_TOAST_QUEUE;
        --overlay->count;
    }
    GlimmerakRaToast &slot = overlay->queue[overlay->write];
    slot = *toast;
    if (slot.duration_ms <= 0) slot.duration_ms = GLIMMERAK_RA_TOAST_MS;
    if (slot.remaining_ms <= 0) slot.remaining_ms = slot.duration_ms;
    overlay->write = (overlay->write + 1) % GLIMMERAK_RA_TOAST_QUEUE;
    ++overlay->count;
    return 1;
}

int glimmerak_ra_overlay_push_event(GlimmerakRaOverlay *overlay, const GlimmerakRaRuntime *runtime,
                                    const GlimmerakRaEvent *event) {
    if (!overlay || !event || event->kind <= GLIMMERAK_RA_EVENT_STATUS) return 0;
    GlimmerakRaToast toast;
    std::memset(&toast, 0, sizeof toast);
    toast.achievement_id = event->value;
    toast.points = event->points;
    toast.hardcore = runtime ? (runtime->config.hardcore ? 1 : 0) : 0;
    copy_text(toast.badge, event->badge);
    toast.duration_ms = GLIMMERAK_RA_TOAST_MS;
    const char *title = "";
    const char *text = "";
    switch (event->kind) {
    case GLIMMERAK_RA_EVENT_GAME_BOUND:
    case GLIMMERAK_RA_EVENT_SET_IDENTIFIED:
        toast.style = GLIMMERAK_RA_TOAST_GAME;
        title = text_or(event->title, "Game identified");
        text = text_or(event->text, "Achievement set ready.");
        break;
    case GLIMMERAK_RA_EVENT_UNLOCKED:
        toast.style = GLIMMERAK_RA_TOAST_UNLOCK;
        title = text_or(event->title, "Achievement unlocked");
        text = text_or(event->text, "Achievement unlocked.");
        toast.duration_ms = GLIMMERAK_RA_UNLOCK_TOAST_MS;
        if (event->points > 0) {
            std::snprintf(toast.detail, sizeof toast.detail, "%d points%s", (int)event->points,
                          toast.hardcore ? " hardcore" : "");
        } else if (toast.hardcore) {
            copy_text(toast.detail, "hardcore");
        }
        break;
    case GLIMMERAK_RA_EVENT_PENDING:
        toast.style = GLIMMERAK_RA_TOAST_WARNING;
        title = text_or(event->title, "RetroAchievements pending");
        text = text_or(event->text, "Waiting for backend.");
        break;
    case GLIMMERAK_RA_EVENT_LOGIN_REQUIRED:
        toast.style = GLIMMERAK_RA_TOAST_WARNING;
        title = "RetroAchievements login required";
        text = event->text;
        break;
    case GLIMMERAK_RA_EVENT_LOGGED_IN:
        toast.style = GLIMMERAK_RA_TOAST_LOGIN;
        title = text_or(event->title, "RetroAchievements login");
        text = event->text;
        break;
    case GLIMMERAK_RA_EVENT_LOGIN_FAILED:
        toast.style = GLIMMERAK_RA_TOAST_ERROR;
        title = event->title;
        text = event->text;
        break;
    case GLIMMERAK_RA_EVENT_NO_SET:
        toast.style = GLIMMERAK_RA_TOAST_WARNING;
        title = text_or(event->title, "Unsupported game");
        text = event->text;
        break;
    case GLIMMERAK_RA_EVENT_OFFLINE:
        toast.style = GLIMMERAK_RA_TOAST_WARNING;
        title = event->title;
        text = event->text;
        break;
    case GLIMMERAK_RA_EVENT_ONLINE:
        toast.style = GLIMMERAK_RA_TOAST_LOGIN;
        title = event->title;
        text = event->text;
        break;
    default:
        return 0;  // no toast for unknown kinds
    }
    copy_text(toast.title, title);
    copy_text(toast.text, text);
    toast.remaining_ms = toast.duration_ms;
    return glimmerak_ra_overlay_push(overlay, &toast);
}

void glimmerak_ra_overlay_tick(GlimmerakRaOverlay *overlay, int32_t elapsed_ms) {
    if (!overlay) return;
    if (elapsed_ms < 0) elapsed_ms = 0;
    if (overlay->visible_flag) {
        if (elapsed_ms >= overlay->visible.remaining_ms) {
            overlay->visible_flag = 0;
        } else {
            overlay->visible.remaining_ms -= elapsed_ms;
        }
    }
    if (!overlay->visible_flag && overlay->count > 0) {
        overlay->visible = overlay->queue[overlay->read];
        overlay->read = (overlay->read + 1) % GLIMMERAK_RA_TOAST_QUEUE;
        --overlay->count;
        overlay->visible_flag = 1;
    }
}

int32_t glimmerak_ra_overlay_build_commands(const GlimmerakRaOverlay *overlay, int32_t width, int32_t height,
                                            GlimmerakRaDrawCommand *out, int32_t capacity) {
    if (!overlay || !out || width <= 0 || height <= 0 || capacity <= 0 || !overlay->visible_flag) return 0;
    const GlimmerakRaToast &toast = overlay->visible;
    int32_t panel_w = width < 240 ? width - 12 : 228;
    if (panel_w < 80) panel_w = width;
    const int32_t panel_x = (width - panel_w > 6 ? width - panel_w : 6) - 6;
    const bool has_detail = toast.detail[0] != '\0';
    const int32_t panel_h = has_detail ? 62 : 50;
    const int32_t panel_y = height < panel_h + 6 ? 0 : 6;
    const uint32_t accent = accent_of(toast.style);
    const int32_t text_w = panel_w - 58;

    int32_t n = 0;
    auto add = [&](int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, const char *text) {
        if (n >= capacity) return;
        GlimmerakRaDrawCommand &c = out[n++];
        std::memset(&c, 0, sizeof c);
        c.kind = kind;
        c.x = x;
        c.y = y;
        c.width = w;
        c.height = h;
        c.colour = colour;
        copy_text(c.text, text);
    };
    add(GLIMMERAK_RA_DRAW_RECT, panel_x, panel_y, panel_w, panel_h, k_panel_colour, nullptr);
    add(GLIMMERAK_RA_DRAW_RECT, panel_x, panel_y, 3, panel_h, accent, nullptr);
    add(GLIMMERAK_RA_DRAW_BADGE, panel_x + 8, panel_y + 8, 34, 34, accent, toast.badge);
    add(GLIMMERAK_RA_DRAW_TEXT, panel_x + 50, panel_y + 8, text_w, 12, k_title_colour, toast.title);
    add(GLIMMERAK_RA_DRAW_TEXT, panel_x + 50, panel_y + 24, text_w, 12, k_text_colour, toast.text);
    if (has_detail) add(GLIMMERAK_RA_DRAW_TEXT, panel_x + 50, panel_y + 42, text_w, 12, accent, toast.detail);
    return n;
}
