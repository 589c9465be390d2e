// Title D's game E009 chain on fuzzed traces over the synthetic US BIN (the
// test support's disc, named by its catalogue): each binder takes the input
// as its own trace (the presentation binder also as its VDC state file),
// with the other traces, the snapshots and the record before it from the
// captured run's writer. A bound record holds the chain's fixed values; a
// refusal leaves its record clear.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/veskar_disc_builder.h"
#include "support/veskar_row_catalogue.h"
#include "support/veskar_e009_run.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_e009_chain.h"

using gktest::veskar::all_zero;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const gktest::veskar::UsImage &image = gktest::veskar::fuzz_us_image();
    const uint8_t *bytes = image.bytes;
    const char *md5 = image.md5;
    const gktest::veskar::E009Run &run = gktest::veskar::e009_run();
    static VeskarV1E009DestinationBinding destination{};
    static VeskarV1E009ConsumerBinding consumer{};
    static VeskarV1E009NextParameters next{};
    // Runs once, on the first input, and fills the three static records in order, since each
    // binder reads the record before it. These good records, not the fuzzed ones, feed the later
    // binders, so an input can reach any link of the chain without first passing the earlier ones.
    static const bool chained = [&] {
        return veskar_v1_raw_loader_trace_bind_game_e009_destination(run.game.c_str(), run.cd_state.c_str(), bytes,
                                                                      image.size, md5, &destination) == 1 &&
               veskar_v1_raw_loader_trace_bind_game_e009_consumer(&destination, run.consumer.c_str(), bytes,
                                                                  image.size, md5, &consumer) == 1 &&
               veskar_v1_raw_loader_trace_bind_game_e009_next_parameters(&consumer, run.loader.c_str(), &next) == 1;
    }();
    // Without this check a broken fixture would go unnoticed: the later binders could refuse every
    // input, leave clear records and so pass.
    if (!chained) std::abort();
    // The binders get this text as a C string with no length, so whatever follows the input's
    // first zero byte is not part of the trace they see.
    const std::string text(reinterpret_cast<const char *>(data), size);

    // Binder 1 with the input as the game trace, then as the CD state trace.
    for (int as_cd_state = 0; as_cd_state < 2; ++as_cd_state) {
        // Declared without an initialiser, so the all_zero test below shows that the binder itself
        // clears the record when it refuses. The other fuzzed records work the same way.
        VeskarV1E009DestinationBinding d;
        const char *game = as_cd_state ? run.game.c_str() : text.c_str();
        const char *cd = as_cd_state ? text.c_str() : run.cd_state.c_str();
        if (veskar_v1_raw_loader_trace_bind_game_e009_destination(game, cd, bytes, image.size, md5, &d)) {
            // The input may differ from the run's trace and still bind, but only to these same
            // values; a record with any other sector or flag means the binder took its values from
            // the text unchecked.
            if (d.track02_sector != 1248 || d.lba != 4257 || d.bytes != 2048 || d.flags[2] != 1 || d.zero) std::abort();
        } else if (!all_zero(d)) {
            std::abort();
        }
    }
    VeskarV1E009ConsumerBinding c;
    if (veskar_v1_raw_loader_trace_bind_game_e009_consumer(&destination, text.c_str(), bytes, image.size, md5, &c)) {
        // The code bytes are compared with those of the good consumer, so two different accepted
        // traces cannot yield different code.
        if (std::memcmp(c.code, consumer.code, sizeof c.code) != 0 || c.value[0] != 0xF9) std::abort();
    } else if (!all_zero(c)) {
        std::abort();
    }
    VeskarV1E009NextParameters n;
    if (veskar_v1_raw_loader_trace_bind_game_e009_next_parameters(&consumer, text.c_str(), &n)) {
        static const uint8_t block[8] = {0x00, 0x20, 0x00, 0x10, 0x00, 0x06, 0xF8, 0xFE};
        if (std::memcmp(n.parameters, block, 8) != 0 || n.transfer_pc != 0x3836) std::abort();
    } else if (!all_zero(n)) {
        std::abort();
    }
    // The VDC binders with the input as the generation VDC trace (as the
    // CD state trace each would walk the writer's whole VDC trace per run).
    const uint8_t *vram = reinterpret_cast<const uint8_t *>(run.vram_generation6.data());
    VeskarV1E009VdcPayload p;
    if (veskar_v1_raw_loader_trace_bind_game_e009_vdc_payload(&next, run.cd_state.c_str(), text.c_str(), bytes,
                                                               image.size, vram, run.vram_generation6.size(), md5,
                                                               &p)) {
        if (p.data_bytes != 8192 || p.data_fnv1a != 0x4859675D || p.track02_sector != 2009) std::abort();
    } else if (!all_zero(p)) {
        std::abort();
    }
    // The good payload is built once from the writer's own VDC trace, as input for the
    // presentation binder. The binder's return value is dropped here; r starts zeroed, so a
    // refusal shows up as ok being 0 in the check that follows.
    static const VeskarV1E009VdcPayload payload = [&] {
        VeskarV1E009VdcPayload r{};
        veskar_v1_raw_loader_trace_bind_game_e009_vdc_payload(&next, run.cd_state.c_str(), run.generation_vdc.c_str(),
                                                              bytes, image.size, vram, run.vram_generation6.size(),
                                                              md5, &r);
        return r;
    }();
    if (!payload.ok) std::abort();
    // The pointer is valid only while the string lives and is unchanged; it is used here on
    // members of run, never on a temporary.
    const auto u8 = [](const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); };
    // One record serves both presentation calls. If the first call binds, the second starts with a
    // filled record, so a refusal there must clear old contents too.
    VeskarV1E009VdcPresentation v;
    if (veskar_v1_raw_loader_trace_bind_game_e009_vdc_presentation(
            &payload, text.c_str(), run.vdc_state_generation7.c_str(), vram, run.vram_generation6.size(),
            u8(run.vram_generation7), run.vram_generation7.size(), u8(run.palette_generation7),
            run.palette_generation7.size(), bytes, image.size, md5, &v)) {
        if (v.vram_word_writes != 1024 || v.nonzero_pixels != 3373 || v.code_sector != 1232) std::abort();
    } else if (!all_zero(v)) {
        std::abort();
    }
    // The VDC state file fuzzed instead, with the writer's trace.
    if (veskar_v1_raw_loader_trace_bind_game_e009_vdc_presentation(
            &payload, run.generation_vdc.c_str(), text.c_str(), vram, run.vram_generation6.size(),
            u8(run.vram_generation7), run.vram_generation7.size(), u8(run.palette_generation7),
            run.palette_generation7.size(), bytes, image.size, md5, &v)) {
        // Here the trace is the writer's own and only the state file varies, so the write count
        // must be the one that trace gives, whatever the input holds.
        if (v.vdc_writes != 2187) std::abort();
    } else if (!all_zero(v)) {
        std::abort();
    }
    // Same pattern as the payload: a good record from the run's own files, which the generation 49
    // binder needs as its predecessor.
    static const VeskarV1E009VdcPresentation presentation = [&] {
        VeskarV1E009VdcPresentation r{};
        veskar_v1_raw_loader_trace_bind_game_e009_vdc_presentation(
            &payload, run.generation_vdc.c_str(), run.vdc_state_generation7.c_str(), vram,
            run.vram_generation6.size(), u8(run.vram_generation7), run.vram_generation7.size(),
            u8(run.palette_generation7), run.palette_generation7.size(), bytes, image.size, md5, &r);
        return r;
    }();
    if (!presentation.ok) std::abort();
    // Only the VDC trace is fuzzed; the CD state trace and the presentation stay good, so a
    // refusal can come only from the input.
    VeskarV1Generation49Graphics g;
    if (veskar_v1_raw_loader_trace_bind_game_generation49_graphics(&presentation, run.cd_state.c_str(), text.c_str(),
                                                                   bytes, image.size, md5, &g)) {
        if (g.data_bytes != 24576 || g.data_fnv1a != 0x01551F76 || g.track02_sector != 1613) std::abort();
    } else if (!all_zero(g)) {
        std::abort();
    }
    // Built after the fuzzed call because only the generation 51 binder below reads it.
    static const VeskarV1Generation49Graphics generation49 = [&] {
        VeskarV1Generation49Graphics r{};
        veskar_v1_raw_loader_trace_bind_game_generation49_graphics(&presentation, run.cd_state.c_str(),
                                                                   run.generation_vdc.c_str(), bytes, image.size,
                                                                   md5, &r);
        return r;
    }();
    if (!generation49.ok) std::abort();
    // The last link, so no good copy is kept. The state, VRAM, palette and SAT snapshots are the
    // run's own, and the input is just the trace.
    VeskarV1Generation51Frame f;
    if (veskar_v1_raw_loader_trace_bind_game_generation51_frame(
            &generation49, text.c_str(), run.vdc_state_generation51.c_str(),
            reinterpret_cast<const uint8_t *>(run.vram_generation51.data()), run.vram_generation51.size(),
            reinterpret_cast<const uint8_t *>(run.palette_generation51.data()), run.palette_generation51.size(),
            reinterpret_cast<const uint8_t *>(run.sat_generation51.data()), run.sat_generation51.size(), bytes,
            image.size, md5, &f)) {
        // The total and writer_classes[3] must match exactly, while writer_classes[2] has only a
        // lower bound: 2048 passes and 2047 aborts.
        if (f.vdc_writes != 54842 || f.writer_classes[3] != 2048 || f.writer_classes[2] < 2048) std::abort();
    } else if (!all_zero(f)) {
        std::abort();
    }
    return 0;
}
