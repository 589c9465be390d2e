/*
 * Turns a 16-bit thing value into what the game shows or computes about an object: icon, name,
 * weight, slots, actions and scroll text. Most lookups fetch the dungeon record, reduce its type
 * and subtype to one object-info index from 0 to 179, and use that index or the bare subtype to
 * pick from the tables here. Failures come back as -1, 0 or an empty string. Name and action
 * tables live in the runtime and have to be loaded before the loaded versions are used. Container
 * contents are linked records, read into eight slots and rebuilt from them. The receipt functions
 * fill a struct with the values found and a hash, so that a result can be compared.
 */
#include "rqz/runtime/rqz_v1_objects.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "rqz/runtime/rqz_v1_rqzwin_expool_records.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "tk1/rules/tk1_combat_rules.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_texts.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

// Indexed by object-info index: 0 scroll, 1 chest, 2-22 potions, 23-68 weapons, 69-126 armour,
// 127-179 junk. The order must match rqz_v1_runtime_object_info_index_from_record. Weapon subtype
// 2, for example, has index 25 and base icon 4.
const uint8_t kObjectInfoIcon[180] = {
    30,  144, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163,
    164, 165, 166, 167, 195, 16,  18,  4,   14,  20,  23,  25,  27,  32,  33,  34,  35,  36,
    37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,
    55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  135, 143, 28,  80,  81,  82,
    112, 114, 67,  83,  68,  84,  69,  70,  85,  86,  71,  87,  119, 72,  88,  113, 89,  73,
    74,  90,  103, 104, 96,  97,  98,  105, 106, 108, 107, 75,  91,  76,  92,  99,  115, 100,
    77,  93,  116, 109, 101, 78,  94,  117, 110, 102, 79,  95,  118, 111, 140, 141, 142, 194,
    196, 0,   8,   10,  12,  146, 147, 125, 126, 127, 176, 177, 178, 179, 180, 181, 182, 183,
    184, 185, 186, 187, 188, 189, 190, 191, 128, 129, 130, 131, 168, 169, 170, 171, 172, 173,
    174, 175, 120, 121, 122, 123, 124, 132, 133, 134, 136, 137, 138, 139, 192, 193, 197, 198};
// Covers the full 58 armour subtypes, while kArmourNames stops at 30. Subtypes 30-57 therefore
// have a weight but fall back to the bare type word when no names are loaded.
const uint8_t kArmourWeights[58] = {3,  4,  3,  6,  16,  4,  4,  3,  3,  4,   2,  4,  5,  3,  3,
                                    4,  6,  8,  14, 6,   5,  5,  5,  4,  6,   11, 14, 15, 11, 10,
                                    14, 21, 65, 53, 52,  41, 16, 16, 19, 120, 80, 28, 34, 17, 108,
                                    72, 24, 30, 35, 141, 90, 31, 40, 14, 57,  81, 3,  2};
const uint8_t kJunkWeights[53] = {1, 3, 2, 2, 4, 15, 1, 1,  1, 1,  1, 1, 1, 1, 1, 1, 1,  1,
                                  1, 1, 1, 1, 1, 1,  1, 81, 2, 3,  2, 4, 4, 3, 8, 5, 11, 4,
                                  6, 2, 3, 2, 2, 2,  6, 9,  3, 10, 1, 0, 1, 1, 2, 0, 8};
// The same weights stand in the first column of kWeaponInfo further down. A change here needs the
// same change there, or the carried weight and the weapon receipt will disagree.
const uint8_t kWeaponWeights[46] = {1,  1,  11, 12, 9,  30, 47, 24, 5,   33, 32, 26, 35, 36, 33, 37,
                                    30, 39, 43, 65, 31, 41, 50, 36, 110, 10, 28, 2,  2,  19, 10, 3,
                                    1,  8,  26, 1,  2,  35, 29, 21, 33,  8,  18, 8,  30, 36};
// Fallback names by subtype, used when the runtime has no loaded name for the object's icon.
const char *const kWeaponNames[46] = {"EYE OF TIME",
                                      "STORMRING",
                                      "TORCH",
                                      "FLAMITT",
                                      "STAFF OF CLAWS",
                                      "BOLT BLADE",
                                      "FURY",
                                      "THE GLIMMERAK",
                                      "DAGGER",
                                      "FALCHION",
                                      "SWORD",
                                      "RAPIER",
                                      "SABRE",
                                      "SAMURAI SWORD",
                                      "DELTA",
                                      "DIAMOND EDGE",
                                      "VORPAL BLADE",
                                      "THE INQUISITOR",
                                      "AXE",
                                      "HARDCLEAVE",
                                      "MACE",
                                      "MACE OF ORDER",
                                      "MORNING STAR",
                                      "CLUB",
                                      "STONE CLUB",
                                      "BOW",
                                      "CROSSBOW",
                                      "ARROW",
                                      "SLAYER",
                                      "SLING",
                                      "ROCK",
                                      "POISON DART",
                                      "THROWING STAR",
                                      "STICK",
                                      "STAFF",
                                      "WAND",
                                      "TEOWAND",
                                      "YEW STAFF",
                                      "STAFF OF MANAR",
                                      "SNAKE STAFF",
                                      "THE CONDUIT",
                                      "DRAGON SPIT",
                                      "SCEPTRE OF LYF",
                                      "HORN OF FEAR",
                                      "SPEED BOW",
                                      "THE GLIMMERAK"};
const char *const kPotionNames[17] = {
    "MON POTION", "UM POTION", "DES POTION",  "VEN POTION",  "SAR POTION", "ZO POTION",
    "ROS POTION", "KU POTION", "DANE POTION", "NETA POTION", "BRO POTION", "MA POTION",
    "YA POTION",  "EE POTION", "VI POTION",   "WATER FLASK", "EMPTY FLASK"};
