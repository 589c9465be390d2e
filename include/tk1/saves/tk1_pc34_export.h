// A running title A world written as an original PC 3.4 save: the global
// data, active-group, party, event and timeline parts, the portrait block,
// the dungeon in its current state (the tail) and the header with the part
// keys and checksums, in the length-prefixed layout. The program's own
// exports carry a manifest in the header ("LSV01KRV") that names the
// exporting title and the party's champion identities.
//
// The results are the import and export codes of tk1_pc34_save_format.h
// (0 success; -1 missing argument, -2 output too small, -5 capacity above
// 1 MiB, -8 anything in the world the format cannot hold). On failure the
// output holds a partly written file that must not reach the disk.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/world/tk1_timeline.h"

struct Tk1World;
struct Tk1DungeonHeader;
struct Tk1DungeonThings;

enum : int {
    TK1_PC34_EXPORT_CAPACITY = 1024 * 1024,
    TK1_PC34_EXPORT_FIXED_BYTES = 3910,  // header, global data, party, portraits, five length words
    TK1_PC34_EXPORT_GROUP_LIMIT = 110,   // the most active groups the loader takes
    TK1_PC34_GAME_CODE_TK1 = 209,
    TK1_PC34_MANIFEST_AT = 378,
};

// With the manifest (game code 209), for a world resumed from an original
// save; and without it, as the original game writes its files.
int F0802_SAVEGAME_ExportPC34FromWorld_Compat(const Tk1World *world, uint32_t game_id,
                                              uint8_t *output, size_t capacity,
                                              size_t *out_length);
int F0803_SAVEGAME_ExportVanillaPC34FromWorld_Compat(const Tk1World *world, uint32_t game_id,
                                                     uint8_t *output, size_t capacity,
                                                     size_t *out_length);

// A sectioned save record (its party block, timeline and magic state; no
// world, no dungeon) with the manifest, at game tick 0, without active
// groups or a dungeon tail. Nothing in the program calls it.
struct Tk1SectionedSave;
int F0795_SAVEGAME_ExportPC34_Compat(const Tk1SectionedSave *save, uint32_t game_id, uint8_t *output,
                                     size_t capacity, size_t *out_length);

// The world's active groups as 16-byte records into `records` (zeroed
// first, room for 128): the number packed, and the part's capacity in
// records (the larger of that number and the world's kept maximum). 1, or
// 0 for a missing argument or more than 110 groups.
int pack_active_groups_from_world(const Tk1World *world, uint8_t records[128 * 16],
                                  uint32_t *out_count, uint32_t *out_capacity);

// The event part (10-byte records) and the timeline part (record indices
// in firing order) of the world's pending events, with the three event
// counts of the global data (in the timeline, second count, slots). The
// parts of a world resumed from an original save are that file's own while
// its timeline is unchanged; otherwise every event is converted, and an
// event the format cannot hold fails the export. 0, or -8.
struct Tk1Pc34EventParts {
    uint8_t events[5120];
    uint8_t timeline[1024];
    uint32_t event_bytes;
    uint32_t timeline_bytes;
    uint16_t count_in_timeline;
    uint16_t second_count;
    uint16_t slot_count;
    int32_t carried_over;  // 1 when the file's own bytes were kept
};
int pc34_build_event_parts(const Tk1World *world, Tk1Pc34EventParts *out);

// The square checks of the event conversion. The next thing of a thing's
// record, or 0xFFFE at the end of a list, for a type without records
// (11-13), a missing table or an index beyond its type's count.
uint16_t pc34_original_next_thing(const Tk1DungeonThings *things, uint16_t thing);
// How often a group thing with the event's group index (word 6) stands on
// the event's square (at most 64 things walked); -1 for a square outside
// the dungeon or no things.
int pc34_original_group_things_on_square(const Tk1DungeonHeader *header,
                                         const Tk1DungeonThings *things,
                                         const Tk1TimelineEvent &event);
// 1 when exactly one such group thing is there, else 0.
int pc34_original_group_thing_for_runtime_event(const Tk1DungeonHeader *header,
                                                const Tk1DungeonThings *things,
                                                const Tk1TimelineEvent *event);
