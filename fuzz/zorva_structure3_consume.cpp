// Feeds bytes to title E's structure-3 capture intake and consumption, on
// an engine with the synthetic level 1 loaded once: the input is cut into
// six lanes (its first six bytes give the cut points), the writer's
// manifest for the first structure-1f entry's face is made over those
// lanes, and the capture goes through the host intake and the consumption.
// The writer's good capture is consumed first; any refusal must leave it
// as the runtime source, and an accepted capture must become it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/world/zorva_structure1_scenes.h"
#include "zorva/tools/zorva_structure3_capture.h"
#include "support/zorva_structure3_capture_writer.h"
#include "zorva/tools/zorva_structure3_consume.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

struct Loaded {
    gktest::TempDir dir;
    gktest::ZorvaEditionPaths paths;
    gktest::ScopedTestCatalogue catalogue;
    ZorvaEngine *engine = static_cast<ZorvaEngine *>(std::calloc(1, sizeof(ZorvaEngine)));
    ZorvaV1Structure3CaptureTarget target{};
    Loaded() {
        std::string error;
        check(engine && gktest::write_zorva_edition(dir.path(), &paths, &error));
        check(catalogue.install(gktest::synthetic_zorva_catalogue_text(), &error));
        check(zorva_v1_init(engine, paths.extracted.c_str()) == 0);
        engine->game.started = 1;
        check(zorva_v1_load_level(engine, 1) == 0);
        auto transform = std::make_unique<ZorvaV1Structure1fTransformCaptureTarget>();
        for (int i = 0; i < engine->level->object_count; ++i) {
            if (zorva_v1_engine_build_structure1f_transform_capture_target(engine, i,
                                                                           transform.get()) == 1) {
                target = transform->packet.binding.target;
                break;
            }
        }
        check(target.valid);
    }
};

Loaded &loaded() {
    static Loaded *l = new Loaded();  // kept for the whole run
    return *l;
}

int consume(Loaded &l, const gktest::ZorvaStructure3CaptureFiles &files,
            const ZorvaV1Structure3Capture &capture) {
    const std::string manifest = gktest::zorva_structure3_manifest(l.target, files);
    ZorvaEngine *e = l.engine;
    ZorvaV1Structure3HostReceipt r;
    if (zorva_v1_dgn_structure3_capture_host_intake(e->level, e->level_bytes, e->level_size, 1,
                                                    manifest.data(), manifest.size(), &capture,
                                                    &r) != 1)
        return 0;
    return zorva_v1_engine_consume_structure3_capture(e, &r.manifest, &r.bind, &capture);
}

ZorvaV1Structure3Capture admitted(const gktest::ZorvaStructure3CaptureFiles &files) {
    ZorvaV1Structure3Capture c = gktest::zorva_structure3_capture_record(files);
    c.lanes_verified = c.trace_order_verified = c.admitted = 1;
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Loaded &l = loaded();
    static const gktest::ZorvaStructure3CaptureFiles good = gktest::zorva_structure3_capture_files();
    static const ZorvaV1Structure3Capture good_capture = admitted(good);
    if (!l.engine->capture_source.present) check(consume(l, good, good_capture) == 1);
    const uint64_t good_bundle = l.engine->capture_source.bundle_fnv1a64;
    if (size < 6) return 0;
    // Lanes cut from the input; a cut of 255 keeps the writer's lane (the
    // VRAM lane is too large to come from an input).
    gktest::ZorvaStructure3CaptureFiles files = good;
    size_t at = 6;
    for (int i = 0; i < 6; ++i) {
        const size_t take = data[i];
        if (take == 255) continue;
        const size_t n = take < size - at ? take : size - at;
        std::string lane(reinterpret_cast<const char *>(data + at), n);
        at += n;
        if (i == 2) {
            std::string vram = good.lanes[2];  // the input written over VRAM's first bytes
            vram.replace(0, lane.size(), lane);
            lane = vram;
        }
        files.lanes[i] = lane;
    }
    const ZorvaV1Structure3Capture capture = admitted(files);
    const int ok = consume(l, files, capture);
    const ZorvaV1Structure3CaptureSource &s = l.engine->capture_source;
    check(s.present == 1);
    if (ok) {
        check(s.bundle_fnv1a64 == capture.capture_bundle_fnv1a64 && s.span_sizes[5] == 32 &&
              s.span_sizes[2] == ZORVA_VDP1_VRAM_SIZE);
    } else {
        check(s.bundle_fnv1a64 == good_bundle);
    }
    // Back to the writer's capture for the next input.
    if (ok) check(consume(l, good, good_capture) == 1);
    return 0;
}
