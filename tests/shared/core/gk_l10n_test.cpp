/*
 * Checks how a locale name becomes a language number, how that number picks the menu strings, and
 * how the language is found from the environment. The current language is one setting shared by
 * the whole process: setting or initialising it decides what later string lookups return, so the
 * fixture puts it back after each test. Languages and keys are written as plain numbers, so the
 * expectations here depend on the order of the tables.
 */
#include "shared/core/gk_l10n.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/test_support.h"

namespace {

using gktest::ScopedEnv;

// Every test leaves the process in English, as it starts.
class L10n : public ::testing::Test {
protected:
    // GoogleTest runs this even when an ASSERT_ ends a test early, so a language left set cannot
    // reach the next test. SetLanguageIgnoresOutOfRange reads 0 before it has set anything and
    // depends on this.
    void TearDown() override { gk_l10n_set_language(0); }
};

bool valid_utf8(const char *s) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    while (*p) {
        // The lead byte tells how many continuation bytes follow. 0xC3, which starts "Ä", gives 6
        // when shifted right by 5, so one follows; 0xE3 gives 0xE when shifted by 4, so two
        // follow. A stray continuation byte such as 0x84 matches no pattern and gives -1.
        int extra = (*p < 0x80) ? 0 : (*p >> 5) == 0x6 ? 1 : (*p >> 4) == 0xE ? 2 : (*p >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) return false;
        ++p;
        for (int i = 0; i < extra; ++i, ++p) {
            // A string cut off inside a character fails here as well: its terminating zero is not
            // a continuation byte, so the scan never steps past the end.
            if ((*p & 0xC0) != 0x80) return false;
        }
    }
    return true;
}

}  // namespace

TEST_F(L10n, LanguageFromLocaleReadsTheFirstTwoLetters) {
    // Letter case and whatever follows the two letters make no difference: "SV" and "sv_SE" both
    // give 1. The codes nn, nb and no share 15. A single letter is too short to match, so "d"
    // gives 0 although "de" and "da" are known.
    struct Case {
        const char *locale;
        int32_t want;
    } cases[] = {
        {"de_DE.UTF-8", 2}, {"pt_BR", 6},  {"pt-PT", 6},     {"zh_TW", 13}, {"zh-Hant", 13},
        {"de-CH", 2},       {"SV", 1},     {"sv_SE", 1},     {"nn-NO", 15}, {"nb", 15},
        {"no", 15},         {"Ja_jp", 11}, {"ko", 12},       {"ru_RU", 10}, {"cs_CZ", 9},
        {"id_ID", 19},      {"tr", 18},    {"fi", 16},       {"hu", 17},    {"da", 14},
        {"fr_CA", 3},       {"en_US", 0},  {"el_GR", 0},     {"C", 0},      {"POSIX", 0},
        {"", 0},            {"e", 0},      {"d", 0},         {nullptr, 0},  {"xx", 0},
    };
    for (const Case &c : cases) {
        // Streaming a null char pointer is undefined, so the null case is given a printable name.
        EXPECT_EQ(gk_l10n_language_from_locale(c.locale), c.want) << (c.locale ? c.locale : "(null)");
    }
}

TEST_F(L10n, LauncherLanguageCodesMapOntoThisTable) {
    // The launcher's order converted through its codes; every code must land
    // on its own language, never on the English fallback by accident.
    const char *codes[] = {"en", "sv", "fr", "de", "ja", "zh", "cs", "da", "es", "fi",
                           "hu", "it", "ko", "nl", "no", "pl", "pt", "ru", "tr", "id"};
    // Paired with the codes by position. Each number from 0 to 19 appears once and only "en"
    // expects 0, so any other code that fell back to English would fail.
    const int32_t want[] = {0, 1, 3, 2, 11, 13, 9, 14, 4, 16, 17, 5, 12, 7, 15, 8, 6, 10, 18, 19};
    for (size_t i = 0; i < std::size(codes); ++i) {
        EXPECT_EQ(gk_l10n_language_from_locale(codes[i]), want[i]) << codes[i];
    }
}

TEST_F(L10n, SetLanguageIgnoresOutOfRange) {
    EXPECT_EQ(gk_l10n_get_language(), 0);
    EXPECT_EQ(gk_l10n_set_language(3), 3);
    EXPECT_EQ(gk_l10n_get_language(), 3);
    // The language is 3 beforehand, not 0, so a bad value that reset it to English would show. 20
    // is the first number past the last language, 19.
    for (int32_t bad : {20, -1, 1000, INT32_MIN}) {
        EXPECT_EQ(gk_l10n_set_language(bad), bad);  // the argument comes back regardless
        EXPECT_EQ(gk_l10n_get_language(), 3) << bad;
    }
    EXPECT_EQ(gk_l10n_set_language(19), 19);
    EXPECT_EQ(gk_l10n_get_language(), 19);
}

TEST_F(L10n, StringsFollowTheCurrentLanguage) {
    struct Case {
        int32_t lang, key;
        const char *want;
    } cases[] = {
        {0, 0, "PLAY"},        {0, 1, "SETTINGS"},   {0, 24, "Language"},  {0, 27, "Off"},
        {0, 17, "Manual / Docs"},
        {1, 0, "SPELA"},       {1, 1, "INSTÄLLNINGAR"}, {1, 4, "VÄLJ SPEL"},
        {3, 0, "JOUER"},       {3, 1, "PARAMÈTRES"}, {3, 4, "CHOISIR UN JEU"},
        {3, 5, "Nouvelle partie (original)"}, {3, 10, "Retour"}, {3, 24, "Langue"},
        {3, 25, "Automatique"}, {3, 26, "Activé"},  {3, 27, "Désactivé"},
        {11, 0, "プレイ"},     {11, 1, "設定"},      {11, 10, "戻る"},     {11, 24, "言語"},
        {11, 25, "自動"},      {11, 26, "オン"},     {11, 27, "オフ"},
    };
    for (const Case &c : cases) {
        gk_l10n_set_language(c.lang);
        EXPECT_STREQ(gk_l10n_get(c.key), c.want) << "lang " << c.lang << " key " << c.key;
    }
}

