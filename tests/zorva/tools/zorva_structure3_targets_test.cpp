// Structure-3 capture targets on the synthetic LEV01.DGN and on variants
// of its bytes and level record: the faces' row digests, each refusal of
// the build and its failed-state record, the structure-1a/structure-3
// target's agreement with the level, campaigns and the files all three
// write (byte-exact text, temporary files, refused paths).
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_fnv.h"
#include "support/test_support.h"
#include "support/zorva_disc_files.h"
#include "zorva/formats/zorva_level.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/tools/zorva_structure3_targets.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

uint32_t be32(const std::string &b, size_t at) {
    return (uint32_t)(uint8_t)b[at] << 24 | (uint32_t)(uint8_t)b[at + 1] << 16 |
           (uint32_t)(uint8_t)b[at + 2] << 8 | (uint8_t)b[at + 3];
}
void put16(std::string &b, size_t at, uint16_t v) {
    b[at] = (char)(v >> 8);
    b[at + 1] = (char)v;
}
void put32(std::string &b, size_t at, uint32_t v) {
    put16(b, at, (uint16_t)(v >> 16));
    put16(b, at + 2, (uint16_t)v);
}

uint32_t fnv32(const std::string &bytes) {
    uint32_t h = 0x811C9DC5u;
    for (char c : bytes) h = gk_fnv1a32_byte(h, (uint8_t)c);
    return h;
}

std::vector<std::string> files_in(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (const dirent *e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

class ZorvaStructure3Targets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(zorva_v1_level_load(level_.get(), u8(bytes_), bytes_.size(), 1), 0);
        payload_ = (size_t)level_->structure3_census.file_offset;
    }
    // Payload-relative offsets of entry e, read as the file holds them.
    uint32_t entry(int e) const { return be32(bytes_, payload_ + 4 + 4 * (size_t)e); }
    uint32_t table(int e, int at) const { return be32(bytes_, payload_ + entry(e) + at); }
    std::string vertex_row(int e, int v) const {
        return bytes_.substr(payload_ + table(e, 8) + 12 * (size_t)v, 12);
    }
    size_t face_row(int e, int f) const { return payload_ + table(e, 16) + 12 * (size_t)f; }
    int build(const ZorvaLevel *level, const std::string &bytes, int e, int f,
              ZorvaV1Structure3CaptureTarget *out) const {
        return zorva_v1_dgn_structure3_capture_target_build(level, u8(bytes), bytes.size(), 1, 1, e,
                                                            f, out);
    }
    static ZorvaV1Structure3CaptureTarget failed_state() {
        ZorvaV1Structure3CaptureTarget t{};
        t.level_index = -1;
        t.capture_only = 1;
        return t;
    }

    const std::string bytes_ = gktest::zorva_disc_file("LEV01.DGN");
    std::unique_ptr<ZorvaLevel> level_ = std::make_unique<ZorvaLevel>();
    size_t payload_ = 0;
    gktest::TempDir dir_;
};

