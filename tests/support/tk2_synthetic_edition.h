// A synthetic title C edition of our own content, in the two forms the
// program reads, for tests that run the real program (and for a person, by
// `scripts/make-synthetic-edition.sh --tk2 <folder>`):
//
//   DOS form, as installed (and the same tree as a zip):
//     tk2.bat                  holding "IBMIOP WENDM.EXE"
//     data/dungeon.dat         G1 layout with the known dungeon's totals
//     data/graphics.dat        version 5, little-endian
//     data/wmsave0.dat         a saved game: party moved, records and timers changed,
//                              every square's records in its stream (it resumes)
//     data/songlist.dat        63 track numbers
//   FM Towns form: a raw CD image (data track and three audio tracks) with
//     its CUE sheet, alone and in a zip, and its files loose: DATA/DUNGEON.DAT (plain
//     layout), DATA/GRAPHICS.DAT (version 4), DATA/CD.DAT (40-byte track
//     table), AUTOEXEC.BAT with the four command lines, SWOOSH, TITLE and
//     END as animation streams in the chunk shapes the start-up knows them
//     by, TWANIM.EXP and WENDM.EXP as programs with valid P3 headers at the
//     sizes the disc loader checks.
//
// The dungeon: seven maps (map 0 outdoor with the start square), stairs,
// a pit over the map below, doors of both types with buttons and
// ornaments, a teleporter pair each followed by a type-39 actuator, wall and
// decoration texts, a tick generator driving a relay into a counter, a push-button floor,
// a cross-map wall, static and moving creatures with possessions, items of
// every database, containers with contents and champion mirrors, a floor
// creature generator, an animated wall ornament, a minion map item, and a
// dark map with a torch. Its
// totals are those the program knows the G1 dungeon by: 883 marked squares
// (676 roots in the file's tables, 174 extension actuator and 28 extension
// creature roots, 5 unresolved roots of databases 8 and 10), 299 actuators
// and 173 creatures with 725 and 127 extension records in an 8,237-byte
// block, exactly seven texts on map 5.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/tk2_cd_image_writer.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_save_builder.h"
#include "support/tk2_scene_graphics.h"

namespace gktest {

// Our own numbers for the actuator kinds the edition uses; the readers of
// the data layer only carry them.
inline constexpr int kTk2ActButton = 1, kTk2ActFloorPlate = 3, kTk2ActCrossMap = 12, kTk2ActAfterTeleport = 39,
                     kTk2ActDecoration = 0, kTk2ActMirror = 126;
// The game's own numbers of the wall actuators the running game acts on:
// the shooter that shoots a spell, the tick generator that steps every
// 8 x data ticks, the relay that waits data + delay ticks and the counter.
inline constexpr int kTk2ActSpellShooter = 8, kTk2ActTickGenerator = 51, kTk2ActRelay = 32, kTk2ActCounter = 29;

// Squares the tests look at (and what lies there).
struct Tk2EditionPlaces {
    int start_x = 5, start_y = 5, start_facing = 1;  // map 0
    int saved_x = 9, saved_y = 5, saved_facing = 2;  // the save's party, map 0
    int stairs_x = 12, stairs_y = 5;                 // map 0 down, map 1 up
    int pit_x = 14, pit_y = 10;                      // map 1, over map 2
    // Map 1: a floor generator of moving creatures (type 2), a pillar whose
    // animated ornament (the map's second, ornament 5) sounds as it starts,
    // facing south, and a minion map item. Map 6 is dark (light term 3),
    // with a torch (a weapon of type 11, a light source, 15 charges).
    int generator_x = 21, generator_y = 6;
    int ornament_x = 20, ornament_y = 16;
    int minion_item_x = 21, minion_item_y = 4;
    int torch_x = 6, torch_y = 6, dark_term = 3;
    // map 1, side 2 of the walls (x, 8): the tick generator sends to the
    // relay, the relay to the counter, and the counter at 0 closes the door
    int clock_x = 16, relay_x = 12, counter_x = 8, clock_y = 8, counted_door_x = 6, counted_door_y = 10;
    int teleporter_a_x = 18, teleporter_a_y = 3;     // map 1, to b
    int teleporter_b_x = 18, teleporter_b_y = 18;    // map 1, to a
    int group_x = 3, group_y = 10;  // map 0: moving creatures on x, x + 2 and x + 4
    int shooter_x = 23, shooter_y = 6;  // map 2: a spell shooter facing west, 6 squares from a creature
};

struct Tk2EditionFiles {
    Tk2DungeonWriter dungeon;  // the content of both dungeons
    Tk2EditionPlaces places;
    // DOS
    std::vector<uint8_t> dos_dungeon, dos_graphics, dos_save, songlist;
    // The same saved game with the prefix and saved words big-endian (no
    // edition carries it: the parsers' byte-order flag is checked on it).
    std::vector<uint8_t> dos_save_big_endian;
    // What data/wmsave0.dat was written from: the world as saved and the
    // save's fixed state, champions, timers and roots.
    Tk2DungeonWriter dos_saved_world;
    Tk2SaveBuilder dos_save_builder;
    std::string batch;
    std::string dos_zip;
    // FM Towns
    std::vector<uint8_t> towns_dungeon, towns_graphics, cd_dat;
    Tk2DungeonWriter towns_content;  // the FM Towns dungeon's content
    std::string autoexec, swoosh, title, twanim, wendm, end;
    std::vector<std::string> audio;  // the samples of tracks 2, 3 and 4
    Tk2CdImage image;                // empty raw when no ISO tool is installed
    std::string towns_zip;
    // Macintosh: the CD's files as a zip of AppleDouble members (with the
    // intro movie "Title.MooV", three frames); Amiga: the
    // installer as a zip of six disk zips, each ADF holding one part of the
    // installer's LZX archive. Both share the big-endian dungeon.
    std::vector<uint8_t> mac_dungeon, mac_graphics, amiga_graphics, music_map;
    std::string mac_zip, amiga_zip;
};

// Built once per process and kept; the FM Towns image needs the ISO tool.
const Tk2EditionFiles &tk2_edition_files();

// The DOS folder, zip and FM Towns files under `folder`:
//   <folder>/dos/...                               the installed DOS tree
//   <folder>/Tarkaneth-II-Wendmoore_PC_EN.zip     the same tree as a zip
//   <folder>/fmtowns/...                           the disc's files, loose
//   <folder>/fmtowns-image/TK2.CUE, TK2.BIN        the CD image
//   <folder>/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip the image in a zip
//   <folder>/mac/Tarkaneth-II-Wendmoore_Mac_EN.zip  the Macintosh CD's files
//   <folder>/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip the Amiga installer
// False with a reason when a file cannot be written.
// The start menu's picture (graphics 5, 0, 4) every form carries: 320 x 200
// colour numbers 0-15, a pattern under three framed buttons that carry the
// words "NEW GAME", "RESUME" and "CREDITS", and a mark in its top-left
// corner.
std::vector<uint8_t> tk2_start_menu_picture();

bool write_tk2_edition(const std::string &folder, std::string *error);

// The DOS edition's graphics data with records of a test's own added
// (its digest differs from the catalogue's), and rows of its own in the
// file's one rect table (none may repeat the edition's numbers).
std::vector<uint8_t> tk2_dos_graphics_with(const std::function<void(Tk2GraphicsWriter &)> &more,
                                           const std::vector<Tk2RectRow> &more_rects = {});

// The test build's catalogue text: both editions, the required dungeon, the
// known pairs and the fixed digests of the song list and the FM Towns
// files.
std::string tk2_edition_catalogue_text();

}  // namespace gktest
