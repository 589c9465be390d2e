// Title C's HUD plan builders, HUD and chrome passes, dialogue receipts and
// text decoding over archive items taken from the input, and save-slot
// input sequences. Byte 0 picks one of the four HUD graphics variants the
// test support writes (built once); then up to eight patches overwrite the
// bytes of an item (rect table, bar, arrows, panes, strips, portraits,
// dialogue box and texts, the global flags) in place, restored after the
// run. A party state, a pose and save-slot actions follow from the input.
// The rest of the input is decoded as a dialogue text.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_hud_graphics.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/view/tk2_v1_dialogue.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/view/tk2_v1_hud_passes.h"
#include "tk2/view/tk2_v1_hud_plan.h"
#include "tk2/view/tk2_v1_interface_tables.h"
#include "tk2/view/tk2_v1_scene_plan.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

// Hands out the input one byte at a time and answers 0 once it is used up, so a short input still
// runs the whole target with zero parameters. The patch loop and the text decoding also use p and
// n directly, so both must move together.
struct Cursor {
    const uint8_t *p;
    size_t n;
    uint8_t u8() {
        if (!n) return 0;
        --n;
        return *p++;
    }
};

struct Key {
    uint8_t c, i, t, s;
};
constexpr Key k_keys[] = {{1, 0, 4, 0},   {1, 6, 1, 0},    {1, 5, 1, 11},  {1, 2, 1, 3},
                          {1, 4, 1, 1},   {1, 3, 1, 2},    {1, 3, 1, 8},   {1, 2, 1, 0},
                          {1, 2, 1, 9},   {1, 6, 1, 1},    {1, 7, 1, 0},   {1, 4, 1, 6},
                          {22, 0, 1, 0},  {21, 254, 1, 254}, {26, 129, 1, 0}, {26, 129, 5, 0},
                          {26, 129, 5, 1}, {0, 0, 11, 0},  {8, 1, 1, 245}, {1, 0, 9, 0}};

// Builds a variant on first use and keeps it for the life of the process. The caller gets a
// reference to the kept bytes, not a copy, so whatever it writes goes into the cached file. n must
// be 0 to 3.
std::vector<uint8_t> &variant(int n) {
    static std::vector<uint8_t> files[4];
    if (files[n].empty()) {
        gktest::Tk2HudGraphics g;
        g.variant = (gktest::Tk2HudGraphics::Variant)n;
        files[n] = g.bytes();
    }
    return files[n];
}

// One overwritten range: where it starts in the file and the bytes that stood there just before.
// The range's length is saved.size().
struct Patch {
    size_t offset;
    std::vector<uint8_t> saved;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Cursor c{data, size};
    // Bits 0-1 pick the variant and its edition, bit 2 the required source materials, bit 3
    // outdoor, bit 4 the text decoding flag and bit 7 the argument of the static HUD plan.
    const uint8_t head = c.u8();
    std::vector<uint8_t> &file = variant(head & 3);
    static const int editions[4] = {0, 4, 6, 3};
    std::vector<Patch> patches;
    {
        // A separate loader is used only to find where each item lies in the file. It is closed
        // before the patched bytes are opened again below, so the code under test starts from a
        // fresh loader.
        Tk2GdatLoader probe{};
        if (tk2_v1_asset_loader_init(&probe, file.data(), file.size()) != 0) std::abort();
        const int count = c.u8() % 9;
        for (int k = 0; k < count && c.n; ++k) {
            const Key &key = k_keys[c.u8() % (sizeof k_keys / sizeof k_keys[0])];
            Tk2GdatEntryDescriptor d;
            const uint32_t at = c.u8() | (uint32_t)c.u8() << 8;
            const uint32_t length = c.u8();
            // A key the variant lacks, or an offset beyond the item, skips the patch, but its four
            // parameter bytes are already consumed.
            if (!tk2_v1_query_gdat_entry(&probe, key.c, key.i, key.t, key.s, &d) || !d.has_data ||
                !d.size || at >= d.size)
                continue;
            const size_t offset = (size_t)d.offset + at;
            // The patch is cut to the item's end and to the input left: offset 90 in a 100-byte
            // item with length 50 writes at most 10 bytes. Neighbouring items and the item's own
            // size stay untouched.
            const size_t n = std::min<size_t>({(size_t)length, (size_t)(d.size - at), c.n});
            if (n == 0) continue;
            // The old bytes must be copied before the memcpy below replaces them.
            patches.push_back(Patch{offset, std::vector<uint8_t>(file.begin() + (long)offset,
                                                                 file.begin() + (long)(offset + n))});
            std::memcpy(file.data() + offset, c.p, n);
            c.p += n, c.n -= n;
        }
        tk2_v1_asset_loader_free(&probe);
    }

