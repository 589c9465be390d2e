/*
 * Picks a music track for each map, starts it after a delay and sends play and pause orders to a
 * host through callbacks. A song record must first be bound from a data file whose MD5, manifest
 * and sequence are checked; the calls that act on music check the record again and return 0 if it
 * fails. Setting a map just arms a countdown in the shared state, and repeated update calls run it
 * down and start the track. A direct play call skips the countdown.
 */
#include "tk1/view/tk1_music.h"

#include <cstdio>
#include <cstring>

#include "shared/media/asset_md5.h"

// Indexed by map. Maps 3 and 5 share track 6, so a move between them needs no restart.
const int32_t kMapToTrackPc34[kTk1V1MusicMapCount] = {2, 14, 9, 6, 11, 6, 5, 12, 15, 16, 17, 10, 19, 3};

namespace {

constexpr uint16_t kSignature = 0x8001;
constexpr uint64_t kFileSize = 162482;

void receipt(const Tk1V1SongRecord *song, const Tk1V1MusicState *state, int32_t routine, int32_t track,
             int32_t map, Tk1V1MusicReceipt *out) {
    if (!out) return;
    *out = Tk1V1MusicReceipt{};
    out->ok = 1;
    out->valid = 1;
    out->routine = routine;
    out->track = track;
    out->map_index = map;
    out->sequence_count = song->sequence_count;
    std::memcpy(out->md5, song->md5, sizeof out->md5);
    out->md5[32] = '\0';
    out->further = song->further;
    (void)state;
}

}  // namespace

void tk1_v1_f0740_f0743_music_state_init_pc34(Tk1V1MusicState *state) {
    if (!state) return;
    state->enabled = 1;
    state->paused = 0;
    // -1 means no map, so a first change to map 0 still counts as a change.
    state->map_index = -1;
    state->selected_track = -1;
    state->playing_track = -1;
    state->start_countdown = -1;
}

int tk1_v1_f0740_f0743_song_valid_pc34(const Tk1V1SongRecord *song) {
    // 33 characters cover the 32 digits and the terminator, so a longer string does not match.
    if (!song || !song->bound || std::strncmp(song->md5, kTk1V1SongDatMd5, 33) != 0) return 0;
    const V1SongManifest &m = song->manifest;
    if (m.signature != kSignature || m.item_count != 10 || m.file_size != kFileSize) return 0;
    if (!song->sequence_valid || song->sequence_count < 1 || song->sequence_count > V1_SONG_SEQUENCE_MAX) return 0;
    for (int32_t i = 0; i < song->sequence_count; ++i) {
        const uint16_t entry = song->sequence[i];
        // The first entry with the top bit set ends the sequence and decides the result. 0x8001
        // passes because its low bits give 1; 0x800A fails because they give 10.
        if (entry & 0x8000) return (entry & 0x7FFF) <= 9 ? 1 : 0;
        if (entry < 1 || entry > 9) return 0;
    }
    return 0;  // no end entry within the count
}

int tk1_v1_f0740_f0743_bind_song_dat_pc34(const char *path, Tk1V1SongRecord *song) {
    if (!song) return 0;
    // Cleared first so that a failed bind leaves the record unbound, even if it held a song
    // before.
    std::memset(song, 0, sizeof *song);
    if (!path || asset_file_matches_md5(path, kTk1V1SongDatMd5) != 1) return 0;
    char error[128];
    V1SongSequence sequence{};
    if (!V1_Song_ParseManifest(path, &song->manifest, error, sizeof error) ||
        !V1_Song_DecodeSequence(path, &song->manifest, &sequence, error, sizeof error)) {
        std::memset(song, 0, sizeof *song);
        return 0;
    }
    // A longer sequence is cut to the array's size; the check below then rejects it unless an end
    // entry lies in the kept part.
    const uint32_t count = sequence.count > (uint32_t)V1_SONG_SEQUENCE_MAX ? V1_SONG_SEQUENCE_MAX : sequence.count;
    std::memcpy(song->sequence, sequence.entries, count * sizeof(uint16_t));
    song->sequence_count = (int32_t)count;
    song->sequence_valid = sequence.terminated ? 1 : 0;
    std::snprintf(song->md5, sizeof song->md5, "%s", kTk1V1SongDatMd5);
    song->further = 0;
    song->bound = 1;
    if (!tk1_v1_f0740_f0743_song_valid_pc34(song)) {
        std::memset(song, 0, sizeof *song);
        return 0;
    }
    return 1;
}

