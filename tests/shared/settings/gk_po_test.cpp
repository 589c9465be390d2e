/*
 * Checks the reader for gettext PO catalogues and the lookups on top of it. A case writes a small
 * file into a temporary folder with po(), loads it with gk_po_load, then looks up ids with tr() or
 * inspects the loaded slot with slot_of(). The file name decides the domain and language, so the
 * names given to po() are part of each test. Catalogues and the active domain live in globals,
 * which the fixture clears around each case.
 */
#include "shared/settings/gk_po.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "support/test_support.h"

namespace {

// The store is process-wide; every case starts without one.
class PoCatalogs : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() { gk_po_clear(); }

    std::string po(const std::string &name, const std::string &body) {
        std::string path = dir_.file(name);
        EXPECT_TRUE(gktest::write_file(path, body));
        return path;
    }

    gktest::TempDir dir_;
};

// Reads the store directly, because lookups fall back to the id and so cannot show whether a
// domain is loaded. Use the pointer before the next clear or load.
const GkPoCatalog *slot_of(const char *domain) {
    if (!g_po_store) return nullptr;
    for (const GkPoCatalog &c : *g_po_store) {
        if (c.loaded && std::strcmp(c.domain, domain) == 0) return &c;
    }
    return nullptr;
}

// A null id gives a null result, and building a std::string from null is undefined, so null
// becomes a visible text instead.
std::string tr(const char *domain, const char *id) {
    const char *t = gk_po_gettext_in_domain(domain, id);
    return t ? t : "(null)";
}

// A catalogue as translators leave it: header, fuzzy and untranslated
// entries, continuation lines, escapes, and the keywords that are not read.
const char kSwedish[] =
    "# Swedish translation\n"
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\n"
    "#: src/menu.c:10\n"
    "msgid \"Start\"\n"
    "msgstr \"Starta\"\n"
    "\n"
    "#, fuzzy\n"
    "msgid \"Options\"\n"
    "msgstr \"Alternativ\"\n"
    "\n"
    "msgid \"Quit\"\n"
    "msgstr \"\"\n"
    "\n"
    "msgid \"Two\\nlines\"\n"
    "msgstr \"Tv\xC3\xA5\\nrader\"\n"
    "\n"
    "msgid \"\"\n"
    "\"Long \"\n"
    "\"text\"\n"
    "msgstr \"L\xC3\xA5ng \"\n"
    "\"text \"\n"
    "\"h\xC3\xA4r\"\n"
    "\n"
    "msgctxt \"menu\"\n"
    "msgid \"Back\"\n"
    "msgstr \"Tillbaka\"\n"
    "\n"
    "msgid \"File\"\n"
    "msgid_plural \"Files\"\n"
    "msgstr[0] \"Fil\"\n"
    "msgstr[1] \"Filer\"\n"
    "\n"
    "msgid \"Quote \\\"x\\\"\"\r\n"
    "msgstr \"Citat \\\"x\\\"\"\r\n";

}  // namespace

TEST_F(PoCatalogs, AFileFillsItsDomainAndLanguageSkippingFuzzyAndUntranslated) {
    std::string path = po("tk1.sv.po", kSwedish);
    // Start, Two lines, Long text, Back (context ignored), Quote. The header,
    // the fuzzy Options, the untranslated Quit and the plural File are not
    // entries.
    EXPECT_EQ(gk_po_load(path.c_str()), 5);
    const GkPoCatalog *c = slot_of("tk1");
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->language, "sv");
    EXPECT_EQ(gk_po_get_loaded_count_in_domain("tk1"), 5);

    EXPECT_EQ(tr("tk1", "Start"), "Starta");
    EXPECT_EQ(tr("tk1", "Options"), "Options");
    EXPECT_EQ(tr("tk1", "Quit"), "Quit");
    EXPECT_EQ(tr("tk1", "Two\nlines"), "Tv\xC3\xA5\nrader");
    // An empty msgid can be the header or the start of a long id, so the two can be told apart
    // only after the continuation lines, which here join to Long text.
    EXPECT_EQ(tr("tk1", "Long text"), "L\xC3\xA5ng text h\xC3\xA4r");
    EXPECT_EQ(tr("tk1", "Back"), "Tillbaka");
    EXPECT_EQ(tr("tk1", "File"), "File");
    // Only \n is an escape; an escaped quote stays as written.
    EXPECT_EQ(tr("tk1", "Quote \\\"x\\\""), "Citat \\\"x\\\"");
    EXPECT_EQ(tr("tk1", "Unknown"), "Unknown");
    EXPECT_EQ(tr("rqz", "Start"), "Start");
}