TEST_F(ZorvaStructure3Targets, FacesHashTheirRows) {
    // Entry 0 is a quad, entry 2 a triangle (third index = fourth).
    std::string repeat_first = bytes_;
    put16(repeat_first, face_row(0, 0) + 6, 0);
    struct Case {
        const char *name;
        const std::string &bytes;
        int entry, face;
        std::vector<int> vertices;
    } cases[] = {
        {"quad", bytes_, 0, 0, {0, 1, 2, 3}},
        {"triangle", bytes_, 2, 0, {0, 1, 2}},
        {"fourth index repeats the first", repeat_first, 0, 0, {0, 1, 2, 0}},
        {"second face of entry 1", bytes_, 1, 1, {3, 2, 1, 0}},
    };
    for (const Case &c : cases) {
        ZorvaV1Structure3CaptureTarget t;
        ASSERT_EQ(build(level_.get(), c.bytes, c.entry, c.face, &t), 1) << c.name;
        std::string rows;
        for (int v : c.vertices) rows += vertex_row(c.entry, v);
        EXPECT_EQ(rows.size(), c.vertices.size() * 12) << c.name;
        EXPECT_EQ(t.referenced_vertex_rows_fnv1a32, fnv32(rows)) << c.name;
        EXPECT_EQ(t.face_row_fnv1a32, fnv32(c.bytes.substr(face_row(c.entry, c.face), 12)))
            << c.name;
        EXPECT_EQ(t.normal_row_fnv1a32,
                  fnv32(c.bytes.substr(payload_ + table(c.entry, 20) + 12 * (size_t)c.face, 12)))
            << c.name;
        EXPECT_EQ(t.fill_selector, (uint16_t)((uint8_t)c.bytes[face_row(c.entry, c.face) + 10] << 8 |
                                              (uint8_t)c.bytes[face_row(c.entry, c.face) + 11]))
            << c.name;
        EXPECT_EQ(t.dgn_fnv1a64, zorva_v1_tools_fnv1a64(u8(c.bytes), c.bytes.size())) << c.name;
        EXPECT_EQ(t.structure3_payload_fnv1a32, level_->structure3_census.fnv1a32) << c.name;
        EXPECT_EQ(t.typed_mesh_corpus_fnv1a32, 0xD3F42B1Fu) << c.name;
        EXPECT_EQ(t.entry_byte_offset, entry(c.entry)) << c.name;
        EXPECT_EQ(t.vertex_byte_offset, table(c.entry, 8)) << c.name;
        EXPECT_EQ(t.normal_byte_offset, table(c.entry, 20)) << c.name;
        EXPECT_EQ(t.level_index, 1) << c.name;
        EXPECT_EQ(t.valid, 1u) << c.name;
        EXPECT_EQ(t.original_saturn_capture_required, 1u) << c.name;
        EXPECT_EQ(t.decoder_or_renderer_authorized, 0u) << c.name;
    }
}

TEST_F(ZorvaStructure3Targets, RefusalsLeaveTheFailedStateRecord) {
    const uint32_t capacity = (uint32_t)level_->structure3_census.capacity;
    // A copy of entry 0's header at the payload's end, 40 or 39 bytes
    // before it, with entry 0's directory word pointing there.
    auto header_at_end = [&](uint32_t left) {
        std::string b = bytes_;
        const uint32_t at = capacity - left;
        b.replace(payload_ + at, 40 < left ? 40 : left, bytes_.substr(payload_ + entry(0), 40 < left ? 40 : left));
        put32(b, payload_ + 4, at);
        return b;
    };
    std::string index_at_count = bytes_;
    put16(index_at_count, face_row(0, 0) + 2, 4);  // entry 0 has four vertices
    std::string vertex_table_short = bytes_;
    put32(vertex_table_short, payload_ + entry(2) + 8, capacity - 24);  // two rows left of three
    std::string normal_per_vertex = bytes_;
    // One normal row per face: entry 1's two fit only at the very end.
    put32(normal_per_vertex, payload_ + entry(1) + 20, capacity - 12);
    const std::string header40 = header_at_end(40), header39 = header_at_end(39);
    struct Case {
        const char *name;
        const std::string *bytes;
        std::function<void(ZorvaLevel &)> edit;
        int entry, face, result;
    } cases[] = {
        {"entry header with 40 bytes left", &header40, nullptr, 0, 0, 1},
        {"entry header with 39 bytes left", &header39, nullptr, 0, 0, 0},
        {"vertex index equal to the vertex count", &index_at_count, nullptr, 0, 0, 0},
        {"face ordinal equal to the face count", &bytes_, nullptr, 1, 2, 0},
        {"entry index equal to the entry count", &bytes_, nullptr, 3, 0, 0},
        {"negative face", &bytes_, nullptr, 0, -1, 0},
        {"vertex table one row short", &vertex_table_short, nullptr, 2, 0, 0},
        {"normal table one row short", &normal_per_vertex, nullptr, 1, 0, 0},
        {"payload of 4 bytes", &bytes_, [](ZorvaLevel &l) { l.structure3_census.capacity = 4; }, 0, 0, 0},
        {"payload of 7 bytes", &bytes_, [](ZorvaLevel &l) { l.structure3_census.capacity = 7; }, 0, 0, 0},
        {"payload of 3 bytes", &bytes_, [](ZorvaLevel &l) { l.structure3_census.capacity = 3; }, 0, 0, 0},
        {"payload past the file", &bytes_,
         [&](ZorvaLevel &l) { l.structure3_census.capacity = (int32_t)(bytes_.size() - payload_ + 1); }, 0, 0, 0},
        {"face normals not proven", &bytes_,
         [](ZorvaLevel &l) { l.structure3_face_normal_pairs.normal_pairs_ready = 0; }, 0, 0, 0},
        {"vertex vectors not proven", &bytes_,
         [](ZorvaLevel &l) { l.structure3_vectors.vectors_ready = 0; }, 0, 0, 0},
    };
    auto level = std::make_unique<ZorvaLevel>();
    for (const Case &c : cases) {
        *level = *level_;
        if (c.edit) c.edit(*level);
        ZorvaV1Structure3CaptureTarget t;
        std::memset(&t, 0xA5, sizeof t);
        EXPECT_EQ(build(level.get(), *c.bytes, c.entry, c.face, &t), c.result) << c.name;
        if (c.result == 0) {
            const ZorvaV1Structure3CaptureTarget failed = failed_state();
            EXPECT_EQ(std::memcmp(&t, &failed, sizeof t), 0) << c.name;
        } else {
            EXPECT_EQ(t.entry_byte_offset, capacity - 40) << c.name;
        }
    }
    // The caller's word that the bytes are the verified ones, and the
    // arguments themselves.
    ZorvaV1Structure3CaptureTarget t;
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_target_build(level_.get(), u8(bytes_), bytes_.size(),
                                                           1, 0, 0, 0, &t),
              0);
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_target_build(level_.get(), u8(bytes_), bytes_.size(),
                                                           -1, 1, 0, 0, &t),
              0);
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_target_build(nullptr, u8(bytes_), bytes_.size(), 1,
                                                           1, 0, 0, &t),
              0);
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_target_build(level_.get(), u8(bytes_), bytes_.size(),
                                                           1, 1, 0, 0, nullptr),
              0);
    // Level 16 builds; campaigns refuse it.
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_target_build(level_.get(), u8(bytes_), bytes_.size(),
                                                           16, 1, 0, 0, &t),
              1);
}

