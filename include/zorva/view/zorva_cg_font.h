// Title E's camera record, the character-generator font built from
// FONT256.S2D, and the light calls and modern-presentation runtimes that the
// engine and the game view keep as empty operations: the original light
// rules are not source-bound, and the modern HUD and lighting wait for the
// Saturn surfaces and palettes they would draw over.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/formats/zorva_fonts.h"

struct ZorvaCamera {
    float x, y, z;
    float pitch, yaw, roll;
    float field_of_view;
    int32_t orientation[4];
};

// Zeroes the camera and keeps the position and a field of view of 60; the
// facing is not kept. Nothing for null.
void zorva_camera_init(ZorvaCamera *camera, int facing, float x, float y, float z);
void zorva_camera_update(ZorvaCamera *camera);

enum : uint32_t { ZORVA_CG_GLYPH_BYTES = 64, ZORVA_CG_MAX_GLYPHS = 242 };

struct ZorvaV1S2dFont {
    uint32_t debug, glyph_count, glyph_width, glyph_height, bytes_per_pixel;
    uint8_t *glyphs;  // owned: 64 bytes a glyph, 8 rows of 8 one-byte pixels
    uint32_t glyph_bytes;
};

// The glyph count (242 for the one accepted character generator), or -1
// with the font cleared.
int zorva_v1_font_load_from_s2d_with_debug(ZorvaV1S2dFont *font, const uint8_t *bytes, size_t size,
                                           const ZorvaS2dFont *decoded, int debug);
int zorva_v1_font_load_from_s2d(ZorvaV1S2dFont *font, const uint8_t *bytes, size_t size,
                                const ZorvaS2dFont *decoded);
void zorva_v1_font_free(ZorvaV1S2dFont *font);

void zorva_v1_light_init();
void zorva_v1_light_tick();
void zorva_v1_light_set(int value);
void zorva_v1_light_add(int value);
void zorva_v1_light_torch_on();
void zorva_v1_light_torch_off();
void zorva_v1_light_ful_spell(int power);
int zorva_v1_light_get();

void zorva_v2_hud_runtime_init();
void zorva_v2_hud_runtime_shutdown();
void zorva_v2_hud_runtime_set_gate_config(int enabled);
void zorva_v2_hud_runtime_set_party_gold(int gold);
void zorva_v2_hud_runtime_set_direction(int facing);
void zorva_v2_hud_runtime_set_level(int level);
void zorva_v2_hud_runtime_set_champion(int slot, int hit_points, int max_hit_points);
void zorva_v2_hud_runtime_render(uint8_t *framebuffer, int width, int height);
void zorva_v2_hud_runtime_set_action_active(int active);
void zorva_v2_hud_runtime_trigger_hit_flash(int slot);
void zorva_v2_hud_runtime_set_opacity(int opacity);
void zorva_v2_hud_runtime_force_active_for_test(int active);
int zorva_v2_hud_runtime_is_active();
const char *zorva_v2_hud_runtime_source_evidence();

void zorva_v2_lighting_runtime_init();
void zorva_v2_lighting_runtime_shutdown();
void zorva_v2_lighting_runtime_tick();
void zorva_v2_lighting_runtime_set_gate_config(int enabled);
void zorva_v2_lighting_runtime_force_active_for_test(int active);
int zorva_v2_lighting_runtime_is_active();
const void *zorva_v2_lighting_runtime_get_state();
int zorva_v2_lighting_runtime_tick_count();
const char *zorva_v2_lighting_runtime_source_evidence();
