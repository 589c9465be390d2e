// Title C's Macintosh edition as players keep it: a raw CD image (2,352-byte
// sectors) holding an HFS volume, a zip of the CD's files (resource forks
// as "._" AppleDouble members), or loose files on a disk (resource forks as
// extended attributes or "._" files beside them). One record holds what the
// game reads of it: the graphics and dungeon files (both required), the
// music map, the five intro movies with their forks and movie headers, the
// music and sound resource files and both forks of the application.
//
// The volume is addressed in 512-byte blocks, four to a sector, each after
// the sector's 16-byte header. Its catalog is walked leaf node by leaf node;
// a fork is copied through the three extents its file record holds (the
// extents-overflow file is not read), from 1 byte up to 64 MiB. Every length
// and block number the disc gives is checked against the image first.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/containers/tk2_mac_resource.h"

enum : int { TK2_MAC_MOVIE_COUNT = 5, TK2_MAC_SOUND_COUNT = 3 };

// Movie n, sound file n and the application, by their file names.
extern const char *const tk2_mac_movie_names[TK2_MAC_MOVIE_COUNT];  // "Title.MooV", ...
extern const char *const tk2_mac_sound_names[TK2_MAC_SOUND_COUNT];  // "Music", ...
extern const char *const tk2_mac_application_name;                  // "Tarkaneth II"

struct Tk2MacMedia {
    uint8_t *graphics;  // data fork of "Graphics.dat"
    uint64_t graphics_size;
    uint8_t *dungeon;  // data fork of "Dungeon.dat"
    uint64_t dungeon_size;
    uint8_t *music_map;  // data fork of "md.dat", or null
    uint64_t music_map_size;
    uint8_t *movie_data[TK2_MAC_MOVIE_COUNT];  // data forks
    uint64_t movie_data_size[TK2_MAC_MOVIE_COUNT];
    uint32_t movie_data_mask;  // bit n: movie n has a data fork
    uint8_t *movie_fork[TK2_MAC_MOVIE_COUNT];  // resource forks
    uint64_t movie_fork_size[TK2_MAC_MOVIE_COUNT];
    uint32_t movie_fork_mask;
    uint8_t *movie_resource[TK2_MAC_MOVIE_COUNT];  // first 'moov' resource of each fork
    uint64_t movie_resource_size[TK2_MAC_MOVIE_COUNT];
    uint32_t movie_resource_mask;  // bit n: at least 8 bytes that read "moov" at 4
    uint8_t *sound_fork[TK2_MAC_SOUND_COUNT];  // resource forks of "Music", "General.sounds", "Weapon.sounds"
    uint64_t sound_fork_size[TK2_MAC_SOUND_COUNT];
    uint32_t sound_flags;  // 1, 2, 4: that fork present and not empty
    uint8_t *application_data;
    uint64_t application_data_size;
    uint8_t *application_fork;
    uint64_t application_fork_size;
};

// Reads a raw CD image in memory: 0 when both game files were found, -1
// otherwise (the record is then empty).
int tk2_v1_mac_media_read_image(const uint8_t *image, size_t size, Tk2MacMedia *media);
// Reads a zip: the image its CUE sheet names when that member can be
// extracted, else the CD's files as members found by base name. 0 or -1 as
// above.
int tk2_v1_mac_media_read_zip(const char *archive, Tk2MacMedia *media);
// Frees every buffer and clears the record; a null record is ignored.
void tk2_v1_mac_media_free(Tk2MacMedia *media);
// A loose movie file: its data, its resource fork (the attribute
// "user.com.apple.ResourceFork", else the AppleDouble file "._<name>" beside
// it) and the fork's first 'moov' resource. 0 when all three were read, else
// -1 with every output empty. Buffers are malloc'd.
int tk2_v1_mac_media_read_loose_movie(const char *path, uint8_t **data, uint64_t *data_size, uint8_t **fork,
                                      uint64_t *fork_size, uint8_t **movie, uint64_t *movie_size);

namespace tk2_mac {

struct Extent {
    uint16_t start, count;  // in allocation blocks
};

// A file record of the catalog: both fork lengths and their first extents.
struct HfsFile {
    uint32_t data_length, resource_length;
    Extent data[3], resource[3];
};

// The volume of a raw image, as its master directory block places it.
struct HfsVolume {
    const uint8_t *image;
    size_t size;
    uint64_t start;        // 512-byte block where the volume starts
    uint64_t first_alloc;  // first allocation block, in 512-byte blocks from the start
    uint64_t per_alloc;    // 512-byte blocks in one allocation block
    uint64_t catalog_size;
    uint64_t catalog_start;  // allocation block
};

// The first file record in any leaf node of the catalog whose name equals
// `name` (letter case aside): 1, else 0. Names of 32 characters or more
// never match.
int find_file(const uint8_t *catalog, uint64_t size, const char *name, HfsFile *out);
// Among all file records of that name, the one with the most data plus
// resource bytes.
int find_file_largest(const uint8_t *catalog, uint64_t size, const char *name, HfsFile *out);
// A fork of `length` bytes through its three extents: 0 with a new buffer,
// -1 when the length is 0 or above 64 MiB, a block lies outside the image
// or the extents do not cover the length.
int copy_fork(const HfsVolume &volume, uint64_t length, const Extent extents[3], uint8_t **out, uint64_t *out_size);
// A zip member's data and its resource fork from the member "._<name>" (when
// it exists and checks): -1 when the member is missing, else 0.
int read_zip_loose_fork(const char *archive, const char *name, uint8_t **data, uint64_t *data_size, uint8_t **fork,
                        uint64_t *fork_size);
// A whole regular file of 1 byte to 64 MiB: 0, else -1.
int read_loose_file(const char *path, uint8_t **out, uint64_t *out_size);

}  // namespace tk2_mac