TEST_F(ZorvaStructure3Targets, ADigestOfZeroIsFilledButNotValid) {
    const uint64_t zero = 0, known = 0x1234;
    ZorvaV1Structure3CaptureTarget t;
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_target_build_digested(
                  level_.get(), u8(bytes_), bytes_.size(), 1, 1, 0, 0, &zero, &t),
              0);
    EXPECT_EQ(t.valid, 0u);
    EXPECT_EQ(t.level_index, 1);
    EXPECT_NE(t.face_row_fnv1a32, 0u);
    EXPECT_EQ(t.original_saturn_capture_required, 1u);
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_target_write(dir_.file("t").c_str(), &t), 0);
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_target_build_digested(
                  level_.get(), u8(bytes_), bytes_.size(), 1, 1, 0, 0, &known, &t),
              1);
    EXPECT_EQ(t.dgn_fnv1a64, known);
}

ZorvaV1Structure1aStructure3Candidate candidate_of(const ZorvaLevel &l, int entry) {
    const ZorvaLevelObject &o = l.objects[entry];
    ZorvaV1Structure1aStructure3Candidate c{};
    c.structure1f_entry_index = entry;
    c.owner_x = o.owner_x;
    c.owner_y = o.owner_y;
    c.structure1f_family = o.family;
    c.structure1f_tag = o.tag;
    c.structure1f_face_selector = o.face_selector;
    c.structure1a_index = o.structure1a_index;
    c.valid = 1;
    c.structure1a_kind = l.models[o.structure1a_index][0];
    c.proof[0] = c.proof[1] = 1;
    c.structure3_model_index = o.model;
    c.z_rotation = o.transform_selector;
    c.structure3_payload_size = (uint32_t)l.structure3_census.capacity;
    c.structure3_payload_fnv1a32 = l.structure3_census.fnv1a32;
    return c;
}

int first_wall(const ZorvaLevel &l) {
    for (int i = 0; i < l.object_count; ++i)
        if (l.objects[i].family >= 3 && l.objects[i].relation_resolved) return i;
    return -1;
}