const char *const kArmourNames[30] = {
    "CAPE",          "CLOAK OF NIGHT", "BARBARIAN HIDE", "SANDALS",        "LEATHER BOOTS",
    "ELVEN BOOTS",   "LEATHER JERKIN", "LEATHER PANTS",  "SUEDE BOOTS",    "BLUE PANTS",
    "GHI",           "GHI TROUSERS",   "CALISTA",        "CROWN OF NERRA", "BEZERKER HELM",
    "HELMET",        "BASINET",        "NETA SHIRT",     "CHAINMAIL",      "PLATE MAIL",
    "MITHRAL MAIL",  "MITHRAL HOSEN",  "LEG MAIL",       "FOOT PLATE",     "SMALL SHIELD",
    "WOODEN SHIELD", "LARGE SHIELD",   "SHIELD OF LYTE", "SHIELD OF DARC", "DEXHELM"};
const char *const kJunkNames[53] = {
    "COMPASS",      "WATERSKIN",      "JEWEL SYMAL", "ILLUMULET",      "ASHES",
    "BONES",        "SAR COIN",       "SILVER COIN", "GOLD COIN",      "IRON KEY",
    "KEY OF B",     "SOLID KEY",      "SQUARE KEY",  "TOURQUOISE KEY", "CROSS KEY",
    "ONYX KEY",     "SKELETON KEY",   "GOLD KEY",    "WINGED KEY",     "TOPAZ KEY",
    "SAPPHIRE KEY", "EMERALD KEY",    "RUBY KEY",    "RA KEY",         "MASTER KEY",
    "BOULDER",      "BLUE GEM",       "ORANGE GEM",  "GREEN GEM",      "APPLE",
    "CORN",         "BREAD",          "CHEESE",      "SCREAMER SLICE", "WORM ROUND",
    "DRUMSTICK",    "DRAGON STEAK",   "GEM OF AGES", "EKKHARD CROSS",  "MOONSTONE",
    "THE HELLION",  "PENDANT FERAL",  "MAGICAL BOX", "MAGICAL BOX",    "MIRROR OF DAWN",
    "ROPE",         "RABBIT FOOT",    "CORBAMITE",   "CHOKER",         "LOCK PICKS",
    "MAGNIFIER",    "VEVUVOVA SPELL", "EMPTY FLASK"};
