// Game view: the leader's hand (the object held by the pointer), the
// keyboard pick-up and drop commands, and the operations on the thing
// chains of title A's squares that every host rule uses to move objects,
// creatures and effects between squares.
//
// Square chains live in one of two forms, chosen by the dungeon header:
// with the dungeon file's own first-thing list (the header's count is not
// zero) the world core's list routines keep them; otherwise the things
// record holds one chain head per square of every map, maps in order and
// each map column by column. Every chain is followed for at most 64 things.
//
// The hall of champions' menu route is not built yet (it belongs with the
// hall's own receipts): m11_tk1_hoc_menu_route_blocks_normal_input answers 0.
#pragma once
#include <cstddef>
#include <cstdint>

struct M11GameView;
struct Tk1DungeonHeader;
struct Tk1DungeonThings;
struct Tk1World;

// Puts the thing (0-0xFFFD) into the leader hand with its icon and name; 1
// when held, 0 for a null view, a thing above 0xFFFD or while a mirror
// candidate is previewed. Does not take the thing from anywhere.
int TK1_V1_M11Runtime_SetLeaderHandObjectPc34Compat(M11GameView *view, uint32_t thing);
// Empties the hand unless a mirror candidate is previewed.
void TK1_V1_M11Runtime_ClearLeaderHandObjectPc34Compat(M11GameView *view);

// The leader picks up the floor object of the party's square into the hand;
// 1 when picked up.
int M11_GameView_PickupItem(M11GameView *view);
// The leader drops the hand's object, or else the first object of the
// action hand, ready hand, backpack 8 to 1, pouch 2 and pouch 1, onto the
// party's square; 1 when dropped.
int M11_GameView_DropItem(M11GameView *view);
// 1 while the hall of champions' menu takes the input instead of the game.
int m11_tk1_hoc_menu_route_blocks_normal_input(const M11GameView *view);

// The square's first thing; 0xFFFE for none or a square off the map.
uint16_t m11_square_chain_head(const Tk1World *world, int32_t map, int32_t x, int32_t y);
// The first floor object (types 5-10) of the square's chain, else 0xFFFF.
uint16_t m11_find_first_item_on_square(const Tk1World *world, int32_t map, int32_t x, int32_t y);
// 1 when the thing was taken out of the square's chain (its link then
// 0xFFFE).
int m11_unlink_thing_from_square(Tk1World *world, int32_t map, int32_t x, int32_t y,
                                 uint16_t thing);
// 1 when the thing (with the cell bits it carries) was linked into the
// square's chain: in front with a chain-head table, at the end with the
// dungeon file's list.
int m11_prepend_thing_to_square(Tk1World *world, int32_t map, int32_t x, int32_t y,
                                uint16_t thing);
// The chain-head table's first entry of the map: 0 for map 0, -1 for a map
// outside the header.
int32_t m11_map_square_base(const Tk1DungeonHeader *header, int32_t map);
// The thing's link, in the unpacked record (when its type has one and the
// index is in it) and in the stored record (when the index is in it).
void m11_set_next_thing(Tk1DungeonThings *things, uint16_t thing, uint16_t next);
// Only the stored record's link.
void m11_set_raw_next_thing(Tk1DungeonThings *things, uint16_t thing, uint16_t next);
// The unpacked link of a thing of types 4-10, else 0xFFFE.
uint16_t m11_get_decoded_next_thing(const Tk1DungeonThings *things, uint16_t thing);
// For weapons, armour, potions and junk: the link in both records (0xFFFF
// marks a record no longer used) and the stored record's second word brought
// back in line with the unpacked record. Other types are left alone.
void m11_set_object_drop_next(Tk1DungeonThings *things, uint16_t thing, uint16_t next);
// 1 with the square byte; 0 when the squares are not loaded or the square
// is off the map.
int m11_get_square_byte(const Tk1World *world, int32_t map, int32_t x, int32_t y, uint8_t *out);
// Runs the square's floor sensors for an object put down (added 1) or taken
// away (0) and applies their effects (title A kinds only).
void m11_process_tk1_object_floor_change(M11GameView *view, int32_t map, int32_t x, int32_t y,
                                         uint16_t thing, int32_t added);
// With the view's debug switch on, one line on standard error about a drop
// onto the party's square.
void m11_debug_trace_floor_drop(const M11GameView *view, const char *source, uint16_t thing,
                                uint16_t head_before, int32_t linked);

// The number of the champion's 30 slots that hold a thing; 0 for a champion
// not present or above 3.
int M11_GameView_CountChampionItems(const M11GameView *view, int32_t champion);
// The champion's level in skill 0-19 with its object bonuses; -1 for a null
// view, a game not running, a champion above 3 or absent, a skill above 19.
int M11_GameView_GetSkillLevel(const M11GameView *view, int32_t champion, int32_t skill);

// Probes: entry points for boot probes and tests, which nothing in the
// program calls. A killed creature's fixed possessions dropped on the square
// (its sound played): the world core's result, -1 without a view. The sum of
// three attack terms less twice the champion's PARRY level (a negative level
// counting as 0). An attack as the champion's SHOOT, or THROW, level makes
// it. A potion's name for the inventory's eye as the champion's PRIEST level
// shows it (the thing type, power and icon of the potion, its name): 1 when
// it fit the buffer.
int M11_GameView_ProbeMaterializeCreatureFixedPossessionDrops(M11GameView *view, int32_t creature_type,
                                                              int32_t selector, int32_t map, int32_t x,
                                                              int32_t y);
int32_t M11_GameView_ProbeF0230ParryAdjustedAttack(const M11GameView *view, int32_t champion, int32_t a,
                                                   int32_t b, int32_t c);
int32_t M11_GameView_ProbeF0407ShootAttack(const M11GameView *view, int32_t champion, int32_t attack);
int32_t M11_GameView_ProbeF0328ThrowAttack(const M11GameView *view, int32_t champion, int32_t attack);
int M11_GameView_ProbeF0352PotionEyeDescription(const M11GameView *view, int32_t champion, int32_t potion_type,
                                                int32_t power, int32_t name_index, const char *data, char *buffer,
                                                size_t size);

// The stored world hash brought up to date.
void m11_refresh_hash(M11GameView *view);
