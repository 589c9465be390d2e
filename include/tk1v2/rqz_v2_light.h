// Title B's V2 light and overlay modules. The V2 runtime (rqz_v2_runtime.h)
// starts and ticks them every frame, but they draw nothing and keep no state
// yet: every operation is without effect and every query answers "none" (0,
// or -1 for an id). The one working piece is the darkness of title B's light
// levels, derived from the original palette levels.
#pragma once
#include <cstdint>

// Darkness of one of title B's dungeon light levels.
struct RqzV2LightLevel {
    int32_t level;              // 0-5
    int32_t light_percent;      // 99, 75, 50, 25, 1, 0
    int32_t darkness_percent;   // 100 - light
    int32_t darkness_alpha;     // 0-255: 2, 48, 96, 144, 190, 192
    int32_t requested_above_5;  // the level asked for was above 5
};

// Levels above 5 count as 5; a negative level counts as 0.
RqzV2LightLevel rqz_v2_light_build_source_palette_lighting(int32_t level);

void rqz_v2_light_init(void);
void rqz_v2_light_tick(float seconds);
int32_t rqz_v2_light_add_source(int32_t x, int32_t y, int32_t radius, int32_t intensity);  // -1
void rqz_v2_light_remove_source(int32_t id);
void rqz_v2_light_compute_map(void);
void rqz_v2_light_get_tile(int32_t x, int32_t y, int32_t *red, int32_t *green, int32_t *blue);
void rqz_v2_light_update_flicker(float seconds);
void rqz_v2_light_set_ambient(int32_t ambient);
int32_t rqz_v2_light_get_ambient(void);
void rqz_v2_light_set_dungeon_level(int32_t level);
int32_t rqz_v2_light_get_dungeon_level(void);
void rqz_v2_light_event_trigger(int32_t type);
void rqz_v2_light_event_tick(float seconds);
int rqz_v2_light_event_is_active(void);
int32_t rqz_v2_light_event_current_type(void);
const char *rqz_v2_light_source_evidence(void);

void rqz_v2_vorrag_init(void);
void rqz_v2_vorrag_on_trigger(int32_t x, int32_t y);
void rqz_v2_vorrag_tick(float seconds);
int32_t rqz_v2_vorrag_active_count(void);
int32_t rqz_v2_vorrag_particle_count(void);
int32_t rqz_v2_vorrag_fire_projectile(int32_t x, int32_t y, int32_t direction);  // -1
void rqz_v2_vorrag_render_overlay(int32_t *x, int32_t *y, int32_t *width, int32_t *height);
const char *rqz_v2_vorrag_source_evidence(void);

// The viewport's pass-throughs to the two modules.
void rqz_v2_viewport_set_dungeon_light(int32_t level);
void rqz_v2_viewport_set_ambient_light(int32_t ambient);
int32_t rqz_v2_viewport_add_torch(int32_t x, int32_t y, int32_t radius);  // -1
void rqz_v2_viewport_remove_torch(int32_t id);
void rqz_v2_viewport_compute_light_map(void);
void rqz_v2_viewport_get_tile_light(int32_t x, int32_t y, int32_t *red, int32_t *green,
                                    int32_t *blue);
void rqz_v2_viewport_trigger_dsa_light_event(int32_t type);
int32_t rqz_v2_viewport_light_event_type(void);
void rqz_v2_viewport_advance_vorrag(float seconds);
int32_t rqz_v2_viewport_vorrag_active_count(void);
void rqz_v2_viewport_get_vorrag_overlay(int32_t *x, int32_t *y, int32_t *width, int32_t *height);
const char *rqz_v2_viewport_source_evidence(void);