int tk1_v1_f0740_music_pause_pc34(const Tk1V1SongRecord *song, Tk1V1MusicState *state,
                                  const Tk1V1MusicHost *host, Tk1V1MusicReceipt *out) {
    if (!state || !tk1_v1_f0740_f0743_song_valid_pc34(song) || !host || !host->pause) return 0;
    host->pause(host->user_data);
    // The countdown is left alone, so a pending start can still play later and clear this flag.
    state->paused = 1;
    receipt(song, state, 740, state->playing_track, state->map_index, out);
    return 1;
}

int tk1_v1_f0741_play_game_music_pc34(const Tk1V1SongRecord *song, Tk1V1MusicState *state,
                                      int32_t track, const Tk1V1MusicHost *host, Tk1V1MusicReceipt *out) {
    if (!state || !tk1_v1_f0740_f0743_song_valid_pc34(song) || !host || !host->play) return 0;
    host->play(host->user_data, track, song->sequence);
    state->selected_track = track;
    state->playing_track = track;
    // Drops a pending map start, which would otherwise replace this track some updates later.
    state->start_countdown = -1;
    state->paused = 0;
    receipt(song, state, 741, track, state->map_index, out);
    return 1;
}

int tk1_v1_f0742_set_map_track_pc34(const Tk1V1SongRecord *song, Tk1V1MusicState *state, int32_t map,
                                    Tk1V1MusicReceipt *out) {
    if (!state || !tk1_v1_f0740_f0743_song_valid_pc34(song)) return 0;
    // Asking again for the current map returns 0, so repeated calls do not rearm the countdown.
    if (map < 0 || map >= kTk1V1MusicMapCount || !state->enabled || map == state->map_index) return 0;
    state->map_index = map;
    state->selected_track = kMapToTrackPc34[map];
    // The old track plays on meanwhile: 100 updates bring this to 0 and the next one starts the
    // new track.
    state->start_countdown = 100;
    receipt(song, state, 742, state->selected_track, map, out);
    return 1;
}

int tk1_v1_f0743_update_music_pc34(const Tk1V1SongRecord *song, Tk1V1MusicState *state,
                                   const Tk1V1MusicHost *host, Tk1V1MusicReceipt *out) {
    if (!state || !tk1_v1_f0740_f0743_song_valid_pc34(song)) return 0;
    if (!state->enabled) {
        if (host && host->pause) host->pause(host->user_data);
        state->paused = 1;
        // Forgetting the map lets the same map be set again once music is enabled.
        state->map_index = -1;
        state->selected_track = -1;
        state->playing_track = -1;
        state->start_countdown = -1;
        receipt(song, state, 743, -1, -1, out);
        return 1;
    }
    if (state->start_countdown > 0) {
        --state->start_countdown;
        receipt(song, state, 743, state->selected_track, state->map_index, out);
        return 1;
    }
    if (state->start_countdown == 0) {
        // Returning here leaves the countdown at 0, so a start that lacked a play callback is
        // tried again on the next update.
        if (state->selected_track < 0 || state->selected_track == state->playing_track || !host || !host->play) {
            return 0;
        }
        host->play(host->user_data, state->selected_track, song->sequence);
        state->playing_track = state->selected_track;
        state->start_countdown = -1;
        state->paused = 0;
        receipt(song, state, 743, state->playing_track, state->map_index, out);
        return 1;
    }
    return 0;
}
