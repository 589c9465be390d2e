/*
 * Decides which sound and which song a session has chosen, leaving the results in Tk1SoundState as
 * last_played and playing_song. A sound request is weighed by its distance from the party, then
 * recorded at once or kept as the single pending sound until TK1_Sound_PlayPending takes it. Music
 * runs beside this: TK1_Music_SetTrack starts a countdown and repeated TK1_Music_Update calls
 * carry it to the song change. TK1_Sound_Init has to run first, and the party position must be
 * current before distances or volumes are worked out.
 */
#include "tk1/rules/tk1_sound_state.h"

#include <cstdlib>

namespace {

// The index is the sound number and must match kNames; the four champion damage sounds must stay
// at 9 to 12, where TK1_V1_BuildAudioEmissionPlanPc34 looks for them.
const Tk1SoundRow kDefaultRows[TK1_SOUND_COUNT] = {
    {671, 112, 11, 3, 6},  {672, 112, 15, 0, 3},  {673, 112, 72, 3, 6},  {673, 145, 72, 3, 6},
    {674, 112, 10, 3, 6},  {675, 112, 99, 3, 7},  {675, 112, 98, 0, 4},  {677, 112, 110, 3, 6},
    {678, 112, 2, 3, 6},   {679, 112, 80, 3, 6},  {680, 112, 82, 3, 6},  {681, 112, 84, 3, 6},
    {682, 112, 86, 3, 6},  {684, 112, 40, 2, 4},  {685, 112, 70, 1, 4},  {687, 138, 75, 3, 6},
    {683, 112, 95, 3, 6},  {707, 138, 106, 0, 4}, {704, 138, 105, 0, 4}, {690, 112, 57, 3, 5},
    {691, 112, 52, 3, 5},  {692, 112, 50, 3, 5},  {693, 112, 96, 2, 4},  {688, 112, 60, 3, 5},
    {708, 138, 56, 0, 4},  {689, 112, 55, 3, 5},  {709, 138, 58, 0, 4},  {710, 112, 53, 0, 4},
    {701, 138, 24, 0, 4},  {702, 138, 21, 0, 4},  {703, 138, 23, 0, 4},  {705, 138, 27, 0, 4},
    {706, 138, 28, 0, 4},  {711, 138, 29, 0, 4},  {712, 150, 22, 0, 4},
};

const char *const kNames[TK1_SOUND_COUNT] = {
    "Metallic Thud",
    "Switch",
    "Door Rattle",
    "Door Rattle (Entrance)",
    "Wooden Thud",
    "Strong Explosion",
    "Weak Explosion",
    "Scream",
    "Swallow",
    "Champion 0 Damaged",
    "Champion 1 Damaged",
    "Champion 2 Damaged",
    "Champion 3 Damaged",
    "Combat",
    "Buzz (Teleporter)",
    "Party Damaged",
    "Spell",
    "War Cry",
    "Blow Horn",
    "Attack: Screamer/Oitu",
    "Attack: Scorpion",
    "Attack: Worm",
    "Attack: Revorer",
    "Attack: Pain Rat",
    "Attack: Rockpile",
    "Attack: Mummy/Ghost",
    "Attack: Water Elemental",
    "Attack: Couatl",
    "Move: Animated Armour",
    "Move: Couatl/Wasp",
    "Move: Mummy/Trolin",
    "Move: Screamer/Rock",
    "Move: Slime/Water",
    "Move: Red Dragon",
    "Move: Skeleton",
};

const uint16_t kInitialMusicMap[TK1_MUSIC_MAP_COUNT] = {2, 14, 9, 6, 11, 6, 5, 12, 15, 16, 17, 10, 19, 3};

// Row: forward offset -12..12; column: lateral offset -12..12.
const uint8_t kVolumeTable[25][25] = {
    {1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 4, 4, 4, 4, 4},
    {1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 5, 6, 6, 6, 6, 5, 5, 5, 5, 5, 5, 4, 4, 4},
    {1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 4, 5, 6, 6, 6, 6, 6, 6, 5, 5, 5, 5, 5, 4, 4},
    {1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 4, 5, 7, 7, 7, 7, 6, 6, 6, 6, 5, 5, 5, 5, 4},
    {1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 4, 5, 8, 8, 7, 7, 7, 7, 6, 6, 6, 5, 5, 5, 4},
    {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 4, 6, 9, 9, 8, 8, 8, 7, 7, 6, 6, 6, 5, 5, 5},
    {1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 4, 6, 10, 10, 10, 9, 8, 8, 7, 7, 6, 6, 5, 5, 5},
    {1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 4, 7, 12, 12, 11, 10, 9, 9, 8, 7, 7, 6, 6, 5, 5},
    {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 4, 7, 15, 14, 13, 12, 11, 9, 8, 8, 7, 6, 6, 5, 5},
    {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 4, 8, 20, 19, 16, 14, 12, 10, 9, 8, 7, 7, 6, 6, 5},
    {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 4, 8, 29, 26, 21, 16, 13, 11, 10, 8, 7, 7, 6, 6, 5},
    {1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 4, 8, 58, 41, 26, 19, 14, 12, 10, 9, 8, 7, 6, 6, 5},
    {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 6, 64, 58, 29, 20, 15, 12, 10, 9, 8, 7, 6, 6, 5},
    {0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 3, 6, 41, 29, 19, 13, 10, 8, 7, 6, 6, 5, 5, 4, 4},
    {0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 3, 6, 21, 19, 15, 12, 10, 8, 7, 6, 5, 5, 4, 4, 4},
    {0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 3, 6, 14, 13, 12, 10, 9, 7, 7, 6, 5, 5, 4, 4, 4},
    {0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 5, 11, 10, 10, 9, 8, 7, 6, 6, 5, 5, 4, 4, 4},
    {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 5, 9, 8, 8, 7, 7, 6, 6, 5, 5, 4, 4, 4, 4},
    {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 5, 7, 7, 7, 7, 6, 6, 5, 5, 5, 4, 4, 4, 4},
    {0, 1, 1, 1, 1, 1, 1, 2, 2, 1, 3, 4, 6, 6, 6, 6, 6, 5, 5, 5, 4, 4, 4, 4, 3},
    {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 4, 6, 6, 5, 5, 5, 5, 5, 4, 4, 4, 4, 3, 3},
    {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 4, 5, 5, 5, 5, 5, 4, 4, 4, 4, 4, 3, 3, 3},
    {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 5, 5, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3},
    {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3},
    {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3},
};

}  // namespace

