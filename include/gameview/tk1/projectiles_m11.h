// Game view: the projectiles and explosions of title A's world. The world's
// timeline is the one owner of their moves (its dispatcher steps each entry
// when the entry's event comes due); after every world tick the host hands
// the timeline the live entries no event names, so that they move too, and
// never moves an entry itself.
//
// Each entry point also counts that it was asked (projectile_advance_calls,
// explosion_advance_calls of the view), so the order of a tick's steps can
// be checked.
#pragma once
#include <cstdint>

struct M11GameView;
struct Tk1World;

// Gives every live projectile that no move event names (and whose square
// can be read) its next move event: one tick ahead on the world's current
// map, three ticks ahead elsewhere. `once` marks a single explicit advance
// and hands over the same entries. The number of entries handed over.
int m11_advance_projectiles_v1(M11GameView *view, int32_t once);
// Gives every live explosion that no event names and no dungeon explosion
// thing mirrors its next step event: five ticks ahead for type 100, one tick
// ahead for the others. The number of entries handed over.
int m11_advance_explosions_v1(M11GameView *view);

// One explicit advance of each list (the same hand-over as after a tick;
// the timeline still moves every entry, so nothing moves twice).
int M11_GameView_AdvanceProjectilesOnce(M11GameView *view);
int M11_GameView_AdvanceExplosionsOnce(M11GameView *view);
// The live projectiles and explosions standing on a square, as the square
// summary counts them; 0 without a world or for a square off its map.
int M11_GameView_CountCellProjectiles(const Tk1World *world, int32_t map, int32_t x, int32_t y);
int M11_GameView_CountCellExplosions(const Tk1World *world, int32_t map, int32_t x, int32_t y);
// The projectile list's live count; 0 without a view.
int M11_GameView_GetProjectileCount(const M11GameView *view);
// Bit c set for the cell c of every present champion with health left.
int m11_party_champion_cell_mask(const Tk1World *world);
// The weapon kind a live projectile slot carries, -1 for anything else.
int32_t m11_projectile_associated_weapon_type(const M11GameView *view, int32_t slot);

// The object a thrown projectile carries (`thing`, a weapon, armour, scroll,
// potion, container or junk of the world's dungeon): its thing type, its
// subtype (scrolls and containers 0) and, for a weapon, the projectile
// aspect ordinal of its weapon info (bits 8-12 of the attributes). 1, or 0
// (outputs untouched) for an end marker, another type, missing outputs or a
// thing the dungeon does not hold.
int m11_projectile_associated_thing_material(const M11GameView *view, uint16_t thing, int32_t *type,
                                             int32_t *subtype, int32_t *extra);
