/*
 * Builds the bytes of capture artifacts, and the targets, witnesses and triples that go with them.
 * A layout function turns an admission or target into header fields at fixed offsets;
 * zorva_artifact_bytes then writes header, payload and tail, working out the payload's length and
 * digest unless the layout gives its own. For owner materials the steps chain: a seed makes a
 * target, the target a capture, and captures make the triples. The campaign artifact has its own
 * writer, with a 32-byte header and a table of entries. Numbers are stored high byte first.
 */
#include "support/zorva_capture_artifacts.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace gktest {

namespace {

// High word first. The buffer must already reach at + 8, as nothing here makes it grow.
void put64(std::vector<uint8_t> &b, size_t at, uint64_t v) {
    gk_put_be32(b.data() + at, (uint32_t)(v >> 32));
    gk_put_be32(b.data() + at + 4, (uint32_t)v);
}

uint64_t digest(const void *p, size_t n) {
    return zorva_v1_tools_fnv1a64(static_cast<const uint8_t *>(p), n);
}

}  // namespace

// Finds a field by its header offset so that a caller can change its value in place. An offset
// that no field has aborts at once. The reference stops being valid if the field list is resized.
ZorvaArtifactField &ZorvaArtifactLayout::at(uint32_t offset) {
    for (ZorvaArtifactField &f : fields)
        if (f.offset == offset) return f;
    std::abort();
}

std::vector<uint8_t> zorva_artifact_bytes(const ZorvaArtifactLayout &s) {
    // The magic, version and header size fill the first 16 bytes, so the buffer is never smaller.
    // A header_size of 8 still gives 16 bytes, while the stored size says 8.
    std::vector<uint8_t> b(s.header_size < 16 ? 16 : s.header_size, 0);
    // At most 8 bytes are copied; a shorter magic leaves zeros behind it.
    std::memcpy(b.data(), s.magic.data(), s.magic.size() < 8 ? s.magic.size() : 8);
    gk_put_be32(b.data() + 8, s.version);
    gk_put_be32(b.data() + 12, s.header_size);
    // Each field has to end inside the header. Where two overlap the later one wins, and the
    // payload's offset, length and digest are written after them all.
    for (const ZorvaArtifactField &f : s.fields) {
        // A width other than 8 stores the low 32 bits.
        if (f.width == 8)
            put64(b, f.offset, f.value);
        else
            gk_put_be32(b.data() + f.offset, (uint32_t)f.value);
    }
    // The payload is appended straight after the header whatever the delta is, so a nonzero delta
    // makes this field disagree with where the bytes are.
    gk_put_be32(b.data() + s.payload_offset_at, s.header_size + s.payload_offset_delta);
    // A given length or digest changes only the header field, not the payload written.
    gk_put_be32(b.data() + s.payload_length_at,
                s.length_given ? s.length : (uint32_t)s.payload.size());
    put64(b, s.payload_digest_at,
          s.digest_given ? s.digest : digest(s.payload.data(), s.payload.size()));
    b.insert(b.end(), s.payload.begin(), s.payload.end());
    // The tail is counted neither in the payload length nor in the digest.
    b.insert(b.end(), s.tail.begin(), s.tail.end());
    return b;
}

// The payload is left empty for the caller to fill.
ZorvaArtifactLayout zorva_slev_sal_artifact_layout(const ZorvaV1SlevSalStartupAdmission &e) {
    ZorvaArtifactLayout s;
    s.magic = "ZVSLSC01";
    s.header_size = 96;
    s.fields = {{16, 8, e.head.host.save_card},
                {24, 8, e.head.host.menu_bpk_host},
                {32, 8, e.head.host.save_card_length},
                {40, 8, e.digests[0]},
                {48, 8, e.digests[1]},
                {56, 8, e.digests[2]},
                {64, 8, e.digests[3]},
                {88, 8, e.task_body.row.digests[0]}};
    // The offset, length and digest take 4, 4 and 8 bytes, so they fill 72 to 87 and the last
    // field follows at 88.
    s.payload_offset_at = 72;
    s.payload_length_at = 76;
    s.payload_digest_at = 80;
    return s;
}

ZorvaArtifactLayout zorva_prs3_artifact_layout(const ZorvaV1Prs3MaterialAdmission &m) {
    ZorvaArtifactLayout s;
    s.magic = "ZVSPRS3M";
    s.header_size = 96;
    // The identity values go in backwards, [2] at 16 and [0] at 32. The last two fields are
    // constants and do not come from m.
    s.fields = {{16, 8, m.identity[2]}, {24, 8, m.identity[1]},    {32, 8, m.identity[0]},
                {40, 4, m.entry},       {44, 4, m.span[0]},        {48, 4, m.span[1]},
                {52, 4, m.size},        {56, 8, m.output_fnv1a64}, {80, 8, 0x5A5A},
                {88, 8, 0xA5A5}};
    s.payload_offset_at = 64;
    s.payload_length_at = 68;
    s.payload_digest_at = 72;
    return s;
}