// 1 with the thing when the explosion a kind-4 event drives can be named
// in the original format: its list entry (word 6) is live and agrees with
// the event (fingerprint word 9, word 10, map, x, y, cell word 5), and
// exactly one explosion thing of that cell on the square has the entry's
// type, centring and power in its record and the event's fingerprint.
struct Tk1ExplosionList;
int pc34_original_explosion_thing_for_runtime_event(const Tk1DungeonHeader *header,
                                                    const Tk1DungeonThings *things,
                                                    const Tk1ExplosionList *explosions,
                                                    const Tk1TimelineEvent *event,
                                                    uint16_t *out_thing);

// The part checksum of plain words (little-endian) as the scrambling with
// the key gives it, taken on a copy: the words are left as they are.
uint16_t pc34_f0417_bytes(const uint8_t *words, size_t word_count, uint16_t key);

// FNV-1a 32 over the event count and each event's words 1, 0, 2-10, each
// as four little-endian bytes; 0 for more than 256 events or none given.
uint32_t pc34_timeline_runtime_fingerprint(const Tk1Timeline *timeline);

// --- The dungeon tail --------------------------------------------------------

// The bytes the tail takes (0 without a dungeon: then no tail is written).
size_t pc34_dungeon_tail_size(const Tk1DungeonHeader *header, const Tk1DungeonThings *things);
// The raw map data size: the header's, or the maps' squares and extra
// bytes when that is 0.
size_t pc34_dungeon_raw_map_bytes(const Tk1DungeonHeader *header);
// Writes the tail: the dungeon file layout in its current state and the
// byte-sum word. Where the dungeon keeps the bytes of the save it was
// loaded from, whatever the world does not model (the gaps between maps'
// squares) is carried from them. The bytes written, or -1 (too little
// room, a map without squares).
int pc34_write_dungeon_tail(uint8_t *destination, size_t room, const Tk1DungeonHeader *header,
                            const Tk1DungeonThings *things);
// Copies a block and adds its bytes to the running sum: the length, or -1
// for a missing source or too little room.
int pc34_write_dungeon_chunk(uint8_t *destination, size_t room, const uint8_t *source,
                             size_t length, uint16_t *sum);

// --- The save command ----------------------------------------------------------

// Writes the world as an original PC 3.4 save at the path through the
// save writer (temporary file, sync, rename; the previous file kept as
// "<path>.bak"). A world resumed from an original save is written with the
// manifest, any other without. A save/load code of tk1_own_save.h: 0; 1 a
// missing argument; 5 a file the format cannot take; 10 a world the export
// refuses or an empty export; 12 out of memory; 7 or 9 from the writer,
// the previous file then kept as it was.
int TK1_SaveGamePC34(const Tk1World *world, const char *path, uint32_t game_identity);

// --- Round-trip readiness (the save browser) ------------------------------------

struct Tk1Pc34RoundtripReadiness {
    int32_t ready;
    int32_t validate_code;   // a save/load code; 0 when the file is an original PC 3.4 save
    int32_t roundtrip_code;  // -2 not valid, -4 out of memory, else the reload's hand-off code
    int32_t core_passed;     // the reloaded export equals the file's world
    uint32_t exported_bytes;
    uint32_t tick;
    int32_t map, x, y, direction;
    int32_t events, groups;
    char status[48];    // "PC34 SAVE READY" / "PC34 SAVE BLOCKED"
    char summary[512];
};
// Loads the file, exports it again (with the manifest) and reloads that
// export: ready when both loads hold and the two worlds hash alike. The
// summary reads "VALIDATE=<error> PATH=<path>" for a file that is not an
// original PC 3.4 save, "OUT OF MEMORY", or "RESULT=<name> CORE=<0|1>
// BYTES=<n> TICK=<t> MAP=<m>:<x>,<y> DIR=<d> EVENTS=<e> GROUPS=<g>". 1 when
// filled; 0 for a missing or empty path or no output.
int TK1_BuildOriginalPC34RoundtripReceipt(const char *path, uint32_t game_identity, Tk1Pc34RoundtripReadiness *out);

// --- Save and quit into the original save the game came from ---------------------

