// What each of the 713 items of title A's PC 3.4 English graphics file holds,
// as the program's readers take them: the pictures of the dungeon view, the
// panels and the HUD, the portraits, the start-up screens and the creatures,
// the object names, the font, the 33 sound items and the data items.
//
// Sizes: where a reader of the program asks for an item at a fixed size (the
// panels, the HUD pieces, the walls of the first wall set, the entrance and
// its doors, the portraits ...) the table gives that size; every other
// picture gets a size of its kind's family (an object, a creature, a
// projectile, a wall-set member) so that the synthetic file has the shape of
// the original without claiming the original's exact dimensions. Transparent
// colours follow the readers too: objects, ornaments and doors are blitted
// with colour 10 left out, creatures with the colour of their type, the
// status boxes and icons with colour 0.
#pragma once
#include <cstdint>
#include <vector>

namespace gktest {

enum class Pc34ItemKind {
    Picture,  // an IMG3 picture
    Sound,    // one of the 33 sound items
    Names,    // the object names, one text
    Font,     // the 768-byte font bitmap
    Data,     // bytes a reader takes as they are
};

struct Pc34Item {
    int item;
    Pc34ItemKind kind;
    int width;        // pictures only
    int height;
    int transparent;  // the colour drawers leave out; -1 for an opaque picture
    const char *role;
};

inline constexpr int kPc34ItemCount = 713;
inline constexpr int kPc34ObjectNamesItem = 694;
inline constexpr int kPc34LegacyObjectNamesItem = 556;
inline constexpr int kPc34FontItem = 557;
inline constexpr int kPc34FontPictureItem = 695;
inline constexpr int kPc34ObjectNameCount = 199;

// All 713 items in item order.
const std::vector<Pc34Item> &pc34_graphics_items();
// The 33 sound items in ordinal order (671-675, 677-685, 687-693, 701-712).
const std::vector<int> &pc34_sound_items();

}  // namespace gktest
