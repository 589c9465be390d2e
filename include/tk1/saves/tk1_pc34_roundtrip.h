// The round trip of an original PC 3.4 save: the save is loaded into a
// world, the world exported again, the source's own active-group and party
// parts spliced into the export (so that these two come back byte for
// byte), and the export loaded again; a comparison receipt then records,
// part by part, whether the reloaded save carries the same bytes and the
// same state. Also the builder of a small synthetic save for fixtures.
//
// Results are 0 or a hand-off code (tk1_pc34_handoff.h); -1 missing
// arguments, -2 unreadable or the program's own save, -3 a refused export,
// splice or comparison, -4 no file.
#pragma once
#include <cstddef>
#include <cstdint>

struct Tk1OriginalPc34Handoff;
struct Tk1OriginalSaveClassification;

// Both sides of one compared block: present on both, its rows, byte counts
// and FNV-1a 32, and whether they are equal.
struct Tk1Pc34RoundtripSection {
    int32_t present;
    uint32_t rows[2];
    uint32_t bytes[2];
    uint32_t fnv[2];
    int32_t equal;
};

// [0] the source, [1] the reload, [2] the world of the last load.
struct Tk1Pc34RoundtripReceipt {
    // Identity.
    int32_t party_count[3], party_map[3], party_x[3], party_y[3], party_direction[3];
    uint32_t game_time[3], event_count[3], group_count[3];
    int32_t identity;
    // Header: classification values and the five part sizes of each side.
    int32_t header_present;
    uint32_t format_byte[2], word374[2], word376[2], game_id[2];
    int32_t header_values_equal;
    uint32_t part_sizes[2][5];
    int32_t part_sizes_equal;
    Tk1Pc34RoundtripSection events, timeline;
    // Dungeon tail.
    int32_t tail_present[2];
    uint32_t tail_length[2];
    uint32_t tail_sum[2];
    int32_t tail_facts_equal;
    uint32_t tail_fnv[2];
    int32_t tail_checked, tail_bytes_equal;
    Tk1Pc34RoundtripSection party_info;
    Tk1Pc34RoundtripSection portraits;  // present: both 1,856-byte blocks with non-zero hashes
    // Records of the empty champion slots (4 minus the count).
    int32_t empty_checked, empty_slots, empty_equal, empty_all_equal;
    // Members.
    Tk1Pc34RoundtripSection active_groups;     // the plain active-group parts
    Tk1Pc34RoundtripSection champion_records;  // the first 1,276 bytes of the plain party parts
    Tk1Pc34RoundtripSection special_events;    // 11-byte rows of types 13, 24 and 25
    Tk1Pc34RoundtripSection group_reactions;   // types 29 to 41
    Tk1Pc34RoundtripSection door_square_events;  // types 1, 2, 5 to 10, 60 and 65
    // Per counted champion (same count on both sides): direction, byte 32,
    // the word at 271 and the first six slots (same leader too); status
    // (byte 42, words 50, 52, 56, 60); lifecycle (bytes 0-28). Equal also
    // needs equal non-zero fingerprints of the two records.
    Tk1Pc34RoundtripSection inventory, status, lifecycle;
    Tk1Pc34RoundtripSection rebirth_events;     // the type-13 events' records, sorted
    Tk1Pc34RoundtripSection rebirth_champions;  // the records of the champions they name
    Tk1Pc34RoundtripSection explosions, fluxcages;  // slot, location and C bytes of types 25 and 24
    Tk1Pc34RoundtripSection sensor_launchers;   // index and 8 raw bytes of the tail's launcher sensors
    // With altar rebirths in the save: whether every section they rest on
    // matched, and a hash of them; and the source's events part as their input.
    int32_t emission_present, emission_all_sections;
    uint32_t emission_hash;
    int32_t input_valid;
    uint32_t input_file_size, input_file_fnv, input_events_offset, input_events_size, input_events_fnv;
};

// Load, export (with the given game code), splice, reload. The reload's
// code; the written size on success. The records are optional outputs.
int tk1_v1_original_save_pc34_roundtrip_world_bytes(const uint8_t *bytes, size_t size, uint32_t game_code,
                                                    uint8_t *out, size_t capacity, size_t *out_written,
                                                    Tk1OriginalPc34Handoff *out_source,
                                                    Tk1OriginalPc34Handoff *out_reload);