TEST_F(ZorvaStructure3Targets, Structure1aTargetAgreesWithTheLevel) {
    const int wall = first_wall(*level_);
    ASSERT_GE(wall, 0);
    const ZorvaV1Structure1aStructure3Candidate good = candidate_of(*level_, wall);
    const int model = good.structure3_model_index, face = good.structure1f_face_selector;
    ZorvaV1Structure1aStructure3CaptureTarget t;
    ASSERT_EQ(zorva_v1_dgn_structure1a_structure3_capture_target_build(
                  level_.get(), u8(bytes_), bytes_.size(), 1, 1, &good, model, face, &t),
              1);
    EXPECT_EQ(t.target.valid, 1u);
    EXPECT_EQ(t.structure3_entry_mapping_proven, 0u);

    using Edit = std::function<void(ZorvaV1Structure1aStructure3Candidate &)>;
    const struct {
        const char *name;
        Edit edit;
    } cases[] = {
        {"entry index", [](auto &c) { c.structure1f_entry_index += 1; }},
        {"entry index past the count",
         [&](auto &c) { c.structure1f_entry_index = level_->object_count; }},
        {"owner x", [](auto &c) { c.owner_x += 1; }},
        {"owner y", [](auto &c) { c.owner_y += 1; }},
        {"family", [](auto &c) { c.structure1f_family += 1; }},
        {"tag", [](auto &c) { c.structure1f_tag ^= 1; }},
        {"face selector", [](auto &c) { c.structure1f_face_selector ^= 1; }},
        {"structure-1a index", [](auto &c) { c.structure1a_index ^= 1; }},
        {"structure-1a kind", [](auto &c) { c.structure1a_kind ^= 1; }},
        {"model index", [](auto &c) { c.structure3_model_index ^= 1; }},
        {"z rotation", [](auto &c) { c.z_rotation ^= 1; }},
        {"payload size", [](auto &c) { c.structure3_payload_size += 1; }},
        {"payload digest", [](auto &c) { c.structure3_payload_fnv1a32 ^= 1; }},
        {"not valid", [](auto &c) { c.valid = 0; }},
        {"first proof", [](auto &c) { c.proof[0] = 0; }},
        {"second proof", [](auto &c) { c.proof[1] = 0; }},
        {"first block", [](auto &c) { c.blocked[0] = 1; }},
        {"second block", [](auto &c) { c.blocked[1] = 1; }},
    };
    for (const auto &k : cases) {
        ZorvaV1Structure1aStructure3Candidate c = good;
        k.edit(c);
        EXPECT_EQ(zorva_v1_dgn_structure1a_structure3_capture_target_build(
                      level_.get(), u8(bytes_), bytes_.size(), 1, 1, &c, model, face, &t),
                  0)
            << k.name;
        EXPECT_EQ(t.valid, 0u) << k.name;
        EXPECT_EQ(t.level_index, -1) << k.name;
        EXPECT_EQ(t.capture_only, 1u) << k.name;
    }
    // The owned model's face must build too.
    EXPECT_EQ(zorva_v1_dgn_structure1a_structure3_capture_target_build(
                  level_.get(), u8(bytes_), bytes_.size(), 1, 1, &good, model, 9, &t),
              0);
    EXPECT_EQ(t.target.level_index, -1);

    // The level's own word counts, even when the candidate restates it:
    // an entry below the wall families, one the load never placed, a
    // structure-1a table that was not proven.
    const struct {
        const char *name;
        std::function<void(ZorvaLevel &, ZorvaV1Structure1aStructure3Candidate &)> edit;
    } level_cases[] = {
        {"family 2", [&](ZorvaLevel &l, auto &c) { l.objects[wall].family = c.structure1f_family = 2; }},
        {"entry not placed", [&](ZorvaLevel &l, auto &) { l.objects[wall].relation_resolved = 0; }},
        {"structure-1a table not proven", [](ZorvaLevel &l, auto &) { l.models_copied = 0; }},
    };
    auto level = std::make_unique<ZorvaLevel>();
    for (const auto &k : level_cases) {
        *level = *level_;
        ZorvaV1Structure1aStructure3Candidate c = good;
        k.edit(*level, c);
        EXPECT_EQ(zorva_v1_dgn_structure1a_structure3_capture_target_build(
                      level.get(), u8(bytes_), bytes_.size(), 1, 1, &c, model, face, &t),
                  0)
            << k.name;
        EXPECT_EQ(t.valid, 0u) << k.name;
    }
}