TEST_F(PoCatalogs, DomainAndLanguageComeFromTheFileName) {
    // A domain keeps at most 15 characters and a language 7, so averyveryverylongdomain becomes
    // averyveryverylo. With no second dot, as in veskar.po, the language is empty.
    struct Case {
        const char *name;
        const char *domain;
        const char *language;
    } cases[] = {
        {"startup-menu.pt.po", "startup-menu", "pt"},
        {"veskar.po", "veskar", ""},
        {"averyveryverylongdomain.de.po", "averyveryverylo", "de"},
        {"zorva.abcdefghij.po", "zorva", "abcdefg"},
    };
    for (const Case &c : cases) {
        // Clearing by hand between rows means slot_of can find nothing but the catalogue of the
        // current row.
        SetUp();
        std::string path = po(c.name, "msgid \"a\"\nmsgstr \"b\"\n");
        EXPECT_EQ(gk_po_load(path.c_str()), 1) << c.name;
        const GkPoCatalog *slot = slot_of(c.domain);
        ASSERT_NE(slot, nullptr) << c.name;
        EXPECT_STREQ(slot->language, c.language) << c.name;
    }
    // A backslash separates folders too.
    SetUp();
    // On POSIX systems a backslash is an ordinary character in a file name, so this makes one file
    // in the temporary folder, while the loader still takes tk2 as the domain.
    std::string sub = dir_.file("x\\tk2.fr.po");
    ASSERT_TRUE(gktest::write_file(sub, "msgid \"a\"\nmsgstr \"b\"\n"));
    EXPECT_EQ(gk_po_load(sub.c_str()), 1);
    EXPECT_NE(slot_of("tk2"), nullptr);
    EXPECT_EQ(slot_of("x\\tk2"), nullptr);
}

TEST_F(PoCatalogs, BadPathsAndNamesAreRefused) {
    EXPECT_EQ(gk_po_load(nullptr), -1);
    std::string nameless = po(".sv.po", "msgid \"a\"\nmsgstr \"b\"\n");
    EXPECT_EQ(gk_po_load(nameless.c_str()), -1);
    EXPECT_EQ(gk_po_load(dir_.file("missing.sv.po").c_str()), -1);
    // On many POSIX systems a folder opens for reading and fails at the first read, so this is a
    // different failure from the missing file.
    ASSERT_EQ(mkdir(dir_.file("folder.sv.po").c_str(), 0777), 0);
    EXPECT_EQ(gk_po_load(dir_.file("folder.sv.po").c_str()), -1);
    EXPECT_EQ(slot_of("folder"), nullptr);
    EXPECT_EQ(slot_of("missing"), nullptr);
    EXPECT_EQ(g_active_domain, -1);
    // Nothing was read, so no store was made either.
    EXPECT_EQ(g_po_store, nullptr);
    EXPECT_EQ(gk_po_gettext_in_domain("folder", "a"), std::string("a"));
    EXPECT_EQ(gk_po_is_loaded(), 0);
    // An empty file is a loaded domain with no entries.
    std::string empty = po("rqz.de.po", "");
    // The result 0 is a success without entries, unlike -1. The slot is taken, yet gk_po_is_loaded
    // still says 0 because there is nothing to look up.
    EXPECT_EQ(gk_po_load(empty.c_str()), 0);
    EXPECT_NE(slot_of("rqz"), nullptr);
    EXPECT_EQ(gk_po_is_loaded(), 0);
}

TEST_F(PoCatalogs, EightDomainsFitAndReloadingReplacesEntriesAndLanguage) {
    const char *domains[] = {"startup-menu", "tk1", "rqz", "tk2", "zorva", "veskar", "d7", "d8"};
    for (const char *d : domains) {
        std::string path = po(std::string(d) + ".sv.po", "msgid \"Yes\"\nmsgstr \"Ja\"\n");
        EXPECT_EQ(gk_po_load(path.c_str()), 1) << d;
    }
    std::string ninth = po("ninth.sv.po", "msgid \"Yes\"\nmsgstr \"Ja\"\n");
    EXPECT_EQ(gk_po_load(ninth.c_str()), -1);

    std::string german = po("rqz.de.po", "msgid \"No\"\nmsgstr \"Nein\"\n\nmsgid \"Up\"\nmsgstr \"Hoch\"\n");
    // The same domain reuses its slot, so this works with a full store. The old entries go as a
    // whole: Yes is not in the German file and falls back to its id.
    EXPECT_EQ(gk_po_load(german.c_str()), 2);
    EXPECT_STREQ(slot_of("rqz")->language, "de");
    EXPECT_EQ(tr("rqz", "Yes"), "Yes");
    EXPECT_EQ(tr("rqz", "No"), "Nein");
    EXPECT_EQ(tr("tk2", "Yes"), "Ja");
}

