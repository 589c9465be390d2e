// The SH-2/VDP1 capture schema on the synthetic disc: every version as the
// capture writer makes it, then one broken rule at a time, the binding to
// MENU.BPK and TK.BIN, the decoder readiness and the two grammar binders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/zorva_prs3_capture.h"
#include "zorva/tools/zorva_prs3_capture_schema.h"

namespace {

// The parsers and binders take raw bytes, so this views the string's own storage without copying
// it. The pointer holds only while that string lives unchanged.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Compares the whole object byte by byte with a value-initialised one, so a stray nonzero byte is
// noticed even in a field that no test names. T has to be a plain record for such a comparison to
// mean anything.
template <typename T>
bool all_zero(const T &record) {
    const T zero{};
    return std::memcmp(&record, &zero, sizeof record) == 0;
}

// Gives the form the capture texts use for values: lowercase hexadecimal without a prefix, so
// 0x1ff becomes "1ff". Sixteen digits and the terminating null fit in the 20 characters.
std::string hex(uint64_t v) {
    char s[20];
    std::snprintf(s, sizeof s, "%llx", (unsigned long long)v);
    return s;
}

struct Schema {
    int parse, bind;
    ZorvaV1Prs3Vdp1CaptureSchema schema;
    ZorvaV1Prs3Vdp1CaptureBind record;
};

// Binds even when the parse failed, so one call yields both verdicts for a refused text. The
// binder reads the schema that the parser has just filled, so the parse has to come first.
Schema schema_of(const std::string &text) {
    const gktest::ZorvaPrs3Capture &c = gktest::zorva_prs3_capture();
    Schema s{};
    s.parse = zorva_v1_prs3_vdp1_capture_schema_parse(text.c_str(), text.size(), &s.schema);
    s.bind = zorva_v1_prs3_vdp1_capture_schema_bind_assets(
        &s.schema, u8(c.menu_bpk), c.menu_bpk.size(), u8(c.tk_bin), c.tk_bin.size(), &s.record);
    return s;
}

TEST(ZorvaPrs3CaptureSchema, EveryVersionParsesAndBinds) {
    for (uint32_t v = 1; v <= 10; ++v) {
        const Schema s = schema_of(gktest::zorva_prs3_capture_text(v));
        const ZorvaV1Prs3Vdp1CaptureSchema &k = s.schema;
        ASSERT_EQ(s.parse, 1) << v;
        EXPECT_EQ(k.version, v);
        EXPECT_EQ(k.capture_complete, 1u);
        // Each section's flag from its first version on, and a key of each
        // later section still 0.
        const struct {
            // Flags that come in pairs are joined with &, which gives 1 only when both are set.
            // Version 10 adds keys but no flag to look at, so its row carries a constant 1.
            uint32_t from, flag, later_key;
        } sections[] = {
            {2, k.texture_flag, k.vdp1_texture_read_bytes},
            {3, k.command_flag[0] & k.command_flag[1], k.palette_read_bytes},
            {4, k.output_store_flag[0] & k.output_store_flag[1], k.output_store_bytes},
            {5, k.control_flag, k.control_branch_outcomes_mask},
            {6, k.counter_flag, k.zero_counter_before},
            {7, k.transfer_flag, k.nonzero_output_store_instruction_offset},
            {8, k.merge_flag, k.zero_first_input_instruction_offset},
            {9, k.dgn_flag, k.dgn_frame_sequence != 0},
            {10, 1, k.dgn_descriptor_fnv1a64 != 0},
        };
        for (const auto &section : sections) {
            // For version 4, rows 2 to 4 must show flag 1 and a nonzero key, while rows 5 to 10
            // must show a key of 0. A parser that reported a section its text does not have would
            // fail here.
            if (section.from > v) {
                EXPECT_EQ(section.later_key, 0u) << "version " << v << ", section " << section.from;
                // The constant 1 in row 10 could not pass a test for 0, so the absence of that
                // section shows in its key alone.
                if (section.from < 10) {
                    EXPECT_EQ(section.flag, 0u) << v << " " << section.from;
                }
            } else {
                EXPECT_EQ(section.flag, 1u) << "version " << v << ", section " << section.from;
                EXPECT_NE(section.later_key, 0u) << "version " << v << ", section " << section.from;
            }
        }
        EXPECT_EQ(s.bind, 1) << v;
        // One flag at 0 among the five turns the whole result to 0. The message then names the
        // version but not the flag.
        EXPECT_EQ(s.record.menu_bpk_digest & s.record.tk_bin_digest & s.record.stream &
                      s.record.payload_digest & s.record.verdict_again,
                  1u)
            << v;
        // The binder hands on the section flags of the schema. For version 1 they are 0 and the
        // binding still returns 1, so a section that the version does not have is no reason to
        // refuse.
        EXPECT_EQ(s.record.texture_flag, k.texture_flag) << v;
        EXPECT_EQ(s.record.command_flag[0], k.command_flag[0]) << v;
        EXPECT_EQ(s.record.command_flag[1], k.command_flag[0]) << v;
        EXPECT_EQ(s.record.dgn_flag, k.dgn_flag) << v;
    }
}

TEST(ZorvaPrs3CaptureSchema, BrokenRules) {
    const gktest::ZorvaPrs3Capture &c = gktest::zorva_prs3_capture();
    // Builds the text afresh for each case, so edits do not add up from one row to the next. Rows
    // that need two changes wrap this call in a second replacement.
    const auto edit = [](uint32_t version, const char *key, const std::string &value) {
        return gktest::zorva_prs3_with_value(gktest::zorva_prs3_capture_text(version), key, value);
    };
    // Drops the first line together with its line feed, so the replacement has to bring its own.
    // The row without a line feed uses this to run the header into the first key.
    const auto header = [](uint32_t version, const char *line) {
        const std::string t = gktest::zorva_prs3_capture_text(version);
        return line + t.substr(t.find('\n') + 1);
    };
    // The cast comes before the xor because a plain char may be signed: byte 0x80 would otherwise
    // widen to a negative number and print as sixteen digits instead of "81". Flipping the low bit
    // gives a different value that still fits in a byte.
    const std::string literal = hex((uint8_t)c.menu_bpk[c.stream_offset + c.literal_offset] ^ 1);
    // Rows that must still parse change two related keys together where one alone would upset the
    // form. "Store one word early" moves the store and the index copy back by 2, so the copy stays
    // two bytes before the store and only the comparison with the files can refuse it. "Another
    // literal byte" likewise changes input and output alike, so the two still agree with each
    // other.
    const struct {
        const char *name;
        std::string text;
        int parse;  // a text that parses fails its binding
    } cases[] = {
        {"version 0", header(1, "ZORVA_PRS3_SH2_VDP1_TRACE_V0\n"), 0},
        {"version 11", header(10, "ZORVA_PRS3_SH2_VDP1_TRACE_V11\n"), 0},
        {"version 10 keys under a version-9 line", header(10, "ZORVA_PRS3_SH2_VDP1_TRACE_V9\n"), 0},
        {"version 10 without its line feed", header(10, "ZORVA_PRS3_SH2_VDP1_TRACE_V10"), 0},
        {"too short", "ZORVA_PRS3_SH2_VDP1_TRACE_V1", 0},
        {"store three bytes after the index copy", edit(4, "output_store_instruction_offset",
                                                        hex(c.receipt.output_index_offset + 3)),
         0},
        {"control mask 7", edit(5, "control_branch_outcomes_mask", "7"), 0},
        {"zero-branch target 0", edit(5, "control_zero_branch_target_offset", "0"), 0},
        {"zero counter from 1",
         gktest::zorva_prs3_with_value(edit(6, "zero_counter_before", "1"), "zero_counter_after",
                                       "ffffffff"),
         0},
        {"corner beyond 16 bits", edit(9, "dgn_command_xa", "10000"), 0},
        {"no descriptor digest", edit(10, "dgn_descriptor_fnv1a64", "0"), 0},
        {"texture read before the command", edit(2, "vdp1_texture_first_read_sequence", "600"), 0},
        {"palette span short", edit(3, "palette_read_bytes", "1ff"), 0},
        {"merged value of other bytes", edit(8, "zero_observed_merged_control_value", "1000"), 0},
        {"capture not complete", edit(1, "capture_complete", "0"), 0},
        {"text after the last line", gktest::zorva_prs3_capture_text(3) + "\n", 0},
        // Texts that keep every rule of the form but not the player's files.
        {"store one word early",
         gktest::zorva_prs3_with_value(
             edit(4, "output_store_instruction_offset", hex(c.receipt.output_index_offset)),
             "output_index_copy_instruction_offset", hex(c.receipt.output_index_offset - 2)),
         1},
        {"counters swapped",
         gktest::zorva_prs3_with_value(
             edit(6, "nonzero_counter_decrement_instruction_offset", "14de4"),
             "zero_counter_decrement_instruction_offset", "14dd2"),
         1},
        {"another literal byte",
         gktest::zorva_prs3_with_value(edit(7, "nonzero_observed_input_byte", literal),
                                       "nonzero_observed_output_byte", literal),
         1},
        {"match bytes read elsewhere",
         gktest::zorva_prs3_with_value(edit(8, "zero_first_input_instruction_offset", "14dd0"),
                                       "zero_second_input_instruction_offset", "14dd4"),
         1},
        {"another payload", edit(1, "payload_fnv1a64", "1"), 1},
    };
    for (const auto &k : cases) {
        const Schema s = schema_of(k.text);
        EXPECT_EQ(s.parse, k.parse) << k.name;
        // No row may bind, whether it was stopped by the parser or got as far as the comparison
        // with the files.
        EXPECT_EQ(s.bind, 0) << k.name;
        EXPECT_EQ(s.record.verdict, 0u) << k.name;
        // A refused text leaves the schema all zero, including the fields that stood before the
        // bad line. Binding that empty schema leaves the record all zero as well, so computed
        // stays 0.
        if (!k.parse) {
            EXPECT_TRUE(all_zero(s.schema)) << k.name;
            EXPECT_TRUE(all_zero(s.record)) << k.name;
        } else {
            // Here computed is 1 with a verdict of 0: the comparison was carried out and did not
            // match. That sets these rows apart from texts that never reached it.
            EXPECT_EQ(s.record.computed, 1u) << k.name;
            // Section flags are passed on only with a successful binding. The version 4 to 8 texts
            // among these rows do contain the texture and command sections, yet the record must
            // not report them.
            EXPECT_EQ(s.record.command_flag[0] | s.record.texture_flag, 0u) << k.name;
        }
    }
}

TEST(ZorvaPrs3CaptureSchema, DecoderReadiness) {
    const gktest::ZorvaPrs3Capture &c = gktest::zorva_prs3_capture();
    // The parse result is dropped on purpose, as the readiness call has to judge from the schema
    // alone. That way a schema without the needed sections also reaches it.
    const auto readiness = [&c](const std::string &text, ZorvaV1Prs3DecoderReadiness *r) {
        ZorvaV1Prs3Vdp1CaptureSchema s;
        zorva_v1_prs3_vdp1_capture_schema_parse(text.c_str(), text.size(), &s);
        return zorva_v1_prs3_decoder_readiness_bind_capture(
            &s, u8(c.menu_bpk), c.menu_bpk.size(), u8(c.tk_bin), c.tk_bin.size(), r);
    };
    ZorvaV1Prs3DecoderReadiness r;
    // Version 5 is the first with a control section, and the readiness verdict needs one.
    for (uint32_t v = 5; v <= 10; ++v) {
        EXPECT_EQ(readiness(gktest::zorva_prs3_capture_text(v), &r), 1) << v;
        EXPECT_EQ(r.asset_binding & r.input_span & r.output_span & r.control, 1u) << v;
    }
    // At this point r still holds the flags from the version 10 run, so an all-zero record shows
    // that the call clears it before refusing.
    for (uint32_t v = 1; v <= 4; ++v) {
        EXPECT_EQ(readiness(gktest::zorva_prs3_capture_text(v), &r), 0) << v;
        EXPECT_TRUE(all_zero(r)) << v;
    }
    // A stream read only in part, and a branch target other than the one
    // TK.BIN's routine takes.
    const std::string partial = gktest::zorva_prs3_with_value(
        gktest::zorva_prs3_with_value(gktest::zorva_prs3_capture_text(5), "input_read_bytes",
                                      hex(c.stream_size - 1)),
        "last_input_read_address", hex(0x06040000u + c.stream_size - 2));
    // Both keys were shortened together so that they agree: for a stream of 0x100 bytes at
    // 0x06040000, 0xff bytes read means a last address of 0x060400FE. The files still match and
    // the control path still holds, so input_span alone explains the refusal.
    EXPECT_EQ(readiness(partial, &r), 0);
    EXPECT_EQ(r.asset_binding, 1u);
    EXPECT_EQ(r.input_span, 0u);
    EXPECT_EQ(r.control, 1u);
    const std::string target = gktest::zorva_prs3_with_value(gktest::zorva_prs3_capture_text(5),
                                                             "control_zero_branch_target_offset",
                                                             "14de6");
    // The other flags stay at 1, so the refusal comes from the changed branch target and not from
    // the spans.
    EXPECT_EQ(readiness(target, &r), 0);
    EXPECT_EQ(r.input_span & r.output_span, 1u);
    EXPECT_EQ(r.control, 0u);
}

// The writer's schema, transfer trace and zero-side observation, bound.
struct Joined {
    ZorvaV1Prs3Vdp1CaptureSchema schema;
    ZorvaV1Prs3Sh2TransferTrace trace;
    ZorvaV1Prs3Sh2TransferBind trace_bind;
    ZorvaV1Prs3Sh2ZeroSideTrace zero;
    ZorvaV1Prs3Sh2ZeroSideBind zero_bind;
};

// Gathers the inputs of the grammar binders in the order they depend on each other: each trace is
// bound to the two files before its bind record is used. Return values are not looked at here; the
// test asserts the verdicts stored in the records.
Joined joined() {
    const gktest::ZorvaPrs3Capture &c = gktest::zorva_prs3_capture();
    Joined j{};
    const std::string capture = gktest::zorva_prs3_capture_text(10);
    zorva_v1_prs3_vdp1_capture_schema_parse(capture.c_str(), capture.size(), &j.schema);
    const std::string transfer = gktest::zorva_prs3_transfer_trace_text();
    zorva_v1_prs3_sh2_transfer_trace_parse_and_bind(transfer.c_str(), transfer.size(),
                                                    u8(c.menu_bpk), c.menu_bpk.size(),
                                                    u8(c.tk_bin), c.tk_bin.size(), 1, &j.trace,
                                                    &j.trace_bind);
    // The zero side comes as a filled record and not as text, so it has only a bind step and no
    // parse.
    j.zero = gktest::zorva_prs3_zero_side_observation();
    zorva_v1_prs3_sh2_zero_side_trace_bind(&j.zero, u8(c.menu_bpk), c.menu_bpk.size(),
                                           u8(c.tk_bin), c.tk_bin.size(), 1, &j.zero_bind);
    return j;
}

TEST(ZorvaPrs3CaptureSchema, GrammarBinders) {
    const Joined good = joined();
    // The rows below start from this state and change one thing, so their results mean nothing
    // unless all three parts are good to begin with.
    ASSERT_EQ(good.trace_bind.verdict & good.zero_bind.verdict & good.schema.valid, 1u);
    const struct {
        const char *name;
        int grammar_word;  // the grammar word set to 0, or -1
        // Lambdas without captures convert to this plain function pointer; nullptr stands for no
        // edit.
        void (*edit)(Joined &);
        // The verdicts and windows are listed apart because they can differ. With a grammar word
        // at 0 the token is refused while its window stays 1. An output offset equal to
        // output_store_bytes is the first one past the end, which closes the token window but
        // leaves the review at 1.
        uint32_t token, token_window, review, zero_window;
    } cases[] = {
        {"as written", -1, nullptr, 1, 1, 1, 1},
        {"first grammar word 0", 0, nullptr, 0, 1, 0, 1},
        {"last grammar word 0", 4, nullptr, 0, 1, 0, 1},
        {"literal read after the stream's last read", -1,
         [](Joined &j) { j.trace.input_read_sequence = j.schema.last_input_read_sequence + 1; }, 0,
         0, 0, 1},
        {"output byte beyond the stores", -1,
         [](Joined &j) { j.trace.output_byte_offset = j.schema.output_store_bytes; }, 0, 0, 1, 1},
        {"match read after the stream's last read", -1,
         [](Joined &j) { j.zero.second_input_read_sequence = j.schema.last_input_read_sequence + 1; },
         1, 1, 0, 0},
        {"transfer of another entry", -1, [](Joined &j) { j.trace.entry_index += 1; }, 0, 0, 0, 1},
    };
    for (const auto &k : cases) {
        // The copy keeps the rows independent. The bind records are not computed again after the
        // edit, so their verdicts remain 1 and the grammar binders have to notice the changed
        // trace themselves.
        Joined j = good;
        if (k.edit) k.edit(j);
        ZorvaV1Prs3GrammarFlags grammar{{1, 1, 1, 1, 1}};
        if (k.grammar_word >= 0) grammar.ready[k.grammar_word] = 0;
        ZorvaV1Prs3TokenCandidateBind token;
        EXPECT_EQ(zorva_v1_prs3_token_grammar_nonzero_candidate_bind(&grammar, &j.schema, &j.trace,
                                                                     &j.trace_bind, &token),
                  (int)k.token)
            << k.name;
        EXPECT_EQ(token.window, k.token_window) << k.name;
        // The offset and the byte are filled in even for refused rows. They are compared with the
        // edited copy j and not with the original.
        EXPECT_EQ(token.payload_byte_offset, j.trace.payload_byte_offset) << k.name;
        EXPECT_EQ(token.input_byte, (uint8_t)j.trace.input_byte) << k.name;
        ZorvaV1Prs3ControlReviewBind review;
        EXPECT_EQ(zorva_v1_prs3_control_grammar_review_bind(&grammar, &j.schema, &j.trace,
                                                            &j.trace_bind, &j.zero, &j.zero_bind,
                                                            &review),
                  (int)k.review)
            << k.name;
        // The zero-side window follows the match reads only: it stays 1 when the transfer trace is
        // edited and drops to 0 when the second match byte is read after the stream's last read.
        EXPECT_EQ(review.zero_side_window, k.zero_window) << k.name;
    }
}

}  // namespace
