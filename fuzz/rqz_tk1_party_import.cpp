// Feeds arbitrary bytes to the import of a title A party file into a title
// B party through champion blocks, and each 116-byte piece of the input to
// the block conversion and check: no input may make them read past the
// bytes, change the caller's party when the import is refused, or report a
// count the party does not hold. The input as a file then goes through the
// utility disk's flow and the runtime's import, and its bytes drive the
// flow's menu tokens and pointer positions and the panel's rows over the
// imported party: the flow ends in its done or error state, the runtime
// keeps its party when the import fails, and every row text is terminated.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/fuzz_file.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/saves/rqz_v1_party_import.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_tk1_champion_blocks.h"
#include "rqz/utilities/rqz_v1_util_flow.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool terminated(const char *text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

void drive_flow(const std::string &path, const uint8_t *data, size_t size) {
    static RqzV1UtilFlow *flow = new RqzV1UtilFlow();
    rqz_v1_util_flow_init(flow);
    rqz_v1_util_flow_set_tk1_path(flow, path.c_str());
    rqz_v1_util_flow_set_utility_disk_path(flow, "utility.stx");
    for (int i = 0; i < 4; ++i) check(rqz_v1_util_flow_step(flow) == 0);
    check(rqz_v1_util_flow_accept_import_action(flow) == 1);
    rqz_v1_util_flow_step(flow);
    rqz_v1_util_flow_step(flow);
    rqz_v1_util_flow_confirm_import(flow, size > 0 ? data[0] & 1 : 1);
    for (int i = 0; i < 3; ++i) rqz_v1_util_flow_step(flow);
    check(flow->state == RQZ_UTIL_STATE_DONE || flow->state == RQZ_UTIL_STATE_ERROR ||
          flow->state == RQZ_UTIL_STATE_SELECT_ACTION);
    check(flow->champion_count <= 4 && flow->party.champion_count <= 4);

    // The overlay's inputs over whatever the flow holds now.
    if (flow->state != RQZ_UTIL_STATE_SELECT_ACTION) flow->state = RQZ_UTIL_STATE_SELECT_ACTION;
    RqzV1UtilInputResult r;
    RqzV1UtilApplyReceipt a;
    RqzV1UtilStateReceipt st;
    for (size_t i = 0; i + 2 < size && i < 96; i += 3) {
        if (data[i] & 1) {
            rqz_v1_util_flow_handle_glimmerak_input_if_active(flow, data[i + 1] % 14, 1, 0, 0, data[i + 2] & 1, &r);
        } else {
            rqz_v1_util_flow_handle_point(flow, data[i + 1] * 2 - 100, data[i + 2], data[i] & 2, &r);
        }
        check(flow->action_cursor < 4 && r.action <= 4);
        rqz_v1_util_flow_apply_receipt_from_input_result(&r, &a);
        rqz_v1_util_flow_state_receipt_from_apply_receipt(&a, &st);
        check(a.kind <= 2 && (a.kind != 2 || a.command == 200 || a.command == 202));
    }
    static RqzV1UtilRenderPlan *plan = new RqzV1UtilRenderPlan();
    check(rqz_v1_util_flow_render_plan(flow, "PROMPT", size & 1, plan) == 1);
    check(plan->menu_count == 4 && plan->preview_count <= 4);
    check(terminated(plan->status.text, sizeof plan->status.text));
    for (uint32_t i = 0; i < plan->preview_count; ++i) check(terminated(plan->preview[i].text, sizeof plan->preview[i].text));
}

void drive_runtime_import(const std::string &path) {
    static RqzV1Runtime *rt = [] {
        auto *r = new RqzV1Runtime();
        rqz_v1_runtime_init(r, "");
        setenv("GLIMMERAK_RQZ_UTILITY_DISK", "utility.stx", 1);
        return r;
    }();
    rt->party_active = 0;
    std::memset(&rt->party, 0x5A, sizeof rt->party);
    uint32_t count = 0, state = 0;
    char prompt[192];
    const int ok = rqz_v1_runtime_import_tk1_party_path(rt, path.c_str(), &count, &state, prompt, sizeof prompt);
    check(ok == 0 || ok == 1);
    if (ok) {
        check(count >= 1 && count <= 4 && state == RQZ_UTIL_STATE_DONE && rt->party_active == 1);
        check(rt->party.champion_count == (int32_t)count);
    } else {
        check(count == 0 && rt->party_active == 0);
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&rt->party);
        for (size_t i = 0; i < sizeof rt->party; ++i) check(bytes[i] == 0x5A);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static RqzV1PartyState *party = new RqzV1PartyState();
    std::memset(party, 0xA5, sizeof *party);
    RqzV1Tk1ImportReceipt r;
    const int n = rqz_v1_import_from_tk1_save_buffer(party, data, size, &r);
    check(n == -1 || (n >= 1 && n <= 4));
    if (n < 0) {
        check(r.stage == RQZ_TK1_IMPORT_STAGE_FAILED && r.error < 0);
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(party);
        for (size_t i = 0; i < sizeof *party; ++i) check(bytes[i] == 0xA5);
    } else {
        check(r.stage == RQZ_TK1_IMPORT_STAGE_DONE && party->champion_count == n && (uint32_t)n == r.champions_imported);
        check(party->leader >= 0 && party->leader < n);
    }
    uint8_t block[RQZ_CHAMPION_BLOCK_SIZE];
    for (size_t at = 0; at + 116 <= size; at += 116) {
        check(rqz_v1_tk1_record_to_rqz_block(data + at, block) == 0);
        const int verdict = rqz_v1_champion_block_verify(block);
        check(verdict <= 0 && verdict >= -4);
        check(rqz_v1_champion_block_to_party(party, (int)(at / 116) % 5, block) == ((at / 116) % 5 < 4 ? 0 : -1));
    }
    static const std::string path = fuzzfile::scratch_path("rqz_tk1_party_import", ".dat");
    if (!fuzzfile::put(path, data, size)) return 0;
    drive_flow(path, data, size);
    drive_runtime_import(path);
    return 0;
}
