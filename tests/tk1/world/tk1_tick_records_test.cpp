/*
 * Checks the fixed byte forms of the tick records and the emit call that fills a tick result.
 * Input, emission, stream record and config take 16, 20, 24 and 64 bytes, with multi-byte numbers
 * stored low byte first, and a stream record begins with a whole input. Each form is written,
 * inspected at chosen offsets and read back. Bad pointers, short buffers and damaged counts must
 * be refused with 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tk1/world/tk1_tick_records.h"

TEST(Tk1TickRecords, TickInputFormIsLittleEndianFieldByField) {
    const Tk1TickInput in{0x04030201u, 0x11, 0x22, 0x33, 0x44, 0x08070605u, 0x0C0B0A09u};
    uint8_t buf[16];
    ASSERT_EQ(F0897a_TickInput_Serialize_Compat(&in, buf, sizeof buf), 1);
    // Every byte of the input has a different value, so a swapped field or a reversed byte order
    // shows up at its exact place.
    const uint8_t want[16] = {0x01, 0x02, 0x03, 0x04, 0x11, 0x22, 0x33, 0x44,
                              0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C};
    EXPECT_EQ(std::memcmp(buf, want, 16), 0);
    Tk1TickInput back{};
    ASSERT_EQ(F0897a_TickInput_Deserialize_Compat(&back, buf, sizeof buf), 1);
    EXPECT_EQ(std::memcmp(&back, &in, sizeof in), 0);
}

TEST(Tk1TickRecords, EmissionAndStreamRecordFormsRoundTrip) {
    // The payload size of 16 covers four arguments of four bytes each. The arguments start at byte
    // 4, after kind, origin and the two-byte size.
    const Tk1TickEmission em{16, 0, 16, {2, 0xFFFFFFFFu, 37, 0x80000001u}};
    uint8_t ebuf[20];
    ASSERT_EQ(F0897b_TickEmission_Serialize_Compat(&em, ebuf, sizeof ebuf), 1);
    EXPECT_EQ(ebuf[0], 16);
    EXPECT_EQ(ebuf[2], 16);
    EXPECT_EQ(ebuf[3], 0);
    EXPECT_EQ(ebuf[8], 0xFF);  // second argument starts at byte 8
    // The last argument fills bytes 16 to 19, so the top byte of 0x80000001 comes at the very end.
    EXPECT_EQ(ebuf[19], 0x80);
    Tk1TickEmission eback{};
    ASSERT_EQ(F0897b_TickEmission_Deserialize_Compat(&eback, ebuf, sizeof ebuf), 1);
    EXPECT_EQ(std::memcmp(&eback, &em, sizeof em), 0);

    const Tk1TickStreamRecord rec{{7, 3, 1, 2, 0, 5, 9}, 0xDEADBEEFu, 64, 0};
    uint8_t rbuf[24];
    ASSERT_EQ(F0897c_TickStreamRecord_Serialize_Compat(&rec, rbuf, sizeof rbuf), 1);
    EXPECT_EQ(rbuf[4], 3);  // the input's command byte
    // The nested input takes the first 16 bytes, so the hash follows directly, low byte first.
    EXPECT_EQ(rbuf[16], 0xEF);
    EXPECT_EQ(rbuf[20], 64);
    Tk1TickStreamRecord rback{};
    ASSERT_EQ(F0897c_TickStreamRecord_Deserialize_Compat(&rback, rbuf, sizeof rbuf), 1);
    EXPECT_EQ(std::memcmp(&rback, &rec, sizeof rec), 0);
}

TEST(Tk1TickRecords, GameConfigReadingTerminatesTheText) {
    Tk1GameConfig cfg{};
    std::memset(cfg.text, 'A', sizeof cfg.text);  // 48 bytes, no terminator
    cfg.words[0] = 1;
    cfg.words[3] = 0xA1B2C3D4u;
    uint8_t buf[64];
    ASSERT_EQ(F0897d_GameConfig_Serialize_Compat(&cfg, buf, sizeof buf), 1);
    EXPECT_EQ(buf[47], 'A');  // written as held
    // The four words follow the 48 bytes of text. The last one fills bytes 60 to 63, which puts
    // its top byte, 0xA1, at the end.
    EXPECT_EQ(buf[63], 0xA1);
    Tk1GameConfig back{};
    ASSERT_EQ(F0897d_GameConfig_Deserialize_Compat(&back, buf, sizeof buf), 1);
    // Reading turns the last of the 48 text bytes into the terminator, so 47 letters remain. A
    // text that fills its field therefore does not come back whole.
    EXPECT_EQ(std::strlen(back.text), 47u);
    EXPECT_EQ(back.words[0], 1u);
    EXPECT_EQ(back.words[3], 0xA1B2C3D4u);
}

TEST(Tk1TickRecords, ShortBuffersAndMissingPointersFail) {
    // Static storage lets the lambdas below use these objects without capturing them, and only a
    // lambda with no capture converts to the plain function pointers in Case.
    static Tk1TickInput in;
    static Tk1TickEmission em;
    static Tk1TickStreamRecord rec;
    static Tk1GameConfig cfg;
    struct Case {
        const char *name;
        size_t size;
        int (*ser)(uint8_t *, size_t);
        int (*de)(const uint8_t *, size_t);
    };
    const Case cases[] = {
        {"input", 16, [](uint8_t *o, size_t n) { return F0897a_TickInput_Serialize_Compat(&in, o, n); },
         [](const uint8_t *b, size_t n) { return F0897a_TickInput_Deserialize_Compat(&in, b, n); }},
        {"emission", 20,
         [](uint8_t *o, size_t n) { return F0897b_TickEmission_Serialize_Compat(&em, o, n); },
         [](const uint8_t *b, size_t n) { return F0897b_TickEmission_Deserialize_Compat(&em, b, n); }},
        {"stream", 24,
         [](uint8_t *o, size_t n) { return F0897c_TickStreamRecord_Serialize_Compat(&rec, o, n); },
         [](const uint8_t *b, size_t n) {
             return F0897c_TickStreamRecord_Deserialize_Compat(&rec, b, n);
         }},
        {"config", 64, [](uint8_t *o, size_t n) { return F0897d_GameConfig_Serialize_Compat(&cfg, o, n); },
         [](const uint8_t *b, size_t n) { return F0897d_GameConfig_Deserialize_Compat(&cfg, b, n); }},
    };
    std::vector<uint8_t> buf(128, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One byte less than the form needs must already fail, for example 15 bytes for an input,
        // in both directions.
        EXPECT_EQ(c.ser(buf.data(), c.size - 1), 0);
        EXPECT_EQ(c.de(buf.data(), c.size - 1), 0);
        EXPECT_EQ(c.ser(nullptr, c.size), 0);
        EXPECT_EQ(c.de(nullptr, c.size), 0);
        EXPECT_EQ(c.ser(buf.data(), c.size), 1);
        EXPECT_EQ(c.de(buf.data(), buf.size()), 1);  // longer buffers are fine
    }
    // 64 bytes are enough for each of the four forms, so only the missing record can cause these
    // failures.
    uint8_t b[64] = {};
    EXPECT_EQ(F0897a_TickInput_Serialize_Compat(nullptr, b, 64), 0);
    EXPECT_EQ(F0897b_TickEmission_Deserialize_Compat(nullptr, b, 64), 0);
    EXPECT_EQ(F0897c_TickStreamRecord_Serialize_Compat(nullptr, b, 64), 0);
    EXPECT_EQ(F0897d_GameConfig_Deserialize_Compat(nullptr, b, 64), 0);
}

TEST(Tk1TickRecords, EmitKeepsTheFirst64AndClearsEachEmission) {
    Tk1TickResult r;
    std::memset(&r, 0xCD, sizeof r);  // stale bytes must not leak into an emission
    // The fill also makes the count negative, and emit refuses a negative count, so it has to be
    // set before the first call.
    r.emission_count = 0;
    for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(emit(&r, TK1_EMIT_SOUND, i, 1, 2, 3), 1);
    EXPECT_EQ(emit(&r, TK1_EMIT_PARTY_DEAD, 0, 0, 0, 0), 0);  // the 65th is dropped
    EXPECT_EQ(r.emission_count, 64);
    // The refused emission must not have overwritten the last place, which still holds the sound
    // with first argument 63. Origin and payload size are not passed in, so emit sets them itself.
    const Tk1TickEmission &last = r.emissions[63];
    EXPECT_EQ(last.kind, TK1_EMIT_SOUND);
    EXPECT_EQ(last.origin, TK1_EMIT_ORIGIN_RULE);
    EXPECT_EQ(last.payload_size, 16);
    EXPECT_EQ(last.args[0], 63u);
    EXPECT_EQ(last.args[3], 3u);
}

TEST(Tk1TickRecords, EmitRefusesMissingOrDamagedResults) {
    EXPECT_EQ(emit(nullptr, 1, 0, 0, 0, 0), 0);
    Tk1TickResult r{};
    r.emission_count = -1;  // a negative count must not write before the array
    EXPECT_EQ(emit(&r, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(r.emission_count, -1);
    // A count beyond the array is refused and left as it is, not pulled back to 64, so the damage
    // stays visible to the caller.
    r.emission_count = 1000;
    EXPECT_EQ(emit(&r, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(r.emission_count, 1000);
}
