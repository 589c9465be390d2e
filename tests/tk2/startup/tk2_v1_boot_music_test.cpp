// Which track plays where in each title C edition, and the FM Towns disc's
// CD audio tracks cut from the synthetic disc image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "test_support.h"
#include "testbuild/test_catalogue_file.h"
#include "tk2_synthetic_edition.h"
#include "tk2_v1_boot_discovery.h"
#include "tk2_v1_boot_music.h"

namespace {

using gktest::tk2_edition_files;

struct ProfileDeleter {
    void operator()(Tk2BootProfile *p) const {
        tk2_v1_boot_cleanup(p);
        std::free(p);
    }
};
using Profile = std::unique_ptr<Tk2BootProfile, ProfileDeleter>;

Profile fresh_profile(int edition) {
    Profile p(static_cast<Tk2BootProfile *>(std::calloc(1, sizeof(Tk2BootProfile))));
    tk2_v1_boot_profile_init(p.get());
    p->edition = edition;
    return p;
}

TEST(Tk2BootMusic, TrackForAPlaceByEdition) {
    Profile pc = fresh_profile(0);
    std::memset(pc->songlist, 3, sizeof pc->songlist);
    pc->songlist[5] = 255;
    pc->songlist[6] = 28;
    pc->songlist[62] = 0;
    pc->songlist_loaded = 1;
    Profile towns = fresh_profile(3);
    // x, y, level, track: two entries for one place, the earlier wins.
    const uint8_t table[40] = {4, 5, 1, 6, 4, 5, 1, 7, 0x10, 0x20, 3, 2};
    std::memcpy(towns->cd_table, table, sizeof table);
    towns->cd_table_loaded = 1;
    Profile mega = fresh_profile(7);
    std::memcpy(mega->cd_table, table, sizeof table);
    mega->cd_table_loaded = 1;
    Profile unloaded = fresh_profile(1);
    struct Case {
        const char *name;
        const Tk2BootProfile *profile;
        int place, x, y;
        int ok, track;
    } cases[] = {
        {"PC map with a track", pc.get(), 0, 0, 0, 1, 3},
        {"PC byte 255 is no music", pc.get(), 5, 0, 0, 0, -1},
        {"PC byte 28 is the last track", pc.get(), 6, 0, 0, 1, 28},
        {"PC last map", pc.get(), 62, 0, 0, 1, 0},
        {"PC map 63 has no entry", pc.get(), 63, 0, 0, 0, -1},
        {"PC negative map", pc.get(), -1, 0, 0, 0, -1},
        {"PC list not loaded", unloaded.get(), 0, 0, 0, 0, -1},
        {"FM Towns place", towns.get(), 1, 4, 5, 1, 6},
        {"FM Towns place compared as bytes", towns.get(), 3, 0x110, 0x220, 1, 2},
        {"FM Towns unknown place", towns.get(), 2, 4, 5, 0, -1},
        {"Mega CD never", mega.get(), 1, 4, 5, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int track = 99;
        EXPECT_EQ(tk2_v1_boot_music_track_for_level(c.profile, c.place, c.x, c.y, &track), c.ok);
        EXPECT_EQ(track, c.track);
    }
    EXPECT_EQ(tk2_v1_boot_music_track_for_level(pc.get(), 0, 0, 0, nullptr), 1);
    int track = 0;
    EXPECT_EQ(tk2_v1_boot_music_track_for_level(nullptr, 0, 0, 0, &track), 0);
    EXPECT_EQ(track, -1);
}

TEST(Tk2BootMusic, TrackTableParse) {
    uint8_t bytes[41] = {9, 9, 9, 4};
    Tk2CdTrackTable t;
    EXPECT_EQ(tk2_v1_cdda_cd_dat_parse(&t, bytes, 39), 0);
    EXPECT_EQ(t.loaded, 0);
    EXPECT_EQ(tk2_v1_cdda_cd_dat_track_at(&t, 9, 9, 9), -1);
    EXPECT_EQ(tk2_v1_cdda_cd_dat_parse(&t, bytes, sizeof bytes), 1);
    EXPECT_EQ(tk2_v1_cdda_cd_dat_track_at(&t, 9, 9, 9), 4);
    EXPECT_EQ(tk2_v1_cdda_cd_dat_track_at(nullptr, 9, 9, 9), -1);
}

TEST(Tk2BootMusic, AudioTrackIsTheDiscSectors) {
    gktest::TempDir media;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(media.path(), &error)) << error;
    gktest::ScopedTestCatalogue catalogue;
    ASSERT_TRUE(catalogue.install(gktest::tk2_edition_catalogue_text(), &error)) << error;
    Profile p = fresh_profile(0);
    ASSERT_EQ(tk2_v1_boot_scan_assets(
                  p.get(), (media.path() + "/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip").c_str()),
              0);
    ASSERT_EQ(p->edition, 3);
    const gktest::Tk2CdImage &image = tk2_edition_files().image;
    ASSERT_EQ(image.track_starts.size(), 4u);
    uint8_t *bytes = nullptr;
    int flag = 0;
    const size_t size = tk2_v1_boot_load_cdda_track(p.get(), 3, &bytes, &flag);
    std::unique_ptr<uint8_t, decltype(&std::free)> owned(bytes, &std::free);
    EXPECT_EQ(flag, 1);
    const size_t first = (size_t)image.track_starts[2] * 2352,
                 end = (size_t)image.track_starts[3] * 2352;
    ASSERT_EQ(size, end - first);
    EXPECT_EQ(0, std::memcmp(bytes, image.raw.data() + first, size));
    EXPECT_EQ(0, std::memcmp(bytes, tk2_edition_files().audio[1].data(),
                             tk2_edition_files().audio[1].size()));

    struct Refusal {
        const char *name;
        int track, track_count, edition, verified;
    } refusals[] = {
        {"track 9 of a twelve-track disc", 9, 12, 3, 1},
        {"the data track", 1, 4, 3, 1},
        {"beyond the sheet's tracks", 6, 4, 3, 1},
        {"another edition", 3, 4, 7, 1},
        {"unverified media", 3, 4, 3, 0},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        const int count = p->track_count, edition = p->edition, verified = p->media_loaded;
        p->track_count = r.track_count;
        p->edition = r.edition;
        p->media_loaded = r.verified;
        uint8_t *none = nullptr;
        int refused = 7;
        EXPECT_EQ(tk2_v1_boot_load_cdda_track(p.get(), r.track, &none, &refused), 0u);
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(refused, 0);
        p->track_count = count;
        p->edition = edition;
        p->media_loaded = verified;
    }
}

}  // namespace