struct Tk1SaveAndQuitRequest {
    Tk1World *world;
    const char *target_path;
    const char *source_path;  // the original PC 3.4 save the game was started from
    uint32_t game_identity;
};
struct Tk1SaveAndQuitReceipt {
    int32_t source_verified;
    uint32_t provenance_value;
    int32_t exported;
    uint32_t exported_bytes;
    uint32_t exported_crc32;
    int32_t temporary_verified;
    int32_t backup_made;
    int32_t backup_restored;
    int32_t installed;
};
// Writes exactly the bytes to a temporary file beside the path, reads them
// back, and only then renames it over the path (synced): 1 when the path
// holds exactly those bytes; 0 otherwise or for no path or no bytes, the
// path then holding what it held before.
int tk1_save_and_quit_write_exact(const char *path, const uint8_t *bytes, size_t length);
// The world written into the target as an original PC 3.4 save, only after
// the source save has proven itself (its provenance side file and a round
// trip) and the export has loaded back twice, from memory and from the
// temporary file; the previous target is kept as "<target>.bak". A save
// and load code: 1 arguments, 13 no source or one that does not prove
// itself, 10 an export that fails, 14 an export that does not load back, 9
// a write or rename that fails (the previous target put back), 12 memory.
// On success the caller's world is replaced by the verified reload.
int TK1_SaveAndQuitOriginalPC34(const Tk1SaveAndQuitRequest *request, Tk1SaveAndQuitReceipt *out);

// --- Runtime fingerprints ----------------------------------------------------------

// Plain FNV-1a over the words' little-endian bytes (the words as a file
// stores them); 0 for no words.
uint32_t original_pc34_u16_array_fingerprint(const uint16_t *words, size_t count);
// The runtime forms of the party fingerprints the PC 3.4 hand-off records
// from the file (in its record's order: metadata, state, status,
// lifecycle, inventory), taken from the world's party as the export writes
// it: equal to the recorded ones for a faithful load. 0 when they cannot
// be taken (no world, a listed champion absent, a byte-42 value of 256 or
// more).
uint32_t original_pc34_runtime_party_metadata_fingerprint(const Tk1World *world);
uint32_t original_pc34_runtime_party_state_fingerprint(const Tk1World *world);
uint32_t original_pc34_runtime_party_c146_status_fingerprint(const Tk1World *world);
uint32_t original_pc34_runtime_party_c080_lifecycle_fingerprint(const Tk1World *world);
uint32_t original_pc34_runtime_party_inventory_active_fingerprint(const Tk1World *world);

// The forms that need the hand-off record of the load (its recorded
// counts and values); 0 when the world does not hold what the record says
// where the check below names it.
struct Tk1OriginalPc34Handoff;
struct Tk1V1EventQueue;
// The fifteen values of each active group in use (a bare group index read
// as the group thing of cell 0), from the world as the export packs them;
// taken only when the record decoded at least the groups in use and at
// most 128, the world runs exactly the groups in use and keeps the decoded
// count as its maximum. The source form takes the record's decoded values.
uint32_t original_pc34_active_group_runtime_fingerprint(const Tk1World *world, const Tk1OriginalPc34Handoff *handoff);
uint32_t original_pc34_source_active_group_fingerprint(const Tk1OriginalPc34Handoff *handoff);
// Tick, party map, position, direction, count, leader, the group count, the
// record's group capacity, event slots and three group counters, and magic
// words 0-3, 6 and 11; only when the current, pending and party maps agree
// and count, leader, group count and tick are the recorded ones.
uint32_t original_pc34_runtime_global_map_fingerprint(const Tk1World *world, const Tk1OriginalPc34Handoff *handoff);
// Map and first-thing counts, the column and first-thing tables, each thing
// type's count and raw table, the global map and the timeline; only for a
// world owning the dungeon of a checked tail whose counts match the record.
uint32_t original_pc34_runtime_world_layout_fingerprint(const Tk1World *world, const Tk1OriginalPc34Handoff *handoff);
// File hash, world tick, queue tick, queue count, first unused slot,
// timeline count and timeline fingerprint.
uint32_t tk1_original_save_visible_runtime_epoch_fingerprint(const Tk1World *world, const Tk1V1EventQueue *queue,
                                                             uint32_t file_hash);
