// The bit masks of title C's original saved games and the saved timer.
// A saved value keeps only the bits its mask selects (mask bytes in order,
// bit 7 down to bit 0 within a byte), so these tables are the save format's
// layout: the saved-record sizes and masks by database, the fixed part's
// masks (savegame buffer, champion, save state, timer), and the 12-byte
// saved timer with its order, heap build and free list.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/data/tk2_suppress_reader.h"

inline constexpr int TK2_SAVE_TIMER_BYTES = 12;
inline constexpr int TK2_SAVE_TIMER_CAPACITY = 120;
inline constexpr int TK2_SAVE_VSGAME_BYTES = 120;
inline constexpr int TK2_SAVE_SAVEGAME_BUFFER_BYTES = 60;
inline constexpr int TK2_SAVE_HERO_BYTES = 263;
inline constexpr int TK2_SAVE_STATE_BYTES = 6;

// Saved-record sizes by database 0-15.
extern const uint8_t g_record_sizes[16];
// The record masks, one 120-byte table; the first 12 bytes are the timer mask.
extern const uint8_t g_vsgame[TK2_SAVE_VSGAME_BYTES];
// Each database's mask as an offset into g_vsgame; -1 stores no bits.
extern const int8_t g_mask_offsets[16];
extern const uint8_t g_savegame_buffer_mask[TK2_SAVE_SAVEGAME_BUFFER_BYTES];
extern const uint8_t g_hero_mask[TK2_SAVE_HERO_BYTES];
extern const uint8_t g_save_state_mask[TK2_SAVE_STATE_BYTES];
extern const uint8_t tk2_v1_save_timer_mask[TK2_SAVE_TIMER_BYTES];

const uint8_t *tk2_v1_save_record_sizes();
// Null for databases 1, 11-13 and above 15.
const uint8_t *tk2_v1_save_record_mask_for_type(int database);
const uint8_t *tk2_v1_save_record_mask_creature_ai_spec();
const uint8_t *tk2_v1_save_record_mask_container_map();
const uint8_t *tk2_v1_save_record_mask_misc_default();
const uint8_t *tk2_v1_save_record_mask_misc_moneybox();
const uint8_t *tk2_v1_save_record_mask_type_0e_nested();
const uint8_t *tk2_v1_save_vsgame_raw(size_t *out_length);
const uint8_t *tk2_v1_save_mask_savegame_buffer();
const uint8_t *tk2_v1_save_mask_hero();
const uint8_t *tk2_v1_save_mask_save_state();
const uint8_t *tk2_v1_save_mask_timer();
const uint8_t *tk2_v1_save_timers_suppress_mask();

// The saved timer, 12 bytes, little-endian: bytes 0-1 the due tick's low
// word (in a free slot the next free slot, -1 ends the list), byte 2 the
// tick's bits 16-23, byte 3 the map, byte 4 the type (0: free), byte 5 the
// actor, bytes 6-7 word a, bytes 8-9 word b, bytes 10-11 not stored.
// A null timer reads as all zero.
int16_t tk2_v1_save_timer_get_dataw(const uint8_t *timer);
uint8_t tk2_v1_save_timer_get_map(const uint8_t *timer);
uint32_t tk2_v1_save_timer_get_ticks(const uint8_t *timer);
uint8_t tk2_v1_save_timer_get_type(const uint8_t *timer);
uint8_t tk2_v1_save_timer_get_actor(const uint8_t *timer);
int16_t tk2_v1_save_timer_get_a(const uint8_t *timer);
int16_t tk2_v1_save_timer_get_b(const uint8_t *timer);
int tk2_v1_save_timer_is_no_type(const uint8_t *timer);
void tk2_v1_save_timer_clr_type(uint8_t *timer);
void tk2_v1_save_timer_set_dataw(uint8_t *timer, int16_t value);
void tk2_v1_save_timer_set_b(uint8_t *timer, int16_t value);

// 1 when timer a comes before timer b: earlier tick, then higher type,
// then higher actor, then the lower (or same) slot.
int tk2_v1_save_timer_cmp(const uint8_t *timer_a, int index_a, const uint8_t *timer_b, int index_b);
// The heap index over the first `count` timers (12 bytes apart); nothing
// for a count of 0 or null arguments.
void tk2_v1_save_timer_sort(const uint8_t *timers, int count, uint16_t *heap);
// The free list over the slots of type 0; out_free_head -1 when none.
void tk2_v1_save_timer_rearrange(uint8_t *timers, int capacity, int *out_used_end,
                                 int *out_free_head);

struct Tk2SaveTimerMaterializeReceipt {
    int32_t ok;
    int32_t bad_arguments;
    int32_t read_failed;
    int32_t count;  // or the index of the timer whose read failed
    int32_t free_slots;
    int32_t used_end;
    int32_t free_head;
    uint32_t hash;  // FNV-1a over count x 12 timer bytes
    int32_t done;
};
// Reads `count` timers with the timer mask (fill 0) into `capacity` slots
// (count <= capacity <= 120), heap-builds the first `count` and builds the
// free list. 1 or 0.
int tk2_v1_save_timer_materialize(Tk2SuppressReader *reader, int count, int capacity,
                                  uint8_t *timers, uint16_t *heap,
                                  Tk2SaveTimerMaterializeReceipt *receipt);

struct Tk2SaveTimerWeatherReceipt {
    int32_t ok;
    int32_t type;
    uint32_t due;
    uint32_t now;
    int32_t difference;
    int32_t due_flag;
    uint32_t check;
};
// For a weather timer (type 84, actor 0, map 0) due less than 2^31 ticks
// after `now`: 1 with the receipt filled, else 0.
int tk2_v1_save_timer_weather_owner_receipt(const uint8_t *timer, uint32_t now,
                                            Tk2SaveTimerWeatherReceipt *receipt);

const char *tk2_v1_save_timers_source_evidence();
