/*
 * Builds the text shown when an object is looked at: its name, an attribute line, a compass or
 * waterskin state, and its weight. The formatters write into buffers owned by the caller, return 1
 * when the whole text fits, and can fill a receipt with the values they used. Weapons, armour and
 * junk share one routine that turns the bits set in both a potential and an actual mask into
 * words. A separate step wraps long text into short lines. One entry point starts from a thing
 * number and compares the decoded weapon with its raw bytes before it formats anything.
 */
#include "tk1/view/tk1_object_descriptions.h"

#include <cstdio>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/view/tk1_material_receipts.h"

namespace {

constexpr const char *kEvidence = "F0335 object description: attribute line, compass, waterskin, weight";
constexpr const char *kPotionEvidence = "F0336 potion power symbol for a priest above skill 1";
// Indexed by bit number, so CONSUMABLE is mask 1, POISONED 2, BROKEN 4 and CURSED 8; the masks
// below depend on this order.
constexpr const char *kAttributeNames[4] = {"CONSUMABLE", "POISONED", "BROKEN", "CURSED"};
constexpr const char *kDirectionNames[4] = {"NORTH", "EAST", "SOUTH", "WEST"};
constexpr const char *kWaterskinStateNames[4] = {"(EMPTY)", "(ALMOST EMPTY)", "(ALMOST FULL)", "(FULL)"};
constexpr int32_t kWrapWidth = 18;
constexpr int32_t kWeapon = 5, kArmour = 6, kScroll = 7, kPotion = 8, kContainer = 9, kJunk = 10;

// Appends, or answers false when the whole text would not fit.
bool append(char *buffer, size_t size, size_t &used, const char *text) {
    const size_t n = std::strlen(text);
    // Equality fails too, since the terminator needs a byte: with size 8 and 5 used, 2 more
    // characters fit and 3 do not.
    if (used + n >= size) return false;
    std::memcpy(buffer + used, text, n + 1);
    used += n;
    return true;
}

// Replaces the buffer's text. The first byte is written at once, so callers must have checked the
// buffer with usable; text that is too long leaves an empty string.
bool put(char *buffer, size_t size, const char *text) {
    buffer[0] = '\0';
    size_t used = 0;
    return append(buffer, size, used, text ? text : "");
}

bool usable(const char *buffer, size_t size) { return buffer && size > 0; }

bool compass(int32_t icon) { return icon >= 0 && icon <= 3; }
bool waterskin(int32_t icon) { return icon == 8 || icon == 9; }

}  // namespace

int32_t INVENTORY_Compat_ObjectEyePanelRoute(int32_t thing_type, Tk1EyePanelRoute *out) {
    const int32_t route = thing_type == kScroll ? 1 : thing_type == kContainer ? 2 : 0;
    if (out) *out = {route, kEvidence};
    return route;
}

int INVENTORY_Compat_GetObjectDescriptionLayout(Tk1ObjectDescriptionLayout *out) {
    if (!out) return 0;
    *out = {506, 556, 505, 504, 87, 7, kWrapWidth, 13, kEvidence};
    return 1;
}

int INVENTORY_Compat_PotionEyeShowsPowerPrefix(int32_t thing_type, int32_t icon, int32_t priest_skill) {
    return thing_type == kPotion && icon != 163 && priest_skill > 1 ? 1 : 0;
}

// Integer division gives one symbol per 40 points: power 0 to 39 gives character 95, 120 gives 98,
// which is 'b', and 255 gives 101.
char INVENTORY_Compat_PotionPowerSymbol(int32_t power) { return (char)(power / 40 + 95); }

