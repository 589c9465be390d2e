// Title B's FM Towns game media: the game program and the start-up save
// image of one language, checked against the edition's known files (size
// and FNV-1a from the catalogue, M12RqzFmtownsIdentity), with the
// program's entrance and dungeon palettes, spell table and music map, and
// the start-up image's header, parts and dungeon tail checked.
//
// The media come from the boot profile: from the bytes it holds when the
// edition came out of a container (the program and MINI.DAT of its
// `fmtowns_media`), else from files under its data folder. Results are 1
// success and 0 failure; a failed open leaves the record zeroed.
#pragma once
#include <cstddef>
#include <cstdint>

struct RqzV1BootProfile;

enum : uint32_t {
    RQZ_V1_FMTOWNS_LANGUAGE_JAPANESE = 0,
    RQZ_V1_FMTOWNS_LANGUAGE_ENGLISH = 1,
    RQZ_V1_FMTOWNS_MUSIC_MAP_BYTES = 10240,
    RQZ_V1_FMTOWNS_MUSIC_MAP_FROM_END = 12792,
    RQZ_V1_FMTOWNS_SPELL_TABLE_BYTES = 232,
    RQZ_V1_FMTOWNS_PORTRAIT_BLOCK_BYTES = 1856,
    RQZ_V1_FMTOWNS_ENTRANCE_TRACK = 2,
};

struct RqzV1FmtownsGame {
    int32_t opened;
    int32_t ready[3];
    int32_t language;  // 1 English, 0 Japanese
    int32_t variant;   // 9 or 10
    uint32_t program_size;
    uint32_t program_fnv1a;
    int32_t entrance_palette_found;
    uint32_t entrance_palette_offset;
    uint8_t entrance_palette[16][3];
    int32_t dungeon_palettes_found;
    uint32_t dungeon_palettes_offset;
    uint8_t dungeon_palettes[6][16][3];
    char program_name[16];
    char program_path[512];
    const uint8_t *program_bytes;  // borrowed from the boot profile; null for a file
    size_t program_length;
    char graphics_md5[33];
    char dungeon_md5[33];
    int32_t image_matches;
    uint32_t image_size;
    uint32_t image_fnv1a;
    char image_path[512];
    const uint8_t *image_bytes;  // borrowed from the boot profile; null for a file
    size_t image_length;
    int32_t header_checked;
    uint16_t header_key;
    uint8_t format_version;
    uint16_t header_game_id;
    uint16_t header_format;
    int32_t layout_checked;
    uint16_t champion_count;
    uint16_t event_count;
    uint16_t first_unused_event;
    uint16_t active_group_count;
    uint16_t event_slots;
    uint16_t group_capacity;
    uint32_t game_time;
    int16_t party_x;
    int16_t party_y;
    uint16_t party_facing;
    uint16_t party_map;
    uint32_t portrait_offset;
    int32_t tail_checked;
    uint8_t map_count;
    uint16_t column_count;
    uint16_t tail_sum;
    uint16_t first_level_word6;
    uint32_t tail_offset;
    uint32_t tail_length;  // without the 2-byte sum
    int32_t music_map_found;
    int32_t spell_table_found;
    uint32_t spell_table_offset;
    uint32_t spell_table_fnv1a;
    uint8_t spell_table[RQZ_V1_FMTOWNS_SPELL_TABLE_BYTES];
    uint32_t music_map_offset;
    uint32_t music_map_length;
    uint32_t music_map_fnv1a;
    const char *source_evidence;
};

// Opens the media of `language` (1 English, 0 Japanese) for the boot
// profile, whose variant must be the language's (9, 10) and whose three
// readiness flags (assets ready, graphics and dungeon found) must be set.
int rqz_v1_fmtowns_game_handoff_open(const RqzV1BootProfile *profile, int language, RqzV1FmtownsGame *game);
// Checks a save image's header for the header game id (7 English, 8
// Japanese), its globals and four parts, then its dungeon tail; fills the
// game record's header, layout and tail fields. Used on the start-up image
// by the open and on user saves.
int rqz_v1_fmtowns_game_check_image(const uint8_t *image, size_t size, uint16_t header_game_id,
                                    RqzV1FmtownsGame *game);
// The same check for a user save, which may also carry the format word 12
// when accept_format_12 is set.
int rqz_v1_fmtowns_game_check_save_image(const uint8_t *image, size_t size, uint16_t header_game_id,
                                         int accept_format_12, RqzV1FmtownsGame *game);
// The music map's track for square x, y (below 32) of map 0-9; 0 and a
// track of 0 otherwise.
int rqz_v1_fmtowns_game_music_track_at(const RqzV1FmtownsGame *game, int map, int x, int y, int *track);
// Track 2 for an opened game of variant 9 or 10; else 0 with a track of 0.
int rqz_v1_fmtowns_game_entrance_music_track(const RqzV1FmtownsGame *game, int *track);
