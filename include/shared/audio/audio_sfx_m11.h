// Sound effects of the audio host: the 35 sound slots (one per sound index
// 0-34, filled from the PC GRAPHICS.DAT or a sound pack), the five
// synthetic marker sounds that stand in where no original sound exists, the
// emit operations, the common queueing step, the drain test and the mix of
// title E's voices.
#pragma once
#include <cstdint>

#include "shared/audio/audio_m11.h"

struct ZorvaSound;

// Plays the slot of a sound index, falling back to the marker (1-5) when
// the slot cannot play; 1 when something was emitted.
int M11_Audio_EmitSoundIndex(M11AudioState *state, int sound_index, int marker);
// Plays the slot only; 1 when it was queued.
int M11_Audio_EmitSourceSoundIndex(M11AudioState *state, int sound_index);
// Plays marker 1-5; 1 when emitted (also when the marker is empty).
int M11_Audio_EmitMarker(M11AudioState *state, int marker);
// The marker that stands in for a sound index (0 for none).
int M11_Audio_FallbackMarkerForSoundIndex(int sound_index);

// Empties the slots, then fills them from a PC GRAPHICS.DAT (plain or "::"
// path); 1 when at least one slot was filled.
int M11_Audio_BindOriginalSnd3Path(M11AudioState *state, const char *path);
// Fills the slots; a file whose sound manifest cannot be read leaves the
// slots as they were.
int m11_load_original_snd3_path(M11AudioState *state, const char *path);
int M11_Audio_OriginalSnd3Available(const M11AudioState *state);

// Puts samples on the effects stream scaled by volume/128 (0 or less puts
// nothing and succeeds); 1 on success.
int m11_sdl_queue_samples(M11AudioState *state, const float *samples, int count, int volume);
// Grows a buffer to at least n floats; the count is kept. 1 on success.
int m11_sound_reserve(M11SoundBuffer *buffer, int n);
// Frees the samples and clears the record.
void m11_sound_free(M11SoundBuffer *buffer);

// The audio host's record of the effects it played, so that a test can
// check them in order: every emit is counted in the state's emit_count, and
// the last M11_AUDIO_EMIT_HISTORY emits of the state that emitted last are
// kept, each as its sound index or as -marker for a marker.
inline constexpr int M11_AUDIO_EMIT_HISTORY = 32;
// Counts one emit and keeps what it played.
void m11_audio_count_emit(M11AudioState *state, int sound_index);
// What the state's emit number n (counting from 0) played: 1 and *played
// while the record still holds it, 0 otherwise.
int m11_audio_emitted(const M11AudioState *state, int32_t n, int32_t *played);

// 1 when the effects stream has played everything (also without output).
int M11_Audio_SfxDrained(M11AudioState *state);
// Mixes 1,024 samples of title E's voices onto the effects stream; 1 when a
// block was put.
int M11_Audio_MixZorvaSfx(M11AudioState *state, ZorvaSound *sound);

// Builds the five marker sounds into the record (a marker that cannot be
// allocated stays empty).
void m11_build_marker_sounds(M11AudioState *state);
