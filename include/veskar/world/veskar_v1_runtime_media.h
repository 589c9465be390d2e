// The runtime media of the level being shown: the four graphics surfaces
// of the start-up media capture, the loader facts, the runtime identity,
// a generation counter that every change raises, the selected-bank cache
// and the level data block bound for the identity's variant.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/world/veskar_v1_world_record.h"

void veskar_v1_world_runtime_media_clear(VeskarV1World *world);
// 1 when the surface of kind 1-4 was bound.
int veskar_v1_world_runtime_media_set_surface(VeskarV1World *world, int kind, const char *md5_text, int32_t route_bit,
                                              uint16_t map_width, uint16_t map_height, uint64_t span_offset,
                                              uint64_t span_end, const uint8_t *pixels, const uint8_t *buffer,
                                              const uint8_t *secondary, int32_t data_length, const uint8_t *map,
                                              size_t map_length);
int veskar_v1_world_runtime_media_set_identity(VeskarV1World *world, const VeskarV1RuntimeIdentity *identity);
int veskar_v1_world_runtime_media_set_loader_record(VeskarV1World *world, const char *md5_text, int32_t fact_a,
                                                    int32_t fact_b, uint64_t source_offset, uint64_t length,
                                                    int32_t fact_c, uint64_t envelope_offset,
                                                    uint64_t envelope_length, int32_t fact_d,
                                                    uint64_t consumer_offset, uint64_t consumer_length,
                                                    int32_t fact_e);
const VeskarV1RuntimeMediaSurface *veskar_v1_world_runtime_media_for_level(const VeskarV1World *world, int level,
                                                                           int startup);
int veskar_v1_world_runtime_media_select_level_bank(VeskarV1World *world, int kind, int dungeon, int level);
void veskar_v1_world_runtime_media_invalidate_cache(VeskarV1World *world);
// The level data block reader's answer, or 0.
int veskar_v1_world_runtime_media_bind_level_data_block(VeskarV1World *world, const uint8_t *data, uint64_t length,
                                                        int row, int column);