// Steps the torch icon by charge count: 0 charges give offset 0, 1-3 give 1, 4-7 give 2 and 8-15
// give 3. The 16 entries match the four-bit charge field, so the index needs no range check.
const uint8_t kChargeCountToTorchIconOffset[16] = {0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
const char *const kTypeNames[6] = {"WEAPON", "ARMOUR", "SCROLL", "POTION", "CHEST", "JUNK"};

// A runtime's own dungeon wins over the current one. A null runtime is accepted and uses the
// current dungeon, which is why the callers below can pass null.
const RqzV1Dungeon *dungeon_of(const RqzV1Runtime *rt) {
    return rt && rt->own_dungeon ? rt->own_dungeon : rqz_v1_dungeon_get_current();
}

// Gatekeeper for object lookups: 0xFFFE and 0xFFFF are no things, and types outside 5-10 are
// refused. A non-null result has at least four bytes, so callers may read r[0] to r[3] without
// another check. Both type and size must be non-null.
const uint8_t *object_record(const RqzV1Runtime *rt, uint16_t thing, int *type, int *size) {
    if (thing > 0xFFFD) return nullptr;
    const uint8_t *r = rqz_v1_dungeon_get_thing_record(dungeon_of(rt), thing, type, nullptr, size);
    return r && *size >= 4 && *type >= 5 && *type <= 10 ? r : nullptr;
}

uint32_t fnv1a(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

}  // namespace

// Gives each type its own block of the 0-179 index range by adding the subtype to a fixed base.
// The bases 2, 23, 69 and 127 are repeated in rqz_v1_runtime_object_subtype_index, the object-info
// receipt and the action-set lookup, so they have to move together. A null record gives -1, which
// lets callers pass on a failed lookup unchecked.
int rqz_v1_runtime_object_info_index_from_record(int type, const uint8_t *record, int size) {
    if (!record || size < 4) return -1;
    switch (type) {
    case 7: return 0;
    // A chest needs eight bytes here, twice the general minimum, so a shorter chest record has no
    // info index and no icon.
    case 9: return size >= 8 ? 1 : -1;
    case 8: {
        // Potions keep their subtype in byte 3. Weapons, armour and junk keep it in byte 2.
        const int t = record[3] & 0x7F;
        return t <= 20 ? 2 + t : -1;
    }
    case 5: {
        const int s = record[2] & 0x7F;
        return s < 46 ? 23 + s : -1;
    }
    case 6: {
        const int s = record[2] & 0x7F;
        return s < 58 ? 69 + s : -1;
    }
    case 10: {
        const int s = record[2] & 0x7F;
        return s < 53 ? 127 + s : -1;
    }
    default: return -1;
    }
}

// Starts from the base icon for the info index, then adjusts it for the state held in the record:
// charges, scroll bits or, for junk subtype 0, the party's direction.
int rqz_v1_runtime_object_icon_index(const RqzV1Runtime *runtime, uint16_t thing) {
    int type = -1, size = 0;
    const uint8_t *r = object_record(runtime, thing, &type, &size);
    const int info = rqz_v1_runtime_object_info_index_from_record(type, r, size);
    if (info < 0) return -1;
    int icon = kObjectInfoIcon[info];
    if (type == 5) {
        // Charges are bits 2-5 of byte 3. With byte 3 at 0x94 on weapon subtype 2, bit 7 is set
        // and the charges are 5, so the offset is 2 and the icon is 6. With bit 7 clear the torch
        // keeps base icon 4.
        const int charges = (r[3] >> 2) & 15;
        if ((r[2] & 0x7F) == 2 && (r[3] & 0x80)) return 4 + kChargeCountToTorchIconOffset[charges];
        // These six icons are each followed by the icon for the same object with charges left. The
        // list names icons and not subtypes, so a change to kObjectInfoIcon can alter which
        // objects match.
        if (charges &&
            (icon == 14 || icon == 16 || icon == 18 || icon == 20 || icon == 23 || icon == 25))
            ++icon;
    } else if (type == 7) {
        // Greater than 3 means that some bit above the lowest two of byte 3 is set.
        icon = r[3] > 3 ? 31 : 30;
    } else if (type == 10) {
        const int subtype = r[2] & 0x7F;
        // Direction values 0-3 serve directly as the icon. The mask keeps an odd party_direction
        // within those four, and a null runtime shows direction 0.
        if (subtype == 0) return (int)(runtime ? runtime->party_direction & 3 : 0);
        // 64 or more means that the top two bits of byte 3 are not both zero. Values 64 to 255
        // share one icon, although the weight code tells the three levels apart.
        if (r[3] >= 64 && (subtype == 3 || icon == 8 || icon == 10)) ++icon;
    }
    return icon;
}

// Undoes the info index by subtracting the type's base. Going through the index means that an
// out-of-range subtype gives -1 instead of the raw record value.
int rqz_v1_runtime_object_subtype_index(const RqzV1Runtime *runtime, uint16_t thing) {
    int type = -1, size = 0;
    const uint8_t *r = object_record(runtime, thing, &type, &size);
    const int info = rqz_v1_runtime_object_info_index_from_record(type, r, size);
    if (info < 0) return -1;
    switch (type) {
    case 7:
    case 9: return 0;
    case 8: return info - 2;
    case 5: return info - 23;
    case 6: return info - 69;
    default: return info - 127;
    }
}

// Returns 1 when some text was written, including text cut to fit the buffer. An unknown thing
// leaves an empty string, and so does a one-byte buffer, which has room for the terminator alone.
int rqz_v1_runtime_object_name(const RqzV1Runtime *runtime, uint16_t thing, char *buffer,
                               size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = 0;
    int type = -1, rsize = 0;
    const uint8_t *r = object_record(runtime, thing, &type, &rsize);
    if (!r) return 0;
    const int icon = rqz_v1_runtime_object_icon_index(runtime, thing);
    const char *name = nullptr;
    // Loaded names are keyed by icon and not by subtype, so one object can change its name as its
    // charges or other state change. An empty loaded name, or an icon of -1, falls through to the
    // built-in tables.
    if (runtime && runtime->object_names_loaded && icon >= 0 && icon < 199 &&
        runtime->object_names[icon][0]) {
        name = runtime->object_names[icon];
    } else {
        // The subtype is read raw here and may lie past the tables, so each case tests its own
        // table length. Weapon subtype 46 becomes plain WEAPON, and potion subtypes 17-20 become
        // POTION.
        const int sub = (type == 8 ? r[3] : r[2]) & 0x7F;
        switch (type) {
        case 5: name = sub < 46 ? kWeaponNames[sub] : kTypeNames[0]; break;
        case 6: name = sub < 30 ? kArmourNames[sub] : kTypeNames[1]; break;
        case 7: name = kTypeNames[2]; break;
        case 8: name = sub < 17 ? kPotionNames[sub] : kTypeNames[3]; break;
        case 9: name = kTypeNames[4]; break;
        default: name = sub < 53 ? kJunkNames[sub] : kTypeNames[5]; break;
        }
    }
    std::snprintf(buffer, size, "%s", name);
    return buffer[0] ? 1 : 0;
}

namespace {

// Chests within chests are summed to 64 deep and 64 wide, as the original
// bounds them; a chest whose contents lead back to itself would make that
// 64 to the 64th visits, so the whole sum also stops after 4,096 records.
int object_weight(const RqzV1Runtime *runtime, uint16_t thing, int depth, int *budget) {
    // One counter is shared through the pointer by the whole recursion, so sibling chests draw on
    // the same allowance as nested ones. Visits past the limit add nothing, and the sum gathered
    // so far is still returned.
    if (depth > 64 || --*budget < 0) return 0;
    int type = -1, size = 0;
    const uint8_t *r = object_record(runtime, thing, &type, &size);
    if (!r) return 0;
    const int sub = r[2] & 0x7F;
    switch (type) {
    case 5: return sub < 46 ? kWeaponWeights[sub] : 0;
    case 6: return sub < 58 ? kArmourWeights[sub] : 0;
    case 7: return 1;
    // The potion subtype sits in byte 3, so sub from byte 2 is not used in this case.
    case 8: return (r[3] & 0x7F) == 20 ? 1 : 3;
    case 10:
        // The top two bits of byte 3 count 0-3 fills at 2 each, so this subtype weighs 3, 5, 7 or
        // 9. The kJunkWeights entry for subtype 1 is bypassed.
        if (sub == 1) return 3 + 2 * (r[3] / 64);
        return sub < 53 ? kJunkWeights[sub] : 0;
    case 9: {
        // The chest's own weight, or the one an rqzwin save's pool carries;
        // a pool that is there but damaged weighs the chest as nothing.
        int weight = 50;
        if (runtime && runtime->rqzwin.expool.present) {
            const uint8_t *data = nullptr;
            size_t n = 0;
            // With a pool present there are three outcomes: an unusable pool gives 0, a usable
            // pool without this record keeps 50, and a record that is short or negative when read
            // as a signed 32-bit value gives 0.
            if (!rqz_v1_runtime_rqzwin_expool_usable(runtime))
                weight = 0;
            else if (rqz_v1_runtime_locate_appended_expool_record_internal(runtime, RQZWIN_KIND_CHEST_WEIGHT, &data, &n))
                weight = n < 4 || (int32_t)gk_le32(data) < 0 ? 0 : (int32_t)gk_le32(data);
        }
        const RqzV1Dungeon *d = dungeon_of(runtime);
        // Bytes 2-3 of a chest hold its first object, and bytes 0-1 of each record hold the next
        // one. Values above 0xFFFD end the walk.
        uint16_t t = (uint16_t)(r[2] | (r[3] << 8));
        for (int n = 0; n < 64 && t <= 0xFFFD; ++n) {
            int csize = 0;
            // Fetched without the type filter of object_record, so a record that is not an object
            // adds no weight but its link is still followed to the objects behind it.
            const uint8_t *c = rqz_v1_dungeon_get_thing_record(d, t, nullptr, nullptr, &csize);
            if (!c || csize < 2) break;
            weight += object_weight(runtime, t, depth + 1, budget);
            t = (uint16_t)(c[0] | (c[1] << 8));
        }
        return weight;
    }
    default: return 0;
    }
}

}  // namespace

// Each call starts with a fresh allowance of 4,096 records. The depth argument counts against the
// limit of 64, so a caller passing 65 gets 0.
int rqz_v1_runtime_get_object_weight_internal_pc34_compat(const RqzV1Runtime *runtime,
                                                          uint16_t thing, int depth) {
    int budget = 4096;
    return object_weight(runtime, thing, depth, &budget);
}

int rqz_v1_runtime_get_object_weight_pc34_compat(const RqzV1Runtime *runtime, uint16_t thing) {
    return rqz_v1_runtime_get_object_weight_internal_pc34_compat(runtime, thing, 0);
}

// Returns 0 and leaves out untouched when the thing is not an object. A return of 1 still allows
// -1 for the icon and subtype, since a record can have a valid type with a subtype past its range.
int rqz_v1_runtime_object_overlay_info(const RqzV1Runtime *runtime, uint16_t thing,
                                       RqzV1ObjectOverlayInfo *out) {
    int type = -1, size = 0;
    if (!out || !object_record(runtime, thing, &type, &size)) return 0;
    // The top two bits of the thing are a position, turned here to be relative to the party.
    // Position 1 with party direction 3 gives -2, which the mask wraps to 2.
    const int facing = (int)(runtime ? runtime->party_direction & 3 : 0);
    *out = RqzV1ObjectOverlayInfo{type, ((thing >> 14) - facing) & 3,
                                  rqz_v1_runtime_object_icon_index(runtime, thing),
                                  rqz_v1_runtime_object_subtype_index(runtime, thing)};
    return 1;
}

// Returns the number of slots filled, or -1 when the thing is not a container, so 0 means a real
// but empty one. Slots fill from the front and unused ones hold 0xFFFF. Counting stops at eight
// even if the chain goes on.
int rqz_v1_runtime_read_container_slots(const RqzV1Runtime *runtime, uint16_t thing,
                                        uint16_t out[8]) {
    if (!out) return -1;
    for (int i = 0; i < 8; ++i) out[i] = 0xFFFF;
    int type = -1, size = 0;
    const uint8_t *r = object_record(runtime, thing, &type, &size);
    if (!r || type != 9 || size < 8) return -1;
    const RqzV1Dungeon *d = dungeon_of(runtime);
    uint16_t t = (uint16_t)(r[2] | (r[3] << 8));
    int n = 0;
    while (n < 8 && t <= 0xFFFD) {
        int csize = 0;
        const uint8_t *c = rqz_v1_dungeon_get_thing_record(d, t, nullptr, nullptr, &csize);
        if (!c || csize < 2) break;
        out[n++] = t;
        t = (uint16_t)(c[0] | (c[1] << 8));
    }
    return n;
}

// Replaces the whole contents with the given slots. Returns 0 without changing a record if any
// check fails, and 1 once the links are written. Values 0xFFFE and 0xFFFF both count as an empty
// slot.
int rqz_v1_runtime_write_container_slots(RqzV1Runtime *runtime, uint16_t thing, const uint16_t slots[8]) {
    if (!runtime || !slots) return 0;
    int type = -1, size = 0;
    const uint8_t *chest = object_record(runtime, thing, &type, &size);
    if (!chest || type != 9 || size < 8) return 0;
    // Every record is checked before any link is written: an object of
    // types 5-10 once only, and never the container itself, so that the
    // contents stay a chain that ends.
    const RqzV1Dungeon *d = dungeon_of(runtime);
    // Filled without gaps, unlike slots, so the two need separate indexes when the links are
    // written.
    uint8_t *records[8] = {};
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        const uint16_t t = slots[i];
        if (t > 0xFFFD) continue;
        int ttype = -1, tsize = 0;
        // Bits 14-15 are only a position, so things are compared by their low 14 bits. The same
        // record under two positions counts as a duplicate; linking it twice would overwrite its
        // own next link.
        if (!object_record(runtime, t, &ttype, &tsize) || (t & 0x3FFF) == (thing & 0x3FFF)) return 0;
        for (int j = 0; j < i; ++j)
            if (slots[j] <= 0xFFFD && (slots[j] & 0x3FFF) == (t & 0x3FFF)) return 0;
        records[n++] = rqz_v1_dungeon_get_thing_record(d, t, nullptr, nullptr, &tsize);
    }
    // Fetched again because object_record hands out a read-only pointer and the head link has to
    // be written.
    uint8_t *head = rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, &size);
    uint16_t first = RQZ_THING_END;
    // Works backwards because a record's link is the object after it, which must already be known.
    // For slots A, empty, B: B gets the end mark, A gets B, and the chest gets A. Gaps are thus
    // closed, and a later read returns A and B in slots 0 and 1.
    for (int i = 7, k = n; i >= 0; --i) {
        if (slots[i] > 0xFFFD) continue;
        gk_put_le16(records[--k], first);
        first = slots[i];
    }
    // If the slots were all empty, first is still the end mark and the chest becomes empty.
    gk_put_le16(head + 2, first);
    return 1;
}

