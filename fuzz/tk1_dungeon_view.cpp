// Fuzzes title A's whole dungeon view: one m11_draw_viewport over the
// standard test dungeon whose first map's square bytes (so its doors'
// states, pits, stairs, teleporters and thing bits) the input chooses,
// with the party anywhere on it facing any way, under the PC, FM Towns or
// Atari ST graphics, with pictures of fuzzer-chosen sizes installed under
// the view's graphic numbers; into a 320x200 frame and a smaller one.
//
// Things: the first text string's visibility and place in the text data
// and two of its words, up to 60 projectiles in one cell and up to 32
// explosions on one square, and the thieves' eye.
//
// Input: 8 bytes of set-up (edition, party x, y and facing, map sets, turn
// pan, presentation mode), 30 square bytes, 16 thing bytes, then records
// of 6 bytes: graphic (16-bit), width, height (0 meaning 256), pattern and
// step bytes.
#include <cstdint>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/dungeon_view_m11.h"
#include "gameview/game_view_m11.h"
#include "tk1/world/tk1_projectile.h"
#include "fuzz/tk1_fuzz_view.h"
#include "gameview/compositor/view_schedule_m11.h"

namespace {

constexpr size_t kSquares = 8;
constexpr size_t kThings = kSquares + 30;
constexpr size_t kSetup = kThings + 16;

void place_things(M11GameView *view, const uint8_t *t) {
    Tk1World &w = view->world;
    Tk1DungeonThings *d = w.dungeon_things;
    if (d && d->text_string_count > 0 && d->text_words && d->text_word_count > 0) {
        Tk1ThingTextString &text = d->text_strings[0];
        text.visible = t[0] & 1;
        text.text_offset = (uint16_t)(t[1] % d->text_word_count);
        for (int i = 0; i < 2 && text.text_offset + i < d->text_word_count; ++i)
            d->text_words[text.text_offset + i] = (uint16_t)(t[2 + 2 * i] | t[3 + 2 * i] << 8);
    }
    const int projectiles = t[6] % (kTk1ProjectileCapacity + 1);
    for (int i = 0; i < projectiles; ++i) {
        Tk1Projectile &p = w.projectiles.slots[i];
        p = Tk1Projectile{};
        p.slot = i;
        p.live = 1;
        p.projectile_class = (t[9] >> 4) & 1;
        p.subtype = t[15] >> 1;
        p.associated_thing = (t[9] & 0x80) ? 0xFFFF : (0x1400 | (t[15] & 3));
        p.x = t[7] % 8;
        p.y = t[8] % 7;
        p.cell = t[9] & 3;
        p.direction = (t[9] >> 2) & 3;
        p.kinetic_energy = t[7];
    }
    const int explosions = t[10] % (kTk1ExplosionCapacity + 1);
    for (int i = 0; i < explosions; ++i) {
        Tk1Explosion &e = w.explosions.slots[i];
        e = Tk1Explosion{};
        e.slot = i;
        e.live = 1;
        e.type = (t[11] + i) & 0x7F;
        e.x = t[12] % 8;
        e.y = t[13] % 7;
        e.centred = t[14] & 1;
        e.cell = e.centred ? 255 : (t[14] >> 1) & 3;
        e.power = t[14];
    }
    w.lifecycle.thieves_eye = t[15] & 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kSetup) return 0;
    M11GameView *view = fuzzview::start_fixture_view(data[1], data[2], data[3]);
    if (!view) return 0;
    Tk1DungeonHeader *header = view->world.dungeon_header;
    Tk1MapSquares &squares = header->map_squares[0];
    for (int32_t i = 0; i < squares.size && i < 30; ++i) squares.bytes[i] = data[kSquares + i];
    place_things(view, data + kThings);
    header->maps[0].word_c_bits0_3 = data[4] & 3;
    header->maps[0].word_c_bits4_7 = data[4] >> 6;
    view->tk1_v2_camera.pan_active = data[5] & 1;
    view->tk1_v2_camera.turn_pan_x = (int8_t)data[5] * 4;
    view->presentation_mode = data[6] & 3;
    view->fmtowns_edition = data[7] & 1;
    view->fmtowns_receipt.native_kind = (data[7] & 2) ? 2 : 1;

    int loaded = 0;
    if ((data[0] & 3) == 1) {
        std::vector<uint8_t> file(2 + 4 * 563, 0);
        file[0] = 563 >> 8;
        file[1] = 563 & 0xFF;
        loaded = M11_AssetLoader_InitTk1AtariStFromBuffer(&view->asset_loader, file.data(), file.size());
    }
    if (loaded != 1) {
        loaded = M11_AssetLoader_InitDecodedOnly(&view->asset_loader, "(fuzz)");
        view->asset_loader.legacy = (data[0] & 2) ? 1 : 0;
        view->asset_loader.legacy_big_endian = (data[0] & 4) ? 1 : 0;
    }
    if (loaded == 1) {
        view->asset_loader_bound = (data[0] & 8) ? 0 : 1;
        std::vector<uint8_t> pixels;
        for (size_t at = kSetup; at + 6 <= size; at += 6) {
            const int32_t graphic = data[at] | data[at + 1] << 8;
            const int32_t w = data[at + 2] ? data[at + 2] : 256;
            const int32_t h = data[at + 3] ? data[at + 3] : 256;
            pixels.assign((size_t)w * (size_t)h, 0);
            for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint8_t)(data[at + 4] + i * (data[at + 5] | 1));
            M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, graphic % 720, pixels.data(), w, h);
        }
        std::vector<uint8_t> fb(320 * 200, 0), small(300 * 180, 0);
        M11_GameView_ClearTk1F0128PerSquareSchedulerReceipt();
        m11_draw_viewport(view, fb.data(), 320, 200);
        m11_draw_viewport(view, small.data(), 300, 180);
        m11_draw_viewport(view, nullptr, 320, 200);
    }
    fuzzview::free_fixture_view(view);
    return 0;
}
