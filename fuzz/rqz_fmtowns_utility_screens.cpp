// Feeds arbitrary bytes to title B's FM Towns champion editor screens as the
// pieces of an editor program: the font, the menu pool and its label
// offsets, the game-source texts, pictures A and B, the party's names and
// titles, the portraits, and a catalogue's entries (names that need not end)
// with a picker scrolled and clicked by the input. Every render stays inside
// its frame, and one that succeeds hashes the frame it drew.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "rqz/media/rqz_v1_fmtowns_utility.h"

namespace {

struct Input {
    const uint8_t *p;
    size_t n, at = 0;
    void take(void *out, size_t k) {
        uint8_t *o = static_cast<uint8_t *>(out);
        for (size_t i = 0; i < k; ++i) o[i] = at < n ? p[at++] : 0;
    }
    uint8_t byte() {
        uint8_t b;
        take(&b, 1);
        return b;
    }
};

uint32_t fnv1a(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

constexpr size_t kGuard = 64;

// A frame with guard bytes after it that no render may touch.
struct Frame {
    std::vector<uint8_t> bytes;
    size_t size;
    explicit Frame(size_t n) : bytes(n + kGuard, 0xA5), size(n) {}
    void check(int result, const RqzV1FmtownsDrawReceipt &r) const {
        for (size_t i = size; i < bytes.size(); ++i)
            if (bytes[i] != 0xA5) std::abort();
        if (result == 1 && (!r.valid || r.frame_fnv1a != fnv1a(bytes.data(), size))) std::abort();
        if (result != 0 && result != 1) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 8192) return 0;
    Input in{data, size};
    static RqzV1FmtownsUtility utility;
    static RqzV1FmtownsMenu menu;
    static RqzV1FmtownsUtilityFont font;
    static RqzV1FmtownsGameSource texts;
    static RqzV1PartyState party;
    static RqzV1FmtownsPortraitBlock block;
    static RqzV1FmtownsPortraitCatalog catalog;
    std::memset(&utility, 0, sizeof utility);
    std::memset(&menu, 0, sizeof menu);
    std::memset(&font, 0, sizeof font);
    std::memset(&texts, 0, sizeof texts);
    std::memset(&party, 0, sizeof party);
    std::memset(&block, 0, sizeof block);
    std::memset(&catalog, 0, sizeof catalog);

    utility.ready[0] = 1;
    utility.language = 1;
    utility.variant = 9;
    utility.pictures_found = 1;
    in.take(utility.picture_a, sizeof utility.picture_a);
    in.take(utility.picture_b, sizeof utility.picture_b);
    font.valid = 1;
    font.language = 1;
    in.take(font.bytes, sizeof font.bytes);
    menu.valid = 1;
    menu.language = 1;
    menu.pool_length = in.byte() % (RQZ_V1_FMTOWNS_MENU_POOL_MAX + 1);
    for (uint16_t &o : menu.label_offsets) o = in.byte();
    in.take(menu.pool, sizeof menu.pool);
    texts.valid = 1;
    texts.language = 1;
    texts.variant = 9;
    in.take(texts.question, sizeof texts.question);
    in.take(texts.labels, sizeof texts.labels);
    in.take(texts.medium, sizeof texts.medium);
    in.take(texts.drive, sizeof texts.drive);
    party.champion_count = in.byte() % 6;
    for (RqzV1Champion &c : party.champions) {
        in.take(c.name, sizeof c.name);
        in.take(c.title, sizeof c.title);
    }
    block.valid = 1;
    block.language = 1;
    in.take(block.block, sizeof block.block);
    const int selected = in.byte() % 6 - 1, colour = in.byte() % 18 - 1, field = in.byte() % 4 - 1;
    RqzV1FmtownsEditorCursor cursor{};
    in.take(&cursor, sizeof cursor);
    cursor.visible %= 3;

    RqzV1FmtownsDrawReceipt r{};
    Frame small(RQZ_V1_FMTOWNS_FRAME_BYTES);
    small.check(rqz_v1_fmtowns_utility_render_game_source_dialog(&utility, &texts, &font, small.bytes.data(),
                                                                 small.size, &r),
                r);
    small.check(rqz_v1_fmtowns_utility_render_game_save_medium_dialog(&utility, &texts, &font, small.bytes.data(),
                                                                      small.size, &r),
                r);
    small.check(rqz_v1_fmtowns_utility_render_editor(&utility, &menu, &font, &party, &block, selected, colour, field,
                                                     cursor, small.bytes.data(), small.size, &r),
                r);
    small.check(rqz_v1_fmtowns_utility_render_load_dialog(&utility, &menu, &font, &party, &block, selected,
                                                          colour, small.bytes.data(), small.size, &r),
                r);

    // A catalogue of the input's entries and a picker over it.
    catalog.valid = 1;
    catalog.language = 1;
    catalog.entry_count = in.byte() % (RQZ_V1_FMTOWNS_PORTRAIT_CATALOG_ENTRIES + 1);
    for (int i = 0; i < catalog.entry_count; ++i) {
        RqzV1FmtownsPortraitCatalogEntry &e = catalog.entries[i];
        in.take(e.file_name, sizeof e.file_name);
        in.take(&e.file_fnv1a, sizeof e.file_fnv1a);
        in.take(&e.info.pixel_hash, sizeof e.info.pixel_hash);
        e.info.valid = in.byte() & 1;
    }
    RqzV1FmtownsFilePicker picker;
    if (rqz_v1_fmtowns_utility_file_picker_open(&catalog, in.byte() % 26, &picker) == 1) {
        for (int k = 0; k < 4; ++k) {
            int action = 0, entry = 0;
            const int x = in.byte() + 20, y = in.byte();
            rqz_v1_fmtowns_utility_file_picker_input(&picker, x, y, &action, &entry);
            // Scrolling never passes the last nine entries.
            if (entry >= catalog.entry_count || picker.selected >= catalog.entry_count ||
                (picker.first_visible > 0 && picker.first_visible + 9 > catalog.entry_count))
                std::abort();
        }
        small.check(rqz_v1_fmtowns_utility_render_file_picker(&utility, &font, &picker, small.bytes.data(),
                                                              small.size, &r),
                    r);
    }
    return 0;
}