// Describes an object in one struct for comparison or display. On failure valid stays 0 and type,
// index, subtype and offset stay -1, but thing is kept. Since out is reset before any other test,
// callers may read it after a failure.
int rqz_v1_runtime_f0141_g0209_object_info_receipt_pc34(const RqzV1Dungeon *dungeon, uint16_t thing,
                                                        RqzV1ObjectInfoReceipt *out) {
    if (!out) return 0;
    *out = RqzV1ObjectInfoReceipt{};
    out->thing = thing;
    out->type = out->index = out->subtype = out->offset = -1;
    if (!dungeon || !dungeon->data || thing > 0xFFFD) return 0;
    int type = -1, index = -1, size = 0;
    const uint8_t *r = rqz_v1_dungeon_get_thing_record(dungeon, thing, &type, &index, &size);
    // The type must agree with bits 10-13 of the thing, which also keeps it within the 16 entries
    // of kBase. The record must lie wholly inside the dungeon data, because the offset below is
    // measured from the start of that data.
    if (!r || size < 4 || type != ((thing >> 10) & 15) || r < dungeon->data ||
        r + size > dungeon->data + dungeon->data_size) {
        return 0;
    }
    const int info = rqz_v1_runtime_object_info_index_from_record(type, r, size);
    // Base info index by type; types that are not objects have 0, and their info of -1 is rejected
    // below.
    static const int kBase[16] = {0, 0, 0, 0, 0, 23, 69, 0, 2, 1, 127, 0, 0, 0, 0, 0};
    const int subtype = (int8_t)(uint8_t)(info - kBase[type]);
    if (info < 0 || subtype < 0) return 0;
    out->valid = 1;
    out->type = type;
    out->index = index;
    out->subtype = subtype;
    out->info_index = info;
    out->offset = (int32_t)(r - dungeon->data);
    out->size = size;
    // The hash covers the record's next link in bytes 0-1, so moving an object between chains
    // changes it even when the object itself stays the same.
    out->hash = fnv1a(r, (size_t)size);
    std::snprintf(out->text, sizeof out->text, "object type %d index %d info %d", type, index,
                  info);
    return 1;
}

