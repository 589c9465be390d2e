// Title D's start-up screens described to the host: a small display list for
// the 320x200 source picture (panel, text lines with a style, shape commands,
// an optional atlas picture) with an executor that plays the shapes through
// the host's drawing callbacks, and the same screen as plain text rows.
// Colours are indices of the start-up screen's 16-colour palette.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/startup/veskar_v1_startup_layout.h"

// The arrays in a plan are inline, so these values are hard limits of 24 texts and 32 shapes.
// Changing one alters the record's size, and everything that shares a plan must then be rebuilt
// together.
enum : int { VESKAR_PLAN_TEXTS = 24, VESKAR_PLAN_SHAPES = 32, VESKAR_TEXT_ROW_BYTES = 80 };

// A style is a role, not a palette index; turning it into a colour is left to whoever draws the
// text.
enum : int32_t {
    VESKAR_STYLE_PLAIN = 0,
    VESKAR_STYLE_HEADING = 1,
    VESKAR_STYLE_TITLE = 2,
    VESKAR_STYLE_HIGHLIGHT = 3,
    VESKAR_STYLE_LOCKED = 4,
    VESKAR_STYLE_MARKED = 5,
};

// The numbers matter: draw_shapes gates kinds 2 to 5 as a range, so fill, frame and atlas stay
// outside it. A kind inserted in the middle would shift that range.
enum : int32_t {
    VESKAR_SHAPE_FILL = 0,
    VESKAR_SHAPE_FRAME = 1,
    VESKAR_SHAPE_EMBLEM = 2,
    VESKAR_SHAPE_BAR = 3,
    VESKAR_SHAPE_MIRROR = 4,
    VESKAR_SHAPE_FORCEFIELD = 5,
    VESKAR_SHAPE_ATLAS = 6,
};

// The characters are stored in the command itself, so a text does not depend on the layout's
// borrowed name and title fields. It has room for 128 bytes against 80 in a text row, so a long
// line can fit here and not there.
struct VeskarV1StartupTextCommand {
    int32_t x, y, style;
    char text[128];
};

struct VeskarV1StartupShape {
    int32_t kind, x, y, width, height, colour_a, colour_b, flag_a, flag_b, extra;
};

// Copying a plan copies its texts and shapes but only the addresses of the atlas pixels and
// palette.
struct VeskarV1StartupRenderPlan {
    uint32_t phase;
    uint32_t route_mask;
    int32_t route_count;
    int32_t draw_shapes;  // kinds 2-5 are played only when set
    int32_t background;
    int32_t panel[5];  // x, y, width, height, colour
    VeskarV1StartupTextCommand texts[VESKAR_PLAN_TEXTS];
    // Entries from text_count on are not part of the screen; the count stays within 0 to 24, as
    // shape_count does within 0 to 32.
    int32_t text_count;
    VeskarV1StartupShape shapes[VESKAR_PLAN_SHAPES];
    int32_t shape_count;
    // Borrowed: the pixels and palette must stay in place until the plan has been played.
    const uint8_t *atlas_pixels;
    uint16_t atlas_width, atlas_height;
    const uint8_t *atlas_palette;
    uint32_t atlas_value;
};

// There is no text callback, so the host has to draw the plan's texts itself. The blit brings its
// own palette, while the other three calls take a colour index.
struct VeskarV1StartupGraphicsOps {
    void *user;
    void (*fill_rect)(void *user, int x, int y, int width, int height, int colour);
    void (*frame_rect)(void *user, int x, int y, int width, int height, int colour);
    void (*plot)(void *user, int x, int y, int colour);
    void (*blit)(void *user, int x, int y, int width, int height, const uint8_t *pixels,
                 const uint8_t *palette, uint32_t value);
};

// Rows lie back to back, 80 bytes apart: row 3 starts at byte 240.
struct VeskarV1StartupTextRow {
    char text[VESKAR_TEXT_ROW_BYTES];
};

void veskar_v1_startup_render_plan_reset(VeskarV1StartupRenderPlan *plan);
// 1 when the phase's closing line fitted; the rows are the layout's.
int veskar_v1_startup_render_plan_build(const VeskarV1StartupLayout *layout,
                                        const VeskarV1StartupRow *rows, int row_count,
                                        VeskarV1StartupRenderPlan *plan);
int veskar_v1_startup_render_plan_build_from_session(const VeskarV1StartupFacts *facts,
                                                     VeskarV1StartupRenderPlan *plan);
// The loose forms: the layout values of veskar_v1_startup_layout_state_from_facts,
// or those of a session with its four save-resume values.
int veskar_v1_startup_render_plan_build_from_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t vksv_available, int32_t vksv_slot, uint64_t srm_available_and_slot,
    const char *soul_room_text, const char *names, const char *titles, uint64_t count_and_mask,
    const int32_t *selection, int32_t selection_length, VeskarV1StartupRenderPlan *plan);
// The packed pairs hold their first value in the low half: available 1 with slot 2 is
// 0x0000000200000001. Widen the low value through uint32_t, or a negative one spreads its sign
// over the high half.
int veskar_v1_startup_render_rows_build_from_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t vksv_available, int32_t vksv_slot, uint64_t srm_available_and_slot,
    const char *soul_room_text, const char *names, const char *titles, uint64_t count_and_mask,
    const int32_t *selection, int32_t selection_length, VeskarV1StartupTextRow *text_rows,
    int capacity);
// Here the SRM slot comes before its present flag, the reverse of the packed pair. All four resume
// values are int32_t, so a swap compiles silently.
int veskar_v1_startup_render_plan_build_from_session_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t resume_state, int32_t resume_vksv_slot, int32_t resume_srm_slot,
    int32_t resume_srm_present, const char *soul_room_text, const char *names, const char *titles,
    uint64_t count_and_mask, const int32_t *selection, int32_t selection_length,
    VeskarV1StartupRenderPlan *plan);
int veskar_v1_startup_render_rows_build_from_session_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t resume_state, int32_t resume_vksv_slot, int32_t resume_srm_slot,
    int32_t resume_srm_present, const char *soul_room_text, const char *names, const char *titles,
    uint64_t count_and_mask, const int32_t *selection, int32_t selection_length,
    VeskarV1StartupTextRow *text_rows, int capacity);
int veskar_v1_startup_execute_graphics_plan(const VeskarV1StartupRenderPlan *plan,
                                            const VeskarV1StartupGraphicsOps *ops);

// The rows must have been built from this same layout, or the text mixes two screens.
int veskar_v1_startup_render_rows_build(const VeskarV1StartupLayout *layout,
                                        const VeskarV1StartupRow *rows, int row_count,
                                        VeskarV1StartupTextRow *text_rows, int capacity);
int veskar_v1_startup_render_rows_build_from_session(const VeskarV1StartupFacts *facts,
                                                     VeskarV1StartupTextRow *text_rows,
                                                     int capacity);
// Valid indices run from 0 to capacity - 1.
int vkr_startup_render_add_row(VeskarV1StartupTextRow *text_rows, int capacity, int index,
                               const char *text);