int INVENTORY_Compat_FormatPotionEyeDescription(int32_t thing_type, int32_t icon, int32_t power,
                                                int32_t priest_skill, const char *name, char *buffer,
                                                size_t size, Tk1PotionEyeReceipt *out) {
    const int prefixed = INVENTORY_Compat_PotionEyeShowsPowerPrefix(thing_type, icon, priest_skill);
    const char symbol = prefixed ? INVENTORY_Compat_PotionPowerSymbol(power) : 0;
    // Filled in before the buffer is checked, so the symbol is reported even when the call returns
    // 0 for an unusable buffer.
    if (out) *out = {thing_type == kPotion ? 1 : 0, prefixed, (int32_t)(unsigned char)symbol, kPotionEvidence};
    if (!usable(buffer, size)) return 0;
    const int n = prefixed ? std::snprintf(buffer, size, "%c %s", symbol, name ? name : "")
                           : std::snprintf(buffer, size, "%s", name ? name : "");
    // snprintf returns the length it wanted, so a name that was cut gives 0 although the buffer
    // holds its start.
    return n >= 0 && (size_t)n < size ? 1 : 0;
}

// 14 is 2 + 4 + 8: poisoned, broken and cursed. Armour uses 12, which leaves out poisoned.
int32_t INVENTORY_Compat_WeaponEyePotentialAttributesMask(void) { return 14; }
int32_t INVENTORY_Compat_WeaponEyeActualAttributesMask(int32_t cursed, int32_t poisoned, int32_t broken) {
    return (poisoned ? 2 : 0) | (broken ? 4 : 0) | (cursed ? 8 : 0);
}
int32_t INVENTORY_Compat_ArmourEyePotentialAttributesMask(void) { return 12; }
int32_t INVENTORY_Compat_ArmourEyeActualAttributesMask(int32_t cursed, int32_t broken) {
    return (broken ? 4 : 0) | (cursed ? 8 : 0);
}
int32_t INVENTORY_Compat_JunkEyePotentialAttributesMask(int32_t icon) {
    // Icons 0 to 3 are the compass; like the waterskin, it shows a state instead of attributes.
    return icon > 3 && !waterskin(icon) ? 1 : 0;
}
int32_t INVENTORY_Compat_JunkEyeActualAttributesMask(int32_t icon, int32_t allowed_slots) {
    return INVENTORY_Compat_JunkEyePotentialAttributesMask(icon) ? allowed_slots : 0;
}

// Writes the names of the bits set in both masks, or an empty string with success when there are
// none. If the buffer is too small it returns 0 and part of the text stays in it.
int format_attributes(int32_t potential, int32_t actual, char *buffer, size_t size) {
    if (!usable(buffer, size)) return 0;
    buffer[0] = '\0';
    const int32_t kept = potential & actual & 15;
    int32_t n = 0;
    // The names are counted first because the separator depends on how many are still to come.
    for (int32_t bit = 0; bit < 4; ++bit) n += (kept >> bit) & 1;
    if (n == 0) return 1;
    size_t used = 0;
    if (!append(buffer, size, used, "(")) return 0;
    int32_t written = 0;
    for (int32_t bit = 0; bit < 4; ++bit) {
        if (!((kept >> bit) & 1)) continue;
        if (!append(buffer, size, used, kAttributeNames[bit])) return 0;
        ++written;
        // For a kept mask of 14, n is 3: a comma follows POISONED, AND follows BROKEN and nothing
        // follows CURSED, giving (POISONED, BROKEN AND CURSED).
        const char *separator = written == n ? "" : written == n - 1 ? " AND " : ", ";
        if (!append(buffer, size, used, separator)) return 0;
    }
    return append(buffer, size, used, ")") ? 1 : 0;
}

namespace {

int format_with_attributes(int32_t potential, int32_t actual, const char *name, char *name_buffer,
                           size_t name_size, char *attributes, size_t attributes_size,
                           Tk1AttributeEyeReceipt *out) {
    // Set before any text is written, so the receipt keeps its masks even when a buffer proves too
    // small.
    if (out) *out = {1, 0, potential, actual, kEvidence};
    if (!put(name_buffer, name_size, name)) return 0;
    return format_attributes(potential, actual, attributes, attributes_size);
}

}  // namespace