// Accepts two encodings of 199 names in a row: ended by a zero byte, or by bit 7 on the last
// character. Too few names clears the table and returns 0, so a partly filled table is not left
// behind. Bytes after the last name are ignored.
int rqz_v1_runtime_load_object_names_m564(RqzV1Runtime *runtime, const uint8_t *bytes,
                                          size_t length) {
    if (!runtime) return 0;
    std::memset(runtime->object_names, 0, sizeof runtime->object_names);
    runtime->object_names_loaded = 0;
    if (!bytes) return 0;
    bool high = false;
    // A single byte with bit 7 set switches the whole input to the second encoding. There 0x41
    // 0x58 0xC5 reads as AXE, the last byte giving both the letter E and the end.
    for (size_t i = 0; i < length && !high; ++i) high = (bytes[i] & 0x80) != 0;
    size_t at = 0;
    for (int n = 0; n < 199; ++n) {
        int kept = 0;
        bool ended = false;
        while (at < length) {
            const uint8_t b = bytes[at++];
            const bool last = high ? (b & 0x80) != 0 : b == 0;
            const char c = (char)(b & 0x7F);
            // The ending byte is stored only when it also carries a letter. Characters past the
            // 31st are read but dropped, which keeps the next name aligned, and no terminator is
            // written because the row was cleared beforehand.
            if (!(last && !high) && kept < 31) runtime->object_names[n][kept++] = c;
            if (last) {
                ended = true;
                break;
            }
        }
        if (!ended) {
            std::memset(runtime->object_names, 0, sizeof runtime->object_names);
            return 0;
        }
    }
    runtime->object_names_loaded = 1;
    return 1;
}

// Variant for text that uses the full byte range: a zero byte always ends a name and bit 7 is kept
// as part of the character, so the encoding test of the other loader would misread it. Byte 1 is
// skipped and takes no room in the 31 kept bytes. Success fills the same table and flag.
int rqz_v1_runtime_load_object_names_m564_f31j(RqzV1Runtime *runtime, const uint8_t *bytes,
                                               size_t length) {
    if (!runtime) return 0;
    std::memset(runtime->object_names, 0, sizeof runtime->object_names);
    runtime->object_names_loaded = 0;
    if (!bytes) return 0;
    size_t at = 0;
    for (int n = 0; n < 199; ++n) {
        int kept = 0;
        bool ended = false;
        while (at < length) {
            const uint8_t b = bytes[at++];
            if (b == 0) {
                ended = true;
                break;
            }
            if (b != 1 && kept < 31) runtime->object_names[n][kept++] = (char)b;
        }
        if (!ended) {
            std::memset(runtime->object_names, 0, sizeof runtime->object_names);
            return 0;
        }
    }
    runtime->object_names_loaded = 1;
    return 1;
}

// Stricter than the object-name loaders: 44 names of 1 to 12 bytes, each closed by a zero, and
// nothing after them. Any deviation clears the table and returns 0.
int rqz_v1_runtime_load_action_names_c699(RqzV1Runtime *runtime, const uint8_t *bytes,
                                          size_t length) {
    if (!runtime) return 0;
    std::memset(runtime->action_names, 0, sizeof runtime->action_names);
    runtime->action_names_loaded = 0;
    if (!bytes) return 0;
    size_t at = 0;
    for (int n = 0; n < 44; ++n) {
        size_t end = at;
        while (end < length && bytes[end] != 0) ++end;
        const size_t len = end - at;
        // Reaching the end of the input without a zero byte counts as failure, so the last name
        // needs its terminator too.
        if (end >= length || len < 1 || len > 12) {
            std::memset(runtime->action_names, 0, sizeof runtime->action_names);
            return 0;
        }
        // Copies the characters without their terminator; the cleared row provides it.
        std::memcpy(runtime->action_names[n], bytes + at, len);
        at = end + 1;
    }
    if (at != length) {
        std::memset(runtime->action_names, 0, sizeof runtime->action_names);
        return 0;
    }
    runtime->action_names_loaded = 1;
    return 1;
}

// Returns an empty string and not null for an unknown action, so the result can be printed
// directly. The pointer leads into the runtime's table, whose text changes when names are loaded
// again.
const char *rqz_v1_runtime_action_name_c699(const RqzV1Runtime *runtime, int action) {
    if (!runtime || !runtime->action_names_loaded || action < 0 || action >= 44) return "";
    return runtime->action_names[action];
}

// Copies decoded text up to a zero or 0x81, turning 0x80 into a line break: H, I, 0x80, X, 0x81
// becomes HI and X on two lines. Any other byte outside 32-126 discards the whole text. Long text
// is cut at 256 bytes or the buffer size and still returns 1; empty text returns 0.
int rqz_v1_runtime_copy_inscription_text(const uint8_t *decoded, size_t length, char *buffer,
                                         size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = 0;
    if (!decoded) return 0;
    size_t n = 0;
    for (size_t i = 0; i < length && i < 256 && n + 1 < size; ++i) {
        const uint8_t b = decoded[i];
        if (b == 0 || b == 0x81) break;
        if (b >= 32 && b <= 126)
            buffer[n++] = (char)b;
        else if (b == 0x80)
            buffer[n++] = '\n';
        else {
            buffer[0] = 0;
            return 0;
        }
    }
    buffer[n] = 0;
    return n > 0 ? 1 : 0;
}

