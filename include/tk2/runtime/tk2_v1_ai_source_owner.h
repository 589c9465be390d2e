// The AI rows and creature types a title C world carries while it is being
// prepared (new game, saved-game load, candidate), apart from the
// process-wide AI table: its own copy of the rows, each creature record's
// type and a check value that identifies the content.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"

struct Tk2AiSourceOwner {
    int32_t valid;
    Tk2AiDefinition rows[TK2_AI_BASE_ROWS];
    uint8_t row_present[TK2_AI_BASE_ROWS];
    uint8_t type_row[TK2_CREATURE_TYPES];
    uint8_t type_mapped[TK2_CREATURE_TYPES];
    uint8_t spare;
    uint16_t *record_index;  // owned; its own index per creature record
    uint8_t *record_type;    // owned; record byte 4 per creature record
    uint16_t count;
    uint16_t types_mapped;
    uint16_t rows_loaded;
    uint32_t check;
    uint32_t check_valid;
};

// Creature records already decoded (a saved game's database 4).
struct Tk2CreatureDatabase {
    const uint8_t *records;
    int32_t record_size;
    int32_t count;
};

// From the dungeon's creature records (file and extension). 1, or 0 with the
// owner zeroed: no open loader, no dungeon, no creature records, or a check
// value of 0.
int tk2_v1_caii_source_owner_init(Tk2AiSourceOwner *owner, const Tk2GdatLoader *loader,
                                  const Tk2Dungeon *dungeon);
// The same from decoded records: 1-65,535 of more than 4 bytes each.
int tk2_v1_caii_source_owner_init_from_record_pool(Tk2AiSourceOwner *owner,
                                                   const Tk2GdatLoader *loader,
                                                   const Tk2CreatureDatabase *db);
// A deep copy; 0 (copy untouched) for an owner that is not whole.
int tk2_v1_caii_source_owner_clone(Tk2AiSourceOwner *copy, const Tk2AiSourceOwner *owner);
// Frees both arrays and zeroes the owner; harmless twice.
void tk2_v1_caii_source_owner_free(Tk2AiSourceOwner *owner);
// The type's row: 1 and the owner's row for a mapped type (row 0-62), else
// 0 and null.
int tk2_v1_caii_source_owner_ai_spec_def(const Tk2AiSourceOwner *owner, int type,
                                         const Tk2AiDefinition **out);
int tk2_v1_caii_source_owner_db4_type(const Tk2AiSourceOwner *owner, int index, uint8_t *out);
// Base rows, replaced by category 25 rows whose word 4 is set, and each
// type's row word (category 15 word 5; above 62 leaves the type unmapped).
// Non-zero when at least one type was mapped.
int import_ai_bindings(Tk2AiSourceOwner *owner, const Tk2GdatLoader *loader);
int decode_ai_definition(const Tk2AiDefinition *row, Tk2AiDefinition *out);
