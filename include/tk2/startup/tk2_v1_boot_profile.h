// Title C's boot profile: the one record per launch that names the edition
// found, holds the paths, bytes and digests of the player's media and owns
// every larger object the start-up creates. The runtime binds it and reads
// the edition, the dungeon, the graphics data and the party position record.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/intro/tk2_v1_fmtowns_anim.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/sound/tk2_v1_music.h"
#include "tk2/startup/tk2_v1_quicktime.h"

// Edition kinds: 0 PC English, 1 PC French, 2 PC German/English jewel case,
// 3 FM Towns Japanese, 4 Macintosh English, 5 Macintosh French (never found
// by discovery), 6 Amiga English, 7 Mega CD Japanese.
inline constexpr int TK2_EDITION_KINDS = 8;
inline constexpr int TK2_MOVIE_SLOTS = 5;
inline constexpr int TK2_PATH_SIZE = 512;
inline constexpr int TK2_SAVE_FOLDER_SIZE = 1024;
inline constexpr int TK2_SONGLIST_SIZE = 63;
inline constexpr int TK2_MUSIC_MAP_SIZE = 176;
inline constexpr int TK2_CD_TRACK_TABLE_SIZE = 40;
inline constexpr int TK2_MOUSE_TABLE_SIZE = 1584;

// The game record: what the runtime reads of the party's place.
struct Tk2PartyPosition {
    int32_t x, y, facing, map, outdoor;
    uint32_t weather_flags;
    const char *data_folder;  // the profile's data-folder text
};

// The checked header of an FM Towns "P3" program; all zero when invalid.
struct Tk2P3Summary {
    int32_t valid;
    uint16_t level;
    uint32_t header_size, file_size;
    uint32_t parameters_offset, parameters_size;
    uint32_t relocation_offset, relocation_size;
    uint32_t image_offset, image_size;
    uint32_t symbols_offset, symbols_size;
    uint32_t word104, word116;
};

// What the DOS start-up media probe found (1 set, 0 not).
struct Tk2DosStartupMedia {
    int32_t ready, all_present;
    int32_t batch_file, io_program, splash, logo_program, intro, end, logo_picture;
    int32_t intro_movie, end_movie;
    int32_t intro_frames, end_frames;
    uint32_t digest;
};

// The verified DOS intro movie: the whole "intro" file.
struct Tk2DosIntroOwner {
    uint8_t *bytes;
    size_t size;
    int32_t frame_count;
    int32_t ready;
};

// The FM Towns "CD.DAT": ten entries of x, y, level and track bytes.
struct Tk2CdTrackTable {
    int32_t loaded;
    uint8_t bytes[TK2_CD_TRACK_TABLE_SIZE];
};

struct Tk2Graphics;  // the graphics owner, tk2_v1_boot_graphics.h

struct Tk2BootProfile {
    // What the runtime reads; the first four name the edition kind, the
    // media-verified flag, the runtime-committed flag and the dungeon.
    int32_t edition;
    int32_t media_loaded;
    int32_t committed;
    Tk2Dungeon *dungeon;         // owned by the profile
    Tk2GdatLoader *graphics;     // the graphics owner's loader, null without graphics
    Tk2PartyPosition *position;  // the game record, owned; null until the game is entered
    const char *save_name;       // null or empty: none

