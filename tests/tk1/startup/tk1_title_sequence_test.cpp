// The title: the TITLE file's manifest, canonical check and frame renderer
// over the synthetic 59-record file (our own frames), the run-time
// animation player, the dissolve erase, the timer deadline, and the title
// frontend's steps drawn from graphic 1.
#include "tk1/startup/tk1_title_sequence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/catalogue_digests.h"
#include "shared/core/gk_fnv.h"
#include "shared/formats/rqz_v1_fmtowns_anm.h"
#include "support/startup_program_builders.h"
#include "support/test_support.h"
#include "shared/formats/tk1_img1.h"
#include "tk1/rules/tk1_thing_digest.h"

namespace {

using gktest::Bytes;

// Built on first use and shared by all tests. It is const, so a test that wants a damaged file has
// to edit a copy.
const Bytes &title() {
    static const Bytes t = gktest::synthetic_title_file();
    return t;
}
// The expected pixels of each frame. The list counts from 0 while frame ordinals count from 1, so
// frame n is found at n - 1.
const std::vector<Bytes> &frames() {
    static const std::vector<Bytes> f = gktest::synthetic_title_frames();
    return f;
}

// Uses EXPECT because an ASSERT cannot be used in a function that returns a value. After a failed
// parse the caller still gets a manifest, so the message printed here is the one to read first.
V1TitleManifest manifest_of(const Bytes &b) {
    V1TitleManifest m{};
    char error[160];
    EXPECT_EQ(V1_Title_ParseManifestBytes(b.data(), b.size(), &m, error, sizeof error), 1) << error;
    return m;
}

// Offset of record `n` of the synthetic file.
uint32_t record_at(uint32_t n) { return manifest_of(title()).records[n].offset; }

// Copies of everything the frame callback was shown, so the frames can be compared after the
// renderer has returned.
struct Collected {
    std::vector<Bytes> pixels;
    std::vector<uint32_t> ordinals, palettes;
    std::vector<Bytes> palette_bytes;
};
// Returning 1 asks for the next frame. A frame without a palette adds an empty entry, which keeps
// all four lists the same length; otherwise 64 bytes are taken, 16 colours of 4 bytes.
int collect(const V1TitleFrame *f, void *user) {
    Collected *c = static_cast<Collected *>(user);
    c->pixels.emplace_back(f->pixels, f->pixels + V1_TITLE_PIXELS);
    c->ordinals.push_back(f->frame_ordinal);
    c->palettes.push_back(f->palette_ordinal);
    c->palette_bytes.emplace_back(f->palette, f->palette + (f->palette ? 64 : 0));
    return 1;
}

// For files that must be refused: expects the answer 0 and returns the reason. Frames delivered
// before the damage was met are thrown away.
std::string render_error(const Bytes &b) {
    Collected c;
    char error[160] = "";
    EXPECT_EQ(V1_Title_RenderFramesBytes(b.data(), b.size(), collect, &c, error, sizeof error), 0);
    return error;
}

std::string write_temp(const gktest::TempDir &dir, const std::string &name, const Bytes &b) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(gktest::write_file(path, std::string(b.begin(), b.end())));
    return path;
}

}  // namespace

TEST(TitleFile, TheManifestCountsEveryRecord) {
    const V1TitleManifest m = manifest_of(title());
    EXPECT_EQ(m.file_size, 12002u);
    EXPECT_EQ(m.record_count, 59u);
    // The counts add up to the 59 records: 1 + 1 + 1 + 2 + 2 + 51 + 1. Whole and delta images
    // together are the 2 + 51 = 53 full frames.
    EXPECT_EQ((std::vector<uint32_t>{m.an, m.br, m.p8, m.pl, m.en, m.dl, m.done, m.full_frames}),
              (std::vector<uint32_t>{1, 1, 1, 2, 2, 51, 1, 53}));
    EXPECT_STREQ(m.records[0].tag, "AN");
    EXPECT_EQ(m.records[0].offset, 0u);
    EXPECT_EQ(m.records[0].span, 10u);
    EXPECT_STREQ(m.records[58].tag, "DO");
    EXPECT_EQ(m.records[58].span, 2u);  // the word and nothing after
    // Frames count in file order and carry the palettes seen before them.
    uint32_t frame = 0;
    for (const V1TitleRecordEntry &e : m.records) {
        if (e.type != V1_TITLE_EN && e.type != V1_TITLE_DL) continue;
        EXPECT_EQ(e.frame_ordinal, ++frame);
        EXPECT_EQ(e.width, 320u);
        EXPECT_EQ(e.height, 200u);
        // The second PL record takes effect from frame 27 on; the earlier 26 frames use the first.
        EXPECT_EQ(e.palette_ordinal, frame <= 26 ? 1u : 2u);
        EXPECT_EQ(e.word, 5u);
    }
    const char *labels[] = {"ANimation", "BReak", "EGA Palette", "PaLette", "ENcoded image", "Delta Layer", "DOne",
                            "UNKNOWN"};
    // Types 0 to 6 have labels; 7 is the first value beyond them and must not read past the table.
    for (uint32_t t = 0; t < 8; ++t) EXPECT_STREQ(V1_Title_TypeLabel(t), labels[t]);
}

