// Title D's stage-two code verifiers, command semantics and code catalogues
// on fuzzed images, each image installed under its own digest through a
// catalogue of this target's own that also names the reference stage-two
// programs. The input is read as a whole image (as every raw edition), and
// as the stage-two program of a blank disc that carries only the boot chain
// the loader lookup needs (as the US, Japanese and CloneCD images), whose
// reference programs are that same program with the input's tail laid over
// it, so that most runs agree and the jump-table and target-table checks are
// reached. Answers stay within their codes and a receipt is set exactly
// when its verifier answers 1.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_loader.h"
#include "support/veskar_row_catalogue.h"
#include "veskar/trace/veskar_v1_code_catalogs.h"
#include "veskar/trace/veskar_v1_stage2_code.h"

namespace vk = gktest::veskar;

namespace {

constexpr size_t kStage2 = 0x8800;

using Verifier = int (*)(const uint8_t *, uint64_t, const char *, VeskarV1Stage2CodeReceipt *);
const Verifier kVerifiers[] = {
    veskar_v1_track02_verify_stage2_entry_path,           veskar_v1_track02_verify_stage2_call_graph,
    veskar_v1_track02_verify_stage2_dispatch_machine,     veskar_v1_track02_verify_stage2_l8000_pair,
    veskar_v1_track02_verify_stage2_jump_table_handlers,  veskar_v1_track02_verify_stage2_l4696,
    veskar_v1_track02_verify_stage2_l4696_l3114,          veskar_v1_track02_verify_stage2_jp_l3114_flow,
    veskar_v1_track02_verify_stage2_l3114_callees,        veskar_v1_track02_verify_stage2_l3114_tier2_callees,
    veskar_v1_track02_verify_stage2_l3114_tier3_callees,  veskar_v1_track02_verify_stage2_l3114_tier4_callees,
    veskar_v1_track02_verify_stage2_l3114_tier5_callees,  veskar_v1_track02_verify_stage2_enclosing_45xx,
    veskar_v1_track02_verify_stage2_enclosing_45xx_callees, veskar_v1_track02_verify_stage2_45xx_tier2_callees,
    veskar_v1_track02_verify_stage2_45xx_tier3_callees,
};

void verify(const uint8_t *image, size_t size, const char *md5) {
    for (Verifier v : kVerifiers) {
        VeskarV1Stage2CodeReceipt r;
        const int s = v(image, size, md5, &r);
        if (s < -2 || s > 1 || (s == 1) != (r.verified == 1)) std::abort();
        if (r.value_count > VESKAR_STAGE2_MAX_VALUES || r.address_count > VESKAR_STAGE2_MAX_ADDRESSES ||
            r.proof_count > VESKAR_STAGE2_MAX_PROOFS) {
            std::abort();
        }
    }
    VeskarV1Track02CmdSemantics sem;
    const int s = veskar_v1_track02_classify_cmd_semantics(image, size, md5, &sem);
    if (s < -2 || s > 1 || (s == 1) != (sem.found == 1)) std::abort();
}

void catalogue(const uint8_t *image, size_t size, const char *md5) {
    VeskarV1Track02PceIoCatalog io;
    static VeskarV1Track02SyscardCallCatalog calls;
    VeskarV1Track02CdPlayCandidates cd;
    VeskarV1Track02VdcDisplayConfig vdc;
    static VeskarV1Track02JoypadActions joy;
    const int a = veskar_v1_track02_catalog_pce_io(image, size, md5, &io);
    const int b = veskar_v1_track02_catalog_syscard_calls(image, size, md5, &calls);
    const int c = veskar_v1_track02_scan_cd_play_candidates(image, size, md5, &cd);
    const int d = veskar_v1_track02_extract_vdc_display_config(image, size, md5, &vdc);
    const int e = veskar_v1_track02_extract_joypad_actions(image, size, md5, &joy);
    for (int s : {a, b, c, d, e}) {
        if (s < -2 || s > 1) std::abort();
    }
    if (calls.listed > VESKAR_SYSCARD_LISTED || calls.listed + calls.not_listed != calls.total) std::abort();
    if (cd.count > VESKAR_CD_PLAY_LISTED || cd.calls > cd.count || vdc.entry_count > VESKAR_VDC_REGISTERS) std::abort();
    if (joy.count > VESKAR_JOYPAD_LISTED) std::abort();
    for (uint64_t i = 0; i < calls.listed; ++i) {
        if (calls.calls[i].position + 3 > size) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    static vk::RowCatalogue cat;
    for (const char *row : {"pce-en", "pce-jp", "pce-en-clonecd"}) {
        if (!vk::install_row_catalogue(cat, row, data, size)) std::abort();
        verify(data, size, cat.md5);
    }

    // The input as stage two over the boot chain, its tail laid over the
    // reference programs as well.
    static const std::string ipl = vk::ipl_program();
    std::string program(kStage2, '\0');
    for (size_t i = 0; i < kStage2; ++i) program[i] = (char)data[i % size];
    vk::put_stage2_fragments(program);
    std::string reference = program;
    const size_t tail = size < 64 ? size : 64;
    if (size > 2) {
        const size_t at = ((size_t)data[0] << 8 | data[1]) % (kStage2 - tail);
        std::memcpy(&reference[at], data + size - tail, tail);
    }
    // Blank images with the boot chain, made once; each run writes the
    // program into their stage-two sectors.
    struct Edition {
        const char *row;
        size_t pregap;
        std::vector<uint8_t> image;
    };
    static std::vector<Edition> editions = [] {
        std::vector<Edition> out;
        for (const auto &e : {Edition{"pce-en", 225, {}}, Edition{"pce-jp", 224, {}}, Edition{"pce-en-clonecd", 0, {}}}) {
            std::string user(1016 * 2048, '\0');
            user.replace(931 * 2048, ipl.size(), ipl);
            std::string info("\x00\x03\xA3", 3);
            info += (char)(e.pregap == 224 ? 3 : 4);
            info += std::string("\x00\x40\x00\x40", 4) + std::string(24, '\0') + "PC Engine CD-ROM SYSTEM";
            user.replace(2048, info.size(), info);
            const std::string raw = vk::to_raw(user, e.pregap, 0);
            out.push_back({e.row, e.pregap, std::vector<uint8_t>(raw.begin(), raw.end())});
        }
        return out;
    }();
    for (Edition &e : editions) {
        for (size_t s = 0; s < 17; ++s) std::memcpy(&e.image[(e.pregap + 999 + s) * 2352 + 16], &program[s * 2048], 2048);
        const auto *ref = reinterpret_cast<const uint8_t *>(reference.data());
        if (!vk::install_row_catalogue(cat, e.row, e.image.data(), e.image.size(), ref, ref)) std::abort();
        verify(e.image.data(), e.image.size(), cat.md5);
        if (e.pregap == 225) catalogue(e.image.data(), e.image.size(), cat.md5);
    }
    return 0;
}
