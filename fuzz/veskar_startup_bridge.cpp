// Builds title D start-up view models from arbitrary snapshots (phases,
// cursors, masks, selections, roster texts) with a media receipt that has a
// full roster and a prompt, then runs keys and clicks on them and executes
// what they chose, and builds the full-start and UI-caller receipts. Every
// action kind must stay 0-8, every chosen stage and mirror must come from a
// row, and nothing may read past the rows.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "veskar/startup/veskar_v1_boot_startup_host_render.h"

namespace {

// Once the bytes run out, reads give zero and the pointer stays put, so a short input still fills
// a whole snapshot. A loop that reads until the input ends must test n itself, since byte() never
// reports the end.
struct Reader {
    const uint8_t *p;
    size_t n;
    uint8_t byte() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    // Most significant byte first: 01 02 03 04 becomes 0x01020304, and an input that ends after 01
    // 02 gives 0x01020000. The shifting is done unsigned so that no signed overflow can occur.
    int32_t i32() {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = v << 8 | byte();
        return (int32_t)v;
    }
};

// The mirror and the soul cursor are held to their ranges only for the action kind that uses them;
// for other kinds their values are not looked at.
void check(const VeskarV1BootStartupViewModel &m, const VeskarV1StartupAction &a) {
    if (a.kind > VESKAR_ACTION_ENTER_FORCEFIELD) std::abort();
    if (a.kind == VESKAR_ACTION_TOGGLE_MIRROR && (a.mirror < 0 || a.mirror >= VESKAR_MIRRORS))
        std::abort();
    if (a.kind == VESKAR_ACTION_MOVE_SOUL_CURSOR && (a.soul_cursor < 0 || a.soul_cursor > 7))
        std::abort();
    if (m.layout_count < 0 || m.layout_count > VESKAR_BRIDGE_ROWS) std::abort();
    if (m.row_count < 0 || m.row_count > VESKAR_BRIDGE_ROWS) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    Reader in{data, size};
    // Built on the first run and shared by all later ones, so whatever differs between runs comes
    // from the input alone.
    static auto media = [] {
        auto m = std::make_unique<VeskarV1StartupMediaReceipt>();
        veskar_v1_startup_media_state_receipt_init(m.get());
        m->ready = 1;
        m->roster_status = 1;
        m->roster_count = 8;
        static const char *const names[8] = {"VESKAR", "HAKAR", "LIRA", "DOMM",
                                              "ESSEL", "KOR",   "NIMA", "OTTO"};
        for (int i = 0; i < 8; ++i) {
            std::strncpy(m->roster_names[i], names[i], sizeof m->roster_names[i] - 1);
            std::strncpy(m->roster_titles[i], "WARRIOR", sizeof m->roster_titles[i] - 1);
        }
        m->marker_status = 1;
        std::strncpy(m->prompt, "CHOOSE THREE", sizeof m->prompt - 1);
        // The length of the prompt above, space included (6 + 1 + 5); change the two together.
        m->prompt_length = 12;
        return m;
    }();

    VeskarV1BootStartupSnapshot s;
    std::memset(&s, 0, sizeof s);
    s.phase = in.byte() % 7;
    // The signed cast lets one byte reach both sides of the valid range: 0xFF gives -1 and 0x7F
    // gives 127.
    s.stage = (int8_t)in.byte();
    s.soul_cursor = (int8_t)in.byte();
    s.continue_selected = (int8_t)in.byte();
    s.resume_state = in.byte() % 5;
    s.resume_vksv_slot = (int8_t)in.byte();
    s.resume_srm_slot = (int8_t)in.byte();
    s.resume_srm_present = in.byte() % 3;
    // Mask and count are drawn separately, so they may disagree, such as an empty mask with a
    // count of 5.
    s.resurrected_mask = (uint32_t)in.i32();
    s.resurrected_count = (int8_t)in.byte();
    int32_t selection[3];
    for (int32_t &v : selection) v = (int8_t)in.byte();
    // Bit 0 passes the selection, bit 1 the roster texts, bit 2 the Soul Room text and bit 3 the
    // media receipt. Pointers whose bit is clear stay null from the memset.
    const uint8_t how = in.byte();
    s.selection = how & 1 ? selection : nullptr;
    // Not tied to the three entries above: the length may be negative, larger than 3, or nonzero
    // beside a null selection.
    s.selection_length = (int8_t)in.byte();
    s.runtime_route.route = (int8_t)in.byte();
    s.runtime_route.fallback_blocked = in.byte();
    // Roster texts straight from the input, unterminated where it says so.
    char names[8][16];
    char titles[8][32];
    for (auto &n : names)
        for (char &c : n) c = (char)in.byte();
    for (auto &t : titles)
        for (char &c : t) c = (char)in.byte();
    char soul_text[40];
    for (char &c : soul_text) c = (char)in.byte();
    // Unlike the roster texts, this one is always terminated; its fortieth input byte is read and
    // then overwritten.
    soul_text[39] = '\0';
    if (how & 2) {
        s.roster_names = names[0];
        s.roster_titles = titles[0];
        // This byte is taken only when the roster is passed, so every later read shifts by one
        // with that bit.
        s.roster_count = (int8_t)in.byte();
    }
    if (how & 4) s.soul_room_text = soul_text;

    auto m = std::make_unique<VeskarV1BootStartupViewModel>();
    if (veskar_v1_boot_startup_view_model_from_snapshot_with_media_receipt(
            &s, how & 8 ? media.get() : nullptr, m.get()) != 1)
        std::abort();
    auto receipt = std::make_unique<VeskarV1StartupActionReceipt>();
    VeskarV1StartupAction a;
    VeskarV1StartupInputReceipt r;
    for (int input = 0; input <= 8; ++input) {
        veskar_v1_boot_startup_execute_input_from_view_model(m.get(), input, &a, &r);
        check(*m, a);
        // Inputs 0 and 8 lie just outside the range that must answer 0, so their result is left
        // open.
        if (input >= 1 && input <= 7 && r.result != 0) std::abort();
    }
    // The receipts the game view asks for on the same screen.
    static auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    static auto ui = std::make_unique<VeskarV1BootStartupUiCallerReceipt>();
    if (veskar_v1_boot_startup_full_start_receipt_from_view_model(m.get(), nullptr, full.get()) != 1)
        std::abort();
    veskar_v1_boot_startup_ui_caller_from_full_start_receipt(full.get(), (int8_t)in.byte(), (int8_t)in.byte(),
                                                            (int8_t)in.byte(), ui.get());
    if (ui->host_render.layout_count > VESKAR_BRIDGE_ROWS || ui->host_render.row_count > VESKAR_BRIDGE_ROWS)
        std::abort();
    if (ui->handoff.key.result < -11 || ui->handoff.pointer.result < -11) std::abort();
    // The reads before this take 447 bytes, or 448 with a roster, so only inputs of at least 450
    // or 451 bytes get here. A pass uses four bytes; with three left the key byte reads as zero,
    // which gives code -1.
    while (in.n >= 3) {
        // x runs from -8 to 311 and y from -8 to 247, so clicks at negative coordinates are tried
        // too.
        const int x = in.byte() + (in.byte() & 0x40 ? 64 : 0) - 8;
        const int y = in.byte() - 8;
        if (veskar_v1_boot_startup_execute_pointer_from_view_model(m.get(), x, y, &a, &r) == 1) {
            check(*m, a);
            veskar_v1_boot_startup_execute_action_from_view_model_with_host_receipt(m.get(), &a,
                                                                                   receipt.get());
        }
        // Codes run from -1 to 12: byte 13 gives 12, and byte 14 wraps to -1.
        const int code = in.byte() % 14 - 1;
        veskar_v1_boot_startup_execute_input_from_view_model_with_host_receipt(
            m.get(), veskar_v1_startup_input_from_glimmerak_menu_code(code), receipt.get());
        if (receipt->result < -11 || receipt->result > 1) std::abort();
    }
    return 0;
}