std::string read_all(const std::string &path) {
    std::string s;
    EXPECT_TRUE(gktest::read_file(path, &s)) << path;
    return s;
}

TEST_F(ZorvaStructure3Targets, FilesAreByteExact) {
    ZorvaV1Structure3CaptureTarget t;
    ASSERT_EQ(build(level_.get(), bytes_, 1, 1, &t), 1);
    t.dgn_fnv1a64 = 0x00000000ABCDEF01ull;  // written without leading zeros
    const std::string target = dir_.file("target.txt");
    ASSERT_EQ(zorva_v1_dgn_structure3_capture_target_write(target.c_str(), &t), 1);
    char expected[2048];
    std::snprintf(expected, sizeof expected,
                  "ZORVA_STRUCTURE3_SATURN_CAPTURE_TARGET_V1\nlevel_index=1\ndgn_fnv1a64=abcdef01\n"
                  "structure3_payload_fnv1a32=%x\ntyped_mesh_corpus_fnv1a32=d3f42b1f\n"
                  "entry_index=1\nface_ordinal=1\nface_row_fnv1a32=%x\n"
                  "referenced_vertex_rows_fnv1a32=%x\nnormal_row_fnv1a32=%x\nfill_selector=%x\n"
                  "entry_byte_offset=%x\nvertex_byte_offset=%x\nface_byte_offset=%x\n"
                  "normal_byte_offset=%x\nvertex_count=4\nface_count=2\n"
                  "capture_manifest_magic=ZORVA_STRUCTURE3_SATURN_CAPTURE_V1\n"
                  "required_lanes=texture_span,palette_state,vdp1_state,transform_state,"
                  "normal_culling_state,vdp1_command\n"
                  "original_saturn_capture_required=1\nno_draw_only=1\n",
                  t.structure3_payload_fnv1a32, t.face_row_fnv1a32,
                  t.referenced_vertex_rows_fnv1a32, t.normal_row_fnv1a32, t.fill_selector,
                  entry(1), table(1, 8), table(1, 16), table(1, 20));
    EXPECT_EQ(read_all(target), expected);

    const int wall = first_wall(*level_);
    ASSERT_GE(wall, 0);
    const ZorvaV1Structure1aStructure3Candidate c = candidate_of(*level_, wall);
    ZorvaV1Structure1aStructure3CaptureTarget s;
    ASSERT_EQ(zorva_v1_dgn_structure1a_structure3_capture_target_build(
                  level_.get(), u8(bytes_), bytes_.size(), 1, 1, &c, c.structure3_model_index,
                  c.structure1f_face_selector, &s),
              1);
    const std::string owned = dir_.file("owned.txt");
    ASSERT_EQ(zorva_v1_dgn_structure1a_structure3_capture_target_write(owned.c_str(), &s), 1);
    const ZorvaV1Structure3CaptureTarget &e = s.target;
    std::snprintf(
        expected, sizeof expected,
        "ZORVA_STRUCTURE1A_STRUCTURE3_SATURN_CAPTURE_TARGET_V1\nlevel_index=1\nowner_x=%x\n"
        "owner_y=%x\nstructure1f_entry_index=%x\nstructure1f_family=%x\nstructure1f_tag=%x\n"
        "structure1f_face_selector=%x\nstructure1a_index=%x\nstructure1a_kind=%x\n"
        "structure3_model_index=%x\nz_rotation=%x\nstructure3_payload_fnv1a32=%x\n"
        "structure3_entry_mapping_proven=0\nstructure3_entry_index=%x\nface_ordinal=%x\n"
        "face_row_fnv1a32=%x\nnormal_row_fnv1a32=%x\nentry_byte_offset=%x\n"
        "vertex_byte_offset=%x\nface_byte_offset=%x\nnormal_byte_offset=%x\nvertex_count=%x\n"
        "face_count=%x\ncapture_manifest_magic=ZORVA_STRUCTURE3_SATURN_CAPTURE_V1\n"
        "original_saturn_capture_required=1\nno_draw_only=1\n",
        (unsigned)c.owner_x, (unsigned)c.owner_y, (unsigned)wall, (unsigned)c.structure1f_family,
        c.structure1f_tag, c.structure1f_face_selector, c.structure1a_index, c.structure1a_kind,
        c.structure3_model_index, c.z_rotation, c.structure3_payload_fnv1a32, e.entry_index,
        e.face_ordinal, e.face_row_fnv1a32, e.normal_row_fnv1a32, e.entry_byte_offset,
        e.vertex_byte_offset, e.face_byte_offset, e.normal_byte_offset, e.vertex_count,
        e.face_count);
    EXPECT_EQ(read_all(owned), expected);
    EXPECT_EQ(read_all(owned).find("referenced_vertex"), std::string::npos);

    // Records the writers refuse create nothing.
    ZorvaV1Structure3CaptureTarget authorized = t;
    authorized.decoder_or_renderer_authorized = 1;
    ZorvaV1Structure1aStructure3CaptureTarget proven = s;
    proven.structure3_entry_mapping_proven = 1;
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_target_write(dir_.file("a").c_str(), &authorized), 0);
    EXPECT_EQ(zorva_v1_dgn_structure1a_structure3_capture_target_write(dir_.file("b").c_str(), &proven),
              0);
    EXPECT_EQ(files_in(dir_.path()).size(), 2u);
}

