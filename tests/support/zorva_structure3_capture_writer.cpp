/*
 * Makes one consistent set of capture lanes and derives the manifest, the attestation and the
 * in-memory record from it. Texture, table and command are generated first, copied into VDP1 VRAM
 * and also kept as lanes of their own. The text makers compute sizes and digests from the lanes
 * when called, so a test replaces a lane before calling them, not after. The last function is
 * separate: it supplies byte patches that plant SH-2 loads and their literals at fixed offsets in
 * a program file.
 */
#include "support/zorva_structure3_capture_writer.h"

#include <cinttypes>
#include <cstdio>

#include "shared/core/gk_bytes.h"
#include "support/test_support.h"
#include "zorva/tools/zorva_tk_bin_checks.h"
#include "zorva/formats/zorva_vdp1.h"

namespace gktest {

namespace {

using L = ZorvaStructure3CaptureLayout;

// Writes through this pointer cannot grow the string, so each buffer is created at its full size
// first.
uint8_t *at_byte(std::string &s, size_t at) { return reinterpret_cast<uint8_t *>(&s[at]); }
void le16_at(std::string &s, size_t at, uint16_t v) { gk_put_le16(at_byte(s, at), v); }
void be16_at(std::string &s, size_t at, uint16_t v) { gk_put_be16(at_byte(s, at), v); }
void be32_at(std::string &s, size_t at, uint32_t v) { gk_put_be32(at_byte(s, at), v); }

std::string be32_words(std::initializer_list<uint32_t> words) {
    std::string s(4 * words.size(), '\0');
    size_t at = 0;
    for (uint32_t w : words) {
        be32_at(s, at, w);
        at += 4;
    }
    return s;
}

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

uint64_t digest(const std::string &s) { return zorva_v1_tools_fnv1a64(u8(s), s.size()); }

}  // namespace

std::string zorva_structure3_command() {
    std::string c(32, '\0');
    le16_at(c, 0, 0x0000);                        // a normal sprite
    le16_at(c, 2, 0x0000);                        // link 0
    le16_at(c, 4, 0x0008);                        // colour mode 1: lookup table
    le16_at(c, 6, (uint16_t)(L::table_at / 8));   // the table's address
    le16_at(c, 8, (uint16_t)(L::texture_at / 8)); // the texture's address
    // The size word is 0x0108 for 8 x 8, and the addresses above come out as 0x600 and 0x400,
    // being counted in units of 8 bytes.
    le16_at(c, 10, (uint16_t)((L::width / 8) << 8 | L::height));
    // The eight coordinates are 3, 13, 23 up to 73, all different, so reading one in place of
    // another gives a different value. The last four bytes stay zero.
    for (int k = 0; k < 8; ++k) le16_at(c, 12 + 2 * k, (uint16_t)(10 * k + 3));
    return c;
}

std::string zorva_structure3_texture() {
    std::string t(L::width * L::height / 2, '\0');
    // The factor is odd, so none of the 32 bytes repeats: they begin 0x12, 0x47, 0x7C.
    for (size_t i = 0; i < t.size(); ++i) t[i] = (char)((i * 0x35 + 0x12) & 0xFF);
    return t;
}

std::array<uint16_t, 16> zorva_structure3_colour_codes() {
    std::array<uint16_t, 16> codes;
    for (uint16_t i = 0; i < 16; ++i) codes[i] = (uint16_t)(0x0100 + 17 * i);
    return codes;
}

ZorvaStructure3CaptureFiles zorva_structure3_capture_files() {
    ZorvaStructure3CaptureFiles f;
    const std::string command = zorva_structure3_command(), texture = zorva_structure3_texture();
    std::string table(32, '\0');
    const auto codes = zorva_structure3_colour_codes();
    for (int i = 0; i < 16; ++i) le16_at(table, 2 * i, codes[i]);
    std::string vram(ZORVA_VDP1_VRAM_SIZE, '\0');
    // The three pieces are 32 bytes each and lie 0x1000 apart, so they do not overlap, and
    // replacing equal lengths keeps the VRAM size. These offsets must be the ones the command
    // encodes.
    vram.replace(L::command_at, command.size(), command);
    vram.replace(L::texture_at, texture.size(), texture);
    vram.replace(L::table_at, table.size(), table);
    // The lane order is fixed: the manifest pairs its names with these by index. The explicit
    // lengths count the trailing control bytes, 16 + 2 and 8 + 1.
    f.lanes = {texture, table, vram, std::string("transform state \x01\x02", 18),
               std::string("culling \x03", 9), command};
    return f;
}

std::string zorva_structure3_manifest(const ZorvaV1Structure3CaptureTarget &t,
                                      const ZorvaStructure3CaptureFiles &f) {
    std::string m = "ZORVA_STRUCTURE3_SATURN_CAPTURE_V1\n";
    char line[128];
    const auto add = [&](const char *key, uint64_t v) {
        // Values are hexadecimal without a prefix, so the 32-byte texture gives
        // texture_span_bytes=20 and the first sequence, 10, is written as a.
        std::snprintf(line, sizeof line, "%s=%" PRIx64 "\n", key, v);
        m += line;
    };
    add("capture_session_fnv1a64", f.session);
    add("dgn_fnv1a64", t.dgn_fnv1a64);
    add("structure3_payload_fnv1a32", t.structure3_payload_fnv1a32);
    add("typed_mesh_corpus_fnv1a32", t.typed_mesh_corpus_fnv1a32);
    add("entry_index", t.entry_index);
    add("face_ordinal", t.face_ordinal);
    add("face_row_fnv1a32", t.face_row_fnv1a32);
    add("referenced_vertex_rows_fnv1a32", t.referenced_vertex_rows_fnv1a32);
    add("normal_row_fnv1a32", t.normal_row_fnv1a32);
    add("fill_selector", t.fill_selector);
    add("entry_byte_offset", t.entry_byte_offset);
    add("vertex_byte_offset", t.vertex_byte_offset);
    add("face_byte_offset", t.face_byte_offset);
    add("normal_byte_offset", t.normal_byte_offset);
    add("vertex_count", t.vertex_count);
    add("face_count", t.face_count);
    const char *const names[6] = {"texture_span",    "palette_state",        "vdp1_state",
                                  "transform_state", "normal_culling_state", "vdp1_command"};
    for (int i = 0; i < 6; ++i) {
        add((std::string(names[i]) + "_bytes").c_str(), f.lanes[i].size());
        add((std::string(names[i]) + "_fnv1a64").c_str(), digest(f.lanes[i]));
    }
    // The sequences follow in a loop of their own, after every size and digest pair, rather than
    // beside their lane.
    for (int i = 0; i < 6; ++i) add((std::string(names[i]) + "_sequence").c_str(), f.sequences[i]);
    add("first_sequence", f.first_sequence);
    add("last_sequence", f.last_sequence);
    return m;
}

ZorvaV1Structure3Capture zorva_structure3_capture_record(const ZorvaStructure3CaptureFiles &f) {
    ZorvaV1Structure3Capture c{};
    ZorvaV1Structure3CaptureManifest sequences{};
    for (int i = 0; i < 6; ++i) {
        // The record only borrows these bytes. The files object must outlive it, and changing a
        // lane afterwards can leave the pointer dangling and the digests stale.
        c.lanes[i] = {u8(f.lanes[i]), f.lanes[i].size()};
        sequences.lane_sequences[i] = f.sequences[i];
    }
    c.capture_session_fnv1a64 = f.session;
    // The lanes must be filled in before the bundle digest is taken. The local manifest serves
    // just the trace-order digest, and only its lane sequences are set.
    c.capture_bundle_fnv1a64 = capture_bundle_fnv1a64(c.lanes);
    c.capture_trace_order_fnv1a64 = capture_trace_order_fnv1a64(&sequences);
    return c;
}

std::string zorva_structure3_attestation(const ZorvaStructure3CaptureFiles &f) {
    const ZorvaV1Structure3Capture c = zorva_structure3_capture_record(f);
    char text[512];
    std::snprintf(text, sizeof text,
                  "ZORVA_STRUCTURE3_SATURN_PRODUCER_ATTESTATION_V1\n"
                  "producer_name=MEDNAFEN\ncapture_mode=SH2_VDP1_BUS_TRACE\n"
                  "original_saturn_execution=CLAIMED\nproducer_binary_fnv1a64=%" PRIx64
                  "\ncapture_session_fnv1a64=%" PRIx64 "\ncapture_bundle_fnv1a64=%" PRIx64
                  "\ncapture_trace_order_fnv1a64=%" PRIx64 "\n",
                  f.producer, f.session, c.capture_bundle_fnv1a64, c.capture_trace_order_fnv1a64);
    return text;
}

// Stops at the first failed write, leaving earlier files on disk and the later paths unset.
bool write_zorva_structure3_lanes(const std::string &folder, const ZorvaStructure3CaptureFiles &f,
                                  std::array<std::string, ZORVA_STRUCTURE3_LANES> *paths) {
    for (int i = 0; i < 6; ++i) {
        (*paths)[i] = folder + "/lane" + std::to_string(i) + ".bin";
        if (!write_file((*paths)[i], f.lanes[i])) return false;
    }
    return true;
}

std::vector<std::pair<size_t, std::string>> zorva_tk_bin_vdp1_patches() {
    std::vector<std::pair<size_t, std::string>> p;
    p.push_back({kZorvaTkRegisterTableAt,
                 be32_words({0x060967FC, 0x060972BC, 0x25D00000, 0x06097428, 0x060972C0,
                             0x25F80004, 0x0609747C, 0x25D00010})});
    p.push_back({kZorvaTkStatePoolAt,
                 be32_words({0x25D00002, 0x25D00004, 0x00008000, 0x25D00006, 0x25D00008,
                             0x0000FFFF, 0x25D0000A, 0x060972BA, 0x060972B6, 0x25C00000,
                             0x0609747C, 0x060972BC, 0x25D00000, 0x06097490, 0x060972B4,
                             0x060972B8, 0x0609748E, 0x060972C0, 0x060972C2})});
    // Twenty-one PC-relative long loads ahead of the pool, one word each:
    // the six register words, the VRAM base, and fourteen other words
    // (two of them loaded twice).
    const int words[21] = {0, 1, 3, 4, 6, 12, 9, 2, 5, 7, 8, 10, 11, 13, 14, 15, 16, 17, 18, 2, 5};
    std::string loads(2 * 21, '\0');
    const size_t first = kZorvaTkStatePoolAt - 0x100;
    for (int i = 0; i < 21; ++i) {
        const size_t at = first + 2 * (size_t)i;
        // An SH-2 long load counts in steps of 4 bytes from its own address rounded down to 4,
        // plus 4. The first load, at 0x7C300, reaches 0x7C400 with (0x7C400 - 0x7C304) / 4 = 0x3F
        // and becomes 0xD03F; the second becomes 0xD140. The result must fit in 8 bits, so the
        // loads have to stay close ahead of the pool.
        const size_t disp = (kZorvaTkStatePoolAt + 4 * (size_t)words[i] - ((at & ~(size_t)3) + 4)) / 4;
        be16_at(loads, 2 * (size_t)i, (uint16_t)(0xD000 | ((i % 16) << 8) | disp));
    }
    p.push_back({first, loads});
    std::string code(2 * 17, '\0');
    const uint16_t words_at_3b6[17] = {0xE102, 0xD038, 0xE600, 0xD438, 0xD336, 0xDD3A,
                                       0x2321, 0x2011, 0xE300, 0xD235, 0xD136, 0xD039,
                                       0x2121, 0xD235, 0x2231, 0xD336, 0x23D1};
    for (int i = 0; i < 17; ++i) be16_at(code, 2 * (size_t)i, words_at_3b6[i]);
    p.push_back({0x7D3B6, code});
    // The first word, 0xD234, loads from 0x7D3EC + 4 * 0x34 = 0x7D4BC, where the last patch puts
    // 0x25C00000. Likewise 0xD038 at 0x7D3B8 reads 0x7D49C, so code and literals cannot be moved
    // independently.
    p.push_back({0x7D3E8, std::string("\xD2\x34\x2E\x22", 4)});
    p.push_back({0x7D49C, be32_words({0x25D00004, 0x00008000, 0x25D00006, 0x25D00008, 0x0000FFFF,
                                      0x25D0000A})});
    p.push_back({0x7D4BC, be32_words({0x25C00000})});
    return p;
}

}  // namespace gktest
