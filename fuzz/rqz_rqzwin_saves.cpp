// Feeds arbitrary bytes to the readers of rqzwin saves of title B: the
// first-block classification, body verification in every timer layout,
// the extended prefix's features, data map, DSA section and tail, the
// appended pool's validation, lookups and tracing record, the saved
// dungeon tail with its legacy candidate and resume checks, and the save
// classification with its DSA-corpus receipt, so that no damaged save can
// make them read outside the bytes, loop without end or leak.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "rqz_v1_rqzwin_dungeon_tail.h"
#include "rqz_v1_rqzwin_save.h"
#include "rqz_v1_rqzwin_save_loader_boundary.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

template <typename T>
std::unique_ptr<T> make() {
    return std::unique_ptr<T>(new T());
}

void pool_reads(const RqzV1RqzwinBody *body, uint32_t kind) {
    const int valid = rqz_v1_rqzwin_512_validate_appended_expool_tail(body);
    check(valid == 0 || valid == 1);
    if (body->remainder_length == 0) check(valid == 1);
    const uint8_t *data = nullptr;
    size_t n = 0;
    for (uint32_t k : {kind, (uint32_t)RQZWIN_KIND_DSA_TRACES, 0x09000000u}) {
        if (rqz_v1_rqzwin_512_appended_expool_locate_record(body, k, &data, &n)) {
            check(data >= body->remainder && data + n <= body->remainder + body->remainder_copied);
        } else {
            check(data == nullptr && n == 0);
        }
    }
    RqzV1RqzwinDsaTracing tracing;
    const int t = rqz_v1_rqzwin_512_inspect_appended_dsa_tracing(body, &tracing);
    check(t == 0 || t == -5);
    check(tracing.inspected == 1);
}

void tail_reads(const uint8_t *tail, size_t size, uint8_t flags, const RqzV1RqzwinBody *body) {
    RqzV1RqzwinTailPrefix prefix;
    const int p = rqz_v1_rqzwin_dungeon_tail_parse_prefix(tail, size, flags, &prefix);
    check(p <= 0 && p >= -8);
    if (p == 0) {
        check(prefix.end <= size);
        RqzV1RqzwinTailDatabases dbs;
        const int d = rqz_v1_rqzwin_dungeon_tail_parse_databases(tail, size, &prefix, (uint8_t)(flags ^ 64), flags,
                                                                 0, &dbs);
        if (d == 0) check((uint64_t)dbs.map_data_end + 2 == size);
    }
    RqzV1RqzwinTailCandidate *candidate = nullptr;
    const int c = rqz_v1_rqzwin_dungeon_tail_prepare_legacy_candidate(tail, size, &candidate);
    check((c == 0) == (candidate != nullptr));
    if (candidate) {
        check(rqz_v1_rqzwin_dungeon_tail_candidate_matches_source_tail(candidate, tail, size) == 1);
        RqzV1RqzwinTailIdentity id;
        check(rqz_v1_rqzwin_dungeon_tail_candidate_identity(candidate, &id) == 1);
        if (body) {
            RqzV1RqzwinLegacyResume resume;
            const int r = rqz_v1_rqzwin_dungeon_tail_prepare_legacy_resume(candidate, body, tail, size, &resume);
            check(r == 0 || r == -6);
            check((r == 0) == (resume.present == 1));
        }
        RqzV1Dungeon taken;
        if (rqz_v1_rqzwin_dungeon_tail_take_legacy_candidate_dungeon(candidate, &taken)) rqz_v1_dungeon_free(&taken);
        rqz_v1_rqzwin_dungeon_tail_discard_legacy_candidate(candidate);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1u << 20)) return 0;
    const uint8_t selector = size ? data[size - 1] : 0;

    RqzV1RqzwinFirstBlock fb;
    const int cls = rqz_v1_rqzwin_512_xor_pad_classify(data, size, &fb);
    check(cls == 0 || cls == -2);
    check(fb.verdict >= 0 && fb.verdict <= 2);

    auto body = make<RqzV1RqzwinBody>();
    for (int r : {10, 12, 16}) {
        const RqzV1RqzwinVerifyResult v = rqz_v1_rqzwin_512_verify_save_body(data, size, r, body.get());
        check(v.code <= 0 && v.code >= -4);
        if (v.code == 0) {
            check(v.end >= data && v.end <= data + size);
            check(body->timers_kept <= RQZWIN_TIMERS_KEPT && body->item16_kept <= RQZWIN_ITEM16_KEPT);
        }
    }
    const RqzV1RqzwinVerifyResult legacy = rqz_v1_rqzwin_512_verify_save_body_legacy_layouts(data, size, body.get());
    if (legacy.code == 0) {
        pool_reads(body.get(), (uint32_t)selector << 24);
        tail_reads(legacy.end, (size_t)(data + size - legacy.end), selector, body.get());
    }

    RqzV1RqzwinExtendedFeatures features;
    const int f = rqz_v1_rqzwin_512_inspect_extended_features(data, size, &features);
    check(f >= -5 && f <= 3);
    RqzV1RqzwinDataMapEntry map[64];
    size_t count = 0;
    rqz_v1_rqzwin_512_inspect_extended_data_map(data, size, map, 64, &count, nullptr);
    check(count <= 64);
    RqzV1RqzwinDsaSection dsa;
    const int d = rqz_v1_rqzwin_512_inspect_extended_dsa_section(data, size, &dsa, nullptr);
    if (d == 0) check(dsa.end <= size);
    auto tail = make<RqzV1RqzwinExtendedTail>();
    const int t = rqz_v1_rqzwin_512_inspect_extended_tail(data, size, tail.get(), nullptr, nullptr);
    if (t == 0) {
        check(tail->body_offset <= size);
        const RqzV1RqzwinVerifyResult v =
            rqz_v1_rqzwin_512_verify_save_body(data + tail->body_offset, size - tail->body_offset, 0, body.get());
        if (v.code == 0) pool_reads(body.get(), selector);
    }
    tail_reads(data, size, selector, nullptr);

    static const char *const names[] = {"RQZGAME.DAT", "rqzgame3.dat", "TKSAVE.BAK", "other.sav"};
    const char *name = names[selector & 3];
    auto classification = make<RqzV1SaveClassification>();
    static const uint8_t nothing = 0;
    const int s = rqz_v1_rqzwin_save_loader_boundary_classify(name, size ? data : &nothing, size, classification.get());
    check(s == 0);
    check(classification->shape >= 0 && classification->shape < RQZ_SHAPE_COUNT);
    check(classification->decision != nullptr);
    auto receipt = make<RqzV1DsaCorpusReceipt>();
    const int rc = rqz_v1_rqzwin_save_loader_boundary_dsa_corpus_receipt(name, size ? data : &nothing, size,
                                                                         receipt.get());
    check(rc == 0 || rc == 1);
    check(receipt->ready == rc && receipt->decision != nullptr);
    return 0;
}
