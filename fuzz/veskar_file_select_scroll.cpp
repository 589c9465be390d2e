// Title D's file-select scroll binders on fuzzed text: the input as the
// scroll driver's RAM trace and as its control trace (the other trace, the
// code and RAM snapshots from the captured run's writer), and as the scroll
// transition's VDC trace and as each of its two state files (the writer's
// other inputs and snapshots). A binder answers 0 or 1; a bound record
// holds its fixed values, a refusal leaves it all zero; no frame buffer is
// kept.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/veskar_capture_run.h"
#include "support/veskar_file_select_scroll_run.h"
#include "support/veskar_row_catalogue.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_file_select.h"

namespace {

using gktest::veskar::all_zero;

const uint8_t *u(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

template <class T>
void accepted(T &r) {
    r.ok = 1;
    r.variant = 2;
    std::snprintf(r.track02_md5, sizeof r.track02_md5, "%s", veskar_v1_track02_md5_for_variant(2));
    for (uint32_t &f : r.flags) f = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const gktest::veskar::FileSelectScrollRun &scroll = gktest::veskar::file_select_scroll_run();

    VeskarV1FileSelectScrollTransition transition{};
    accepted(transition);
    transition.frames[1] = 8580;
    for (int as_control = 0; as_control < 2; ++as_control) {
        VeskarV1FileSelectScrollDriver d;
        const int bound = veskar_v1_raw_loader_trace_bind_file_select_scroll_driver(
            &transition, u(scroll.code), scroll.code.size(), u(scroll.ram), scroll.ram.size(),
            as_control ? scroll.scroll_ram_trace.c_str() : text.c_str(),
            as_control ? text.c_str() : scroll.scroll_control_trace.c_str(), &d);
        if (bound ? d.ok != 1 || d.transport_frame != 8580 || d.scroll_values[1] != 96 ||
                        d.second_phase_writers[1] != 0x4B20
                  : !all_zero(d))
            std::abort();
    }

    VeskarV1FileSelectTransport transport{};
    accepted(transport);
    transport.read_frame = 8580;
    transport.data_hash = 0xA8007F15u;
    transport.first_word = 0x0800;
    transport.last_word = 0x08FF;
    const gktest::veskar::FileSelectRun &run = gktest::veskar::file_select_run();
    const gktest::veskar::FileSelectSnapshots &s = gktest::veskar::file_select_snapshots();
    for (int as = 0; as < 3; ++as) {
        VeskarV1FileSelectScrollTransition t;
        const int bound = veskar_v1_raw_loader_trace_bind_file_select_scroll_transition(
            &transport, as == 0 ? text.c_str() : run.vdc.c_str(),
            as == 1 ? text.c_str() : run.state[0].c_str(), u(s.vram), s.vram.size(), u(s.palette),
            s.palette.size(), u(s.sat), s.sat.size(), as == 2 ? text.c_str() : run.state[2].c_str(),
            u(s.vram), s.vram.size(), u(s.palette), s.palette.size(), u(s.sat), s.sat.size(), &t);
        if (bound ? t.ok != 1 || t.differing != 12644 || t.differing_with_sprite != 0
                  : !all_zero(t))
            std::abort();
    }
    return 0;
}
