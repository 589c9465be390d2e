// Title A's own sound and music request logic: a sound belongs to a map
// square and is heard at a volume that falls with its distance from the
// party; of the requests of one game tick only the loudest (then the most
// important) plays. The music follows the map after a delay. Also the
// stereo volume lookup relative to the party's facing and the plan by which
// a world tick's emissions become sound indexes.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_tick_records.h"

inline constexpr int TK1_SOUND_COUNT = 35;
inline constexpr int TK1_MUSIC_MAP_COUNT = 14;

// The original program's 6-byte sound row.
struct Tk1SoundRow {
    uint16_t graphics_item;
    uint8_t frequency;
    uint8_t priority;
    uint8_t loud_distance;
    uint8_t soft_distance;
};
static_assert(sizeof(Tk1SoundRow) == 6);

struct Tk1SoundState {
    Tk1SoundRow rows[TK1_SOUND_COUNT];
    int16_t pending_sound;   // -1 none
    int16_t pending_volume;  // 0-3
    int16_t party_x;
    int16_t party_y;
    uint16_t party_direction;  // 0-3
    int16_t party_map;
    uint16_t music_map[TK1_MUSIC_MAP_COUNT];
    uint16_t current_music_map;  // 0xFFFF none
    uint16_t target_song;
    uint16_t playing_song;  // 0xFFFF none
    int32_t change_delay;   // -1 idle
    uint32_t music_on;
    uint32_t music_on_applied;
    uint32_t level_a;  // 255, 255 and 128 after initialisation; unused here
    uint32_t level_b;
    uint32_t level_c;
    int32_t last_played;  // -1 none
    uint32_t request_count;
    uint32_t play_count;
    uint32_t pending_play_count;
};

// Plan of one emission: kind 6 plays the sound index.
struct Tk1AudioEmissionPlan {
    int32_t kind;  // 0 nothing, 6 play
    int16_t sound_index;
};

void TK1_Sound_Init(Tk1SoundState *state);
void TK1_Sound_SetPartyPosition(Tk1SoundState *state, int x, int y, int direction, int map);
// Mode 0 plays at once; other modes (but -1, which is ignored) compete for
// the pending slot.
void TK1_Sound_RequestPlay(Tk1SoundState *state, int sound, int x, int y, int mode);
void TK1_Sound_PlayPending(Tk1SoundState *state);
// Left then right volume of a square; 1 when it lies within 12 squares.
int TK1_Sound_GetVolume(const Tk1SoundState *state, int x, int y, uint8_t volumes[2]);
int TK1_Sound_GetLastPlayedIndex(const Tk1SoundState *state);
const Tk1SoundRow *TK1_Sound_GetSoundData(const Tk1SoundRow *table, int sound);
const Tk1SoundRow *TK1_Sound_GetDefaultSoundData(int sound);
const char *TK1_Sound_Name(int sound);

void TK1_Music_SetOn(Tk1SoundState *state, int on);
void TK1_Music_Toggle(Tk1SoundState *state);
int TK1_Music_IsOn(const Tk1SoundState *state);
void TK1_Music_SetTrack(Tk1SoundState *state, int music_map_index);
void TK1_Music_Update(Tk1SoundState *state);
void TK1_Music_Stop(Tk1SoundState *state);

int TK1_V1_BuildAudioEmissionPlanPc34(const Tk1TickEmission *emission, Tk1AudioEmissionPlan *plan);
