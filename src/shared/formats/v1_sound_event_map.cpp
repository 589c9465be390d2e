/*
 * Translates a sound event number into the GRAPHICS.DAT item that holds its samples, and into a
 * label for display. One static table carries the mapping, and both translations go through the
 * same search of it. The label itself comes from the SND3 item table, so the two tables have to
 * agree on item numbers.
 */
#include "shared/formats/v1_sound_event_map.h"

#include "shared/formats/v1_graphics_snd3.h"

namespace {

// Each row starts with the event number, the item and that item's ordinal in the SND3 table. Item
// and ordinal must be changed together: 683 goes with 11, for example. The 35 events share 33
// items, since events 2 and 3 both use 673 and events 5 and 6 both use 675. An item therefore does
// not always lead back to a single event.
const V1SoundEventSnd3Row kSoundEventMap[V1_SOUND_EVENT_COUNT] = {
    {0, 671, 0, 0, "C00_SOUND_METALLIC_THUD", "falling item / weapon projectile impact"},
    {1, 672, 1, 0, "C01_SOUND_SWITCH", "audible sensor / door button"},
    {2, 673, 2, 0, "C02_SOUND_DOOR_RATTLE", "door opening or closing"},
    {3, 673, 2, 0, "C03_SOUND_DOOR_RATTLE_ENTRANCE",
     "entrance door rattle, same SND3 item as C02 in I34E"},
    {4, 674, 3, 0, "C04_SOUND_WOODEN_THUD_ATTACK_TROLIN_ANTMAN_STONE_GOLEM",
     "wooden thud / wall touch / trolin-stone-golem attack"},
    {5, 675, 4, 0, "C05_SOUND_STRONG_EXPLOSION", "strong explosion / fireball"},
    {6, 675, 4, 0, "M541_SOUND_WEAK_EXPLOSION", "weak explosion, same SND3 item as C05 in I34E"},
    {7, 677, 5, 0, "M561_SOUND_SCREAM", "falling / party death scream"},
    {8, 678, 6, 0, "C08_SOUND_SWALLOW", "champion eats or drinks"},
    {9, 679, 7, 0, "C09_SOUND_CHAMPION_0_DAMAGED", "champion 0 wounded"},
    {10, 680, 8, 0, "C10_SOUND_CHAMPION_1_DAMAGED", "champion 1 wounded"},
    {11, 681, 9, 0, "C11_SOUND_CHAMPION_2_DAMAGED", "champion 2 wounded"},
    {12, 682, 10, 0, "C12_SOUND_CHAMPION_3_DAMAGED", "champion 3 wounded"},
    {13, 684, 12, 0, "M563_SOUND_COMBAT_ATTACK_SKELETON_ANIMATED_ARMOUR_DETH_KNIGHT",
     "party melee/shoot/throw + skeleton/animated-armour attack"},
    {14, 685, 13, 0, "M560_SOUND_BUZZ", "teleporter / group generator buzz"},
    {15, 687, 14, 0, "M562_SOUND_PARTY_DAMAGED", "running into wall / hit by closing door"},
    {16, 683, 11, 0, "M542_SOUND_SPELL", "exploding spell / spell impact"},
    {17, 707, 27, 0, "M619_SOUND_WAR_CRY", "war cry action"},
    {18, 704, 24, 0, "M620_SOUND_BLOW_HORN", "horn of fear action"},
    {19, 690, 17, 0, "C19_SOUND_ATTACK_SCREAMER_OITU", "screamer / oitu attack"},
    {20, 691, 18, 0, "C20_SOUND_ATTACK_GIANT_SCORPION_SCORPION", "giant scorpion attack"},
    {21, 692, 19, 0, "C21_SOUND_ATTACK_MAGENTA_WORM_WORM", "magenta worm attack"},
    {22, 693, 20, 0, "C22_SOUND_ATTACK_REVORER", "revorer attack"},
    {23, 688, 15, 0, "C23_SOUND_ATTACK_PAIN_RAT_HELLHOUND_RED_DRAGON",
     "pain rat / red dragon attack"},
    {24, 708, 28, 0, "C24_SOUND_ATTACK_ROCK_ROCKPILE", "rockpile attack"},
    {25, 689, 16, 0, "C25_SOUND_ATTACK_MUMMY_GHOST_RIVE", "mummy / ghost attack"},
    {26, 709, 29, 0, "C26_SOUND_ATTACK_WATER_ELEMENTAL", "water elemental attack"},
    {27, 710, 30, 0, "C27_SOUND_ATTACK_COUATL", "couatl attack"},
    {28, 701, 21, 0, "C28_SOUND_MOVE_ANIMATED_ARMOUR_DETH_KNIGHT", "animated armour movement"},
    {29, 702, 22, 0, "C29_SOUND_MOVE_COUATL_GIANT_WASP_MUNCHER", "couatl / giant wasp movement"},
    {30, 703, 23, 0, "C30_SOUND_MOVE_MUMMY_TROLIN_ANTMAN_STONE_GOLEM_REVORER_VEXIRK_DEMON",
     "mummy/trolin/golem/revorer/vexirk/demon movement"},
    {31, 705, 25, 0,
     "C31_SOUND_MOVE_SCREAMER_ROCK_ROCKPILE_MAGENTA_WORM_WORM_PAIN_RAT_HELLHOUND_RUSTER_GIANT_"
     "SCORPION_SCORPION_OITU",
     "screamer/rockpile/worm/rat/scorpion/oitu movement"},
    {32, 706, 26, 0, "C32_SOUND_MOVE_SWAMP_SLIME_SLIME_DEVIL_WATER_ELEMENTAL",
     "swamp slime / water elemental movement"},
    {33, 711, 31, 0, "C33_SOUND_MOVE_RED_DRAGON", "red dragon movement"},
    {34, 712, 32, 0, "C34_SOUND_MOVE_SKELETON", "skeleton movement"},
};

}  // namespace

// Hands out the static table itself, which the caller must not free. The count may be null.
const V1SoundEventSnd3Row *V1_SoundEventSnd3_Map(int *count) {
    if (count) *count = V1_SOUND_EVENT_COUNT;
    return kSoundEventMap;
}

// Compares the event field instead of indexing by position, so a negative or too large event
// simply finds no row and gives null. The returned row lives as long as the program.
const V1SoundEventSnd3Row *V1_SoundEventSnd3_Find(int event) {
    for (const V1SoundEventSnd3Row &row : kSoundEventMap) {
        if (row.event == event) return &row;
    }
    return nullptr;
}

// An unknown event gives -1, which is not a valid item, so test for it before decoding.
int V1_SoundEventSnd3_ItemForSoundIndex(int event) {
    const V1SoundEventSnd3Row *row = V1_SoundEventSnd3_Find(event);
    return row ? row->graphics_item : -1;
}

// Goes from event to item to label: event 16 leads to item 683, ordinal 11 and "Sound 11
// (Exploding Spell)". The result is a static string in both cases, so it can be printed without a
// null test.
const char *V1_SoundEventSnd3_LabelForSoundIndex(int event) {
    const V1SoundEventSnd3Row *row = V1_SoundEventSnd3_Find(event);
    return row ? V1_GraphicsSnd3_ItemLabel(row->graphics_item) : "(not a TK PC v3.4 sound event)";
}
