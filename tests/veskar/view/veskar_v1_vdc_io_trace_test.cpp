// The VDC I/O trace: its two record forms, sequence and boundary rules, and
// the VRAM proof through the port model against a snapshot.
#include "veskar/view/veskar_v1_vdc_io_trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/test_support.h"

namespace {

// One byte written to one VDC port.
struct Port {
    unsigned address;  // low two bits: 0 select, 2 low byte, 3 high byte
    unsigned value;
};

// Writes every non-zero word of `vram` through the ports: select the write
// address register, set it, select the data register, write the word.
std::vector<Port> ports_for(const std::vector<uint8_t> &vram) {
    std::vector<Port> out;
    for (int a = 0; a < 32768; ++a) {
        // VRAM addresses count 16-bit words, so word a sits at byte offset 2 * a, low byte first.
        const unsigned w = gk_le16(&vram[2 * a]);
        // Zero words produce no write, and the proof still has to accept a snapshot in which
        // nearly all words are zero.
        if (!w) continue;
        // Six port writes for one word. Word 9600 is 0x2580 with value 0x0681, so the address goes
        // out as 0x80, 0x25 and the data as 0x81, 0x06. The high data byte comes last because
        // writing it is what stores the word in VRAM.
        out.insert(out.end(), {{0x1FE000, 0}, {0x1FE002, (unsigned)a & 0xFF},
                               {0x1FE003, (unsigned)a >> 8}, {0x1FE000, 2},
                               {0x1FE002, w & 0xFF}, {0x1FE003, w >> 8}});
    }
    return out;
}

// The long form adds a source sequence that runs 100 ahead, so both numbers rise by one per
// record. The logical address keeps only the two port bits, the physical one is written whole.
std::string record(unsigned seq, const Port &p, bool long_form) {
    char line[200];
    if (long_form) {
        std::snprintf(line, sizeof line,
                      "vdc_io_write sequence=%u source_sequence=%u timestamp=%u "
                      "logical_address=%x physical_address=%x value=%x writer_pc=e000 "
                      "writer_physical_pc=1fe000 a=0 x=1 y=2\n",
                      seq, seq + 100, seq * 3, 0x0000u + (p.address & 3), p.address, p.value);
    } else {
        std::snprintf(line, sizeof line,
                      "vdc_io_write sequence=%u timestamp=%u logical_address=%x "
                      "physical_address=%x value=%x writer_pc=e000 writer_physical_pc=1fe000 "
                      "a=0 x=1 y=2\n",
                      seq, seq * 3, 0x0000u + (p.address & 3), p.address, p.value);
    }
    return line;
}

std::string trace_text(const std::vector<Port> &ports, bool long_form, bool boundary) {
    std::string t = "GLIMMERAK_VESKAR_VDC_IO_TRACE_V1\nsource=mednafen-pce-instrumented-vdc-io\n";
    for (size_t i = 0; i < ports.size(); ++i) t += record((unsigned)i, ports[i], long_form);
    // The boundary carries the next sequence number, which equals the record count: 36 records run
    // from 0 to 35 and the boundary says 36.
    if (boundary) t += "vdc_snapshot_boundary sequence=" + std::to_string(ports.size()) +
                       " timestamp=99\n";
    return t;
}

class VeskarVdcIoTrace : public ::testing::Test {
protected:
    void SetUp() override {
        vram.assign(65536, 0);
        // The + 1 keeps word 0 from being zero, which would leave it out of the port list. The
        // cast wraps larger results: 9600 * 7 + 1 is 67201 and is stored as 1665.
        for (int a : {0, 1, 2, 4095, 9600, 32767}) gk_put_le16(&vram[2 * a], (uint16_t)(a * 7 + 1));
        // Has to follow the fill, since the port list is derived from the words in vram.
        ports = ports_for(vram);
        vram_path = dir.file("trace.vram");
        trace_path = dir.file("trace.vdc-io");
        ASSERT_TRUE(gktest::write_file(vram_path, std::string(vram.begin(), vram.end())));
    }
    int load(const std::string &text) {
        // The trace is reused from load to load, so the list of the one before is released first.
        // On the first call this frees the zeroed trace set up by the member initialiser.
        veskar_v1_mednafen_vdc_io_trace_free(&trace);
        EXPECT_TRUE(gktest::write_file(trace_path, text));
        return veskar_v1_mednafen_vdc_io_trace_load_file(trace_path.c_str(), &trace);
    }
    void TearDown() override { veskar_v1_mednafen_vdc_io_trace_free(&trace); }

