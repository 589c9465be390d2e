// Mirror texts: the dungeon text strings that describe the champions the party
// can recruit. A text is read into a Tk1Champion, the recruitable champions are
// found, counted and named among all text strings, recruited into the party,
// and gathered once per game into the mirror catalogue that the hall of
// champions queries.
//
// A mirror text holds seven fields separated by '|' or a line break: name,
// two title parts, sex ('M' or 'F'), and three encoded fields (health,
// stamina and mana; the statistics; the inventory) written in capital letters.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/world/tk1_champion.h"

struct Tk1DungeonThings;

enum : int {
    TK1_MIRROR_TEXT_BUFFER_SIZE = 128,
    TK1_MIRROR_CATALOG_CAPACITY = 32,
    TK1_MIRROR_NAME_TEXT_SIZE = 9,
    TK1_MIRROR_TITLE_TEXT_SIZE = 21,
    TK1_MIRROR_FOOD_AND_WATER = 1500,
};

struct Tk1MirrorCatalogEntry {
    int32_t text_index;  // the dungeon text string
    int32_t ordinal;     // position among all parsable mirror texts
    Tk1Champion record;
    char name[TK1_MIRROR_NAME_TEXT_SIZE];    // unpacked, zero-terminated
    char title[TK1_MIRROR_TITLE_TEXT_SIZE];  // unpacked, zero-terminated
};

struct Tk1MirrorCatalog {
    Tk1MirrorCatalogEntry entries[TK1_MIRROR_CATALOG_CAPACITY];
    int32_t count;
};

// Parsing and packing.

// Parses a mirror text into the record's name, title, sex and encoded fields
// and decodes health, stamina, mana, statistics, food, water and maximum load.
// The caller prepares the record. 1 on success, 0 otherwise (fields may be
// partly written).
int F0606_CHAMPION_ParseMirrorTextIdentity_Compat(const char *text, Tk1Champion *champion);
// Decodes text string `text_index` and parses it. 1 on success.
int F0607_CHAMPION_ParseMirrorTextString_Compat(const Tk1DungeonThings *things, int text_index,
                                                Tk1Champion *champion);
int F0618_CHAMPION_PackName_Compat(const char *text, char *out8);
int F0619_CHAMPION_PackTitle_Compat(const char *text, char *out20);
// Length up to the last byte that is neither 0 nor a blank.
int F0627_CHAMPION_PackedTrimLength_Compat(const char *bytes, int count);
// Unpack into a zero-terminated buffer; the length written.
int F0628_CHAMPION_UnpackName_Compat(const Tk1Champion *champion, char *buffer, int size);
int F0629_CHAMPION_UnpackTitle_Compat(const Tk1Champion *champion, char *buffer, int size);
int F0630_CHAMPION_MirrorStatsTextLength_Compat(const Tk1Champion *champion);
int F0631_CHAMPION_MirrorSkillsTextLength_Compat(const Tk1Champion *champion);
int F0632_CHAMPION_MirrorInventoryTextLength_Compat(const Tk1Champion *champion);
// A valid encoded field: a non-empty trimmed length of capital letters.
int F0633_CHAMPION_IsEncodedMirrorField_Compat(const char *bytes, int count);
int F0634_CHAMPION_HasValidEncodedMirrorFields_Compat(const Tk1Champion *champion);

// Queries over all text strings, in text-string order; the first match wins.
// Packed names are 8 bytes, packed titles 20.
int F0608_CHAMPION_CountMirrorTextStrings_Compat(const Tk1DungeonThings *things);
int F0609_CHAMPION_FindMirrorTextStringByName_Compat(const Tk1DungeonThings *things,
                                                     const char *packed_name);
// Stores the first `capacity` records and text indexes (either array may be
// null) and returns the total number of mirror texts.
int F0612_CHAMPION_CollectMirrorTextStrings_Compat(const Tk1DungeonThings *things,
                                                   Tk1Champion *records, int32_t *text_indexes,
                                                   int capacity);
int F0613_CHAMPION_GetMirrorTextStringIndexByOrdinal_Compat(const Tk1DungeonThings *things,
                                                            int ordinal);
int F0615_CHAMPION_FindMirrorTextStringByTitle_Compat(const Tk1DungeonThings *things,
                                                      const char *packed_title);
int F0616_CHAMPION_CountMirrorTextStringsBySex_Compat(const Tk1DungeonThings *things, int sex);
int F0617_CHAMPION_HasMirrorTextStringByName_Compat(const Tk1DungeonThings *things,
                                                    const char *packed_name);
int F0620_CHAMPION_FindMirrorTextStringByNameString_Compat(const Tk1DungeonThings *things,
                                                           const char *text);
int F0622_CHAMPION_GetMirrorOrdinalByName_Compat(const Tk1DungeonThings *things,
                                                 const char *packed_name);
int F0623_CHAMPION_GetMirrorOrdinalByTitle_Compat(const Tk1DungeonThings *things,
                                                  const char *packed_title);
int F0635_CHAMPION_GetMirrorNameByOrdinal_Compat(const Tk1DungeonThings *things, int ordinal,
                                                 char *buffer, int size);
int F0636_CHAMPION_GetMirrorTitleByOrdinal_Compat(const Tk1DungeonThings *things, int ordinal,
                                                  char *buffer, int size);
int F0637_CHAMPION_FindMirrorTextStringByTitleString_Compat(const Tk1DungeonThings *things,
                                                            const char *text);
int F0648_CHAMPION_GetMirrorOrdinalByNameString_Compat(const Tk1DungeonThings *things,
                                                       const char *text);
