/*
 * Opens the FM Towns edition of the game that fits a boot profile and a language, and checks its
 * program and start-up image before anything is taken from them. The open compares sizes and
 * hashes with the catalogue, finds the palettes, spell table and music map in the program, then
 * has the save-image check verify the start-up image part by part down to its dungeon data. The
 * result is built in a local record and handed over only when every step has passed; the music
 * lookups afterwards work from that record. In container mode it borrows the media's bytes, which
 * must outlive it.
 */
#include "rqz/media/rqz_v1_fmtowns_game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "tk1/saves/tk1_pc34_save_format.h"

namespace {

// What differs between the two language editions. The program's name is relative to the disc's
// root, the image's includes its folder, and spell_offset is a byte position in the program.
struct Edition {
    int32_t variant;
    const char *program;
    const char *image;
    uint16_t header_game_id;
    uint32_t spell_offset;
    int identity;  // row of M12CatalogueDigests::rqz_fmtowns_identity
};

// Indexed by the language argument: 0 Japanese, 1 English.
const Edition k_editions[2] = {
    {10, "VRTWJ.EXP", "CJDATA/MINI.DAT", 8, 172628, 1},
    {9, "VRTWE.EXP", "CDATA/MINI.DAT", 7, 172156, 0},
};

// The entrance palette the English and Japanese programs both carry:
// {red, green, blue} of colour indices 0-15, 6-bit components.
const uint8_t k_entrance_palette[16][3] = {{0, 0, 0},    {27, 27, 27}, {35, 35, 35}, {35, 19, 3},
                                           {51, 43, 35}, {19, 11, 11}, {3, 3, 35},   {3, 3, 43},
                                           {35, 27, 19}, {63, 3, 3},   {43, 35, 27}, {27, 19, 11},
                                           {19, 19, 19}, {43, 43, 43}, {27, 11, 3},  {63, 63, 63}};
// The brightest dungeon palette, colour indices 16-31.
const uint8_t k_light0_palette[16][3] = {{0, 0, 0},    {27, 27, 27}, {36, 36, 36}, {27, 9, 0},
                                         {0, 54, 54},  {36, 18, 0},  {0, 36, 0},   {0, 54, 0},
                                         {63, 0, 0},   {63, 45, 0},  {54, 36, 27}, {63, 63, 0},
                                         {18, 18, 18}, {45, 45, 45}, {0, 0, 63},   {63, 63, 63}};

constexpr size_t k_command = 68;  // 16 entries of 4 bytes, then the end mark
constexpr size_t k_header = 512;
constexpr size_t k_globals = 128;
constexpr size_t k_party_part = 1404;

const char k_evidence[] =
    "rqz_v1_fmtowns_game: program and start-up image identities, entrance and dungeon palette commands, "
    "spell table, music map, save image header, parts and dungeon tail";

// The command at p in the layout {index, red, green, blue} x 16, end mark.
bool command_is(const uint8_t *p, const uint8_t (*rgb)[3], int first_index) {
    // Entry k must carry the index first_index + k, so the same test serves the entrance colours
    // from 0 and the dungeon colours from 16.
    for (int k = 0; k < 16; ++k) {
        const uint8_t *e = p + 4 * k;
        if (e[0] != first_index + k || e[1] != rgb[k][0] || e[2] != rgb[k][1] || e[3] != rgb[k][2]) return false;
    }
    return p[64] == 0xFF && p[65] == 0 && p[66] == 0 && p[67] == 0;
}

// A dungeon palette command of light level `level`: entry k carries index
// 16 + k, except entry 7 of level 3, which the original program numbers
// 24 (kept as the original has it: 23 there is refused).
bool dungeon_command_ok(const uint8_t *p, int level) {
    for (int k = 0; k < 16; ++k) {
        const uint8_t *e = p + 4 * k;
        const int want = level == 3 && k == 7 ? 24 : 16 + k;
        // Components have 6 bits, so values above 63 show that these bytes are no palette.
        if (e[0] != want || e[1] > 63 || e[2] > 63 || e[3] > 63) return false;
    }
    return p[64] == 0xFF && p[65] == 0 && p[66] == 0 && p[67] == 0;
}

// Tries every byte offset, as the command need not be aligned, and takes the first match.
bool bind_entrance_palette(const uint8_t *program, size_t size, RqzV1FmtownsGame *game) {
    for (size_t at = 0; at + k_command <= size; ++at) {
        if (!command_is(program + at, k_entrance_palette, 0)) continue;
        for (int k = 0; k < 16; ++k) std::memcpy(game->entrance_palette[k], program + at + 4 * k + 1, 3);
        game->entrance_palette_found = 1;
        game->entrance_palette_offset = (uint32_t)at;
        return true;
    }
    return false;
}

// Looks for six commands in a row, 408 bytes. The first must equal the brightest palette exactly,
// while the other five are tested for form alone; if one of them fails, the search goes on from
// the next byte.
bool bind_dungeon_palettes(const uint8_t *program, size_t size, RqzV1FmtownsGame *game) {
    for (size_t at = 0; at + 6 * k_command <= size; ++at) {
        if (!command_is(program + at, k_light0_palette, 16)) continue;
        bool all = true;
        for (int level = 0; level < 6 && all; ++level) all = dungeon_command_ok(program + at + k_command * level, level);
        if (!all) continue;
        for (int level = 0; level < 6; ++level) {
            for (int k = 0; k < 16; ++k) {
                // Colours are stored by their place in the command, not by the index byte, so the
                // odd entry 7 of level 3 still lands in slot 7.
                std::memcpy(game->dungeon_palettes[level][k], program + at + k_command * level + 4 * k + 1, 3);
            }
        }
        game->dungeon_palettes_found = 1;
        game->dungeon_palettes_offset = (uint32_t)at;
        return true;
    }
    return false;
}

uint32_t fnv1a(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

// A whole file read for the open: the borrowed bytes, or the file.
struct Source {
    // Valid only while the Source lives if the bytes came from a file. For borrowed bytes owned
    // stays null, and freeing null does nothing.
    const uint8_t *bytes = nullptr;
    size_t size = 0;
    uint8_t *owned = nullptr;
    ~Source() { std::free(owned); }
    // In container mode the path is not used.
    bool load(const RqzV1BootMedia &media, bool container, const char *path) {
        if (container) {
            bytes = media.bytes;
            size = (size_t)media.size;
            return bytes && size;
        }
        if (!asset_read_path_alloc(path, &owned, &size)) return false;
        bytes = owned;
        return size > 0;
    }
};

// The sixteen thing types' record sizes in a dungeon file.
const uint16_t k_thing_sizes[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 0, 0, 0, 8, 4};

// Checks the dungeon data behind the portraits: a 44-byte header, 16 bytes per map, the variable
// sections and a closing 16-bit sum. The portrait offset and the party's position must already be
// set in g. The results are stored only after everything has passed.
bool tail_check(const uint8_t *image, size_t size, RqzV1FmtownsGame *g) {
    const uint64_t tail = (uint64_t)g->portrait_offset + RQZ_V1_FMTOWNS_PORTRAIT_BLOCK_BYTES;
    // The first comparison keeps the subtraction after it from wrapping.
    if (tail > size || size - tail < 44) return false;
    const uint8_t *h = image + tail;
    const uint8_t maps = h[4];
    if (maps == 0) return false;
    uint64_t at = tail + 44;
    if ((uint64_t)maps * 16 > size - at) return false;
    uint16_t sum = 0;
    // Adds a range to the running sum, modulo 65536, and refuses one that leaves the image.
    auto add = [&](uint64_t from, uint64_t n) {
        if (from > size || n > size - from) return false;
        for (uint64_t i = 0; i < n; ++i) sum = (uint16_t)(sum + image[from + i]);
        return true;
    };
    // The result can be ignored here and for the map records below, as both ranges were tested
    // above.
    add(tail, 44);
    const uint8_t *levels = image + at;
    add(at, (uint64_t)maps * 16);
    at += (uint64_t)maps * 16;
    uint32_t columns = 0;
    // Bits 6 to 10 hold a map's width less one, so a stored 9 counts as 10 columns.
    for (int m = 0; m < maps; ++m) columns += ((gk_le16(levels + 16 * m + 8) >> 6) & 31) + 1u;
    // Sizes in bytes, in file order: two per column, then two sections of 16-bit words counted at
    // header offsets 10 and 6. Sixteen thing sections and one plain byte section follow and fill
    // the 20 places exactly.
    uint64_t sections[4 + 16] = {2ull * columns, 2ull * gk_le16(h + 10), 2ull * gk_le16(h + 6)};
    size_t count = 3;
    for (int t = 0; t < 16; ++t) sections[count++] = (uint64_t)gk_le16(h + 12 + 2 * t) * k_thing_sizes[t];
    sections[count++] = gk_le16(h + 2);
    for (size_t i = 0; i < count; ++i) {
        if (!add(at, sections[i])) return false;
        // Moves on only after the section proved to fit, so the position never passes the image's
        // end.
        at += sections[i];
    }
    // The sum must be the image's last two bytes.
    if (at > size || size - at != 2 || gk_le16(image + at) != sum) return false;
    // Coordinates are signed, so negative ones need a test of their own, and the map number must
    // be valid before it selects a record below.
    if (g->party_map >= maps || g->party_x < 0 || g->party_y < 0 || g->party_facing > 3) return false;
    // Width and height are both stored less one: 0x3A40 holds 9 and 7, so x may be 0 to 9 and y 0
    // to 7.
    const uint16_t word = gk_le16(levels + 16 * g->party_map + 8);
    if (g->party_x > ((word >> 6) & 31) || g->party_y > (word >> 11)) return false;
    g->map_count = maps;
    g->column_count = (uint16_t)columns;
    g->tail_sum = sum;
    g->first_level_word6 = gk_le16(levels + 6);
    g->tail_offset = (uint32_t)tail;
    // Leaves out the two bytes of the sum itself.
    g->tail_length = (uint32_t)(at - tail);
    g->tail_checked = 1;
    return true;
}

}  // namespace

// The strict form used for start-up images: format 12 is refused.
int rqz_v1_fmtowns_game_check_image(const uint8_t *image, size_t size, uint16_t header_game_id,
                                    RqzV1FmtownsGame *game) {
    return rqz_v1_fmtowns_game_check_save_image(image, size, header_game_id, 0, game);
}

// Verifies header, globals, four parts and dungeon tail in that order. The three checked flags are
// cleared first and set one by one, so after a failure they show how far the image got, and g may
// hold some fields already.
int rqz_v1_fmtowns_game_check_save_image(const uint8_t *image, size_t size, uint16_t header_game_id,
                                         int accept_format_12, RqzV1FmtownsGame *g) {
    if (!image || !g || size < k_header) return 0;
    g->header_checked = g->layout_checked = g->tail_checked = 0;
    // The routine below gets a copy, so whatever it does to the header leaves the caller's image
    // as it was. The key is read before that call, the other fields after it.
    uint8_t header[k_header];
    std::memcpy(header, image, k_header);
    g->header_key = gk_le16(header + 58);
    if (!corvex_f7061_is_read_save_header_successful_pc34(header, k_header, 29)) return 0;
    const uint16_t format = gk_le16(header + 378);
    if (header[300] != 1 || header[301] != 5 || gk_le16(header + 376) != header_game_id ||
        (format != 13 && !(accept_format_12 && format == 12))) {
        return 0;
    }
    g->format_version = header[301];
    g->header_game_id = gk_le16(header + 376);
    g->header_format = gk_le16(header + 378);
    g->header_checked = 1;
    if (size < k_header + k_globals) return 0;
    uint8_t globals[k_globals];
    std::memcpy(globals, image + k_header, k_globals);
    // The header has two tables of 16-bit words, from 312 and from 344, each with one word per
    // part. The globals use the first pair and the four parts below the next ones.
    if (!corvex_f7057_read_save_part_with_checksum_pc34(globals, k_globals, gk_le16(header + 312),
                                                        gk_le16(header + 344))) {
        return 0;
    }
    // Both counts set part lengths below, so a zero would mean an empty part.
    const uint16_t slots = gk_le16(globals + 28), capacity = gk_le16(globals + 46);
    if (slots == 0 || capacity == 0) return 0;
    // With 60 groups and 100 event slots the parts take 960, 1404, 1000 and 200 bytes; after the
    // 640 bytes of header and globals, the portraits then start at 4204.
    const uint64_t parts[4] = {16ull * capacity, k_party_part, 10ull * slots, 2ull * slots};
    uint64_t at = k_header + k_globals;
    std::vector<uint8_t> part;
    for (int k = 0; k < 4; ++k) {
        // Each part must fit in what is left of the image, and its length must be even and not
        // zero.
        if (at > size || parts[k] > size - at || parts[k] == 0 || parts[k] % 2) return 0;
        part.assign(image + at, image + at + parts[k]);
        if (!corvex_f7057_read_save_part_with_checksum_pc34(part.data(), part.size(), gk_le16(header + 314 + 2 * k),
                                                            gk_le16(header + 346 + 2 * k))) {
            return 0;
        }
        at += parts[k];
    }
    g->game_time = gk_le32(globals);
    g->champion_count = gk_le16(globals + 10);
    g->party_x = (int16_t)gk_le16(globals + 12);
    g->party_y = (int16_t)gk_le16(globals + 14);
    g->party_facing = gk_le16(globals + 16);
    g->party_map = gk_le16(globals + 18);
    g->event_count = gk_le16(globals + 24);
    g->first_unused_event = gk_le16(globals + 26);
    g->event_slots = slots;
    g->active_group_count = gk_le16(globals + 30);
    g->group_capacity = capacity;
    // After the loop, at stands just behind the fourth part, where the portrait block begins.
    g->portrait_offset = (uint32_t)at;
    g->layout_checked = 1;
    // Has to come last, since it reads the portrait offset and party position stored above.
    return tail_check(image, size, g) ? 1 : 0;
}

// Clears the caller's record first and fills it only at the very end, so a failed open leaves it
// zeroed with opened at 0.
int rqz_v1_fmtowns_game_handoff_open(const RqzV1BootProfile *profile, int language, RqzV1FmtownsGame *game) {
    if (!game) return 0;
    std::memset(game, 0, sizeof *game);
    if (!profile || language < 0 || language > 1) return 0;
    if (!profile->assets_ready || !profile->graphics_found || !profile->dungeon_found) return 0;
    const RqzV1BootMedia &program_media = profile->fmtowns_media[RQZ_BOOT_FMTOWNS_PROGRAM];
    const RqzV1BootMedia &image_media = profile->fmtowns_media[RQZ_BOOT_FMTOWNS_MINI];
    // Both media must be in memory to count as a container; if either is missing, both files are
    // read from the data folder.
    const bool container = program_media.bytes && program_media.size && image_media.bytes && image_media.size;
    if (!container && !profile->data_dir[0]) return 0;
    const Edition &e = k_editions[language];
    if (profile->variant != e.variant) return 0;
    const M12CatalogueDigests *digests = M12_Catalogue_Digests();
    if (!digests) return 0;
    const M12RqzFmtownsIdentity &id = digests->rqz_fmtowns_identity[e.identity];
    RqzV1FmtownsGame g{};
    const char *form = container ? "%s::%s" : "%s/%s";
    // In container mode the files sit beside the graphics file's folder in
    // the container the graphics path names ("<container>::CDATA/..."). A
    // plain copy of the disc's files was read into the profile as well:
    // its files sit beside that folder on disk.
    char base[512];
    std::snprintf(base, sizeof base, "%s", container ? profile->graphics_path : profile->data_dir);
    if (container) {
        char *last = nullptr;
        // Cuts at the last "::" so that nested containers keep their outer part:
        // "a.zip::b.img::CDATA/G.DAT" becomes "a.zip::b.img", and the program is then
        // "a.zip::b.img::VRTWE.EXP".
        for (char *p = std::strstr(base, "::"); p; p = std::strstr(p + 2, "::")) last = p;
        if (last) {
            *last = '\0';
        } else {
            // Without "::" the file name and its folder are removed in turn: "/g/CDATA/G.DAT"
            // becomes "/g". A path with only one slash has nothing left to cut and is refused.
            char *slash = std::strrchr(base, '/');
            if (slash) *slash = '\0';
            slash = std::strrchr(base, '/');
            if (!slash) return 0;
            *slash = '\0';
            form = "%s/%s";
        }
    }
    int n = std::snprintf(g.program_path, sizeof g.program_path, form, base, e.program);
    if (n < 0 || (size_t)n >= sizeof g.program_path) return 0;
    Source program;
    if (!program.load(program_media, container, g.program_path)) return 0;
    // The size and hash must match before anything is read from the program, because the offsets
    // below hold for that exact file.
    if (program.size != id.program_size || fnv1a(program.bytes, program.size) != id.program_fnv1a) return 0;
    if (!bind_entrance_palette(program.bytes, program.size, &g)) return 0;
    if (!bind_dungeon_palettes(program.bytes, program.size, &g)) return 0;
    if (program.size < e.spell_offset + (size_t)RQZ_V1_FMTOWNS_SPELL_TABLE_BYTES) return 0;
    std::memcpy(g.spell_table, program.bytes + e.spell_offset, RQZ_V1_FMTOWNS_SPELL_TABLE_BYTES);
    g.spell_table_fnv1a = fnv1a(g.spell_table, RQZ_V1_FMTOWNS_SPELL_TABLE_BYTES);
    if (g.spell_table_fnv1a != id.spell_table_fnv1a) return 0;
    g.spell_table_offset = e.spell_offset;
    g.spell_table_found = 1;
    if (program.size < RQZ_V1_FMTOWNS_MUSIC_MAP_FROM_END) return 0;
    // The map's place is counted back from the program's end, so one constant serves both
    // editions.
    const size_t music = program.size - RQZ_V1_FMTOWNS_MUSIC_MAP_FROM_END;
    const uint32_t music_fnv = fnv1a(program.bytes + music, RQZ_V1_FMTOWNS_MUSIC_MAP_BYTES);
    if (music_fnv != id.music_map_fnv1a) return 0;
    g.variant = e.variant;
    g.program_size = (uint32_t)program.size;
    g.program_fnv1a = id.program_fnv1a;
    g.ready[0] = g.ready[1] = g.ready[2] = 1;
    g.language = language;
    std::snprintf(g.program_name, sizeof g.program_name, "%s", e.program);
    std::snprintf(g.graphics_md5, sizeof g.graphics_md5, "%s", profile->graphics_md5);
    std::snprintf(g.dungeon_md5, sizeof g.dungeon_md5, "%s", profile->dungeon_md5);
    // Only borrowed bytes may be kept. A program read from disk is freed when this function
    // returns, so its pointer stays null and the music lookup reads the file again.
    if (container) {
        g.program_bytes = program_media.bytes;
        g.program_length = (size_t)program_media.size;
    }
    n = std::snprintf(g.image_path, sizeof g.image_path, form, base, e.image);
    // Without a path for the start-up image the media still open, and
    // every later load fails for want of a matching image.
    if (n >= 0 && (size_t)n < sizeof g.image_path) {
        Source image;
        // Once a path could be formed, an image that is missing, different or damaged fails the
        // whole open; only a path too long for its field is let through.
        if (!image.load(image_media, container, g.image_path)) return 0;
        g.image_size = (uint32_t)image.size;
        g.image_fnv1a = fnv1a(image.bytes, image.size);
        g.image_matches = image.size == id.image_size && g.image_fnv1a == id.image_fnv1a ? 1 : 0;
        if (!g.image_matches) return 0;
        if (!rqz_v1_fmtowns_game_check_image(image.bytes, image.size, e.header_game_id, &g)) return 0;
        if (container) {
            g.image_bytes = image_media.bytes;
            g.image_length = (size_t)image_media.size;
        }
    } else {
        g.image_path[0] = '\0';
    }
    g.music_map_found = 1;
    g.music_map_offset = (uint32_t)music;
    g.music_map_length = RQZ_V1_FMTOWNS_MUSIC_MAP_BYTES;
    g.music_map_fnv1a = music_fnv;
    g.source_evidence = k_evidence;
    g.opened = 1;
    *game = g;
    return 1;
}

// The map holds one byte per square, 32 by 32 for each of ten dungeon maps. Map 2, x 5, y 3 lies
// at 2 * 1024 + 3 * 32 + 5 = 2149 from its start.
int rqz_v1_fmtowns_game_music_track_at(const RqzV1FmtownsGame *game, int map, int x, int y, int *track) {
    if (track) *track = 0;
    if (!game || !track || !game->opened || !game->music_map_found ||
        game->music_map_length != RQZ_V1_FMTOWNS_MUSIC_MAP_BYTES) {
        return 0;
    }
    if (map < 0 || map > 9 || x < 0 || x >= 32 || y < 0 || y >= 32) return 0;
    const size_t at = (size_t)game->music_map_offset + (size_t)map * 1024 + (size_t)y * 32 + (size_t)x;
    if (game->program_bytes) {
        if (at >= game->program_length) return 0;
        *track = game->program_bytes[at];
        return 1;
    }
    // A file is read again for every lookup: nothing is kept open.
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_path_alloc(game->program_path, &bytes, &size)) return 0;
    // The file may have changed since the open, so its size and the music map's hash are compared
    // again. The size test comes first because it guarantees that the hashed range lies inside the
    // new buffer.
    const bool ok = size == game->program_size && at < size && fnv1a(bytes + game->music_map_offset,
                                                                     RQZ_V1_FMTOWNS_MUSIC_MAP_BYTES) ==
                                                                   game->music_map_fnv1a;
    if (ok) *track = bytes[at];
    std::free(bytes);
    return ok ? 1 : 0;
}

// The entrance has one fixed track, given only for a fully opened game of one of the two editions;
// on refusal the track is set to 0.
int rqz_v1_fmtowns_game_entrance_music_track(const RqzV1FmtownsGame *game, int *track) {
    if (track) *track = 0;
    if (!game || !track || !game->opened || !game->ready[0] || !game->ready[1] || !game->ready[2] ||
        (game->variant != 9 && game->variant != 10)) {
        return 0;
    }
    *track = RQZ_V1_FMTOWNS_ENTRANCE_TRACK;
    return 1;
}