// The round trip, a third load of the export and the comparison receipt
// (optional); -3 when the identity does not hold.
int tk1_v1_original_save_pc34_roundtrip_world_reload_bytes(const uint8_t *bytes, size_t size, uint32_t game_code,
                                                           uint8_t *out, size_t capacity, size_t *out_written,
                                                           Tk1Pc34RoundtripReceipt *out_receipt);
// The same from a file: -4 for an empty path or a file that does not open,
// -2 for a read failure, a file of 2 GiB or more or one with the export
// manifest (only original saves are round-tripped). The provenanced form
// also needs the save's valid ".provenance" side file (else -3).
int tk1_v1_original_save_pc34_roundtrip_world_file(const char *path, uint32_t game_code, uint8_t *out,
                                                   size_t capacity, size_t *out_written,
                                                   Tk1OriginalPc34Handoff *out_source,
                                                   Tk1OriginalPc34Handoff *out_reload);
int tk1_v1_original_save_pc34_roundtrip_world_reload_file(const char *path, uint32_t game_code, uint8_t *out,
                                                          size_t capacity, size_t *out_written,
                                                          Tk1Pc34RoundtripReceipt *out_receipt);
int tk1_v1_original_save_pc34_roundtrip_provenanced_file(const char *path, uint32_t game_code, uint8_t *out,
                                                         size_t capacity, size_t *out_written,
                                                         Tk1Pc34RoundtripReceipt *out_receipt);

// The header's first-half fold (32 groups of four words a, b, c, d, each
// turning the running value v into ((a + v) ^ b) - c, then ^ d), and the
// last first-half word that makes it come out as `target`.
uint16_t original_pc34_header_first_half_checksum(const uint8_t header[512]);
void original_pc34_fix_header_noise_checksum(uint8_t header[512], uint16_t target);
// The tail's sensors of a launcher type (3, 4, 14-18) as 9-byte rows (the
// index's low byte, then the 8 stored bytes) into `out_rows` (room for 512
// rows, or none to count): 1, or 0 for no tail or a tail that does not read.
int original_pc34_collect_sensor_launcher_rows(const uint8_t *bytes, size_t size, uint8_t *out_rows,
                                               uint32_t *out_count);
// 1 when the 16-bit sum of all the tail's bytes but the last two equals the
// stored checksum (the last two, little-endian).
int tk1_original_save_dungeon_tail_f0422_roundtrip_ok(const uint8_t *tail, size_t length, uint16_t stored);

// A small synthetic save in the length-prefixed layout, without a dungeon
// tail: 0 with its size, -2 when it does not fit, -1 missing or invalid
// arguments (champions 0-4, groups 1-3, events 1-4).
struct Tk1Pc34FixtureParameters {
    int32_t champion_count;  // 0-4 (three fixed champions at most; the fourth repeats the first)
    int32_t party_x, party_y, party_direction, leader;
    int32_t group_count;  // 1-3
    int32_t event_count;  // 1-4
    uint16_t seed;        // 0: 0x5EED
    uint16_t header_word;  // plain header word 374; 0: 9
};
// One of the builder's fixed champions (0-2) as a 319-byte saved record.
void write_original_pc34_fixture_champion(uint8_t record[319], int which, int direction);
int tk1_v1_original_save_pc34_build_handoff_fixture_bytes(const Tk1Pc34FixtureParameters *parameters, uint8_t *out,
                                                          size_t capacity, size_t *out_written);

// The receipt's header section from the two sides' classifications and
// part sizes: the values are compared only when both headers check and
// both files read their five parts; the sizes always. 1 when filled, 0
// (the section cleared) for a missing input.
int tk1_original_save_header_part_shape_match(const Tk1OriginalSaveClassification *source,
                                              const Tk1OriginalSaveClassification *reload,
                                              const uint32_t source_sizes[5],
                                              const uint32_t reload_sizes[5],
                                              Tk1Pc34RoundtripReceipt *r);
