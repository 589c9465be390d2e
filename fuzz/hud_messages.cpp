// Feeds arbitrary bytes to the message area, the dialog pieces and the
// damage number: text rows, log entries and dialog captions are filled
// byte for byte with no terminator promised (saves and translations reach
// them), the split takes any text and width, and the frame is allocated to
// a fuzzer-chosen size so every write must clip.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "gameview/compositor/damage_number_m11.h"
#include "gameview/compositor/dialog_pieces_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/message_area_m11.h"

namespace {

// Takes up to n bytes from the input, zero-padded.
struct Reader {
    const uint8_t *data;
    size_t size;
    // Never passes size, because fill advances it by the clamped count; size - at therefore cannot
    // wrap.
    size_t at = 0;
    // With 3 bytes left, a request for 8 copies 3 and clears 5. Once the input is used up, every
    // further read gives zeros.
    void fill(void *out, size_t n) {
        uint8_t *dst = static_cast<uint8_t *>(out);
        const size_t take = std::min(n, size - at);
        std::memcpy(dst, data + at, take);
        std::memset(dst + take, 0, n - take);
        at += take;
    }
    uint8_t byte() {
        uint8_t b = 0;
        fill(&b, 1);
        return b;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Sixteen bytes cover the eleven read one at a time up to split_width, and the direct reads of
    // data[4] to data[9] further down.
    if (size < 16) return 0;
    // Built on the first run and kept for all later ones, so any field not set again below carries
    // its value from one input to the next.
    static M11GameView *view = [] {
        auto *v = new M11GameView{};
        M11_AssetLoader_InitDecodedOnly(&v->asset_loader, "fuzz");
        std::vector<uint8_t> bits(768);
        for (size_t i = 0; i < bits.size(); ++i) bits[i] = (uint8_t)(i * 37 + 11);
        M11_Font_Init(&v->font);
        M11_Font_LoadFromRawBitmap(&v->font, 557, bits.data(), bits.size());
        v->font_loaded = 1;
        std::vector<uint8_t> box(224 * 136);
        for (size_t i = 0; i < box.size(); ++i) box[i] = (uint8_t)(i * 13);
        M11_AssetLoader_InstallDecodedPixels(&v->asset_loader, 17, box.data(), 224, 136);
        return v;
    }();
    Reader in{data, size};
    const uint8_t flags = in.byte();
    // Gives 1 to 200, or 201 to 400 when the top flag bit is set.
    const int32_t width = 1 + in.byte() % 200 + ((flags & 0x80) ? 200 : 0);
    const int32_t height = 1 + in.byte() % 220;
    const int32_t kinds[] = {M11_GAME_KIND_TK1, M11_GAME_KIND_TK1_DUNGEON_FILE, M11_GAME_KIND_ZORVA,
                             M11_GAME_KIND_RQZ, M11_GAME_KIND_TK2};
    view->kind = kinds[in.byte() % 5];
    view->fmtowns_edition = flags & 1;
    view->fmtowns_receipt.valid = flags & 1;
    view->fmtowns_receipt.native_kind = (flags & 2) ? 2 : 1;
    g_activeOriginalFont = (flags & 4) ? &view->font : nullptr;
    // The remainder keeps the sign of the byte, so the range is -4 to 4: 0xFF is -1 and stays -1.
    g_m11_font_scale_override = (int8_t)in.byte() % 5;
    // The signed casts let the head and the counts go negative, from -128 to 127.
    view->message_log.head = (int8_t)in.byte();
    view->message_log.count = (int8_t)in.byte();
    view->dialog_choice_count = (int8_t)in.byte();
    view->dialog_choice_highlight_active = flags & 8;
    view->dialog_choice_highlight = (int8_t)in.byte();
    const int32_t split_width = (int16_t)(in.byte() | in.byte() << 8);
    for (Tk1V1TextRow &row : view->text_area.rows) {
        in.fill(row.text, sizeof row.text);
        row.colour = in.byte();
    }
    // Overwrites whole entries, so their other fields get input bytes as well as the text.
    for (M11MessageLogEntry &e : view->message_log.entries) in.fill(&e, sizeof e);
    in.fill(view->dialog_choices, sizeof view->dialog_choices);

    std::vector<uint8_t> frame((size_t)width * height, 0);
    // The four drawers share one frame that is not cleared between them.
    m11_draw_v1_message_area(view, frame.data(), width, height);
    m11_draw_tk_dialog_backdrop(view, frame.data(), width, height);
    m11_apply_tk_dialog_choice_patch(view, frame.data(), width, height);
    m11_draw_dialog_choices_source(view, frame.data(), width, height);

    M11RqzV1MessageSource source{};
    source.boot_profile = 1;
    source.block_shown = flags & 16;
    source.runtime_tick = (int8_t)in.byte();
    source.message_active = flags & 32;
    in.fill(source.block_lines, sizeof source.block_lines);
    in.fill(source.current_text, sizeof source.current_text);
    // The position reuses bytes the reader has already taken: data[4] also chose the font scale.
    m11_draw_rqz_v1_message_lines(&source, &view->font, frame.data(), width, height,
                                  {(int8_t)data[4], (int8_t)data[5], (int16_t)(data[6] | data[7] << 8), 27});

    // Takes whatever the reader left, possibly nothing; the added zero then makes an empty string.
    // A zero byte inside the input ends the text early.
    std::vector<char> text(data + in.at, data + size);
    text.push_back(0);
    char first[M11_DIALOG_FIRST_LINE_SIZE];
    char second[M11_DIALOG_SECOND_LINE_SIZE];
    m11_dialog_source_split_two_lines(text.data(), first, second, split_width);
    m11_draw_v1_damage_number_text(frame.data(), width, height, (int8_t)data[8], (int8_t)data[9], text.data());
    // Both globals outlive the call, so they are put back to null and 0 once drawing is done.
    g_activeOriginalFont = nullptr;
    g_m11_font_scale_override = 0;
    return 0;
}
