// The player's own music and ambience: the soundtrack choice (original,
// the remastered set beside the program, or a custom folder) with the
// lookup of one track's WAV file, and the ambient-sound settings with the
// lookup of the file for the current ambient context.
#pragma once
#include <cstddef>
#include <cstdint>

enum M11SoundtrackKind : int32_t {
    M11_SOUNDTRACK_ORIGINAL = 0,
    M11_SOUNDTRACK_REMASTERED = 1,
    M11_SOUNDTRACK_CUSTOM = 2,
};

// Track lookup results.
enum : int32_t {
    M11_TRACK_NOT_WANTED = 0,
    M11_TRACK_FOUND = 1,
    M11_TRACK_MISSING = 2,
};

const char *M11_Soundtrack_GetLabel(int kind);
int M11_Soundtrack_IsValid(int kind);
// "$HOME/.glimmerak/music"; 1 when HOME is set and the text fits, else an
// empty buffer and 0.
int M11_Soundtrack_GetDefaultCustomDir(char *buffer, size_t capacity);
// M11_TRACK_: not wanted (original music or no name), found (result holds
// the file's physical path) or wanted but missing.
int M11_Soundtrack_GetTrackPath(int kind, const char *track_name, const char *custom_folder,
                                char *result, size_t capacity);
// 1 when folder/name.wav is a regular file and its physical path fits.
int probe_with_extensions(const char *folder, const char *name, char *result, size_t capacity);

// Ambient contexts 0 "None", 1 "Underground", 2 "Combat", 3 "Quiet".
void M11_Ambient_SetEnabled(int on);
int M11_Ambient_GetEnabled(void);
void M11_Ambient_SetVolume(int volume);  // clamped to 0-100
int M11_Ambient_GetVolume(void);
void M11_Ambient_SetContext(int context);  // above 3 counts as 0
int M11_Ambient_GetContext(void);
void M11_Ambient_SetDirectory(const char *folder);  // NULL or "" clears it
const char *M11_Ambient_GetDirectory(void);
// The resolved file for the current context, "" when none.
const char *M11_Ambient_GetActivePath(void);
const char *M11_Ambient_GetContextLabel(int context);
// The context's file stem; 1 when it fits (0 for context 0).
int M11_Ambient_ResolveContextName(int context, char *buffer, size_t capacity);
// Nothing plays ambient sound yet; kept so the frame loop has its call.
void M11_Ambient_Tick(void);
