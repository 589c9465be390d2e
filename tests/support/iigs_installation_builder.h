// Writers of title A's Apple IIGS installation files, made from the
// formats' rules: a graphics file "GRAPHICS.GAME" of the known size (575
// items, twin size tables), a program "TARKANETH" whose tables pass every
// check, a start-up program "SYSTEM/START" and a compressed dungeon
// "DUNGEON.GAME" of the known sizes, and a ProDOS volume holding them. The
// tests register the files' digests in the catalogue (catalogue_digests.h),
// since no original file exists here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gktest {

class DungeonBuilder;
using IigsBytes = std::vector<uint8_t>;

// 398,713 bytes; `seed` varies the item bytes (and so the digest).
IigsBytes iigs_graphics_game(uint8_t seed = 0);
// The same size with what a game needs from it: items 42-48 icon sheets of
// 256 x 32 (one run of colour 1 + the item's distance from 42), item 556
// the synthetic edition's 199 object names, item 557 its 768-byte font,
// items 533-537 the sound samples the program's sound table names; the
// other items share the rest of the bytes.
// `extra` puts further items in, by number (pictures for a start-up screen).
IigsBytes iigs_playable_graphics_game(const std::map<size_t, IigsBytes> &extra = {});
// A program of the given size (231,865 for 2.1, 232,158 for 2.0) whose
// tables are all valid: zeros, except where a check needs a value; its
// sound table names samples 533-537.
IigsBytes iigs_program(size_t size);
// 14,603 bytes.
IigsBytes iigs_start_program();
// 25,006 bytes: 04 81, the expanded size, the header word, the stream of a
// small checksummed dungeon, zeros to the known size.
IigsBytes iigs_dungeon_game(uint16_t header_word = 10);

struct IigsInstallationFiles {
    IigsBytes graphics, program, start, dungeon;
};
IigsInstallationFiles iigs_installation_files(size_t program_size);
// A ProDOS volume with "GRAPHICS.GAME", "TARKANETH", "SYSTEM/START" and
// "DUNGEON.GAME" (files left out when empty).
std::string iigs_disk_image(const IigsInstallationFiles &files);

// A picture in the IIGS library's code: width x height colours (0-15) from
// `colour(x, y)`, as runs of one colour.
IigsBytes iigs_picture(uint16_t width, uint16_t height, const std::function<uint8_t(int x, int y)> &colour);

// The 2.1 installation a player can play (make-synthetic-edition --iigs,
// the IIGS play test): the start-up screens' pictures (1-4), the dungeon
// view's floor and ceiling (75, 76), front walls at depths 1-3 (78-80),
// near and far side walls (84, 85, 89), champion box (7), inventory panel
// (17), portrait sheet (26) and candidate panel (40), each picture telling
// its mirror image apart; the program's interface and dungeon palettes and
// icon sheet starts; and the dungeon below.
//
// Map 0 (7 x 5): the party starts at (1, 1) facing north, before the
// mirror on the wall (1, 0): a champion-mirror sensor (portrait 0) on its
// south face, with a dagger and a potion lying in that cell (the
// candidate's starting equipment) and a key in its north cell, which
// stays. The mirror's champion text lies, unseen, on the party's square.
// A corridor runs east from the start to (4, 1) and one south to (1, 3);
// a visible text on (3, 1) is read when the party steps onto it.
struct IigsPlayableDungeon {
    static constexpr int kStartX = 1, kStartY = 1, kStartDirection = 0;
    static constexpr int kMirrorX = 1, kMirrorY = 0, kMirrorFace = 2, kMirrorPortrait = 0;
    static constexpr int kCorridorEndX = 4, kTextX = 3, kTextY = 1;
    // The champion, and the statistics and hidden skills its text gives:
    // luck, strength, dexterity, wisdom, vitality, anti-magic, anti-fire;
    // skills 4-19 as letters A-P.
    static constexpr const char *kChampionName = "HALDOR";
    static constexpr int kStatistics[7] = {40, 50, 45, 35, 48, 42, 37};
    static constexpr const char *kSkillLetters = "DCAABAAAAACBAAAA";
    static constexpr const char *kFloorText = "THE DEPTHS\nAWAIT";
};
IigsInstallationFiles iigs_playable_installation();
// That dungeon alone, with what `more` adds to it (map 0).
IigsBytes iigs_playable_dungeon_game(const std::function<void(DungeonBuilder &)> &more = {});
// The test build's catalogue statements that name the installation's files.
std::string iigs_installation_catalogue_text(const IigsInstallationFiles &files);

}  // namespace gktest