// Builds on the object-info receipt, which is stored in out->object even when the thing turns out
// not to be armour. Check valid or the return value before using the defence fields.
int rqz_v1_runtime_f0143_armour_defense_receipt_pc34(const RqzV1Dungeon *dungeon, uint16_t thing,
                                                     int sharp, RqzV1ArmourDefenseReceipt *out) {
    if (!out) return 0;
    *out = RqzV1ArmourDefenseReceipt{};
    out->subtype = -1;
    if (!rqz_v1_runtime_f0141_g0209_object_info_receipt_pc34(dungeon, thing, &out->object))
        return 0;
    const RqzV1ObjectInfoReceipt &o = out->object;
    const uint8_t *r = rqz_v1_dungeon_get_thing_record(dungeon, thing, nullptr, nullptr, nullptr);
    if (o.type != 6 || o.info_index < 69 || o.info_index > 126 || !r || (r[2] & 0x7F) != o.subtype)
        return 0;
    Tk1ArmourInfo info{};
    if (!tk1_armour_info_pc34(o.subtype, &info)) return 0;
    const int d = info.armour_strength, a = info.defence_bits;
    out->valid = 1;
    out->subtype = o.subtype;
    out->defense = d;
    out->attribute_bits = a & 7;
    out->sharp = sharp ? 1 : 0;
    // Against sharp attacks the low three bits scale the strength in eighths, from 4/8 to 11/8.
    // Strength 50 with bits 2 gives 50 * 6 / 8 = 37, and bits 4 leave it unchanged. Multiplying
    // first keeps the rounding loss below one point.
    out->effective_defense = sharp ? d * ((a & 7) + 4) / 8 : d;
    out->shield_like = (a >> 7) & 1;
    // The hash covers the table values for the subtype, not the record, so two pieces of the same
    // armour hash alike.
    const int32_t values[3] = {info.weight, info.armour_strength, info.defence_bits};
    out->hash = fnv1a(reinterpret_cast<const uint8_t *>(values), sizeof values);
    return 1;
}

namespace {

// Title B's weapon rows: weight, class, strength, kinetic energy and the
// shoot attributes byte, by weapon subtype.
const uint8_t kWeaponInfo[46][5] = {
    {1, 130, 2, 0, 0},     {1, 131, 2, 0, 0},    {11, 0, 8, 2, 0},     {12, 112, 10, 80, 40},
    {9, 129, 16, 7, 0},    {30, 113, 49, 110, 66}, {47, 0, 55, 20, 0},  {24, 255, 25, 10, 255},
    {5, 2, 10, 19, 0},     {33, 0, 30, 8, 0},    {32, 0, 34, 10, 0},   {26, 0, 38, 10, 0},
    {35, 0, 42, 11, 0},    {36, 0, 46, 12, 0},   {33, 0, 50, 14, 0},   {37, 0, 62, 14, 0},
    {30, 0, 48, 13, 0},    {39, 0, 58, 15, 0},   {43, 2, 49, 33, 0},   {65, 2, 70, 44, 0},
    {31, 0, 32, 10, 0},    {41, 0, 42, 13, 0},   {50, 0, 60, 15, 0},   {36, 0, 19, 10, 0},
    {110, 0, 44, 22, 0},   {10, 20, 1, 50, 50},  {28, 30, 1, 180, 120}, {2, 10, 2, 10, 0},
    {2, 10, 2, 28, 0},     {19, 39, 5, 20, 50},  {10, 11, 6, 18, 0},   {3, 12, 7, 23, 0},
    {1, 1, 3, 19, 0},      {8, 0, 4, 4, 0},      {26, 129, 12, 4, 0},  {1, 130, 0, 0, 0},
    {2, 140, 1, 20, 0},    {35, 128, 18, 6, 0},  {29, 159, 0, 4, 0},   {21, 131, 0, 3, 0},
    {33, 136, 0, 7, 0},    {8, 132, 3, 1, 0},    {18, 131, 9, 4, 0},   {8, 192, 1, 1, 0},
    {30, 26, 1, 220, 125}, {36, 255, 100, 50, 255},
};

// Action set by object-info index: potions 2-21, weapons 23-68; armour
// and junk by subtype below.
const uint8_t kPotionActionSet[20] = {0, 0, 0, 42, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0,  0, 0, 0, 0, 0, 42};
// Values are row numbers into kActionSets and must stay within 0-43.
const uint8_t kWeaponActionSet[46] = {43, 7,  5,  6,  8,  9,  10, 11, 12, 13, 13, 14,
                                      15, 15, 16, 17, 18, 19, 20, 21, 22, 22, 23, 24,
                                      24, 27, 27, 26, 26, 27, 42, 40, 42, 5,  5,  28,
                                      29, 30, 31, 32, 33, 5,  35, 36, 27, 1};

// The first three bytes of a row are the ones rqz_v1_runtime_action_set_indices_g0489 hands out.
// Rows are picked by position, so inserting or removing one shifts the sets named by the tables
// above and by the constants in rqz_v1_runtime_object_action_set_index.
const uint8_t kActionSets[44][6] = {
    {255, 255, 255, 0, 0, 0}, {27, 43, 35, 0, 0, 3},    {6, 7, 8, 0, 0, 9},
    {0, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0},       {13, 255, 255, 0, 0, 4},
    {13, 20, 255, 128, 0, 16}, {13, 23, 255, 128, 0, 17}, {28, 41, 22, 2, 128, 14},
    {16, 2, 23, 0, 128, 17},  {2, 25, 20, 2, 128, 16},  {17, 41, 34, 3, 5, 16},
    {42, 9, 28, 0, 2, 9},     {13, 17, 2, 2, 3, 4},     {16, 17, 15, 1, 5, 5},
    {28, 17, 25, 1, 5, 4},    {2, 25, 15, 5, 6, 5},     {9, 2, 29, 2, 5, 4},
    {16, 29, 24, 2, 4, 3},    {13, 15, 19, 5, 7, 4},    {13, 2, 25, 0, 5, 4},
    {2, 29, 19, 3, 8, 4},     {13, 30, 31, 2, 4, 6},    {13, 31, 25, 3, 6, 6},
    {42, 30, 255, 0, 0, 6},   {0, 0, 0, 0, 0, 0},       {42, 9, 255, 0, 0, 9},
    {32, 255, 255, 0, 0, 11}, {37, 33, 36, 128, 3, 15}, {37, 33, 34, 128, 128, 15},
    {17, 38, 21, 128, 128, 16}, {13, 21, 34, 128, 128, 16}, {36, 37, 41, 2, 3, 18},
    {13, 23, 39, 128, 128, 17}, {13, 17, 40, 0, 128, 17}, {17, 36, 38, 3, 128, 19},
    {4, 255, 255, 0, 0, 14},  {5, 255, 255, 0, 0, 0},   {11, 255, 255, 0, 0, 14},
    {10, 255, 255, 0, 0, 8},  {42, 255, 255, 0, 0, 9},  {1, 12, 255, 2, 0, 9},
    {42, 255, 255, 0, 0, 10}, {6, 11, 255, 128, 0, 3},
};

int info_index_of(const RqzV1Runtime *rt, uint16_t thing) {
    int type = -1, size = 0;
    const uint8_t *r = object_record(rt, thing, &type, &size);
    return r ? rqz_v1_runtime_object_info_index_from_record(type, r, size) : -1;
}

// Wider than object_record, which stops at type 10. Types 11-13 pass here but get no object info
// afterwards.
bool is_object_thing(uint16_t thing) {
    const int type = (thing >> 10) & 15;
    return thing <= 0xFFFD && type >= 5 && type <= 13;
}

}  // namespace

