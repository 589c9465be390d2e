// What one world tick takes from the host and what it hands back: the tick
// input, the tick result with its emissions, the record of a tick stream and
// the game configuration record, with their fixed little-endian forms.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kTk1TickMaxEmissions = 64;
inline constexpr size_t kTk1TickInputSize = 16;
inline constexpr size_t kTk1TickEmissionSize = 20;
inline constexpr size_t kTk1TickResultSize = 1296;
inline constexpr size_t kTk1TickStreamRecordSize = 24;
inline constexpr size_t kTk1GameConfigSize = 64;
inline constexpr size_t kTk1GameConfigTextSize = 48;

// Emission kinds; the arguments of each are set by the rule that emits it.
enum : uint8_t {
    TK1_EMIT_ATTACK_OUTCOME = 1,
    TK1_EMIT_SOUND = 2,
    TK1_EMIT_EXPERIENCE = 3,
    TK1_EMIT_CREATURE_KILLED = 4,
    TK1_EMIT_DOOR_STATE = 5,
    TK1_EMIT_PARTY_MOVED = 6,
    TK1_EMIT_CHAMPION_DIED = 7,
    TK1_EMIT_GAME_WON = 8,
    TK1_EMIT_PARTY_DEAD = 9,
    TK1_EMIT_SPELL_EFFECT = 10,
    TK1_EMIT_PIT_FALL = 11,
    TK1_EMIT_TELEPORTED = 12,
    TK1_EMIT_SQUARE_SENSOR = 13,
    TK1_EMIT_DISABLE_ACTION = 14,
    TK1_EMIT_CREATURE_ATTACK = 15,
    TK1_EMIT_CHAMPION_DAMAGED = 16,
    TK1_EMIT_CLEAR_DAMAGE_INDICATOR = 17,
    TK1_EMIT_DUNGEON_TEXT = 18,
    TK1_EMIT_COOLDOWN_ENDED = 19,
    TK1_EMIT_CREATURE_MOVED = 20,
    TK1_EMIT_LEVEL_GAINED = 21,
    TK1_EMIT_EXPLOSION_BURN = 22,  // champion, damage, explosion type, map
    TK1_EMIT_EXPLOSION_SEAR = 23,  // group, creature type, explosion type, map
};

struct Tk1TickInput {
    uint32_t tick;             // the host's number; the world does not check it
    uint8_t command;           // player command, 0 = none
    uint8_t arg1;              // usually a champion index 0-3
    uint8_t arg2;
    uint8_t arg3;
    uint32_t random_advances;  // generator steps taken before anything else
    uint32_t arg_word;
};

// Who appended an emission, where one kind has two senders whose words
// cannot be told apart: a closing door's kind-1 notice carries (2, 15,
// champion count, map) or (0, 4, group, map), which a party of two or a
// third group on any map past the first would otherwise turn into a landed
// blow of "map" damage.
enum : uint8_t {
    TK1_EMIT_ORIGIN_RULE = 0,
    TK1_EMIT_ORIGIN_DOOR = 1,
};

struct Tk1TickEmission {
    uint8_t kind;
    uint8_t origin;         // TK1_EMIT_ORIGIN_*
    uint16_t payload_size;  // always 16
    uint32_t args[4];       // unused ones are 0
};

// A landed blow's kind-1 emission carries (champion, group, outcome 2 for
// damage dealt, damage); the other kind-1 notices (a blocked blow, a swing
// at nothing) carry no damage in their fourth word, and a door's notice is
// told by its origin. The damage of a landed blow, else 0.
inline int32_t tk1_emission_blow_damage(const Tk1TickEmission &e) {
    const int32_t outcome = static_cast<int32_t>(e.args[2]);
    const int32_t damage = static_cast<int32_t>(e.args[3]);
    return e.kind == TK1_EMIT_ATTACK_OUTCOME && e.origin == TK1_EMIT_ORIGIN_RULE && outcome == 2 &&
                   damage > 0
               ? damage
               : 0;
}

struct Tk1TickResult {
    uint32_t tick_before;
    uint32_t tick_after;
    uint32_t world_hash_after;
    int32_t emission_count;  // 0-64
    Tk1TickEmission emissions[kTk1TickMaxEmissions];
};

struct Tk1TickStreamRecord {
    Tk1TickInput input;
    uint32_t world_hash;
    uint16_t emission_count;  // negative tick counts are recorded as 0
    uint16_t reserved;
};

struct Tk1GameConfig {
    char text[kTk1GameConfigTextSize];  // always terminated after reading
    uint32_t words[4];
};

static_assert(sizeof(Tk1TickInput) == kTk1TickInputSize);
static_assert(sizeof(Tk1TickEmission) == kTk1TickEmissionSize);
static_assert(sizeof(Tk1TickResult) == kTk1TickResultSize);
static_assert(sizeof(Tk1TickStreamRecord) == kTk1TickStreamRecordSize);
static_assert(sizeof(Tk1GameConfig) == kTk1GameConfigSize);

// Appends one emission (kind, payload size 16, the four arguments, the rest
// cleared). A missing or full result takes nothing and that is not an error:
// a tick simply loses its 65th emission. Returns 1 when appended, else 0.
int emit(Tk1TickResult *result, uint32_t kind, uint32_t a0, uint32_t a1, uint32_t a2,
         uint32_t a3);

// Serialisers: field by field, little-endian. 1 on success; 0 for a missing
// pointer or a buffer shorter than the record's form.
int F0897a_TickInput_Serialize_Compat(const Tk1TickInput *input, uint8_t *out, size_t size);
int F0897a_TickInput_Deserialize_Compat(Tk1TickInput *input, const uint8_t *bytes, size_t size);
int F0897b_TickEmission_Serialize_Compat(const Tk1TickEmission *emission, uint8_t *out,
                                         size_t size);
int F0897b_TickEmission_Deserialize_Compat(Tk1TickEmission *emission, const uint8_t *bytes,
                                           size_t size);
int F0897c_TickStreamRecord_Serialize_Compat(const Tk1TickStreamRecord *record, uint8_t *out,
                                             size_t size);
int F0897c_TickStreamRecord_Deserialize_Compat(Tk1TickStreamRecord *record,
                                               const uint8_t *bytes, size_t size);
int F0897d_GameConfig_Serialize_Compat(const Tk1GameConfig *config, uint8_t *out, size_t size);
// Reading forces the text's 48th byte to 0.
int F0897d_GameConfig_Deserialize_Compat(Tk1GameConfig *config, const uint8_t *bytes,
                                         size_t size);
