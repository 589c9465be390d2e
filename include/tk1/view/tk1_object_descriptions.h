// The object description of title A's eye panel: which panel the eye opens
// for an object, its attribute line (consumable, poisoned, broken,
// cursed), the potion, weapon, armour and junk texts (compass facing,
// waterskin fill), the weight line, the wrap of the description into
// lines of 18 characters and the panel's layout numbers.
//
// Pure functions: they write into the caller's buffers and fill an optional
// receipt. Formatters answer 1 when the text fitted, 0 for a missing
// buffer, a wrong object family or a text that would not fit.
#pragma once
#include <cstddef>
#include <cstdint>

struct Tk1DungeonThings;

struct Tk1EyePanelRoute {
    int32_t route;  // 0 description, 1 scroll text, 2 open the chest
    const char *evidence;
};
// 1 for a scroll (7), 2 for a container (9), 0 for the other families.
int32_t INVENTORY_Compat_ObjectEyePanelRoute(int32_t thing_type, Tk1EyePanelRoute *out);

struct Tk1ObjectDescriptionLayout {
    int32_t name_zone;        // 506
    int32_t body_zone;        // 556
    int32_t icon_zone;        // 505
    int32_t circle_zone;      // 504
    int32_t first_line_y;     // 87
    int32_t line_height;      // 7
    int32_t wrap_width;       // 18
    int32_t text_colour;      // 13
    const char *evidence;
};
int INVENTORY_Compat_GetObjectDescriptionLayout(Tk1ObjectDescriptionLayout *out);

// Potions: a power symbol before the name when the potion is not the water
// flask (icon 163) and the champion's priest skill is above 1.
int INVENTORY_Compat_PotionEyeShowsPowerPrefix(int32_t thing_type, int32_t icon, int32_t priest_skill);
// The character power / 40 + 95, which the title's font draws as a symbol.
char INVENTORY_Compat_PotionPowerSymbol(int32_t power);
struct Tk1PotionEyeReceipt {
    int32_t potion;
    int32_t prefixed;
    int32_t symbol;  // 0 without the prefix
    const char *evidence;
};
int INVENTORY_Compat_FormatPotionEyeDescription(int32_t thing_type, int32_t icon, int32_t power,
                                                int32_t priest_skill, const char *name, char *buffer,
                                                size_t size, Tk1PotionEyeReceipt *out);

int32_t INVENTORY_Compat_WeaponEyePotentialAttributesMask(void);  // 14
int32_t INVENTORY_Compat_WeaponEyeActualAttributesMask(int32_t cursed, int32_t poisoned, int32_t broken);
int32_t INVENTORY_Compat_ArmourEyePotentialAttributesMask(void);  // 12
int32_t INVENTORY_Compat_ArmourEyeActualAttributesMask(int32_t cursed, int32_t broken);
int32_t INVENTORY_Compat_JunkEyePotentialAttributesMask(int32_t icon);
int32_t INVENTORY_Compat_JunkEyeActualAttributesMask(int32_t icon, int32_t allowed_slots);

// "(POISONED, BROKEN AND CURSED)" of the bits set in both masks; empty
// (result 1) when none is.
int format_attributes(int32_t potential, int32_t actual, char *buffer, size_t size);

struct Tk1AttributeEyeReceipt {
    int32_t formatted;
    int32_t kind;  // junk: 1 compass, 2 waterskin, 0 other; else 0
    int32_t potential;
    int32_t actual;
    const char *evidence;
};
int INVENTORY_Compat_FormatWeaponEyeDescription(int32_t thing_type, int32_t cursed, int32_t poisoned,
                                                int32_t broken, const char *name, char *name_buffer,
                                                size_t name_size, char *attributes, size_t attributes_size,
                                                Tk1AttributeEyeReceipt *out);
int INVENTORY_Compat_FormatArmourEyeDescription(int32_t thing_type, int32_t cursed, int32_t broken,
                                                const char *name, char *name_buffer, size_t name_size,
                                                char *attributes, size_t attributes_size,
                                                Tk1AttributeEyeReceipt *out);
int INVENTORY_Compat_FormatJunkEyeDescription(int32_t thing_type, int32_t icon, int32_t charges,
                                              int32_t allowed_slots, const char *name, char *name_buffer,
                                              size_t name_size, char *state, size_t state_size,
                                              char *attributes, size_t attributes_size,
                                              Tk1AttributeEyeReceipt *out);

struct Tk1WeightLineReceipt {
    uint32_t weight;  // tenths of a kilogram
    uint32_t kilograms;
    uint32_t tenths;
    const char *evidence;
};
int INVENTORY_Compat_FormatObjectWeightLine(uint32_t weight, char *buffer, size_t size,
                                            Tk1WeightLineReceipt *out);

// Splits the text into lines of at most 18 characters (a split line ends
// before the last blank among positions 17 to 1, and at most 17) written
// `stride` bytes apart; the number of lines, or 0 for a word too long, too
// few lines or a line the stride cannot hold.
int32_t INVENTORY_Compat_WrapObjectDescriptionText(const char *text, char *lines, int32_t line_count,
                                                   int32_t stride, Tk1ObjectDescriptionLayout *layout);

struct Tk1WeaponPc34Receipt {
    int32_t formatted;
    uint16_t thing;
    int32_t zero;
    int32_t potential;
    int32_t actual;
    uint32_t raw_hash;  // FNV-1a of the weapon's four stored bytes
    const char *evidence;
};
// A weapon's description straight from a loaded dungeon's things, when the
// stored record and the decoded one agree.
int INVENTORY_Compat_FormatWeaponEyeDescriptionFromPc34(const Tk1DungeonThings *things, uint16_t thing,
                                                        const char *name, char *name_buffer,
                                                        size_t name_size, char *attributes,
                                                        size_t attributes_size,
                                                        Tk1AttributeEyeReceipt *description,
                                                        Tk1WeaponPc34Receipt *out);
const char *INVENTORY_Compat_GetItemIdentificationEvidence(void);
