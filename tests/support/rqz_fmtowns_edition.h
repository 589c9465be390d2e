// Title B's synthetic FM Towns English edition: a CD image laid out as that
// edition's disc is, with our own bytes, the same files every run.
//
//   <folder>/REKZAAL.BIN   the whole disc: track 1 a MODE1/2352 data track,
//                          tracks 2-31 short audio tracks of distinct tones
//   <folder>/REKZAAL.CUE   its CUE sheet
//   <folder>/iso/REKZAAL.ISO  the data track alone as a plain 2,048-byte
//                          sector image
//
// The data track is an ISO 9660 volume made by genisoimage (volume name
// "VORRAG_TWE") from the file tree below; the raw sectors around it come
// from our own writer (cd_image_fixture.h), which the tests check by
// splitting the image back with bchunk.
//
//   CDATA/GRAPHICS.DAT  728 items, 400,000 bytes: IMG2 pictures (items
//                       0-199, stripes of their own sizes) and raw items
//                       (200-209, and the HUD's font at 695)
//   CDATA/DUNGEON.DAT   the dungeon of rqz_synthetic_dungeon(false),
//                       little-endian and compressed
//   CDATA/MINI.DAT      a start-up save image (rqz_fmtowns_mini_default()):
//                       two champions on the dungeon's start square (the
//                       first a practised wizard with 40 mana), one
//                       active group, two events, the dungeon as its tail
//   TITLE.ANM           rqz_fmtowns_title_anm()
//   SWITCHTW.EXP        rqz_fmtowns_switch_program()
//   VRTWE.EXP           283,936 bytes: the entrance palette command and the
//                       six dungeon palette commands, the 29-record spell
//                       table at 172,156 (title A's 25 spells, then four
//                       lasting ones of LO VI BRO and a fourth rune) and the music map at size - 12,792
//
// The test build knows it as title B's "fmtowns-en" edition through
// rqz_fmtowns_catalogue_text().
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gktest {

inline constexpr int kRqzFmtownsAudioTracks = 30;
inline constexpr uint32_t kRqzFmtownsAudioSectors = 19;  // each track, about a quarter second
inline constexpr uint32_t kRqzFmtownsProgramSize = 283936;
inline constexpr uint32_t kRqzFmtownsSpellOffset = 172156;
inline constexpr uint32_t kRqzFmtownsEntrancePaletteOffset = 150000;
inline constexpr uint32_t kRqzFmtownsDungeonPalettesOffset = 150068;

// The entrance palette and the brightest dungeon palette the game program
// must carry (6-bit components).
inline constexpr uint8_t kRqzFmtownsEntrancePalette[16][3] = {
    {0, 0, 0},    {27, 27, 27}, {35, 35, 35}, {35, 19, 3},  {51, 43, 35}, {19, 11, 11}, {3, 3, 35},   {3, 3, 43},
    {35, 27, 19}, {63, 3, 3},   {43, 35, 27}, {27, 19, 11}, {19, 19, 19}, {43, 43, 43}, {27, 11, 3},  {63, 63, 63}};
inline constexpr uint8_t kRqzFmtownsLight0Palette[16][3] = {
    {0, 0, 0},  {27, 27, 27}, {36, 36, 36}, {27, 9, 0},  {0, 54, 54},  {36, 18, 0},  {0, 36, 0}, {0, 54, 0},
    {63, 0, 0}, {63, 45, 0},  {54, 36, 27}, {63, 63, 0}, {18, 18, 18}, {45, 45, 45}, {0, 0, 63}, {63, 63, 63}};

// A save image in the FM Towns layout: a 512-byte header (second half
// scrambled with the key in word 29), the scrambled globals, group, party,
// event and timeline parts, four portraits, the plain dungeon with its sum.
struct RqzFmtownsMini {
    struct Event {
        uint32_t time;
        uint8_t map, type, priority, x, y, b8, b9;
    };
    uint32_t game_time = 120;
    uint16_t party_x = 0, party_y = 0, party_facing = 0, party_map = 0;
    std::vector<std::array<uint8_t, 319>> champions;
    std::vector<std::array<uint8_t, 16>> groups;  // in use; the rest of the capacity unused
    uint16_t group_capacity = 4;
    std::vector<Event> events;
    std::vector<uint16_t> timeline;
    uint16_t event_slots = 8;
    uint16_t header_game_id = 7, header_format = 13;
    std::vector<uint8_t> tail;  // the dungeon and its 16-bit sum
    // The four 464-byte planar portraits (1,856 bytes); empty gives a
    // pattern of no picture.
    std::vector<uint8_t> portraits;
    // Runs on each plain part (0 globals ... 4 timeline) before scrambling.
    std::function<void(int, std::vector<uint8_t> &)> edit_part;
};
RqzFmtownsMini rqz_fmtowns_mini_default();
std::vector<uint8_t> rqz_fmtowns_mini_image(const RqzFmtownsMini &mini);
// A saved game of the English edition, as the player's "RQZGAME.DAT":
// the start-up image's game with two champions taken from the disc's
// portraits 3 and 7 ("CHAMP03", "CHAMP07", their own titles), each portrait
// its file's colour inside a ring of colour 15 from (8, 6) to (23, 22).
std::string rqz_fmtowns_user_save();
// FNV-1a 32 of a span.
uint32_t rqz_fmtowns_fnv1a(const std::string &bytes, size_t offset, size_t length);
// The catalogue statement of the program's and start-up image's identity.
std::string rqz_fmtowns_identity_text();

// Animations: chunks of two tag letters, a big-endian payload length and
// parameter, then the payload.
std::string rqz_fmtowns_anm_chunk(const char *tag, uint16_t parameter, const std::string &payload = "");
// A coded frame ("EN"/"DL" payload) drawing `pixels` (width x height, even
// width) with runs of one colour.
std::string rqz_fmtowns_anm_frame(uint16_t width, uint16_t height, const std::vector<uint8_t> &pixels);
// TITLE.ANM: 64 x 40, a palette, CD tracks 3 and 7, a sound; frames A, B,
// then C in a loop of 3 that also requests track 7, a frame the loop's end
// passes over, and E with the sound. It plays A, B, C, C, C, E.
inline constexpr uint16_t kRqzFmtownsAnmWidth = 64, kRqzFmtownsAnmHeight = 40;
std::vector<uint8_t> rqz_fmtowns_anm_picture(int which);  // 0 A, 1 B, 2 C, 3 E, 4 the passed-over one
std::string rqz_fmtowns_title_anm();

// SWITCHTW.EXP: the switch palette command, then pictures A-E and the two
// page backgrounds (IMG2, each exactly its known size), 0-3 zero bytes
// apart, in 20,000 bytes. Picture i (0-6 in that order) as colour indices:
std::vector<uint8_t> rqz_fmtowns_switch_picture(int i);
std::string rqz_fmtowns_switch_program();
inline constexpr uint32_t kRqzFmtownsSwitchPaletteOffset = 900, kRqzFmtownsSwitchFirstPicture = 1200;

struct RqzFmtownsEdition {
    // The files on the data track, by their path on the disc.
    std::vector<std::pair<std::string, std::string>> files;
    std::string iso;    // the data track, 2,048-byte sectors
    std::string bin;    // the whole disc, 2,352-byte sectors
    std::string cue;    // its sheet
    std::vector<std::string> audio;  // tracks 2-31, raw 16-bit stereo samples
    std::string error;  // why the image could not be made (empty when it was)
};

// Built once per process (genisoimage needed); `error` says what failed.
const RqzFmtownsEdition &rqz_fmtowns_edition();
// A file of the data track by its disc path ("CDATA/GRAPHICS.DAT"); empty
// when there is none.
const std::string &rqz_fmtowns_file(const std::string &path);
// The graphics file as the Japanese edition holds it: the English disc's,
// but for its HUD's action menu (graphic 10, 96 x 72) and movement arrows
// (13, 96 x 41), each with a margin of colour 2 over columns 0-8 that the
// HUD does not show, then a frame of colour 13 around colour 6 (10) or 4
// (13).
const std::string &rqz_fmtowns_ja_graphics();
// The graphics files carry the inventory's panel (17), slot box (33) and
// icon sheets (42-48), and where their layout item (item 696,
// little-endian) puts
// inventory slot `slot` (0-29) and the open chest's box `slot` - 30 (30-37):
// the top left of its 16 x 16 box in the dungeon view, whose top left is
// (0, 33) on the screen.
void rqz_fmtowns_slot_box(int slot, int *x, int *y);
// The 24 champion portraits every FM Towns edition carries in its PORTRAIT
// folder: their disc paths ("PORTRAIT/LEYLA.CMP", ...) in the edition's
// order, and the 508-byte portrait file of any index (a name and a colour
// of its own; index 24 and on are portraits no edition holds).
const std::vector<std::string> &rqz_fmtowns_portrait_paths();
std::string rqz_fmtowns_portrait(int index);
// An FM Towns data track made by genisoimage from the files (disc paths
// and bytes) under the volume name, as 2,048-byte sectors; empty with a
// reason on failure.
std::string rqz_fmtowns_iso(const std::vector<std::pair<std::string, std::string>> &files, const char *volume,
                            std::string *error);
// The tone of audio track `track` (2-31).
std::string rqz_fmtowns_tone(int track, uint32_t sectors = kRqzFmtownsAudioSectors);
// The music map's track byte for square x, y of map `map` (all in range).
uint8_t rqz_fmtowns_music_track(int map, int x, int y);

// Writes the three files into the folder (made when missing). False with a
// reason when the image cannot be made or a file not written.
bool write_rqz_fmtowns_edition(const std::string &folder, std::string *error = nullptr);

// The catalogue text: the program's and start-up image's identity, the
// edition row's digest (the graphics file), the dungeon as a required file
// and the edition's dungeon and start-up image digests.
std::string rqz_fmtowns_catalogue_text();

}  // namespace gktest