// An unknown object gets 0 and so fits no slot.
int rqz_v1_runtime_object_allowed_slots(const RqzV1Runtime *runtime, uint16_t thing) {
    const int index = info_index_of(runtime, thing);
    return index < 0 ? 0 : (int)tk1_v1_object_info_allowed_slots_pc34(index);
}

// Maps an info index to a row of kActionSets, with 0 for whatever has no set of its own. Weapon
// subtype 2 has index 25, takes kWeaponActionSet[2] and gets row 5.
int rqz_v1_runtime_object_action_set_index(const RqzV1Runtime *runtime, uint16_t thing) {
    const int i = info_index_of(runtime, thing);
    // The potion table has 20 entries, so index 22, potion subtype 20, passes by and gets 0.
    if (i >= 2 && i <= 21) return kPotionActionSet[i - 2];
    if (i >= 23 && i <= 68) return kWeaponActionSet[i - 23];
    if (i >= 69 && i <= 126) {
        const int s = i - 69;
        return s == 28 || s == 29 || s == 30 || s == 31 || s == 42 || s == 47 || s == 52 ? 41 : 0;
    }
    if (i >= 127 && i <= 179) {
        const int s = i - 127;
        if (s >= 6 && s <= 8) return 37;
        if (s == 42 || s == 43) return 38;
        if (s == 45) return 39;
    }
    return 0;
}

// Has to run, or the table be loaded otherwise, before sets are asked for. The copy length is that
// of the runtime's table, so kActionSets must be at least as large.
void rqz_v1_runtime_init_action_sets_g0489(RqzV1Runtime *runtime) {
    if (!runtime) return;
    std::memcpy(runtime->action_sets, kActionSets, sizeof runtime->action_sets);
    runtime->action_sets_loaded = 1;
}

// A non-null out is first set to 0xFFFF and 0xFF, the same values that bytes of 255 in a row would
// give, so callers see no stale indexes after a failure.
int rqz_v1_runtime_action_set_indices_g0489(const RqzV1Runtime *runtime, int set,
                                            RqzV1ActionSetIndices *out) {
    if (out) *out = RqzV1ActionSetIndices{0xFFFF, 0xFF};
    if (!runtime || !out || !runtime->action_sets_loaded || set < 0 || set > 43) return 0;
    const uint8_t *row = runtime->action_sets[set];
    // Two bytes are packed with the first one low: row 1 begins 27, 43, 35 and gives 0x2B1B, with
    // 35 as the third.
    out->first_two = (uint16_t)(row[0] | row[1] << 8);
    out->third = row[2];
    return 1;
}

int rqz_v1_runtime_f0158_weapon_info_receipt_pc34(const RqzV1Dungeon *dungeon, uint16_t thing,
                                                  RqzV1WeaponInfoReceipt *out) {
    if (!out) return 0;
    *out = RqzV1WeaponInfoReceipt{};
    out->subtype = -1;
    // Needs no initial value: the receipt call below resets it before any test can fail, so the
    // failure path can copy it too.
    RqzV1ObjectInfoReceipt object;
    if (!rqz_v1_runtime_f0141_g0209_object_info_receipt_pc34(dungeon, thing, &object) ||
        object.type != 5 || object.subtype < 0 || object.subtype > 45) {
        // Keeps the object receipt on failure, so a caller can see which other type the thing had.
        out->object = object;
        std::snprintf(out->text, sizeof out->text, "no weapon");
        return 0;
    }
    const uint8_t *bytes = kWeaponInfo[object.subtype];
    out->object = object;
    out->subtype = object.subtype;
    out->weight = bytes[0];
    out->weapon_class = bytes[1];
    out->strength = bytes[2];
    out->kinetic_energy = bytes[3];
    out->shoot_attributes = out->shoot_attributes_again = bytes[4];
    out->hash = fnv1a(bytes, 5);
    out->valid = 1;
    std::snprintf(out->text, sizeof out->text, "weapon %d weight %d class %d", out->subtype,
                  out->weight, out->weapon_class);
    return 1;
}

