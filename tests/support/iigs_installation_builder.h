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
#include <map>
#include <string>
#include <vector>

namespace gktest {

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

}  // namespace gktest
