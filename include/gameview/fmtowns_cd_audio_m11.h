// Game view: the FM Towns CD audio of titles A and B, read straight from
// the player's CD image (a cue sheet and the raw image beside it, loose or
// in a zip archive).
//
// The cue sheet is the player's file: its track starts decide which bytes
// of the image are played, so the range is computed in 64 bits and checked
// against the image before anything is copied.
#pragma once
#include <cstddef>
#include <cstdint>

struct M11GameView;

// The byte range of audio track `track` in an image of `image_size` bytes
// whose cue sheet is `cue` (1 to 65,536 bytes): the sheet must list at least
// 20 tracks and the track must be one of them, start after sector 0 and not
// before track 2. The data track's sectors hold 2,048 bytes, the audio
// tracks' 2,352. The track runs to the next track's start, or to the end of
// the image for the last one. 1 with a non-empty range inside the image;
// 0 otherwise (a start at or past the end of the image included), with
// both outputs 0.
int m11_fmtowns_cd_track_range(const char *cue, size_t cue_size, uint64_t image_size,
                               int32_t track, uint64_t *offset, uint64_t *length);

// Reads the single ".cue" file of a folder (else, with search_parent, of its
// parent folder) and the image file it names, beside it: a plain file name
// (no "/", "\\" or ".."), so a sheet cannot make it read elsewhere. 1 with
// both owned buffers (free them with std::free); 0 with both null.
int m11_read_loose_fmtowns_cue_media(const char *folder, int search_parent, uint8_t **cue,
                                     size_t *cue_size, uint8_t **image, size_t *image_size);

// Plays title A FM Towns CD track `track` (2 or more) once: whatever track
// plays is stopped, the image is found from the launch's dungeon path (an
// archive member "archive::member" or a loose file) and the track's bytes
// are handed to the CD-audio stream. Nothing without the FM Towns edition.
// 1 when the track plays.
int m11_tk1_dispatch_fmtowns_cdda(M11GameView *view, int32_t track);

// Title B's FM Towns CD track `track` (2-31) of the edition's disc: the
// single ".cue" file of the edition folder (no parent folder searched), or
// of the folder of the disc image the edition was started from, and the
// image it names; or a zip holding both. The sheet must list exactly
// the disc's 30 tracks. Whatever title B track plays is stopped first; the
// track plays once, and its remaining time is counted in 55 ms steps.
// Nothing for other editions. 1 when the track plays.
int m11_rqz_dispatch_fmtowns_cdda_track(M11GameView *view, int32_t track);
// Stops title B's FM Towns CD track when one plays.
void m11_rqz_stop_fmtowns_cdda(M11GameView *view);
// The one ".cue" file of a folder, in any letter case: 1 with its path; 0
// when there is none or more than one.
int m11_find_single_cue_file(const char *folder, char *out, size_t size);
