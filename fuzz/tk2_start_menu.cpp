// Feeds arbitrary bytes to title C's start menu: the input as a save path
// (with a folder capacity from its first byte), as host facts and a host
// token for the key path, and as a list of draw commands for the
// off-screen composite, the render receipt and the host's drawing table.
// The save folder named in the facts does not exist, so a failed load's
// rescan finds nothing. A selection outside the rows, a folder that does
// not fit its capacity or a slot above 9 is a fault.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "tk2/startup/tk2_v1_startup_layouts.h"
#include "tk2/startup/tk2_v1_startup_menu.h"

namespace {

int count_call(void *user, const Tk2StartDrawCommand *) {
    ++*static_cast<int *>(user);
    return 1;
}

void save_path(const uint8_t *data, size_t size) {
    std::vector<char> path(data, data + size);
    path.push_back(0);
    const int capacity = size ? data[0] : 0;
    char folder[256];
    int slot = -1, last = -1;
    if (tk2_v1_startup_save_path_to_root_slot(path.data(), folder, capacity, &slot, &last)) {
        if (std::strlen(folder) >= (size_t)capacity || slot < 0 || slot > 9 || (last != 0 && last != 1))
            std::abort();
    }
}

void key_path(const uint8_t *data, size_t size) {
    if (size < 12) return;
    Tk2StartMenuHostFacts facts{};
    facts.active = data[0] & 1;
    facts.has_last_session = data[0] & 2;
    facts.slot_mask = (int32_t)gk_le32(data + 1);
    facts.selected = (int32_t)gk_le32(data + 5);
    facts.save_folder = (data[0] & 4) ? "" : "/nonexistent/tk2-start-menu-fuzz";
    facts.fallback_folder = "/nonexistent/tk2-start-menu-fuzz-fallback";
    facts.scan_folder = (data[0] & 8) ? nullptr : facts.fallback_folder;
    const int token = (int8_t)data[9];
    auto outcome = std::make_unique<Tk2StartMenuOutcome>();
    auto r = std::make_unique<Tk2StartActionReceipt>();
    if (tk2_v1_startup_execute_glimmerak_input_from_host_facts_with_receipt(
            &facts, token, nullptr, nullptr, outcome.get(), r.get())) {
        if (!r->menu_present || r->menu.selected < 0 || r->menu.selected >= r->menu.row_count)
            std::abort();
        if (!r->host.phase) std::abort();
    }
    Tk2StartMenu menu;
    tk2_v1_startup_menu_snapshot_from_facts(&menu, facts.save_folder, facts.fallback_folder,
                                            facts.has_last_session, facts.slot_mask,
                                            facts.selected);
    // The raw record with the fuzzer's own row count and selection.
    menu.row_count = (int32_t)gk_le32(data + 1) & 0xFF;
    menu.selected = (int32_t)gk_le32(data + 5);
    Tk2StartMenuAction action;
    tk2_v1_startup_menu_handle_input(&menu, data[10] % 7, &action);
    Tk2StartMenuHit hit{data[11] & 3, (int32_t)gk_le32(data + 5)};
    tk2_v1_startup_menu_handle_hit(&menu, &hit, &action);
}

void draw_commands(const uint8_t *data, size_t size) {
    const size_t n = size / sizeof(Tk2StartDrawCommand);
    if (n == 0) return;
    std::vector<Tk2StartDrawCommand> list(n > 8 ? 8 : n);
    std::memcpy(list.data(), data, list.size() * sizeof(Tk2StartDrawCommand));
    Tk2StartCompositeReceipt composite{};
    composite.raw_full_screen = data[0] & 1;
    composite.expected_kind = 4;
    composite.host_frame_third_flag = 1;
    tk2_v1_boot_startup_composite_capture(nullptr, list.data(), (int)list.size(), &composite);
    if (composite.images_drawn != 0) std::abort();  // nothing to decode without graphics
    Tk2StartMenu menu;
    tk2_v1_startup_menu_snapshot_from_facts(&menu, "", "", 1, 0x3FF, 3);
    Tk2StartRenderReceipt receipt;
    tk2_v1_startup_presentation_render_receipt(&menu, list.data(), (int)list.size(), 1, &receipt);
    int calls = 0;
    const Tk2StartDrawOps ops{&calls, count_call, count_call, count_call, count_call};
    tk2_v1_startup_execute_draw_commands(list.data(), (int)list.size(), &ops);
    if (calls > (int)list.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    save_path(data, size);
    key_path(data, size);
    draw_commands(data, size);
    return 0;
}