    Tk2Graphics graphics{};
    graphics.bytes = file.data();
    graphics.size = file.size();
    Tk2BootProfile profile{};
    tk2_v1_boot_profile_init(&profile);
    profile.edition = editions[head & 3];
    if (tk2_v1_asset_loader_init(&graphics.loader, file.data(), file.size()) == 0) {
        profile.graphics_owner = &graphics;
        profile.graphics = &graphics.loader;

        Tk2HudPartyState st{};
        uint8_t *raw = reinterpret_cast<uint8_t *>(&st);
        // The state is filled as raw bytes, so its fields can take values no real party would
        // have; fields past the end of the input stay zero. Only the champion count is then
        // reduced, modulo 5.
        for (size_t k = 0; k < sizeof st && c.n; ++k) raw[k] = c.u8();
        st.champion_count %= 5;

        Tk2HudPlan plan{};
        // A refused plan must come back empty, neither valid nor holding commands. The static plan
        // is then built into the same object, so the passes below may still have something to
        // draw.
        if (!tk2_v1_boot_gdat_hud_m11_command_plan(&profile, &st, &plan)) {
            if (plan.valid || plan.command_count) std::abort();
            tk2_v1_boot_gdat_hud_static_m11_command_plan(&profile, head >> 7, &plan);
        }
        // The hash stored by the builder must match one recomputed from the finished plan.
        if (plan.valid && plan.plan_hash != tk2_v1_gdat_hud_m11_command_plan_hash(&plan))
            std::abort();
        {
            const int image_class = c.u8() % 8, sub = c.u8() % 16;
            Tk2HudSummaryReceipt summary;
            Tk2HudPicstTransformReceipt transform;
            Tk2HudPicstDrawReceipt drawn;
            static uint8_t buffer[320 * 200];
            uint8_t map[16];
            // Each step needs the receipt of the one before, and the chain stops at the first
            // refusal. The transform byte is read only if the summary succeeds, so that result
            // shifts how the rest of the input is used. A draw that reports success must cover at
            // least one pixel.
            if (tk2_v1_gdat_hud_summary_m11_receipt(&plan, image_class, sub, &summary) &&
                tk2_v1_gdat_hud_picst_transform_receipt(&summary, c.u8() % 42, &transform) &&
                tk2_v1_gdat_hud_picst_draw_indexed(&plan, &summary, &transform, image_class, sub,
                                                   buffer, 320, 200, map, &drawn) &&
                (drawn.width < 1 || drawn.height < 1))
                std::abort();
        }

        static std::vector<uint8_t> target(320 * 200);
        std::unique_ptr<Tk2Viewport> v(new Tk2Viewport());
        tk2_v1_viewport_init(v.get(), target.data(), 320);
        tk2_v1_viewport_set_boot_profile(v.get(), &profile);
        tk2_v1_viewport_set_asset_provider(v.get(), tk2_v1_boot_viewport_asset_fetch, &profile);
        tk2_v1_viewport_set_asset_palette_provider(v.get(), tk2_v1_boot_viewport_asset_palette_fetch,
                                                   &profile);
        tk2_v1_viewport_set_asset_loader(v.get(), &graphics.loader);
        tk2_v1_viewport_set_source_materials_required(v.get(), (head >> 2) & 1);
        tk2_v1_viewport_set_outdoor(v.get(), (head >> 3) & 1);
        uint8_t map[16];
        for (int k = 0; k < 16; ++k) map[k] = (uint8_t)(k * 3);
        tk2_v1_viewport_set_gdat_interface_palette(v.get(), 1, 3, map);
        tk2_v1_viewport_set_gdat_interface_text_palette(v.get(), 1, 4, map);
        static uint8_t font[768];
        std::memset(font, 0x15, sizeof font);
        tk2_v1_viewport_set_gdat_interface_font(v.get(), font, sizeof font);
        Tk2InterfaceHudLayout layout;
        if (tk2_v1_boot_interface_hud_layout(&profile, &layout))
            tk2_v1_viewport_set_gdat_interface_hud_layout(v.get(), &layout);
        tk2_v1_viewport_set_hud_party(v.get(), &st);
        tk2_v1_viewport_set_gdat_hud_material_plan(v.get(), &plan);
        // A minimal scene, marked valid and naming graphics set 1 but holding no commands, is
        // enough for the chrome passes to run with a scene plan present.
        Tk2ScenePlan scene{};
        scene.valid = 1;
        scene.graphics_set = 1;
        v->scene_plan = &scene;
        tk2_v1_render_ui_chrome(v.get());
        tk2_v1_render_fmtowns_status_bars(v.get());
        uint32_t hash = 1;
        // Braces evaluate their items left to right, so the four offsets take the next four input
        // bytes in order.
        const int8_t offsets[4] = {(int8_t)c.u8(), (int8_t)c.u8(), (int8_t)c.u8(), (int8_t)c.u8()};
        const Tk2HudRect clip{0, 0, 320, 200};
        tk2_v1_render_moneybox_image(v.get(), 16, 3, 1, c.u8() | c.u8() << 8, &clip, c.u8() - 1,
                                     offsets, 2, &hash);

        Tk2DialogueOpenPanelCommand panel;
        if (tk2_v1_boot_dialogue_open_panel_host_command(&profile, &panel)) {
            tk2_v1_viewport_set_gdat_dialogue_open_panel_host_command(v.get(), &panel, 1);
            tk2_v1_render_dialogue_open_panel(v.get());
            Tk2DialogueSaveInput in;
            const uint8_t name[4] = {c.u8(), c.u8(), c.u8(), c.u8()};
            if (tk2_v1_dialogue_save_input_init(&panel.receipt, c.u8() % 12, name, c.u8() % 5, &in)) {
                // At most 40 actions are applied, fewer if the input ends first. Bytes used here
                // are no longer there for the text decoding at the end.
                for (int step = 0; step < 40 && c.n; ++step) {
                    Tk2DialogueSaveInputResult r;
                    tk2_v1_dialogue_save_input_apply(&panel.receipt, &in, c.u8() % 5, c.u8() % 13,
                                                     c.u8(), &r);
                    // After every action the name must fit its limit and end in a zero at
                    // name_length. The length is tested first, so the array is not indexed with a
                    // bad one.
                    if (in.name_length > TK2_DIALOGUE_NAME_MAX || in.name[in.name_length] != 0)
                        std::abort();
                }
            }
        }
        Tk2DialogueBoxCommand box;
        if (tk2_v1_boot_dialogue_box_host_command(&profile, &box)) {
            tk2_v1_viewport_set_gdat_dialogue_box_host_command(v.get(), &box, 1);
            tk2_v1_render_dialogue_box(v.get());
        }
        Tk2DialogueGdatReceipt g;
        tk2_v1_boot_dialogue_gdat_receipt(&profile, 1, 252 + c.u8() % 4, &g);
        Tk2DialoguePointerReceipt pointer;
        tk2_v1_boot_dialogue_save_pointer_receipt(&profile, 4, 466, c.u8(), &pointer);
        // The plan and the graphics cache are released while the loader is still open; the loader
        // goes last.
        tk2_v1_gdat_hud_m11_command_plan_free(&plan);
        tk2_v1_boot_graphics_cache_release(&graphics);
        tk2_v1_asset_loader_free(&graphics.loader);
    }
    uint8_t text[TK2_DIALOGUE_TEXT_MAX];
    // Decodes whatever the steps above left unread, even when the loader refused the file. A
    // length of 0 is accepted as no text; any other must fit the buffer and have a terminating
    // zero within it.
    const int length = tk2_v1_dialogue_decode_text(c.p, c.n, head & 16, text);
    if (length && (length > TK2_DIALOGUE_TEXT_MAX || !std::memchr(text, 0, (size_t)length)))
        std::abort();
    for (const Patch &p : patches) std::memcpy(file.data() + p.offset, p.saved.data(), p.saved.size());
    return 0;
}
