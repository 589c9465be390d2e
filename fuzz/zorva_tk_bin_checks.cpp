// Feeds bytes to title E's checks of TK.BIN against MENU.BPK: as the whole
// TK.BIN beside our MENU.BPK, over our TK.BIN's expansion routine (so the
// word checks are reached), or as the whole MENU.BPK beside our TK.BIN.
// The catalogue's counts add up and stay within its 16 entries, the
// cross-check's verdict follows its own counts, and the routine check
// never verifies without its tail and its flags.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/zorva_bpk_builder.h"
#include "support/zorva_tk_bin_program_code.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

// The synthetic disc's compressed MENU.BPK surfaces whose output sizes the
// TK.BIN headers name, and its closing trailer entry.
const std::string &menu_bpk() {
    static const std::string bpk = [] {
        const struct {
            uint16_t width;
            uint8_t height;
        } sizes[] = {{64, 40}, {48, 24}, {32, 32}};
        std::vector<std::string> entries;
        for (size_t i = 0; i < std::size(sizes); ++i) {
            std::string pixels((size_t)sizes[i].width * sizes[i].height, '\0');
            for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = (char)((k / 7 + i) % 16);
            entries.push_back(gktest::bpk_entry(0, 0, sizes[i].width, sizes[i].height, 6,
                                                gktest::bpk_prs3_payload(pixels, 4 + (uint32_t)i)));
        }
        entries.push_back(gktest::bpk_entry(0x00C0FFEEu, 0x5EEDF00Du, 0, 0, 10, std::string(12, 't')));
        return gktest::bpk_archive(entries, true);
    }();
    return bpk;
}

const std::string &tk_bin() {
    static const std::string tk = [] {
        std::string b(ZORVA_TK_BIN_ROUTINE_MIN_SIZE + 64, '\0');
        for (const auto &[offset, bytes] : gktest::zorva_tk_bin_program_code())
            b.replace(offset, bytes.size(), bytes);
        return b;
    }();
    return tk;
}

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

void check(const std::string &tk, const std::string &bpk) {
    ZorvaV1Prs3Catalog c;
    const int listed = zorva_v1_prs3_tk_bin_catalog_verified(u8(tk), tk.size(), 1, &c);
    if (c.header_count > ZORVA_PRS3_CATALOG_ENTRIES) std::abort();
    if (listed == 0 && c.sized_count + c.plain_count + c.truncated_count != c.header_count)
        std::abort();
    if (c.ok && (c.truncated_count || !c.header_count)) std::abort();

    ZorvaV1Prs3CrossAssetReceipt x;
    const int verdict = zorva_v1_prs3_cross_asset_frame_receipt_verified(
        u8(tk), tk.size(), 1, u8(bpk), bpk.size(), 1, &x);
    if ((uint32_t)verdict != x.verdict) std::abort();
    if (verdict && (x.planned != x.archive_prs3_count || x.failed || !x.sized_count)) std::abort();
    if (x.matched > x.planned) std::abort();

    ZorvaV1Prs3ExecutionReceipt r;
    const int verified =
        zorva_v1_prs3_tk_bin_sh2_v1_execution_receipt_verified(u8(tk), tk.size(), 1, &r);
    if (verified && (!r.tail || !r.clean_tail || r.tail_length != 64 || !r.exit || !r.literal))
        std::abort();
    if (r.tail_length > 0x14E24 || r.tail_0d24_words > r.tail_length / 2) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const std::string rest(reinterpret_cast<const char *>(data) + 2, size - 2);
    switch (data[0] % 3) {
    case 0:
        check(rest, menu_bpk());
        break;
    case 1: {
        std::string tk = tk_bin();
        const size_t at = gktest::kZorvaTkRoutineStart + 2 * (size_t)data[1];
        std::memcpy(&tk[at], rest.data(), rest.size() < tk.size() - at ? rest.size() : tk.size() - at);
        check(tk, menu_bpk());
        break;
    }
    default:
        check(tk_bin(), rest);
        break;
    }
    return 0;
}
