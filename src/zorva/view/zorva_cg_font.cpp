/*
 * Builds an 8 by 8 font in one heap block from section 2 of a decoded file, places a camera at a
 * point, and answers the light, V2 HUD and V2 lighting calls with empty bodies. A successful load
 * leaves the glyph block owned by the font record until zorva_v1_font_free releases it. The V2
 * queries report inactive, and their evidence strings say what each route waits for.
 */
#include "zorva/view/zorva_cg_font.h"

#include <cstdlib>
#include <cstring>

void zorva_camera_init(ZorvaCamera *camera, int, float x, float y, float z) {
    if (!camera) return;
    std::memset(camera, 0, sizeof *camera);
    camera->x = x;
    camera->y = y;
    camera->z = z;
    camera->field_of_view = 60.0f;
}

void zorva_camera_update(ZorvaCamera *) {}

int zorva_v1_font_load_from_s2d_with_debug(ZorvaV1S2dFont *font, const uint8_t *bytes, size_t size,
                                           const ZorvaS2dFont *decoded, int debug) {
    if (!font || !bytes || size == 0 || !decoded || !decoded->valid) return -1;
    // The first 16 bytes are not glyph data. The lower bound of 17 keeps the unsigned subtraction
    // from wrapping and rules out an empty font: at length 16 the remainder test alone would pass
    // with a count of 0.
    const uint32_t length = decoded->used[2].size;
    // Together with the tile copy's own bound this admits one length only,
    // 15,504 bytes, as the original does.
    if (length < 17 || length > 15504 || (length - 16) % ZORVA_CG_GLYPH_BYTES != 0) return -1;
    // A rejected argument returns before this point and leaves the font as it was. Glyphs from an
    // earlier load are not released here, so free the font before loading into it again.
    std::memset(font, 0, sizeof *font);
    const uint32_t count = (length - 16) / ZORVA_CG_GLYPH_BYTES;
    font->debug = debug != 0;
    font->glyph_count = count;
    font->glyph_width = font->glyph_height = 8;
    font->bytes_per_pixel = 1;
    font->glyph_bytes = length - 16;
    font->glyphs = static_cast<uint8_t *>(std::malloc(font->glyph_bytes));
    if (!font->glyphs) {
        std::memset(font, 0, sizeof *font);
        return -1;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (zorva_v1_font_s2d_copy_character_generator_tile(
                bytes, size, decoded, i, font->glyphs + ZORVA_CG_GLYPH_BYTES * i) != 0) {
            // One bad tile discards the whole font, so a caller never sees a partly filled glyph
            // block.
            zorva_v1_font_free(font);
            return -1;
        }
    }
    return (int)count;
}

int zorva_v1_font_load_from_s2d(ZorvaV1S2dFont *font, const uint8_t *bytes, size_t size,
                                const ZorvaS2dFont *decoded) {
    return zorva_v1_font_load_from_s2d_with_debug(font, bytes, size, decoded, 0);
}

void zorva_v1_font_free(ZorvaV1S2dFont *font) {
    if (!font) return;
    std::free(font->glyphs);
    // Zeroing also nulls the glyph pointer, which makes a second call harmless because freeing
    // null does nothing.
    std::memset(font, 0, sizeof *font);
}

void zorva_v1_light_init() {}
void zorva_v1_light_tick() {}
void zorva_v1_light_set(int) {}
void zorva_v1_light_add(int) {}
void zorva_v1_light_torch_on() {}
void zorva_v1_light_torch_off() {}
void zorva_v1_light_ful_spell(int) {}
int zorva_v1_light_get() { return 0; }

void zorva_v2_hud_runtime_init() {}
void zorva_v2_hud_runtime_shutdown() {}
void zorva_v2_hud_runtime_set_gate_config(int) {}
void zorva_v2_hud_runtime_set_party_gold(int) {}
void zorva_v2_hud_runtime_set_direction(int) {}
void zorva_v2_hud_runtime_set_level(int) {}
void zorva_v2_hud_runtime_set_champion(int, int, int) {}
void zorva_v2_hud_runtime_render(uint8_t *, int, int) {}
void zorva_v2_hud_runtime_set_action_active(int) {}
void zorva_v2_hud_runtime_trigger_hit_flash(int) {}
void zorva_v2_hud_runtime_set_opacity(int) {}
void zorva_v2_hud_runtime_force_active_for_test(int) {}
int zorva_v2_hud_runtime_is_active() { return 0; }
const char *zorva_v2_hud_runtime_source_evidence() {
    return "V2 HUD route blocked until the Saturn HUD surface and palette ownership is established";
}

void zorva_v2_lighting_runtime_init() {}
void zorva_v2_lighting_runtime_shutdown() {}
void zorva_v2_lighting_runtime_tick() {}
void zorva_v2_lighting_runtime_set_gate_config(int) {}
void zorva_v2_lighting_runtime_force_active_for_test(int) {}
int zorva_v2_lighting_runtime_is_active() { return 0; }
const void *zorva_v2_lighting_runtime_get_state() { return nullptr; }
int zorva_v2_lighting_runtime_tick_count() { return 0; }
const char *zorva_v2_lighting_runtime_source_evidence() {
    return "V2 lighting route blocked until the Saturn VDP1/VDP2 lighting owner is established";
}