TEST_F(ZorvaStructure3Targets, Campaigns) {
    ZorvaV1Structure3CaptureTarget a, b, level16;
    ASSERT_EQ(build(level_.get(), bytes_, 0, 0, &a), 1);
    ASSERT_EQ(build(level_.get(), bytes_, 1, 1, &b), 1);
    ASSERT_EQ(zorva_v1_dgn_structure3_capture_target_build(level_.get(), u8(bytes_), bytes_.size(),
                                                           16, 1, 0, 0, &level16),
              1);
    ZorvaV1Structure3CaptureCampaign ab, ba, twice, empty;
    for (auto *c : {&ab, &ba, &twice, &empty}) zorva_v1_dgn_structure3_capture_campaign_init(c);
    EXPECT_EQ(ab.ordered_target_fnv1a64, ZORVA_TOOLS_FNV64_START);
    ASSERT_EQ(zorva_v1_dgn_structure3_capture_campaign_add_target(&ab, &a), 1);
    ASSERT_EQ(zorva_v1_dgn_structure3_capture_campaign_add_target(&ab, &b), 1);
    ASSERT_EQ(zorva_v1_dgn_structure3_capture_campaign_add_target(&ba, &b), 1);
    ASSERT_EQ(zorva_v1_dgn_structure3_capture_campaign_add_target(&ba, &a), 1);
    EXPECT_NE(ab.ordered_target_fnv1a64, ba.ordered_target_fnv1a64);
    EXPECT_NE(ab.source_identity_fnv1a64, ba.source_identity_fnv1a64);
    EXPECT_EQ(ab.target_count, 2);
    EXPECT_EQ(ab.level_mask, 2u);
    ASSERT_EQ(zorva_v1_dgn_structure3_capture_campaign_add_target(&twice, &a), 1);
    ASSERT_EQ(zorva_v1_dgn_structure3_capture_campaign_add_target(&twice, &a), 1);
    EXPECT_EQ(twice.target_count, 2);

    // The chained digest, by hand: each field as four bytes, low first.
    uint64_t ordered = ZORVA_TOOLS_FNV64_START;
    for (uint32_t v : {1u, 0u, 0u, a.face_row_fnv1a32, a.referenced_vertex_rows_fnv1a32,
                       a.normal_row_fnv1a32, (uint32_t)a.fill_selector}) {
        const uint8_t le[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
        ordered = zorva_v1_fnv1a64_continue(ordered, le, 4);
    }
    ZorvaV1Structure3CaptureCampaign one;
    zorva_v1_dgn_structure3_capture_campaign_init(&one);
    ASSERT_EQ(zorva_v1_dgn_structure3_capture_campaign_add_target(&one, &a), 1);
    EXPECT_EQ(one.ordered_target_fnv1a64, ordered);
    const uint8_t le8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(fnv1a64_u64le(99, 0x0807060504030201ull), zorva_v1_fnv1a64_continue(99, le8, 8));

    // Refusals leave the campaign as it was.
    const ZorvaV1Structure3CaptureCampaign before = ab;
    ZorvaV1Structure3CaptureTarget invalid = a;
    invalid.valid = 0;
    ZorvaV1Structure3CaptureTarget corpus = a;
    corpus.typed_mesh_corpus_fnv1a32 ^= 1;
    for (const auto *t : {&level16, &invalid, &corpus}) {
        EXPECT_EQ(zorva_v1_dgn_structure3_capture_campaign_add_target(&ab, t), 0);
        EXPECT_EQ(std::memcmp(&ab, &before, sizeof ab), 0);
    }

    const std::string path = dir_.file("campaign.txt");
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_campaign_write(path.c_str(), &empty), 0);
    EXPECT_TRUE(files_in(dir_.path()).empty());
    ASSERT_EQ(zorva_v1_dgn_structure3_capture_campaign_write(path.c_str(), &ab), 1);
    char expected[1024];
    std::snprintf(expected, sizeof expected,
                  "ZORVA_STRUCTURE3_SATURN_CAPTURE_CAMPAIGN_V1\ntarget_count=2\nlevel_mask=2\n"
                  "ordered_target_fnv1a64=%016llx\nsource_identity_fnv1a64=%016llx\n"
                  "typed_mesh_corpus_fnv1a32=d3f42b1f\nstructure1a_model_entry_mapping_proven=0\n"
                  "original_saturn_capture_required=1\nno_draw_only=1\n"
                  "decoder_or_renderer_authorized=0\n",
                  (unsigned long long)ab.ordered_target_fnv1a64,
                  (unsigned long long)ab.source_identity_fnv1a64);
    EXPECT_EQ(read_all(path), expected);
    // Sixteen digits even for a small value.
    ZorvaV1Structure3CaptureCampaign small = ab;
    small.ordered_target_fnv1a64 = 0xABC;
    ASSERT_EQ(zorva_v1_dgn_structure3_capture_campaign_write(path.c_str(), &small), 1);
    EXPECT_NE(read_all(path).find("ordered_target_fnv1a64=0000000000000abc\n"), std::string::npos);
}

