// Reading title A's PC 3.4 saves beside the full hand-off: the export
// manifest the program's own exports carry in the header, the lightweight
// import of the party and the timeline for the save browser, the
// provenance side file of an original save, and the materialisation of a
// save into a world of its own with its adoption into the running one.
#pragma once
#include <cstddef>
#include <cstdint>

struct Tk1Party;
struct Tk1Timeline;
struct Tk1World;
struct Tk1V1EventQueue;
struct Tk1OriginalPc34Handoff;
struct Tk1SectionedSave;

// --- The export manifest ---------------------------------------------------------

// The name of an exporting title's game code: 0 "UNSET", 197 "RQZ", 209
// "TK1", 210 "TK2", 212 "VESKAR", 217 "ZORVA", any other "UNKNOWN".
const char *F0801_SAVEGAME_PC34GameCodeName_Compat(int code);
// 1 when a manifest of version 0 or 1 is present (version and game code
// out); -11 for a later version, -14 for none or a file under 512 bytes
// (then all outputs 0), -10 without bytes. The size out is the file size.
int F0799_SAVEGAME_PC34PeekManifest_Compat(const uint8_t *bytes, size_t size, uint16_t *out_version,
                                           uint16_t *out_game_code, uint32_t *out_size);
// 1 when the manifest names the expected game, or there is none and none
// is required; -12 another game, -11 a later version, -14 none though
// required, -10 without bytes.
int F0800_SAVEGAME_PC34ValidateGameCode_Compat(const uint8_t *bytes, size_t size, int expected_game_code,
                                               int manifest_required);

// --- Import ----------------------------------------------------------------------

// Reads a length-prefixed part at the cursor into `destination` (5,120
// bytes of room), unscrambled, and moves the cursor past it: the length,
// or -1 for a length word beyond the file, an odd length, one above 5,120
// or a part running past the end. The checksum of the stored words out.
int pc34_read_part(const uint8_t *bytes, size_t size, size_t *cursor, uint8_t *destination,
                   uint16_t key, uint16_t *out_checksum);
// The party part (plain, at least 1,404 bytes, else nothing changes) into
// the party block, whose champion count is already set: each slot below
// the count becomes a present champion with the fields the export writes
// and identity = its slot (or the manifest's slot byte when the
// identities are applied); the slots above it are emptied.
void unpack_party(const uint8_t *part, size_t length, Tk1Party *party, const uint8_t identities[4],
                  int apply_identities);
// The event and timeline parts (plain) into a cleared timeline at the game
// tick of the global data (128 bytes): the events in the file's firing
// order, each as its runtime kind; types the preview has no kind for are
// left out. Nothing changes when the slot count (global data offset 28) is
// above 256 or the parts are too short for it.
void unpack_events_and_timeline(const uint8_t *global, const uint8_t *events, size_t event_bytes,
                                const uint8_t *timeline_part, size_t timeline_bytes,
                                Tk1Timeline *timeline);
// The party, its portraits and the timeline of a length-prefixed file into
// a sectioned save record: its party block and timeline section when the
// caller gave them (a missing one is skipped), the game id into its header
// and the manifest's game code when one is used. The
// codes of tk1_pc34_save_format.h: 0; -1 no bytes or target; -5 a size
// outside 512 bytes to 1 MiB or a part that does not read; -7 an unknown
// format byte; -3 another title's manifest; -6 a checksum that differs
// (strict only); -2 a timeline part above 1,024 bytes. On failure the
// blocks may be partly filled.
int F0796_SAVEGAME_ImportPC34_Compat(const uint8_t *bytes, size_t size, Tk1SectionedSave *target,
                                     int strict);

// --- Provenance ----------------------------------------------------------------------

enum : int { TK1_PROVENANCE_URL_SIZE = 512 };
// The side file "<save>.provenance": 1 when it names this save (its byte
// count and FNV-1a 32) with every key valid and given once, the source URL
// then copied out; 0 without a side file; -1 otherwise (URL cleared).
int tk1_original_save_corpus_provenance_sidecar(const char *save_path, uint32_t byte_count, uint32_t fnv1a,
                                                char *out_source_url);
// The same over the side file's text.
int tk1_original_save_provenance_text_valid(const char *text, size_t length, uint32_t byte_count,
                                            uint32_t fnv1a, char *out_source_url);

// --- Materialisation and adoption ------------------------------------------------------

// A save built into `loaded` (freed and replaced only on success), on a
// scratch world that borrows the live world's dungeon when the save carries
// none. The file form reads "<path>.bak" when the path does not open and
// renames it back afterwards (read-only media: it is used where it is);
// files with the export manifest are the program's own and are refused
// (-2). The hand-off codes: 0, -1 arguments, -2 not an original PC 3.4
// save, -3 a save that does not load, -4 no file.
int tk1_v1_original_save_pc34_handoff_materialize_runtime_from_file(const char *path, const Tk1World *live,
                                                                    Tk1World *loaded, Tk1V1EventQueue *out_queue,
                                                                    Tk1OriginalPc34Handoff *out);
int tk1_v1_original_save_pc34_handoff_materialize_runtime_from_bytes(const uint8_t *bytes, size_t size,
                                                                     const Tk1World *live, Tk1World *loaded,
                                                                     Tk1V1EventQueue *out_queue,
                                                                     Tk1OriginalPc34Handoff *out);
