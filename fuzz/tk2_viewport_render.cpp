// Drives title C's frame driver with arbitrary view squares, object slots,
// HUD party state, hand-action sources and money-box counts over the busy
// object scene of the test support, into a 320 x 200 screen and a 224 x 136
// back buffer that both sit between guard bytes; a byte written outside
// either, or any crash, is a fault.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_busy_objects.h"
#include "tk2/view/tk2_v1_frame_render.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

// Reads the input from front to back. Once it runs out, every read gives 0, so a short input still
// fills every field.
struct Cursor {
    const uint8_t *p;
    size_t n;
    uint8_t u8() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    template <typename T>
    void raw(T *out) {
        // The bytes are copied in whole, so fields can hold values no setter would give. With
        // three bytes of input left, an eight-byte object gets those three and five zeros.
        uint8_t bytes[sizeof(T)];
        for (uint8_t &b : bytes) b = u8();
        std::memcpy(static_cast<void *>(out), bytes, sizeof bytes);
    }
};

// Wider than a row of either surface (320 and 224 bytes), so a write one row too high or too low
// still lands in a guard.
constexpr size_t k_guard = 512;
constexpr uint8_t k_guard_byte = 0xA5;

// Layout is guard, pixels, guard. The screen's 64000 pixels sit in 65024 bytes, from offset 512 up
// to 64512.
struct Guarded {
    std::vector<uint8_t> bytes;
    size_t size;
    explicit Guarded(size_t n) : bytes(n + 2 * k_guard, k_guard_byte), size(n) {}
    uint8_t *pixels() { return bytes.data() + k_guard; }
    void check() const {
        for (size_t i = 0; i < k_guard; ++i)
            if (bytes[i] != k_guard_byte || bytes[k_guard + size + i] != k_guard_byte) abort();
    }
};

}  // namespace

// The bits of the first byte choose, from the lowest: back buffer, outdoor, required source
// materials, objects, party and money box. Optional parts take input only when chosen, so the
// order of reads decides what a stored input means.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static gktest::Tk2BusyObjects *busy = new gktest::Tk2BusyObjects();
    Cursor c{data, size};
    const uint8_t mode = c.u8();
    const bool backbuffer = mode & 1;
    Guarded screen(320 * 200), back(224 * 136);
    std::unique_ptr<Tk2Viewport> v(new Tk2Viewport());
    tk2_v1_viewport_init(v.get(), backbuffer ? back.pixels() : screen.pixels(),
                         backbuffer ? 224 : 320);
    tk2_v1_viewport_set_render_dungeon_backbuffer_only(v.get(), backbuffer);
    busy->install(v.get());
    tk2_v1_viewport_set_outdoor(v.get(), (mode >> 1) & 1);
    tk2_v1_viewport_set_source_materials_required(v.get(), (mode >> 2) & 1);
    // Done after the install, so the input's squares replace whatever squares were there.
    for (Tk2ViewSquare &q : v->squares) c.raw(&q);
    Tk2ViewObjects &o = v->objects;
    if (mode & 8) {
        for (Tk2CreatureSlot &s : o.creatures) c.raw(&s);
        for (Tk2ItemSlot &s : o.items) c.raw(&s);
        for (Tk2ProjectileSlot &s : o.projectiles) c.raw(&s);
        // The modulo is one more than the slots, so a count runs from 0 to a full array and never
        // past it.
        o.creature_count = c.u8() % (TK2_CREATURE_SLOTS + 1);
        o.item_count = c.u8() % (TK2_ITEM_SLOTS + 1);
        o.projectile_count = c.u8() % (TK2_PROJECTILE_SLOTS + 1);
        o.carried_present = c.u8() & 1;
        c.raw(&o.carried);
    }
    if (mode & 16) {
        Tk2HudPartyState party;
        c.raw(&party);
        tk2_v1_viewport_set_hud_party(v.get(), &party);
    }
    // Goes up to one more than there are slots, so adding a source to a full list is tried too.
    const int hands = c.u8() % (TK2_HAND_ACTION_SLOTS + 2);
    for (int k = 0; k < hands; ++k) {
        Tk2HandActionSource s;
        c.raw(&s);
        tk2_v1_viewport_add_hud_hand_action_source(v.get(), &s);
    }
    uint16_t order[10], counts[10], kinds[10], images[10];
    for (int k = 0; k < 10; ++k) {
        order[k] = c.u8() % 12;
        counts[k] = (uint16_t)(c.u8() | c.u8() << 8);
        kinds[k] = c.u8();
        images[k] = (uint16_t)(c.u8() | c.u8() << 8);
    }
    if (mode & 32)
        tk2_v1_viewport_set_moneybox_panel(v.get(), c.u8(), c.u8(), order, counts, kinds, images);
    // At most three frames, so f stays inside the ten-entry arrays used below.
    const int frames = 1 + c.u8() % 3;
    for (int f = 0; f < frames; ++f) {
        v->changed = 1;
        tk2_v1_viewport_render(v.get());
        // The view goes to columns 48 to 271 of the top 136 rows.
        if (backbuffer) {
            // The runtime's copy to the screen, then the screen's own passes.
            for (int y = 0; y < 136; ++y)
                std::memcpy(screen.pixels() + y * 320 + 48, back.pixels() + y * 224, 224);
            tk2_v1_viewport_bind_surface(v.get(), screen.pixels(), 320);
            tk2_v1_viewport_set_render_dungeon_backbuffer_only(v.get(), 0);
            tk2_v1_viewport_render_screen_owned_passes(v.get());
            tk2_v1_viewport_set_render_dungeon_backbuffer_only(v.get(), 1);
            // Points drawing back at the back buffer, or the next frame would render with the
            // screen still bound.
            v->target = back.pixels();
            v->stride = 224;
        }
        Tk2ViewportFrameReceipt receipt;
        tk2_v1_viewport_build_m11_frame_receipt(v.get(), &receipt);
        int8_t offsets[64];
        tk2_v1_moneybox_coin_offsets(counts[f], order[f], offsets);
    }
    screen.check();
    back.check();
    return 0;
}
