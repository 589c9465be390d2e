/*
 * Turns the line-based catalogue text into a TestCatalogue and lays that over copies of the
 * built-in tables, giving a provider the catalogue can be switched to. Parsing checks the form of
 * each statement and resolves games, slots and digest names, so that the later build step can
 * index and write through them unchecked. Version rows and required-file keys are looked up in the
 * build itself, which can therefore still fail. A provider's tables own the texts and arrays made
 * for it, and must outlive its time in the catalogue. One installer undoes itself at the end of a
 * scope, the other stays for the process.
 */
#include "support/testbuild/test_catalogue_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>

namespace gktest {

namespace {

// The three limits are also written out as words in the error messages, so a changed number needs
// its message changed too.
constexpr size_t kMaxLines = 4096;
constexpr size_t kMaxLineLength = 1024;
// Applied while a file is being read; a text handed over as a string is bounded by the line limits
// alone.
constexpr long kMaxFileSize = 1 << 20;

// Upper-case digits are refused, so each accepted digest has one spelling. The empty string fails
// as well, which lets callers skip a separate check for it.
bool is_hex(const std::string &s) {
    for (char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return !s.empty();
}

bool is_md5(const std::string &s) { return s.size() == 32 && is_hex(s); }

// A small decimal number within [low, high].
bool parse_code(const std::string &s, uint32_t low, uint32_t high, uint32_t *out) {
    // Three digits at most keep the sum below 1000, so it cannot overflow before the range test.
    // Leading zeros pass: "007" reads as 7.
    if (s.empty() || s.size() > 3) return false;
    uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (uint32_t)(c - '0');
    }
    // The caller's value is written after this test alone, so a refused code leaves it as it was.
    if (v < low || v > high) return false;
    *out = v;
    return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The blank-separated fields of a line; `rest_after` fields are split off and
// the remainder of the line (leading blanks dropped) becomes the last field.
std::vector<std::string> fields(const std::string &line, size_t rest_after) {
    // With rest_after 0 the whole line is split at blanks. With 2, "a b  c d " gives "a", "b" and
    // "c d": inner blanks of the remainder stay and trailing ones go. No field is ever empty,
    // since one begins at a character that is not blank.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        // Reached when a line ends in blanks; without this an empty last field would be added.
        if (i >= line.size()) break;
        if (rest_after > 0 && out.size() == rest_after) {
            size_t end = line.size();
            while (end > i && is_blank(line[end - 1])) --end;
            out.push_back(line.substr(i, end - i));
            break;
        }
        size_t j = i;
        while (j < line.size() && !is_blank(line[j])) ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The digest-block entries a catalogue file may name.
const char **digest_slot(M12CatalogueDigests *d, const std::string &name) {
    // The result is the address of the pointer member, not the digest. The parser uses it on a
    // throwaway block just to learn whether a name exists, and the build writes through it, so one
    // table of names serves both and they cannot disagree.
    if (name == "tk1-pc34-dungeon") return &d->tk1_pc34_dungeon_md5;
    if (name == "tk1-pc34-multi-swoosh") return &d->tk1_pc34_multi_swoosh_md5;
    if (name == "tk1-pc34-selector") return &d->tk1_pc34_selector_md5;
    if (name == "tk1-iigs-graphics") return &d->tk1_iigs_graphics_md5;
    if (name == "tk1-iigs-program-20") return &d->tk1_iigs_program_20_md5;
    if (name == "tk1-iigs-program-21") return &d->tk1_iigs_program_21_md5;
    if (name == "tk1-iigs-start") return &d->tk1_iigs_start_md5;
    if (name == "tk1-iigs-dungeon") return &d->tk1_iigs_dungeon_md5;
    if (name == "tk1-fmtowns-autoexec") return &d->tk1_fmtowns_autoexec_md5;
    if (name == "tk1-fmtowns-english-program") return &d->tk1_fmtowns_english_program_md5;
    if (name == "tk1-fmtowns-japanese-program") return &d->tk1_fmtowns_japanese_program_md5;
    if (name == "tk1-fmtowns-tmenu-exp") return &d->tk1_fmtowns_tmenu_exp_md5;
    if (name == "tk1-fmtowns-tmenu-icn") return &d->tk1_fmtowns_tmenu_icn_md5;
    if (name == "tk1-fmtowns-tmenu-inf") return &d->tk1_fmtowns_tmenu_inf_md5;
    // In the FM Towns pairs below, index 0 is English and 1 is Japanese, the same order the
    // identity statements use.
    if (name == "tk1-fmtowns-en-dungeon") return &d->tk1_fmtowns_dungeon_md5[0];
    if (name == "tk1-fmtowns-ja-dungeon") return &d->tk1_fmtowns_dungeon_md5[1];
    if (name == "tk1-fmtowns-package-1") return &d->tk1_fmtowns_package_md5[0];
    if (name == "tk1-fmtowns-package-2") return &d->tk1_fmtowns_package_md5[1];
    if (name == "tk1-amiga36-video") return &d->tk1_amiga36_video_md5;
    if (name == "tk1-amiga36-dungeons") return &d->tk1_amiga36_dungeon_md5s;
    if (name == "tk1-amiga36-dungeon-fr") return &d->tk1_amiga36_language_dungeon_md5[0];
    if (name == "tk1-amiga36-dungeon-de") return &d->tk1_amiga36_language_dungeon_md5[1];
    // Indexes 1 and 4 are the two entries of this array that a file can name.
    if (name == "tk1-amiga20-en-swoosh") return &d->tk1_amiga_swoosh_md5[1];
    if (name == "tk1-amiga21-en-swoosh") return &d->tk1_amiga_swoosh_md5[4];
    if (name == "zorva-tk-bin") return &d->zorva_tk_bin_md5;
    if (name == "rqz-fmtowns-en-dungeon") return &d->rqz_fmtowns_dungeon_md5[0];
    if (name == "rqz-fmtowns-ja-dungeon") return &d->rqz_fmtowns_dungeon_md5[1];
    if (name == "rqz-fmtowns-en-mini") return &d->rqz_fmtowns_mini_md5[0];
    if (name == "rqz-fmtowns-ja-mini") return &d->rqz_fmtowns_mini_md5[1];
    if (name == "tk2-fmtowns-dungeon") return &d->tk2_fmtowns_dungeon_md5;
    if (name == "rqz-amiga-dungeon") return &d->rqz_amiga_dungeon_md5;
    // The first index is the version, 0 for 31 and 1 for 35; the second is the program, 0 for appb
    // and 1 for bjeload.
    if (name == "rqz-amiga31-en-appb") return &d->rqz_amiga_english_md5[0][0];
    if (name == "rqz-amiga31-en-bjeload") return &d->rqz_amiga_english_md5[0][1];
    if (name == "rqz-amiga31-title") return &d->rqz_amiga31_title_md5;
    if (name == "rqz-amiga35-en-appb") return &d->rqz_amiga_english_md5[1][0];
    if (name == "rqz-amiga35-en-bjeload") return &d->rqz_amiga_english_md5[1][1];
    if (name == "rqz-amiga31-multi-appa") return &d->rqz_amiga31_multi_md5[0];
    if (name == "rqz-amiga31-multi-anim") return &d->rqz_amiga31_multi_md5[1];
    if (name == "rqz-amiga31-multi-appb") return &d->rqz_amiga31_multi_md5[2];
    if (name == "rqz-amiga31-multi-vrag-1") return &d->rqz_amiga31_multi_md5[3];
    if (name == "rqz-amiga31-multi-vrag-2") return &d->rqz_amiga31_multi_md5[4];
    if (name == "rqz-amiga35-multi-vrag") return &d->rqz_amiga35_multi_vrag_md5;
    if (name == "rqz-amiga35-multi-appb") return &d->rqz_amiga35_multi_appb_md5;
    if (name == "rqz-utility-disk") return &d->rqz_utility_disk_md5s;
    if (name == "rqz-atari-animate-scr") return &d->rqz_atari_animate_md5[0];
    if (name == "rqz-atari-animate-dat") return &d->rqz_atari_animate_md5[1];
    if (name == "rqz-atari-animation-chain-1") return &d->rqz_atari_animation_chain_md5[0];
    if (name == "rqz-atari-animation-chain-2") return &d->rqz_atari_animation_chain_md5[1];
    if (name == "rqz-atari-animation-chain-3") return &d->rqz_atari_animation_chain_md5[2];
    // The position in this list is the index in the digest array, so the order matters: both iso
    // images first, then both raw ones, US before Japanese.
    static const char *const track19[] = {"veskar-track19-us-iso", "veskar-track19-jp-iso", "veskar-track19-us-raw",
                                          "veskar-track19-jp-raw"};
    for (int i = 0; i < 4; ++i) {
        if (name == track19[i]) return &d->veskar_track19_md5[i];
    }
    if (name == "veskar-split-us-end") return &d->veskar_split_end_md5[0];
    if (name == "veskar-split-jp-end") return &d->veskar_split_end_md5[1];
    if (name == "veskar-system-card") return &d->veskar_system_card_md5;
    if (name == "tk2-songlist") return &d->tk2_songlist_md5;
    if (name == "tk2-fmtowns-cd-dat") return &d->tk2_fmtowns_cd_dat_md5;
    if (name == "tk2-fmtowns-twanim") return &d->tk2_fmtowns_twanim_md5;
    if (name == "tk2-fmtowns-wendm") return &d->tk2_fmtowns_wendm_md5;
    if (name == "tk2-fmtowns-swoosh") return &d->tk2_fmtowns_animation_md5[0];
    if (name == "tk2-fmtowns-title") return &d->tk2_fmtowns_animation_md5[1];
    if (name == "tk2-fmtowns-end") return &d->tk2_fmtowns_animation_md5[2];
    if (name == "tk2-mac-md-dat") return &d->tk2_mac_md_dat_md5;
    if (name == "tk2-amiga-cd-dat") return &d->tk2_amiga_cd_dat_md5;
    if (name == "tk2-amiga-swsh") return &d->tk2_amiga_animation_md5[0];
    if (name == "tk2-amiga-titl") return &d->tk2_amiga_animation_md5[1];
    if (name == "tk2-amiga-enda") return &d->tk2_amiga_animation_md5[2];
    // Names count from 1 and the array from 0: "tk2-pair-3-dungeon" is tk2_pairs[2][1].
    for (int pair = 0; pair < 8; ++pair) {
        if (name == "tk2-pair-" + std::to_string(pair + 1) + "-graphics") return &d->tk2_pairs[pair][0];
        if (name == "tk2-pair-" + std::to_string(pair + 1) + "-dungeon") return &d->tk2_pairs[pair][1];
    }
    // Both lists are in index order: "zorva-en-menu" matches at r = 1, f = 2 and yields
    // zorva_region_md5[1][2].
    static const char *const regions[] = {"jp", "en", "fr"};
    static const char *const files[] = {"rlowfix", "title", "menu", "font"};
    for (int r = 0; r < 3; ++r) {
        for (int f = 0; f < 4; ++f) {
            if (name == std::string("zorva-") + regions[r] + "-" + files[f]) return &d->zorva_region_md5[r][f];
        }
    }
    // Null means an unknown name. The parser turns it into an error, and the build relies on that
    // having happened.
    return nullptr;
}

// The SHA-256 entries: "tk2-dos-<file>" with the DOS edition's file name.
const char **sha256_slot(M12CatalogueDigests *d, const std::string &name) {
    // File i of the name list belongs to digest i, so the list and the array must keep the same
    // order and hold at least the 30 entries walked here.
    for (int i = 0; i < 30; ++i) {
        if (name == std::string("tk2-dos-") + M12_TK2_DOS_FILES[i]) return &d->tk2_dos_sha256[i];
    }
    static const char *const track01[] = {"veskar-track01-us-7z", "veskar-track01-jp-7z", "veskar-track01-us-ogg",
                                          "veskar-track01-jp-ogg"};
    for (int i = 0; i < 4; ++i) {
        if (name == track01[i]) return &d->veskar_track01_sha256[i];
    }
    return nullptr;
}

bool is_sha256(const std::string &s) {
    if (s.size() != 64) return false;
    for (char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Splits at semicolons and demands an MD5 in each part. An empty list fails, and so does a
// trailing semicolon: after 32 digits and ";" the size is 33, the next part starts at 33 and is
// empty. The build counts on this strict form when it steps through the list by fixed widths.
bool is_digest_list(const std::string &list) {
    for (size_t at = 0; at <= list.size();) {
        size_t semi = list.find(';', at);
        if (semi == std::string::npos) semi = list.size();
        if (!is_md5(list.substr(at, semi - at))) return false;
        at = semi + 1;
    }
    return true;
}

bool zorva_known_name(const std::string &name) {
    // The table has no count; a row with a null name ends it.
    for (const M12ZorvaKnownFile *f = g_zorva_known_boot_files; f->name; ++f) {
        if (name == f->name) return true;
    }
    return false;
}

// Returns false so that a caller can report and leave in one statement. A null error pointer is
// allowed and drops the text.
bool fail(std::string *error, size_t line, const std::string &reason) {
    if (error) *error = "line " + std::to_string(line) + ": " + reason;
    return false;
}

}  // namespace

bool test_catalogue_parse(const std::string &text, TestCatalogue *out, std::string *error) {
    if (!out) return fail(error, 0, "no catalogue to fill");
    *out = TestCatalogue{};
    size_t number = 0;
    // The bound includes the size itself, so an empty text still gives one empty line and parses
    // to an empty catalogue. On a fault, the statements read before it remain in the output, so
    // callers must heed the result.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Moved on before the line is looked at, because the branch for blank and comment lines
        // continues the loop early.
        start = end + 1;
        ++number;
        if (number > kMaxLines) return fail(error, number, "more than 4096 lines");
        // Accepts files with CR LF line ends. It comes before the length test, so the CR does not
        // count towards the limit.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxLineLength) return fail(error, number, "line longer than 1024 characters");
        // Names are later passed on as C strings, which would end at a zero byte and could then
        // match a shorter name.
        if (line.find('\0') != std::string::npos) return fail(error, number, "a zero byte");
        const std::vector<std::string> head = fields(line, 0);
        if (head.empty() || head[0][0] == '#') {
            if (end == text.size()) break;
            continue;
        }
        const std::string &what = head[0];
        // The row name is not checked here; the build searches the game's rows for it and reports
        // a missing one without a line number.
        if (what == "edition") {
            if (head.size() != 4) return fail(error, number, "edition needs a game, a row and a digest");
            // The build uses this index for its row arrays without testing it again, so an unknown
            // game has to stop here.
            if (M12_Catalogue_GameIndex(head[1].c_str()) < 0) return fail(error, number, "unknown game " + head[1]);
            if (!is_md5(head[3])) return fail(error, number, "not a digest: " + head[3]);
            out->editions.push_back({head[1], head[2], head[3]});
        } else if (what == "required") {
            if (head.size() != 4) return fail(error, number, "required needs a game, a key and digests");
            if (M12_Catalogue_GameIndex(head[1].c_str()) < 0) return fail(error, number, "unknown game " + head[1]);
            for (size_t at = 0; at <= head[3].size();) {
                size_t semi = head[3].find(';', at);
                if (semi == std::string::npos) semi = head[3].size();
                if (!is_md5(head[3].substr(at, semi - at))) {
                    return fail(error, number, "not a digest list: " + head[3]);
                }
                at = semi + 1;
            }
            out->required.push_back({head[1], head[2], head[3]});
        } else if (what == "gameview") {
            if (head.size() != 3) return fail(error, number, "gameview needs a slot and a digest");
            const int32_t slot = M12_Catalogue_FindGameViewDigest(head[1].c_str());
            if (slot < 0) return fail(error, number, "unknown gameview slot " + head[1]);
            if (!is_md5(head[2])) return fail(error, number, "not a digest: " + head[2]);
            // The slot is kept as a number, already resolved, and the build uses it directly as an
            // array index.
            out->game_view.push_back({slot, head[2]});
        } else if (what == "digest" && head.size() == 3 && head[1] == "tk1-pc34-title") {
            // Title A's PC 3.4 TITLE: its SHA-256 (64 digits) and the
            // FNV-1a 32 hash lock of its animation (8 digits), after a colon.
            const size_t colon = head[2].find(':');
            // 64 digits, a colon and 8 digits make 73. The size is tested before the text after
            // the colon is cut out, and the two hexadecimal tests keep the number conversion below
            // from failing.
            if (colon != 64 || head[2].size() != 73 || !is_hex(head[2].substr(0, 64)) || !is_hex(head[2].substr(65)))
                return fail(error, number, "tk1-pc34-title needs <sha256>:<fnv1a32>");
            out->title_sha256 = head[2].substr(0, 64);
            out->title_fnv1a32 = (uint32_t)std::stoul(head[2].substr(65), nullptr, 16);
        } else if (what == "digest") {
            if (head.size() != 3) return fail(error, number, "digest needs a name and a digest");
            // A scratch block to try the name on; the digest itself is stored by name and placed
            // by the build.
            M12CatalogueDigests probe{};
            if (!digest_slot(&probe, head[1])) return fail(error, number, "unknown digest " + head[1]);
            if (!is_md5(head[2])) return fail(error, number, "not a digest: " + head[2]);
            out->digests.push_back({head[1], head[2]});
        } else if (what == "sha256") {
            if (head.size() != 3) return fail(error, number, "sha256 needs a name and a digest");
            M12CatalogueDigests probe{};
            if (!sha256_slot(&probe, head[1])) return fail(error, number, "unknown sha256 " + head[1]);
            if (!is_sha256(head[2])) return fail(error, number, "not a SHA-256 digest: " + head[2]);
            out->sha256s.push_back({head[1], head[2]});
        } else if (what == "zorva-file") {
            if (head.size() != 3) return fail(error, number, "zorva-file needs a name and digests");
            if (!zorva_known_name(head[1])) return fail(error, number, "no title E file " + head[1]);
            if (!is_digest_list(head[2])) return fail(error, number, "not a digest list: " + head[2]);
            out->zorva_files.push_back({head[1], head[2]});
        } else if (what == "zorva-title-retail") {
            if (head.size() != 3) return fail(error, number, "zorva-title-retail needs an edition and a fingerprint");
            const int edition = head[1] == "jp" ? 0 : head[1] == "en" ? 1 : -1;
            if (edition < 0) return fail(error, number, "no retail edition " + head[1]);
            // Sixteen hexadecimal digits fill the 64 bits exactly, so the shift loses nothing.
            // Each digit adds four bits: "1f" gives 1, then 1 * 16 + 15 = 31. A later line for the
            // same edition overwrites the earlier value.
            uint64_t v = 0;
            if (head[2].size() != 16) return fail(error, number, "not a fingerprint: " + head[2]);
            for (char c : head[2]) {
                if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return fail(error, number, "not a fingerprint: " + head[2]);
                v = v << 4 | (uint64_t)(c <= '9' ? c - '0' : c - 'a' + 10);
            }
            out->zorva_title_retail[edition] = v;
            // A separate flag, because zero is itself a possible fingerprint and cannot stand for
            // "not given".
            out->zorva_title_retail_set[edition] = true;
        } else if (what == "veskar-capture" || what == "veskar-input" || what == "veskar-pair") {
            const bool capture = what == "veskar-capture", input = what == "veskar-input";
            // The three statements share one reader and differ in shape: a capture row has 5
            // hashes and 2 counts, an input row 4 hashes, a pair row 2. The build copies 7, 4 and
            // 2 values a row, so these widths must stay in step with it.
            const size_t hashes = capture ? 5 : input ? 4 : 2, counts = capture ? 2 : 0;
            const size_t limit = capture ? 4 : input ? 2 : 16;
            std::vector<std::vector<uint32_t>> &rows =
                capture ? out->veskar_captures : input ? out->veskar_inputs : out->veskar_pairs;
            if (head.size() != 1 + hashes + counts) return fail(error, number, what + " needs " + std::to_string(hashes + counts) + " values");
            // Tested before the row is read, so the limit is the number of rows held. The build
            // writes rows by index into the digest block, which makes this its bound.
            if (rows.size() >= limit) return fail(error, number, "more than " + std::to_string(limit) + " " + what + " rows");
            std::vector<uint32_t> row;
            for (size_t i = 1; i < head.size(); ++i) {
                uint32_t v = 0;
                if (i <= hashes) {
                    if (head[i].size() != 8 || !is_hex(head[i])) return fail(error, number, "not an FNV-1a 32 value: " + head[i]);
                    v = (uint32_t)std::stoul(head[i], nullptr, 16);
                } else {
                    uint64_t n = 0;
                    // Ten digits are enough for the largest 32-bit number and far from overflowing
                    // the 64-bit sum. "4294967296" also has ten digits and is caught by the range
                    // test after the loop.
                    bool ok = !head[i].empty() && head[i].size() <= 10;
                    for (char ch : head[i]) {
                        ok = ok && ch >= '0' && ch <= '9';
                        // A character that is no digit spoils the sum, but the flag is already
                        // false by then and the sum is thrown away.
                        n = n * 10 + (uint64_t)(ch - '0');
                    }
                    if (!ok || n > 0xFFFFFFFFu) return fail(error, number, "not a count: " + head[i]);
                    v = (uint32_t)n;
                }
                row.push_back(v);
            }
            rows.push_back(row);
        } else if (what == "rqz-fmtowns-identity") {
            // A wrong number of fields and an unknown language both end as -1, so the fields are
            // not touched unless all eight are there.
            const int language = head.size() == 8 ? (head[1] == "en" ? 0 : head[1] == "ja" ? 1 : -1) : -1;
            if (language < 0) return fail(error, number, "rqz-fmtowns-identity needs en or ja and six values");
            uint32_t v[6] = {};
            for (size_t i = 0; i < 6; ++i) {
                const std::string &f = head[2 + i];
                // Values 0 and 2 are the decimal sizes of the program and the image; the other
                // four are hashes of exactly 8 hexadecimal digits. The flag picks the digit set,
                // the length rule and the number base together.
                const bool size = i == 0 || i == 2;
                bool ok = !f.empty() && (size ? f.size() <= 10 : f.size() == 8);
                uint64_t n = 0;
                for (char ch : f) {
                    const bool digit = ch >= '0' && ch <= '9', hex = ch >= 'a' && ch <= 'f';
                    ok = ok && (digit || (!size && hex));
                    n = n * (size ? 10 : 16) + (uint64_t)(digit ? ch - '0' : ch - 'a' + 10);
                }
                if (!ok || n > 0xFFFFFFFFu) return fail(error, number, "not a size or an FNV-1a 32 value: " + f);
                v[i] = (uint32_t)n;
            }
            // The values go in by position, so the order of fields in the text has to match the
            // order of members in the identity struct. A repeated line for a language replaces the
            // whole record.
            out->rqz_fmtowns_identity[language] = {v[0], v[1], v[2], v[3], v[4], v[5]};
            out->rqz_fmtowns_identity_set[language] = true;
        } else if (what == "rqz-fmtowns-utility-identity") {
            // en|ja, the program's decimal size, then nine FNV-1a values:
            // program, picture A, picture B, menu pool, four texts, font.
            const int language = head.size() == 12 ? (head[1] == "en" ? 0 : head[1] == "ja" ? 1 : -1) : -1;
            if (language < 0) return fail(error, number, "rqz-fmtowns-utility-identity needs en or ja and ten values");
            uint32_t v[10] = {};
            for (size_t i = 0; i < 10; ++i) {
                const std::string &f = head[2 + i];
                // Here just the first value is a decimal size; the nine after it are hashes.
                const bool size = i == 0;
                bool ok = !f.empty() && (size ? f.size() <= 10 : f.size() == 8);
                uint64_t n = 0;
                for (char ch : f) {
                    const bool digit = ch >= '0' && ch <= '9', hex = ch >= 'a' && ch <= 'f';
                    ok = ok && (digit || (!size && hex));
                    n = n * (size ? 10 : 16) + (uint64_t)(digit ? ch - '0' : ch - 'a' + 10);
                }
                if (!ok || n > 0xFFFFFFFFu) return fail(error, number, "not a size or an FNV-1a 32 value: " + f);
                v[i] = (uint32_t)n;
            }
            // Values 5 to 8 are the four texts and form the nested array; value 9 is the font.
            out->rqz_fmtowns_utility_identity[language] = {v[0], v[1], v[2], v[3], v[4], {v[5], v[6], v[7], v[8]}, v[9]};
            out->rqz_fmtowns_utility_identity_set[language] = true;
        } else if (what == "veskar-stage2") {
            const int edition = head.size() == 4 ? (head[1] == "us" ? 0 : head[1] == "jp" ? 1 : -1) : -1;
            if (edition < 0) return fail(error, number, "veskar-stage2 needs us or jp, an offset and bytes");
            const std::string &hex = head[3];
            // Four offset digits give at most 0xFFFF, and an even count of digits means whole
            // bytes. An empty byte string is refused by the hexadecimal test.
            if (head[2].size() > 4 || !is_hex(head[2]) || !is_hex(hex) || hex.size() % 2)
                return fail(error, number, "not an offset and hexadecimal bytes");
            const size_t at = (size_t)std::stoul(head[2], nullptr, 16);
            // Offset 87ff with one byte ends exactly at 0x8800 and passes; offset 8800 with one
            // byte does not.
            if (at + hex.size() / 2 > 0x8800) return fail(error, number, "bytes past the stage-two program");
            std::string &program = out->veskar_stage2[edition];
            // The first line for an edition creates the full zeroed program. Later lines write
            // into it, and where they overlap the last one wins.
            if (program.empty()) program.assign(0x8800, '\0');
            // Two digits make a byte: with offset 10, the digits at i = 2 go to 0x11.
            for (size_t i = 0; i < hex.size(); i += 2) program[at + i / 2] = (char)std::stoul(hex.substr(i, 2), nullptr, 16);
        } else if (what == "large") {
            if (head.size() != 2 || !is_md5(head[1])) return fail(error, number, "large needs one digest");
            out->large.push_back(head[1]);
        } else if (what == "known") {
            // Split again with a limit, since the description may hold blanks: the statement and
            // six values are cut off and the rest of the line is field 7.
            const std::vector<std::string> f = fields(line, 7);
            TestCatalogueKnown k{};
            if (f.size() != 8 || f[7].empty()) return fail(error, number, "known needs seven fields and a description");
            if (!is_md5(f[1])) return fail(error, number, "not a digest: " + f[1]);
            if (!parse_code(f[2], 1, 3, &k.game) || !parse_code(f[3], 1, 10, &k.platform) ||
                !parse_code(f[4], 1, 5, &k.language) || !parse_code(f[5], 1, 22, &k.kind)) {
                return fail(error, number, "a code out of range");
            }
            k.md5 = f[1];
            // The empty string stands for "no version" from here on, and the build turns it into a
            // null pointer.
            k.version = f[6] == "-" ? "" : f[6];
            k.description = f[7];
            out->known.push_back(k);
        } else {
            return fail(error, number, "unknown statement " + what);
        }
        if (end == text.size()) break;
    }
    return true;
}

// Everything the provider points to, kept in one heap block so that the addresses stay put while
// it is installed. The arrays must be complete before their data pointers are taken.
struct TestCatalogueProvider::Tables {
    // A deque does not move its elements when it grows at the end. In a vector, growth would move
    // short strings, whose characters lie inside the object, and leave old pointers dangling.
    std::deque<std::string> strings;  // stable addresses for the tables' texts
    std::vector<M12AssetVersion> rows[M12_GAME_COUNT];
    M12GameEntry games[M12_GAME_COUNT] = {};
    std::vector<M12RequiredFileSpec> required;
    std::vector<M12KnownFile> known;
    M12GameViewDigests game_view{};
    M12CatalogueDigests digests{};
    std::vector<M12ZorvaKnownFile> zorva_files;
    std::vector<const char *> large;  // ended by a null
    std::string stage2[2];  // title D's reference stage-two programs
    M12CatalogueProvider provider{};

    // Copies a text into the tables and returns a pointer that holds as long as they do, so the
    // parsed catalogue may be destroyed after the build.
    const char *keep(const std::string &s) {
        strings.push_back(s);
        return strings.back().c_str();
    }
};

TestCatalogueProvider::TestCatalogueProvider() : tables_(new Tables) {}

TestCatalogueProvider::~TestCatalogueProvider() { delete tables_; }

// The address lies inside the current tables, so a later build makes an earlier result invalid.
const M12CatalogueProvider *TestCatalogueProvider::provider() const { return &tables_->provider; }

bool TestCatalogueProvider::build(const TestCatalogue &c, std::string *error) {
    // A second build starts again from the built-in tables.
    delete tables_;
    // A failed build leaves these new tables behind with the provider still zeroed, since its
    // pointers are filled in after the last check that can fail.
    tables_ = new Tables;
    Tables &t = *tables_;
    const M12CatalogueProvider *base = M12_Catalogue_BuiltIn();
    for (int g = 0; g < M12_GAME_COUNT; ++g) {
        const M12GameEntry &e = base->games[g];
        // Copies the rows so they can be changed; texts that no statement replaces still point to
        // the built-in strings.
        t.rows[g].assign(e.versions, e.versions + e.version_count);
    }
    // The list ends at a null game id. That end row is not copied, and has to be added back once
    // the statements are applied.
    for (const M12RequiredFileSpec *r = base->required_files; r && r->game_id; ++r) t.required.push_back(*r);
    t.known.assign(base->known_files, base->known_files + base->known_file_count);

    for (const TestCatalogueEdition &e : c.editions) {
        const int g = M12_Catalogue_GameIndex(e.game_id.c_str());
        bool found = false;
        // No early exit: each row of the game with this name gets the digest.
        for (M12AssetVersion &row : t.rows[g]) {
            if (std::strcmp(row.version_id, e.version_id.c_str()) == 0) {
                row.md5 = t.keep(e.md5);
                found = true;
            }
        }
        if (!found) {
            if (error) *error = "no row " + e.version_id + " for " + e.game_id;
            return false;
        }
    }
    // The file's first line for a required file replaces the built-in
    // digests; a later one adds to them, so a collection's file made of
    // several editions' files accepts every edition's dungeon.
    std::vector<const M12RequiredFileSpec *> replaced;
    for (const TestCatalogueRequired &r : c.required) {
        bool found = false;
        for (M12RequiredFileSpec &spec : t.required) {
            if (std::strcmp(spec.game_id, r.game_id.c_str()) == 0 && std::strcmp(spec.key, r.key.c_str()) == 0) {
                // With lines A and then B for one key, the first sets "A" and the second finds the
                // row in the list and sets "A;B". The built-in digests are gone after the first.
                const bool again = std::find(replaced.begin(), replaced.end(), &spec) != replaced.end();
                spec.md5_alternatives =
                    t.keep(again && spec.md5_alternatives ? std::string(spec.md5_alternatives) + ";" + r.md5_list
                                                          : r.md5_list);
                if (!again) replaced.push_back(&spec);
                found = true;
            }
        }
        if (!found) {
            if (error) *error = "no required file " + r.key + " for " + r.game_id;
            return false;
        }
    }
    for (const TestCatalogueKnown &k : c.known) {
        M12KnownFile f{};
        // Two digits a byte: "0a1b..." gives md5[0] = 0x0a and md5[1] = 0x1b. The parser has made
        // sure of 32 hexadecimal digits, so the conversion cannot throw.
        for (int i = 0; i < 16; ++i) f.md5[i] = (uint8_t)std::stoi(k.md5.substr((size_t)(2 * i), 2), nullptr, 16);
        f.game = k.game;
        f.platform = k.platform;
        f.language = k.language;
        f.kind = k.kind;
        f.version = k.version.empty() ? nullptr : t.keep(k.version);
        f.description = t.keep(k.description);
        // Ahead of the built-in records: a lookup takes the first match.
        t.known.insert(t.known.begin(), f);
    }
    // Restores the end row that readers of the list stop at. Added last, after the pointers into
    // this vector are no longer used.
    t.required.push_back(M12RequiredFileSpec{nullptr, nullptr, nullptr, nullptr, 0});

    for (int g = 0; g < M12_GAME_COUNT; ++g) {
        // The rows were changed in place above and do not grow any more, so their address can be
        // taken now.
        t.games[g] = M12GameEntry{base->games[g].game_id, t.rows[g].data(), (uint64_t)t.rows[g].size()};
    }
    t.provider.games = t.games;
    t.provider.required_files = t.required.data();
    t.provider.known_files = t.known.data();
    t.provider.known_file_count = t.known.size();
    for (const char *const *m = base->known_large_whole_file_md5s; m && *m; ++m) t.large.push_back(*m);
    for (const std::string &m : c.large) t.large.push_back(t.keep(m));
    // Must be the last entry, as readers stop at the first null.
    t.large.push_back(nullptr);
    t.provider.known_large_whole_file_md5s = t.large.data();
    // A copy of the whole block, so the slots written below are this provider's own and unnamed
    // digests keep their built-in values.
    t.digests = *base->digests;
    // The slot is used without a null test because the parser accepted the name from the same
    // table.
    for (const TestCatalogueDigest &d : c.digests) {
        *digest_slot(&t.digests, d.name) = t.keep(d.md5);
    }
    // The md5 member holds the 64-digit text here, as the same struct serves both statements.
    for (const TestCatalogueDigest &d : c.sha256s) {
        *sha256_slot(&t.digests, d.name) = t.keep(d.md5);
    }
    // Title E's rows of a named file are replaced where its first row stood.
    for (const M12ZorvaKnownFile *f = base->digests->zorva_known_files; f && f->name; ++f) {
        const TestCatalogueZorvaFile *named = nullptr;
        for (const TestCatalogueZorvaFile &z : c.zorva_files) {
            // The search goes on after a match, so the last statement for a name counts.
            if (z.name == f->name) named = &z;
        }
        if (!named) {
            t.zorva_files.push_back(*f);
            continue;
        }
        // The built-in table can hold several rows of one name. With rows X, Y, X and a statement
        // for X giving two digests, the result is X1, X2, Y: the second X finds an earlier one and
        // is dropped.
        bool first = true;
        for (const M12ZorvaKnownFile *g = base->digests->zorva_known_files; g != f; ++g) {
            if (std::strcmp(g->name, f->name) == 0) first = false;
        }
        if (!first) continue;
        // 33 is 32 digits and the semicolon. Two digests make 65 characters: parts start at 0 and
        // 33, and 66 ends the loop.
        for (size_t at = 0; at <= named->md5_list.size(); at += 33) {
            t.zorva_files.push_back({t.keep(named->name), t.keep(named->md5_list.substr(at, 32))});
        }
    }
    t.zorva_files.push_back({nullptr, nullptr});
    // Taken after the end row is added, because growth could move the array.
    t.digests.zorva_known_files = t.zorva_files.data();
    for (int e = 0; e < 2; ++e) {
        // Without a statement for an edition its built-in fingerprint stays.
        if (c.zorva_title_retail_set[e]) t.digests.zorva_title_retail_fnv64[e] = c.zorva_title_retail[e];
    }
    // The hash and the lock come from one statement, so they are replaced together or not at all.
    if (!c.title_sha256.empty()) {
        t.digests.tk1_pc34_title_sha256 = t.keep(c.title_sha256);
        t.digests.tk1_pc34_title_fnv1a32 = c.title_fnv1a32;
    }
    // Unlike the digests above, the three bundle lists are replaced outright: the counts are set
    // even when the file has no such line, and are then 0.
    t.digests.veskar_capture_bundle_count = (uint32_t)c.veskar_captures.size();
    // Seven values, the five hashes followed by the two counts, in the order the parser read them.
    for (size_t r = 0; r < c.veskar_captures.size(); ++r)
        for (size_t i = 0; i < 7; ++i) t.digests.veskar_capture_bundle[r][i] = c.veskar_captures[r][i];
    t.digests.veskar_input_bundle_count = (uint32_t)c.veskar_inputs.size();
    for (size_t r = 0; r < c.veskar_inputs.size(); ++r)
        for (size_t i = 0; i < 4; ++i) t.digests.veskar_input_bundle[r][i] = c.veskar_inputs[r][i];
    t.digests.veskar_capture_pair_count = (uint32_t)c.veskar_pairs.size();
    for (size_t r = 0; r < c.veskar_pairs.size(); ++r)
        for (size_t i = 0; i < 2; ++i) t.digests.veskar_capture_pair[r][i] = c.veskar_pairs[r][i];
    for (int l = 0; l < 2; ++l) {
        if (c.rqz_fmtowns_identity_set[l]) t.digests.rqz_fmtowns_identity[l] = c.rqz_fmtowns_identity[l];
        if (c.rqz_fmtowns_utility_identity_set[l])
            t.digests.rqz_fmtowns_utility_identity[l] = c.rqz_fmtowns_utility_identity[l];
    }
    for (int e = 0; e < 2; ++e) {
        // Copied into the tables first, so the reference pointer does not depend on the caller's
        // catalogue. An edition without a line gets a null pointer, whatever the built-in block
        // held.
        t.stage2[e] = c.veskar_stage2[e];
        t.digests.veskar_stage2_reference[e] =
            t.stage2[e].empty() ? nullptr : reinterpret_cast<const uint8_t *>(t.stage2[e].data());
    }
    t.provider.digests = &t.digests;
    // Copied before the slots are changed, so the built-in digests remain in the slots no
    // statement names.
    t.game_view = *base->game_view;
    for (const TestCatalogueGameView &g : c.game_view) t.game_view.md5[g.slot] = t.keep(g.md5);
    t.provider.game_view = &t.game_view;
    return true;
}

// The destructor's body runs before the members are destroyed, so the catalogue has left provider_
// when its tables are freed. Nothing is done if no install succeeded.
ScopedTestCatalogue::~ScopedTestCatalogue() {
    if (previous_) M12_Catalogue_SetProvider(previous_);
}

bool ScopedTestCatalogue::install(const std::string &text, std::string *error) {
    // The provider is rebuilt only while the catalogue does not point at it.
    if (previous_) M12_Catalogue_SetProvider(previous_);
    // Cleared so that a failure below leaves the earlier provider in force and gives the
    // destructor nothing to undo.
    previous_ = nullptr;
    TestCatalogue catalogue;
    if (!test_catalogue_parse(text, &catalogue, error) || !provider_.build(catalogue, error)) return false;
    // The result is the provider that was in force before, and null is taken as a refusal; so a
    // non-null previous_ also records that this one is installed.
    previous_ = M12_Catalogue_SetProvider(provider_.provider());
    if (!previous_ && error) *error = "the catalogue refused the provider";
    return previous_ != nullptr;
}

// The new provider is read, parsed, built and accepted before the old one is given up, so a
// failure at any step leaves the installed catalogue as it was.
bool test_catalogue_install_file(const std::string &path, std::string *error) {
    // Closes the file on each way out. A unique_ptr does not call its deleter for null, so a
    // failed open does not reach fclose.
    std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) {
        if (error) *error = "cannot be read";
        return false;
    }
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        text.append(buf, n);
        // Checked after each block, so an oversized file is abandoned at most one buffer past the
        // limit rather than read whole.
        if ((long)text.size() > kMaxFileSize) {
            if (error) *error = "larger than 1 MiB";
            return false;
        }
    }
    // fread returns 0 both at the end and on an error, and this tells them apart; otherwise a file
    // cut short by an error could be parsed as complete.
    if (std::ferror(f.get())) {
        if (error) *error = "cannot be read";
        return false;
    }
    TestCatalogue catalogue;
    if (!test_catalogue_parse(text, &catalogue, error)) return false;
    // Installed for the rest of the process: the catalogue keeps a pointer.
    static TestCatalogueProvider *installed = nullptr;
    auto provider = std::make_unique<TestCatalogueProvider>();
    // The unique_ptr still owns the provider here, so a failed build or a refusal frees it on
    // return.
    if (!provider->build(catalogue, error)) return false;
    if (!M12_Catalogue_SetProvider(provider->provider())) {
        if (error) *error = "the catalogue refused the tables";
        return false;
    }
    // Comes after the switch, when the catalogue no longer points to the old tables. On the first
    // call the pointer is null and the delete does nothing.
    delete installed;
    installed = provider.release();
    return true;
}

}  // namespace gktest
