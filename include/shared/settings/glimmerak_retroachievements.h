// RetroAchievements client: the program's model of an account with the
// RetroAchievements service (settings, a small status machine, the bound
// game, local unlock triggers with a count of unlocks waiting for the
// service) and a ring of events that the host turns into toasts.
//
// There is no transport: the program contains no network code. The
// operations a backend would call (login results, game binding, unlocks,
// connection changes) are entry points that nothing calls yet, so the
// running program stays disabled, needs credentials, or reports the backend
// unavailable; it never claims to have reached the service.
//
// Absent records or arguments make every operation do nothing (or answer
// 0); texts longer than their fields are cut; the event ring and the toast
// queue drop their oldest entry rather than grow. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    GLIMMERAK_RA_STATUS_DISABLED = 0,
    GLIMMERAK_RA_STATUS_NEEDS_CREDENTIALS = 1,
    GLIMMERAK_RA_STATUS_READY = 2,
    GLIMMERAK_RA_STATUS_BACKEND_UNAVAILABLE = 3,
    GLIMMERAK_RA_STATUS_LOGGING_IN = 4,
    GLIMMERAK_RA_STATUS_LOGIN_FAILED = 5,
};

enum : int32_t {
    GLIMMERAK_RA_EVENT_STATUS = 1,
    GLIMMERAK_RA_EVENT_GAME_BOUND = 2,
    GLIMMERAK_RA_EVENT_UNLOCKED = 3,
    GLIMMERAK_RA_EVENT_PENDING = 4,
    GLIMMERAK_RA_EVENT_LOGIN_REQUIRED = 5,
    GLIMMERAK_RA_EVENT_LOGGED_IN = 6,
    GLIMMERAK_RA_EVENT_LOGIN_FAILED = 7,
    GLIMMERAK_RA_EVENT_SET_IDENTIFIED = 8,
    GLIMMERAK_RA_EVENT_NO_SET = 9,
    GLIMMERAK_RA_EVENT_OFFLINE = 10,
    GLIMMERAK_RA_EVENT_ONLINE = 11,
};

enum : int32_t {
    GLIMMERAK_RA_EVENT_RING = 16,
    GLIMMERAK_RA_TOAST_QUEUE = 8,
    GLIMMERAK_RA_TOAST_MS = 5000,
    GLIMMERAK_RA_UNLOCK_TOAST_MS = 6000,
};

enum : int32_t {
    GLIMMERAK_RA_TOAST_GAME = 0,
    GLIMMERAK_RA_TOAST_LOGIN = 1,
    GLIMMERAK_RA_TOAST_WARNING = 2,
    GLIMMERAK_RA_TOAST_ERROR = 3,
    GLIMMERAK_RA_TOAST_UNLOCK = 4,
};

enum : int32_t {
    GLIMMERAK_RA_DRAW_RECT = 1,
    GLIMMERAK_RA_DRAW_TEXT = 2,
    GLIMMERAK_RA_DRAW_BADGE = 3,
};

struct GlimmerakRaConfig {
    int32_t enabled;
    int32_t hardcore;
    char user[64];
    char token[128];
    char endpoint[128];
};

struct GlimmerakRaEvent {
    int32_t kind;
    int32_t game;   // the bound game number when the event was queued
    int32_t value;  // the achievement id of unlock events
    int32_t points;
    char title[96];
    char text[160];
    char badge[128];
};

struct GlimmerakRaRuntime {
    GlimmerakRaConfig config;
    int32_t status;
    int32_t backend_kind;
    int32_t game;  // bound game number, 0 none
    int32_t achievement_count;
    int32_t logged_in;
    int32_t login_answered;
    int32_t score;
    int32_t softcore_score;
    int32_t unread_messages;
    int32_t pending_unlocks;
    char game_hash[64];
    char game_title[96];
    char display_name[64];
    char last_error[160];
    char login_extra[128];
    int32_t backend_available;
    GlimmerakRaEvent events[GLIMMERAK_RA_EVENT_RING];
    int32_t event_write;
    int32_t event_read;
    int32_t event_count;
};

struct GlimmerakRaToast {
    int32_t style;
    int32_t achievement_id;
    int32_t points;
    int32_t remaining_ms;
    int32_t duration_ms;
    int32_t hardcore;
    char title[96];
    char text[160];
    char detail[160];
    char badge[128];
};

struct GlimmerakRaOverlay {
    GlimmerakRaToast queue[GLIMMERAK_RA_TOAST_QUEUE];
    int32_t write;
    int32_t read;
    int32_t count;
    GlimmerakRaToast visible;
    int32_t visible_flag;
};

