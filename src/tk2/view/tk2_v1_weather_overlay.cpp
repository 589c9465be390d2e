/*
 * Draws the weather layers of a renderer receipt over an outdoor viewport. The setter stores the
 * receipt in the viewport's objects, and the render call reads it from there. Rendering takes two
 * passes: the first fetches and checks the material of every layer, the second draws, so a layer
 * that fails a check prevents all weather drawing.
 */
#include "tk2/view/tk2_v1_floor_ceiling.h"
#include "tk2/view/tk2_v1_view_objects.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_weather_gdat.h"

namespace {

// Failures are counted only when the viewport requires source materials; otherwise the weather is
// skipped without a trace.
void miss(Tk2Viewport *v) {
    if (!v->source_materials_required) return;
    ++v->pass_miss_count;
    v->pass_miss_mask |= TK2_PASS_WEATHER;
}

// At least one pixel once scaled (the original's signed 16-bit product).
bool scaled_visible(int scale, int size) {
    // Uses the same rounding as the drawn size: scale 64 and size 1 give 96, which passes, while
    // scale 10 and size 5 give 55, which does not.
    return scale / 2 + (int16_t)(uint16_t)(scale * size) >= 64;
}

struct Layer {
    const uint8_t *pixels;
    int32_t width, height, stride;
};

}  // namespace

void tk2_v1_viewport_set_gdat_weather_renderer_receipt(Tk2Viewport *v, int weather_kind,
                                                       const Tk2WeatherRendererReceipt *receipt) {
    if (!v) return;
    Tk2ViewObjects &o = v->objects;
    const bool keep = receipt && receipt->ok && receipt->layer_count >= 1 &&
                      receipt->layer_count <= TK2_WEATHER_LAYERS;
    // Only the pointer is kept, so the receipt must outlive its use by the viewport. An unusable
    // receipt also removes the one set before.
    o.weather_receipt = keep ? receipt : nullptr;
    o.weather_kind = keep ? (uint8_t)weather_kind : 0;
    o.weather_recorded_check = 0;
    o.weather_recorded_layers = 0;
    v->changed = 1;
}

void tk2_v1_render_weather_overlay(Tk2Viewport *v) {
    if (!v) return;
    Tk2ViewObjects &o = v->objects;
    o.weather_recorded_check = 0;
    o.weather_recorded_layers = 0;
    const Tk2WeatherRendererReceipt *r = o.weather_receipt;
    if (!v->outdoor || !r || r->layer_count <= 0) return;
    const int count = r->layer_count < TK2_WEATHER_LAYERS ? r->layer_count : TK2_WEATHER_LAYERS;

    Layer layers[TK2_WEATHER_LAYERS] = {};
    for (int i = 0; i < count; ++i) {
        const Tk2WeatherLayerPlan &p = r->plans[i];
        const Tk2WeatherDestination &d = r->destinations[i];
        const int box_w = p.box[2] - p.box[0], box_h = p.box[3] - p.box[1];
        if (!p.valid || !d.ok || !p.command_check || p.kind < 100 || p.kind > 108 || box_w <= 0 ||
            box_h <= 0 || p.scale_h < 1 || p.scale_h > 64 || p.scale_v < 1 || p.scale_v > 64 ||
            d.width < 1 || d.height < 1 || !scaled_visible(p.scale_h, d.width) ||
            !scaled_visible(p.scale_v, d.height)) {
            miss(v);
            return;
        }
        Layer &l = layers[i];
        // Packs both kinds into a negative graphic index: weather kind 2 with layer kind 103 gives
        // -0xD10267.
        const Tk2GraphicIndex g = -(0xD10000 + 256 * o.weather_kind + p.kind);
        if (tk2_v1_fetch_viewport_local_material(v, g, &l.pixels, &l.width, &l.height,
                                                 &l.stride) != 0) {
            miss(v);
            return;
        }
        // A stride that is not positive is taken to mean rows without padding.
        if (l.stride <= 0) l.stride = l.width;
        // The fetched pixels must match the plan in size, count and hash, and the palette check
        // must agree, or nothing is drawn.
        if (!l.pixels || l.width != box_w || l.height != box_h || l.stride < l.width ||
            p.pixel_count != (uint32_t)(l.width * l.height) ||
            tk2_v1_weather_pixels_hash(l.pixels, l.width, l.height, l.stride) != p.pixel_hash ||
            v->local_palette_check != p.colour_word) {
            miss(v);
            return;
        }
    }
    for (int i = 0; i < count; ++i) {
        const Tk2WeatherLayerPlan &p = r->plans[i];
        const Tk2WeatherDestination &d = r->destinations[i];
        const Layer &l = layers[i];
        // Adds half the scale before dividing by 64: scale 52 on a width of 100 gives 5226 >> 6 =
        // 81.
        const int w = (p.scale_h / 2 + p.scale_h * d.width) >> 6;
        const int h = (p.scale_v / 2 + p.scale_v * d.height) >> 6;
        tk2_v1_blit_scaled_material_bitmap_region_ex(
            v, v->target, v->stride, d.x + p.x, d.y + p.y, w, h, l.pixels, 0, 0, l.width, l.height,
            l.stride, l.height, 10, p.flip ? 1 : 0, &o.weather_pixels);
        ++o.weather_layer_draws;
    }
    // Recorded only after all layers are drawn, so an early return leaves both fields at 0.
    o.weather_recorded_check = r->check;
    o.weather_recorded_layers = count;
}
