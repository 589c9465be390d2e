// Title D's runtime evidence chain: the proof that the graphics the game
// view would draw are the disc's own (the decoded level and object routes,
// the start-up bitmap atlas and a palette window).
#pragma once
#include <cstdint>

// The seven entry and consumer words are the consumer semantics' level and
// object entry values (its anchor pair), its anchor word and its four
// consumer words (value, payload, level and post hashes); the record is the
// semantics' Track 02 sector.
struct VeskarV1Track02RenderAssetProof {
    uint32_t bound[2];
    uint32_t variant;
    char track02_md5[33];
    uint32_t record;
    uint32_t level_entry_value, object_entry_value;
    uint32_t anchor_word;
    uint32_t consumer_words[4];
    uint32_t level_hash, object_hash, atlas_checksum, palette_hash;
    uint32_t proofs[6];
    uint32_t blockers[2];
};
