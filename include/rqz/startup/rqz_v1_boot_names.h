// The object and action names of a title B edition, found in its media and
// given to the profile's runtime when the game is entered.
#pragma once
#include <cstddef>
#include <cstdint>

struct RqzV1BootProfile;

enum : int { RQZ_ACTION_NAME_COUNT = 44 };

// Searches bytes for the action-name table: 44 NUL-ended strings one after
// another, the first exactly "N", then "BLOCK", "CHOP", exactly "X", and
// "FUSE" last, all within 300 bytes of their start (`x_at_26`: string 26
// exactly "X" too). 1 with its start and length when exactly one start
// qualifies; 0 for none or several.
int rqz_v1_boot_find_action_name_table_pc34(const uint8_t *bytes, size_t size, int x_at_26, size_t *start,
                                            size_t *length);
// The FM Towns champion program's table at `offset`: 44 non-empty strings
// within 360 bytes, string 0 "N", strings 3 and 26 "X". 1 with its length.
int rqz_v1_boot_fmtowns_action_name_table_pc34(const uint8_t *bytes, size_t size, size_t offset, size_t *length);
// Load the names into the runtime from the edition's graphics; 1 when
// loaded, 0 when the edition's names are not found (the runtime then has
// none).
int rqz_v1_boot_load_object_names_m564(RqzV1BootProfile *profile);
int rqz_v1_boot_load_action_names_c699(RqzV1BootProfile *profile);
