// Title D's item names, retrieval texts, campaign mask and dungeon texts in
// the world: binders copy a decoded record in only when it is complete and
// of the edition in play; readers hand out the raw bytes (in the disc's own
// coding) with their length. Every reader clears its outputs first.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/world/veskar_v1_world_record.h"

int veskar_v1_world_bind_track02_item_name_source(VeskarV1World *world, const VeskarV1Track02ItemNameSource *source,
                                                  int edition);
int veskar_v1_world_track02_item_name_raw(const VeskarV1World *world, int dungeon, int index, const char **out,
                                          size_t *length);
int veskar_v1_world_inventory_source_track02_item_name_raw(const VeskarV1World *world, int champion, int slot,
                                                           const char **out, size_t *length);
int veskar_v1_world_object_item_name_raw(const VeskarV1World *world, const VeskarV1Object *object, const char **out,
                                         size_t *length);
int veskar_v1_world_object_item_type_code(const VeskarV1World *world, const VeskarV1Object *object, uint8_t *out);
int veskar_v1_world_object_item_property_raw(const VeskarV1World *world, const VeskarV1Object *object,
                                             const uint8_t **out, size_t *length);
int veskar_v1_world_quest_item_name_raw(const VeskarV1World *world, int dungeon_index, const char **out,
                                        size_t *length);

int veskar_v1_world_bind_track19_item_name_bank(VeskarV1World *world, const VeskarV1Track19ItemNameBank *bank,
                                                int edition);
void veskar_v1_world_refresh_track19_item_mapping(VeskarV1World *world);
// 1 when the Track 19 bank names dungeon 4's items (its mapping was proven).
int veskar_v1_world_track19_item_mapping_proven(const VeskarV1World *world);
int veskar_v1_world_track19_item_name_raw(const VeskarV1World *world, int index, const uint8_t **out,
                                          size_t *length);
int veskar_v1_world_track19_level_label_raw(const VeskarV1World *world, int index, const uint8_t **out,
                                            size_t *length);
int veskar_v1_world_inventory_source_track19_item_name_raw(const VeskarV1World *world, int champion, int slot,
                                                           const uint8_t **out, size_t *length);
int veskar_v1_world_object_track19_item_name_raw(const VeskarV1World *world, const VeskarV1Object *object,
                                                 const uint8_t **out, size_t *length);

int veskar_v1_world_bind_track02_retrieval_text_source(VeskarV1World *world,
                                                       const VeskarV1Track02RetrievalTexts *source, int edition);
int veskar_v1_world_retrieval_text_record_raw(const VeskarV1World *world, int index, const char **out,
                                              size_t *length);
int veskar_v1_world_bind_track02_campaign_mask_source(VeskarV1World *world,
                                                      const VeskarV1Track02CampaignMaskSource *source, int edition);
int veskar_v1_world_campaign_completion_mask(const VeskarV1World *world, uint8_t byte, uint8_t *out);
int veskar_v1_world_apply_campaign_completion_byte(VeskarV1World *world, uint8_t byte);

// The number of texts stored, 0, or -1 (a failed decode or too many words
// or tokens). A decode that met a brace keeps the words and tokens and
// stores no text (0).
int veskar_v1_world_load_dungeon_text(VeskarV1World *world, const uint16_t *words, size_t count);
const char *veskar_v1_world_dungeon_text(const VeskarV1World *world, int index);
// The raw Track 02 text words and the decoder's tokens kept by the load:
// the counts, and 1 with the word or token of an index below its count.
uint32_t veskar_v1_world_source_dungeon_text_count(const VeskarV1World *world);
int veskar_v1_world_source_dungeon_text_word(const VeskarV1World *world, uint32_t index, uint16_t *word);
uint32_t veskar_v1_world_source_dungeon_text_token_count(const VeskarV1World *world);
int veskar_v1_world_source_dungeon_text_token(const VeskarV1World *world, uint32_t index,
                                              VeskarV1Track02TextToken *token);

// The quest item's name (item 0-6) in UTF-8 into a 96-byte buffer; 1, or 0
// with an empty text.
int quest_item_source_name(const VeskarV1World *world, int item, char out[96]);
int quest_item_retrieval_name(const VeskarV1World *world, int item, char out[96]);
// The chapter marker of the world's progression, with its item names.
int veskar_v1_chapter_marker_compute_world(const VeskarV1ChapterProfile *profile, const VeskarV1World *world,
                                           const VeskarV1ChapterSaveSlot *slot, VeskarV1ChapterMarker *marker);
