// Title C's Macintosh edition as players keep it: a raw CD image (2,352-byte
// sectors) holding an HFS volume, or a zip of the CD's files. What is read
// here are the data forks the media scan knows the edition by: the game's
// graphics and dungeon files (both required) and the music map (optional).
//
// The volume is addressed in 512-byte blocks, four to a sector, each after
// the sector's 16-byte header. Its catalog is walked leaf node by leaf node;
// a fork is copied through the three extents its file record holds (the
// extents-overflow file is not read), from 1 byte up to 64 MiB. Every length
// and block number the disc gives is checked against the image first.
#pragma once
#include <cstddef>
#include <cstdint>

struct Tk2MacMedia {
    uint8_t *graphics;  // data fork of "Graphics.dat"
    uint64_t graphics_size;
    uint8_t *dungeon;  // data fork of "Dungeon.dat"
    uint64_t dungeon_size;
    uint8_t *music_map;  // data fork of "md.dat", or null
    uint64_t music_map_size;
};

// Reads a raw CD image in memory: 0 when both game files were found, -1
// otherwise (the record is then empty).
int tk2_v1_mac_media_read_image(const uint8_t *image, size_t size, Tk2MacMedia *media);
// Reads a zip: the image its CUE sheet names when that member can be
// extracted, else the members "Graphics.dat", "Dungeon.dat" and "md.dat"
// found by base name. 0 or -1 as above.
int tk2_v1_mac_media_read_zip(const char *archive, Tk2MacMedia *media);
// Frees every buffer and clears the record; a null record is ignored.
void tk2_v1_mac_media_free(Tk2MacMedia *media);
