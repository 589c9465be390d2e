// Title C's typed graphics-data queries: word values and their receipts,
// command strings (two-letter keys, scrambled when the global flags say so),
// animation frames, creature item masks, container orders, fit for equip,
// champion revive data and the palettes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/data/tk2_v1_gdat.h"

// Answers typed questions about graphics data: the caller names an entry by small integers, a
// query looks it up through a loader it may only read, and the answer goes into a struct the
// caller owns. Such a receipt usually holds the key that was asked for, flags telling which source
// gave the answer, the answer itself and a check value, so two answers can be compared without
// reading the data again. Some questions also have a short form that hands back just the value.
// Time, container contents and creature records come in as arguments, since the loader knows
// graphics data only.
struct Tk2GdatWordReceipt {
    uint8_t found, from_record, category, index, sub;
    uint16_t value;
    uint32_t check;
};

// The value comes back signed here but unsigned in the receipts: a stored word of 0xFFFF reads as
// -1 through this call and as 65,535 in Tk2GdatWordReceipt. Compare the two only after a cast.
int tk2_v1_asset_load_word_value(const Tk2GdatLoader *loader, int category, int index, int sub,
                                 int16_t *out_value);
// Takes no loader, so it cannot look anything up: the value and the from_record flag are the
// caller's word, and go into the receipt as given.
int tk2_gdat_word_receipt(int category, int index, int sub, uint16_t value, int from_record,
                          Tk2GdatWordReceipt *out);
// The sub number is not an argument, so this query settles it itself; the item word query below
// leaves it to the caller.
int tk2_v1_query_gdat_food_value_from_record_receipt(const Tk2GdatLoader *l, int category,
                                                     int index, Tk2GdatWordReceipt *out);
int tk2_item_dbspec_word_from_record_receipt(const Tk2GdatLoader *l, int category, int index,
                                             int sub, Tk2GdatWordReceipt *out);
int tk2_v1_query_gdat_potion_behaviour_from_record_receipt(const Tk2GdatLoader *l, int category,
                                                           int index, Tk2GdatWordReceipt *out);
int tk2_v1_query_gdat_water_value_from_record_receipt(const Tk2GdatLoader *l, int category,
                                                      int index, Tk2GdatWordReceipt *out);
int tk2_v1_query_gdat_potion_spell_type_from_record_receipt(const Tk2GdatLoader *l, int category,
                                                            int index, Tk2GdatWordReceipt *out);
// Doors are asked for by type alone, without a category argument. The sub is open here, while the
// named door queries below take none.
int tk2_door_word_field_receipt(const Tk2GdatLoader *l, int door_type, int sub,
                                Tk2GdatWordReceipt *out);
int tk2_v1_get_graphics_for_door_receipt(const Tk2GdatLoader *l, int door_type,
                                         Tk2GdatWordReceipt *out);
int tk2_v1_get_door_stat_0x10_receipt(const Tk2GdatLoader *l, int door_type,
                                      Tk2GdatWordReceipt *out);
int tk2_v1_query_door_damage_resist_receipt(const Tk2GdatLoader *l, int door_type,
                                            Tk2GdatWordReceipt *out);
int tk2_v1_query_0cee_3275_receipt(const Tk2GdatLoader *l, int door_type, Tk2GdatWordReceipt *out);
int tk2_v1_query_gdat_door_is_mirrored_receipt(const Tk2GdatLoader *l, int door_type,
                                               Tk2GdatWordReceipt *out);

struct Tk2DoorStrengthReceipt {
    // The strength can come by way of sub 17 or sub 16; these flags keep the path, because the
    // number alone would not show it.
    uint8_t found, from_sub17, sub16_path, door_type;
    uint16_t strength, sub16_word;
    uint32_t check;
};
int tk2_v1_query_door_strength_receipt(const Tk2GdatLoader *l, int door_type,
                                       Tk2DoorStrengthReceipt *out);
// The record is a bare pointer, so record_length must give its true size in bytes; nothing else
// tells the query where it ends.
int tk2_v1_query_gdat_creature_word_value_receipt(const Tk2GdatLoader *l, int creature_type,
                                                  int sub, const uint8_t *record,
                                                  size_t record_length, Tk2GdatWordReceipt *out);

struct Tk2CmdstrNameReceipt {
    uint8_t found, category, index, sub, not_found;
    int16_t name_length;
    // The name is stored inside the receipt, so it stays readable for as long as the receipt does.
    // With a closing zero, 127 characters fit.
    char name[128];
    uint32_t text_check, check;
};
struct Tk2CmdstrEntryReceipt {
    // found and key_present are separate because a value of 0 alone could mean either a missing
    // key or a key whose number is 0.
    uint8_t found, key_present, key_number;
    uint8_t letters[2];
    // If a text holds the same key twice, first with 3 and then with 7, the value is 3.
    int32_t value;
    uint32_t text_check, check;
};
int tk2_v1_query_cmdstr_name_receipt(const Tk2GdatLoader *l, int category, int index, int sub,
                                     Tk2CmdstrNameReceipt *out);
int tk2_v1_query_gdat_item_name_receipt(const Tk2GdatLoader *l, int category, int index,
                                        Tk2CmdstrNameReceipt *out);
// The first occurrence of a key counts; later ones are skipped.
int tk2_v1_query_cmdstr_entry_receipt(const Tk2GdatLoader *l, int category, int index, int sub,
                                      int key_number, Tk2CmdstrEntryReceipt *out);
