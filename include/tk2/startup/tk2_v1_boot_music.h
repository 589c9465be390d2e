// Which music track belongs to a place in each title C edition, and the FM
// Towns disc's CD audio tracks.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/startup/tk2_v1_boot_profile.h"

// 1 with the track; 0 with track -1 (no table, no entry, or an edition
// without one). The FM Towns table is looked up by the map's level byte and
// the party's absolute x and y.
int tk2_v1_boot_music_track_for_level(const Tk2BootProfile *profile, int map_or_level, int x, int y,
                                      int *track);
// 1 with the track when the PC song list holds one for the map.
int tk2_v1_boot_songlist_track_for_map(const Tk2BootProfile *profile, int map, int *track);

// 1 when at least 40 bytes were given (the first 40 kept); 0 with a cleared
// table.
int tk2_v1_cdda_cd_dat_parse(Tk2CdTrackTable *out, const uint8_t *bytes, size_t size);
// The track of the first entry for the place; -1 when none.
int tk2_v1_cdda_cd_dat_track_at(const Tk2CdTrackTable *table, int level, int x, int y);
// The size of a new buffer (freed with free) holding the track's raw
// 2,352-byte audio sectors, flag 1; 0, no buffer and flag 0 on failure.
size_t tk2_v1_boot_load_cdda_track(const Tk2BootProfile *profile, int track, uint8_t **bytes,
                                   int *flag);
