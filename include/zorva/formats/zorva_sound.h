// Title E's sound effects: eight voices that play the level's decoded bank
// samples, mixed by the host into 16-bit mono blocks.
//
// Only the part of the sound record that mixing reads exists so far: the
// decoded samples and the voices. Loading a level's bank, the event
// dispatch that starts voices and the CD music arrive with the rest of
// title E's formats; until then nothing fills the record, so the bank
// counts as not loaded and mixing gives silence.
#pragma once
#include <cstdint>

inline constexpr int ZORVA_SOUND_SAMPLE_SLOTS = 64;
inline constexpr int ZORVA_SOUND_VOICES = 8;

struct ZorvaSoundVoice {
    int32_t active;
    int32_t slot;      // 0-63
    int32_t position;  // in samples
};

struct ZorvaSound {
    int32_t decoded;               // the level's bank is decoded ("loaded")
    int32_t decoded_record_count;  // slots 0 to this - 1 may hold samples
    int16_t *samples[ZORVA_SOUND_SAMPLE_SLOTS];  // owned by the level loader
    int32_t sample_lengths[ZORVA_SOUND_SAMPLE_SLOTS];
    ZorvaSoundVoice voices[ZORVA_SOUND_VOICES];
    int32_t active_voice_count;
    int32_t playback_admitted;
};

// Clears count samples of out, then adds each active voice's samples from
// its position with saturation and advances it; a voice that ends or has
// nothing valid to play stops. Returns count, or 0 for a null argument or
// count <= 0 (count with a silent block while no bank is decoded).
int zorva_sound_mix(ZorvaSound *sound, int16_t *out, int count);
// The mix as the host's effects stream takes it: 0, with nothing written,
// while the bank is not decoded or no voice is active; else zorva_sound_mix.
int zorva_sound_mix_playing(ZorvaSound *sound, int16_t *out, int count);
