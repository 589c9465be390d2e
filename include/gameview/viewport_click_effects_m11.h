// What a click into title A's dungeon view does to the world: grabbing and
// dropping with the leader hand, the wall in front, fountains and thrown
// objects, and the small lookups those clicks and the view sampler share.
#pragma once
#include <cstdint>

struct M11GameView;

// The mirror ordinal of the catalogue entry made from text string
// `text_index`; -1 when the catalogue is not loaded or has none.
int32_t m11_f0115_mirror_ordinal_lookup(const M11GameView *view, int32_t text_index);
