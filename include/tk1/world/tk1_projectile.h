// Flying projectiles and explosions of titles A and B: the two fixed lists the
// world record embeds, their records and serialised form, and the pure step
// rules that move a projectile by one cell and advance an explosion by one
// frame. The step rules never touch the dungeon or the party: they read a
// facts record about the squares concerned and return an outcome (damage
// actions, the explosion to create, follow-up timeline events) for the
// caller to apply.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/world/tk1_timeline.h"

inline constexpr int32_t kTk1ProjectileCapacity = 60;
inline constexpr int32_t kTk1ExplosionCapacity = 32;
inline constexpr size_t kTk1ProjectileSize = 100;
inline constexpr size_t kTk1ExplosionSize = 72;
inline constexpr size_t kTk1ProjectileListSize = 6008;
inline constexpr size_t kTk1ExplosionListSize = 2312;

// Projectile subtypes of the magical projectiles.
inline constexpr int32_t kTk1ProjFireball = 128;
inline constexpr int32_t kTk1ProjSlime = 129;
inline constexpr int32_t kTk1ProjLightning = 130;
inline constexpr int32_t kTk1ProjHarmNonMaterial = 131;
inline constexpr int32_t kTk1ProjOpenDoor = 132;
inline constexpr int32_t kTk1ProjPoisonBolt = 134;
inline constexpr int32_t kTk1ProjPoisonCloud = 135;

// Explosion types.
inline constexpr int32_t kTk1ExplFireball = 0;
inline constexpr int32_t kTk1ExplSlime = 1;
inline constexpr int32_t kTk1ExplLightning = 2;
inline constexpr int32_t kTk1ExplHarmNonMaterial = 3;
inline constexpr int32_t kTk1ExplOpenDoor = 4;
inline constexpr int32_t kTk1ExplPoisonBolt = 6;
inline constexpr int32_t kTk1ExplPoisonCloud = 7;
inline constexpr int32_t kTk1ExplSmoke = 40;
inline constexpr int32_t kTk1ExplFluxcage = 50;
inline constexpr int32_t kTk1ExplRebirthStage1 = 100;
inline constexpr int32_t kTk1ExplRebirthStage2 = 101;

// 19 words.
struct Tk1ProjectileRequest {
    int32_t projectile_class;  // 0 a thrown or shot object, 1 magical
    int32_t subtype;
    int32_t source_a;
    int32_t source_b;
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t cell;       // 0-3
    int32_t direction;  // 0-3
    int32_t kinetic_energy;
    int32_t attack;
    int32_t strength;  // a further strength word
    int32_t step_energy;
    uint32_t launch_tick;
    int32_t poison_attack;
    int32_t attack_type;
    int32_t explosion_power;
    int32_t associated_thing;  // 0 for none
    int32_t first_move;
};

// 25 words, 100 bytes.
struct Tk1Projectile {
    int32_t slot;  // 0-59; -1 when free
    int32_t projectile_class;
    int32_t subtype;
    int32_t source_a;
    int32_t source_b;
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t cell;
    int32_t direction;
    int32_t kinetic_energy;  // 0-255
    int32_t attack;          // 0-255
    int32_t step_energy;     // 0-255
    int32_t first_move;
    uint32_t launch_tick;
    uint32_t launch_tick_plus1;
    int32_t explosion_power;
    int32_t poison_attack;
    int32_t attack_type;
    // bit 0 explodes with its own power, bit 1 the subtype creates
    // explosions, bit 2 always set
    int32_t flags;
    int32_t strength;  // 0-255
    // the associated weapon's or junk's kind, -1 otherwise; set by the caller
    // before each step (0 when created)
    int32_t associated_code;
    int32_t associated_thing;  // 0xFFFF when none
    int32_t associated_slot_mask;
    int32_t live;
};

struct Tk1ProjectileList {
    int32_t count;
    int32_t reserved;  // carried through unchanged
    Tk1Projectile slots[kTk1ProjectileCapacity];
};

// 12 words.
struct Tk1ExplosionRequest {
    int32_t type;
    int32_t power;
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t cell;  // 255 centred on the square
    int32_t centred;
    int32_t kept;  // kept in the explosion
    uint32_t start_tick;
    int32_t source_a;
    int32_t source_b;
    int32_t extra;
};

