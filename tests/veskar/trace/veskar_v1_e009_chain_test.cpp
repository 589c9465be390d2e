// The game's $E009 chain bound from the synthetic captured run's trace
// files to the synthetic US BIN, and what each binder refuses.
#include "veskar/trace/veskar_v1_e009_chain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_loader.h"
#include "support/veskar_e009_run.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_trace_grammar.h"

namespace vk = gktest::veskar;

namespace {

// The pointer borrows the string's storage, so it holds only while that string lives and is not
// modified. The binders take images and snapshots as bare bytes and a size, while the tests keep
// them in strings.
const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Compares the whole object byte for byte, padding included, so one nonzero byte anywhere makes it
// false. Record has to be plain data for that to mean anything.
template <typename Record>
bool all_zero(const Record &r) {
    static const Record zero{};
    return std::memcmp(&r, &zero, sizeof r) == 0;
}

// Reads a trace through the importers' own reader. A failed read comes back as an empty string,
// the same as an empty trace, so a missing file shows up later as a binder's refusal and not here.
std::string read_trace(const std::string &path) {
    size_t n = 0;
    char *text = vkr_trace_read_file(path.c_str(), &n);
    std::string out = text ? std::string(text, n) : std::string();
    // The buffer belongs to the caller and is copied before it is freed. After a failed read the
    // pointer is null, which free accepts.
    std::free(text);
    return out;
}

// The chain's records over a run and an image; each binder runs only when
// the one before it answered 1.
struct Chain {
    // The records start zeroed, so the record of a binder that was not run reads as all zero. A
    // zero record alone therefore does not show a refusal; look at results as well.
    VeskarV1E009DestinationBinding destination{};
    VeskarV1E009ConsumerBinding consumer{};
    VeskarV1E009NextParameters next{};
    VeskarV1E009VdcPayload payload{};
    VeskarV1E009VdcPresentation presentation{};
    VeskarV1Generation49Graphics generation49{};
    VeskarV1Generation51Frame generation51{};
    // -1 means the binder was not run, which keeps it apart from 0, a refusal, and 1, a bound
    // record. The index is the binder's place in the chain, 0 to 6.
    int results[7] = {-1, -1, -1, -1, -1, -1, -1};

    // Binders after `last` are not run.
    Chain(const vk::E009Run &run, const std::string &image, const char *md5, int last = 6) {
        const uint8_t *b = bytes(image);
        results[0] = veskar_v1_raw_loader_trace_bind_game_e009_destination(run.game.c_str(), run.cd_state.c_str(), b,
                                                                           image.size(), md5, &destination);
        if (results[0] != 1 || last < 1) return;
        results[1] = veskar_v1_raw_loader_trace_bind_game_e009_consumer(&destination, run.consumer.c_str(), b,
                                                                        image.size(), md5, &consumer);
        if (results[1] != 1 || last < 2) return;
        // This step takes no image or checksum. It works from the consumer record and the loader
        // trace, so its only tie to the disc is what the consumer record carries.
        results[2] = veskar_v1_raw_loader_trace_bind_game_e009_next_parameters(&consumer, run.loader.c_str(), &next);
        if (results[2] != 1 || last < 3) return;
        results[3] = veskar_v1_raw_loader_trace_bind_game_e009_vdc_payload(
            &next, run.cd_state.c_str(), run.generation_vdc.c_str(), b, image.size(), bytes(run.vram_generation6),
            run.vram_generation6.size(), md5, &payload);
        if (results[3] != 1 || last < 4) return;
        // Two generations meet here: the snapshot taken before the writes and the one taken after
        // them, with the palette and the VDC state of the later one.
        results[4] = veskar_v1_raw_loader_trace_bind_game_e009_vdc_presentation(
            &payload, run.generation_vdc.c_str(), run.vdc_state_generation7.c_str(), bytes(run.vram_generation6),
            run.vram_generation6.size(), bytes(run.vram_generation7), run.vram_generation7.size(),
            bytes(run.palette_generation7), run.palette_generation7.size(), b, image.size(), md5, &presentation);
        if (results[4] != 1 || last < 5) return;
        results[5] = veskar_v1_raw_loader_trace_bind_game_generation49_graphics(
            &presentation, run.cd_state.c_str(), run.generation_vdc.c_str(), b, image.size(), md5, &generation49);
        if (results[5] != 1 || last < 6) return;
        results[6] = veskar_v1_raw_loader_trace_bind_game_generation51_frame(
            &generation49, run.generation_vdc.c_str(), run.vdc_state_generation51.c_str(),
            bytes(run.vram_generation51), run.vram_generation51.size(), bytes(run.palette_generation51),
            run.palette_generation51.size(), bytes(run.sat_generation51), run.sat_generation51.size(), b,
            image.size(), md5, &generation51);
    }
};

class VeskarE009Chain : public ::testing::Test {
protected:
    // The test catalogue is installed before the checksum of variant 2 is looked up. A fatal
    // failure here keeps the test body from running, so no test goes on with an empty checksum.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
        us_md5 = veskar_v1_track02_md5_for_variant(2);
    }
    std::string us_md5;
    gktest::ScopedTestCatalogue catalogue;
};

// The line of a trace that begins with `prefix` (the first one), and the
// trace without it.
std::string take_line(std::string &trace, const std::string &prefix) {
    const size_t at = trace.find(prefix);
    if (at == std::string::npos) return std::string();
    // If the last line has no newline, npos + 1 wraps to 0 and end - at becomes a huge count.
    // substr and erase both cut that down to the rest of the string, so the line is still taken
    // whole.
    const size_t end = trace.find('\n', at) + 1;
    std::string line = trace.substr(at, end - at);
    trace.erase(at, end - at);
    return line;
}

