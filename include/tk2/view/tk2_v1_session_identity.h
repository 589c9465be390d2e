// The fingerprint of a running title C session that the viewport's plans
// carry, and the check value of a frame's presentation state.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/runtime/tk2_v1_session_record.h"

// FNV-1a over the serialised session: 0 when the record does not validate
// or cannot be serialised, 1 for a hash of 0 or 1. The runtime asks every
// frame, so the serialisation goes into a buffer kept for the purpose.
uint32_t tk2_v1_runtime_tk2_viewport_session_identity(const Tk2SessionRecord *session);
// The same into the caller's buffer.
uint32_t tk2_v1_runtime_tk2_viewport_session_identity_with_buffer(const Tk2SessionRecord *session,
                                                                  uint8_t *buffer, size_t capacity);
// The identity of serialised bytes: 0 for a length of 0 or less.
uint32_t tk2_v1_session_identity_of_bytes(const uint8_t *bytes, int length);

// The presentation state after a frame: the scene light's check value and
// light word, the light receipt's check value and further word, the light
// level, the light-bound flag, the extension flag, the graphics set, the
// extension's two words and a final word. 0 when they are inconsistent.
uint32_t tk2_v1_runtime_frame_presentation_state_hash(uint32_t scene_check, uint32_t light_word,
                                                      uint32_t receipt_check, uint32_t receipt_word,
                                                      int32_t light_level, uint32_t light_bound,
                                                      uint32_t extension, uint32_t graphics_set,
                                                      uint32_t extension_p, uint32_t extension_q,
                                                      uint32_t final_word);
