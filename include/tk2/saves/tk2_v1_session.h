// Title C's session record on disk: its bounds, its 1,733-byte serialised
// form (shorter forms from 1,073 bytes are read), the import of the
// program's own "T2RS" session payload with its optional sections, and the
// save candidate that tells the two apart.
//
// Parsing always fills a scratch record: a failure leaves the caller's
// record untouched.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/runtime/tk2_v1_session_record.h"

// 1 when every bound holds and the first `count` champion blocks are
// present; 0 otherwise (also for null).
int tk2_v1_session_validate(const Tk2SessionRecord *record);
// 1,733, or -1 for a null pointer or a capacity below 1,733.
int tk2_v1_session_serialize(const Tk2SessionRecord *record, uint8_t *out, size_t capacity);
// 0, or -1 for a null pointer, fewer than 1,073 bytes, a format byte other
// than 1, a timer count above 32, a minion count above 16 or a record that
// does not validate.
int tk2_v1_session_deserialize(Tk2SessionRecord *record, const uint8_t *bytes, size_t length);
int tk2_v1_session_import_original_payload(Tk2SessionRecord *record, const uint8_t *payload, size_t length);
// A 263-byte champion record into the leading 220 bytes of a 261-byte
// session champion block (the rest cleared up to byte 220).
void tk2_v1_session_champion_block(uint8_t block[TK2_SESSION_CHAMPION_BLOCK], const uint8_t champion[263]);
// 0 when the sections from `position` end exactly at the payload end.
int tk2_v1_import_original_optional_sections(Tk2SessionRecord *record, const uint8_t *payload, size_t length,
                                             size_t position);

enum Tk2SaveCandidateKind { TK2_CANDIDATE_SESSION = 0, TK2_CANDIDATE_T2RS = 1, TK2_CANDIDATE_ORIGINAL = 2 };

struct Tk2SaveCandidate {
    int32_t kind;
    Tk2SessionRecord session;
    const uint8_t *payload;  // kind 2
    size_t payload_length;
};
// 0 with the candidate filled; -1 (untouched) when the payload is neither
// form or does not validate.
int tk2_v1_session_parse_save_candidate(Tk2SaveCandidate *candidate, const uint8_t *payload, size_t length);

// Read the slot (or last-session) file and parse its payload as a
// candidate: 0 with `record` filled when it is a session record or a "T2RS"
// payload; the read's error, or -1 for a payload that is neither (an
// original saved game included), with `record` left untouched.
int tk2_v1_session_load_slot(const char *root, int slot, Tk2SessionRecord *record);
int tk2_v1_session_load_last_session(const char *root, Tk2SessionRecord *record);
int tk2_v1_session_delete_slot(const char *root, int slot);
// No title C save is written: -5.
int tk2_v1_session_save_slot(const char *root, int slot, const Tk2SessionRecord *record);
int tk2_v1_session_save_last_session(const char *root, const Tk2SessionRecord *record);

// What the refused save writer reports.
struct Tk2SaveWriteResult {
    int32_t refused;  // 1: nothing was written
    int32_t written;
    uint64_t bytes;
};
// Title C has no save writer: the result is cleared with `refused` set and
// nothing is written; -1.
int tk2_v1_save_game_write(const char *root, int slot, const Tk2SessionRecord *record,
                           Tk2SaveWriteResult *result);

struct Tk2BootProfile;
// The start menu's new-game and load-game requests. Neither starts nor
// loads a game; they only tell why: -3 not requested, -1 no ready profile
// (media loaded, dungeon, graphics and party position), -6 a ready request the program
// cannot carry out, -4 a slot number outside 0-9. The new-game flow answers
// -6 only for a committed profile and -1 otherwise.
int tk2_v1_new_game_flow(int requested, const Tk2BootProfile *profile);
int tk2_v1_load_game_flow(int requested, const Tk2BootProfile *profile, int slot);
const char *tk2_v1_new_game_source_evidence(void);
