#include "tk1v2/rqz_v2_light.h"

namespace {

void zero3(int32_t *a, int32_t *b, int32_t *c) {
    if (a) *a = 0;
    if (b) *b = 0;
    if (c) *c = 0;
}

void zero4(int32_t *a, int32_t *b, int32_t *c, int32_t *d) {
    zero3(a, b, c);
    if (d) *d = 0;
}

// Light left at each of the original palette's six darkening levels.
constexpr int32_t kLightPercent[6] = {99, 75, 50, 25, 1, 0};

}  // namespace

RqzV2LightLevel rqz_v2_light_build_source_palette_lighting(int32_t level) {
    RqzV2LightLevel r{};
    r.requested_above_5 = level > 5 ? 1 : 0;
    r.level = level > 5 ? 5 : (level < 0 ? 0 : level);
    r.light_percent = kLightPercent[r.level];
    r.darkness_percent = 100 - r.light_percent;
    r.darkness_alpha = (192 * r.darkness_percent + 48) / 100;
    return r;
}

void rqz_v2_light_init(void) {}
void rqz_v2_light_tick(float) {}
int32_t rqz_v2_light_add_source(int32_t, int32_t, int32_t, int32_t) { return -1; }
void rqz_v2_light_remove_source(int32_t) {}
void rqz_v2_light_compute_map(void) {}
void rqz_v2_light_get_tile(int32_t, int32_t, int32_t *red, int32_t *green, int32_t *blue) {
    zero3(red, green, blue);
}
void rqz_v2_light_update_flicker(float) {}
void rqz_v2_light_set_ambient(int32_t) {}
int32_t rqz_v2_light_get_ambient(void) { return 0; }
void rqz_v2_light_set_dungeon_level(int32_t) {}
int32_t rqz_v2_light_get_dungeon_level(void) { return 0; }
void rqz_v2_light_event_trigger(int32_t) {}
void rqz_v2_light_event_tick(float) {}
int rqz_v2_light_event_is_active(void) { return 0; }
int32_t rqz_v2_light_event_current_type(void) { return 0; }
const char *rqz_v2_light_source_evidence(void) {
    return "rqz V2 light: dungeon light levels 0-5 from the source palette levels (light 99, "
           "75, 50, 25, 1, 0 percent); light sources, flicker and light events not drawn yet\n";
}

void rqz_v2_vorrag_init(void) {}
void rqz_v2_vorrag_on_trigger(int32_t, int32_t) {}
void rqz_v2_vorrag_tick(float) {}
int32_t rqz_v2_vorrag_active_count(void) { return 0; }
int32_t rqz_v2_vorrag_particle_count(void) { return 0; }
int32_t rqz_v2_vorrag_fire_projectile(int32_t, int32_t, int32_t) { return -1; }
void rqz_v2_vorrag_render_overlay(int32_t *x, int32_t *y, int32_t *width, int32_t *height) {
    zero4(x, y, width, height);
}
const char *rqz_v2_vorrag_source_evidence(void) {
    return "rqz V2 overlay: triggered effects and projectiles not drawn yet\n";
}

void rqz_v2_viewport_set_dungeon_light(int32_t level) { rqz_v2_light_set_dungeon_level(level); }
void rqz_v2_viewport_set_ambient_light(int32_t ambient) { rqz_v2_light_set_ambient(ambient); }
int32_t rqz_v2_viewport_add_torch(int32_t x, int32_t y, int32_t radius) {
    return rqz_v2_light_add_source(x, y, radius, 255);
}
void rqz_v2_viewport_remove_torch(int32_t id) { rqz_v2_light_remove_source(id); }
void rqz_v2_viewport_compute_light_map(void) { rqz_v2_light_compute_map(); }
void rqz_v2_viewport_get_tile_light(int32_t x, int32_t y, int32_t *red, int32_t *green,
                                    int32_t *blue) {
    rqz_v2_light_get_tile(x, y, red, green, blue);
}
void rqz_v2_viewport_trigger_dsa_light_event(int32_t type) { rqz_v2_light_event_trigger(type); }
int32_t rqz_v2_viewport_light_event_type(void) { return rqz_v2_light_event_current_type(); }
void rqz_v2_viewport_advance_vorrag(float seconds) { rqz_v2_vorrag_tick(seconds); }
int32_t rqz_v2_viewport_vorrag_active_count(void) { return rqz_v2_vorrag_active_count(); }
void rqz_v2_viewport_get_vorrag_overlay(int32_t *x, int32_t *y, int32_t *width, int32_t *height) {
    rqz_v2_vorrag_render_overlay(x, y, width, height);
}
const char *rqz_v2_viewport_source_evidence(void) {
    return "rqz V2 viewport: level 2 (V2.1) or 4 (V2.2), an animation clock over the 55 ms "
           "tick, light and overlay modules ticked every frame\n";
}