// The line must bring its own newline, as none is added. When the prefix is not found the line
// goes to the end of the trace instead.
void insert_before(std::string &trace, const std::string &prefix, const std::string &line) {
    const size_t at = trace.find(prefix);
    trace.insert(at == std::string::npos ? trace.size() : at, line);
}

// Generation 7's VDC writes as port and value, and the trace with a list
// of them in their place, numbered on from the first.
struct VdcWrite {
    unsigned port, value;
};

// This prefix matches the writes of every generation; the filter on the generation is in
// generation7_span.
constexpr const char *kGeneration7Write = "scsi_generation_vdc_write sequence=";

// Gives the half-open range from the start of the first generation-7 write to the end of the last.
// Lines between them fall inside the range too, so the callers need these writes to stand
// together. With no such write it gives {npos, 0}: generation7_writes then returns an empty list,
// but the replace in put_generation7_writes throws.
std::pair<size_t, size_t> generation7_span(const std::string &trace) {
    size_t first = std::string::npos, end = 0;
    for (size_t at = trace.find(kGeneration7Write); at != std::string::npos; at = trace.find(kGeneration7Write, at + 1)) {
        const size_t line_end = trace.find('\n', at) + 1;
        // The spaces on both sides matter: without the trailing one, generation 7 would also match
        // a number such as 70.
        if (trace.substr(at, line_end - at).find(" scsi_generation=7 ") == std::string::npos) continue;
        if (first == std::string::npos) first = at;
        end = line_end;
    }
    return {first, end};
}

// Steps line by line through the span and takes each line for a write without looking at its
// prefix again.
std::vector<VdcWrite> generation7_writes(const std::string &trace) {
    const auto [first, end] = generation7_span(trace);
    std::vector<VdcWrite> writes;
    for (size_t at = first; at < end; at = trace.find('\n', at) + 1) {
        // The searched text is 22 characters long, so adding 22 lands on the digit after 1fe00,
        // which is the port.
        const size_t port = trace.find("physical_address=1fe00", at) + 22;
        const size_t value = trace.find(" value=", at) + 7;
        // Two characters are enough for a byte. For a one-digit value the second character is the
        // space after it, where stoul stops, so "5 " reads as 5.
        writes.push_back({(unsigned)(trace[port] - '0'), (unsigned)std::stoul(trace.substr(value, 2), nullptr, 16)});
    }
    return writes;
}

// Writes the whole list anew, so an edit may add or drop entries and the sequence numbers still
// run on without a gap. Number 8198 follows generation 6, whose 8192 data bytes begin at sequence
// 6: 6 + 8192 = 8198. Timestamps are made up in the same way, and every line gets the same writer.
void put_generation7_writes(std::string &trace, const std::vector<VdcWrite> &writes) {
    const auto [first, end] = generation7_span(trace);
    std::string lines;
    char line[256];
    for (size_t i = 0; i < writes.size(); ++i) {
        std::snprintf(line, sizeof line,
                      "scsi_generation_vdc_write sequence=%zu scsi_generation=7 timestamp=%zu logical_address=%x "
                      "physical_address=%x value=%x writer_pc=468c writer_physical_pc=10468c\n",
                      8198 + i, 60000 + i, writes[i].port, 0x1FE000 + writes[i].port, writes[i].value);
        lines += line;
    }
    // The span was measured on the trace before the change, so the replacement has to come last.
    trace.replace(first, end - first, lines);
}

// Edits generation 7's writes. Its map rows begin at write 11 + 68 x row:
// the write address's low and high byte, the data register, 32 words and
// register 0 again; rows 30 and 31 are the words past the map.
void edit_generation7(vk::E009Run &run, const std::function<void(std::vector<VdcWrite> &)> &edit) {
    std::vector<VdcWrite> writes = generation7_writes(run.generation_vdc);
    edit(writes);
    put_generation7_writes(run.generation_vdc, writes);
}

// Row 0 begins at 11 and row 30 at 2051. Row 32 gives 11 + 68 * 32 = 2187, one past the last
// write, and serves as the end of a loop. Within a row, offsets 0 and 1 are the address, 2 selects
// the data register, 3 to 66 are the words, low byte first, and 67 selects register 0.
constexpr size_t generation7_row(size_t row) { return 11 + 68 * row; }

}  // namespace