void TK1_Sound_Init(Tk1SoundState *state) {
    if (!state) return;
    *state = Tk1SoundState{};
    for (int i = 0; i < TK1_SOUND_COUNT; ++i) state->rows[i] = kDefaultRows[i];
    // Zero is a valid sound and a valid music map entry, so -1 and 0xFFFF stand for none; a
    // change_delay of -1 means that no countdown is running.
    state->pending_sound = -1;
    state->pending_volume = 0;
    for (int i = 0; i < TK1_MUSIC_MAP_COUNT; ++i) state->music_map[i] = kInitialMusicMap[i];
    state->current_music_map = 0xFFFF;
    state->target_song = 0xFFFF;
    state->playing_song = 0xFFFF;
    state->change_delay = -1;
    state->music_on = 1;
    state->music_on_applied = 1;
    state->level_a = 255;
    state->level_b = 255;
    state->level_c = 128;
    state->last_played = -1;
}

void TK1_Sound_SetPartyPosition(Tk1SoundState *state, int x, int y, int direction, int map) {
    if (!state) return;
    state->party_x = (int16_t)x;
    state->party_y = (int16_t)y;
    state->party_direction = (uint16_t)direction;
    state->party_map = (int16_t)map;
}

// Mode -1 drops the request uncounted, mode 0 records it as played at once, and another mode
// competes for the one pending slot. request_count rises before the distance test, so requests out
// of earshot are counted too.
void TK1_Sound_RequestPlay(Tk1SoundState *state, int sound, int x, int y, int mode) {
    if (!state || sound < 0 || sound >= TK1_SOUND_COUNT || mode == -1) return;
    ++state->request_count;
    const Tk1SoundRow &row = state->rows[sound];
    const int d = std::abs(x - state->party_x) + std::abs(y - state->party_y);
    if (d > row.soft_distance) return;
    int volume;
    if (d < row.loud_distance) {
        volume = 3;
    } else {
        // One step is lost per square beyond the loud range: with loud_distance 3 and
        // soft_distance 6, distances 3 to 6 give 3, 2, 1 and 0. The clamp matters for wider gaps,
        // such as loud 0 and soft 4, where distance 4 would give -1.
        const int v = row.loud_distance - d;
        volume = (v < -3 ? -3 : v) + 3;
    }
    if (mode == 0) {
        state->last_played = sound;
        ++state->play_count;
        return;
    }
    // A louder request wins, and at equal volume a higher priority wins; a full tie keeps the
    // earlier request. The empty-slot test has to come first, since it keeps -1 from indexing rows
    // and lets a request of volume 0 enter an empty slot.
    const bool replace =
        state->pending_sound < 0 || state->pending_volume < volume ||
        (state->pending_volume == volume &&
         state->rows[state->pending_sound].priority < row.priority);
    if (replace) {
        state->pending_sound = (int16_t)sound;
        state->pending_volume = (int16_t)volume;
    }
}

void TK1_Sound_PlayPending(Tk1SoundState *state) {
    if (!state || state->pending_sound < 0) return;
    state->last_played = state->pending_sound;
    ++state->play_count;
    ++state->pending_play_count;
    state->pending_sound = -1;
    state->pending_volume = 0;
}

