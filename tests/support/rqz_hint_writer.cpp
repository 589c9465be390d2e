// Writers of the hint oracle files (see rqz_hint_writer.h).
#include "support/rqz_hint_writer.h"

#include <sys/stat.h>

#include <map>
#include <utility>

#include "support/test_support.h"

namespace gktest {

namespace {

// High byte first; bits above the low 16 are lost, so counts and sizes passed here must stay below
// 65,536.
void put16(HintBytes &out, uint32_t v) {
    out.push_back((uint8_t)(v >> 8));
    out.push_back((uint8_t)v);
}

struct Bits {
    HintBytes out;
    size_t at = 0;
    // Bits go in from the lowest up, filling each byte from its lowest bit. The 9-bit code 0x141
    // gives the bytes 41 01, and the next code starts at bit 1 of the second byte. Unused bits at
    // the end stay zero.
    void put(uint32_t code, int width) {
        for (int i = 0; i < width; ++i, ++at) {
            if ((at >> 3) >= out.size()) out.push_back(0);
            if (code >> i & 1) out[at >> 3] |= (uint8_t)(1u << (at & 7));
        }
    }
};

// 0x90 becomes 0x90 0; a run of three or more of one byte becomes the byte,
// 0x90 and the run's length.
HintBytes run_stage(const HintBytes &plain) {
    HintBytes out;
    for (size_t i = 0; i < plain.size();) {
        const uint8_t b = plain[i];
        // Tested before runs are counted, so 0x90 never takes the run form: three of them become
        // 90 00 90 00 90 00.
        if (b == 0x90) {
            out.push_back(0x90);
            out.push_back(0);
            ++i;
            continue;
        }
        // The length must fit one byte, so 300 equal bytes are split into runs of 255 and 45. Runs
        // of two stay plain because the run form takes three bytes.
        size_t n = 1;
        while (i + n < plain.size() && plain[i + n] == b && n < 255) ++n;
        if (n >= 3) {
            out.push_back(b);
            out.push_back(0x90);
            out.push_back((uint8_t)n);
        } else {
            out.insert(out.end(), n, b);
        }
        i += n;
    }
    return out;
}

}  // namespace

// Packs the codes just as given, at one fixed width, with no run stage, dictionary or widening as
// in hint_lzw_pack().
HintBytes hint_pack_codes(const std::vector<uint32_t> &codes, int width) {
    Bits bits;
    for (uint32_t c : codes) bits.put(c, width);
    return bits.out;
}

HintBytes hint_lzw_pack(const HintBytes &plain) {
    const HintBytes in = run_stage(plain);
    Bits bits;
    if (in.empty()) return bits.out;
    std::map<std::pair<uint32_t, uint8_t>, uint32_t> dict;
    // Codes 0-255 stand for single bytes and new entries start at 257, so 256 is never emitted.
    // The input 41 42 41 42 gives the codes 0x41, 0x42 and 257, the last standing for the first
    // two bytes together.
    uint32_t next = 257, width = 9;
    bool first = true;
    auto emit = [&](uint32_t code) {
        bits.put(code, (int)width);
        // The reader defines an entry on every code but the first, and
        // widens its codes once entry 511 exists.
        if (first) {
            first = false;
            return;
        }
        // The reader is one entry behind the writer, so next - 1 is the entry it defines on this
        // code. Entry 511 comes with the 256th code, and the 257th is the first of 10 bits.
        if (next - 1 <= 1023 && next - 1 == 511) width = 10;
    };
    uint32_t w = in[0];
    for (size_t i = 1; i < in.size(); ++i) {
        const auto key = std::make_pair(w, in[i]);
        const auto found = dict.find(key);
        if (found != dict.end()) {
            w = found->second;
            continue;
        }
        // The code goes out before the entry is added; the other order would widen one code too
        // early. Entries stop at 1023, the largest 10-bit code, and the dictionary then stays as
        // it is.
        emit(w);
        if (next <= 1023) dict[key] = next++;
        w = in[i];
    }
    // The last match is still pending when the input ends.
    emit(w);
    return bits.out;
}

HintBytes hint_htc_file(const HintText &text) {
    HintBytes out;
    put16(out, 2);
    put16(out, 13);
    // The header's length counts the three words written here, so 4 gives 8 bytes with one zero
    // word of padding.
    put16(out, text.header_words);
    while (out.size() < 2u * text.header_words) out.push_back(0);
    put16(out, (uint32_t)text.locations.size());
    // The size of a location record: four bytes and a word.
    put16(out, 6);
    for (const HintLocation &l : text.locations) {
        out.push_back(l.x);
        out.push_back(l.y);
        out.push_back(l.map);
        out.push_back(0);
        put16(out, l.hint);
    }
    // Each hint's pages are one packed block in its first page; the rest
    // of its pages are empty entries of the page table.
    std::vector<HintBytes> pages;
    put16(out, (uint32_t)text.hints.size());
    // The size of a hint record: a 22-byte name and two words. Longer names are cut, and a name of
    // exactly 22 has no closing zero.
    put16(out, 26);
    for (const HintEntry &h : text.hints) {
        for (size_t i = 0; i < 22; ++i) out.push_back(i < h.name.size() ? (uint8_t)h.name[i] : 0);
        // Taken before this hint's pages are added, so it is the index of its first page. With
        // hints of three pages and one, the second starts at page 3.
        put16(out, (uint32_t)pages.size());
        put16(out, (uint32_t)h.pages.size());
        HintBytes block;
        for (const std::string &p : h.pages) {
            block.insert(block.end(), p.begin(), p.end());
            block.push_back(0);
        }
        pages.push_back(hint_lzw_pack(block));
        for (size_t i = 1; i < h.pages.size(); ++i) pages.emplace_back();
    }
    // The page table can only be written once all hints have been packed. It holds sizes, not
    // offsets, so the blocks must follow in table order without gaps.
    put16(out, (uint32_t)pages.size());
    for (const HintBytes &p : pages) put16(out, (uint32_t)p.size());
    for (const HintBytes &p : pages) out.insert(out.end(), p.begin(), p.end());
    return out;
}

HintBytes hint_img2(int width, int height, const std::vector<uint8_t> &pixels) {
    HintBytes out;
    put16(out, (uint32_t)width);
    put16(out, (uint32_t)height);
    for (size_t i = 0; i < pixels.size();) {
        const uint8_t c = pixels[i] & 15;
        size_t n = 1;
        while (i + n < pixels.size() && (pixels[i + n] & 15) == c && n < 65536) ++n;
        // Picks the shortest of three forms, each storing the run length less one: one byte up to
        // 8 pixels, two up to 256, three up to 65,536. Runs go on across row ends, so a 320 x 200
        // picture of colour 0 is one command, C0 F9 FF (63,999).
        if (n <= 8) {
            out.push_back((uint8_t)((n - 1) << 4 | c));
        } else if (n <= 256) {
            out.push_back((uint8_t)(0x80 | c));
            out.push_back((uint8_t)(n - 1));
        } else {
            out.push_back((uint8_t)(0xC0 | c));
            put16(out, (uint32_t)(n - 1));
        }
        i += n;
    }
    return out;
}

HintBytes hint_palette(const std::vector<uint16_t> &words) {
    HintBytes out;
    // Always 16 words: missing ones become 0 and any beyond 16 are ignored.
    for (size_t i = 0; i < 16; ++i) put16(out, i < words.size() ? words[i] : 0);
    return out;
}

HintBytes hint_dat_file(const std::vector<HintBytes> &segments) {
    HintBytes out;
    put16(out, (uint32_t)segments.size());
    // The same sizes are written twice, as two tables one after the other, and the segments follow
    // in order without padding.
    for (int table = 0; table < 2; ++table)
        for (const HintBytes &s : segments) put16(out, (uint32_t)s.size());
    for (const HintBytes &s : segments) out.insert(out.end(), s.begin(), s.end());
    return out;
}

HintBytes hint_dat_synthetic(int font_rows, uint8_t background, const std::vector<std::string> &texts) {
    HintBytes words;
    // 50 words, all zero but words 4 and 5.
    for (int i = 0; i < 50; ++i) put16(words, i == 4 ? 15 : i == 5 ? 1 : 0);
    std::vector<uint8_t> bg(320 * 200, background);
    std::vector<uint8_t> font((size_t)256 * font_rows, 12);
    // Each glyph cell of 8x9: a 6x7 box of colour 1 inset by one pixel.
    for (int cy = 0; cy + 9 <= font_rows; cy += 9)
        for (int cx = 0; cx < 256; cx += 8)
            for (int y = 1; y < 8; ++y)
                for (int x = 1; x < 7; ++x) font[(size_t)(cy + y) * 256 + cx + x] = 1;
    std::vector<HintBytes> segments = {words, hint_img2(320, 200, bg), hint_img2(256, font_rows, font),
                                       hint_palette({0x000, 0x777, 0x700, 0x070, 0x007, 0x770, 0x707, 0x077,
                                                     0x333, 0x444, 0x555, 0x666, 0x222, 0x111, 0x765, 0x567})};
    // The texts are an optional fifth segment, left out altogether when there are none. An empty
    // text still adds its closing zero, so those after it keep their index.
    if (!texts.empty()) {
        HintBytes t;
        for (const std::string &s : texts) {
            t.insert(t.end(), s.begin(), s.end());
            t.push_back(0);
        }
        segments.push_back(t);
    }
    return hint_dat_file(segments);
}

namespace {

HintText synthetic_hints() {
    HintText t;
    t.hints = {{"THE FIRST ROOM", {"LOOK AT THE WALLS/FOR A SMALL SWITCH", "PRESS IT TWICE", "THEN TAKE THE KEY"}},
               {"THE DEPTHS", {"BRING A TORCH"}}};
    t.locations = {{2, 2, 0, 0}, {255, 255, 1, 1}};
    return t;
}

std::vector<std::string> synthetic_texts() {
    // The empty entries hold places: "NO CLUES HERE" has to be text 4 and "LOAD" text 9.
    return {"RQZ HINT ORACLE/LOAD A SAVED GAME", "", "", "", "NO CLUES HERE", "", "", "", "",
            "LOAD",  "BACK", "MORE", "DONE", "OK", "QUIT"};
}

std::string text_of(const HintBytes &b) { return std::string(b.begin(), b.end()); }

}  // namespace

bool write_rqz_hint_files(const std::string &folder) {
    // Only the two subfolders are made, so the folder itself must exist. The mkdir results are not
    // looked at: a folder already there is fine, and one that could not be made fails the writes
    // below.
    const std::string atari = folder + "/UTILITY", au2 = folder + "/UTILITY-AU2";
    ::mkdir(atari.c_str(), 0755);
    ::mkdir(au2.c_str(), 0755);
    const HintBytes htc = hint_htc_file(synthetic_hints());
    HintText other = synthetic_hints();
    other.header_words = 4;  // a second file with its own digest
    return write_file(atari + "/HRQZ.HTC", text_of(htc)) &&
           write_file(atari + "/HRQZ.DAT", text_of(hint_dat_synthetic(72, 0))) &&
           write_file(au2 + "/HRQZ.HTC", text_of(hint_htc_file(other))) &&
           write_file(au2 + "/HRQZ.DAT", text_of(hint_dat_synthetic(27, 0, synthetic_texts())));
}

std::string rqz_hint_catalogue_text() {
    // The digests come from building the files again, so the arguments here have to match those in
    // write_rqz_hint_files().
    HintText other = synthetic_hints();
    other.header_words = 4;
    return "# title B's hint oracle files\n"
           "gameview rqz-hint-htc.1 " + md5_of(text_of(hint_htc_file(synthetic_hints()))) + "\n" +
           "gameview rqz-hint-htc.3 " + md5_of(text_of(hint_htc_file(other))) + "\n" +
           "gameview rqz-hint-dat.1 " + md5_of(text_of(hint_dat_synthetic(72, 0))) + "\n" +
           "gameview rqz-hint-dat.2 " + md5_of(text_of(hint_dat_synthetic(27, 0, synthetic_texts()))) + "\n";
}

}  // namespace gktest
