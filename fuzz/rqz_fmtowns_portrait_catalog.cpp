// Feeds arbitrary files to title B's FM Towns champion editor: the input is
// cut into up to four files (names chosen by the input too) in a folder,
// which is catalogued; every entry is then selected, moved over and loaded
// into a champion. Entries stay within 24, sorted and decodable, and a load
// never writes past the champion's name, title or portrait slot. The same
// pieces are catalogued as files a disc image holds in memory too.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rqz/media/rqz_v1_fmtowns_utility.h"

namespace {

std::string g_folder;

void remove_folder() { rmdir(g_folder.c_str()); }

// One folder for the whole run, under the fuzz run's TMPDIR, removed at exit.
const std::string &folder() {
    if (g_folder.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/gk-fuzz-portraits-XXXXXX";
        if (!mkdtemp(templ.data())) std::abort();
        g_folder = templ;
        std::atexit(remove_folder);
    }
    return g_folder;
}

const char *const kNames[] = {"A.CMP", "b.cmp", "LONGNAME.CMP", "THIRTEEN1.CMP", "OTHER.BMP", "Z.CMP"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &dir = folder();
    std::string written[4];
    size_t at = 0;
    for (int i = 0; i < 4 && at + 3 <= size; ++i) {
        const char *name = kNames[data[at] % 6];
        size_t length = (size_t(data[at + 1]) << 8 | data[at + 2]) % 600;
        at += 3;
        if (length > size - at) length = size - at;
        written[i] = dir + "/" + name;
        FILE *f = std::fopen(written[i].c_str(), "wb");
        if (!f) std::abort();
        if (length) std::fwrite(data + at, 1, length, f);
        std::fclose(f);
        at += length;
    }
    static RqzV1FmtownsPortraitCatalog catalog;
    if (rqz_v1_fmtowns_utility_portrait_folder_catalog_open(dir.c_str(), 1, &catalog) == 1) {
        if (catalog.entry_count > RQZ_V1_FMTOWNS_PORTRAIT_CATALOG_ENTRIES) std::abort();
        for (int i = 0; i < catalog.entry_count; ++i) {
            if (!catalog.entries[i].info.valid || catalog.entries[i].size != 508) std::abort();
            if (i && std::strcmp(catalog.entries[i - 1].file_name, catalog.entries[i].file_name) >= 0) std::abort();
            RqzV1FmtownsPortraitSelector selector;
            if (rqz_v1_fmtowns_utility_portrait_selector_open(&catalog, i, &selector) != 1) std::abort();
            rqz_v1_fmtowns_utility_portrait_selector_move(&selector, 1);
            static RqzV1PartyState party;
            static RqzV1FmtownsPortraitBlock block;
            std::memset(&party, 0, sizeof party);
            std::memset(&block, 0, sizeof block);
            party.champion_count = 4;
            block.valid = 1;
            if (rqz_v1_fmtowns_utility_portrait_selector_load(&selector, &party, 3, &block) != 1) std::abort();
            if (party.champions[3].name[8] || party.champions[3].title[19]) std::abort();
            for (int k = 0; k < 3 * RQZ_V1_FMTOWNS_PORTRAIT_PLANAR_SIZE; ++k)
                if (block.block[k]) std::abort();
        }
    }
    for (const std::string &path : written)
        if (!path.empty()) unlink(path.c_str());

    static RqzV1FmtownsPortraitCatalog held;
    std::memset(&held, 0, sizeof held);
    at = 0;
    for (int i = 0; i < 4 && at + 3 <= size; ++i) {
        const char *name = kNames[data[at] % 6];
        size_t length = (size_t(data[at + 1]) << 8 | data[at + 2]) % 600;
        at += 3;
        if (length > size - at) length = size - at;
        const int before = held.entry_count;
        const int taken = rqz_v1_fmtowns_game_portrait_catalog_add_held(&held, name, "disc::PORTRAIT/X.CMP",
                                                                        data + at, length);
        if (held.entry_count > before &&
            (!held.entries[before].info.valid || held.entries[before].bytes != data + at || length != 508))
            std::abort();
        at += length;
        if (!taken) break;
    }
    return 0;
}