// Turns the map offset into the party's view, r choosing the row of kVolumeTable and c the column,
// then reads that row twice with the column mirrored. With the party at 10,10, direction 0 and a
// sound at 13,10, c is 3 and r is 0, so columns 9 and 15 of row 12 give 2 and 20. A return of 0
// leaves volumes unwritten.
int TK1_Sound_GetVolume(const Tk1SoundState *state, int x, int y, uint8_t volumes[2]) {
    if (!state || !volumes) return 0;
    int c, r;
    switch (state->party_direction) {
    case 0: c = x - state->party_x; r = y - state->party_y; break;
    case 1: c = y - state->party_y; r = state->party_x - x; break;
    case 2: c = state->party_x - x; r = state->party_y - y; break;
    case 3: c = state->party_y - y; r = x - state->party_x; break;
    default: return 0;
    }
    if (r < -12 || r > 12 || c < -12 || c > 12) return 0;
    volumes[0] = kVolumeTable[r + 12][-c + 12];
    volumes[1] = kVolumeTable[r + 12][c + 12];
    return 1;
}

int TK1_Sound_GetLastPlayedIndex(const Tk1SoundState *state) {
    return state ? state->last_played : -1;
}

const Tk1SoundRow *TK1_Sound_GetSoundData(const Tk1SoundRow *table, int sound) {
    if (!table || sound < 0 || sound >= TK1_SOUND_COUNT) return nullptr;
    return &table[sound];
}

const Tk1SoundRow *TK1_Sound_GetDefaultSoundData(int sound) {
    return TK1_Sound_GetSoundData(kDefaultRows, sound);
}

const char *TK1_Sound_Name(int sound) {
    return sound >= 0 && sound < TK1_SOUND_COUNT ? kNames[sound] : "Unknown";
}

// The change takes effect in TK1_Music_Update, which compares music_on with music_on_applied.
// Switching off and on again between two updates therefore leaves the song untouched.
void TK1_Music_SetOn(Tk1SoundState *state, int on) {
    if (state) state->music_on = on ? 1u : 0u;
}

void TK1_Music_Toggle(Tk1SoundState *state) {
    if (state) state->music_on = state->music_on ? 0u : 1u;
}

int TK1_Music_IsOn(const Tk1SoundState *state) { return state && state->music_on ? 1 : 0; }

// Asking for the current entry again is ignored, so repeated requests do not restart the
// countdown. A different entry during the countdown replaces the target and starts it afresh.
void TK1_Music_SetTrack(Tk1SoundState *state, int music_map_index) {
    if (!state || !state->music_on || music_map_index < 0 || music_map_index >= TK1_MUSIC_MAP_COUNT ||
        music_map_index == state->current_music_map) {
        return;
    }
    state->current_music_map = (uint16_t)music_map_index;
    state->target_song = state->music_map[music_map_index];
    state->change_delay = 100;
}

void TK1_Music_Update(Tk1SoundState *state) {
    if (!state) return;
    if (state->music_on != state->music_on_applied) {
        state->music_on_applied = state->music_on;
        if (!state->music_on) {
            // Forgetting the current entry lets TK1_Music_SetTrack accept the same one after music
            // is turned on again; until such a call, no song starts.
            state->playing_song = 0xFFFF;
            state->current_music_map = 0xFFFF;
            state->target_song = 0xFFFF;
            state->change_delay = -1;
            return;
        }
    }
    if (!state->music_on) return;
    // The countdown is measured in updates: from 100, updates 1 to 100 bring it to 0 and update
    // 101 changes the song. The old song stays in playing_song meanwhile, and the final -1 is a
    // value neither branch acts on.
    if (state->change_delay == 0) {
        if (state->playing_song != state->target_song) state->playing_song = state->target_song;
        state->change_delay = -1;
    } else if (state->change_delay > 0) {
        --state->change_delay;
    }
}

// Ends the song and a running countdown but keeps current_music_map, so TK1_Music_SetTrack still
// regards that entry as the current one.
void TK1_Music_Stop(Tk1SoundState *state) {
    if (!state) return;
    state->playing_song = 0xFFFF;
    state->change_delay = -1;
}

// The plan is reset before the emission is examined, so a return of 0 leaves kind 0 and
// sound_index -1. A sound number passes through up to 34, the last table row; a damaged champion
// is mapped to a row of its own, for example champion 2 to 11.
int TK1_V1_BuildAudioEmissionPlanPc34(const Tk1TickEmission *emission, Tk1AudioEmissionPlan *plan) {
    if (!plan) return 0;
    plan->kind = 0;
    plan->sound_index = -1;
    if (!emission) return 0;
    if (emission->kind == TK1_EMIT_SOUND && emission->args[0] <= 34) {
        plan->kind = 6;
        plan->sound_index = (int16_t)emission->args[0];
        return 1;
    }
    if (emission->kind == TK1_EMIT_CHAMPION_DAMAGED && emission->args[0] <= 3) {
        plan->kind = 6;
        plan->sound_index = (int16_t)(9 + emission->args[0]);
        return 1;
    }
    return 0;
}
