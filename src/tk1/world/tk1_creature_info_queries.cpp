// Creature information and profiles for the world core. Kept apart from the
// combat snapshots because the graphic info comes from the view's aspect
// table, whose header and the dungeon accessors' both name the type count.
#include <cstring>

#include "tk1/world/tk1_combat_snapshots.h"
#include "tk1/view/tk1_creature_aspects.h"
#include "tk1/world/tk1_world.h"
#include "shared/core/gk_bytes.h"

namespace {

// Bounds each lookup here, so valid types run from 0 to 26. A table below given fewer than 27
// values would still compile, with zeros for its last types.
constexpr int kTypes = 27;

// Indexed by creature type. This table and the four after it hold the fields that the standard
// lookup takes neither from the profile nor from the view.
constexpr uint8_t kAttackSound[kTypes] = {4,  14, 6, 0, 18, 17, 3, 7,  2,  10, 13, 0, 11, 9,
                                          16, 5,  10, 15, 12, 0, 8, 3, 16, 0,  1,  0, 0};
constexpr uint16_t kRanges[kTypes] = {
    0x1153, 0x3132, 0x1376, 0x320A, 0x1554, 0x1232, 0x1111, 0x1463, 0x1423,
    0x1023, 0x1224, 0x1312, 0x1013, 0x1343, 0x4335, 0x1AA1, 0x1343, 0x1432,
    0x1005, 0x3258, 0x1381, 0x1592, 0x4344, 0x6369, 0x3645, 0x6369, 0x6369};
constexpr uint16_t kProperties[kTypes] = {
    0x29AB, 0x33A9, 0x710A, 0x96AA, 0x58FF, 0x4338, 0x10F1, 0x25C4, 0x4684,
    0x3BFF, 0x5497, 0x55A5, 0x6596, 0x5745, 0xD952, 0x15AB, 0x2148, 0x19FD,
    0x7AFF, 0xAC97, 0x7699, 0x696A, 0xBDF9, 0xFFA7, 0xBFBC, 0xFFBC, 0xFFF0};
constexpr uint16_t kResistances[kTypes] = {
    0x0876, 0x0E42, 0x0235, 0x0B3C, 0x0A34, 0x0583, 0x0764, 0x06E3, 0x0FC8,
    0x0FF7, 0x0F15, 0x0FF9, 0x0F63, 0x0638, 0x035B, 0x0B93, 0x0321, 0x0004,
    0x0FFA, 0x0F56, 0x0EA7, 0x0859, 0x0A5D, 0x0FBF, 0x06CD, 0x0FBF, 0x0FBF};
constexpr uint16_t kAnimationTicks[kTypes] = {
    0x0254, 0x0384, 0x0222, 0x0113, 0x0143, 0x0265, 0x02F2, 0x01F4, 0x0116,
    0x04F3, 0x0483, 0x0114, 0x0132, 0x0112, 0x0664, 0x0253, 0x0332, 0x0112,
    0x0143, 0x0117, 0x0345, 0x0224, 0x0124, 0x0564, 0x0445, 0x0564, 0x0564};

// The edition's profile rows are read in place as this struct, so a field added without raising
// the word count must stop the build here.
static_assert(sizeof(Tk1CreatureProfile) ==
              sizeof(uint32_t) * TK1_WORLD_CREATURE_PROFILE_WORDS);

}  // namespace

// Picks the world's own profile row when it has one, and the standard table otherwise, also for a
// null world. The result points at the row itself rather than a copy, so it must not outlive the
// world's data.
const Tk1CreatureProfile *F0890e_ORCH_GetCreatureProfileForWorld_Compat(const Tk1World *world,
                                                                       int type) {
    if (type < 0 || type >= kTypes) return nullptr;
    if (world && world->own_creature_profiles) {
        // Sixteen 32-bit words either way; signed and unsigned words may alias.
        return reinterpret_cast<const Tk1CreatureProfile *>(world->edition_creature_profiles[type]);
    }
    return CREATURE_GetProfile_Compat(type);
}

// Fills the info from the standard tables. It returns 0 with the output untouched for a bad type,
// a null output or a type without a profile.
int F0890d_ORCH_GetCreatureInfoPc34Compat(int type, Tk1CreatureInfo *info) {
    if (type < 0 || type >= kTypes || !info) return 0;
    const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(type);
    if (!p) return 0;
    *info = Tk1CreatureInfo{};
    info->aspect_index = (uint32_t)type;
    info->attack_sound = kAttackSound[type];
    // The profile's attribute and property words are the standard tables'.
    info->attributes = (uint32_t)p->attributes & 0xFFFF;
    // The mask matters for a negative int: the cast alone turns -1 into 0xFFFFFFFF, while the
    // field should hold just the 16-bit 0xFFFF.
    info->graphic_info = (uint32_t)tk1_creature_graphic_info(type) & 0xFFFF;
    info->movement_ticks = (uint32_t)p->move_delay;
    info->attack_ticks = (uint32_t)p->attack_delay;
    info->defence = (uint32_t)p->defence;
    info->base_health = (uint32_t)p->base_health;
    info->attack = (uint32_t)p->attack;
    info->poison_attack = (uint32_t)p->poison;
    info->dexterity = (uint32_t)p->dexterity;
    info->ranges = kRanges[type];
    info->properties = kProperties[type];
    info->resistances = kResistances[type];
    info->animation_ticks = kAnimationTicks[type];
    info->wound_probabilities = (uint32_t)p->wound_probabilities;
    info->attack_type = (uint32_t)p->attack_type;
    return 1;
}

// Decodes the world's own packed record, or hands over to the standard tables when the world is
// null or brings no profiles.
int F0890d_ORCH_GetCreatureInfoForWorld_Compat(const Tk1World *world, int type,
                                               Tk1CreatureInfo *info) {
    if (type < 0 || type >= kTypes || !info) return 0;
    if (!world || !world->own_creature_profiles) return F0890d_ORCH_GetCreatureInfoPc34Compat(type, info);
    // Bytes 0 to 24 are used except byte 13, which is passed over; the five 16-bit fields after it
    // start at 14.
    const uint8_t *e = world->edition_creature_records[type];
    *info = Tk1CreatureInfo{};
    // The record names its own aspect, which may differ from the type; the standard path uses the
    // type itself.
    info->aspect_index = e[0];
    info->attack_sound = e[1];
    info->attributes = gk_le16(e + 2);
    info->graphic_info = gk_le16(e + 4);
    info->movement_ticks = e[6];
    info->attack_ticks = e[7];
    info->defence = e[8];
    info->base_health = e[9];
    info->attack = e[10];
    info->poison_attack = e[11];
    info->dexterity = e[12];
    info->ranges = gk_le16(e + 14);
    info->properties = gk_le16(e + 16);
    info->resistances = gk_le16(e + 18);
    info->animation_ticks = gk_le16(e + 20);
    info->wound_probabilities = gk_le16(e + 22);
    info->attack_type = e[24];
    return 1;
}