struct GlimmerakRaDrawCommand {
    int32_t kind;  // GLIMMERAK_RA_DRAW_*
    int32_t x;
    int32_t y;
    int32_t width;   // the maximum width of a text
    int32_t height;  // the font size of a text
    uint32_t colour;  // 0xRRGGBBAA
    char text[160];
};

// Config.
// Disabled, hardcore on, no user or token, the default endpoint.
void glimmerak_ra_config_init(GlimmerakRaConfig *config);
// Copies both (absent ones become empty), cut to 63 and 127 characters.
void glimmerak_ra_set_credentials(GlimmerakRaConfig *config, const char *user, const char *token);
// "****" followed, when the output holds more than 7 bytes and the token is
// longer than 4 characters, by its last four characters; empty for an
// absent or empty token; always cut to fit.
void glimmerak_ra_redact_token(const char *token, char *out, size_t size);

// Runtime.
void glimmerak_ra_runtime_init(GlimmerakRaRuntime *runtime);
// Takes the config and recomputes the status; queues a status event, and
// a login-required event when credentials are missing.
void glimmerak_ra_runtime_apply_config(GlimmerakRaRuntime *runtime, const GlimmerakRaConfig *config);
void glimmerak_ra_backend_configure(GlimmerakRaRuntime *runtime, int32_t backend_kind, int available);
int32_t glimmerak_ra_status(const GlimmerakRaRuntime *runtime);
// "disabled", "needs-credentials", "ready", "backend-unavailable",
// "logging-in", "login-failed"; "unknown" otherwise.
const char *glimmerak_ra_status_label(int32_t status);
// "tk1", "rqz", "tk2", "zorva", "veskar" for 1-5; "none" otherwise.
const char *glimmerak_ra_game_label(int32_t game);

// Backend operations.
// 1 when the backend should now log in (status logging in).
int glimmerak_ra_login_begin(GlimmerakRaRuntime *runtime);
int glimmerak_ra_login_succeeded(GlimmerakRaRuntime *runtime, const char *display_name, int32_t score,
                                 int32_t softcore_score, int32_t unread, const char *extra);
int glimmerak_ra_login_failed(GlimmerakRaRuntime *runtime, const char *message);
int glimmerak_ra_bind_game(GlimmerakRaRuntime *runtime, int32_t game, int32_t achievement_count,
                           const char *title, const char *hash);
// 1 when unlocked now; 0 when queued as pending or ignored.
int glimmerak_ra_trigger_local_achievement(GlimmerakRaRuntime *runtime, int32_t achievement_id,
                                           const char *title);
int glimmerak_ra_trigger_local_achievement_ex(GlimmerakRaRuntime *runtime, int32_t achievement_id,
                                              const char *title, const char *text, int32_t points,
                                              const char *badge);
void glimmerak_ra_set_pending_unlocks(GlimmerakRaRuntime *runtime, int32_t count);
void glimmerak_ra_server_disconnected(GlimmerakRaRuntime *runtime, const char *message);
void glimmerak_ra_server_reconnected(GlimmerakRaRuntime *runtime);

// Events: 16 at most; a push onto a full ring drops the oldest.
void glimmerak_ra_push_event(GlimmerakRaRuntime *runtime, int32_t kind, int32_t value, const char *title,
                             const char *text, int32_t points, const char *badge);
// Moves the oldest event out: 1, or 0 when the ring is empty.
int glimmerak_ra_poll_event(GlimmerakRaRuntime *runtime, GlimmerakRaEvent *out);

// Overlay.
void glimmerak_ra_overlay_init(GlimmerakRaOverlay *overlay);
// 1 when the event made a toast and it was queued.
int glimmerak_ra_overlay_push_event(GlimmerakRaOverlay *overlay, const GlimmerakRaRuntime *runtime,
                                    const GlimmerakRaEvent *event);
// Queues a toast whose title is not empty (8 at most; the oldest queued is
// dropped). 1 when queued.
int glimmerak_ra_overlay_push(GlimmerakRaOverlay *overlay, const GlimmerakRaToast *toast);
// Counts the visible toast down and shows the next queued one at once
// when it ends.
void glimmerak_ra_overlay_tick(GlimmerakRaOverlay *overlay, int32_t elapsed_ms);
// The visible toast's panel as draw commands for a screen of that size;
// the number written (0 when nothing is visible).
int32_t glimmerak_ra_overlay_build_commands(const GlimmerakRaOverlay *overlay, int32_t width, int32_t height,
                                            GlimmerakRaDrawCommand *out, int32_t capacity);