TEST_F(VeskarE009Chain, TheWrittenRunBindsToTheWrittenImageStepByStep) {
    gktest::TempDir dir;
    // The run and the image go out to files and come back, so what is bound below is what the
    // writers put on disk and not the strings in memory.
    ASSERT_TRUE(vk::write_e009_run(dir.file("captures"), vk::e009_run()));
    ASSERT_TRUE(gktest::write_file(dir.file("track02.bin"), vk::disc().us_bin));
    vk::E009Run run;
    run.game = read_trace(dir.file("captures/game-e009.txt"));
    run.cd_state = read_trace(dir.file("captures/cd-state.txt"));
    run.consumer = read_trace(dir.file("captures/e009-consumer.txt"));
    run.loader = read_trace(dir.file("captures/main-ram-loader.txt"));
    // Past the trace importers' limit: read as it is.
    ASSERT_TRUE(gktest::read_file(dir.file("captures/generation-vdc.txt"), &run.generation_vdc));
    ASSERT_TRUE(gktest::read_file(dir.file("captures/vram-generation6.bin"), &run.vram_generation6));
    ASSERT_TRUE(gktest::read_file(dir.file("captures/vram-generation7.bin"), &run.vram_generation7));
    ASSERT_TRUE(gktest::read_file(dir.file("captures/palette-generation7.bin"), &run.palette_generation7));
    run.vdc_state_generation7 = read_trace(dir.file("captures/vdc-state-generation7.txt"));
    ASSERT_TRUE(gktest::read_file(dir.file("captures/vram-generation51.bin"), &run.vram_generation51));
    ASSERT_TRUE(gktest::read_file(dir.file("captures/palette-generation51.bin"), &run.palette_generation51));
    ASSERT_TRUE(gktest::read_file(dir.file("captures/sat-generation51.bin"), &run.sat_generation51));
    run.vdc_state_generation51 = read_trace(dir.file("captures/vdc-state-generation51.txt"));
    std::string image;
    ASSERT_TRUE(gktest::read_file(dir.file("track02.bin"), &image));

    // The constants the binders compare, recomputed from the written image:
    // a slip in forcing them fails here rather than in a binder.
    const uint8_t *payload = bytes(image) + 1248 * 2352 + 16;
    EXPECT_EQ(gk_fnv1a32(payload, 2048), 0x33A90342u);
    const uint8_t reads[5] = {0xF9, 0x02, 0x04, 0x00, 0x20};
    // The five bytes the consumer reads sit at offset 1299 of the payload. Loaded at 0x2800, that
    // offset becomes 0x2D13, the first address checked in the consumer record.
    EXPECT_EQ(std::memcmp(payload + 1299, reads, 5), 0);
    EXPECT_EQ(veskar_v1_track02_variant_for_md5(gktest::md5_of(image).c_str()), 2);
    const uint8_t *graphics = bytes(image) + 2009 * 2352 + 16;
    uint32_t data_fnv = GK_FNV32_BASIS;
    // Data that spans sectors has to jump the 304 bytes between one sector's data and the next.
    // Byte 2047 is at offset 2047, while byte 2048 is at 2352. The 8192 bytes cover four sectors.
    for (size_t k = 0; k < 8192; ++k) data_fnv = gk_fnv1a32_byte(data_fnv, graphics[k / 2048 * 2352 + k % 2048]);
    EXPECT_EQ(data_fnv, 0x4859675Du);
    const uint8_t *vram = bytes(run.vram_generation6);
    ASSERT_EQ(run.vram_generation6.size(), 65536u);
    // VRAM is addressed in words but stored as bytes: byte 8192 is word 0x1000, and 16384 bytes
    // are the 8192 words that the payload record reports as its snapshot.
    EXPECT_EQ(gk_fnv1a32(vram + 8192, 16384), 0xA0E05797u);
    EXPECT_EQ(gk_fnv1a32(vram, 65536), 0xEDFC7797u);
    // Generation 7: the code on the image and as fetched, the map after it
    // and the picture it shows.
    const uint8_t *on_disc = bytes(image) + 1232 * 2352 + 16 + 1536;
    // The code is compared with the image in two pieces, bytes 0 to 140 and 146 to 439. The five
    // bytes between them are left out, as is what follows byte 439. The sum, 141 + 294 = 435, is
    // the code_bytes_compared expected further down.
    EXPECT_EQ(gk_fnv1a32(on_disc, 141), 0xE8F39F3Cu);
    EXPECT_EQ(gk_fnv1a32(on_disc + 146, 294), 0xD156F430u);
    std::string code;
    // Joins the fetched bytes in the order of their lines, whatever their addresses, so the hash
    // also depends on that order.
    for (size_t at = run.generation_vdc.find("scsi_generation_vdc_code_byte scsi_generation=7 ");
         at != std::string::npos; at = run.generation_vdc.find("scsi_generation_vdc_code_byte scsi_generation=7 ", at + 1)) {
        code += (char)std::stoul(run.generation_vdc.substr(run.generation_vdc.find(" value=", at) + 7, 2), nullptr, 16);
    }
    ASSERT_EQ(code.size(), 512u);
    EXPECT_EQ(vk::fnv1a32(code), 0x3E3745F7u);
    // The last 32 of the 512 fetched bytes have a hash of their own, because they lie beyond the
    // part compared with the image.
    EXPECT_EQ(gk_fnv1a32(bytes(code) + 480, 32), 0xDA633F05u);
    const uint8_t *vram7 = bytes(run.vram_generation7);
    ASSERT_EQ(run.vram_generation7.size(), 65536u);
    EXPECT_EQ(gk_fnv1a32(vram7, 65536), 0xD9D48117u);
    EXPECT_EQ(gk_fnv1a32(vram7, 4096), 0x4740A645u);
    // The same hash as that of the four sectors on the image: generation 7 changed the map but
    // left the tile data loaded by generation 6 in place.
    EXPECT_EQ(gk_fnv1a32(vram7 + 8192, 8192), 0x4859675Du);
    const uint8_t *palette7 = bytes(run.palette_generation7);
    ASSERT_EQ(run.palette_generation7.size(), 1024u);
    EXPECT_EQ(gk_fnv1a32(palette7, 1024), 0x1F116DC5u);
    EXPECT_EQ(gk_fnv1a32(palette7, 32), 0x0B2AE445u);
    uint32_t colour_fnv = GK_FNV32_BASIS, colour_bytes_fnv = GK_FNV32_BASIS;
    size_t nonzero = 0;
    // Draws the 256 x 240 picture from VRAM independently of the binder, so that the expected
    // hashes rest on a second calculation.
    for (size_t y = 0; y < 240; ++y) {
        for (size_t x = 0; x < 256; ++x) {
            // The map is 64 cells wide though only 32 are shown, hence the factor 64. Pixel (8, 8)
            // lies in cell 64 + 1 = 65, at byte 130. The mask keeps the tile number and drops the
            // upper four bits, so the colours below come from the first 16 palette entries
            // whatever those bits hold.
            const size_t tile = gk_le16(vram7 + 2 * ((y / 8) * 64 + x / 8)) & 0xFFF;
            // A tile takes 32 bytes: two bytes per row for planes 0 and 1, then 16 bytes further
            // on the same layout for planes 2 and 3. The leftmost pixel is bit 7.
            const uint8_t *row = vram7 + tile * 32 + (y % 8) * 2;
            const unsigned bit = 7 - x % 8;
            const uint8_t c = (uint8_t)(((row[0] >> bit) & 1) | ((row[1] >> bit) & 1) << 1 |
                                        ((row[16] >> bit) & 1) << 2 | ((row[17] >> bit) & 1) << 3);
            colour_fnv = gk_fnv1a32_byte(colour_fnv, c);
            // A palette entry is two bytes, hashed low byte first in the order they are stored.
            // The index is at most 15, so this reads no further than the 32 bytes of the palette's
            // head.
            colour_bytes_fnv = gk_fnv1a32_byte(gk_fnv1a32_byte(colour_bytes_fnv, palette7[2 * c]), palette7[2 * c + 1]);
            nonzero += c != 0;
        }
    }
    EXPECT_EQ(colour_fnv, 0x2C2CFB4Du);
    EXPECT_EQ(colour_bytes_fnv, 0x3FDE1DC5u);
    EXPECT_EQ(nonzero, 3373u);
    const uint8_t *graphics49 = bytes(image) + 1613 * 2352 + 16;
    uint32_t data49_fnv = GK_FNV32_BASIS;
    // The same jump from sector to sector as above, here for twelve sectors: 12 * 2048 = 24576.
    for (size_t k = 0; k < 24576; ++k)
        data49_fnv = gk_fnv1a32_byte(data49_fnv, graphics49[k / 2048 * 2352 + k % 2048]);
    EXPECT_EQ(data49_fnv, 0x01551F76u);
    EXPECT_EQ(vk::fnv1a32(run.vram_generation51), 0xDE27FC7Eu);
    EXPECT_EQ(vk::fnv1a32(run.palette_generation51), 0x88629E93u);
    EXPECT_EQ(vk::fnv1a32(run.sat_generation51), 0x4D7705C5u);

    // All seven binders run. Each result is asserted before its record is read, since the records
    // after a refusal would still be zero and bury the cause under failed comparisons.
    const Chain c(run, image, us_md5.c_str());
    ASSERT_EQ(c.results[0], 1);
    const VeskarV1E009DestinationBinding &d = c.destination;
    EXPECT_EQ(d.variant, 2u);
    EXPECT_STREQ(d.track02_md5, us_md5.c_str());
    EXPECT_EQ(d.caller_pc, 0x3840);
    EXPECT_EQ(d.completion_physical_pc, 0x1F1840u);
    const uint8_t parameters[8] = {0x01, 0x00, 0x00, 0x28, 0x00, 0x03, 0xFF, 0x01};
    EXPECT_EQ(std::memcmp(d.parameters, parameters, 8), 0);
    EXPECT_EQ(d.destination, 0x2800);
    EXPECT_EQ(d.destination_physical, 0x1F0800u);
    EXPECT_EQ(d.bytes, 2048u);
    EXPECT_EQ(d.span_fnv1a, gk_fnv1a32(payload, 32));
    EXPECT_EQ(d.payload_fnv1a, 0x33A90342u);
    EXPECT_EQ(d.scsi_generation, 5u);
    EXPECT_EQ(d.lba, 4257u);
    EXPECT_EQ(d.sector_count, 1u);
    // On this disc an LBA is the track sector plus 3009: 4257 - 1248, and likewise 5018 - 2009 and
    // 4622 - 1613 for the later reads.
    EXPECT_EQ(d.track02_sector, 1248u);
    EXPECT_EQ(d.flags[0] + d.flags[1] + d.flags[2], 3u);
    EXPECT_EQ(d.zero, 0u);

    ASSERT_EQ(c.results[1], 1);
    const VeskarV1E009ConsumerBinding &k = c.consumer;
    // The five readers lie within the 120 code bytes from 0x37C8 to 0x383F. Their physical
    // addresses differ from the logical ones by a constant 0x1EE000, so 0x37E2 becomes 0x1F17E2.
    const uint16_t readers[5] = {0x37E2, 0x37E9, 0x37F7, 0x37FC, 0x3802};
    for (size_t j = 0; j < 5; ++j) {
        EXPECT_EQ(k.read_logical[j], 0x2D13 + j) << j;
        EXPECT_EQ(k.read_physical[j], 0x1F0D13u + j) << j;
        EXPECT_EQ(k.reader_pc[j], readers[j]) << j;
        EXPECT_EQ(k.reader_physical_pc[j], 0x1EE000u + readers[j]) << j;
        EXPECT_EQ(k.payload_offset[j], 1299u + j) << j;
        EXPECT_EQ(k.value[j], reads[j]) << j;
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(k.code), 120), vk::e009_consumer_code());
    EXPECT_EQ(k.code_fnv1a, gk_fnv1a32(k.code, 120));
    EXPECT_EQ(k.code_sector, 1220u);
    // The code straddles two sectors: from offset 1992 only 56 bytes are left in sector 1220, and
    // the other 64 begin at offset 0 of sector 1221.
    EXPECT_EQ(k.code_offset, 1992u);
    EXPECT_EQ(k.continuation_sector, 1221u);
    EXPECT_EQ(k.continuation_offset, 0u);
    EXPECT_EQ(k.fixed, 0xD8062803u);
    EXPECT_EQ(k.first_payload_address, 0x2D13u);
    EXPECT_EQ(k.flags[0] + k.flags[1] + k.flags[2] + k.flags[3] + k.flags[4], 5u);

    ASSERT_EQ(c.results[2], 1);
    const VeskarV1E009NextParameters &n = c.next;
    const uint8_t first[7] = {0x01, 0xF8, 0x06, 0x00, 0x04, 0x00, 0x20};
    const uint8_t block[8] = {0x00, 0x20, 0x00, 0x10, 0x00, 0x06, 0xF8, 0xFE};
    EXPECT_EQ(std::memcmp(n.first_values, first, 7), 0);
    EXPECT_EQ(std::memcmp(n.parameters, block, 8), 0);
    EXPECT_EQ(n.base_sequence, 5120u);
    EXPECT_EQ(n.transfer_pc, 0x3836);
    EXPECT_EQ(n.transfer_source, 0x201E);
    EXPECT_EQ(n.transfer_destination, 0x20F8);
    EXPECT_EQ(n.transfer_length, 8);
    EXPECT_STREQ(n.track02_md5, us_md5.c_str());

    ASSERT_EQ(c.results[3], 1);
    const VeskarV1E009VdcPayload &p = c.payload;
    EXPECT_EQ(p.scsi_generation, 6u);
    EXPECT_EQ(p.lba, 5018u);
    EXPECT_EQ(p.sector_count, 4u);
    EXPECT_EQ(p.track02_sector, 2009u);
    EXPECT_EQ(p.data_bytes, 8192u);
    EXPECT_EQ(p.data_fnv1a, 0x4859675Du);
    EXPECT_EQ(p.writer_pc, 0xEB35u);
    EXPECT_EQ(p.writer_physical_pc, 0x0B35u);
    EXPECT_EQ(p.snapshot_vram_words, 8192u);
    EXPECT_EQ(p.first_vram_word, 0x1000);
    EXPECT_EQ(p.last_vram_word, 0x1FFF);
    EXPECT_EQ(p.vram_words_written, 4096u);
    EXPECT_EQ(p.written_fnv1a, 0x4859675Du);
    EXPECT_EQ(p.vram_fnv1a, 0xEDFC7797u);
    // The third flag is expected to be 0 here, and again for generation 49, so the flags are
    // compared place by place; a sum would not show which one is unset.
    const uint32_t flags[7] = {1, 1, 0, 1, 1, 1, 1};
    EXPECT_EQ(std::memcmp(p.flags, flags, sizeof flags), 0);
    EXPECT_EQ(p.zero, 0u);

    ASSERT_EQ(c.results[4], 1);
    const VeskarV1E009VdcPresentation &v = c.presentation;
    EXPECT_STREQ(v.track02_md5, us_md5.c_str());
    EXPECT_EQ(v.scsi_generation, 7u);
    // 11 writes before the rows and 32 rows of 68 make 2187. Each row carries 32 words, which
    // gives the 1024 words on the next line.
    EXPECT_EQ(v.vdc_writes, 2187u);
    EXPECT_EQ(v.vram_word_writes, 1024u);
    EXPECT_EQ(v.first_vram_fnv1a, 0xEDFC7797u);
    EXPECT_EQ(v.second_vram_fnv1a, 0xD9D48117u);
    EXPECT_EQ(v.second_map_fnv1a, 0x4740A645u);
    EXPECT_EQ(v.lowest_tile, 272);
    EXPECT_EQ(v.highest_tile, 399);
    // 30 rows of 32 visible cells. Rows 30 and 31 of the writes are not counted, as they fall past
    // the map.
    EXPECT_EQ(v.map_cells[0], 960u);
    EXPECT_EQ(v.map_cells[1], 960u);
    EXPECT_EQ(v.distinct_tiles, 124u);
    EXPECT_EQ(v.pixels, 61440u);
    EXPECT_EQ(v.nonzero_pixels, 3373u);
    EXPECT_EQ(v.colour_index_fnv1a, 0x2C2CFB4Du);
    EXPECT_EQ(v.palette_fnv1a, 0x1F116DC5u);
    EXPECT_EQ(v.palette_head_fnv1a, 0x0B2AE445u);
    EXPECT_EQ(v.colour_bytes_fnv1a, 0x3FDE1DC5u);
    EXPECT_EQ(v.code_fnv1a, 0x3E3745F7u);
    EXPECT_EQ(v.code_sector, 1232u);
    EXPECT_EQ(v.code_offset, 1536u);
    EXPECT_EQ(v.code_bytes_compared, 435u);
    const uint16_t fixed[4] = {0x468C, 0x47E0, 2, 0x40};
    EXPECT_EQ(std::memcmp(v.fixed, fixed, sizeof fixed), 0);
    EXPECT_EQ(v.code_tail_fnv1a, 0xDA633F05u);
    for (uint32_t flag : v.flags) EXPECT_EQ(flag, 1u);
    EXPECT_EQ(v.zero, 0u);

    ASSERT_EQ(c.results[5], 1);
    const VeskarV1Generation49Graphics &g = c.generation49;
    EXPECT_EQ(g.scsi_generation, 49u);
    EXPECT_EQ(g.lba, 4622u);
    EXPECT_EQ(g.sector_count, 12u);
    EXPECT_EQ(g.track02_sector, 1613u);
    EXPECT_EQ(g.data_bytes, 24576u);
    EXPECT_EQ(g.data_fnv1a, 0x01551F76u);
    // The 24576 data bytes and four further writes. They begin at sequence 15006 and so end at
    // 39585.
    EXPECT_EQ(g.vdc_writes, 24580u);
    EXPECT_EQ(g.replayed_data_bytes, 24576u);
    EXPECT_EQ(g.vram_words[0], 0x1000);
    EXPECT_EQ(g.vram_words[1], 0x6FFF);
    const uint32_t flags49[5] = {1, 1, 0, 1, 1};
    EXPECT_EQ(std::memcmp(g.flags, flags49, sizeof flags49), 0);

    ASSERT_EQ(c.results[6], 1);
    const VeskarV1Generation51Frame &f = c.generation51;
    EXPECT_EQ(f.scsi_generation, 51u);
    EXPECT_EQ(f.vdc_writes, 54842u);
    // The boundary takes the number right after the last write, 94433. With 54842 writes, the
    // generation's first one is 39592.
    EXPECT_EQ(f.boundary_sequence, 94434u);
    EXPECT_EQ(f.vram_fnv1a, 0xDE27FC7Eu);
    EXPECT_EQ(f.palette_fnv1a, 0x88629E93u);
    EXPECT_EQ(f.sat_fnv1a, 0x4D7705C5u);
    EXPECT_EQ(f.writer_classes[0], 2176u);
    EXPECT_EQ(f.writer_classes[1], 15u);
    EXPECT_EQ(f.writer_classes[2], 2064u);
    EXPECT_EQ(f.writer_classes[3], 2048u);
    EXPECT_EQ(f.flags[0] + f.flags[1] + f.flags[2], 3u);
}