int F0649_CHAMPION_GetMirrorOrdinalByTitleString_Compat(const Tk1DungeonThings *things,
                                                        const char *text);
int F0650_CHAMPION_GetMirrorTextStringIndexByNameString_Compat(const Tk1DungeonThings *things,
                                                               const char *text);
int F0651_CHAMPION_GetMirrorTextStringIndexByTitleString_Compat(const Tk1DungeonThings *things,
                                                                const char *text);

// Recruiting from the texts (with title B's reincarnation penalty).
int F0610_PARTY_AddChampionFromMirrorTextString_Compat(const Tk1DungeonThings *things,
                                                       int text_index, Tk1Party *party);
int F0611_PARTY_AddChampionFromMirrorName_Compat(const Tk1DungeonThings *things,
                                                 const char *packed_name, Tk1Party *party);
int F0614_PARTY_AddChampionFromMirrorOrdinal_Compat(const Tk1DungeonThings *things, int ordinal,
                                                    Tk1Party *party);
int F0621_PARTY_AddChampionFromMirrorNameString_Compat(const Tk1DungeonThings *things,
                                                       const char *text, Tk1Party *party);
// 1 without change when the champion is already in the party.
int F0646_PARTY_AddChampionFromMirrorOrdinalIfAbsent_Compat(const Tk1DungeonThings *things,
                                                            int ordinal, Tk1Party *party);
int F0647_PARTY_AddChampionFromMirrorNameStringIfAbsent_Compat(const Tk1DungeonThings *things,
                                                               const char *text, Tk1Party *party);

// The catalogue: the first 32 parsable mirror texts. Returns the entry count.
int F0652_CHAMPION_BuildMirrorCatalog_Compat(const Tk1DungeonThings *things,
                                             Tk1MirrorCatalog *catalog);
int F0653_CHAMPION_MirrorCatalogFindByOrdinal_Compat(const Tk1MirrorCatalog *catalog, int ordinal);
int F0654_CHAMPION_MirrorCatalogFindByName_Compat(const Tk1MirrorCatalog *catalog, const char *text);
int F0655_CHAMPION_MirrorCatalogFindByTitle_Compat(const Tk1MirrorCatalog *catalog, const char *text);
int F0656_CHAMPION_MirrorCatalogCountBySex_Compat(const Tk1MirrorCatalog *catalog, int sex);
int F0657_CHAMPION_MirrorCatalogCountTitled_Compat(const Tk1MirrorCatalog *catalog);
int F0658_CHAMPION_MirrorCatalogCountUntitled_Compat(const Tk1MirrorCatalog *catalog);
int F0659_CHAMPION_MirrorCatalogNamesUnique_Compat(const Tk1MirrorCatalog *catalog);
int F0660_CHAMPION_MirrorCatalogGetName_Compat(const Tk1MirrorCatalog *catalog, int ordinal,
                                               char *buffer, int size);
int F0661_CHAMPION_MirrorCatalogGetTitle_Compat(const Tk1MirrorCatalog *catalog, int ordinal,
                                                char *buffer, int size);
int F0662_CHAMPION_MirrorCatalogGetTextStringIndex_Compat(const Tk1MirrorCatalog *catalog,
                                                          int ordinal);
int F0663_CHAMPION_MirrorCatalogHasName_Compat(const Tk1MirrorCatalog *catalog, const char *text);
int F0664_CHAMPION_MirrorCatalogHasTitle_Compat(const Tk1MirrorCatalog *catalog, const char *text);
int F0665_CHAMPION_MirrorCatalogFirstOrdinalBySex_Compat(const Tk1MirrorCatalog *catalog, int sex);
int F0666_CHAMPION_MirrorCatalogLastOrdinalBySex_Compat(const Tk1MirrorCatalog *catalog, int sex);
int F0667_CHAMPION_MirrorCatalogOrdinalAfter_Compat(const Tk1MirrorCatalog *catalog, int ordinal);
int F0668_CHAMPION_MirrorCatalogOrdinalBefore_Compat(const Tk1MirrorCatalog *catalog, int ordinal);
// Whether entry `entry_index` can be recruited.
int F0669_CHAMPION_MirrorCatalogRecordValid_Compat(const Tk1MirrorCatalog *catalog, int entry_index);
int F0670_CHAMPION_MirrorCatalogAllRecordsValid_Compat(const Tk1MirrorCatalog *catalog);
int F0675_CHAMPION_MirrorCatalogCopyRecord_Compat(const Tk1MirrorCatalog *catalog, int ordinal,
                                                  Tk1Champion *destination);
int F0676_CHAMPION_MirrorCatalogGetOrdinalForTextStringIndex_Compat(const Tk1MirrorCatalog *catalog,
                                                                    int text_index);

// Recruiting from the catalogue (no reincarnation penalty on this path).
int F0671_CHAMPION_MirrorCatalogRecruitOrdinal_Compat(const Tk1MirrorCatalog *catalog, int ordinal,
                                                      Tk1Party *party);
int F0672_CHAMPION_MirrorCatalogRecruitName_Compat(const Tk1MirrorCatalog *catalog,
                                                   const char *text, Tk1Party *party);
int F0673_CHAMPION_MirrorCatalogRecruitOrdinalIfAbsent_Compat(const Tk1MirrorCatalog *catalog,
                                                              int ordinal, Tk1Party *party);
int F0674_CHAMPION_MirrorCatalogRecruitNameIfAbsent_Compat(const Tk1MirrorCatalog *catalog,
                                                           const char *text, Tk1Party *party);
