/*
 * Finds the music track for a map or square and extracts CD audio from a disc image. The edition
 * picks the source: a song list indexed by map, a CD table searched by square and level, or a
 * parsed music map. The tables are read from the profile, which must have them loaded first.
 * Lookups return 0 and leave the track at -1 when there is nothing to play.
 */
#include "tk2/startup/tk2_v1_boot_music.h"

#include <cstdlib>
#include <cstring>

#include "tk2/data/tk2_v1_fmtowns_disc.h"
#include "tk2/sound/tk2_v1_music_map.h"

int tk2_v1_boot_songlist_track_for_map(const Tk2BootProfile *p, int map, int *track) {
    if (track) *track = -1;
    if (!p || !p->songlist_loaded || map < 0 || map >= TK2_SONGLIST_SIZE) return 0;
    const uint8_t value = p->songlist[map];
    // Values above 28 name no track: 28 is passed on, while 29 gives 0 and leaves *track at -1.
    if (value > 28) return 0;
    if (track) *track = value;
    return 1;
}

int tk2_v1_cdda_cd_dat_parse(Tk2CdTrackTable *out, const uint8_t *bytes, size_t size) {
    if (!out) return 0;
    *out = Tk2CdTrackTable{};
    // A longer input is accepted and its tail ignored; a shorter one leaves the table cleared and
    // unloaded.
    if (!bytes || size < TK2_CD_TRACK_TABLE_SIZE) return 0;
    std::memcpy(out->bytes, bytes, TK2_CD_TRACK_TABLE_SIZE);
    out->loaded = 1;
    return 1;
}

int tk2_v1_cdda_cd_dat_track_at(const Tk2CdTrackTable *t, int level, int x, int y) {
    if (!t || !t->loaded) return -1;
    // Entries are x, y, level, track; the original compares bytes, so the
    // arguments are taken as bytes too.
    for (int e = 0; e < TK2_CD_TRACK_TABLE_SIZE / 4; ++e) {
        const uint8_t *r = t->bytes + 4 * e;
        // The first matching entry wins. The casts wrap, so an x of -1 matches a stored 255 and
        // 256 matches 0.
        if (r[0] == (uint8_t)x && r[1] == (uint8_t)y && r[2] == (uint8_t)level) return r[3];
    }
    return -1;
}

int tk2_v1_boot_music_track_for_level(const Tk2BootProfile *p, int map_or_level, int x, int y,
                                      int *track) {
    if (track) *track = -1;
    if (!p) return 0;
    switch (p->edition) {
    case 0:
    case 1:
    // These editions choose by map alone; x and y play no part.
    case 2: return tk2_v1_boot_songlist_track_for_map(p, map_or_level, track);
    case 3: {
        if (!p->cd_table_loaded) return 0;
        Tk2CdTrackTable table{};
        tk2_v1_cdda_cd_dat_parse(&table, p->cd_table, sizeof p->cd_table);
        const int found = tk2_v1_cdda_cd_dat_track_at(&table, map_or_level, x, y);
        if (found < 0) return 0;
        if (track) *track = found;
        return 1;
    }
    case 4:
    case 5:
    case 6: {
        if (!p->music_map_loaded) return 0;
        // Only the Macintosh map names tracks past 9.
        Tk2MusicMap map{};
        tk2_v1_music_map_parse(&map, p->music_map, sizeof p->music_map, p->edition != 6);
        const int found = tk2_v1_music_map_track_for_map(&map, map_or_level);
        if (found < 0) return 0;
        if (track) *track = found;
        return 1;
    }
    // The Mega CD edition carries no table.
    default: return 0;
    }
}

// Returns the byte count, with the buffer the caller's to free, or 0 with both outputs cleared.
// Tracks run from 2 to 8 and stay below track_count + 2: a count of 3 allows 2, 3 and 4.
size_t tk2_v1_boot_load_cdda_track(const Tk2BootProfile *p, int track, uint8_t **bytes, int *flag) {
    if (bytes) *bytes = nullptr;
    if (flag) *flag = 0;
    if (!p || !bytes || !p->media_loaded || !p->cd_table_loaded || p->edition != 3 ||
        !p->disc_image || p->disc_image_size == 0 || track < 2 || track > 8 ||
        track >= p->track_count + 2)
        return 0;
    // The division drops a partial sector at the end of the image.
    const uint64_t sectors = p->disc_image_size / TK2_FMTOWNS_RAW_SECTOR;
    Tk2FmtownsCddaTrack info{};
    if (sectors > UINT32_MAX ||
        tk2_v1_fmtowns_cdda_track_info(track, p->cd_track_starts, p->track_count, (uint32_t)sectors,
                                       &info) != 0)
        return 0;
    uint8_t *data = nullptr;
    size_t size = 0;
    if (tk2_v1_fmtowns_cdda_extract(p->disc_image, (size_t)p->disc_image_size, info.first_sector,
                                    info.sector_count, &data, &size) != 0 ||
        size == 0) {
        std::free(data);
        return 0;
    }
    *bytes = data;
    if (flag) *flag = 1;
    return size;
}
