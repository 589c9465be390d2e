/*
 * Runs one short visual effect at a time in a structure the caller owns: a start call sets its
 * kind, length, flash and sparks, and a tick call then advances it by one step until the length is
 * reached. Starting again replaces whatever was running. The read calls can be made between ticks
 * to decide what to draw. The public calls accept a null effect and then do nothing or give 0.
 */
#include "tk1/view/tk1_field_effects.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int32_t kMaxParticles = TK1_FIELD_EFFECT_PARTICLES;

// Sparks spread in a fixed pattern of five horizontal and three vertical
// steps and last 6 to 9 ticks.
void start_sparks(Tk1FieldEffect *e, int32_t count, int16_t x, int16_t y, uint8_t colour) {
    if (count < 0) count = 0;
    if (count > TK1_FIELD_EFFECT_PARTICLES) count = TK1_FIELD_EFFECT_PARTICLES;
    // The whole array is cleared, not just the first count entries, so no spark of an earlier
    // effect survives.
    std::memset(e->particles, 0, sizeof e->particles);
    for (int32_t i = 0; i < count; ++i) {
        Tk1FieldEffectParticle &p = e->particles[i];
        p.x = x;
        p.y = y;
        // Spark 0 moves by (-2, -1) and spark 7 by (0, 0), so it stays put; the pattern repeats
        // after 15 sparks.
        p.step_x = (int16_t)(i % 5 - 2);
        p.step_y = (int16_t)(i % 3 - 1);
        p.colour = colour;
        p.life = (uint8_t)(6 + (i & 3));
        p.active = 1;
    }
    e->particle_count = (uint8_t)count;
}

}  // namespace

void TK1_V1_FieldTeleporter_InitPc34Compat(Tk1FieldEffect *effect) {
    if (effect) std::memset(effect, 0, sizeof *effect);
}

void TK1_V1_FieldTeleporter_StartTeleportPc34Compat(Tk1FieldEffect *effect, int16_t source_x,
                                                   int16_t source_y, int16_t source_map,
                                                   int16_t destination_x, int16_t destination_y,
                                                   int16_t destination_map) {
    if (!effect) return;
    effect->kind = TK1_FIELD_EFFECT_TELEPORT;
    effect->tick = 0;
    effect->duration = 12;
    effect->active = 1;
    effect->source_x = source_x;
    effect->source_y = source_y;
    effect->source_map = source_map;
    effect->destination_x = destination_x;
    effect->destination_y = destination_y;
    effect->destination_map = destination_map;
    effect->flash = 15;
    start_sparks(effect, 16, 112, 72, 15);
}

void TK1_V1_FieldTeleporter_StartPitFallPc34Compat(Tk1FieldEffect *effect, int16_t x, int16_t y, int16_t map) {
    if (!effect) return;
    effect->kind = TK1_FIELD_EFFECT_PIT_FALL;
    effect->tick = 0;
    effect->duration = 8;
    effect->active = 1;
    // The fall lands on the same square, one map further on.
    effect->source_x = effect->destination_x = x;
    effect->source_y = effect->destination_y = y;
    effect->source_map = map;
    effect->destination_map = (int16_t)(map + 1);
    effect->flash = 0;
    // A count of zero starts no sparks but still wipes those left by an earlier effect.
    start_sparks(effect, 0, 0, 0, 0);
}

void TK1_V1_FieldTeleporter_StartExplosionPc34Compat(Tk1FieldEffect *effect, int16_t x, int16_t y, int32_t size) {
    if (!effect) return;
    effect->kind = TK1_FIELD_EFFECT_EXPLOSION;
    effect->tick = 0;
    // Twice the size, held where it would overflow the 32-bit count.
    constexpr int32_t kLargest = INT32_MAX / 2;
    const int32_t held = size < -kLargest ? -kLargest : size > kLargest ? kLargest : size;
    effect->duration = 2 * held;
    effect->active = 1;
    effect->flash = 12;
    // Size 4 gives 12 sparks over 8 ticks. From size 9 up the full array is requested.
    start_sparks(effect, held < 9 ? 3 * held : kMaxParticles, x, y, 8);
}

int TK1_V1_FieldTeleporter_TickPc34Compat(Tk1FieldEffect *effect) {
    // Ticking a finished effect changes nothing, so callers may keep calling.
    if (!effect || effect->active != 1) return 0;
    ++effect->tick;
    if (effect->flash > 0) --effect->flash;
    const int32_t count =
        effect->particle_count < kMaxParticles ? (int32_t)effect->particle_count : kMaxParticles;
    for (int32_t i = 0; i < count; ++i) {
        Tk1FieldEffectParticle &p = effect->particles[i];
        if (p.active != 1) continue;
        p.x = (int16_t)(p.x + p.step_x);
        p.y = (int16_t)(p.y + p.step_y);
        // The zero test comes first because decrementing an unsigned 0 would wrap to 255. A spark
        // with life 6 moves six times, then goes inactive.
        if (p.life == 0 || --p.life == 0) p.active = 0;
    }
    // With a duration of 12, eleven ticks return 1 and the twelfth returns 0.
    if (effect->tick >= effect->duration) {
        effect->active = 0;
        return 0;
    }
    return 1;
}

int TK1_V1_FieldTeleporter_IsActivePc34Compat(const Tk1FieldEffect *effect) { return effect ? effect->active : 0; }

int TK1_V1_FieldTeleporter_GetFlashIntensityPc34Compat(const Tk1FieldEffect *effect) {
    return effect ? effect->flash : 0;
}

// Counts the sparks still alive, whereas particle_count keeps the number started.
int TK1_V1_FieldTeleporter_GetParticleCountPc34Compat(const Tk1FieldEffect *effect) {
    if (!effect) return 0;
    const int32_t count =
        effect->particle_count < kMaxParticles ? (int32_t)effect->particle_count : kMaxParticles;
    int shown = 0;
    for (int32_t i = 0; i < count; ++i) shown += effect->particles[i].active == 1;
    return shown;
}