// 18 words, 72 bytes.
struct Tk1Explosion {
    int32_t slot;  // 0-31; -1 when free
    int32_t type;
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t cell;     // 255 centred
    int32_t centred;  // 0/1
    int32_t power;    // 0-255
    int32_t frames_done;
    int32_t frame_limit;
    int32_t kept;
    uint32_t first_advance_tick;
    int32_t source_a;  // word 12
    int32_t source_b;  // word 13
    int32_t extra;
    int32_t alt_source_a;  // word 15; 0 when created
    int32_t alt_source_b;
    int32_t live;
};

struct Tk1ExplosionList {
    int32_t count;
    int32_t reserved;  // carried through unchanged
    Tk1Explosion slots[kTk1ExplosionCapacity];
};

static_assert(sizeof(Tk1ProjectileRequest) == 19 * 4);
static_assert(sizeof(Tk1Projectile) == kTk1ProjectileSize);
static_assert(sizeof(Tk1ProjectileList) == kTk1ProjectileListSize);
static_assert(sizeof(Tk1ExplosionRequest) == 12 * 4);
static_assert(sizeof(Tk1Explosion) == kTk1ExplosionSize);
static_assert(sizeof(Tk1ExplosionList) == kTk1ExplosionListSize);

// What the caller knows about the squares of one step (25 words). An
// explosion frame gets the same record for its own square.
struct Tk1ProjectileMoveFacts {
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t element;  // of the current square
    int32_t zero;
    int32_t shares_cell;  // another live projectile on this square and cell
    // the current square when an occupant of the projectile's cell there is
    // struck, else the square ahead (after a teleporter, its target)
    int32_t target_map;
    int32_t target_x;
    int32_t target_y;
    int32_t target_element;  // 0 off the map
    int32_t target_fake_wall_open;
    int32_t target_fluxcage;
    int32_t head_on;  // another projectile on the target heads into our next cell
    int32_t party_struck;
    int32_t party_direction;
    int32_t party_cell_mask;
    int32_t group_struck;
    int32_t creature_type;
    int32_t group_cell_mask;
    int32_t group_non_material;
    int32_t door_state;  // -1 none
    int32_t door_lets_projectiles;
    int32_t door_flag2;  // bit 6 of the door record
    int32_t target_off_map;
    // -1 none, 0-3 a new direction, 4 + direction * 4 + cell both
    int32_t reorientation;
};
static_assert(sizeof(Tk1ProjectileMoveFacts) == 25 * 4);

inline constexpr int32_t kTk1DamageOnParty = 3;
inline constexpr int32_t kTk1DamageOnGroup = 4;

// 12 words.
struct Tk1DamageAction {
    int32_t kind;  // 3 the party, 4 a creature group
    int32_t mask;
    int32_t attack_type;
    int32_t damage;
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t cell;
    int32_t source;
    int32_t cell_or_creature_type;  // the cell (party) or creature type (group)
    int32_t zero_a;
    int32_t zero_b;
};
static_assert(sizeof(Tk1DamageAction) == 12 * 4);

// 18 words; the caller turns it into an explosion.
struct Tk1ExplosionOnImpact {
    int32_t marker;  // -1
    int32_t type;
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t cell;  // 255 for the poison cloud
    int32_t centred;
    int32_t power;
    int32_t zero_a;
    int32_t frame_limit;
    int32_t poison_attack;
    int32_t zero_b;
    int32_t source_a;
    int32_t source_b;
    int32_t projectile_slot;
    int32_t zero_c;
    int32_t zero_d;
    int32_t zero_e;
};
static_assert(sizeof(Tk1ExplosionOnImpact) == 18 * 4);

// Step outcome codes.
inline constexpr int32_t kTk1ProjFlewOn = 0;
inline constexpr int32_t kTk1ProjHitObstacle = 1;
inline constexpr int32_t kTk1ProjHitDoor = 2;
inline constexpr int32_t kTk1ProjHitParty = 3;
inline constexpr int32_t kTk1ProjHitGroup = 4;
inline constexpr int32_t kTk1ProjAbsorbed = 5;
inline constexpr int32_t kTk1ProjHeadOn = 6;
inline constexpr int32_t kTk1ProjSpent = 7;
inline constexpr int32_t kTk1ProjInvalid = 9;

struct Tk1ProjectileStepOutcome {
    int32_t outcome;
    int32_t ended;
    int32_t moves_to_other_square;
    int32_t cell;
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t direction;
    int32_t kinetic_energy;
    int32_t attack;
    int32_t first_move;
    int32_t has_damage;
    int32_t has_explosion;
    int32_t has_door_damage_event;
    int32_t has_door_event;  // kind 9
    int32_t drop;
    int32_t drop_code;  // 0 a weapon, 4 anything else
    int32_t spare;
    Tk1DamageAction damage;
    Tk1ExplosionOnImpact explosion;
    Tk1TimelineEvent event;
};