// Asks the same question as the call above, with the entry named by key bytes behind a pointer. No
// length is passed, so the caller must supply all three.
int tk2_v1_query_cur_cmdstr_entry_receipt(const Tk2GdatLoader *l, const uint8_t *key3,
                                          int key_number, Tk2CmdstrEntryReceipt *out);

struct Tk2AnimFrameReceipt {
    uint8_t found, from_word, from_text, category, index;
    uint16_t count;
    int16_t one_based;
    uint16_t frame;
    uint32_t check;
};
int tk2_v1_query_ornate_anim_frame_receipt(const Tk2GdatLoader *l, int category, int index,
                                           uint32_t tick, uint32_t phase,
                                           Tk2AnimFrameReceipt *out);
// The short form of the frame query: only the frame and its check come back, so a caller who must
// know whether a word or a text gave the frame needs the receipt.
int tk2_v1_asset_query_ornate_animation_frame(const Tk2GdatLoader *l, int category, int index,
                                              uint32_t tick, uint32_t phase, uint16_t *out_frame,
                                              uint32_t *out_check);

struct Tk2AnimLengthReceipt {
    uint8_t found, forced, from_word, from_text, category, index;
    uint16_t length;
    uint32_t check;
};
// Forced: length 1. Otherwise the count of the animation word, else the
// length of a valid frame text; 0 when neither gives a length.
int tk2_v1_get_ornate_anim_len_receipt(const Tk2GdatLoader *l, int category, int index, int forced,
                                       Tk2AnimLengthReceipt *out);

struct Tk2ItemMaskReceipt {
    uint8_t found, category, creature_type, sub, alternative;
    // 64 bytes make 512 bits. The count of set bits can therefore reach 512, which is too large
    // for a byte and is why bits_set has 16 bits.
    uint8_t mask[64];
    uint16_t bits_set;
    uint32_t text_check, check;
};
int tk2_v1_query_creatures_item_mask_receipt(const Tk2GdatLoader *l, int creature_type, int slot,
                                             int alternative, Tk2ItemMaskReceipt *out);
// The 64 mask bytes of the receipt above; 0 with them cleared on failure.
int tk2_v1_query_creatures_item_mask_bytes(const Tk2GdatLoader *l, int creature_type, int slot,
                                           int alternative, uint8_t out_mask[64]);

struct Tk2ChampionReviveData {
    uint32_t valid;
    uint8_t champion;
    uint16_t word0, word1, word2;
    // From here on the words are kept as single bytes, so only values up to 255 survive; the first
    // three words keep all 16 bits.
    uint8_t words_3_to_8[6];
    uint8_t word_9;
    uint8_t words_10_to_25[16];
    char name[8];
    char name_rest[21];
    uint32_t block_check, name_check, block_size;
};
int tk2_v1_asset_champion_revive_data(const Tk2GdatLoader *l, int champion,
                                      Tk2ChampionReviveData *out);

struct Tk2Palette {
    // Room for 256 colours of three bytes each. The struct holds its arrays itself, so there is
    // nothing to free, and assigning it copies all the colours.
    uint8_t rgb[768];
    uint8_t colour_map[16];
    uint32_t check;
};
int tk2_v1_asset_load_interface_palette(const Tk2GdatLoader *l, int category, int index, int sub,
                                        Tk2Palette *out);
int tk2_v1_asset_load_physical_lighting_palette(const Tk2GdatLoader *l, int category, int index,
                                                int sub, int level, Tk2Palette *out);
int tk2_v1_asset_load_fmtowns_lighting_palette(const Tk2GdatLoader *l, int category, int index,
                                               int sub, int level, Tk2Palette *out);
// One answer for the whole loader, not for a single entry. Pictures of such data get the identity
// palette as their local palette.
int tk2_v1_asset_loader_uses_physical_16_color_palette(const Tk2GdatLoader *l);

struct Tk2GdatTextReceipt {
    uint8_t found, category, index, sub;
    uint16_t entry_number, data_word;
    uint32_t size, data_check, check;
};
// The length comes back through out_size, so do not rely on a closing zero. The receipt's own size
// field has 32 bits against the 64 here.
const uint8_t *tk2_v1_direct_query_gdat_text_receipt(const Tk2GdatLoader *l, int category,
                                                     int index, int sub, uint64_t *out_size,
                                                     Tk2GdatTextReceipt *out);

struct Tk2ItemOrderReceipt {
    uint8_t found, category, index, sub;
    // A number 3 in the order text stands for value 2, or for 259 when it follows a "J", so value
    // can exceed a byte.
    uint16_t position, position_reached, value, slot, text_length;
    uint32_t text_check, check;
};
// The text (20, index, 5, 64) lists numbers and ranges; "J" makes the next
// yield its values plus 256, the others yield theirs minus 1.
int tk2_v1_get_item_order_in_container_receipt(const Tk2GdatLoader *l, int index, int position,
                                               const uint16_t *values, int value_count,
                                               Tk2ItemOrderReceipt *out);

struct Tk2FitReceipt {
    uint8_t found, category, index;
    int16_t slot;
    uint8_t alternative, container_answer_used;
    uint16_t slot_flags, mask, fit;
    uint32_t check;
};
// container_answer is worked out by the caller beforehand, as no dungeon is passed here;
// container_answer_used in the receipt tells whether it played a part.
int tk2_v1_is_item_fit_for_equip_receipt(const Tk2GdatLoader *l, int category, int index, int slot,
                                         int alternative, int container_answer,
                                         Tk2FitReceipt *out);