TEST_F(PoCatalogs, AFailedReloadKeepsTheLoadedCatalogue) {
    std::string path = po("tk1.sv.po", "msgid \"Yes\"\nmsgstr \"Ja\"\n");
    ASSERT_EQ(gk_po_load(path.c_str()), 1);
    // The loader must find out that the file is missing before it changes the slot; otherwise the
    // language would already say fi.
    EXPECT_EQ(gk_po_load(dir_.file("tk1.fi.po").c_str()), -1);
    EXPECT_EQ(tr("tk1", "Yes"), "Ja");
    EXPECT_STREQ(slot_of("tk1")->language, "sv");
}

TEST_F(PoCatalogs, AFuzzyFlagWithoutABlankLineBeforeItLosesThePreviousEntryToo) {
    std::string path = po("tk1.sv.po",
                          "msgid \"One\"\nmsgstr \"Ett\"\n"
                          "#, fuzzy\n"
                          "msgid \"Two\"\nmsgstr \"Tv\xC3\xA5\"\n"
                          "\n"
                          "msgid \"Three\"\nmsgstr \"Tre\"\n");
    // One is still open when the flag is read, as no blank line has ended it, so the flag drops
    // it. The flag also covers Two, and the blank line after that lets Three through.
    EXPECT_EQ(gk_po_load(path.c_str()), 1);
    EXPECT_EQ(tr("tk1", "One"), "One");
    EXPECT_EQ(tr("tk1", "Two"), "Two");
    EXPECT_EQ(tr("tk1", "Three"), "Tre");
}

TEST_F(PoCatalogs, TextsStopAt511CharactersAndOverflowingPiecesAreDropped) {
    const std::string a300(300, 'a');
    const std::string b211(211, 'b');
    const std::string c1(1, 'c');
    const std::string id600(600, 'i');
    std::string body = "msgid \"Long\"\n"
                       "msgstr \"" + a300 + "\"\n"
                       "\"" + b211 + "\"\n"   // 511 exactly: kept
                       "\"" + c1 + "\"\n"     // would be 512: dropped
                       "\n"
                       "msgid \"" + id600 + "\"\n"
                       "msgstr \"cut\"\n";
    std::string path = po("tk1.sv.po", body);
    EXPECT_EQ(gk_po_load(path.c_str()), 2);
    EXPECT_EQ(tr("tk1", "Long"), a300 + b211);
    // The cut id lost its closing quote, so its opening quote stays too.
    EXPECT_EQ(tr("tk1", ("\"" + id600.substr(0, 510)).c_str()), "cut");
}

TEST_F(PoCatalogs, LinesLongerThanTheReadBufferArriveInPieces) {
    // The tail of a 1,038-character line is read as a line of its own; here
    // it begins with "msgstr " and so sets the translation.
    std::string body = "msgid \"Piece\"\nmsgstr \"first\"\n#" + std::string(1022, 'x') +
                       "msgstr \"second\"\n";
    std::string path = po("tk1.sv.po", body);
    EXPECT_EQ(gk_po_load(path.c_str()), 1);
    EXPECT_EQ(tr("tk1", "Piece"), "second");
}

TEST_F(PoCatalogs, KeywordsNeedExactlyTheirOneBlank) {
    std::string path = po("tk1.sv.po",
                          "msgid  \"Spaced\"\nmsgstr \"Luft\"\n\n"
                          "msgid\t\"Tab\"\nmsgstr \"Flik\"\n\n"
                          "msgid \"Plain\"\nmsgstr \"Enkel\"\n");
    // The keyword is msgid with one blank, and what follows is the text. A second blank puts a
    // space where the opening quote should be, so the quotes stay in the id. With a tab the line
    // is no msgid, and its msgstr has no id to belong to.
    EXPECT_EQ(gk_po_load(path.c_str()), 2);
    EXPECT_EQ(tr("tk1", " \"Spaced\""), "Luft");
    EXPECT_EQ(tr("tk1", "Plain"), "Enkel");
    EXPECT_EQ(tr("tk1", "Tab"), "Tab");
}