// Frame outcomes.
inline constexpr int32_t kTk1ExplFinished = 0;
inline constexpr int32_t kTk1ExplContinues = 1;
inline constexpr int32_t kTk1ExplStays = 2;

struct Tk1ExplosionFrameOutcome {
    int32_t outcome;
    int32_t despawn;
    int32_t power;
    int32_t frames_done;
    int32_t has_party_action;
    int32_t has_group_action;
    int32_t has_door_event;
    int32_t spare[3];
    Tk1DamageAction party;
    Tk1DamageAction group;
    Tk1TimelineEvent event;  // next frame or door damage
};

struct Tk1SpellEffect;

// --- Projectiles ---------------------------------------------------------

// Fills the first free slot and gives its first move event (kind 3, one tick
// after launch). 0 for a missing argument, a cell or direction above 3, or a
// full list; the first refusal of a full list in a process writes one line
// to standard error.
int F0810_PROJECTILE_Create_Compat(const Tk1ProjectileRequest *request, Tk1ProjectileList *list,
                                   int32_t *out_slot, Tk1TimelineEvent *out_event);
// The magical projectile of a projectile spell effect (kind 2, projectile
// index 0-4 in its effect word).
int F0812_PROJECTILE_CreateFromSpellEffect_Compat(const Tk1SpellEffect *effect, int32_t cell,
                                                  int32_t map, int32_t x, int32_t y,
                                                  int32_t direction, uint32_t launch_tick,
                                                  Tk1ProjectileList *list, int32_t *out_slot,
                                                  Tk1TimelineEvent *out_event);
// 1 when the slot was live (it is cleared and the count drops).
int F0813_PROJECTILE_Despawn_Compat(Tk1ProjectileList *list, int32_t slot);

// One move of a projectile: `working` receives the projectile after the
// step, `outcome` what happened. 0 for a missing argument or a malformed
// projectile (direction or cell above 3).
int F0811_PROJECTILE_Advance_Compat(const Tk1Projectile *projectile,
                                    const Tk1ProjectileMoveFacts *facts, uint32_t tick,
                                    uint32_t *rng, Tk1Projectile *working,
                                    Tk1ProjectileStepOutcome *outcome);
int F0219_PROJECTILE_ProcessEvents48To49_Compat(const Tk1Projectile *projectile,
                                                const Tk1ProjectileMoveFacts *facts,
                                                uint32_t tick, uint32_t *rng,
                                                Tk1Projectile *working,
                                                Tk1ProjectileStepOutcome *outcome);
// What the target square holds: 0 free, 1 a wall, 2 stairs to stairs, 3 a
// closed door, 4 a fluxcage, 5 off the map, 6 a head-on projectile.
int F0814_PROJECTILE_InspectDestination_Compat(const Tk1ProjectileMoveFacts *facts,
                                               int32_t *out_code);
int F0816_PROJECTILE_DoesPassThroughDoor_Compat(const Tk1Projectile *projectile,
                                                const Tk1ProjectileMoveFacts *facts,
                                                uint32_t *rng, int32_t *out_passes);
// Collision types: 1 obstacle, 2 door, 3 party, 4 group, 5 fluxcage, 6
// head-on. 0 (outcome 9) for any other type.
int F0820_PROJECTILE_ResolveCollision_Compat(const Tk1Projectile *projectile,
                                             const Tk1ProjectileMoveFacts *facts,
                                             int32_t collision, uint32_t tick, uint32_t *rng,
                                             Tk1ProjectileStepOutcome *outcome);
int F0825_PROJECTILE_ScheduleNextMove_Compat(const Tk1Projectile *projectile, int32_t same_map,
                                             uint32_t tick, Tk1TimelineEvent *out_event);
int F0815_PROJECTILE_ComputeImpactAttack_Compat(const Tk1Projectile *projectile,
                                                int32_t *out_attack);
int F0817_PROJECTILE_BuildHitCreatureAction_Compat(const Tk1Projectile *projectile,
                                                   const Tk1ProjectileMoveFacts *facts,
                                                   int32_t attack, Tk1DamageAction *out_action);
