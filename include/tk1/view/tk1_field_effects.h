// A small effect state of title A's view: the flash and sparks of a
// teleport, the fall through a pit and the sparks of an explosion, moved on
// one step a game tick and read as a flash intensity and a set of
// particles. The caller owns the record: Init it, Start one effect (a new
// Start replaces a running one), then Tick once a game tick until Tick
// answers 0. A null record is ignored (the queries answer 0). Pure; any
// thread, one record per thread.
#pragma once
#include <cstdint>

enum : int32_t {
    TK1_FIELD_EFFECT_NONE = 0,
    TK1_FIELD_EFFECT_TELEPORT = 1,
    TK1_FIELD_EFFECT_PIT_FALL = 2,
    TK1_FIELD_EFFECT_EXPLOSION = 5,
    TK1_FIELD_EFFECT_PARTICLES = 32,
};

struct Tk1FieldEffectParticle {
    int16_t x, y;            // in the 224x136 view
    int16_t step_x, step_y;  // added every tick
    uint8_t colour;
    uint8_t life;    // ticks left
    uint8_t active;  // 1 while shown
};

struct Tk1FieldEffect {
    int32_t kind;  // TK1_FIELD_EFFECT_*
    int32_t tick;
    int32_t duration;  // ticks
    uint8_t active;    // 1 while running
    int16_t source_x, source_y, source_map;
    int16_t destination_x, destination_y, destination_map;
    uint8_t flash;  // falls by one a tick
    Tk1FieldEffectParticle particles[TK1_FIELD_EFFECT_PARTICLES];
    uint8_t particle_count;  // particles in use, 0-32
};

// Clears the whole record.
void TK1_V1_FieldTeleporter_InitPc34Compat(Tk1FieldEffect *effect);
// A teleport from the source to the destination: 12 ticks, flash 15 and
// 16 sparks from the view's centre (112, 72).
void TK1_V1_FieldTeleporter_StartTeleportPc34Compat(Tk1FieldEffect *effect, int16_t source_x,
                                                   int16_t source_y, int16_t source_map,
                                                   int16_t destination_x, int16_t destination_y,
                                                   int16_t destination_map);
// A fall from (x, y) on a map to the same square one map lower: 8 ticks,
// no flash, no sparks.
void TK1_V1_FieldTeleporter_StartPitFallPc34Compat(Tk1FieldEffect *effect, int16_t x, int16_t y, int16_t map);
// An explosion at (x, y) of the view: 2 x size ticks, flash 12 and 3 x
// size sparks (32 from size 9 on; none for a size of 0 or less). The source
// and destination stay as they were.
void TK1_V1_FieldTeleporter_StartExplosionPc34Compat(Tk1FieldEffect *effect, int16_t x, int16_t y, int32_t size);
// One tick of a running effect: 1 while it goes on, 0 when this tick ended
// it or it was not running.
int TK1_V1_FieldTeleporter_TickPc34Compat(Tk1FieldEffect *effect);
int TK1_V1_FieldTeleporter_IsActivePc34Compat(const Tk1FieldEffect *effect);
int TK1_V1_FieldTeleporter_GetFlashIntensityPc34Compat(const Tk1FieldEffect *effect);
// The shown sparks among the particles in use.
int TK1_V1_FieldTeleporter_GetParticleCountPc34Compat(const Tk1FieldEffect *effect);