// Moves the loaded world into the live one. A dungeon the loaded world
// borrows from the live one changes owner, so it is freed exactly once.
// 0, or -1.
int tk1_v1_original_save_pc34_handoff_adopt_runtime_world(Tk1World *live, Tk1World *loaded);
// 1 when the queue belongs to the world: capacity 512, counts in range,
// clocks equal, the queue's count the timeline's, and the heap naming
// distinct used slots.
int original_pc34_runtime_queue_matches_world(const Tk1World *world, const Tk1V1EventQueue *queue);
// The world and its queue together: -3 when the queue does not match.
int tk1_v1_original_save_pc34_handoff_adopt_runtime_state(Tk1World *live, Tk1V1EventQueue *live_queue,
                                                          Tk1World *loaded, Tk1V1EventQueue *loaded_queue);

// --- Resume ---------------------------------------------------------------------

// The three receipts a resumed save must give: every saved altar rebirth,
// fluxcage and explosion event (types 13, 24, 25) stands for a distinct
// world event with its object in place; the installed dungeon tail is the
// one the record describes (column and first-thing tables, timeline); the
// party is the saved one (metadata and state fingerprints, count, leader,
// timeline). The last two hold at once for a save without a tail and
// record their values in the hand-off record. 1 or 0.
int tk1_original_save_special_events_adoptable(const Tk1OriginalPc34Handoff *handoff, const Tk1World *world);
// The altar rebirths alone: 1 when every saved type-13 event listed in the
// timeline stands for a distinct kind-20 world event (fire time, map,
// location bytes, C bytes, w6 13 and the priority), with their count and a
// hash of their time, map and location bytes (FNV-1a 32; 0 for none).
int tk1_original_save_c13_runtime_receipt(const Tk1OriginalPc34Handoff *handoff, const Tk1World *world,
                                          uint32_t *count, uint32_t *hash);
// The events and timeline the load published: 1 when the record's event
// and timeline lengths and fingerprints, its world timeline count and
// fingerprint are the ones the world keeps in its carry-over block and
// party receipt (both published), else 0.
int tk1_original_save_c03_c04_world_receipt(const Tk1OriginalPc34Handoff *handoff, const Tk1World *world);
// The active groups as the running world links them: 1 when their runtime
// fingerprint can be taken, the world runs the groups the load applied, the
// party's map lies in the dungeon, the events-and-timeline receipt holds,
// and each group runs on the current map at its saved square and cells,
// that square holding exactly one group: its own. Gives the number of
// groups and a hash of each one's index, thing, map, square, cells and
// record index with the active-group, global map and timeline
// fingerprints (0 and 0 on failure).
int tk1_original_save_active_group_runtime_link_receipt(const Tk1OriginalPc34Handoff *handoff, const Tk1World *world,
                                                        uint32_t *count, uint32_t *hash);
// The group reactions (saved types 29-41 listed in the timeline): 1 when
// the active groups' runtime fingerprint can be taken and each reaction's
// square holds exactly one group, which runs as an active group and owns a
// distinct kind-19 world event with the reaction's fire time, map, square,
// creature type, type, C0 and priority + 1280. Gives the number matched and
// a hash of their time, map, square and type (0 for none).
int tk1_original_save_group_reaction_runtime_receipt(const Tk1OriginalPc34Handoff *handoff, const Tk1World *world,
                                                     uint32_t *count, uint32_t *hash);
// The door and square events (saved types 1, 2, 5-10, 60 and 65): 1 when
// each is listed in the saved timeline and stands for a distinct world
// event of its kind with its fire time, map, square and type in w8, and
// what its kind keeps of it (C0 and C1 of a square event, C1 of a door
// animation, the C word of a group move, w6 1 of a generator). Gives the
// number matched and a hash of their time, map, square and type (0 for
// none).
int tk1_original_save_door_square_event_runtime_receipt(const Tk1OriginalPc34Handoff *handoff, const Tk1World *world,
                                                        uint32_t *count, uint32_t *hash);
// The launcher sensors (types 3, 4 and 14-18): 1 when the events-and-
// timeline receipt holds, every sensor whose stored or decoded type is a
// launcher's has the same type in both, and there are at most 512 of them.
// Gives their number and a hash of each one's index and 8 stored bytes with
// the timeline and global map fingerprints (never 0 when it holds).
int tk1_original_save_sensor_launcher_runtime_receipt(const Tk1OriginalPc34Handoff *handoff, const Tk1World *world,
                                                      uint32_t *count, uint32_t *hash);
int validate_original_pc34_tail_runtime_receipt(Tk1OriginalPc34Handoff *handoff, const Tk1World *world);
int validate_original_pc34_c13_party_runtime_receipt(Tk1OriginalPc34Handoff *handoff, const Tk1World *world);
// Materialises the bytes on the live world's dungeon, requires the three
// receipts (-3), then adopts the world and its queue as the live ones. Any
// failure leaves the live world and queue untouched.
int tk1_v1_original_save_pc34_handoff_resume_runtime_from_bytes(const uint8_t *bytes, size_t size, Tk1World *live,
                                                                Tk1V1EventQueue *live_queue,
                                                                Tk1OriginalPc34Handoff *out);
// The same for a file that carries a valid ".provenance" side file (else
// -3): -4 no file, -2 a file with the export manifest.
int tk1_v1_original_save_pc34_handoff_resume_provenanced_file(const char *path, Tk1World *live,
                                                              Tk1V1EventQueue *live_queue,
                                                              Tk1OriginalPc34Handoff *out);

// A resumed hall-of-champions selection: kept only when active, with a
// value of 0 or more naming a present champion of the world; otherwise
// value -1, inactive and invalid.
struct Tk1HocResumeSelection {
    int32_t value;
    int32_t champion;
    int32_t active;
    int32_t valid;
};
void tk1_v1_original_save_pc34_handoff_normalize_hoc_resume_state(const Tk1World *world,
                                                                  Tk1HocResumeSelection *selection);