ZorvaArtifactLayout zorva_vdp1_artifact_layout(const ZorvaV1Structure2FaceReplayTarget &t) {
    const ZorvaV1Structure2FaceDescriptorValues &d = t.descriptor;
    ZorvaArtifactLayout s;
    s.magic = "ZVSVDP1C";
    s.header_size = 136;
    // The list skips 88 to 103, where the payload's offset, length and digest go. The four fields
    // after the gap are constants.
    s.fields = {{16, 8, t.host_token},
                {24, 8, t.values[0]},
                {32, 8, t.values[1]},
                {40, 8, t.level_fnv1a64},
                {48, 8, t.level_bytes},
                {56, 8, d.texture_index},
                {64, 8, d.record_offset},
                {72, 8, d.pixel_size},
                {80, 8, d.record_fnv1a64},
                {104, 8, 1},
                {112, 8, 2},
                {120, 8, 3},
                {128, 8, 4}};
    s.payload_offset_at = 88;
    s.payload_length_at = 92;
    s.payload_digest_at = 96;
    return s;
}

ZorvaArtifactLayout zorva_topology_artifact_layout(const ZorvaV1Structure3TopologyReplayTarget &t) {
    const ZorvaV1Structure3TopologyDescriptorValues &d = t.descriptor;
    ZorvaArtifactLayout s;
    s.magic = "ZVS3TOP1";
    s.header_size = 124;
    // Fields are packed without padding, so 8-byte values start at 76, 84 and 100, which are not
    // multiples of 8. Aligning them would shift everything behind them.
    s.fields = {{16, 8, t.host_token},    {24, 8, t.values[0]},    {32, 8, t.values[1]},
                {40, 8, t.level_fnv1a64}, {48, 8, t.level_bytes},  {56, 4, d.entry},
                {60, 4, d.vertex_count},  {64, 4, d.face_vertex_count},   {68, 4, d.row_size},
                {72, 4, d.row_offset},     {76, 8, d.row_fnv1a64}, {84, 8, d.face_vertex_fnv1a64},
                {92, 4, d.success[0]},    {96, 4, d.success[1]},   {100, 8, d.normal_fnv1a64}};
    s.payload_offset_at = 108;
    s.payload_length_at = 112;
    // The digest ends at 124, exactly the header size.
    s.payload_digest_at = 116;
    return s;
}

ZorvaArtifactLayout zorva_owner_material_capture_layout(const ZorvaV1MaterialCaptureTarget &t,
                                                        const std::string &payload,
                                                        const std::string &trace) {
    const ZorvaV1Structure1aStructure3CaptureTarget &o = t.owner;
    const ZorvaV1Structure2DescriptorCaptureTarget &d = t.material.descriptor;
    // Signed values are widened with their sign, so -1 is stored as eight 0xFF bytes.
    auto s64 = [](int64_t v) { return (uint64_t)v; };
    ZorvaArtifactLayout s;
    s.magic = "ZVS1OMC1";
    s.header_size = 160;
    // The trace appears only as its digest and length; its text is not part of the artifact, so
    // whoever checks it needs the trace separately.
    s.fields = {
        {16, 8, s64(t.level_index)},
        {24, 8, t.material.digest},
        {32, 8, t.material.size},
        {40, 8, s64(o.owner_x)},
        {48, 8, s64(o.owner_y)},
        {56, 8, s64(o.structure1f_entry_index)},
        {64, 8, o.structure1a_index},
        {72, 8, o.target.entry_index},
        {80, 8, o.target.face_ordinal},
        {88, 8, o.target.face_row_fnv1a32},
        {96, 8, d.texture_index},
        {104, 8, d.record_digest},
        {112, 8, d.pixel_digest},
        {120, 8, d.colour_digest},
        {144, 8, digest(trace.data(), trace.size())},
        {152, 8, trace.size()},
    };
    s.payload_offset_at = 128;
    s.payload_length_at = 132;
    s.payload_digest_at = 136;
    // Unlike the other layouts, this one comes with its payload set.
    s.payload = payload;
    return s;
}