    gktest::TempDir dir;
    std::vector<uint8_t> vram;
    std::vector<Port> ports;
    std::string vram_path, trace_path;
    VeskarV1VdcIoTrace trace = {};
};

TEST_F(VeskarVdcIoTrace, ACompleteTraceProvesItsSnapshot) {
    for (bool long_form : {false, true}) {
        ASSERT_EQ(load(trace_text(ports, long_form, true)), 1) << long_form;
        EXPECT_EQ(trace.status, 2);
        // Counts port writes, 36 here, while the proof below counts the 6 words they store.
        EXPECT_EQ(trace.write_count, ports.size());
        VeskarV1VramProof proof;
        EXPECT_EQ(veskar_v1_mednafen_vdc_io_verify_vram_snapshot(&trace, vram_path.c_str(), &proof), 1);
        EXPECT_EQ(proof.data_writes, 6u);
        EXPECT_EQ(proof.words_touched, 6u);
        EXPECT_EQ(proof.words_matching, 6u);
    }
    // One changed VRAM byte breaks the proof.
    std::vector<uint8_t> changed = vram;
    // Flips a bit in the low byte of word 9600. The trace stays loaded and only the snapshot file
    // changes, so exactly one word differs.
    changed[2 * 9600] ^= 1;
    ASSERT_TRUE(gktest::write_file(vram_path, std::string(changed.begin(), changed.end())));
    VeskarV1VramProof proof;
    EXPECT_EQ(veskar_v1_mednafen_vdc_io_verify_vram_snapshot(&trace, vram_path.c_str(), &proof), 0);
    EXPECT_EQ(proof.words_differing, 1u);
    // The right contents again but two bytes short, so the size is the reason for the refusal.
    ASSERT_TRUE(gktest::write_file(vram_path, std::string(vram.begin(), vram.end() - 2)));
    EXPECT_EQ(veskar_v1_mednafen_vdc_io_verify_vram_snapshot(&trace, vram_path.c_str(), &proof), 0);
}

TEST_F(VeskarVdcIoTrace, WithoutABoundaryItParsesButProvesNothing) {
    ASSERT_EQ(load(trace_text(ports, false, false)), 1);
    EXPECT_EQ(trace.status, 2);
    EXPECT_EQ(trace.boundary_found, 0u);
    // The proof output may be null.
    EXPECT_EQ(veskar_v1_mednafen_vdc_io_verify_vram_snapshot(&trace, vram_path.c_str(), nullptr), 0);
}

TEST_F(VeskarVdcIoTrace, MalformedTracesAreRefused) {
    const std::string good = trace_text(ports, false, true);
    const std::string header = "GLIMMERAK_VESKAR_VDC_IO_TRACE_V1\nsource=mednafen-pce-instrumented-vdc-io\n";
    // Sequence numbers run on correctly here; what is refused is a long record followed by a short
    // one.
    std::string switched = header + record(0, ports[0], true) + record(1, ports[1], false);
    std::string skipped = header + record(0, ports[0], false) + record(2, ports[1], false);
    std::string source_gap = header + record(0, ports[0], true);
    std::string second = record(1, ports[1], true);
    // The sequence stays 0, 1 while the source sequence jumps from 100 to 102, so its own
    // continuity check is what must refuse. The 19 is the length of the replaced text.
    second.replace(second.find("source_sequence=101"), 19, "source_sequence=102");
    source_gap += second;
    // 0x100 does not fit the single byte a port write carries.
    std::string wide_value = header + record(0, {0x1FE002, 0x100}, false);
    // The extra record has the number that would come next, 36, so its place after the boundary is
    // all that is wrong.
    std::string after_boundary = good + record((unsigned)ports.size(), ports[0], false);
    std::string wrong_boundary =
        trace_text(ports, false, false) + "vdc_snapshot_boundary sequence=1 timestamp=0\n";
    std::string trailing = header + record(0, ports[0], false);
    // Puts one blank before the line end.
    trailing.insert(trailing.size() - 1, " ");
    std::string long_line = header + std::string(600, 'v') + "\n";
    const std::string cases[] = {switched, skipped,        source_gap,
                                 wide_value, after_boundary, wrong_boundary,
                                 trailing,   long_line,      header,
                                 "GLIMMERAK_VESKAR_VDC_IO_TRACE_V1\nsource=other\n" +
                                     good.substr(header.size())};
    for (const std::string &text : cases) {
        EXPECT_EQ(load(text), 0) << text.substr(0, 300);
        // Status 1 means the file was read and refused. A good trace gives 2, and a file that
        // could not be opened leaves 0, as checked below.
        EXPECT_EQ(trace.status, 1) << text.substr(0, 300);
        EXPECT_EQ(trace.writes, nullptr);
    }
    veskar_v1_mednafen_vdc_io_trace_free(&trace);
    EXPECT_EQ(veskar_v1_mednafen_vdc_io_trace_parse_file(dir.file("absent").c_str(), &trace), 0);
    EXPECT_EQ(trace.status, 0);
    ASSERT_TRUE(gktest::write_file(trace_path, good));
    EXPECT_EQ(veskar_v1_mednafen_vdc_io_trace_parse_file(trace_path.c_str(), &trace), 1);
    EXPECT_EQ(trace.writes, nullptr);  // parsing alone keeps no list
    EXPECT_EQ(trace.write_count, ports.size());
}

}  // namespace
