/*
 * Checks where translation catalogues are looked for and which one wins. The order runs from the
 * folder in GLIMMERAK_LOCALE_DIR through places around the executable and the system folder to po
 * in the working folder, and ends with the caller's data folder. The tests write small catalogues
 * into temporary folders, load a domain and read its strings back. The catalogue store and the
 * working folder belong to the whole process, so the fixture empties the one and restores the
 * other around each test.
 */
#include "shared/settings/po_domains_m11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform_core.h"
#include "shared/settings/gk_po.h"
#include "support/test_support.h"

namespace {

using gktest::ScopedEnv;

// Each case runs in a working folder of its own with an empty store.
class PoDomains : public ::testing::Test {
protected:
    void SetUp() override {
        clear();
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        old_cwd_ = buf;
        // The search uses the relative folder "po", which from here on means the one inside work_.
        ASSERT_EQ(chdir(work_.path().c_str()), 0);
    }
    void TearDown() override {
        // Has to leave work_ before the fixture's members are destroyed and the folder goes with
        // them.
        EXPECT_EQ(chdir(old_cwd_.c_str()), 0);
        clear();
    }
    static void clear() { gk_po_clear(); }
    static void put(const std::string &folder, const std::string &name, const std::string &body) {
        // The result is ignored because the folder often exists already; a real failure shows in
        // the write that follows.
        mkdir(folder.c_str(), 0777);
        ASSERT_TRUE(gktest::write_file(folder + "/" + name, body));
    }

    gktest::TempDir work_;
    gktest::TempDir locale_;
    gktest::TempDir data_;
    std::string old_cwd_;
    // A test that needs the variable declares its own, which ends with the test body and so before
    // this one.
    ScopedEnv env_{"GLIMMERAK_LOCALE_DIR", nullptr};
};

// An id without a translation comes back unchanged.
std::string tr(const char *domain, const char *id) { return gk_po_gettext_in_domain(domain, id); }

}  // namespace

TEST_F(PoDomains, LocaleDirComesFirst) {
    ScopedEnv env("GLIMMERAK_LOCALE_DIR", locale_.path().c_str());
    put(locale_.path(), "tk1.sv.po", "msgid \"Yes\"\nmsgstr \"Ja (locale)\"\n");
    put(work_.path() + "/po", "tk1.sv.po", "msgid \"Yes\"\nmsgstr \"Ja (cwd)\"\n");
    put(data_.path() + "/po", "tk1.sv.po", "msgid \"Yes\"\nmsgstr \"Ja (data)\"\n");
    // The three catalogues differ only in their text, so the string read back shows which was
    // used. The result counts the messages loaded, one here.
    EXPECT_EQ(m11_load_po_domain("tk1", "sv", data_.path().c_str()), 1);
    EXPECT_EQ(tr("tk1", "Yes"), "Ja (locale)");
}

TEST_F(PoDomains, AnEmptyCatalogueDoesNotStopTheSearch) {
    ScopedEnv env("GLIMMERAK_LOCALE_DIR", locale_.path().c_str());
    // A file that yields no messages counts as not found, so the search goes on to the next
    // folder.
    put(locale_.path(), "tk1.de.po", "# nothing translated yet\n");
    put(work_.path() + "/po", "tk1.de.po", "msgid \"Start\"\nmsgstr \"Starten\"\n");
    EXPECT_EQ(m11_load_po_domain("tk1", "de", nullptr), 1);
    EXPECT_EQ(tr("tk1", "Start"), "Starten");
}

TEST_F(PoDomains, TheDataFolderIsTheLastPlace) {
    put(data_.path() + "/po", "rqz.fr.po", "msgid \"Yes\"\nmsgstr \"Oui\"\n\nmsgid \"No\"\nmsgstr \"Non\"\n");
    EXPECT_EQ(m11_load_po_domain("rqz", "fr", data_.path().c_str()), 2);
    EXPECT_EQ(tr("rqz", "No"), "Non");
}

TEST_F(PoDomains, NothingFoundOrNothingAsked) {
    EXPECT_EQ(m11_load_po_domain("tk2", "sv", data_.path().c_str()), 0);
    EXPECT_EQ(m11_load_po_domain("tk2", "sv", nullptr), 0);
    EXPECT_EQ(m11_load_po_domain("", "sv", data_.path().c_str()), 0);
    EXPECT_EQ(m11_load_po_domain("tk2", "", data_.path().c_str()), 0);
    EXPECT_EQ(m11_load_po_domain(nullptr, "sv", nullptr), 0);
    // A path over the limit is skipped rather than cut to another file.
    std::string deep = data_.path();
    // Adds 505 characters to the path, one level at a time because mkdir makes only the last
    // folder.
    for (int i = 0; i < 5; ++i) {
        deep += "/" + std::string(100, 'd');
        mkdir(deep.c_str(), 0777);
    }
    put(deep + "/po", "tk2.sv.po", "msgid \"Yes\"\nmsgstr \"Ja\"\n");
    // The catalogue does exist there, so the 0 comes from the length of its path.
    EXPECT_EQ(m11_load_po_domain("tk2", "sv", deep.c_str()), 0);
    EXPECT_EQ(tr("tk2", "Yes"), "Yes");
}

// Beside the executable, the folder above it (a build folder in the
// checkout) and the prefix it is installed under come before the system's
// and the working folder's; the first file of the name found is the one.
TEST_F(PoDomains, TheCataloguesAreLookedForBesideTheExecutableAndUnderItsPrefix) {
    ScopedEnv env("GLIMMERAK_LOCALE_DIR", locale_.path().c_str());
    std::string base = PLAT_GetBasePath() ? PLAT_GetBasePath() : "";
    ASSERT_FALSE(base.empty());
    // The expected list is made by plain joining, so base has to end in a slash.
    if (base.back() != '/') base += "/";
    char folders[4096];
    m11_po_catalogue_folders(data_.path().c_str(), folders, sizeof folders);
    // The list is in search order, and its "../" parts are kept as they are.
    EXPECT_EQ(std::string(folders), locale_.path() + ", " + base + "po, " + base + "../po, " + base +
                                        "../share/glimmerak/po, /usr/share/glimmerak/po, po, " + data_.path() + "/po");
    char path[1024];
    put(work_.path() + "/po", "tk1.fi.po", "msgid \"Yes\"\nmsgstr \"Kyllä\"\n");
    ASSERT_EQ(m11_find_po_catalogue("tk1.fi.po", nullptr, path, sizeof path), 1);
    EXPECT_EQ(std::string(path), "po/tk1.fi.po");
    put(locale_.path(), "tk1.fi.po", "msgid \"Yes\"\nmsgstr \"Kyllä\"\n");
    // The new file wins at once over the one just found, so the result of the earlier search is
    // not reused.
    ASSERT_EQ(m11_find_po_catalogue("tk1.fi.po", nullptr, path, sizeof path), 1);
    EXPECT_EQ(std::string(path), locale_.path() + "/tk1.fi.po");
    EXPECT_EQ(m11_find_po_catalogue("tk1.xx.po", nullptr, path, sizeof path), 0);
    // A failed search empties the path, which still held the previous result.
    EXPECT_EQ(std::string(path), "");
}
