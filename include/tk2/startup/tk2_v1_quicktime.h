// Title C's Macintosh intro movies are classic QuickTime movies: the media
// ("mdat") in the file's data fork, the movie header ("moov") as a resource
// in its resource fork. A movie view joins the two into one buffer laid out
// as a QuickTime file would be, and the atom readers below find the video
// and sound tracks in it and locate their samples.
//
// Atoms are big-endian: a 32-bit size, four characters, the payload. Size 0
// runs to the end of the enclosing data; size 1 puts a 64-bit size after the
// type. Nothing an atom says is followed before it is checked against the
// buffer it lies in.
#pragma once
#include <cstddef>
#include <cstdint>

struct Tk2MacMovieView {
    uint8_t *buffer;  // owned: the "moov" resource, then the "mdat" atom
    uint64_t size;
    uint64_t reserved;
    uint64_t moov_size;
};

// 0 when the view was built from a data fork holding an "mdat" atom in its
// first 64 bytes and a "moov" resource; -1 otherwise, the view cleared.
int tk2_v1_mac_movie_view_build(const uint8_t *data, size_t data_size, const uint8_t *moov, size_t moov_size,
                                Tk2MacMovieView *view);
void tk2_v1_mac_movie_view_free(Tk2MacMovieView *view);
// Adds delta to every chunk offset below limit of the "stco" and "co64"
// tables inside the atoms, where the sum still fits.
void mac_movie_rebase_atoms(uint8_t *atoms, uint64_t size, uint64_t delta, uint64_t limit);

// 1 with the payload of an atom whose size field matches its size.
int qt_payload(const uint8_t *atom, uint64_t size, const uint8_t **payload, uint64_t *payload_size);
// 1 with the n-th (from 0) atom of that type among those filling data.
int qt_child(const uint8_t *data, uint64_t size, const char type[4], const uint8_t **atom, uint64_t *atom_size,
             int n);
// 1 with the payload of the atom's first child of that type.
int qt_child_payload(const uint8_t *atom, uint64_t size, const char type[4], const uint8_t **payload,
                     uint64_t *payload_size);

// One track, as far as a movie needs it.
struct Tk2QtTrack {
    const uint8_t *stsd, *stts, *stsc, *stsz, *stco;  // payloads
    uint64_t stsd_size, stts_size, stsc_size, stsz_size, stco_size;
    int32_t co64;  // 1: the chunk offsets are 64-bit
    uint32_t time_scale;
    uint32_t format;  // four characters, big-endian
    uint16_t width, height, depth;
    uint16_t channels;
    uint32_t bits;
    uint32_t rate;  // integer part
    uint32_t sample_count;
    uint32_t sample_duration;  // first entry, in time-scale units
    int32_t video;
};

// 1 when the movie's first "moov" holds a valid video and a valid sound
// track and no track of another kind.
int qt_find_tracks(const uint8_t *movie, uint64_t size, Tk2QtTrack *video, Tk2QtTrack *sound);

struct Tk2QtSample {
    uint32_t format;
    uint16_t width, height;
    uint8_t reserved[4];
    uint32_t time_scale;
    uint64_t sample_count;
    const uint8_t *data;  // into the movie buffer
    uint64_t size;
};

// 1 with sample n of the track when it and every sample before it in its
// chunks lie inside the buffer.
int qt_sample(const uint8_t *movie, uint64_t size, const Tk2QtTrack *track, uint64_t n, Tk2QtSample *out);

struct Tk2QuickTimeInfo {
    uint32_t video_format;
    uint32_t audio_format;
    uint16_t width, height, depth;
    uint16_t channels;
    uint16_t bits;
    uint8_t reserved[2];
    uint32_t audio_sample_rate;
    uint32_t video_sample_count;
    uint32_t audio_sample_count;
    uint32_t video_time_scale;
    uint32_t audio_time_scale;
    uint32_t video_sample_duration;
    uint32_t audio_sample_duration;
};

int tk2_v1_mac_quicktime_inspect(const uint8_t *movie, uint64_t size, Tk2QuickTimeInfo *info);
int tk2_v1_mac_quicktime_video_sample(const uint8_t *movie, uint64_t size, uint64_t n, Tk2QtSample *out);
int tk2_v1_mac_quicktime_audio_sample(const uint8_t *movie, uint64_t size, uint64_t n, Tk2QtSample *out);
// 1 when count equals the sound track's sample count and the file offset of
// every sample was written.
int tk2_v1_mac_quicktime_audio_offsets(const uint8_t *movie, uint64_t size, uint64_t *offsets, uint64_t count);
