// Title B's hint oracle, a program of the utility disk: the player loads a
// saved game, the oracle lists the hints for the party's square and shows
// each hint page by page. The runtime holds the panel (the hint text
// file), the graphics surface (the hint graphics file, drawn in the Atari
// style into a 320x200 indexed frame) and the session's screens.
//
// Session states: 0 waiting for a saved game, 1 the hint list, 2 a hint's
// page, 3 no clues here, 4 closed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/media/rqz_hint_oracle_files.h"
#include "rqz/saves/rqz_v1_atari_save.h"

enum : int32_t {
    RQZ_HINT_ORACLE_ROWS = 7,
    RQZ_HINT_ORACLE_FRAME = 320 * 200,
    RQZ_HINT_ORACLE_FONT_BYTES = 256 * 72,
};

struct RqzHintOraclePanel {
    RqzHintHtcCache htc;
    // 0 empty, 1 loaded, 2 not found, 3 no data folder, 4 read error,
    // 5 parse error, 6 argument error.
    int32_t status;
    int32_t last_result;
    char searched[RQZ_HINT_PATH];
    uint64_t loads;
};

struct RqzHintOracleSurface {
    RqzHintDatCache dat;
    uint8_t *background;  // 320x200
    uint8_t *font;        // 256 wide
    uint8_t colour_map[16];
    int32_t colour_map_on;
    uint8_t palette[16][3];  // 4-bit R, G, B
    uint16_t words[50];
    uint16_t background_width, background_height, font_width, font_height;
};

struct RqzHintSessionState {
    const RqzHintHtcFile *file;
    uint16_t rows[RQZ_HINT_ORACLE_ROWS];
    uint64_t row_count, current_row, current_page;
    int32_t state;
};

struct RqzHintOracleRuntime {
    RqzHintOraclePanel panel;
    RqzHintOracleSurface surface;
    RqzHintSessionState session;
    int32_t profile;  // 0 Atari screens, 1 screens whose texts come from the graphics file
    int32_t ready;
};

// ---- runtime: 0, -1 argument, -2 hint text, -3 graphics, -4 not ready,
// -5 save, -6 session, -7 render

void rqz_hint_oracle_atari_runtime_init(RqzHintOracleRuntime *runtime);
void rqz_hint_oracle_atari_runtime_free(RqzHintOracleRuntime *runtime);
int rqz_hint_oracle_atari_runtime_load_assets_for_profile(RqzHintOracleRuntime *runtime, const char *folder,
                                                          const void *unused, int depth, int profile);
int rqz_hint_oracle_atari_runtime_load_assets(RqzHintOracleRuntime *runtime, const char *folder, const void *unused,
                                              int depth);
int rqz_hint_oracle_atari_runtime_handle_click(RqzHintOracleRuntime *runtime, int x, int y,
                                               const RqzV1AtariSaveLayout *save);
int rqz_hint_oracle_atari_runtime_render_frame(RqzHintOracleRuntime *runtime, uint8_t *frame, size_t size);
int rqz_hint_oracle_atari_runtime_render_page(RqzHintOracleRuntime *runtime, uint8_t *frame, size_t size);
int rqz_hint_oracle_atari_runtime_select_save(RqzHintOracleRuntime *runtime, const RqzV1AtariSaveLayout *save);
int rqz_hint_oracle_atari_runtime_open_hint_row(RqzHintOracleRuntime *runtime, uint64_t row);
int rqz_hint_oracle_atari_runtime_previous_page(RqzHintOracleRuntime *runtime);
int rqz_hint_oracle_atari_runtime_next_page(RqzHintOracleRuntime *runtime);
int rqz_hint_oracle_atari_runtime_done(RqzHintOracleRuntime *runtime);
const char *rqz_hint_oracle_atari_runtime_result_name(int code);
// A button's label in its box (the box and, with profile 1, the text from
// the graphics file). 1 when drawn.
int render_button(RqzHintOracleRuntime *runtime, uint8_t *frame, int left, int right, int text_number,
                  const char *label);
// 0, -1 argument, -2 a position of 256 or more, -3 the session refused.
int rqz_hint_oracle_atari_save_session_select(RqzHintSessionState *session, const RqzHintHtcFile *file,
                                              const RqzV1AtariSaveLayout *save);
const char *rqz_hint_oracle_atari_save_session_result_name(int code);

// ---- session: 0, -1 argument, -2 state, -3 row, -4 page boundary, -5 format

