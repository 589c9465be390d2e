// Title D's loader intake gates on fuzzed records: the input fills an
// observation and the 2,048 record bytes, then flips chosen bytes of the
// records between the gates. A filled record carries its status phrase and
// bytes that give its hashes; a refused one is left clear.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/core/gk_fnv.h"
#include "veskar/trace/veskar_v1_loader_intake.h"

namespace {

bool all_zero(const void *p, size_t n) {
    const unsigned char *b = static_cast<const unsigned char *>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i]) return false;
    return true;
}

// Flips one byte of a record at a position the input picks.
void flip(const uint8_t *&data, size_t &size, void *record, size_t n) {
    if (size < 3) return;
    const size_t at = ((size_t)data[0] << 8 | data[1]) % n;
    static_cast<uint8_t *>(record)[at] ^= data[2];
    data += 3;
    size -= 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint8_t record[2048] = {};
    const size_t take = size < sizeof record ? size : sizeof record;
    std::memcpy(record, data, take);
    data += take;
    size -= take;
    VeskarV1LoaderIntakeObservation o{1, 1, 2, 2898, 276, 0x3800, 2048, 1, gk_fnv1a32(record, sizeof record)};
    flip(data, size, &o, sizeof o);
    VeskarV1LoaderIntakeReceipt r;
    auto p = std::make_unique<VeskarV1LoaderIntakePayload>();
    auto e = std::make_unique<VeskarV1LoaderIntakeLevelEnvelope>();
    auto q = std::make_unique<VeskarV1LoaderIntakePostEnvelope>();
    VeskarV1LoaderIntakeSemanticGate g;
    if (!veskar_v1_track02_loader_intake_observe(&o, &r)) {
        if (!all_zero(&r, sizeof r)) std::abort();
        return 0;
    }
    if (!r.status || r.sector != 2898) std::abort();
    if (!veskar_v1_track02_loader_intake_handoff_complete_payload(&r, record, sizeof record, p.get())) {
        if (!all_zero(p.get(), sizeof *p)) std::abort();
        return 0;
    }
    const uint32_t level = gk_fnv1a32(record + 276, 876), post = gk_fnv1a32(record + 1152, 896);
    if (!veskar_v1_track02_loader_intake_handoff_level_envelope(p.get(), 276, 876, level, e.get()) ||
        !veskar_v1_track02_loader_intake_handoff_initial_level_post_envelope(p.get(), post, q.get()))
        return 0;
    flip(data, size, p.get(), offsetof(VeskarV1LoaderIntakePayload, status));
    flip(data, size, e.get(), offsetof(VeskarV1LoaderIntakeLevelEnvelope, status));
    flip(data, size, q.get(), offsetof(VeskarV1LoaderIntakePostEnvelope, reserved));
    if (veskar_v1_track02_loader_intake_semantic_gate(p.get(), e.get(), q.get(), &g)) {
        if (!g.status || gk_fnv1a32(p->record, 2048) != g.payload_hash || gk_fnv1a32(e->bytes, 876) != g.level_hash ||
            gk_fnv1a32(q->bytes, 896) != g.post_hash || std::memcmp(e->bytes, p->record + 276, 876) != 0 ||
            std::memcmp(q->bytes, p->record + 1152, 896) != 0)
            std::abort();
        VeskarV1LoaderConsumerRecord c{};
        const size_t n = size < sizeof c ? size : sizeof c;
        std::memcpy(&c, data, n);
        VeskarV1LoaderConsumerGate cg;
        VeskarV1LoaderGrammarGate gg;
        const int consumer = veskar_v1_track02_loader_intake_post3800_consumer_semantic_gate(&g, &c, &cg);
        const int grammar = veskar_v1_track02_loader_intake_object_dungeon_consumer_grammar_gate(&g, &c, &gg);
        // The two split on the later consumer flags: never both.
        if ((consumer && grammar) || (!consumer && !all_zero(&cg, sizeof cg)) ||
            (!grammar && !all_zero(&gg, sizeof gg)))
            std::abort();
    } else if (!all_zero(&g, sizeof g)) {
        std::abort();
    }
    return 0;
}
