// Title C's creature xact handlers kept beside the live runtime. A
// creature's behaviour runs as small actions (xacts); each handler looks at
// the creature's surroundings through the callbacks of its context,
// possibly writes a creature command, and answers whether the action is
// finished (-2), impossible (-3), under way with a command issued (-4), or
// carried on by the square action (the context's continue code). It
// changes only the context, its command record and its result record.
#pragma once
#include <cstdint>

#include "tk2/unwired/tk2_unwired_creature_classifiers.h"
#include "tk2/unwired/tk2_unwired_creature_decisions.h"

inline constexpr int TK2_XACT_FINISHED = -2;
inline constexpr int TK2_XACT_IMPOSSIBLE = -3;
inline constexpr int TK2_XACT_UNDER_WAY = -4;
// The same answers as bytes of a result record.
inline constexpr uint8_t TK2_XACT_FINISHED_BYTE = 254;
inline constexpr uint8_t TK2_XACT_IMPOSSIBLE_BYTE = 253;
inline constexpr uint8_t TK2_XACT_UNDER_WAY_BYTE = 252;

// Numbers the handlers pass on and compare without knowing their meaning.
enum Tk2XactCode : int32_t {
    TK2_XACT_KIND_A = 7,
    TK2_XACT_KIND_B = 16,
    TK2_XACT_KIND_C = 62,
    TK2_XACT_KEY_RECORD = 48,
    TK2_XACT_FOLLOW_27 = 27,
    TK2_XACT_FOLLOW_28 = 28,
    TK2_XACT_FOLLOW_29 = 29,
    TK2_XACT_FOLLOW_30 = 30,
    TK2_XACT_FOLLOW_31 = 31,
    TK2_XACT_FOLLOW_32 = 32,
};

struct Tk2XactContext {
    int16_t x, y;
    uint16_t creature_word;  // facing in bits 8-9
    uint16_t creature;       // the creature's record link
    int16_t tx, ty;
    int16_t argument1, argument2;  // -1 (or 255) none
    uint8_t flag_byte;
    uint16_t option;
    int16_t alternative;     // used when argument 1 is none
    uint8_t byte_parameter;
    uint16_t creature_flags;  // bit 7 tested
    uint8_t continue_code;
    uint16_t counter;
    uint8_t direction_parameter;
    void *user;
    // The attack decision: target (e, f), or with e = -1 the neighbour in
    // direction g; non-zero when possible (and, asked, commanded).
    int (*attack)(void *user, int action, int e, int f, int g, Tk2CreatureCommand *command,
                  int16_t *word);
    // Whether the chain from `link` holds an item of `kind` on `side` (255
    // any): -2 or 0xFFFE when not.
    int (*possession)(void *user, int kind, uint16_t link, int side);
    // Items of `kind` on `side` of a record; -1 for none.
    int (*item_count)(void *user, uint16_t record, int kind, int side);
    int (*attribute)(void *user, uint16_t link, int which);  // which: 16 or 7
    int (*square_action)(void *user, int action, int e, int f, int g, int value,
                         Tk2CreatureCommand *command, int16_t *word);
    // The record of a square (type -1: the front record's kind), 0xFFFF or
    // -1 for none.
    int (*record_at)(void *user, int x, int y, int type, int side);
    const uint8_t *(*record_bytes)(void *user, uint16_t link, int *size);
    uint16_t (*next)(void *user, uint16_t link);  // 0xFFFE at the end
    // A square's first link; taking a record out of a square's chain and
    // appending it again; the front-record test; an item's kind.
    uint16_t (*first_at)(void *user, int x, int y);
    int (*take_out)(void *user, int x, int y, uint16_t link);
    int (*append_at)(void *user, int x, int y, uint16_t link);
    int (*front_test)(void *user, uint16_t record, int kind, int side);
    int (*item_kind)(void *user, uint16_t link);
    // Item counting: the first link a creature or container holds, the
    // container test and the kind test.
    uint16_t (*contents)(void *user, uint16_t link);
    int (*container_test)(void *user, uint16_t link);
    int (*kind_test)(void *user, uint16_t link, int kind);
    // The caller's record test (handlers 65 and 79) and the value callback
    // of the prepared request.
    int (*test)(void *user, uint16_t record);
    uint16_t (*value_of)(void *user, const struct Tk2XactValueRequest *request);
    int (*random_below)(void *user, int n);
    int (*chance)(void *user);
    int (*capacity)(void *user, int count);
    // The amount helper 2807 adds for a creature.
    int (*amount)(void *user, uint16_t creature);
    uint32_t *seed;
    Tk2CreatureCommand *command;
    int16_t *command_word;
    uint16_t *flag_word;        // the word handler 73 changes
    const uint8_t *flag_table;  // 14-byte entries for handler 73
    int32_t flag_table_count;
    uint16_t value;
    // Handler 65: the map and the square and map the caller gives.
    int16_t map, given_x, given_y, given_map;
    // Handler 75: the cache, the caller's reset flag, key, tag and word.
    Tk2XactCache *cache;
    int32_t *cache_reset;
    uint32_t cache_key;
    uint8_t cache_tag;
    uint16_t record_word;
    // Handler 79: the caller's direction value.
    int32_t direction_value;
    // Handler 74: the words m and o of the caller's record (handler 78
    // compares them).
    uint16_t record_m, record_o;
};

// The request of the value callback.
struct Tk2XactValueRequest {
    uint16_t record;
    int32_t kind, side, a, b;
};