TEST_F(VeskarE009Chain, EachBinderRefusesItsEditAndNothingElse) {
    const std::string &us = vk::disc().us_bin;
    // Each row spoils one thing in a fresh run and names the binder that should notice. A result
    // of 1 marks a change the binder has to put up with, so the table guards against refusing too
    // much as well as too little.
    const struct {
        const char *what;
        std::function<void(vk::E009Run &)> edit;
        int binder;  // the binder that answers differently (0-based)
        int result;  // what it answers
    } cases[] = {
        {"the first call's return came back to its return address",
         [](vk::E009Run &r) {
             // The replacement has the same length as the text it replaces. If the text were not
             // there, replace would throw on npos, so an edit made this way cannot quietly do
             // nothing.
             const size_t at = r.cd_state.find("matched=0");
             r.cd_state.replace(at, 9, "matched=1");
         },
         0, 0},
        {"the receipt stands before the second call's dispatch",
         [](vk::E009Run &r) {
             const std::string receipt = take_line(r.game, "game_main_ram_e009_destination_receipt ");
             insert_before(r.game, "game_main_ram_e009_dispatch sequence=2 ", receipt);
         },
         0, 0},
        {"a second generation-5 read",
         [](vk::E009Run &r) {
             // The command block spells out the same read as the original: 0x0010A1 is LBA 4257
             // and 01 the sector count. Nothing but the repetition is new.
             insert_before(r.cd_state, "main_ram_e009_return ",
                           "scsi_read_command generation=5 opcode=8 cdb=080010a10100 start_lba=4257 sector_count=1\n");
         },
         0, 0},
        {"a payload read before the 120th code byte",
         [](vk::E009Run &r) {
             // 0x383F is the last of the 120 code bytes, so the read now comes one byte too early.
             const std::string read = take_line(r.consumer, "e009_destination_read ");
             insert_before(r.consumer, "e009_consumer_code_byte logical_address=383f ", read);
         },
         1, 0},
        {"the header after the first enter boundary",
         [](vk::E009Run &r) {
             const std::string header = take_line(r.consumer, "source=");
             insert_before(r.consumer, "e009_destination_boundary kind=resume ", header);
         },
         1, 0},
        {"a code byte fetched other than the image's",
         [](vk::E009Run &r) {
             const std::string first = "logical_address=37c8 physical_address=1f17c8 value=ea ";
             r.consumer.replace(r.consumer.find(first), first.size(), "logical_address=37c8 physical_address=1f17c8 value=eb ");
         },
         1, 0},
        {"unrelated stores between the parameter stores",
         [](vk::E009Run &r) {
             // The first line stores to 0x2024, inside the eight bytes 0x201E to 0x2025 that the
             // block transfer copies, but under a distant sequence number. The second reuses the
             // base sequence 5120 with another address and writer. Neither may be taken for a
             // parameter store.
             const std::string noise =
                 "main_ram_loader_write sequence=9000 dispatch_sequence=unbound logical_destination=2024 "
                 "physical_destination=1f0024 value=55 writer_pc=37e7 writer_physical_pc=1f17e7\n"
                 "main_ram_loader_write sequence=5120 dispatch_sequence=unbound logical_destination=2300 "
                 "physical_destination=1f0300 value=1 writer_pc=4000 writer_physical_pc=1f2000\n";
             insert_before(r.loader, "main_ram_loader_write sequence=5121 ", noise);
             insert_before(r.loader, "main_ram_loader_write sequence=5146 ", noise);
         },
         2, 1},
        {"a second block transfer at 0x3836",
         [](vk::E009Run &r) {
             // The single transfer is taken out and put back twice at the end of the trace.
             const std::string transfer = take_line(r.loader, "main_ram_loader_block_transfer ");
             r.loader += transfer + transfer;
         },
         2, 0},
        {"a parameter store of another value",
         [](vk::E009Run &r) {
             const size_t at = r.loader.find("sequence=5152 ");
             const size_t value = r.loader.find("value=f8", at);
             r.loader.replace(value, 8, "value=f9");
         },
         2, 0},
        {"the first data byte goes to port 3",
         [](vk::E009Run &r) {
             // The sequence number is followed by a space so that 6 does not match 60 or 600. The
             // 41 characters replaced leave out the space at the end of the searched text, which
             // stays where it is.
             const size_t at = r.generation_vdc.find("scsi_generation_vdc_write sequence=6 ");
             const size_t port = r.generation_vdc.find("logical_address=2 physical_address=1fe002 ", at);
             r.generation_vdc.replace(port, 41, "logical_address=3 physical_address=1fe003");
         },
         3, 0},
        {"a data byte other than the image's, the snapshot unchanged",
         [](vk::E009Run &r) {
             const size_t at = r.generation_vdc.find("scsi_generation_vdc_write sequence=4000 ");
             const size_t value = r.generation_vdc.find(" value=", at) + 7;
             const size_t end = r.generation_vdc.find(' ', value);
             // The value has one or two hex digits, so its end is searched for and the new value
             // may differ in length. Flipping a bit guarantees another value whatever stood there.
             const unsigned v = (unsigned)std::stoul(r.generation_vdc.substr(value, end - value), nullptr, 16);
             char changed[8];
             std::snprintf(changed, sizeof changed, "%x", v ^ 0x40);
             r.generation_vdc.replace(value, end - value, changed);
         },
         3, 0},
        {"a second generation-6 read",
         [](vk::E009Run &r) {
             r.cd_state += "scsi_read_command generation=6 opcode=8 cdb=0800139a0400 start_lba=5018 sector_count=4\n";
         },
         3, 0},
        {"a snapshot word that the writes did not put there",
         [](vk::E009Run &r) { r.vram_generation6[8192 + 77] ^= 1; }, 3, 0},
        // Generation 7. Three writes in the middle of row 4's second word
        // (address 0x101) take the place of the three to register 7.
        {"a low byte to port 2 with register 0 between a word's two bytes, the address's low byte as it was",
         [](vk::E009Run &r) {
             edit_generation7(r, [](std::vector<VdcWrite> &w) {
                 // Offset 6 is the high byte of the row's second word, so the three writes land
                 // between its two bytes. The insertion comes before the erasure because removing
                 // three entries near the front would shift row 4. Three in and three out keep the
                 // count at 2187.
                 w.insert(w.begin() + generation7_row(4) + 6, {{0, 0}, {2, 0x01}, {0, 2}});
                 w.erase(w.begin() + 2, w.begin() + 5);
             });
         },
         4, 1},
        {"the same low byte moving the address",
         [](vk::E009Run &r) {
             edit_generation7(r, [](std::vector<VdcWrite> &w) {
                 // The low byte 0x21 turns address 0x101 into 0x121, 32 cells further on in the
                 // same map row, so the word and those after it miss their places.
                 w.insert(w.begin() + generation7_row(4) + 6, {{0, 0}, {2, 0x21}, {0, 2}});
                 w.erase(w.begin() + 2, w.begin() + 5);
             });
         },
         4, 0},
        {"other words past the map",
         [](vk::E009Run &r) {
             edit_generation7(r, [](std::vector<VdcWrite> &w) {
                 // Starts behind row 30's address and register selection. Writes to port 0 keep
                 // their values, so the register selections stay as they were.
                 for (size_t i = generation7_row(30) + 3; i < generation7_row(32); ++i) {
                     if (w[i].port != 0) w[i].value ^= 0x5A;
                 }
             });
         },
         4, 1},
        {"a word past the map lost to a write to port 1",
         [](vk::E009Run &r) {
             // Offset 66 is the high byte of the last word in the last row. The number of writes
             // stays the same, but that word is never completed.
             edit_generation7(r, [](std::vector<VdcWrite> &w) { w[generation7_row(31) + 66].port = 1; });
         },
         4, 0},
        {"the words past the map written inside it",
         [](vk::E009Run &r) {
             // Sets the high byte of row 30's write address, which brings the row down to
             // addresses from 0x700 to 0x7FF, below the 2048 words of the map.
             edit_generation7(r, [](std::vector<VdcWrite> &w) { w[generation7_row(30) + 1].value = 0x07; });
         },
         4, 0},
        {"a fetched code byte other than the image's",
         [](vk::E009Run &r) {
             const size_t at = r.generation_vdc.find("scsi_generation_vdc_code_byte scsi_generation=7 physical_address=104605 ");
             const size_t value = r.generation_vdc.find(" value=", at) + 7;
             // In these lines the value is the last field, so it ends at the newline and not at a
             // space.
             const size_t end = r.generation_vdc.find('\n', value);
             const unsigned v = (unsigned)std::stoul(r.generation_vdc.substr(value, end - value), nullptr, 16);
             char changed[8];
             std::snprintf(changed, sizeof changed, "%x", v ^ 1);
             r.generation_vdc.replace(value, end - value, changed);
         },
         4, 0},
        {"a map word the writes did not leave", [](vk::E009Run &r) { r.vram_generation7[2 * 64 + 1] ^= 1; }, 4, 0},
        {"a palette colour the picture does not show", [](vk::E009Run &r) { r.palette_generation7[600] ^= 1; }, 4,
         0},
        {"the presentation's control register other than 0x88",
         [](vk::E009Run &r) { r.vdc_state_generation7.replace(r.vdc_state_generation7.find("cr=88"), 5, "cr=48"); },
         4, 0},
        {"generation 49's writes start at another sequence",
         [](vk::E009Run &r) {
             r.generation_vdc.replace(r.generation_vdc.find("sequence=15006 scsi_generation=49 "), 14,
                                      "sequence=15005");
         },
         5, 0},
        {"one data byte of generation 49 past its twelve sectors",
         [](vk::E009Run &r) {
             // 39586 is the number that would follow generation 49's last write, 15006 + 24580, so
             // the sequence runs on correctly and only the extra byte is out of place.
             insert_before(r.generation_vdc, "scsi_generation_vdc_snapshot_boundary scsi_generation=49 ",
                           "scsi_generation_vdc_write sequence=39586 scsi_generation=49 timestamp=1 logical_address=2 "
                           "physical_address=1fe002 value=0 writer_pc=eb35 writer_physical_pc=b35\n");
         },
         5, 0},
        {"generation 49's boundary twice",
         [](vk::E009Run &r) {
             const std::string b = take_line(r.generation_vdc, "scsi_generation_vdc_snapshot_boundary scsi_generation=49 ");
             r.generation_vdc += b + b;
         },
         5, 0},
        {"anything after generation 51's boundary",
         [](vk::E009Run &r) {
             // Both lines come after the boundary that closes the frame, one of them a second
             // boundary with other contents. The expected answer is 1: what follows the first
             // boundary must not count.
             r.generation_vdc +=
                 "scsi_generation_vdc_write sequence=7 scsi_generation=51 timestamp=1 logical_address=2 "
                 "physical_address=1fe002 value=0 writer_pc=5110 writer_physical_pc=1f3110\n"
                 "scsi_generation_vdc_snapshot_boundary scsi_generation=51 generation_rows=1 sequence=8 timestamp=2 "
                 "first_vram_word=0 last_vram_word=0 vram_words=1 vram_fnv1a=0\n";
         },
         6, 1},
        {"a generation-51 write moved from 0x5110 to 0x5111",
         [](vk::E009Run &r) {
             const size_t at = r.generation_vdc.find("writer_pc=5110 writer_physical_pc=1f3110");
             r.generation_vdc.replace(at, 40, "writer_pc=5111 writer_physical_pc=1f3111");
         },
         6, 0},
        {"a generation-51 write missing before its boundary",
         [](vk::E009Run &r) {
             // The write is moved behind the boundary and not deleted, so the trace still holds
             // all 54842 of them, but only 54841 stand before it.
             const std::string last = take_line(r.generation_vdc, "scsi_generation_vdc_write sequence=94433 ");
             r.generation_vdc += last;
         },
         6, 0},
        {"the frame's control register other than 0x48",
         [](vk::E009Run &r) { r.vdc_state_generation51.replace(r.vdc_state_generation51.find("cr=48"), 5, "cr=88"); },
         6, 0},
    };
    for (const auto &c : cases) {
        // A copy for each case, so that no edit carries over into the next one.
        vk::E009Run run = vk::e009_run();
        c.edit(run);
        // The chain stops at the binder under test. Those before it must still answer 1, which
        // shows that the edit did not trip an earlier step.
        const Chain chain(run, us, us_md5.c_str(), c.binder);
        for (int b = 0; b < c.binder; ++b) EXPECT_EQ(chain.results[b], 1) << c.what << ", binder " << b;
        EXPECT_EQ(chain.results[c.binder], c.result) << c.what;
        if (c.result == 0) {
            // A refusal must also leave its record untouched: a half-filled one could be mistaken
            // for a bound one. Only the refusing binder's entry is checked, as the earlier records
            // are filled.
            const bool zero[7] = {all_zero(chain.destination),  all_zero(chain.consumer),
                                  all_zero(chain.next),         all_zero(chain.payload),
                                  all_zero(chain.presentation), all_zero(chain.generation49),
                                  all_zero(chain.generation51)};
            EXPECT_TRUE(zero[c.binder]) << c.what;
        }
    }
}

