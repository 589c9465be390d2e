// Music of the audio host: title A's original song from SONG.DAT assembled
// into one looping buffer and streamed in one-second top-ups (a WAV file may
// replace its samples), whole CD-audio tracks looped by the CD stream's pull
// callback, and the sound of title C's Macintosh intro movie.
#pragma once
#include <cstdint>

#include "shared/audio/audio_m11.h"

// Title music.
int M11_Audio_SetTitleMusicEnabled(M11AudioState *state, int on);
int M11_Audio_TitleMusicEnabled(const M11AudioState *state);
// Starts the title music from its beginning; 1 when it plays (or waits for
// the host to resume).
int M11_Audio_PlayTitleMusic(M11AudioState *state);
// Keeps the title music topped up; call every frame while it should play.
// 0 when it had to stop.
int M11_Audio_PumpTitleMusic(M11AudioState *state);
int m11_refill_title_music(M11AudioState *state);
void m11_stop_original_music(M11AudioState *state);
// Installs a WAV file (at most 60 seconds) as the title music's samples;
// NULL or "" removes the override.
int M11_Audio_SetTitleMusicOverrideWav(M11AudioState *state, const char *path);
// Drops the current song and loads SONG.DAT from the path (plain or "::");
// 1 when the song is available.
int M11_Audio_BindOriginalSongPath(M11AudioState *state, const char *path);
int m11_load_original_song_path(M11AudioState *state, const char *path);
int M11_Audio_OriginalSongAvailable(const M11AudioState *state);
// Records the track; track 0 stops the title music.
int M11_Audio_RequestSourceMusicTrack(M11AudioState *state, int track);

// CD audio: 16-bit little-endian stereo at 44,100 Hz.
int M11_Audio_ConvertRedBookPcmToS16Le(const uint8_t *source, uint8_t *destination,
                                       int64_t length);
// Replaces whatever the CD stream plays with the track; with loop set the
// track repeats seamlessly.
int M11_Audio_PlayCdda(M11AudioState *state, const uint8_t *pcm, int64_t length, int loop);
// The CD stream's pull callback (audio thread).
void m11_cdda_repeat_callback(void *userdata, PLAT_AudioStream *stream, int additional_amount,
                              int total_amount);
int M11_Audio_PauseCdda(M11AudioState *state);
int M11_Audio_ResumeCdda(M11AudioState *state);
int M11_Audio_StopCdda(M11AudioState *state);

// Movie sound: signed 16-bit mono at 1-200,000 Hz.
int M11_Audio_PlayTk2MacMoviePcm(M11AudioState *state, const int16_t *samples, int count,
                                 int rate);
int M11_Audio_StopTk2MacMovie(M11AudioState *state);
int M11_Audio_Tk2MacMovieDrained(M11AudioState *state);
