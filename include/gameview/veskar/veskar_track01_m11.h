// Title D's Track 01 (the title screen's CD-audio track) taken from the
// player's archived disc: a 7z set of the raw images with their CUE sheet,
// or a RAR package whose audio tracks are Ogg files. Every file is checked
// against the known disc before its bytes are kept (the Track 01 against
// the SHA-256 the catalogue knows for the set); a file that fails any
// check leaves no hand-off and no message, and the title screen is silent.
//
// The life cycle plays the kept raw Track 01 while title D's start-up stage
// is 0 and stops it as soon as the stage moves on. An Ogg Track 01 is kept
// but not played: no decoder for it is part of the program yet.
#pragma once
#include <cstddef>
#include <cstdint>

struct M11GameView;

enum : int32_t {
    M11_VESKAR_TRACK01_PATH_SIZE = 1024,
    M11_VESKAR_TRACK01_JAPAN = 1,
    M11_VESKAR_TRACK01_USA = 2,
    M11_VESKAR_TRACK01_RAW = 1,  // 2,352-byte CD-audio sectors
    M11_VESKAR_TRACK01_OGG = 2,
};

struct M11VeskarTrack01 {
    int32_t ready;
    int32_t variant;  // M11_VESKAR_TRACK01_JAPAN or _USA
    int32_t format;   // M11_VESKAR_TRACK01_RAW or _OGG
    char cue_path[M11_VESKAR_TRACK01_PATH_SIZE];
    char audio_path[M11_VESKAR_TRACK01_PATH_SIZE];
    char source_path[M11_VESKAR_TRACK01_PATH_SIZE];
    uint8_t *audio;  // owned
    size_t audio_size;
    uint32_t sector_count;
    int32_t playing;
};

// What an archived Track 01 must be: its name in the CUE sheet, the member
// that is read in its place (the same name, or the Ogg file beside a
// ".wav" name), the data track's sector size, the SHA-256 of the member
// (64 lower-case hex digits) and what it becomes.
struct M11VeskarTrack01Expectation {
    const char *track01_name;
    const char *member_name;
    int32_t data_sector_size;
    const char *sha256_hex;
    int32_t variant;
    int32_t format;
};

// The check both archive routes share once the sheet is read: the sheet
// must parse with tracks 1 (audio), 2 (data, of the expected sector size,
// its file `data_member` in any letter case) and 3 (audio), name the
// expected Track 01, and the member "<archive>::<member>" must hold 1 byte
// to 16 MiB (for raw audio a whole number of sectors) with the expected
// SHA-256. Then the hand-off is replaced by it: 1. Else the hand-off is
// left as it was: 0.
int m11_veskar_bind_track01_from_sheet(M11GameView *view, const char *archive,
                                       const char *cue_path, const char *cue_text,
                                       size_t cue_size, const char *data_member,
                                       const char *source_path,
                                       const M11VeskarTrack01Expectation *expect);

// Track 01 from the CUE sheet of verified media: the hand-off is cleared,
// then, for a ".cue" path (any case) and a Track 02 MD5, filled from the
// sheet and its raw Track 01 (whole 2,352-byte sectors, at most 16 MiB).
// 1 when bound.
int m11_veskar_bind_track01_cdda_handoff(M11GameView *view, const char *cue_path, const char *track02_md5,
                                        const char *source_path);
// "<archive>.7z::<member>" of one of the two known Track 02 digests: the
// set's CUE sheet and raw Track 01 from the same archive. 1 when bound.
int m11_veskar_bind_7z_track01_cdda(M11GameView *view, const char *virtual_path,
                                    const char *track02_md5);
// "<archive>.rar::<member>" of one of the two known Track 02 images: the
// package's CUE sheet (as the media classification finds it) and the Ogg
// file of its Track 01. 1 when bound.
int m11_veskar_bind_archive_track01_cdda(M11GameView *view, const char *virtual_path,
                                         const char *track02_md5);
// Stops the stream, frees the kept audio and clears the hand-off.
void m11_veskar_clear_track01_cdda_handoff(M11GameView *view);
// Plays the kept raw Track 01 while title D's start-up stage is 0, stops it
// otherwise (and for any other title).
void m11_veskar_update_track01_cdda_lifecycle(M11GameView *view);