TEST(TitleFile, RendersAll53Frames) {
    Collected c;
    char error[160] = "x";
    ASSERT_EQ(V1_Title_RenderFramesBytes(title().data(), title().size(), collect, &c, error, sizeof error), 1) << error;
    EXPECT_STREQ(error, "");
    ASSERT_EQ(c.pixels.size(), 53u);
    for (size_t i = 0; i < 53; ++i) {
        EXPECT_EQ(c.ordinals[i], i + 1);
        EXPECT_TRUE(c.pixels[i] == frames()[i]) << "frame " << i + 1;
    }
    // The second palette's entry 1: index 1, red (1 + 5) % 16, green 8, blue 3,
    // each times 17.
    ASSERT_EQ(c.palette_bytes[30].size(), 64u);
    // Frame 31, at index 30, lies behind the palette change at frame 27. Colours take 4 bytes
    // each, so entry 1 is bytes 4 to 7, and the fourth byte is 255.
    EXPECT_EQ((Bytes(c.palette_bytes[30].begin() + 4, c.palette_bytes[30].begin() + 8)), (Bytes{102, 136, 51, 255}));
    // A zero answer stops the walk.
    int calls = 0;
    // Answers 1, 1 and then 0. The renderer returns 0 for a stopped walk just as for a damaged
    // file, so a caller that stops early has to remember that itself. The call also shows that the
    // error buffer may be left out.
    auto stop_at_three = [](const V1TitleFrame *, void *user) { return ++*static_cast<int *>(user) < 3 ? 1 : 0; };
    EXPECT_EQ(V1_Title_RenderFramesBytes(title().data(), title().size(), stop_at_three, &calls, nullptr, 0), 0);
    EXPECT_EQ(calls, 3);
}