std::vector<uint8_t> zorva_owner_campaign_artifact(const ZorvaV1OwnerMaterialCampaign &c,
                                                   const ZorvaCampaignArtifactLayout &s) {
    // No more than 16 entries are read, whatever count the campaign claims.
    const uint32_t count = c.count <= 16 ? c.count : 16;
    // An entry is seven 8-byte values, 56 bytes. Entry 2 starts at 112 and its third value is at
    // 128.
    std::vector<uint8_t> entries(56 * (size_t)count, 0);
    for (uint32_t i = 0; i < count; ++i) {
        const ZorvaV1OwnerMaterialCampaignEntry &e = c.entries[i];
        const uint64_t values[7] = {
            e.level,           e.source_fnv1a64, e.descriptor_fnv1a64, e.face_row_fnv1a32,
            e.capture_fnv1a64, e.trace_fnv1a64,  e.trace_length};
        for (int k = 0; k < 7; ++k) put64(entries, 56 * (size_t)i + 8 * (size_t)k, values[k]);
    }
    std::vector<uint8_t> b(32, 0);
    std::memcpy(b.data(), "ZVS1OMC2", 8);
    gk_put_be32(b.data() + 8, s.version);
    gk_put_be32(b.data() + 12, s.header_size);
    // A given count changes only this field; the table keeps its real number of entries. The entry
    // size is likewise just written, and does not alter the 56-byte step.
    gk_put_be32(b.data() + 16, s.count_given ? s.count : count);
    gk_put_be32(b.data() + 20, s.entry_size);
    // Covers the entries alone, not the header or the tail.
    put64(b, 24, s.digest_given ? s.digest : digest(entries.data(), entries.size()));
    b.insert(b.end(), entries.begin(), entries.end());
    b.insert(b.end(), s.tail.begin(), s.tail.end());
    return b;
}

ZorvaV1MaterialCaptureTarget zorva_owner_material_target(int level, uint64_t seed,
                                                         bool builder_words) {
    ZorvaV1MaterialCaptureTarget t{};
    // The multiplier is odd, so different seeds give different values even though the product
    // wraps at 64 bits. Adding 1 keeps seed 0 from giving 0.
    const uint64_t k = 0x9E3779B97F4A7C15ull * (seed + 1);
    t.valid = 1;
    t.level_index = level;
    t.owner.valid = 1;
    // The level is stored in four places of the target, which are kept equal.
    t.owner.level_index = level;
    t.owner.owner_x = 3;
    t.owner.owner_y = 5;
    t.owner.structure1f_entry_index = 2;
    t.owner.structure1a_index = 7;
    t.owner.target.valid = 1;
    t.owner.target.level_index = level;
    t.owner.target.entry_index = 4;
    t.owner.target.face_ordinal = 1;
    // The low bit is forced on so that the hash is never 0.
    t.owner.target.face_row_fnv1a32 = (uint32_t)(k >> 7) | 1;
    ZorvaV1Structure3StaticMaterialCaptureTarget &m = t.material;
    m.ready = 1;
    m.level = level;
    m.size = 4096;
    // Each digest mixes in a different constant, so the four differ within one target as well as
    // between seeds.
    m.digest = k ^ 0x1111;
    m.descriptor.valid = 1;
    m.descriptor.texture_index = 6;
    m.descriptor.record_digest = k ^ 0x2222;
    m.descriptor.pixel_digest = k ^ 0x3333;
    m.descriptor.colour_digest = k ^ 0x4444;
    const uint32_t fixed[5] = {1, 1, 0, 1, 1};
    std::memcpy(t.fixed, fixed, sizeof fixed);
    // With builder_words the reserved words stay zero from the initialisation above.
    if (!builder_words) {
        t.reserved[0] = 1;
        t.reserved[2] = 1;
    }
    return t;
}

ZorvaV1OwnerMaterialCaptureWitness zorva_owner_material_witness(
    const ZorvaV1MaterialCaptureTarget &t) {
    ZorvaV1OwnerMaterialCaptureWitness w{};
    // Only the second and third words follow the target; the rest are fixed.
    const uint32_t words[12] = {
        4, (uint32_t)t.level_index, t.material.descriptor.texture_index, 1, 1, 1, 1, 1, 0, 1, 0, 1};
    std::memcpy(w.words, words, sizeof words);
    return w;
}

ZorvaOwnerCapture zorva_owner_material_capture(int level, uint64_t seed,
                                               const std::string &payload) {
    ZorvaOwnerCapture c;
    c.target = zorva_owner_material_target(level, seed);
    // The seed is part of the text, so each run's trace has its own contents.
    c.trace = "trace of run " + std::to_string(seed) + "\n";
    c.bytes = zorva_artifact_bytes(zorva_owner_material_capture_layout(c.target, payload, c.trace));
    // Runs the program's own admission on the bytes just built, so a triple carries its result and
    // not a hand-made one.
    zorva_v1_owner_material_capture_admit(&c.target, c.bytes.data(), c.bytes.size(), &c.admission);
    return c;
}

std::vector<ZorvaV1OwnerMaterialCampaignTriple> zorva_owner_material_triples(int n) {
    std::vector<ZorvaV1OwnerMaterialCampaignTriple> v((size_t)n);
    for (int i = 0; i < n; ++i) {
        // Levels go round from 0 to 15 while the seed keeps counting: item 16 is on level 0 again,
        // but its digests differ from item 0's.
        const ZorvaOwnerCapture c = zorva_owner_material_capture(i % 16, (uint64_t)i);
        v[(size_t)i] = {c.target, c.admission, zorva_owner_material_witness(c.target)};
    }
    return v;
}

}  // namespace gktest
