// One Track 02 thing record decoded by its type: every record starts with
// the 16-bit id of the next thing on its square, then the type's fields,
// each a bit field of the record's bytes as the original packs them.
#pragma once
#include <cstdint>

enum : int { VESKAR_ITEM_FIELDS_MAX = 20 };

struct VeskarV1Track02Item {
    uint32_t type;
    uint16_t next_thing;
    uint16_t field_count;
    uint16_t fields[VESKAR_ITEM_FIELDS_MAX];  // in the type's order; bytes or 16-bit values
};

// The record size of a thing type (0-15); 0 for the types without records.
int veskar_v1_track02_thing_record_size(int type);
// 1 when decoded: the type is 0-10, 14 or 15 and the record at least its
// type's size. The output is zeroed first.
int veskar_v1_track02_item_record_decode(int type, const uint8_t *record, uint32_t record_length,
                                         VeskarV1Track02Item *out);