TEST(TitleFile, DamagedFilesAreRefusedWithTheirReason) {
    // Offsets of the tags of the first palette, the first whole image, the first delta image and
    // the end record. The edits below are counted from these.
    const uint32_t pl = record_at(3), en = record_at(4), dl = record_at(5), done = record_at(58);
    struct Case {
        const char *what;
        Bytes file;
        std::string message;
    };
    // Starts from a fresh copy each time, so one case's damage does not leak into the next.
    auto edited = [&](auto edit) {
        Bytes b = title();
        edit(b);
        return b;
    };
    // Tags are found wherever their two letters occur, also inside a payload. A stray "AN" makes
    // 60 hits instead of 59, and a destroyed end tag makes 58. With both edits together the count
    // is 59 again, which is why the second case is accepted.
    const Case cases[] = {
        {"a stray tag in a payload", edited([&](Bytes &b) { b[pl + 9] = 'A', b[pl + 10] = 'N'; }),
         "too many TITLE records"},
        {"a stray tag where the end was",
         edited([&](Bytes &b) { b[done] = 'X', b[pl + 9] = 'A', b[pl + 10] = 'N'; }), ""},
        {"one record short", edited([&](Bytes &b) { b[done] = 'X'; }), "TITLE record count mismatch"},
        {"two tags four bytes apart", edited([&](Bytes &b) { b[done] = 'X', b[dl + 2] = 'D', b[dl + 3] = 'O'; }),
         "invalid TITLE record boundary"},
        {"a delta frame without FF 81", edited([&](Bytes &b) { b[dl + 6] = 0x00; }), "DL record missing FF81 signature"},
        {"a skip in a whole frame", edited([&](Bytes &b) { b[en + 10] = 0xA0; }),
         "IMG1 base frame unexpectedly used transparent opcode"},
        {"a frame of another size", edited([&](Bytes &b) { b[en + 9] = 0xC7; }),
         "unsupported TITLE frame dimensions or size"},
        {"too small", Bytes{'A', 'N', 0}, "TITLE record count mismatch"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A case without a message is expected to parse. Only the manifest is read here; the
        // frames of such a file are not rendered.
        if (c.message.empty()) {
            // The stray tag takes the end's place: 59 hits, read as they come.
            V1TitleManifest m{};
            EXPECT_EQ(V1_Title_ParseManifestBytes(c.file.data(), c.file.size(), &m, nullptr, 0), 1);
            continue;
        }
        EXPECT_EQ(render_error(c.file), c.message);
    }
    // Messages are cut to the buffer.
    Bytes b = title();
    b[dl + 6] = 0;
    // Room for 7 characters and the closing zero, which is exactly "DL reco".
    char small[8];
    Collected c;
    EXPECT_EQ(V1_Title_RenderFramesBytes(b.data(), b.size(), collect, &c, small, sizeof small), 0);
    EXPECT_STREQ(small, "DL reco");
}

TEST(TitleFile, OnlyTheHashLockedFileIsCanonical) {
    gktest::TempDir dir;
    const std::string path = write_temp(dir, "TITLE", title());
    char error[160];
    // The built-in lock is the original file's; ours is not it.
    EXPECT_EQ(V1_Title_IsCanonicalPc34Title(path.c_str(), error, sizeof error), 0);
    EXPECT_STREQ(error, "TITLE is not the hash-locked TK1 PC 3.4 title file");

    gktest::ScopedCatalogueDigests cat;
    // Locks the check to our own file for this test, so that the accepting path can be reached
    // without the real TITLE.
    cat.digests.tk1_pc34_title_fnv1a32 = gk_fnv1a32(title().data(), title().size());
    ASSERT_TRUE(cat.install());
    EXPECT_EQ(V1_Title_IsCanonicalPc34Title(path.c_str(), error, sizeof error), 1) << error;

    // One byte less, one byte more, and the right size with a single bit changed. All three get
    // the same message, so a caller cannot tell a wrong size from a wrong digest.
    Bytes shorter(title().begin(), title().end() - 1), longer = title(), changed = title();
    longer.push_back(0);
    changed[7000] ^= 1;
    for (const Bytes *b : {&shorter, &longer, &changed}) {
        const std::string p = write_temp(dir, "T" + std::to_string(b->size()) + std::to_string(b == &changed), *b);
        EXPECT_EQ(V1_Title_IsCanonicalPc34Title(p.c_str(), error, sizeof error), 0);
        EXPECT_STREQ(error, "TITLE is not the hash-locked TK1 PC 3.4 title file");
    }
    // The lock matches but the manifest is not the canonical one.
    Bytes three_pl = title();
    // Turning the BR tag into PL keeps the number of records at 59 but changes the counts to no BR
    // and three PL. The digest is then taken from the edited file, so the lock passes and the
    // manifest check alone has to refuse it.
    three_pl[record_at(1)] = 'P', three_pl[record_at(1) + 1] = 'L';  // BR becomes a palette
    cat.digests.tk1_pc34_title_fnv1a32 = gk_fnv1a32(three_pl.data(), three_pl.size());
    ASSERT_TRUE(cat.install());
    const std::string p = write_temp(dir, "TPL", three_pl);
    EXPECT_EQ(V1_Title_IsCanonicalPc34Title(p.c_str(), error, sizeof error), 0);
    EXPECT_STREQ(error, "TITLE manifest is not TK1 PC 3.4 canonical provenance");

    EXPECT_EQ(V1_Title_IsCanonicalPc34Title(nullptr, error, sizeof error), 0);
    EXPECT_STREQ(error, "null TITLE path");
    EXPECT_EQ(V1_Title_IsCanonicalPc34Title(dir.file("none").c_str(), error, sizeof error), 0);
    EXPECT_STREQ(error, "cannot open TITLE");
}

TEST(TitleFile, TheFrontendRendersOneRequestedFrame) {
    gktest::TempDir dir;
    const std::string path = write_temp(dir, "TITLE", title());
    struct Case {
        uint32_t requested, frame;
    };
    // Requests wrap around after 53 frames: 54 is (54 - 1) % 53 + 1 = 1, and 107 is 106 % 53 + 1 =
    // 1. Frame 53 stays 53, and 0 is taken as frame 1.
    for (const Case &c : {Case{54, 1}, Case{53, 53}, Case{0, 1}, Case{1, 1}, Case{27, 27}, Case{107, 1}}) {
        SCOPED_TRACE(c.requested);
        V1TitleScreen *screen = new V1TitleScreen{};
        V1TitleFrontendFrameInfo info{};
        char error[160];
        ASSERT_EQ(V1_TitleFrontend_RenderFrameToScreen(path.c_str(), c.requested, screen, &info, error, sizeof error),
                  1)
            << error;
        EXPECT_EQ(info.requested, c.requested);
        EXPECT_EQ(info.frame, c.frame);
        // A delta frame builds on the ones before it, so the renderer goes through the file from
        // the first frame and has seen as many frames as the number it delivers.
        EXPECT_EQ(info.frames_seen, c.frame);
        EXPECT_EQ(info.has_palette, 1);
        EXPECT_EQ(screen->width, 320);
        Bytes indexed(64000);
        // Two pixels share a byte on the screen, so the 64000 pixels have to be spread to one byte
        // each before they can be compared with the expected frame.
        ASSERT_EQ(V1_TitleFrontend_Unpack4bppScreenToIndexed(screen->body, 320, 200, indexed.data(), 320), 1);
        EXPECT_TRUE(indexed == frames()[c.frame - 1]);
        delete screen;
    }
    V1TitleScreen *screen = new V1TitleScreen{};
    char error[160];
    EXPECT_EQ(V1_TitleFrontend_RenderFrameToScreen(nullptr, 1, screen, nullptr, error, sizeof error), 0);
    EXPECT_STREQ(error, "null TITLE frontend argument");
    Bytes b = title();
    // Damages the first delta image, which is frame 2. Frame 10 is asked for, so the walk has to
    // pass the damage and fails with the decoder's own message.
    b[record_at(5) + 6] = 0;
    const std::string damaged = write_temp(dir, "DAMAGED", b);
    EXPECT_EQ(V1_TitleFrontend_RenderFrameToScreen(damaged.c_str(), 10, screen, nullptr, error, sizeof error), 0);
    EXPECT_STREQ(error, "DL record missing FF81 signature");
    delete screen;

    uint8_t out[8];
    const uint8_t packed[2] = {0x12, 0x34};
    EXPECT_EQ(V1_TitleFrontend_Unpack4bppScreenToIndexed(packed, 3, 1, out, 8), 0);  // odd width
    EXPECT_EQ(V1_TitleFrontend_Unpack4bppScreenToIndexed(packed, 4, 1, out, 3), 0);  // pitch too small
    EXPECT_EQ(V1_TitleFrontend_Unpack4bppScreenToIndexed(packed, 4, 0, out, 4), 0);
    // The high half of a byte is the left pixel: 12 34 becomes 1, 2, 3, 4. The refusals above
    // cover an odd width, a row pitch shorter than the width and a height of zero.
    ASSERT_EQ(V1_TitleFrontend_Unpack4bppScreenToIndexed(packed, 4, 1, out, 4), 1);
    EXPECT_EQ((Bytes(out, out + 4)), (Bytes{1, 2, 3, 4}));
}

// The player steps over the records that are not frames and keeps track of palettes on the way, so
// its ordinal is already right when it returns the first frame that uses a new palette.
TEST(TitleFile, TheManifestPlayerWalksFramesAndPalettes) {
    const V1TitleManifest m = manifest_of(title());
    V1TitlePlayer p;
    V1_TitlePlayer_Init(&p, &m);
    uint32_t n = 0;
    while (const V1TitleRecordEntry *e = V1_TitlePlayer_NextFrame(&p)) {
        ++n;
        EXPECT_EQ(e->frame_ordinal, n);
        EXPECT_EQ(p.palette_ordinal, n <= 26 ? 1u : 2u);
    }
    EXPECT_EQ(n, 53u);
    // Asking again after the end gives null again; the player does not start over.
    EXPECT_EQ(V1_TitlePlayer_NextFrame(&p), nullptr);
}

// Command by command over a 20 x 2 canvas, nibble-wise; every case starts
// from a canvas of 7s so that skips show.
TEST(TitleImg1, CommandsAndTheirLimits) {
    struct Case {
        const char *what;
        Bytes stream;
        size_t nibbles;  // 0: the whole stream
        int delta;
        int result;
        std::string canvas;  // 40 hex digits when the decode succeeds
    };
    // Stored counts are one less than the pixels they produce. In the first case nibbles 7 3 give
    // 8 pixels of colour 3, 2 6 gives 3 of colour 6, and 8 1 0C gives 12 + 1 = 13 of colour 1,
    // together 40. The copy case draws 20 pixels of 3, copies 18 + 1 = 19 from the row above and
    // ends with one pixel of 5. The even literal has 2 + 1 = 3 pixels: its colour C, then 1 and 2.
    const Case cases[] = {
        {"short runs", {0x73, 0x74, 0x75, 0x26, 0x81, 0x0C}, 0, 0, 1, "3333333344444444555555556661111111111111"},
        {"counted run", {0x82, 0x27}, 0, 0, 1, "2222222222222222222222222222222222222222"},
        {"word run", {0xC9, 0x00, 0x27}, 0, 0, 1, "9999999999999999999999999999999999999999"},
        {"odd literal is nibble-aligned", {0x90, 0x01, 0xAB, 0x83, 0x25}, 0, 0, 1,
         "AB33333333333333333333333333333333333333"},
        {"even literal leads with its colour", {0x9C, 0x02, 0x12, 0x82, 0x24}, 0, 0, 1,
         "C122222222222222222222222222222222222222"},
        {"copy from the row above", {0x83, 0x13, 0xB5, 0x12}, 0, 0, 1, "3333333333333333333333333333333333333335"},
        {"skip keeps the canvas", {0xA2, 0x81, 0x24}, 0, 1, 1, "7771111111111111111111111111111111111111"},
        {"long skips", {0xE3, 0x81, 0x13}, 0, 1, 1, "7777777777777777777711111111111111111111"},
        {"a skip in a whole frame", {0xA2, 0x84, 0x21}, 0, 0, TK1_IMG1_SKIP_IN_BASE, ""},
        {"copy in the first row", {0xB1, 0x00, 0x82, 0x22}, 0, 0, TK1_IMG1_OVERRUN, ""},
        {"run past the canvas", {0x82, 0x28}, 0, 0, TK1_IMG1_OVERRUN, ""},
        {"count cut off", {0x82}, 0, 0, TK1_IMG1_OVERRUN, ""},
        {"literal cut off", {0x90, 0x05, 0x12}, 0, 0, TK1_IMG1_OVERRUN, ""},
        {"ends early", {0x73}, 0, 0, TK1_IMG1_SHORT, ""},
        {"nibbles beyond the count are not read", {0x82, 0x27}, 3, 0, TK1_IMG1_OVERRUN, ""},
    };
    auto hex = [](const Bytes &b) {
        std::string s;
        for (uint8_t c : b) s += "0123456789ABCDEF"[c & 15];
        return s;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes canvas(40, 7);
        // Lengths are given in nibbles, so the whole stream is twice its byte count. The last case
        // passes 3, which cuts the count of its run in half.
        const size_t nibbles = c.nibbles ? c.nibbles : 2 * c.stream.size();
        ASSERT_EQ(tk1_img1_decode(c.stream.data(), nibbles, canvas.data(), 20, 2, c.delta), c.result);
        if (c.result == 1) {
            EXPECT_EQ(hex(canvas), c.canvas);
        }
    }
    // Opcode 14: parameters 0-12 skip 17-29 pixels, 13 a byte count + 1,
    // 14 a byte count + 257, 15 a word count + 1.
    struct Skip {
        Bytes stream;
        uint32_t skipped;
    };
    // Worked out: E0 skips 0 + 17 pixels, EC 12 + 17 = 29, ED 09 gives 9 + 1 = 10, EE 00 gives
    // 257, and EF 01 2C gives 300 + 1 = 301.
    for (const Skip &s : {Skip{{0xE0}, 17}, Skip{{0xEC}, 29}, Skip{{0xED, 0x09}, 10}, Skip{{0xEE, 0x00}, 257},
                          Skip{{0xEF, 0x01, 0x2C}, 301}}) {
        Bytes canvas(400, 7);
        Bytes stream = s.stream;
        // Fill the rest with a colour-1 word run of exactly what is left.
        const uint32_t rest = 400 - s.skipped - 1;
        // The count is stored high byte first and one too small on purpose. After a skip of 17
        // there are 383 pixels left and 382 is stored. A skip of the wrong length would make the
        // stream overrun the canvas or end short.
        stream.insert(stream.end(), {0xC1, (uint8_t)(rest >> 8), (uint8_t)rest});
        ASSERT_EQ(tk1_img1_decode(stream.data(), 2 * stream.size(), canvas.data(), 20, 20, 1), 1) << s.skipped;
        // The last skipped pixel keeps its 7 and the next one is drawn, which pins the length of
        // the skip to the pixel.
        EXPECT_EQ(canvas[s.skipped - 1], 7);
        EXPECT_EQ(canvas[s.skipped], 1);
    }
}

TEST(TitleImg1, TheFmTownsFrameCarriesItsSize) {
    Bytes canvas(40, 7);
    // Four bytes of size, high byte first, 20 by 2, and then the same kind of commands: a run of
    // 0x27 + 1 = 40 pixels of colour 2.
    const Bytes frame = {0x00, 0x14, 0x00, 0x02, 0x82, 0x27};
    EXPECT_EQ(rqz_v1_fmtowns_anm_decode_f8288(frame.data(), frame.size(), 20, 2, canvas.data(), canvas.size()), 1);
    EXPECT_EQ(canvas, Bytes(40, 2));
    // The size in the frame has to equal the size asked for. The next two lines refuse a canvas
    // one byte too small and a frame shorter than its size header.
    EXPECT_EQ(rqz_v1_fmtowns_anm_decode_f8288(frame.data(), frame.size(), 20, 3, canvas.data(), canvas.size()), 0);
    EXPECT_EQ(rqz_v1_fmtowns_anm_decode_f8288(frame.data(), frame.size(), 20, 2, canvas.data(), 39), 0);
    EXPECT_EQ(rqz_v1_fmtowns_anm_decode_f8288(frame.data(), 3, 20, 2, canvas.data(), canvas.size()), 0);
}

TEST(TitleAnimPlayer, PlaysTheFileFrameByFrame) {
    Tk1V1TitleAnimPlayer *p = new Tk1V1TitleAnimPlayer;
    ASSERT_EQ(tk1_v1_i34e_title_anim_pc34_init(p, title().data(), title().size()), 1);
    Tk1V1TitleAnimFrame f{};
    uint32_t n = 0;
    int r = 0;
    // A step answers 1 for a frame, 0 at the end and -1 for a bad record, so the loop must test
    // for 1: a plain test for nonzero would go on after an error.
    while ((r = tk1_v1_i34e_title_anim_pc34_step(p, &f)) == 1) {
        // This player numbers frames from 0, unlike the manifest, whose first frame is 1.
        EXPECT_EQ(f.frame, n);
        EXPECT_EQ(f.delay, 5);
        EXPECT_EQ(f.break_flag, 1);
        EXPECT_EQ(f.size_word, (320u << 16) | 200u);
        EXPECT_TRUE(Bytes(f.pixels, f.pixels + 64000) == frames()[n]) << n;
        ++n;
    }
    EXPECT_EQ(r, 0);
    EXPECT_EQ(n, 53u);
    EXPECT_EQ(p->finished, 1);
    // Palette entry 1 of the second palette in 6-bit components.
    EXPECT_EQ((Bytes{p->palette[1][0], p->palette[1][1], p->palette[1][2]}), (Bytes{27, 35, 15}));
    EXPECT_EQ(tk1_v1_i34e_title_anim_pc34_step(p, &f), 0);
    delete p;
}

TEST(TitleAnimPlayer, BadHeadersAndRecordsStopIt) {
    const uint32_t pl = record_at(3), done = record_at(58);
    struct Case {
        const char *what;
        std::vector<std::pair<size_t, uint8_t>> edits;
        size_t cut;  // bytes removed from the end
        int init;
        int last;  // what the step that fails answers
    };
    // A bad opening header is refused by init. All other damage goes unnoticed until a step
    // reaches the record in question, so damage to the last record shows only after all frames
    // have been played.
    const Case cases[] = {
        {"height 199", {{9, 0xC7}}, 0, 0, 0},
        {"not AN", {{0, 'X'}}, 0, 0, 0},
        {"a palette index of 16", {{pl + 8, 16}}, 0, 1, -1},
        {"a palette red of 16", {{pl + 9, 16}}, 0, 1, -1},
        {"a palette of 15 entries", {{pl + 7, 15}}, 0, 1, -1},
        {"a record longer than the file", {{done + 3, 9}}, 0, 1, -1},
        {"a frame that does not decode", {{record_at(4) + 6, 0x02}}, 0, 1, -1},
        {"an end that is not the end", {{done + 3, 0}}, 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = title();
        for (const auto &[at, v] : c.edits) b[at] = v;
        // This case needs one byte more at the end besides its edit, so that the end record is no
        // longer the last thing in the file.
        if (std::string(c.what) == "an end that is not the end") b.push_back(0);
        Tk1V1TitleAnimPlayer *p = new Tk1V1TitleAnimPlayer;
        ASSERT_EQ(tk1_v1_i34e_title_anim_pc34_init(p, b.data(), b.size()), c.init);
        if (c.init) {
            Tk1V1TitleAnimFrame f{};
            int r = 1, n = 0;
            while (r == 1 && n < 100) r = tk1_v1_i34e_title_anim_pc34_step(p, &f), ++n;
            // The limit of 100 steps is well above the 53 frames, so a player that never stops
            // fails here and does not hang the test.
            EXPECT_EQ(r, -1);
            EXPECT_EQ(p->running, 0);
            // The error is reported once. Later steps answer 0, as after a normal end, so a caller
            // must keep the first -1.
            EXPECT_EQ(tk1_v1_i34e_title_anim_pc34_step(p, &f), 0);  // stopped for good
        }
        delete p;
    }
}

TEST(TitleErase, ClearsEveryPixelOncePixelZeroLast) {
    Bytes screen(64000, 9);
    Tk1V1TitleErase e;
    tk1_v1_i34e_title_erase_pc34_init(&e);
    EXPECT_EQ(e.position, 1u);
    int calls = 0, r = 1;
    // Each call may take 1024 steps. 63 calls make 64512, too few for the 65535 steps of the whole
    // run, so the 64th call finishes it.
    while (r == 1) {
        r = tk1_v1_i34e_title_erase_pc34_step(&e, screen.data(), screen.size(), 1024);
        ++calls;
        if (r == 1) {
            // Pixel 0 keeps its colour for as long as steps answer 1; it is cleared by the call
            // that ends the erase.
            EXPECT_EQ(screen[0], 9);
        }
    }
    EXPECT_EQ(r, 0);
    EXPECT_EQ(calls, 64);
    EXPECT_EQ(e.steps, 65535u);
    // 65535 steps clear 64000 pixels, so 1535 of the steps land outside the screen and change
    // nothing.
    EXPECT_EQ(e.cleared, 64000u);
    EXPECT_EQ(e.finished, 1);
    EXPECT_EQ(screen, Bytes(64000, 0));
    EXPECT_EQ(tk1_v1_i34e_title_erase_pc34_step(&e, screen.data(), screen.size(), 1024), 0);
    // Bad arguments are refused with -1 even though the erase is already finished: first a screen
    // one byte too small, then a budget of no steps.
    EXPECT_EQ(tk1_v1_i34e_title_erase_pc34_step(&e, screen.data(), 63999, 1024), -1);
    EXPECT_EQ(tk1_v1_i34e_title_erase_pc34_step(&e, screen.data(), screen.size(), 0), -1);
}

TEST(TitleDeadline, LandsOnThePcTimerGrid) {
    struct Case {
        uint64_t start, now;
        uint32_t wait;
        int64_t want;
    };
    // A tick lasts about 54.93 ms and is counted from start, not from now. Waits of 1 and 3 both
    // fit in one tick and end at 1055, a wait of 4 needs two and ends at 1110. At 1055 the first
    // tick is over, so a wait of 3 ends with the second, also 1110. A wait of 0 returns now. A
    // clock before start, or a sum beyond the signed range, gives -1.
    const Case cases[] = {
        {1000, 1000, 0, 1000},   {1000, 5000, 0, 5000},   {1000, 1000, 1, 1055},  {1000, 1000, 3, 1055},
        {1000, 1000, 4, 1110},   {1000, 1054, 3, 1055},   {1000, 1055, 3, 1110},  {1000, 999, 3, -1},
        {0, 1000, 3, 1044},  // 18 ticks have passed (988.6 ms); the 19th ends at 1043.6
        {(uint64_t)INT64_MAX - 10, (uint64_t)INT64_MAX - 10, 3, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tk1_v1_i34e_title_pc34_deadline_ms(c.start, c.now, c.wait), c.want)
            << c.start << " " << c.now << " " << c.wait;
    }
}

TEST(TitleFrontend, StepsBoxesAndBlitPlans) {
    EXPECT_EQ(V1_TitleFrontend_GetSourceAnimationStepCount(), 23u);
    V1TitleFrontendStep s{};
    // Steps are numbered from 1 to 23, so 0 and 24 are the nearest values on either side that must
    // be refused.
    EXPECT_EQ(V1_TitleFrontend_GetSourceAnimationStep(0, &s), 0);
    EXPECT_EQ(V1_TitleFrontend_GetSourceAnimationStep(24, &s), 0);
    struct Row {
        uint32_t step, kind, vblanks;
        int32_t bitmap, x, y, w, h;
        uint32_t op;
        int32_t sx, sy, sw, sh, transparent;
    };
    // Zoom steps count the bitmap down as 19 - step, and the size follows from it: 320 - 16 *
    // bitmap by 80 - 4 * bitmap, centred on column 160 and row 80. Step 10 has bitmap 9, so 176 by
    // 44 at (320 - 176) / 2 = 72 and 80 - 22 = 58. Transparent is -1 where no colour is left out;
    // the lower words leave out colour 0.
    const Row rows[] = {
        {1, V1_TITLE_STEP_STRIP, 0, -1, 0, 90, 320, 16, 1, 0, 137, 320, 16, -1},
        {2, V1_TITLE_STEP_ZOOM, 1, 17, 136, 74, 48, 12, 2, 0, 0, 320, 80, -1},
        {10, V1_TITLE_STEP_ZOOM, 1, 9, 72, 58, 176, 44, 2, 0, 0, 320, 80, -1},
        {19, V1_TITLE_STEP_ZOOM, 1, 0, 0, 40, 320, 80, 2, 0, 0, 320, 80, -1},
        {20, V1_TITLE_STEP_POST_ZOOM, 1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1},
        {22, V1_TITLE_STEP_LOWER_WORDS, 0, -1, 0, 118, 320, 57, 1, 0, 80, 320, 57, 0},
        {23, V1_TITLE_STEP_FINAL_GUARD, 1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.step);
        ASSERT_EQ(V1_TitleFrontend_GetSourceAnimationStep(r.step, &s), 1);
        EXPECT_EQ((std::vector<int64_t>{s.kind, s.vblanks, s.shrunk_bitmap, s.x, s.y, s.width, s.height}),
                  (std::vector<int64_t>{r.kind, r.vblanks, r.bitmap, r.x, r.y, r.w, r.h}));
        V1TitleC001BlitPlan plan{};
        ASSERT_EQ(V1_TitleFrontend_GetC001BlitPlanForStep(&s, &plan), 1);
        EXPECT_EQ((std::vector<int64_t>{plan.operation, plan.src_x, plan.src_y, plan.src_width, plan.src_height,
                                        plan.transparent}),
                  (std::vector<int64_t>{r.op, r.sx, r.sy, r.sw, r.sh, r.transparent}));
        // Operation 0 draws nothing, so such a step has no target box to compare.
        if (r.op) {
            EXPECT_EQ((std::vector<int32_t>{plan.dst_x, plan.dst_y, plan.dst_width, plan.dst_height}),
                      (std::vector<int32_t>{r.x, r.y, r.w, r.h}));
        }
    }
}

TEST(TitleFrontend, TimingDecisionsAndPalettes) {
    const V1TitleTimingEvidence t = V1_TitleFrontend_GetSourceTimingEvidence();
    EXPECT_EQ((std::vector<uint32_t>{t.zoom_steps, t.presents_hold_vblanks, t.tick_mode, t.zoom_frame_vblanks,
                                     t.post_zoom_vblanks, t.final_guard_vblanks, t.steps_presented, t.step_count,
                                     t.frame_bank_steps}),
              (std::vector<uint32_t>{18, 30, 1, 2, 2, 1, 24, 23, 53}));
    EXPECT_STREQ(t.routine, "F0437_STARTEND_DrawTitle");
    V1TitleTimingEvidence no_tick = t;
    no_tick.tick_mode = 0;
    // Tick mode gives 55 ms per frame. Without it, or without any evidence, the delay falls back
    // to 50 ms.
    EXPECT_EQ(V1_TitleFrontend_GetRuntimeFrameDelayMs(&t), 55u);
    EXPECT_EQ(V1_TitleFrontend_GetRuntimeFrameDelayMs(&no_tick), 50u);
    EXPECT_EQ(V1_TitleFrontend_GetRuntimeFrameDelayMs(nullptr), 50u);
    // The longer delays are whole multiples of 55 ms: 2 frames for a zoom step, 30 for the hold
    // and 3 for the final guard.
    EXPECT_EQ(V1_TitleFrontend_GetRuntimeC001ZoomFrameDelayMs(), 110u);
    EXPECT_EQ(V1_TitleFrontend_GetRuntimePresentsHoldDelayMs(), 1650u);
    EXPECT_EQ(V1_TitleFrontend_GetRuntimeFinalGuardDelayMs(), 165u);
    EXPECT_EQ(V1_TitleFrontend_GetRuntimeC001CadencePadDelayMs(), 0u);

    struct Decision {
        uint32_t n, frame;
        int finished, last, handoff, allowed;
    };
    // Reaching the last frame and finishing are two different moments. Step 53 shows frame 53
    // without a hand-off; step 54 is the first that finishes, and from then on the frame stays at
    // 53. Step 0 shows frame 1.
    for (const Decision &d : {Decision{0, 1, 0, 0, 0, 0}, Decision{52, 52, 0, 0, 0, 0}, Decision{53, 53, 0, 1, 0, 0},
                              Decision{54, 53, 1, 1, 1, 1}, Decision{900, 53, 1, 1, 1, 1}}) {
        const V1TitleSequenceDecision got = V1_TitleFrontend_DecideTitleMenuHandoffStep(d.n, 1);
        EXPECT_EQ((std::vector<int64_t>{got.frame, got.finished, got.last_frame_reached, got.menu_handoff,
                                        got.menu_allowed}),
                  (std::vector<int64_t>{d.frame, d.finished, d.last, d.handoff, d.allowed}))
            << d.n;
    }
    // The second argument can hold the menu back even when the sequence has reached its hand-off.
    EXPECT_EQ(V1_TitleFrontend_DecideTitleMenuHandoffStep(54, 0).menu_allowed, 0);

    struct Source {
        int present;
        uint32_t w, h;
        int usable;
    };
    // The picture must be present and at least 175 rows high. 319 columns are too few, while rows
    // beyond the needed ones, as in 320 x 240, do no harm.
    for (const Source &s : {Source{1, 320, 200, 1}, Source{1, 320, 175, 1}, Source{1, 320, 174, 0},
                            Source{1, 319, 200, 0}, Source{0, 320, 200, 0}, Source{1, 320, 240, 1}}) {
        EXPECT_EQ(V1_TitleFrontend_SelectRuntimeSource(s.present, s.w, s.h, 7).usable, s.usable) << s.w << "x" << s.h;
    }
    // Steps are counted from 0 here and fallback frames from 1, so the first item of either gets
    // palette 3 and the later ones tested get palette 2.
    EXPECT_EQ(V1_TitleFrontend_GetStepPalette(0), 3u);
    EXPECT_EQ(V1_TitleFrontend_GetStepPalette(1), 2u);
    EXPECT_EQ(V1_TitleFrontend_GetStepPalette(9), 2u);
    EXPECT_EQ(V1_TitleFrontend_GetFallbackFramePalette(1), 3u);
    EXPECT_EQ(V1_TitleFrontend_GetFallbackFramePalette(2), 2u);
}