TEST_F(PoCatalogs, DuplicatesKeepTheFirstAndOnly1024EntriesAreKept) {
    std::string body = "msgid \"Dup\"\nmsgstr \"first\"\n\nmsgid \"Dup\"\nmsgstr \"second\"\n\n";
    for (int i = 0; i < 1100; ++i) {
        body += "msgid \"k" + std::to_string(i) + "\"\nmsgstr \"v" + std::to_string(i) + "\"\n\n";
    }
    std::string path = po("tk1.sv.po", body);
    // Both Dup entries take a place, and the lookup stops at the first. That leaves 1024 - 2 =
    // 1022 places for k0 to k1021, so k1022 is the first one left out, without the load failing.
    EXPECT_EQ(gk_po_load(path.c_str()), GK_PO_MAX_ENTRIES);
    EXPECT_EQ(tr("tk1", "Dup"), "first");
    EXPECT_EQ(tr("tk1", "k1021"), "v1021");
    EXPECT_EQ(tr("tk1", "k1022"), "k1022");
}

TEST_F(PoCatalogs, TheFirstLoadedDomainIsActive) {
    EXPECT_EQ(gk_po_gettext("Yes"), std::string("Yes"));
    EXPECT_EQ(gk_po_get_loaded_count(), 0);
    EXPECT_EQ(gk_po_is_loaded(), 0);
    EXPECT_EQ(gk_po_set_active_domain("tk1"), -1);
    EXPECT_EQ(gk_po_set_active_domain(nullptr), -1);

    std::string menu = po("startup-menu.sv.po", "msgid \"Yes\"\nmsgstr \"Ja\"\n");
    std::string tk1 = po("tk1.de.po", "msgid \"Yes\"\nmsgstr \"Jawohl\"\n\nmsgid \"No\"\nmsgstr \"Nein\"\n");
    ASSERT_EQ(gk_po_load(menu.c_str()), 1);
    ASSERT_EQ(gk_po_load(tk1.c_str()), 2);
    // Loading tk1 does not change the active domain, so the count below is the one entry of
    // startup-menu, not the three of both.
    EXPECT_EQ(gk_po_gettext("Yes"), std::string("Ja"));
    EXPECT_EQ(gk_po_get_loaded_count(), 1);
    EXPECT_EQ(gk_po_is_loaded(), 1);
    EXPECT_EQ(gk_po_set_active_domain("tk1"), 0);
    EXPECT_EQ(gk_po_gettext("Yes"), std::string("Jawohl"));
    EXPECT_EQ(gk_po_get_loaded_count(), 2);
}

TEST_F(PoCatalogs, LookupsFallBackToTheId) {
    // Without a domain the id still comes back, so the result can be shown directly; a null id is
    // the case a caller has to check for.
    EXPECT_EQ(gk_po_gettext_in_domain(nullptr, "id"), std::string("id"));
    EXPECT_EQ(gk_po_gettext_in_domain("tk1", nullptr), nullptr);
    EXPECT_EQ(gk_po_gettext(nullptr), nullptr);
    EXPECT_EQ(gk_po_get_loaded_count_in_domain(nullptr), 0);
    EXPECT_EQ(gk_po_get_loaded_count_in_domain("tk1"), 0);
}

TEST_F(PoCatalogs, LoadForLanguageReadsTheProgramWideCatalogue) {
    po("glimmerak.fr.po", "msgid \"Yes\"\nmsgstr \"Oui\"\n");
    // The call takes a folder and a language and builds the file name glimmerak.fr.po itself, so
    // the file above has to be called exactly that.
    EXPECT_EQ(gk_po_load_for_language(dir_.path().c_str(), "fr"), 1);
    EXPECT_EQ(tr("glimmerak", "Yes"), "Oui");
    EXPECT_STREQ(slot_of("glimmerak")->language, "fr");
    EXPECT_EQ(gk_po_load_for_language(std::string(600, 'd').c_str(), "fr"), -1);
    EXPECT_EQ(gk_po_load_for_language(nullptr, "fr"), -1);
}