TEST_F(VeskarE009Chain, OnlyTheUsRawImageIsTaken) {
    const vk::Disc &d = vk::disc();
    const vk::E009Run &run = vk::e009_run();
    const std::string jp_md5 = veskar_v1_track02_md5_for_variant(1);
    VeskarV1E009DestinationBinding out{};
    // The Japanese BIN under its own name, and the US bytes under it.
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_game_e009_destination(run.game.c_str(), run.cd_state.c_str(),
                                                                     bytes(d.jp_bin), d.jp_bin.size(),
                                                                     jp_md5.c_str(), &out),
              0);
    EXPECT_TRUE(all_zero(out));
    // The bytes are those the chain accepts, so the refusal has to come from the name they are
    // given.
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_game_e009_destination(run.game.c_str(), run.cd_state.c_str(),
                                                                     bytes(d.us_bin), d.us_bin.size(),
                                                                     jp_md5.c_str(), &out),
              0);
    // A record that names another image is not taken further.
    const Chain chain(run, d.us_bin, us_md5.c_str());
    // The next-parameters binder answers 1 only after the two before it, so this one check vouches
    // for both records altered below.
    ASSERT_EQ(chain.results[2], 1);
    VeskarV1E009DestinationBinding renamed = chain.destination;
    // The image and the checksum passed along are the right ones; only the name inside the record
    // differs. The binder must compare the record with its arguments and not go by the arguments
    // alone.
    std::snprintf(renamed.track02_md5, sizeof renamed.track02_md5, "%s", jp_md5.c_str());
    VeskarV1E009ConsumerBinding consumer{};
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_game_e009_consumer(&renamed, run.consumer.c_str(), bytes(d.us_bin),
                                                                 d.us_bin.size(), us_md5.c_str(), &consumer),
              0);
    VeskarV1E009ConsumerBinding unflagged = chain.consumer;
    // Every other field is as the binder left it, so a single cleared flag has to be enough for
    // the next step to refuse.
    unflagged.flags[4] = 0;
    VeskarV1E009NextParameters next{};
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_game_e009_next_parameters(&unflagged, run.loader.c_str(), &next), 0);
    EXPECT_TRUE(all_zero(next));
}
