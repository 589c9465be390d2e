#include "support/pc34_graphics_items.h"

#include <algorithm>

namespace gktest {

namespace {

constexpr int kOpaque = -1;

// First native bitmap and transparent colour of the 27 creature types; a
// type owns the items up to the next type's first.
constexpr int kCreatureFirst[27] = {584, 588, 590, 594, 596, 600, 603, 605, 607, 609, 613, 617, 619, 623,
                                    627, 631, 635, 639, 643, 647, 651, 653, 657, 661, 665, 669, 670};
constexpr int kCreatureTransparent[27] = {13, 11, 11, 4, 4, 8, 13, 4, 4, 4, 4, 4, 4, 13,
                                          4,  4,  4,  4, 4, 13, 4, 4, 4, 4, 4, 4, 4};

// The fifteen walls of a wall set (slots D0R to D3C, items 93-107 of the
// first set) at the sizes the wall drawers expect: their wall-spec sizes,
// except the D2 side walls (slots 7 and 8), which the PC side-wall drawer
// takes at 78x74 where its spec says 75x71.
struct Size {
    int width, height;
};
constexpr Size kWallSlot[15] = {{33, 136}, {33, 136}, {60, 111}, {60, 111}, {160, 111},
                                {8, 52},   {8, 52},   {78, 74},  {78, 74},  {106, 74},
                                {44, 49},  {44, 49},  {83, 49},  {83, 49},  {70, 49}};

// One set of the wall-set family (40 items from 86): door frames, walls,
// then the stairs and pit pictures that move with the set.
Pc34Item wall_set_member(int item) {
    const int offset = (item - 86) % 40;
    if (offset == 0) return {item, Pc34ItemKind::Picture, 32, 123, 10, "door frame (wall set)"};
    if (offset < 7) return {item, Pc34ItemKind::Picture, 32, 94, 10, "door frame (wall set)"};
    if (offset < 22) {
        const Size s = kWallSlot[offset - 7];
        return {item, Pc34ItemKind::Picture, s.width, s.height, kOpaque, "wall (wall set)"};
    }
    return {item, Pc34ItemKind::Picture, 64, 46, 10, "stairs or pit (wall set)"};
}

std::vector<Pc34Item> build() {
    std::vector<Pc34Item> t;
    t.reserve(kPc34ItemCount);
    for (int i = 0; i < kPc34ItemCount; ++i) {
        Pc34Item e{i, Pc34ItemKind::Picture, 32, 32, kOpaque, "interface picture"};
        if (i >= 49 && i <= 85) e = {i, Pc34ItemKind::Picture, 64, 46, 10, "view feature (pit, stairs, ceiling pit)"};
        if (i >= 86 && i <= 245) e = wall_set_member(i);
        if (i >= 246 && i <= 438) e = {i, Pc34ItemKind::Picture, 32, 28, 10, "ornament"};
        if (i >= 441 && i <= 452) e = {i, Pc34ItemKind::Picture, 32, 32, 10, "door ornament"};
        if (i >= 454 && i <= 485) e = {i, Pc34ItemKind::Picture, 24, 16, 10, "projectile"};
        if (i >= 486 && i <= 497) e = {i, Pc34ItemKind::Picture, 32, 32, 10, "explosion"};
        if (i >= 498 && i <= 583) e = {i, Pc34ItemKind::Picture, 32, 24, 10, "object"};
        if (i >= 584 && i <= 670) {
            int type = 0;
            while (type < 26 && kCreatureFirst[type + 1] <= i) ++type;
            e = {i, Pc34ItemKind::Picture, 64, 56, kCreatureTransparent[type], "creature"};
        }
        t.push_back(e);
    }
    auto set = [&](int item, int w, int h, int transparent, const char *role) {
        t[(size_t)item] = {item, Pc34ItemKind::Picture, w, h, transparent, role};
    };
    // Start-up screens and their pieces.
    set(1, 320, 200, kOpaque, "title");
    set(2, 105, 161, kOpaque, "entrance left door");
    set(3, 127, 161, kOpaque, "entrance right door");
    set(4, 320, 200, kOpaque, "entrance");
    set(5, 320, 200, kOpaque, "credits");
    set(6, 80, 14, kOpaque, "the end");
    set(563, 320, 200, kOpaque, "hall mirror wall");
    // Champion panels and the HUD.
    set(7, 67, 29, 0, "champion status box");
    set(8, 67, 29, 0, "dead champion status box");
    set(9, 87, 25, kOpaque, "spell area");
    set(10, 87, 45, kOpaque, "action area");
    set(11, 14, 39, kOpaque, "spell area labels");
    set(13, 87, 45, kOpaque, "movement arrows");
    set(14, 88, 45, 10, "creature damage");
    set(15, 45, 7, 10, "champion damage");
    set(16, 32, 29, 10, "champion damage (inventory)");
    set(17, 224, 136, kOpaque, "inventory and dialog backdrop");
    set(18, 16, 9, kOpaque, "arrow");
    set(19, 16, 9, kOpaque, "eye");
    for (int i = 20; i <= 25; ++i) set(i, 144, 73, kOpaque, "inventory panel");
    set(20, 144, 73, 8, "empty panel");
    set(23, 144, 73, kOpaque, "open scroll panel");
    set(25, 144, 73, kOpaque, "open chest panel");
    set(26, 256, 87, 0, "champion portraits");
    set(27, 144, 73, kOpaque, "rename panel");
    set(28, 76, 14, 0, "champion icons");
    set(29, 26, 26, kOpaque, "object description circle");
    set(30, 34, 9, kOpaque, "food label");
    set(31, 46, 9, kOpaque, "water label");
    set(32, 96, 15, kOpaque, "poisoned label");
    set(33, 18, 18, kOpaque, "slot box");
    set(34, 18, 18, kOpaque, "slot box, wounded");
    set(35, 18, 18, kOpaque, "slot box, acting hand");
    set(37, 67, 29, 10, "party shield border");
    set(38, 67, 29, 10, "fire shield border");
    set(39, 67, 29, 10, "spell shield border");
    set(40, 144, 73, kOpaque, "champion candidate panel");
    set(41, 64, 95, 9, "door frame overlay");
    for (int i = 42; i <= 48; ++i) set(i, 256, 32, kOpaque, "object icons");
    // The dungeon view's fixed pieces.
    set(78, 224, 97, kOpaque, "floor");
    set(79, 224, 39, kOpaque, "ceiling");
    // Door panels 246-257: per door set the D3, D2 and D1 panel at the
    // sizes of the door boxes.
    for (int set4 = 0; set4 < 4; ++set4) {
        set(246 + 3 * set4, 48, 41, 10, "door panel D3");
        set(247 + 3 * set4, 64, 61, 10, "door panel D2");
        set(248 + 3 * set4, 96, 88, 10, "door panel D1");
    }
    set(258, 288, 8, 10, "view strip");
    // The mirror the endgame and the hall frame a champion with: 48 x 43,
    // the portrait at (8, 6) inside it.
    set(346, 48, 43, 10, "champion mirror");
    set(439, 96, 88, 9, "bashed door");
    set(440, 96, 88, 9, "thieves' eye hole");
    set(453, 16, 8, 10, "door button");
    set(558, 96, 95, 10, "thieves' eye");
    // Items that are not pictures.
    const std::vector<int> &sounds = pc34_sound_items();
    for (int s : sounds) t[(size_t)s] = {s, Pc34ItemKind::Sound, 0, 0, kOpaque, "sound"};
    t[kPc34LegacyObjectNamesItem] = {kPc34LegacyObjectNamesItem, Pc34ItemKind::Names, 0, 0, kOpaque,
                                     "object names"};
    t[kPc34FontItem] = {kPc34FontItem, Pc34ItemKind::Font, 0, 0, kOpaque, "font"};
    t[kPc34ObjectNamesItem] = {kPc34ObjectNamesItem, Pc34ItemKind::Names, 0, 0, kOpaque, "object names"};
    set(kPc34FontPictureItem, 1024, 6, kOpaque, "font as a picture");
    for (int i = 696; i <= 700; ++i) t[(size_t)i] = {i, Pc34ItemKind::Data, 0, 0, kOpaque, "data"};
    t[696].role = "ornament layout data";
    t[699].role = "action names";
    return t;
}

}  // namespace

const std::vector<int> &pc34_sound_items() {
    static const std::vector<int> items = [] {
        std::vector<int> v;
        for (int i = 671; i <= 712; ++i) {
            if (i == 676 || i == 686 || (i >= 694 && i <= 700)) continue;
            v.push_back(i);
        }
        return v;
    }();
    return items;
}

const std::vector<Pc34Item> &pc34_graphics_items() {
    static const std::vector<Pc34Item> table = build();
    return table;
}

}  // namespace gktest