    char game_id[8];
    char edition_label[32];
    char locale_id[16];
    char data_folder[TK2_PATH_SIZE];
    char graphics_path[TK2_PATH_SIZE];
    char dungeon_path[TK2_PATH_SIZE];
    char songlist_path[TK2_PATH_SIZE];
    uint8_t alternate_names;
    uint8_t *graphics_bytes;
    uint64_t graphics_bytes_size;
    uint8_t *dungeon_bytes;
    uint64_t dungeon_bytes_size;
    uint8_t *movie_data[TK2_MOVIE_SLOTS];
    uint64_t movie_data_size[TK2_MOVIE_SLOTS];
    uint8_t *movie_resource[TK2_MOVIE_SLOTS];
    uint64_t movie_resource_size[TK2_MOVIE_SLOTS];
    uint8_t *movie_moov[TK2_MOVIE_SLOTS];
    uint64_t movie_moov_size[TK2_MOVIE_SLOTS];
    uint32_t movie_data_mask, movie_resource_mask, movie_moov_mask;
    Tk2MacMovieView movie_views[TK2_MOVIE_SLOTS];
    uint32_t movie_view_failures;
    uint8_t *sound_forks[3];  // "Music", "General.sounds", "Weapon.sounds"
    uint64_t sound_fork_size[3];
    uint32_t sound_flags;
    uint8_t *app_data;
    uint64_t app_data_size;
    uint8_t *app_resource;
    uint64_t app_resource_size;
    char save_folder[TK2_SAVE_FOLDER_SIZE];
    uint64_t graphics_size, dungeon_size;
    char graphics_md5[33], dungeon_md5[33], songlist_md5[33];
    uint64_t songlist_size;
    uint8_t songlist[TK2_SONGLIST_SIZE];
    int32_t songlist_loaded;
    char music_map_path[TK2_PATH_SIZE];
    char music_map_md5[33];
    uint64_t music_map_size;
    uint8_t music_map[TK2_MUSIC_MAP_SIZE];
    int32_t music_map_loaded;
    char cd_table_path[TK2_PATH_SIZE];
    char cd_table_md5[33];
    uint64_t cd_table_size;
    uint8_t cd_table[TK2_CD_TRACK_TABLE_SIZE];
    int32_t cd_table_loaded;
    char fmtowns_archive[TK2_PATH_SIZE];
    uint8_t *disc_image;
    uint64_t disc_image_size;
    int32_t disc_image_mapped;
    uint8_t *fmtowns_files[5];  // TWANIM.EXP, WENDM.EXP, SWOOSH, TITLE, END
    uint64_t fmtowns_file_size[5];
    uint32_t cd_track_starts[9];
    int32_t track_count;
    Tk2P3Summary animation_program, game_program;
    char animation_program_md5[33], game_program_md5[33];
    int32_t mouse_table_anchor;
    uint32_t mouse_table_digest;
    uint8_t mouse_table[TK2_MOUSE_TABLE_SIZE];
    Tk2FmtownsCddaMap cd_music_table;
    uint32_t startup_plan[7];
    char stream_md5[3][33];
    int32_t fmtowns_media_ready;
    Tk2FmtownsAnimInfo fmtowns_streams[3];
    int32_t fmtowns_startup_ready;
    uint8_t *amiga_animations[3];  // SWSH.DAT, TITL.DAT, ENDA.DAT
    uint64_t amiga_animation_size[3];
    char amiga_animation_md5[3][33];
    Tk2FmtownsAnimInfo amiga_streams[3];
    int32_t amiga_animations_loaded;
    Tk2DosStartupMedia dos_media;
    int32_t dos_media_ready;
    Tk2DosIntroOwner *dos_intro;
    // Tick rate whole and tenths, ms per tick, dungeon move, outdoor move
    // (8.8 fixed point), maximum champions, day cycle in minutes and in
    // ticks, maximum levels, dungeon seed.
    uint32_t engine[10];
    void *new_game_world;    // Tk2NewGameWorld, tk2_v1_boot_session.h
    void *save_load_record;  // Tk2SaveLoadRecord
    int32_t load_record_owned;
    void *game_load_candidate;  // Tk2GameLoadCandidate
    Tk2Graphics *graphics_owner;
    // The HUD plan's last failure (stage, detail); (0, -1) when none.
    int32_t hud_failure_stage, hud_failure_detail;
};

enum : int32_t {
    TK2_ENGINE_TICK_WHOLE = 0,
    TK2_ENGINE_TICK_TENTHS,
    TK2_ENGINE_MS_PER_TICK,
    TK2_ENGINE_DUNGEON_MOVE,
    TK2_ENGINE_OUTDOOR_MOVE,
    TK2_ENGINE_MAX_CHAMPIONS,
    TK2_ENGINE_DAY_MINUTES,
    TK2_ENGINE_DAY_TICKS,
    TK2_ENGINE_MAX_LEVELS,
    TK2_ENGINE_SEED,
};

// The profile's graphics-data loader, null when there is none.
const Tk2GdatLoader *tk2_v1_boot_asset_loader(const Tk2BootProfile *profile);

// Label and locale id of an edition kind; null outside 0-7.
const char *tk2_v1_boot_edition_label(int kind);
const char *tk2_v1_boot_edition_locale(int kind);

// Zeroes the record and writes the defaults (game id "tk2", PC English, the
// engine constants).
void tk2_v1_boot_profile_init(Tk2BootProfile *profile);
// Releases everything the profile owns and unbinds it from the runtime and
// the sound module; the record keeps its scalars, save and data folders.
void tk2_v1_boot_cleanup(Tk2BootProfile *profile);