// The commit fails where a full disc would: closing the temporary file.
int fail_every_close(int step, const char *) { return step == ASSET_OUT_STEP_CLOSE ? 1 : 0; }

TEST_F(ZorvaStructure3Targets, FailedWritesKeepTheOldFile) {
    ZorvaV1Structure3CaptureTarget t;
    ASSERT_EQ(build(level_.get(), bytes_, 0, 0, &t), 1);
    ZorvaV1Structure3CaptureCampaign campaign;
    zorva_v1_dgn_structure3_capture_campaign_init(&campaign);
    ASSERT_EQ(zorva_v1_dgn_structure3_capture_campaign_add_target(&campaign, &t), 1);
    const std::string path = dir_.file("out.txt");
    ASSERT_TRUE(gktest::write_file(path, "the old file\n"));
    asset_out_file_set_fault_hook(fail_every_close);
    const int target_written = zorva_v1_dgn_structure3_capture_target_write(path.c_str(), &t);
    const int campaign_written =
        zorva_v1_dgn_structure3_capture_campaign_write(path.c_str(), &campaign);
    asset_out_file_set_fault_hook(nullptr);
    EXPECT_EQ(target_written, 0);
    EXPECT_EQ(campaign_written, 0);
    EXPECT_EQ(read_all(path), "the old file\n");
    EXPECT_EQ(files_in(dir_.path()), std::vector<std::string>{"out.txt"});

    // A target path whose "<path>.tmp.<pid>" would reach 1,024 bytes is
    // refused before anything is made; one a little shorter is written.
    std::string deep = dir_.path();
    while (deep.size() < 800) {
        deep += "/" + std::string(100, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    const std::string too_long = deep + "/" + std::string(1020 - deep.size() - 1, 'f');
    ASSERT_EQ(too_long.size(), 1020u);
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_target_write(too_long.c_str(), &t), 0);
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_campaign_write(too_long.c_str(), &campaign), 0);
    EXPECT_TRUE(files_in(deep).empty());
    const std::string fits = deep + "/" + std::string(1010 - deep.size() - 1, 'f');
    EXPECT_EQ(zorva_v1_dgn_structure3_capture_target_write(fits.c_str(), &t), 1);
}

}  // namespace