int INVENTORY_Compat_FormatWeaponEyeDescription(int32_t thing_type, int32_t cursed, int32_t poisoned,
                                                int32_t broken, const char *name, char *name_buffer,
                                                size_t name_size, char *attributes, size_t attributes_size,
                                                Tk1AttributeEyeReceipt *out) {
    if (out) *out = Tk1AttributeEyeReceipt{0, 0, 0, 0, kEvidence};
    if (thing_type != kWeapon || !usable(name_buffer, name_size) || !usable(attributes, attributes_size)) return 0;
    return format_with_attributes(14, INVENTORY_Compat_WeaponEyeActualAttributesMask(cursed, poisoned, broken),
                                  name, name_buffer, name_size, attributes, attributes_size, out);
}

int INVENTORY_Compat_FormatArmourEyeDescription(int32_t thing_type, int32_t cursed, int32_t broken,
                                                const char *name, char *name_buffer, size_t name_size,
                                                char *attributes, size_t attributes_size,
                                                Tk1AttributeEyeReceipt *out) {
    if (out) *out = Tk1AttributeEyeReceipt{0, 0, 0, 0, kEvidence};
    if (thing_type != kArmour || !usable(name_buffer, name_size) || !usable(attributes, attributes_size)) return 0;
    return format_with_attributes(12, INVENTORY_Compat_ArmourEyeActualAttributesMask(cursed, broken), name,
                                  name_buffer, name_size, attributes, attributes_size, out);
}

int INVENTORY_Compat_FormatJunkEyeDescription(int32_t thing_type, int32_t icon, int32_t charges,
                                              int32_t allowed_slots, const char *name, char *name_buffer,
                                              size_t name_size, char *state, size_t state_size,
                                              char *attributes, size_t attributes_size,
                                              Tk1AttributeEyeReceipt *out) {
    if (out) *out = Tk1AttributeEyeReceipt{0, 0, 0, 0, kEvidence};
    if (thing_type != kJunk || !usable(name_buffer, name_size) || !usable(state, state_size) ||
        !usable(attributes, attributes_size)) {
        return 0;
    }
    if (!put(name_buffer, name_size, name)) return 0;
    // Both are emptied because just one of them is written below.
    state[0] = '\0';
    attributes[0] = '\0';
    Tk1AttributeEyeReceipt r{1, 0, 0, 0, kEvidence};
    int ok = 1;
    if (compass(icon)) {
        r.kind = 1;
        // The compass icon is itself the direction index, so icon 2 gives PARTY FACING SOUTH.
        const int n = std::snprintf(state, state_size, "PARTY FACING %s", kDirectionNames[icon]);
        ok = n >= 0 && (size_t)n < state_size;
    } else if (waterskin(icon)) {
        r.kind = 2;
        // Charges outside 0 to 3 are pulled to the nearest end, so 7 reads as (FULL) and the index
        // stays inside the name table.
        const int32_t level = charges < 0 ? 0 : charges > 3 ? 3 : charges;
        ok = put(state, state_size, kWaterskinStateNames[level]);
    } else {
        r.potential = 1;
        // Kept unmasked in the receipt. Slots 5 give the text (CONSUMABLE); slots 4 give an empty
        // text, and the call still succeeds.
        r.actual = allowed_slots;
        ok = format_attributes(1, allowed_slots, attributes, attributes_size);
    }
    if (out) *out = r;
    return ok ? 1 : 0;
}

// The weight is in tenths of a kilogram: 123 gives WEIGHS 12.3 KG.
int INVENTORY_Compat_FormatObjectWeightLine(uint32_t weight, char *buffer, size_t size, Tk1WeightLineReceipt *out) {
    if (out) *out = {weight, weight / 10, weight % 10, kEvidence};
    if (!usable(buffer, size)) return 0;
    const int n = std::snprintf(buffer, size, "WEIGHS %u.%u KG.", weight / 10, weight % 10);
    return n >= 0 && (size_t)n < size ? 1 : 0;
}

