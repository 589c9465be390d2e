// The per-edition sound players of the audio host. The original editions
// keep their sounds as 8-bit samples at the rates of their sound chips
// (Amiga, FM Towns, PC timer), as 4-bit volume sequences for the Atari ST's
// three-channel sound chip, or as a sound-chip register program (title A's
// swoosh); title A's Apple IIGS edition has a wavetable mixer of its own.
// Every player checks its payload's identity, turns it into mono float at
// 22,050 Hz in its buffer, fills its last-play record and queues it on the
// effects stream when output is live; one that refuses its input clears
// its record's played flag and its buffer.
//
// Payload identity: FNV-1a 32 over the payload bytes, 0 taken as 1; a
// given identity of 0 or one that differs from the bytes is refused.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/audio/audio_m11.h"

uint32_t m11_payload_identity(const void *bytes, size_t length);

// Amiga sample at a Paula rate: in frequency mode a is the original's
// frequency value (period 72,800 / a), in period mode the period itself.
// volume must lie in lowest..highest; it is queued at
// (volume * effects + highest / 2) / highest.
int m11_play_amiga_runtime_pcm(M11AudioState *state, const int8_t *samples, int length, int a,
                               uint32_t identity, int volume, int lowest, int highest,
                               int period_mode);
int M11_Audio_PlayRqzAmigaRuntimePcmAtPaulaVolume(M11AudioState *state, const int8_t *samples,
                                                  int length, int frequency, uint32_t identity,
                                                  int volume);
int M11_Audio_PlayRqzAmigaRuntimePcmAtSourceVolume(M11AudioState *state, const int8_t *samples,
                                                   int length, int frequency, uint32_t identity,
                                                   int volume);
int M11_Audio_PlayAmigaDmaPcmAtPaulaVolume(M11AudioState *state, const int8_t *samples, int length,
                                           int period, uint32_t identity, int volume);
int M11_Audio_PlayRqzFmtownsRuntimePcm(M11AudioState *state, const int8_t *samples, int length,
                                       int volume, uint32_t identity);
int M11_Audio_PlayRqzPc34RuntimePcmAtSourceVolume(M11AudioState *state, const int8_t *samples,
                                                  int length, int divisor, uint32_t identity,
                                                  int volume);
int M11_Audio_PlayRqzPc34RuntimePcm(M11AudioState *state, const int8_t *samples, int length,
                                    int divisor, uint32_t identity);
int M11_Audio_PlayRqzFmtownsAnmPcm(M11AudioState *state, const int8_t *samples, int length,
                                   int rate, int volume, uint32_t identity);
int M11_Audio_PlayRqzSwshPcm(M11AudioState *state, const int8_t *samples, int length,
                             int parameter, uint32_t identity);
int M11_Audio_PlayTk2FmtownsTitlePcm(M11AudioState *state, const int8_t *samples, int length,
                                     int rate, uint32_t identity);
int M11_Audio_PlayTk2MacSndPcm(M11AudioState *state, const int8_t *samples, int length, int rate,
                               int resource_id, uint32_t identity);

// The known identity of title C's FM Towns title sample: no constant can be
// recorded here, so the launch passes the identity of the title sound of a
// TITLE stream that media discovery verified; any other sample is refused.
void M11_Audio_SetTk2FmtownsTitleIdentity(M11AudioState *state, uint32_t identity);

// One Atari ST sound item (a big-endian count, then 4-bit codes) played
// through the sound chip's loud (1) or soft (0) channel tables. Clears
// whatever effects are still queued before it queues.
int M11_Audio_PlayRqzAtariStPsgAtSourceVolume(M11AudioState *state, const uint8_t *item,
                                              int length, int timer_value, uint32_t identity,
                                              int loud);
int M11_Audio_PlayRqzAtariStPsg(M11AudioState *state, const uint8_t *item, int length,
                                int timer_value, uint32_t identity);
// Renders title A's PC 3.4 swoosh sound-chip program (20 ticks expected).
int M11_Audio_PlayTk1SwshDosoundProgram(M11AudioState *state, const uint8_t *program, int length,
                                        int expected_ticks);

// Title A's sound index to the Atari ST sound number (-1 where that edition
// has no sound).
int M11_Audio_Tk1AtariSoundIndex(int sound_index);
int M11_Audio_EmitTk1AtariSoundResident(M11AudioState *state, const uint8_t *graphics,
                                        size_t size, int sound_index, int volume_class);
int M11_Audio_EmitTk1AtariSound(M11AudioState *state, const char *graphics_path, int sound_index,
                                int volume_class);
int M11_Audio_EmitTk1AmigaSound(M11AudioState *state, const uint8_t *graphics, size_t size,
                                int sound_index);
int M11_Audio_EmitTk1FmtownsSound(M11AudioState *state, const uint8_t *graphics, size_t size,
                                  int sound_index, int volume);

// Apple IIGS: the stream's pull callback (audio thread), triggering a sound
// and reading the mixer's snapshot (both under the stream's lock).
struct Tk1IigsDocSnapshot;
void m11_iigs_doc_callback(void *userdata, PLAT_AudioStream *stream, int additional_amount,
                           int total_amount);
int M11_Audio_PlayTk1IigsSound(M11AudioState *state, int sound, int volume_low, int volume_high,
                               int voice);
int M11_Audio_GetTk1IigsSnapshot(M11AudioState *state, Tk1IigsDocSnapshot *snapshot);
