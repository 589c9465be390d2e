// The sectioned save container "KORVEL15": a fixed 63,964-byte file of a
// 64-byte header, a table of seven sections and the sections back to back
// (party, movement result, sensor list, timeline, combat, magic, dungeon
// delta), each written by the serialiser of the world module that owns it,
// with a CRC-32 over everything after the header. The in-memory record's
// section pointers are borrowed from a world.
//
// Codes: 0 ok, 1 null argument, 2 buffer too small, 3 bad magic, 4 bad
// version, 5 bad endian sentinel, 6 bad total file size, 7 bad CRC, 8 bad
// section count, 9 bad section kind, 10 bad section order, 11 section
// overflows file, 12 section overlaps another, 13 subsystem deserialise
// failed, 14 file open failed, 15 file read failed, 16 file write failed,
// 17 file size invalid, 99 internal error.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/rules/tk1_combat.h"

struct Tk1Party;
struct Tk1SensorEffectList;
struct Tk1Timeline;
struct Tk1MagicState;
struct Tk1DungeonDelta;

enum : int {
    TK1_SECTIONED_SAVE_SIZE = 63964,
    TK1_SECTIONED_HEADER_SIZE = 64,
    TK1_SECTIONED_SECTIONS = 7,
    TK1_SECTIONED_FIRST_OFFSET = 176,
    TK1_SECTIONED_COMBAT_SIZE = 100,
    TK1_SECTIONED_MOVEMENT_SIZE = 20,
};
enum : int {
    TK1_SECTIONED_OK = 0,
    TK1_SECTIONED_NULL_ARGUMENT = 1,
    TK1_SECTIONED_BUFFER_TOO_SMALL = 2,
    TK1_SECTIONED_BAD_MAGIC = 3,
    TK1_SECTIONED_BAD_VERSION = 4,
    TK1_SECTIONED_BAD_SENTINEL = 5,
    TK1_SECTIONED_BAD_SIZE = 6,
    TK1_SECTIONED_BAD_CRC = 7,
    TK1_SECTIONED_BAD_COUNT = 8,
    TK1_SECTIONED_BAD_KIND = 9,
    TK1_SECTIONED_BAD_ORDER = 10,
    TK1_SECTIONED_OVERFLOW = 11,
    TK1_SECTIONED_OVERLAP = 12,
    TK1_SECTIONED_DESERIALISE = 13,
    TK1_SECTIONED_OPEN = 14,
    TK1_SECTIONED_READ = 15,
    TK1_SECTIONED_WRITE = 16,
    TK1_SECTIONED_FILE_SIZE = 17,
    TK1_SECTIONED_INTERNAL = 99,
};
const char *F0789_SAVEGAME_ErrorToString_Compat(int code);

struct Tk1SectionEntry {
    uint16_t kind;
    uint16_t version;
    uint32_t offset;
    uint32_t size;
    uint32_t reserved;
};
// The fixed table and the total size (63,964).
void F0783_SAVEGAME_ComputeSectionTable_Compat(Tk1SectionEntry table[TK1_SECTIONED_SECTIONS], uint32_t *total);

struct Tk1SectionedHeader {
    char magic[8];
    uint32_t version, sentinel, file_size, section_count, crc32;
    uint32_t game_identity;
    uint8_t music_on;
    uint8_t reserved[27];
    uint32_t reserved_word;
};

// The movement result (five words) and the combat state (result, weapon
// profile, three words) as the container keeps them.
struct Tk1MovementResultWords {
    int32_t words[5];
};
struct Tk1CombatState {
    Tk1CombatResult result;
    Tk1CombatWeaponProfile profile;
    int32_t words[3];
};

struct Tk1SectionedSave {
    Tk1SectionedHeader header;
    Tk1Party *party;
    Tk1MovementResultWords *movement;
    Tk1SensorEffectList *sensors;
    Tk1Timeline *timeline;
    Tk1CombatState *combat;
    Tk1MagicState *magic;
    Tk1DungeonDelta *delta;
    int32_t failed_section;  // -1 none
    uint16_t game_code;      // the exporting title's, from an imported PC save's manifest
};

// Cleared, no failed section.
void F0775_SAVEGAME_InitEmpty_Compat(Tk1SectionedSave *save);
void F0790_SAVEGAME_SetAudioMetadata_Compat(Tk1SectionedSave *save, uint32_t game_identity, int music_on);
uint32_t F0791_SAVEGAME_GetGameID_Compat(const Tk1SectionedSave *save);
int F0792_SAVEGAME_GetMusicOn_Compat(const Tk1SectionedSave *save);

// Fills a header image: magic, version 1, sentinel, the size, count 7 and
// the CRC; and checks one: magic (3), version (4), sentinel (5), count (8),
// size (6).
void F0771_SAVEGAME_WriteHeader_Compat(Tk1SectionedHeader *header, uint32_t file_size, uint32_t crc32);
int F0772_SAVEGAME_ValidateHeader_Compat(const Tk1SectionedHeader *header, uint32_t expected_size);
// The section table stored at offset 64 of a file of `length` bytes.
int F0784_SAVEGAME_ValidateSectionTable_Compat(const uint8_t *table, size_t length);

int F0773_SAVEGAME_SaveToBuffer_Compat(const Tk1SectionedSave *save, uint8_t *buffer, size_t capacity,
                                       size_t *out_length);
// Reads every section into copies and hands them to the targets only when
// all seven read, so a failure leaves every target as it was; the failed
// section is recorded (a missing target counts as one).
int F0774_SAVEGAME_LoadFromBuffer_Compat(const uint8_t *buffer, size_t length, Tk1SectionedSave *save);
// Through the save writer: temporary file, sync, rename, the previous
// file kept as "<path>.bak"; a failure keeps the previous file (14 when
// the temporary file cannot be made, else 16).
int F0785_SAVEGAME_SaveToFile_Compat(const char *path, const Tk1SectionedSave *save);
int F0786_SAVEGAME_LoadFromFile_Compat(const char *path, Tk1SectionedSave *save);

// 1 when equal in length and content (the difference stays -1), else 0
// with the first differing offset (the shorter length when they differ).
int F0787_SAVEGAME_Compare_Compat(const uint8_t *a, size_t a_length, const uint8_t *b, size_t b_length,
                                  int64_t *out_difference);
// The header fields of a buffer of at least 64 bytes without any check: 0,
// or 2 for a shorter one, 1 for a missing argument.
int F0788_SAVEGAME_InspectHeader_Compat(const uint8_t *bytes, size_t length, Tk1SectionedHeader *out);