// Breaks text at spaces into slots of stride bytes and returns the number of lines. 0 stands for
// empty text and for failure alike: a word too long to break, too few slots or too small a stride.
// Lines written before a failure stay in the buffer.
int32_t INVENTORY_Compat_WrapObjectDescriptionText(const char *text, char *lines, int32_t line_count,
                                                   int32_t stride, Tk1ObjectDescriptionLayout *layout) {
    if (layout) INVENTORY_Compat_GetObjectDescriptionLayout(layout);
    if (!lines || line_count <= 0 || stride <= 0 || !text || !text[0]) return 0;
    const char *rest = text;
    int32_t index = 0;
    while (*rest) {
        const size_t len = std::strlen(rest);
        size_t line = len;
        bool split = false;
        if (len > (size_t)kWrapWidth) {
            line = 0;
            // Looks backwards for the last space from index 17, so a split line has at most 17
            // characters; just the last line can have 18. Stopping at 1 keeps the unsigned index
            // from wrapping and lets 0 mean that no space was found. (POISONED, BROKEN AND CURSED)
            // splits at index 17, which leaves AND CURSED) for the second line.
            for (size_t i = kWrapWidth - 1; i >= 1; --i) {
                if (rest[i] == ' ') {
                    line = i;
                    break;
                }
            }
            if (line == 0) return 0;
            split = true;
        }
        // The line must be shorter than the stride to leave room for the terminator; a stride of
        // 19 fits any line.
        if (index >= line_count || line >= (size_t)stride) return 0;
        char *out = lines + (size_t)index * (size_t)stride;
        std::memcpy(out, rest, line);
        out[line] = '\0';
        ++index;
        rest += line + (split ? 1 : 0);
    }
    return index;
}

int INVENTORY_Compat_FormatWeaponEyeDescriptionFromPc34(const Tk1DungeonThings *things, uint16_t thing,
                                                        const char *name, char *name_buffer,
                                                        size_t name_size, char *attributes,
                                                        size_t attributes_size,
                                                        Tk1AttributeEyeReceipt *description,
                                                        Tk1WeaponPc34Receipt *out) {
    // Cleared up front so that an early return leaves empty strings and not old text.
    if (name_buffer && name_size) name_buffer[0] = '\0';
    if (attributes && attributes_size) attributes[0] = '\0';
    if (out) *out = Tk1WeaponPc34Receipt{0, thing, 0, 0, 0, 0, kEvidence};
    if (description) *description = Tk1AttributeEyeReceipt{0, 0, 0, 0, kEvidence};
    // The low 10 bits are the index and bits 10 to 13 the type: 0x1403 is weapon 3, whose raw
    // bytes start at offset 12.
    const int32_t index = thing & 0x3FF;
    if (!things || !things->loaded || thing >= 0xFFFE || ((thing >> 10) & 15) != kWeapon || !things->weapons ||
        !things->raw[kWeapon] || index >= things->weapon_count || index >= things->thing_counts[kWeapon]) {
        return 0;
    }
    const uint8_t *raw = things->raw[kWeapon] + (size_t)index * 4;
    const Tk1ThingWeapon &w = things->weapons[index];
    // The decoded record must match the raw bytes in each field, or nothing is formatted. In byte
    // 3, cursed is bit 0, poisoned bit 1, the charge count bits 2 to 5 and broken bit 6, so 0x43
    // means cursed, poisoned and broken with a charge count of 0.
    const bool agree = w.link == gk_le16(raw) && w.type == (raw[2] & 0x7F) &&
                       w.bit7 == (raw[2] >> 7) && w.cursed == (raw[3] & 1) && w.poisoned == ((raw[3] >> 1) & 1) &&
                       w.charge_count == ((raw[3] >> 2) & 15) && w.broken == ((raw[3] >> 6) & 1) &&
                       w.bit15 == (raw[3] >> 7);
    if (!agree) return 0;
    if (!INVENTORY_Compat_FormatWeaponEyeDescription(kWeapon, w.cursed, w.poisoned, w.broken, name, name_buffer,
                                                     name_size, attributes, attributes_size, description)) {
        return 0;
    }
    if (out) {
        out->formatted = 1;
        out->potential = 14;
        out->actual = INVENTORY_Compat_WeaponEyeActualAttributesMask(w.cursed, w.poisoned, w.broken);
        out->raw_hash = tk1_v1_f0342_object_description_material_fnv1a_pc34(raw, 4);
    }
    return 1;
}

const char *INVENTORY_Compat_GetItemIdentificationEvidence(void) { return kPotionEvidence; }
