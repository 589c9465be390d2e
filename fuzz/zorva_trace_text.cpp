// Feeds bytes to title E's key=value trace readers: a value found for a key
// fits its buffer, is non-empty and lies in the text; the hexadecimal and
// digest tests agree with their rules on the value. Then, against an engine
// with the synthetic level 1 loaded once, the bytes replace one value of a
// trace written from the engine's own target (or stand as the whole text,
// or as the raw log) for every admission: each answers 0 or 1 with a
// status in its range, and a refused text leaves the engine's records as
// they were.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "zorva/tools/zorva_capture_checks.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/tools/zorva_trace_admissions.h"
#include "support/zorva_trace_writer.h"

namespace {

// Aborting makes a broken rule end the run as a crash on the current input, and unlike assert it
// still works when NDEBUG is defined.
void check(bool ok) {
    if (!ok) std::abort();
}

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Built once and reused by later inputs, which read the targets, entry and manifest as fixed
// reference data; only the engine's trace_admissions are reset between uses.
struct Loaded {
    gktest::TempDir dir;
    gktest::ZorvaEditionPaths paths;
    gktest::ScopedTestCatalogue catalogue;
    // The engine starts as all-zero bytes from calloc with no constructor run, and the
    // constructor's first check catches a failed allocation before anything uses the pointer.
    ZorvaEngine *engine = static_cast<ZorvaEngine *>(std::calloc(1, sizeof(ZorvaEngine)));
    ZorvaV1SalCaptureTarget sal{};
    ZorvaV1SlevCaptureTarget slev{};
    ZorvaV1Structure2DescriptorCaptureTarget descriptor{};
    std::unique_ptr<ZorvaV1Structure1fTransformCaptureTarget> transform =
        std::make_unique<ZorvaV1Structure1fTransformCaptureTarget>();
    int entry = -1;
    std::string manifest;
    Loaded() {
        std::string error;
        check(engine && gktest::write_zorva_edition(dir.path(), &paths, &error));
        check(catalogue.install(gktest::synthetic_zorva_catalogue_text(), &error));
        check(zorva_v1_init(engine, paths.extracted.c_str()) == 0);
        engine->game.started = 1;
        check(zorva_v1_load_level(engine, 1) == 0);
        check(zorva_v1_engine_build_sal_capture_target(engine, 0x02, &sal) == 1);
        check(zorva_v1_engine_build_slev_capture_target(engine, &slev) == 1);
        check(zorva_v1_engine_build_structure2_descriptor_capture_target(engine, 0, &descriptor) == 1);
        // The loop stops at the first object whose build returns 1, so the last write to transform
        // is the successful one and it belongs to entry. If no object qualifies, entry stays -1
        // and the check below aborts.
        for (int i = 0; i < engine->level->object_count && entry < 0; ++i)
            if (zorva_v1_engine_build_structure1f_transform_capture_target(engine, i,
                                                                           transform.get()) == 1)
                entry = i;
        check(entry >= 0);
        const std::string path = dir.file("manifest.txt");
        // A separate target receives this call's output, so transform keeps what the loop built.
        // The manifest text is then read back from the file the engine wrote.
        auto written = std::make_unique<ZorvaV1Structure1fTransformCaptureTarget>();
        check(zorva_v1_engine_write_structure1f_direct_face_capture_target(engine, entry,
                                                                           path.c_str(),
                                                                           written.get()) == 1);
        check(gktest::read_file(path, &manifest));
    }
};

Loaded &loaded() {
    // The object is never deleted, so the destructors of its temporary directory and catalogue do
    // not run at exit. The static pointer makes construction happen on the first call only.
    static Loaded *l = new Loaded();  // kept for the whole run
    return *l;
}

void readers(const uint8_t *data, size_t size) {
    const char *text = reinterpret_cast<const char *>(data);
    static const char *const keys[] = {"level", "slev_sha256", "frame", ""};
    for (const char *key : keys) {
        // Capacity 1 has room for the terminator alone, so any success there aborts, since n would
        // have to be both above 0 and below 1. 17 fits 16 hexadecimal digits plus the terminator,
        // 65 fits a 64-character digest, and 512 is the whole buffer.
        for (size_t capacity : {(size_t)1, (size_t)17, (size_t)65, (size_t)512}) {
            char out[512];
            if (!zorva_v1_slev_trace_value(text, size, key, out, capacity)) continue;
            // strnlen stops at the capacity, so a value left without a terminator shows up as n ==
            // capacity instead of being read past its end. memmem takes lengths, so zero bytes in
            // the input do not cut the search short.
            const size_t n = strnlen(out, capacity);
            if (n == 0 || n >= capacity || !memmem(data, size, out, n)) std::abort();
            // v stays 0 unless the 64-bit reader accepts the value, so a nonzero value taken by
            // the 32-bit reader alone also aborts. For "1f" both must give 31.
            uint64_t v = 0;
            if (zorva_v1_slev_trace_hex_u64(out, &v) && n > 16) std::abort();
            uint32_t w = 0;
            if (zorva_v1_slev_trace_hex_u32(out, &w) && v != w) std::abort();
            if (zorva_v1_slev_trace_is_sha256(out) && n != 64) std::abort();
        }
    }
    size_t at = 0;
    // The needle is the input's own first bytes, at most four, so a true occurrence exists at
    // offset 0.
    const std::string needle(text, size < 4 ? size : 4);
    if (zorva_v1_slev_raw_trace_find(data, size, needle.c_str(), &at) &&
        std::memcmp(data + at, needle.c_str(), needle.size()) != 0)
        std::abort();
}

// The admissions on one text and raw log: results 0 or 1 agreeing with the
// statuses, and the engine's records kept unless a text was admitted.
void admissions(Loaded &l, const std::string &text, const std::string &raw) {
    ZorvaEngine *e = l.engine;
    std::memset(&e->trace_admissions, 0, sizeof e->trace_admissions);
    // Taken after the reset, this snapshot is the zeroed state, and it serves both the SAL and the
    // SLEV refusal checks.
    const ZorvaTraceAdmissions before = e->trace_admissions;
    auto unchanged = [&] {
        return std::memcmp(&before, &e->trace_admissions, sizeof before) == 0;
    };
    ZorvaV1SalTraceAdmission sal;
    const int s = zorva_v1_engine_admit_sal_driver_trace_with_raw(e, text.data(), text.size(),
                                                                  u8(raw), raw.size(), &sal);
    check((s == 1) == (sal.status == 3) && sal.status >= 0 && sal.status <= 3);
    check(s == 1 ? sal.raw_trace_bound && sal.raw_trace_fnv1a64 != 0 : unchanged());
    ZorvaV1SalDispatchEvidence sd;
    const int d = zorva_v1_build_sal_dispatch_evidence(e, u8(raw), raw.size(), &sd);
    // Each step depends on the one before: evidence may succeed only if the trace was admitted,
    // and consumption only if the evidence succeeded. With s == 0, a d of 1 aborts.
    check((d == 1) == (sd.status == 3) && (s == 1 || d == 0));
    ZorvaV1SalTraceConsumption sc;
    const int c = zorva_v1_engine_consume_sal_driver_trace(e, &sc);
    check((c == 1) == (sc.status == 3) && (d == 1 || c == 0));

    // Records left by an admitted SAL trace would differ from the snapshot and make a refused SLEV
    // text look like a change, so they are cleared first.
    std::memset(&e->trace_admissions, 0, sizeof e->trace_admissions);
    ZorvaV1SlevTraceAdmission slev;
    const int v = zorva_v1_engine_admit_slev_execution_trace_with_raw(e, text.data(), text.size(),
                                                                      u8(raw), raw.size(), &slev);
    // Success is status 3 although the range runs to 4, so 4 must come with a result other than 1.
    check((v == 1) == (slev.status == 3) && slev.status >= 0 && slev.status <= 4);
    check(v == 1 || unchanged());
    ZorvaV1SlevDispatchEvidence vd;
    const int vdr = zorva_v1_build_slev_dispatch_evidence(e, u8(raw), raw.size(), &vd);
    check((vdr == 1) == (vd.status == 3) && (v == 1 || vdr == 0));
    ZorvaV1SlevTraceConsumption vc;
    check(zorva_v1_engine_consume_slev_execution_trace(e, &vc) == (vc.status == 3 ? 1 : 0));

    // Without promote, the structure-2 admission must never reach status 5, however good the text;
    // with it, 5 is allowed and must match a result of 1.
    for (int promote : {0, 1}) {
        ZorvaV1Structure2TraceAdmission s2;
        const int r = zorva_v1_engine_admit_structure2_descriptor_capture_trace(
            e, 0, text.data(), text.size(), u8(raw), raw.size(), promote, &s2);
        check(r == (s2.status == 5 ? 1 : 0) && s2.status >= 0 && s2.status <= 5 &&
              (s2.status != 5 || promote));
        ZorvaV1TransformTraceAdmission t;
        const int tr = zorva_v1_engine_admit_structure1f_transform_capture_trace(
            e, l.entry, text.data(), text.size(), u8(raw), raw.size(), u8(raw), raw.size(), promote,
            &t);
        // The lower bound is 1 here, so a status left at 0 aborts even when the trace is refused.
        check(tr == (t.status == 5 ? 1 : 0) && t.status >= 1 && t.status <= 5);
    }
    ZorvaV1MaterialTraceAdmission m;
    // This admission must refuse with status 1 for every text and log, even with promote set.
    check(zorva_v1_engine_admit_structure1a_structure3_material_capture_trace(
              e, 0, 0, 0, text.data(), text.size(), u8(raw), raw.size(), 1, &m) == 0 &&
          m.status == 1);
    ZorvaV1TransformAttestation a;
    const int at = zorva_v1_engine_parse_structure1f_transform_trace_attestation(
        e, l.entry, text.data(), text.size(), u8(raw), raw.size(), u8(raw), raw.size(), &a);
    check(at == (a.status == 4 ? 1 : 0) && a.status >= 1 && a.status <= 4);
    ZorvaV1DirectFaceManifestReceipt mr;
    const int mf = zorva_v1_engine_consume_structure1f_direct_face_capture_manifest(
        e, l.entry, text.data(), text.size(), &mr);
    check(mf == (mr.status == 3 ? 1 : 0) && mr.status >= 1 && mr.status <= 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    readers(data, size);
    if (size < 2) return 0;
    Loaded &l = loaded();
    const std::string bytes(reinterpret_cast<const char *>(data) + 2, size - 2);
    // The first byte picks the trace and how the bytes enter it, the second
    // the key whose value they replace.
    static const char *const keys[] = {
        "magic", "producer", "trace_sha256", "raw_map_selector", "level_index", "sal_offset",
        "canonical_sal_fnv1a64", "selector_dispatch_pc", "original_saturn_execution",
        "entry_pc", "task_body_pc", "callback_or_write_kind", "raw_trace_fnv1a64",
        "palette_candidate_present", "raw_trace_size", "face_ordinal", "vertex_indexes",
        "structure1a_table_offset", "transform_state_fnv1a64", "original_saturn_source_attested"};
    // The modulo keeps any byte inside the table of 20 keys: 25 picks index 5, sal_offset.
    const std::string key = keys[data[1] % (sizeof keys / sizeof keys[0])];
    const gktest::ZorvaSalTracePcs sal_pcs;
    const gktest::ZorvaSlevTracePcs slev_pcs;
    const std::string sal_raw = gktest::zorva_sal_raw_log(sal_pcs);
    const std::string slev_raw = gktest::zorva_slev_raw_log(l.slev, slev_pcs);
    const std::string plain_raw = "pc=06020000 transform\n";
    std::string text, raw;
    // Each trace is paired with the log it was written from, so the two agree until the input
    // alters one. A first byte of 9 gives 9 % 7 = 2, the structure-2 trace, with its high bit
    // clear, so a value in the text is replaced; 128 also gives 2 but swaps the log instead.
    switch (data[0] % 7) {
    case 0: text = gktest::zorva_sal_trace(l.sal, sal_pcs, &sal_raw), raw = sal_raw; break;
    case 1: text = gktest::zorva_slev_trace(l.slev, slev_pcs, &slev_raw), raw = slev_raw; break;
    case 2: text = gktest::zorva_structure2_trace(l.descriptor, plain_raw), raw = plain_raw; break;
    case 3: text = gktest::zorva_transform_trace(*l.transform, plain_raw, plain_raw), raw = plain_raw; break;
    case 4: text = gktest::zorva_transform_attestation(*l.transform, plain_raw, plain_raw), raw = plain_raw; break;
    case 5: text = l.manifest, raw = plain_raw; break;
    default: text = bytes, raw = bytes; break;
    }
    // Remainder 6 is left out because text and log are already the raw bytes there.
    if (data[0] % 7 != 6) {
        if (data[0] & 0x80)
            raw = bytes;  // the bytes as the raw log of an unchanged text
        else
            text = gktest::zorva_trace_with(text, key, bytes);
    }
    admissions(l, text, raw);
    return 0;
}
