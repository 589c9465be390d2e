// Title C's creature AI instance slots: the small record each awake
// creature owns (think-timer ticket, position, animation cursor, commands,
// damage since it last thought), the class and command-timing tables the
// creature routines share, and the three creature-type callbacks they ask.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct Tk2CaiiSlot {
    uint16_t record;  // bits 0-9 of the creature's link; bit 15 set: free
    uint16_t ticket;  // the pending think timer; 0 or 0xFFFF none
    uint8_t last_think;
    uint8_t reserved5;
    uint8_t quarter_tick;
    uint8_t anim_state;
    uint8_t reserved8[4];
    uint16_t position;  // x bits 0-4, y bits 5-9, map bits 10-15
    uint16_t anim_sequence;
    uint16_t anim_frame;  // 0xFFFF none
    uint8_t target;
    uint8_t reserved19;
    uint16_t damage;
    uint8_t reserved22;
    uint8_t next_command;  // 255 none
    uint16_t destination;
    uint8_t command;  // 0-85; 19 being removed; 255 none
    uint8_t walk_dir;
    uint8_t reserved28;
    uint8_t facing;
    uint8_t reserved30;
    uint8_t walk_state;
    uint8_t reserved32;
    uint8_t command_bits;
};
#pragma pack(pop)
static_assert(sizeof(Tk2CaiiSlot) == 34);

struct Tk2CaiiSlots {
    Tk2CaiiSlot *slots;  // owned
    int32_t capacity;
    int32_t in_use;
    int32_t valid;
};

inline constexpr int TK2_CREATURE_CLASSES = 47;
inline constexpr int TK2_CREATURE_COMMANDS = 86;
// Bytes 0-1 of each class row: byte 0 bit 7 does not turn to an attacker,
// bit 6 never chooses a goal, bit 5 go-there mode 4, bit 3 no removal sound,
// bit 2 no invoke message, bits 0-1 the tick write-back test; the word's
// mask 0x410 reschedules when struck.
extern const uint8_t tk2_v1_table1d607e[TK2_CREATURE_CLASSES][4];
// Per command: bit 4 runs the command to its end before a new state.
extern const uint8_t tk2_v1_table1d613a[TK2_CREATURE_COMMANDS];
// Byte 0 of a class row; -1 outside 0-46.
int tk2_v1_caii_table1d607e_uc0(int creature_class);

typedef int (*Tk2AiFlagsFn)(int creature_type, uint16_t *out);
typedef int (*Tk2AiBaseHpFn)(int creature_type, int16_t *out);
typedef int (*Tk2GdatWord1Fn)(int creature_type, uint16_t *out);
// Each setter returns the function it was given.
Tk2AiFlagsFn tk2_v1_caii_set_ai_spec_flags_fn(Tk2AiFlagsFn fn);
Tk2AiFlagsFn tk2_v1_caii_get_ai_spec_flags_fn(void);
Tk2AiBaseHpFn tk2_v1_caii_set_ai_base_hp_fn(Tk2AiBaseHpFn fn);
Tk2AiBaseHpFn tk2_v1_caii_get_ai_base_hp_fn(void);
Tk2GdatWord1Fn tk2_v1_caii_set_gdat_word1_fn(Tk2GdatWord1Fn fn);
Tk2GdatWord1Fn tk2_v1_caii_get_gdat_word1_fn(void);

// Zeroes the record; for count > 0 allocates count free slots (record
// 0xFFFF) and marks it valid. The storage, or null (count ≤ 0 or no memory).
Tk2CaiiSlot *tk2_v1_caii_array_init(Tk2CaiiSlots *slots, int count);
void tk2_v1_caii_array_free(Tk2CaiiSlots *slots);
// Null for a negative index, an invalid array or an index past its capacity.
Tk2CaiiSlot *tk2_v1_caii_slot(Tk2CaiiSlots *slots, int index);
