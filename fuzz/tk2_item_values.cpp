// Feeds arbitrary item tables to title C's item routines: entries with any
// links, charges and content chains (loops, shared contents, links to
// nothing) go through the values and weights in the three modes, a
// champion's load, the coin counts and the icon frame. Every walk must end
// with its failure flags and never read outside the table.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_bytes.h"
#include "tk2/unwired/tk2_unwired_items.h"

namespace {

using Reader = FuzzBytes;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Reader r{data, size};
    const size_t count = r.byte() % 48;
    std::vector<Tk2ItemEntry> entries(count);
    // Links are drawn from a small set, so chains meet, loop and share.
    auto link = [&r]() -> uint16_t {
        const uint8_t b = r.byte();
        if (b >= 0xF8) return 0xFFFF;
        return static_cast<uint16_t>((5 + b % 6) << 10 | (b >> 3) % 12);
    };
    for (Tk2ItemEntry &e : entries) {
        e.link = link();
        e.charge = r.word();
        e.next = link();
        e.first_content = link();
        for (int a : {0, 1, 2, 52, 53}) e.attributes[a] = r.word();
        e.coin_type = r.byte() % 4;
        const uint8_t bits = r.byte();
        e.closed = bits & 1;
        e.moneybox = (bits >> 1) & 1;
        e.coin = (bits >> 2) & 1;
        e.item_class = bits & 0x80 ? 21 : 0;
        e.subclass = r.byte() % 4;
        e.name_index = r.byte();
    }
    const Tk2ItemTable t{entries.data(), static_cast<uint16_t>(count)};
    for (const Tk2ItemEntry &e : entries) {
        for (int mode = 0; mode < 3; ++mode)
            for (int attribute : {1, 2, 0, 60}) {
                Tk2ItemValueReceipt v;
                const int32_t value =
                    tk2_v1_wmproject_query_item_value_depth(&t, e.link, attribute, 0, mode, &v);
                if (value != v.value || v.contents > TK2_ITEM_MAX_CONTENTS * 33 + 1) std::abort();
                if (mode == 1 && (value < 0 || value > 0xFFFF)) std::abort();
                if (mode == 2 && (value < -32768 || value > 32767)) std::abort();
            }
        const uint16_t types[4] = {0, 1, 2, 3};
        int32_t counts[4];
        Tk2CoinCountReceipt c;
        tk2_v1_wmproject_count_by_coin_types(&t, e.link, types, 4, counts, &c);
        Tk2ItemTestReceipt n;
        tk2_v1_wmproject_get_item_name(&t, e.link, e.subclass, 200, &n);
        tk2_v1_wmproject_is_miscitem_currency(&t, e.link, &n);
    }
    Tk2ItemChampion champion{};
    for (uint16_t &p : champion.possessions) p = link();
    champion.hands[0] = link();
    champion.hands[1] = link();
    champion.open_hand = static_cast<int8_t>(r.byte() % 3);
    champion.open_by = r.byte() % 3;
    int32_t load = 0;
    Tk2PlayerWeightReceipt w;
    tk2_v1_wmproject_calc_player_weight_mode(&t, 1, &champion, r.byte() % 3, &load, &w);

    uint8_t held[16];
    for (uint8_t &b : held) b = r.byte();
    const Tk2AnimatedItem item{link(), r.word(), r.word(), {r.word(), r.word(), r.word()}, r.byte(),
                               r.byte(), static_cast<int32_t>(r.byte() % 20) - 2, held, 16};
    Tk2IconFrameReceipt f;
    const int frame = tk2_v1_wmproject_2405_014a_item_entry(&item, 0, r.byte() + 1, &f);
    if (frame != -1 && frame < 24) std::abort();
    return 0;
}
