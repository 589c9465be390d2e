// Fuzzes title A's Apple IIGS game screen: the whole frame over the
// standard test dungeon with fuzzer-chosen layout tables (interface boxes,
// hand and inventory positions), icon-sheet starts, party, champions,
// panels, held object and mouth icon, pictures of fuzzer-chosen sizes under
// the graphic numbers the renderer fetches, a fuzzer-chosen output size,
// and the entrance view with a fuzzer-chosen row width.
//
// Input: 96 bytes of set-up, then records of 5 bytes: graphic (8-bit, plus
// 256 when bit 0 of the flags byte is set), width, height (8-bit each, 0
// meaning 256), a pattern byte and the flags byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "gameview/game_view_m11.h"
#include "gameview/compositor/tk1/iigs_first_world_m11.h"
#include "fuzz/tk1_fuzz_view.h"

namespace {

constexpr size_t kSetup = 96;

struct Pictures {
    struct Owned {
        M11Picture picture{};
        std::vector<uint8_t> pixels;
    };
    std::map<int32_t, Owned> by_graphic;
};

const M11Picture *picture(void *user, int32_t graphic) {
    auto &p = static_cast<Pictures *>(user)->by_graphic;
    auto it = p.find(graphic);
    return it == p.end() ? nullptr : &it->second.picture;
}

int16_t s16(const uint8_t *p) { return (int16_t)(uint16_t)(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kSetup) return 0;
    M11GameView *view = fuzzview::start_fixture_view(data[0], data[1], data[2]);
    if (!view) return 0;
    view->tk1_iigs.source = 1;
    Tk1DungeonHeader *h = view->world.dungeon_header;
    if (h && h->maps && h->map_count > 0) {
        h->maps[0].word_c_bits0_3 = data[3] & 15;
        h->maps[0].word_c_bits4_7 = data[3] >> 4;
    }
    Tk1Party &party = view->world.party;
    party.champion_count = data[4] % 6;
    party.leader = (int8_t)data[5] % 6;
    for (int c = 0; c < TK1_PARTY_SIZE; ++c) {
        Tk1Champion &ch = party.champions[c];
        const uint8_t *b = data + 6 + 8 * c;
        ch.present = b[0] & 1;
        std::memcpy(ch.name, b + 1, 4);
        std::memset(ch.name + 4, b[0] & 2 ? 0 : ' ', TK1_CHAMPION_NAME_SIZE - 4);
        ch.identity = (int8_t)b[5];
        for (int s = 0; s < TK1_CHAMPION_SLOT_COUNT; ++s) {
            ch.slots[s] = (s * 7 + b[6]) % 3 == 0 ? (uint16_t)(b[7] << 8 | b[6]) + (uint16_t)s : 0xFFFF;
        }
    }
    view->inventory_open = data[38] & 1;
    view->champion_candidate_panel = (data[38] >> 1) & 1;
    view->inventory_champion_ordinal = (int8_t)data[39] % 6;
    view->hall_party_index = (int8_t)data[40] % 6;
    view->mouth_icon = 200 + data[41] % 10;
    view->pointer_valid = data[42] & 1;
    view->leader_hand_present = (data[42] >> 1) & 1;
    view->leader_hand_thing = (uint16_t)(data[43] | data[44] << 8);
    view->pointer_x = s16(data + 45);
    view->pointer_y = s16(data + 47);
    M11Tk1IigsLayout &layout = view->tk1_iigs.layout;
    layout.loaded = data[49] & 1;
    // The 41 positions and boxes share the next bytes, read over and over.
    const uint8_t *table = data + 50;
    int16_t *words = &layout.interface_boxes[0][0];
    const size_t word_count = sizeof layout.interface_boxes / 2 + sizeof layout.hands / 2 + sizeof layout.slots / 2;
    for (size_t i = 0; i < word_count; ++i) {
        const uint8_t *p = table + (i * 2) % 30;
        words[i] = (int16_t)(s16(p) % 400 + (int16_t)i);
    }
    uint8_t *starts = reinterpret_cast<uint8_t *>(view->tk1_iigs.installation.metadata.icon_sheet_starts);
    for (int i = 0; i < 7; ++i) {
        starts[2 * i] = data[80 + i];
        starts[2 * i + 1] = 0;
    }
    const int32_t width = 1 + (data[87] | (data[88] & 1) << 8) * 2;
    const int32_t height = 1 + (data[89] | (data[90] & 1) << 8);
    const int32_t row_width = 200 + data[91];

    Pictures pictures;
    for (size_t at = kSetup; at + 5 <= size && pictures.by_graphic.size() < 64; at += 5) {
        const uint8_t *r = data + at;
        const int32_t graphic = r[0] + (r[4] & 1 ? 256 : 0);
        const int32_t w = r[1] ? r[1] : 256, hh = r[2] ? r[2] : 256;
        Pictures::Owned &o = pictures.by_graphic[graphic];
        o.pixels.resize((size_t)w * hh);
        for (size_t i = 0; i < o.pixels.size(); ++i) o.pixels[i] = (uint8_t)((i * (r[3] | 1)) >> 3);
        o.picture = M11Picture{1, graphic, (uint16_t)w, (uint16_t)hh, o.pixels.data()};
    }
    M11IigsSources sources{picture, F0890b_ORCH_ComputeDungeonViewLight_Compat, &pictures};

    std::vector<uint8_t> fb((size_t)width * height);
    m11_iigs_draw_first_world_from(view, &sources, fb.data(), width, height);
    std::vector<uint8_t> out((size_t)row_width * 136);
    m11_iigs_render_entrance_from(view, &sources, out.data(), out.size() - (data[92] & 1), row_width);
    fuzzview::free_fixture_view(view);
    return 0;
}
