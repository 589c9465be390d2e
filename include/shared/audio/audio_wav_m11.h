// RIFF WAVE files and sound packs. Every replacement sound goes through the
// WAV reader, which turns a file into the host's common form (mono float at
// 22,050 Hz); a sound pack is a folder of WAV files that replace sound slots.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/audio/audio_m11.h"

inline constexpr int64_t M11_WAV_MIN_FILE = 44;
inline constexpr int64_t M11_WAV_MAX_FILE = 64ll << 20;

// Reads the file into the buffer; 1 on success. Refused: files outside
// 44 bytes-64 MiB, anything but 8/16/24/32-bit integer or 32-bit float PCM
// in 1 or 2 channels at 8,000-192,000 Hz, inconsistent block sizes, and
// more than max_seconds of sound. On failure the buffer may have grown but
// keeps its count.
int m11_load_wav_to_stream(M11SoundBuffer *buffer, const char *path, int max_seconds);
// The same over bytes held in memory.
int m11_decode_wav_bytes(M11SoundBuffer *buffer, const uint8_t *bytes, size_t size,
                         int max_seconds);
// One frame's value: the average of its channels, each mapped to -1..1.
float m11_decode_wav_frame(const uint8_t *data, int64_t frame, int channels, int bytes_per_sample,
                           int format, int bits);

// Replaces sound slots from the WAV files of a folder; returns the
// sound-pack sounds loaded so far (0 for a missing record or folder).
int M11_Audio_ApplySoundPackDir(M11AudioState *state, const char *folder);
// Joins folder and name into result (1,024 bytes); 1 when it opens for
// reading.
int m11_try_sound_pack_name(char *result, const char *folder, const char *name);
int M11_Audio_SoundPackAvailable(const M11AudioState *state);
