// The synthetic title D disc's boot chain and initial level: the IPL
// information sector, an IPL loader and a stage-two program that carry the
// code fragments the loader search and the stage-two hand-off look for (the
// rest of each program is our own filler), the two header records, the
// stage-two dynamic payload with its 218-entry manifest, and the 876-byte
// initial level with its object table and post-envelope code. Every piece sits at the same
// user-data sector in both editions, so each raw image puts it at its own
// track base plus the record number.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/veskar_disc_builder.h"

namespace gktest::veskar {

// User-data sectors of the stream (record numbers on the disc).
inline constexpr size_t kIplInfoSector = 1;
inline constexpr size_t kIplSector = 931;
inline constexpr size_t kHeaderSector = 995;
inline constexpr size_t kStage2Sector = 999;
inline constexpr size_t kPayloadSector = 1023;
inline constexpr size_t kManifestEntries = 218;
// The initial level's record: the stage-three manifest's last entry names it.
inline constexpr size_t kInitialLevelRecord = kEnvelopeHeader / kUserSector;
static_assert(kInitialLevelRecord == 2898);
// The initial level: 876 bytes at the envelope header, the object table
// right after it.
inline constexpr size_t kInitialLevelLength = 876;
inline constexpr size_t kInitialObjectTable = kEnvelopeHeader + kInitialLevelLength;

// The initial level's bytes (the start-up level envelope: header, kept word
// 0x0103, 32 x 27 squares) and its object table (three entries on level 0).
const std::string &initial_level_block();
std::string initial_object_table();

// The post-envelope: the rest of the record's sector after the level, the
// object table first, then loader code of our own that the game copies to
// kPostCopy and runs. Its first routine returns at byte 0x20. The routine
// at byte 0x40 copies 64 bytes from byte 0x100 to kPostSecondCopy with a
// TII, calls the copy and then waits in a BRA to itself (0x80 0xFE, byte
// 0x4C). The second copy starts with a BRA over four bytes to LDA #$08 and
// a JSR to its CD read routine (its STA $1801 at +0x30), then reads five
// bytes, each after a JSR to its ready-wait routine (+0x38, returning from
// +0x3F).
inline constexpr size_t kPostEnvelopeLength = 896;
inline constexpr uint16_t kPostCopy = 0x2800;
inline constexpr size_t kPostFirstReturn = 0x20;
inline constexpr size_t kPostCopyRoutine = 0x40;
inline constexpr size_t kPostWait = 0x4C;
inline constexpr size_t kPostSecondSource = 0x100;
inline constexpr uint16_t kPostSecondCopy = 0x2200;
inline constexpr size_t kPostSecondLength = 0x40;
std::string initial_post_envelope();
// The two header records' user data: 243 non-zero bytes from byte 1,185,
// so that they span the window's last 2,911 bytes as on the disc.
inline constexpr size_t kHeaderFirstNonzero = 1185;
inline constexpr size_t kHeaderNonzero = 243;
std::string header_records();
// The game's consumer of its first E009 read: 120 code bytes from user byte
// 1,992 of the first header record (Track 02 sector 1,220 of the US BIN).
inline constexpr size_t kConsumerCodeOffset = 1992;
inline constexpr size_t kConsumerCodeBytes = 120;
std::string e009_consumer_code();
// The payload sector's FNV-1a 32, which the game's E009 read is checked
// against.
inline constexpr uint32_t kPayloadFnv = 0x33A90342;
// The payload sector's 2,048 user bytes.
std::string stage2_payload();
// The IPL loader's first user sector.
std::string ipl_program();
// Stage two is the campaign region's 17 sectors (veskar_disc_words.h): its
// code fragments are written into that region before its hashes are forced.
void put_stage2_fragments(std::string &program);
// Stage two's verified code: the bytes the stage-two verifiers fix (the
// dispatcher's jump table, the call site of $4696 twice, five zero bytes,
// the two command interpreters' target tables) and, in the Japanese
// program, the US program's routines where the Japanese flow and the
// verifiers of both editions read them (`us_program`, the finished US
// program; unused for the US edition). Both programs also carry the same
// two Japanese routines, which the US verifiers read at other offsets.
void put_stage2_code(std::string &program, Edition edition, const std::string &us_program);
// The edition's finished stage-two program (0x8800 bytes), and the test
// catalogue's lines that name both as the reference stage-two programs.
const std::string &stage2_program(Edition edition);
std::string stage2_reference_catalogue_statements();

// The dungeon seed table each bank carries at the start of its window 0:
// seven rising values, the first the initial level's tag. A raw image's
// window 0 begins elsewhere in the stream than the ISO's (the sector
// headers lie between it and the table), so each table is written at both
// places. Banks share windows, so the tables are laid over the bank bytes
// wherever they are made: this gives the stream offset of every seed byte.
inline constexpr uint32_t kSeeds[7] = {0x0108E938, 0x01100000, 0x01200000, 0x01300000,
                                       0x01400000, 0x01500000, 0x01600000};
const std::map<size_t, char> &seed_table_bytes();

// The file-select screen's texts in the US stream: each of the three file
// entries holds the same 23-byte play text and, 28, 25 and 25 bytes after
// it, the same load text. Our own words with a forced tail of capitals, so
// that their FNV-1a 32 are 0xEF1550AD and 0xAA654403.
inline constexpr size_t kFileSelectPlayTexts[3] = {2115998, 2119914, 2124010};
inline constexpr size_t kFileSelectLoadGaps[3] = {28, 25, 25};
inline constexpr size_t kFileSelectTextBytes = 23;
const std::string &file_select_text(bool load);
// The sector whose first 195 user bytes the file-select screen moves
// through CD RAM (Track 02 sector 1,659, user sector 1,434): our own bytes,
// byte 27 being 2 as the screen reads it. Forced from the inside out: the
// raw sector's first 32 bytes (its header and user bytes 0 to 15) to
// 0xF58A8575 through user bytes 11 to 15, the block to 0xEFAD54B3 through
// its last five bytes, and the raw sector (EDC and ECC zero) to 0xFCC73C77
// through its last five user bytes. Its 2,048 user bytes.
inline constexpr size_t kFileSelectBlockSector = 1659 - kUsPregap;
const std::string &file_select_block_sector();

void add_loader_regions(RegionMap &map, Edition edition);

// What the game loads after the loader with the system card's read, on the
// US disc only: the graphics its SCSI generations write to VRAM, whose
// digests the VRAM binders check. Generation 6: four sectors from Track 02
// sector 2,009 (user sector 1,784).
inline constexpr size_t kGeneration6Sector = 2009 - kUsPregap;
inline constexpr size_t kGeneration6Bytes = 4 * kUserSector;
inline constexpr uint32_t kGeneration6Fnv = 0x4859675D;
// The twelve sectors of SCSI generation 49, from Track 02 sector 1,613.
inline constexpr size_t kGeneration49Sector = 1613 - kUsPregap;
inline constexpr size_t kGeneration49Bytes = 12 * kUserSector;
inline constexpr uint32_t kGeneration49Fnv = 0x01551F76;
void add_game_graphics_regions(RegionMap &map, Edition edition);

// The code that writes SCSI generation 7's background map: stage two's
// bytes 0x4600 to 0x47FF as the VDC capture fetches them (512 bytes; its
// writes come from 0x4640 to 0x4693, a block transfer of 64 bytes a map
// row at 0x468C). The program on the disc holds the first 440 of them
// (Track 02 sector 1,232 of the US BIN, user byte 1,536), all but bytes 141
// to 145, the transfer's operands, which the code sets before it runs; the
// bytes after 440 are the code's work area. Our own bytes around those the
// presentation check fixes, forced to its digests.
inline constexpr size_t kPresentationCodeAt = 0x4600;
inline constexpr size_t kPresentationCodeBytes = 512;
inline constexpr size_t kPresentationImageBytes = 440;
const std::string &presentation_code(bool as_on_disc);

// The picture generation 7 presents: a 64-column map whose first 30 rows
// and 32 columns show tile 272 (blank) everywhere but in 123 cells of rows
// 11 to 14, one each for tiles 273 to 399 but 300, 320, 340 and 360. The
// tiles (272 to 399, 4,096 bytes) stand in generation 6's data from byte
// 512. Shown pixels use colours 1 to 5, but five neighbours in screen row
// 111 from x = 240, which show colours 6 to 10 once each; 3,373 are not 0,
// and sixteen pixels of row 119 from x = 232 meet the colour digest.
struct PresentationPicture {
    std::vector<uint16_t> map;  // rows 0 to 29, 32 words a row
    std::string tiles;
};
inline constexpr size_t kPresentationFirstTile = 272;
inline constexpr size_t kPresentationTilesAt = 512;  // in generation 6's data
inline constexpr size_t kPresentationOncePixel = 111 * 256 + 240;  // colours 6 to 10
const PresentationPicture &presentation_picture();

}  // namespace gktest::veskar