void rqz_hint_oracle_session_init(RqzHintSessionState *session);
int rqz_hint_oracle_session_select_location(RqzHintSessionState *session, const RqzHintHtcFile *file, int map, int x,
                                            int y);
int rqz_hint_oracle_session_open_hint_row(RqzHintSessionState *session, uint64_t row);
int rqz_hint_oracle_session_previous_page(RqzHintSessionState *session);
int rqz_hint_oracle_session_next_page(RqzHintSessionState *session);
int rqz_hint_oracle_session_done(RqzHintSessionState *session);
void rqz_hint_oracle_session_close(RqzHintSessionState *session);
int rqz_hint_oracle_session_current_hint(const RqzHintSessionState *session, RqzHintRecord *out);
const char *rqz_hint_oracle_session_result_name(int code);

// ---- graphics surface

void rqz_hint_oracle_graphics_surface_init(RqzHintOracleSurface *surface);
void rqz_hint_oracle_graphics_surface_free(RqzHintOracleSurface *surface);
int rqz_hint_oracle_graphics_surface_load(RqzHintOracleSurface *surface, const char *folder, int depth,
                                          const char *md5);
int rqz_hint_oracle_graphics_surface_blit_st_text(const RqzHintOracleSurface *surface, uint8_t *frame, size_t size,
                                                  int x, int y, const char *text);
int rqz_hint_oracle_graphics_surface_blit_st_centered_box(const RqzHintOracleSurface *surface, uint8_t *frame,
                                                          size_t size, int left, int right, int top, int bottom,
                                                          const char *text);
int rqz_hint_oracle_graphics_surface_get_au2_text(const RqzHintOracleSurface *surface, int number,
                                                  const char **out);
int rqz_hint_oracle_graphics_surface_render_st_hint_page(const RqzHintOracleSurface *surface,
                                                         const RqzHintHtcFile *file, uint64_t hint, uint64_t page,
                                                         uint8_t *frame, size_t size);

// ---- panel: 0, -1 argument, -2 not loaded, -3 hint out of range, -4
// location out of range, -5 no hint at the location, -6 output too small,
// -7 decode

void rqz_hint_oracle_ui_panel_init(RqzHintOraclePanel *panel);
void rqz_hint_oracle_ui_panel_free(RqzHintOraclePanel *panel);
int rqz_hint_oracle_ui_panel_load(RqzHintOraclePanel *panel, const char *folder, const void *unused, int depth);
int rqz_hint_oracle_ui_panel_load_md5(RqzHintOraclePanel *panel, const char *folder, const void *unused, int depth,
                                      const char *md5);
int rqz_hint_oracle_ui_panel_load_internal(RqzHintOraclePanel *panel, const char *folder, const void *unused,
                                           int depth, const char *md5);
const char *rqz_hint_oracle_ui_panel_result_name(int code);
const char *rqz_hint_oracle_ui_panel_status_label(int status);
int rqz_hint_oracle_ui_panel_status(const RqzHintOraclePanel *panel);
int rqz_hint_oracle_ui_panel_source_label(const RqzHintOraclePanel *panel, char *buffer, size_t size);
size_t rqz_hint_oracle_ui_panel_hint_count(const RqzHintOraclePanel *panel);
size_t rqz_hint_oracle_ui_panel_location_count(const RqzHintOraclePanel *panel);
size_t rqz_hint_oracle_ui_panel_page_count(const RqzHintOraclePanel *panel);
size_t rqz_hint_oracle_ui_panel_content_size(const RqzHintOraclePanel *panel);
int rqz_hint_oracle_ui_panel_hint_name(const RqzHintOraclePanel *panel, uint64_t hint, char *buffer, size_t size);
int rqz_hint_oracle_ui_panel_hint_first_page(const RqzHintOraclePanel *panel, uint64_t hint, char *buffer,
                                             size_t size, size_t *length);
int rqz_hint_oracle_ui_panel_location(const RqzHintOraclePanel *panel, uint64_t number, RqzHintLocation *out);
int rqz_hint_oracle_ui_panel_resolve_location(const RqzHintOraclePanel *panel, int map, int x, int y,
                                              uint16_t *hint);
// The panel's report; always NUL-terminated. The length written (the
// buffer size when cut); *truncated is 1 when anything did not fit.
size_t rqz_hint_oracle_ui_panel_format_diagnostic(const RqzHintOraclePanel *panel, char *buffer, size_t size,
                                                  int *truncated);