TEST_F(L10n, EveryLanguageHasEveryKeyAndUnknownKeysGiveQuestionMarks) {
    for (int32_t lang = 0; lang < GK_L10N_LANGUAGE_COUNT; ++lang) {
        gk_l10n_set_language(lang);
        for (int32_t key = 0; key < GK_L10N_KEY_COUNT; ++key) {
            const char *s = gk_l10n_get(key);
            ASSERT_NE(s, nullptr);
            EXPECT_GT(std::strlen(s), 0u) << lang << "/" << key;
            EXPECT_STRNE(s, "???") << lang << "/" << key;
            EXPECT_TRUE(valid_utf8(s)) << lang << "/" << key;
        }
        // Menu words are shown in capitals where the script has them.
        for (int32_t key = 0; key <= 4; ++key) {
            // Bytes of a multi-byte UTF-8 character are 0x80 or above and never fall between 'a'
            // and 'z', so this looks at ASCII letters only.
            for (const char *p = gk_l10n_get(key); *p; ++p) {
                EXPECT_FALSE(*p >= 'a' && *p <= 'z') << lang << "/" << key << ": " << gk_l10n_get(key);
            }
        }
        // Key 27 is the last one with a text. A new key 28 would have to move this bound, since
        // the loop above would then want a real string for it.
        EXPECT_STREQ(gk_l10n_get(28), "???") << lang;
        EXPECT_STREQ(gk_l10n_get(-1), "???") << lang;
    }
}

TEST_F(L10n, LanguageNamesAndAssetLanguage) {
    EXPECT_STREQ(gk_l10n_language_name(0), "English");
    EXPECT_STREQ(gk_l10n_language_name(3), "Français");
    EXPECT_STREQ(gk_l10n_language_name(9), "Čeština");
    EXPECT_STREQ(gk_l10n_language_name(13), "简体中文");
    EXPECT_STREQ(gk_l10n_language_name(15), "Norsk");
    EXPECT_STREQ(gk_l10n_language_name(19), "Bahasa Indonesia");
    EXPECT_STREQ(gk_l10n_language_name(20), "???");
    EXPECT_STREQ(gk_l10n_language_name(-1), "???");

    for (int32_t lang = -1; lang <= 20; ++lang) {
        // Only languages 2 and 3 have an asset number of their own, 1 and 2; the rest, and the
        // out-of-range -1 and 20, give 0.
        int32_t want = lang == 2 ? 1 : lang == 3 ? 2 : 0;
        EXPECT_EQ(gk_l10n_to_asset_language(lang), want) << lang;
    }
}

TEST_F(L10n, SystemLanguageFromTheLocaleVariables) {
    struct Case {
        const char *language, *lc_all, *lc_messages, *lang;
        int32_t want;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, 0},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", 2},
        {"sv:de", "fr_FR", nullptr, "de_DE", 1},        // LANGUAGE list comes first
        {"::C:ja_JP", nullptr, nullptr, "de_DE", 11},    // empty and C entries skipped
        {"", "pt_BR.UTF-8", "de_DE", "fr_FR", 6},        // then LC_ALL
        {nullptr, "", "nb_NO", "fr_FR", 15},             // then LC_MESSAGES
        {nullptr, "C", "POSIX", "ko_KR.UTF-8", 12},      // neutral locales name nothing
        {nullptr, "C.UTF-8", nullptr, "zh_TW", 13},
        {nullptr, nullptr, nullptr, "C", 0},
        {nullptr, nullptr, nullptr, "POSIX", 0},
        {"el_GR:de", nullptr, nullptr, "de_DE", 0},      // first preference unknown: English
        {"C", nullptr, nullptr, "C.UTF-8", 0},
    };
    for (const Case &c : cases) {
        // All four are set up in every case, since one left as the machine has it could decide the
        // result.
        ScopedEnv a("LANGUAGE", c.language);
        ScopedEnv b("LC_ALL", c.lc_all);
        ScopedEnv m("LC_MESSAGES", c.lc_messages);
        ScopedEnv l("LANG", c.lang);
        EXPECT_EQ(gk_l10n_detect_system_language(), c.want)
            << (c.language ? c.language : "-") << " " << (c.lc_all ? c.lc_all : "-") << " "
            << (c.lc_messages ? c.lc_messages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST_F(L10n, InitFromSystemSetsTheCurrentLanguage) {
    ScopedEnv a("LANGUAGE", nullptr);
    ScopedEnv b("LC_ALL", nullptr);
    ScopedEnv m("LC_MESSAGES", "it_IT.UTF-8");
    ScopedEnv l("LANG", nullptr);
    EXPECT_EQ(gk_l10n_init_from_system(), 5);
    EXPECT_EQ(gk_l10n_get_language(), 5);
    EXPECT_STREQ(gk_l10n_get(10), "Indietro");

    // The language is 5 at this point, so getting 0 shows that an unknown locale switches back to
    // English instead of keeping Italian. m2 is destroyed before m, so the two changes to the
    // variable are undone in reverse order.
    ScopedEnv m2("LC_MESSAGES", "el_GR");
    EXPECT_EQ(gk_l10n_init_from_system(), 0);
    EXPECT_EQ(gk_l10n_get_language(), 0);
}
