// The SH-2 trace texts of a PRS3 expansion on the synthetic disc: the keyed
// line reader, the capture trace, the transfer trace and the zero-side
// observation, each as the capture writer makes it and with one edit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/zorva_prs3_capture.h"
#include "zorva/tools/zorva_prs3_traces.h"

namespace {

// Gives a byte view of the string's own storage. The string has to outlive the call that uses the
// pointer.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Looks at the raw bytes of the record, which shows that a refused call left nothing behind in any
// field.
template <typename T>
bool all_zero(const T &record) {
    const T zero{};
    return std::memcmp(&record, &zero, sizeof record) == 0;
}

// The reader takes one line of the form key, value, line feed. It either consumes the whole line
// or leaves the cursor and the value as they were.
TEST(ZorvaPrs3ReadU64, ValuesAndRefusals) {
    // Width is judged by value and not by the number of digits: a 1 behind a long run of zeros is
    // accepted, while a 1 followed by sixteen zeros needs 65 bits and is refused. The key has to
    // stand at the very start of the text, so both "kk=1" and " k=1" fail.
    const struct {
        const char *text;
        int ok;
        uint64_t value;
    } cases[] = {
        {"k=10\nnext", 1, 0x10},  // every value is hexadecimal
        {"k=0x1f\n", 1, 0x1F},
        {"k=0XAbC\n", 1, 0xABC},
        {"k=ffffffffffffffff\n", 1, ~0ull},
        {"k=000000000000000001\n", 1, 1},
        {"k=0\n", 1, 0},
        {"k=10 \n", 0, 0},  // a blank before the line feed
        {"k= 10\n", 0, 0},  // a leading blank, which "%llx" would skip
        {"k=\n10\n", 0, 0},
        {"k=-1\n", 0, 0},
        {"k=+1\n", 0, 0},
        {"k=0x\n", 0, 0},
        {"k=10", 0, 0},  // no line feed
        {"k=10\r\n", 0, 0},
        {"k=1g\n", 0, 0},
        {"k=10000000000000000\n", 0, 0},  // 65 bits
        {"kk=1\n", 0, 0},
        {" k=1\n", 0, 0},
        {"", 0, 0},
    };
    for (const auto &c : cases) {
        const char *cursor = c.text;
        // A marker that no row expects as its value, so a refused line that still wrote to v would
        // show.
        uint64_t v = 0xDEAD;
        EXPECT_EQ(read_u64(&cursor, "k=", &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
            // The cursor ends just behind the line feed, where the next key begins. For
            // "k=10\nnext" it points at "next", so calls can be chained line by line.
            EXPECT_EQ(cursor[-1], '\n') << c.text;
            EXPECT_EQ(cursor, std::strchr(c.text, '\n') + 1) << c.text;
        } else {
            EXPECT_EQ(v, 0xDEADu) << c.text;
            // An unmoved cursor lets the caller try the same line again or stop there.
            EXPECT_EQ(cursor, c.text) << c.text;
        }
    }
    const char *const start = "k=1\n";
    const char *text = start;
    // Two null cases are told apart: no cursor at all, and a cursor variable that itself holds
    // null.
    const char *null_position = nullptr;
    uint64_t v = 0;
    EXPECT_EQ(read_u64(nullptr, "k=", &v), 0);
    EXPECT_EQ(read_u64(&null_position, "k=", &v), 0);
    EXPECT_EQ(read_u64(&text, nullptr, &v), 0);
    EXPECT_EQ(read_u64(&text, "k=", nullptr), 0);
    // The calls refused for a null key or a null output must not have moved the cursor either.
    EXPECT_EQ(text, start);
}

struct Parsed {
    int parse, bind;
    ZorvaV1Prs3CaptureTraceSchema schema;
    ZorvaV1Prs3CaptureTraceBind record;
};

// The binder runs whatever the parser returned, so the tests can also require that a refused trace
// does not bind. The record starts zeroed, which makes fields that the parser never reached read
// as 0.
Parsed capture_trace(const std::string &text) {
    const gktest::ZorvaPrs3Capture &c = gktest::zorva_prs3_capture();
    Parsed p{};
    p.parse = zorva_v1_prs3_capture_trace_schema_parse(text.c_str(), text.size(), &p.schema);
    p.bind = zorva_v1_prs3_capture_trace_schema_bind_assets(
        &p.schema, u8(c.menu_bpk), c.menu_bpk.size(), u8(c.tk_bin), c.tk_bin.size(), &p.record);
    return p;
}

TEST(ZorvaPrs3CaptureTrace, WritersTraceBindsWithAllThreeFlags) {
    const Parsed p = capture_trace(gktest::zorva_prs3_sh2_trace_text());
    ASSERT_EQ(p.parse, 1);
    EXPECT_EQ(p.schema.valid, 1u);
    EXPECT_EQ(p.schema.evaluated, 1u);
    // The index is compared with the one the synthetic disc was built with, so the trace and the
    // disc are known to speak of the same entry.
    EXPECT_EQ(p.schema.entry_index, gktest::zorva_prs3_capture().entry_index);
    EXPECT_EQ(p.bind, 1);
    EXPECT_EQ(p.record.menu_bpk_digest, 1u);
    EXPECT_EQ(p.record.tk_bin_digest, 1u);
    EXPECT_EQ(p.record.stream, 1u);
    EXPECT_EQ(p.record.verdict_again, 1u);
}

TEST(ZorvaPrs3CaptureTrace, Edits) {
    const std::string good = gktest::zorva_prs3_sh2_trace_text();
    const auto with = [&good](const char *key, const char *value) {
        return gktest::zorva_prs3_with_value(good, key, value);
    };
    // Puts a blank at the end of the line before the given key. The search includes the line feed
    // and the equals sign, so a longer key that merely ends in the same words cannot match. The
    // key must exist and must not be on the first line, or insert would throw.
    const auto blank_before = [&good](const char *key) {
        std::string t = good;
        t.insert(t.find(std::string("\n") + key + "="), " ");
        return t;
    };
    // The writer's first opcode sequence is 100: one fetch at one event.
    const std::string one_fetch = gktest::zorva_prs3_with_value(
        with("opcode_fetch_count", "1"), "opcode_last_sequence", "100");
    // Parse 1 with bind 0 marks a trace that is well formed but speaks of other data. The value
    // 100000000 is 2 to the 32nd in hexadecimal, one more than a 32-bit key can hold. The cut at
    // 24 removes the 23 characters of the header and its line feed, so the first key follows the
    // new header directly.
    const struct {
        const char *name;
        std::string text;
        int parse, bind;
    } cases[] = {
        {"blank before a line feed", blank_before("expected_output_bytes"), 0, 0},
        {"blank before the last line feed", good.substr(0, good.size() - 1) + " \n", 0, 0},
        {"extra text after capture_complete", good + "x", 0, 0},
        {"extra line after capture_complete", good + "capture_complete=1\n", 0, 0},
        {"one fetch at one event", one_fetch, 1, 1},
        {"two fetches at one event",
         gktest::zorva_prs3_with_value(one_fetch, "opcode_fetch_count", "2"), 0, 0},
        {"decoder not returned", with("decoder_returned_success", "0"), 0, 0},
        {"u32 key above 32 bits", with("stream_size", "100000000"), 0, 0},
        {"another entry's stream", with("entry_index", "5"), 1, 0},
        {"another MENU.BPK", with("menu_bpk_fnv1a64", "1"), 1, 0},
        {"header without its line feed", "ZORVA_PRS3_SH2_TRACE_V1" + good.substr(24), 0, 0},
    };
    for (const auto &c : cases) {
        const Parsed p = capture_trace(c.text);
        EXPECT_EQ(p.parse, c.parse) << c.name;
        EXPECT_EQ(p.bind, c.bind) << c.name;
        // The valid field has to agree with the return value, since the fields alone do not tell a
        // refused trace from a good one.
        EXPECT_EQ(p.schema.valid, (uint32_t)c.parse) << c.name;
    }
    // The blank sits on the line before expected_output_bytes, so reading stops there: earlier
    // keys such as stream_offset are already stored, and this key still has its initial 0. Callers
    // must therefore look at valid before using any field.
    const Parsed b = capture_trace(blank_before("expected_output_bytes"));
    EXPECT_EQ(b.parse, 0);
    EXPECT_NE(b.schema.stream_offset, 0u) << "fields read before the fault stay filled";
    EXPECT_EQ(b.schema.expected_output_bytes, 0u);
    // "10" is sixteen.
    const Parsed sixteen = capture_trace(with("opcode_fetch_count", "10"));
    ASSERT_EQ(sixteen.parse, 1);
    EXPECT_EQ(sixteen.schema.opcode_fetch_count, 16u);
}

struct Transfer {
    int verdict;
    ZorvaV1Prs3Sh2TransferTrace trace;
    ZorvaV1Prs3Sh2TransferBind bind;
};

// Takes both files as arguments and not from the fixture, so a test can pass an altered TK.BIN.
Transfer transfer(const std::string &text, const std::string &menu, const std::string &tk) {
    Transfer t{};
    t.verdict = zorva_v1_prs3_sh2_transfer_trace_parse_and_bind(
        text.c_str(), text.size(), u8(menu), menu.size(), u8(tk), tk.size(), 1, &t.trace, &t.bind);
    return t;
}

TEST(ZorvaPrs3TransferTrace, BindsALiteralByte) {
    const gktest::ZorvaPrs3Capture &c = gktest::zorva_prs3_capture();
    const std::string good = gktest::zorva_prs3_transfer_trace_text();
    const auto with = [&good](const char *key, const char *value) {
        return gktest::zorva_prs3_with_value(good, key, value);
    };
    // Most rows that parse lose only the flags that depend on the edited key. A wrong stream size
    // also clears payload_byte, because the byte cannot be looked up in a stream that does not
    // match. A wrong TK.BIN digest clears all four partial flags, yet computed stays 1. The last
    // three rows break rules of the form itself, so nothing is computed.
    const struct {
        const char *name;
        std::string text;
        uint32_t valid, computed, stream, instruction, control_path, payload_byte;
        int verdict;
    } cases[] = {
        {"as written", good, 1, 1, 1, 1, 1, 1, 1},
        {"zero branch taken", with("observed_zero_branch_taken", "1"), 1, 1, 1, 1, 0, 1, 0},
        {"control bit clear", with("observed_control_low_bit", "0"), 1, 1, 1, 1, 0, 1, 0},
        {"read by the match path", with("input_instruction_offset", "14dec"), 1, 1, 1, 0, 1, 1, 0},
        {"another byte", with("payload_byte_offset", "0"), 1, 1, 1, 1, 1, 0, 0},
        {"another stream size", with("stream_size", "1"), 1, 1, 0, 1, 1, 0, 0},
        {"another TK.BIN", with("tk_bin_fnv1a64", "1"), 1, 1, 0, 0, 0, 0, 0},
        {"written before read", with("output_write_sequence", "1"), 0, 0, 0, 0, 0, 0, 0},
        {"byte above 255", with("output_byte", "100"), 0, 0, 0, 0, 0, 0, 0},
        {"branch taken twice", with("observed_zero_branch_taken", "2"), 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto &k : cases) {
        const Transfer t = transfer(k.text, c.menu_bpk, c.tk_bin);
        EXPECT_EQ(t.verdict, k.verdict) << k.name;
        EXPECT_EQ(t.trace.valid, k.valid) << k.name;
        EXPECT_EQ(t.bind.computed, k.computed) << k.name;
        EXPECT_EQ(t.bind.stream, k.stream) << k.name;
        EXPECT_EQ(t.bind.instruction, k.instruction) << k.name;
        EXPECT_EQ(t.bind.control_path, k.control_path) << k.name;
        EXPECT_EQ(t.bind.payload_byte, k.payload_byte) << k.name;
        // The record repeats the return value, so code that keeps only the record has the same
        // verdict.
        EXPECT_EQ(t.bind.verdict, (uint32_t)k.verdict) << k.name;
    }
    // A TK.BIN whose routine fails its check binds nothing.
    std::string tk = c.tk_bin;
    // Flips one bit inside the routine, which leaves the size of the file unchanged.
    tk[0x14DD8] ^= 1;
    // The trace gets the digest of the altered file, so the digest comparison passes. The refusal
    // must then come from looking at the routine's own bytes.
    const std::string retraced = gktest::zorva_prs3_with_value(
        good, "tk_bin_fnv1a64",
        [&] {
            char v[20];
            std::snprintf(v, sizeof v, "%llx",
                          (unsigned long long)zorva_v1_tools_fnv1a64(u8(tk), tk.size()));
            return std::string(v);
        }());
    const Transfer t = transfer(retraced, c.menu_bpk, tk);
    EXPECT_EQ(t.verdict, 0);
    // The trace itself is well formed and the binding was computed; it is the file that does not
    // qualify.
    EXPECT_EQ(t.trace.valid, 1u);
    EXPECT_EQ(t.bind.computed, 1u);
    EXPECT_EQ(t.bind.one[0], 0u);
    // No bind record: nothing happens.
    ZorvaV1Prs3Sh2TransferTrace trace{};
    trace.valid = 7;
    EXPECT_EQ(zorva_v1_prs3_sh2_transfer_trace_parse_and_bind(
                  good.c_str(), good.size(), u8(c.menu_bpk), c.menu_bpk.size(), u8(c.tk_bin),
                  c.tk_bin.size(), 1, &trace, nullptr),
              0);
}

TEST(ZorvaPrs3ZeroSide, MergedValueIsTheRingOffset) {
    const gktest::ZorvaPrs3Capture &c = gktest::zorva_prs3_capture();
    ZorvaV1Prs3Sh2ZeroSideBind bind;
    const ZorvaV1Prs3Sh2ZeroSideTrace good = gktest::zorva_prs3_zero_side_observation();
    ASSERT_EQ(zorva_v1_prs3_sh2_zero_side_trace_bind(&good, u8(c.menu_bpk), c.menu_bpk.size(),
                                                     u8(c.tk_bin), c.tk_bin.size(), 1, &bind),
              1);
    // The three partial flags cover the stream, the words of the routine and the payload bytes,
    // and the edits further down clear them separately.
    EXPECT_EQ(bind.stream, 1u);
    EXPECT_EQ(bind.tk_bin_words, 1u);
    EXPECT_EQ(bind.second_byte, 1u);

    // The token's bytes made 0x12 and 0x5A: the routine's ring offset is
    // 0x512 (the second byte's high nibble over the first byte).
    std::string menu = c.menu_bpk;
    // The two token bytes are neighbours in the stream, first byte first.
    menu[c.stream_offset + c.match_offset] = 0x12;
    menu[c.stream_offset + c.match_offset + 1] = 0x5A;
    ZorvaV1Prs3Sh2ZeroSideTrace o = good;
    // The changed bytes alter the digest of the whole file, so the observation needs the new one
    // or it would be refused for that reason.
    o.menu_bpk_fnv1a64 = zorva_v1_tools_fnv1a64(u8(menu), menu.size());
    o.first_input_byte = 0x12;
    o.second_input_byte = 0x5A;
    // The high nibble of 0x5A is 5; moved up by eight bits it gives 0x500, and with 0x12 below it
    // 0x512. The wrong values stand for likely slips: the whole second byte on top (0x5A12), no
    // high part (0x12), the low nibble in its place (0xA12), and the nibble put below the first
    // byte (0x125).
    const struct {
        uint32_t merged;
        int verdict;
    } merges[] = {{0x512, 1}, {0x5A12, 0}, {0x12, 0}, {0xA12, 0}, {0x125, 0}, {0, 0}};
    for (const auto &m : merges) {
        o.merged_control_value = m.merged;
        EXPECT_EQ(zorva_v1_prs3_sh2_zero_side_trace_bind(&o, u8(menu), menu.size(), u8(c.tk_bin),
                                                         c.tk_bin.size(), 1, &bind),
                  m.verdict)
            << std::hex << m.merged;
        // This flag compares the payload bytes only, so it stays 1 for the wrong merges and the
        // verdict alone shows them.
        EXPECT_EQ(bind.second_byte, 1u);
    }

    const struct {
        const char *name;
        void (*edit)(ZorvaV1Prs3Sh2ZeroSideTrace &);
        // Order and range rules come first, and breaking one leaves computed at 0. After that,
        // wrong instruction offsets clear only words, and wrong payload bytes or positions clear
        // only second_byte.
        uint32_t computed, words, second_byte;
    } edits[] = {
        {"second read first",
         [](ZorvaV1Prs3Sh2ZeroSideTrace &x) { x.second_input_read_sequence = 1; }, 0, 0, 0},
        {"byte above 255", [](ZorvaV1Prs3Sh2ZeroSideTrace &x) { x.second_input_byte = 0x100; }, 0,
         0, 0},
        {"counter offset not repeated",
         [](ZorvaV1Prs3Sh2ZeroSideTrace &x) { x.counter_decrement_instruction_offset_again += 2; },
         1, 0, 1},
        {"reads by the literal path",
         [](ZorvaV1Prs3Sh2ZeroSideTrace &x) { x.first_input_instruction_offset = 0x14DD4; }, 1, 0,
         1},
        {"bytes not adjacent",
         [](ZorvaV1Prs3Sh2ZeroSideTrace &x) { x.second_payload_byte_offset += 1; }, 1, 1, 0},
        {"second byte differs", [](ZorvaV1Prs3Sh2ZeroSideTrace &x) { x.second_input_byte ^= 1; },
         1, 1, 0},
    };
    for (const auto &e : edits) {
        // Starts each row from the good observation, so an edit such as += 2 does not carry over
        // to the next.
        ZorvaV1Prs3Sh2ZeroSideTrace x = good;
        e.edit(x);
        EXPECT_EQ(zorva_v1_prs3_sh2_zero_side_trace_bind(&x, u8(c.menu_bpk), c.menu_bpk.size(),
                                                         u8(c.tk_bin), c.tk_bin.size(), 1, &bind),
                  0)
            << e.name;
        EXPECT_EQ(bind.computed, e.computed) << e.name;
        EXPECT_EQ(bind.tk_bin_words, e.words) << e.name;
        EXPECT_EQ(bind.second_byte, e.second_byte) << e.name;
        // The record is reused from row to row, so an all-zero result proves that a refusal clears
        // the earlier contents.
        if (!e.computed) {
            EXPECT_TRUE(all_zero(bind)) << e.name;
        }
    }
    // The same observation bound with 1 above. Only the argument before the output has changed to
    // 0, and that is enough to refuse it and clear the record.
    EXPECT_EQ(zorva_v1_prs3_sh2_zero_side_trace_bind(&good, u8(c.menu_bpk), c.menu_bpk.size(),
                                                     u8(c.tk_bin), c.tk_bin.size(), 0, &bind),
              0);
    EXPECT_TRUE(all_zero(bind));
}

}  // namespace