// Follows two references: the scroll record names a text record, and that one holds a word index
// into the dungeon's text area. The decoder then writes into buffer. Returns 1 only for non-empty
// text; with a usable buffer, failures leave an empty string.
int rqz_v1_runtime_decode_scroll_text_pc34(const RqzV1Runtime *runtime, uint16_t thing,
                                           char *buffer, size_t size) {
    if (buffer && size) buffer[0] = 0;
    if (!buffer || size < 2 || thing > 0xFFFD || ((thing >> 10) & 15) != 7) return 0;
    const RqzV1Dungeon *d = dungeon_of(runtime);
    if (!d || !d->data) return 0;
    int size_of = 0;
    const uint8_t *scroll = rqz_v1_dungeon_get_thing_record(d, thing, nullptr, nullptr, &size_of);
    if (!scroll || size_of < 4) return 0;
    const uint32_t v = runtime ? runtime->variant : 0;
    // In these variants the packed fields sit at the opposite end of the word, for the text
    // reference here and for the word index below.
    const bool amiga = v == 5 || v == 6 || v == 11 || v == 12;
    const uint16_t w1 = gk_le16(scroll + 2);
    // Ten bits give the text's index, and 0x800 makes it a thing of type 2. Index 5 comes from
    // 0x0005 in the plain layout or 0x0140 in the Amiga one, and both give 0x805.
    const uint16_t text_thing = (uint16_t)(((amiga ? w1 >> 6 : w1 & 0x3FF) & 0x3FF) | 0x800);
    const uint8_t *text = rqz_v1_dungeon_get_thing_record(d, text_thing, nullptr, nullptr, &size_of);
    const int64_t start = d->text_offset, words = d->text_word_count;
    // The whole text area must fit in the data, since the loop below reads every word of it. The
    // sum is done in 64 bits so that large counts cannot wrap.
    if (!text || size_of < 4 || words <= 0 || start < 0 || start + 2 * words > d->data_size)
        return 0;
    const uint16_t tw = gk_le16(text + 2);
    // A 13-bit word index: 0x0051 means word 10 when shifted, but word 81 in the Amiga layout.
    const int index = amiga ? tw & 0x1FFF : tw >> 3;
    if (index >= words) return 0;
    std::vector<uint16_t> all((size_t)words);
    for (int64_t i = 0; i < words; ++i) all[(size_t)i] = gk_le16(d->data + start + 2 * i);
    // The decoder expects a full set of dungeon tables, so it gets a set with this one string at
    // index 0. It points at the local ts and all, which must therefore live until the call is
    // done.
    Tk1ThingTextString ts{};
    ts.link = gk_le16(text);
    ts.visible = 1;
    ts.text_offset = (uint16_t)index;
    Tk1DungeonThings things{};
    things.text_strings = &ts;
    things.text_string_count = 1;
    things.text_words = all.data();
    things.text_word_count = (int32_t)words;
    // The size is capped before it is narrowed to int, so that a huge buffer size cannot turn
    // negative.
    const int limit = size > 0x7FFF ? 0x7FFF : (int)size;
    if (F0508_DUNGEON_DecodeTextStringThing_Compat(&things, 0, TK1_TEXT_FORCE_VISIBLE | TK1_TEXT_SCROLL,
                                                   buffer, limit) < 1 ||
        !buffer[0]) {
        buffer[0] = 0;
        return 0;
    }
    return 1;
}

// Follows next links for up to 64 things and reports whether one has the given object type. Things
// that are not objects are stepped over, and chests are not looked into.
int rqz_v1_runtime_scan_thing_chain_for_object_type(const RqzV1Dungeon *dungeon, uint16_t thing,
                                                    int object_type) {
    if (!dungeon) return 0;
    uint16_t t = thing;
    for (int n = 0; n < 64 && t <= 0xFFFD; ++n) {
        if (is_object_thing(t)) {
            RqzV1ObjectInfoReceipt r;
            // A failed info lookup compares as -1, so object_type should not be negative. The
            // possession test below refuses such values before it calls this.
            const int type =
                rqz_v1_runtime_f0141_g0209_object_info_receipt_pc34(dungeon, t, &r)
                    ? tk1_v1_dungeon_get_object_type_for_info_index_pc34(r.info_index)
                    : -1;
            if (type == object_type) return 1;
        }
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(dungeon, t);
    }
    return 0;
}

// Searches the slots of living champions first, then the leader's hand. A chest's contents are
// searched only when the chest itself is in the hand.
int rqz_v1_runtime_f0274_is_object_in_party_possession_pc34(const RqzV1Runtime *runtime,
                                                            int object_type) {
    if (!runtime || !runtime->party_active || object_type < 0) return 0;
    const RqzV1Dungeon *d = dungeon_of(runtime);
    if (!d || !d->data || d->layout != RQZ_DUNGEON_LAYOUT_BYTES) return 0;
    const int count = runtime->party.champion_count < 4 ? runtime->party.champion_count : 4;
    for (int c = 0; c < count; ++c) {
        const RqzV1Champion &ch = runtime->party.champions[c];
        // What a champion with no health left carries does not count as possessed.
        if (ch.health <= 0) continue;
        // Each slot's own chain, as the original scans it.
        for (int s = 0; s < RQZ_CHAMPION_SLOTS; ++s)
            if (rqz_v1_runtime_scan_thing_chain_for_object_type(d, ch.slots[s], object_type))
                return 1;
    }
    const uint16_t hand = runtime->party.leader_hand;
    // Here 0 also means an empty hand, although the chain scan itself would take 0 as a thing.
    if (hand == 0 || hand >= 0xFFFE) return 0;
    if (rqz_v1_runtime_scan_thing_chain_for_object_type(d, hand, object_type)) return 1;
    if (((hand >> 10) & 15) == 9) {
        int size = 0;
        const uint8_t *chest = rqz_v1_dungeon_get_thing_record(d, hand, nullptr, nullptr, &size);
        if (chest && size >= 8) {
            uint16_t t = gk_le16(chest + 2);
            // Each pass scans onward from t, so the first covers the first 64 objects and later
            // ones reach further. The limit of 64 passes keeps a chain that loops from running
            // forever.
            for (int n = 0; n < 64 && t <= 0xFFFD; ++n) {
                if (rqz_v1_runtime_scan_thing_chain_for_object_type(d, t, object_type)) return 1;
                t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
            }
        }
    }
    return 0;
}