int F0818_PROJECTILE_BuildHitChampionAction_Compat(const Tk1Projectile *projectile,
                                                   const Tk1ProjectileMoveFacts *facts,
                                                   int32_t damage, int32_t cell,
                                                   Tk1DamageAction *out_action);
int F0819_PROJECTILE_BuildDoorDestructionEvent_Compat(const Tk1Projectile *projectile,
                                                      const Tk1ProjectileMoveFacts *facts,
                                                      int32_t attack, uint32_t tick,
                                                      uint32_t *rng, Tk1TimelineEvent *out_event);
// 1 when explosions come from the subtype (its low byte).
int tk1_projectile_subtype_creates_explosion(int32_t subtype);
int32_t tk1_explosion_type_for_subtype(int32_t subtype);
int32_t tk1_explosion_frame_limit(int32_t type);

// --- Explosions ----------------------------------------------------------

// Fills the first free slot and gives its first frame event (kind 4). 0 when
// the list is full (silently) or an argument is missing.
int F0821_EXPLOSION_Create_Compat(const Tk1ExplosionRequest *request, Tk1ExplosionList *list,
                                  int32_t *out_slot, Tk1TimelineEvent *out_event);
int F0213_EXPLOSION_Create_Compat(const Tk1ExplosionRequest *request, Tk1ExplosionList *list,
                                  int32_t *out_slot, Tk1TimelineEvent *out_event);
int F0824_EXPLOSION_Despawn_Compat(Tk1ExplosionList *list, int32_t slot);
// The burst of a fireball or lightning on the square it appears on; 0 when a
// group there resists above 15 and the party is absent.
int F0213_EXPLOSION_ComputeInitialBurst_Compat(const Tk1Explosion *explosion,
                                               const Tk1ProjectileMoveFacts *facts,
                                               int32_t resistance, uint32_t *rng,
                                               Tk1ExplosionFrameOutcome *outcome);
int F0822_EXPLOSION_Advance_Compat(const Tk1Explosion *explosion,
                                   const Tk1ProjectileMoveFacts *facts, uint32_t tick,
                                   uint32_t *rng, Tk1Explosion *working,
                                   Tk1ExplosionFrameOutcome *outcome);
int F0220_EXPLOSION_ProcessEvent25_Compat(const Tk1Explosion *explosion,
                                          const Tk1ProjectileMoveFacts *facts, uint32_t tick,
                                          uint32_t *rng, Tk1Explosion *working,
                                          Tk1ExplosionFrameOutcome *outcome);
int F0826_EXPLOSION_ScheduleNextAdvance_Compat(const Tk1Explosion *explosion, uint32_t tick,
                                               int32_t delay, Tk1TimelineEvent *out_event);
// The damage of one frame.
int F0823_EXPLOSION_ComputeAoE_Compat(const Tk1Explosion *explosion, uint32_t *rng,
                                      int32_t *out_damage);
int F0830_EXPLOSION_HarmNonMaterialCreatureAttack_Compat(int32_t attack, int32_t creature_type,
                                                         int32_t flag, int32_t value,
                                                         uint32_t *rng, int32_t *out_attack);

// --- Saved forms ---------------------------------------------------------
// Little-endian words in record order. Bytes written or read, 0 for a
// missing argument or a short buffer; a failed read changes nothing.
size_t F0827_PROJECTILE_InstanceSerialize_Compat(const Tk1Projectile *projectile, uint8_t *buffer,
                                                 size_t size);
size_t F0827_PROJECTILE_InstanceDeserialize_Compat(Tk1Projectile *projectile,
                                                   const uint8_t *buffer, size_t size);
size_t F0828_EXPLOSION_InstanceSerialize_Compat(const Tk1Explosion *explosion, uint8_t *buffer,
                                                size_t size);
size_t F0828_EXPLOSION_InstanceDeserialize_Compat(Tk1Explosion *explosion, const uint8_t *buffer,
                                                  size_t size);
size_t F0829_PROJECTILE_ListSerialize_Compat(const Tk1ProjectileList *list, uint8_t *buffer,
                                             size_t size);
size_t F0829_PROJECTILE_ListDeserialize_Compat(Tk1ProjectileList *list, const uint8_t *buffer,
                                               size_t size);
size_t F0829_EXPLOSION_ListSerialize_Compat(const Tk1ExplosionList *list, uint8_t *buffer,
                                            size_t size);
size_t F0829_EXPLOSION_ListDeserialize_Compat(Tk1ExplosionList *list, const uint8_t *buffer,
                                              size_t size);