struct Tk2XactResult {
    uint32_t ran, missing;
    int32_t answer;                     // the result code
    int32_t follow_up, follow_value;    // a proposed follow-up, 0 none
    int32_t values[4];
};

int tk2_v1_wmproject_proceed_xact_56(Tk2XactContext *c, Tk2XactResult *result);
int tk2_v1_wmproject_proceed_xact_57(Tk2XactContext *c, Tk2XactResult *result);
int tk2_v1_wmproject_proceed_xact_59_76(Tk2XactContext *c, Tk2XactResult *result);
int tk2_v1_wmproject_proceed_xact_62(Tk2XactContext *c, Tk2XactResult *result);
int tk2_v1_wmproject_proceed_xact_63(Tk2XactContext *c, Tk2XactResult *result);
int tk2_v1_wmproject_proceed_xact_64(Tk2XactContext *c, Tk2XactResult *result);
int tk2_v1_wmproject_proceed_xact_66(Tk2XactContext *c, Tk2XactResult *result);
// Values: m, G, t.
int tk2_v1_wmproject_proceed_xact_67(Tk2XactContext *c, Tk2XactResult *result);
int tk2_v1_wmproject_proceed_xact_65(Tk2XactContext *c, Tk2XactResult *result);
int tk2_v1_wmproject_proceed_xact_68(Tk2XactContext *c, Tk2XactResult *result);
// Value 0: the command.
int tk2_v1_wmproject_proceed_xact_69(Tk2XactContext *c, Tk2XactResult *result);
int tk2_v1_wmproject_proceed_xact_70(Tk2XactContext *c, Tk2XactResult *result);
int tk2_v1_wmproject_proceed_xact_71(Tk2XactContext *c, Tk2XactResult *result);
// Value 0: the argument in force.
int tk2_v1_wmproject_proceed_xact_72_87_88(Tk2XactContext *c, Tk2XactResult *result);
// Values: the new word, 51 when it changed.
int tk2_v1_wmproject_proceed_xact_73(Tk2XactContext *c, Tk2XactResult *result);
// The chance is a fresh draw of the seed; value 0: whether it held.
int tk2_v1_wmproject_proceed_xact_74(Tk2XactContext *c, Tk2XactResult *result);
// Values: kind (2 for tag 8, 3 for tag 9, else 0), the option word, the
// cache index.
int tk2_v1_wmproject_proceed_xact_75(Tk2XactContext *c, Tk2XactResult *result);
int tk2_v1_wmproject_proceed_xact_77(Tk2XactContext *c, Tk2XactResult *result);
// Values: whether the record words m and o are equal, m, o.
int tk2_v1_wmproject_proceed_xact_78(Tk2XactContext *c, Tk2XactResult *result);
// Values: command, direction, parameter.
int tk2_v1_wmproject_proceed_xact_79(Tk2XactContext *c, Tk2XactResult *result);
// Values: missile type, direction.
int tk2_v1_wmproject_proceed_xact_80(Tk2XactContext *c, Tk2XactResult *result);
// Values: argument 1 with bit 7 set (a byte), the byte parameter.
int tk2_v1_wmproject_proceed_xact_81(Tk2XactContext *c, Tk2XactResult *result);
int tk2_v1_wmproject_proceed_xact_82(Tk2XactContext *c, Tk2XactResult *result);
// Value 0: the command (0 none).
int tk2_v1_wmproject_proceed_xact_83(Tk2XactContext *c, Tk2XactResult *result);
// Values: the creature's link, its item class (database - 5).
int tk2_v1_wmproject_proceed_xact_84(Tk2XactContext *c, Tk2XactResult *result);
// Value 0: 51.
int tk2_v1_wmproject_proceed_xact_85(Tk2XactContext *c, Tk2XactResult *result);
// Values: the byte parameter, the direction byte, 61 + argument 1.
int tk2_v1_wmproject_proceed_xact_86(Tk2XactContext *c, Tk2XactResult *result);
// Value 0: argument 1 with bit 7 set (a byte).
int tk2_v1_wmproject_proceed_xact_89(Tk2XactContext *c, Tk2XactResult *result);
int tk2_v1_wmproject_proceed_xact_90(Tk2XactContext *c, Tk2XactResult *result);
int tk2_v1_wmproject_proceed_xact_91(Tk2XactContext *c, Tk2XactResult *result);

// Whether the front record holds a plain item on side s (255 any).
int tk2_v1_wmproject_14cd_2662(const Tk2XactContext *c, int s, Tk2CreatureEcho *result);
// Items of `kind` in the chain from `first` on side `side` (255 any),
// counting into creatures' possessions and containers when asked.
int tk2_v1_wmproject_14cd_102e(const Tk2XactContext *c, int kind, uint16_t first, int side,
                               int creatures, int containers, Tk2CreatureEcho *result);
// The sum of `count` 16-bit values.
int32_t tk2_v1_wmproject_14cd_3582(const uint16_t *values, int count);
// Adds the amount callback's answer for `creature` to *accumulator (kept
// within 32 bits) and returns the new total; nothing without the callback.
int32_t tk2_v1_wmproject_14cd_2807(const Tk2XactContext *c, uint16_t creature, int32_t *accumulator);
// The value callback's answer word for (record, kind, side, a, b); 0
// without the callback.
uint16_t tk2_v1_wmproject_14cd_2886(const Tk2XactContext *c, uint16_t record, int kind, int side,
                                    int a, int b);
