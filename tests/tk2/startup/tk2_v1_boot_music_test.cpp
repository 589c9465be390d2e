// Which track plays where in each title C edition, and the FM Towns disc's
// CD audio tracks cut from the synthetic disc image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_discovery.h"
#include "tk2/startup/tk2_v1_boot_music.h"
#include "tk2/sound/tk2_v1_music_map.h"

namespace {

using gktest::tk2_edition_files;

// The profile's contents are released before the struct, which was allocated with calloc and so
// needs free.
struct ProfileDeleter {
    void operator()(Tk2BootProfile *p) const {
        tk2_v1_boot_cleanup(p);
        std::free(p);
    }
};
using Profile = std::unique_ptr<Tk2BootProfile, ProfileDeleter>;

// The edition number decides which table a track is looked up in. The cases below use 0 for the
// PC, 3 for FM Towns, 4 and 5 for the Macintosh, 6 for the Amiga and 7 for the Mega CD.
Profile fresh_profile(int edition) {
    Profile p(static_cast<Tk2BootProfile *>(std::calloc(1, sizeof(Tk2BootProfile))));
    tk2_v1_boot_profile_init(p.get());
    p->edition = edition;
    return p;
}

// The PC looks a track up by map number alone, while FM Towns needs map, x and y to match an
// entry. Whenever there is no music the answer is 0 and the track is set to -1.
TEST(Tk2BootMusic, TrackForAPlaceByEdition) {
    Profile pc = fresh_profile(0);
    // Every map gets track 3, so the entries changed below stand out: 255 means no music, 28 is
    // the highest track allowed, and 0 is a real track, not a missing one.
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
    // Given the same loaded table as FM Towns, so its refusal comes from the edition and not from
    // missing data.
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
        // A value no case expects, so a refusal must really write -1 and not leave the variable
        // alone.
        int track = 99;
        EXPECT_EQ(tk2_v1_boot_music_track_for_level(c.profile, c.place, c.x, c.y, &track), c.ok);
        EXPECT_EQ(track, c.track);
    }
    // The track pointer may be null when the caller only wants to know whether there is music.
    EXPECT_EQ(tk2_v1_boot_music_track_for_level(pc.get(), 0, 0, 0, nullptr), 1);
    int track = 0;
    EXPECT_EQ(tk2_v1_boot_music_track_for_level(nullptr, 0, 0, 0, &track), 0);
    EXPECT_EQ(track, -1);
}

// The Macintosh and Amiga music map: 44 entries of (unused, unused, map,
// track); a later entry for a map replaces an earlier one, and only the
// Macintosh map names tracks past 9.
TEST(Tk2BootMusic, MusicMapsOfTheMacintoshAndAmiga) {
    uint8_t bytes[TK2_MUSIC_MAP_SIZE];
    // 0xEE is 238, past the last map, 43, so an entry left at this filling can never match.
    std::memset(bytes, 0xEE, sizeof bytes);  // every other entry names no map
    const uint8_t entries[][2] = {{0, 4},   {1, 15}, {2, 9},  {2, 3},
                                  {43, 28}, {44, 1}, {5, 29}, {6, 255}};
    // The map is the third byte of an entry and the track the fourth. Entry 3, for example, writes
    // map 2 to byte 14 and track 3 to byte 15, replacing the track 9 that entry 2 gave that map.
    for (size_t e = 0; e < sizeof entries / sizeof entries[0]; ++e) {
        bytes[4 * e + 2] = entries[e][0];
        bytes[4 * e + 3] = entries[e][1];
    }
    Profile mac = fresh_profile(4);
    Profile mac_fr = fresh_profile(5);
    Profile amiga = fresh_profile(6);
    Profile unloaded = fresh_profile(4);
    // The three editions get identical bytes, so where the answers differ, as for track 15, the
    // edition's own limit is the cause. The unloaded profile is left out on purpose.
    for (Tk2BootProfile *p : {mac.get(), mac_fr.get(), amiga.get()}) {
        std::memcpy(p->music_map, bytes, sizeof bytes);
        p->music_map_loaded = 1;
    }
    struct Case {
        const char *name;
        const Tk2BootProfile *profile;
        int map, ok, track;
    } cases[] = {
        {"Macintosh map 0", mac.get(), 0, 1, 4},
        {"Macintosh track past 9", mac.get(), 1, 1, 15},
        {"French Macintosh reads the same map", mac_fr.get(), 1, 1, 15},
        {"later entry wins", mac.get(), 2, 1, 3},
        {"last map, last track", mac.get(), 43, 1, 28},
        {"map 44 is outside the map", mac.get(), 44, 0, -1},
        {"track 29 is past every limit", mac.get(), 5, 0, -1},
        {"track 255 is no music", mac.get(), 6, 0, -1},
        {"map without an entry", mac.get(), 7, 0, -1},
        {"Amiga track below 10", amiga.get(), 0, 1, 4},
        {"Amiga refuses track 15", amiga.get(), 1, 0, -1},
        {"Amiga last map refuses track 28", amiga.get(), 43, 0, -1},
        {"negative map", amiga.get(), -1, 0, -1},
        {"map not loaded", unloaded.get(), 0, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int track = 99;
        EXPECT_EQ(tk2_v1_boot_music_track_for_level(c.profile, c.map, 0, 0, &track), c.ok);
        EXPECT_EQ(track, c.track);
    }
    Tk2MusicMap map;
    // One byte short is refused. The map was never initialised, so the parse must mark it invalid
    // itself for the lookup that follows to answer -1.
    EXPECT_EQ(tk2_v1_music_map_parse(&map, bytes, TK2_MUSIC_MAP_SIZE - 1, 1), 0);
    EXPECT_EQ(map.valid, 0);
    EXPECT_EQ(tk2_v1_music_map_track_for_map(&map, 0), -1);
    EXPECT_EQ(tk2_v1_music_map_parse(&map, nullptr, TK2_MUSIC_MAP_SIZE, 1), 0);
}

TEST(Tk2BootMusic, TrackTableParse) {
    uint8_t bytes[41] = {9, 9, 9, 4};
    Tk2CdTrackTable t;
    // The table needs 40 bytes: 39 are refused and leave a table that finds nothing, while a 41st
    // byte is ignored.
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
    // Starts as edition 0, so the 3 asserted after the scan comes from recognising the disc's zip.
    Profile p = fresh_profile(0);
    ASSERT_EQ(tk2_v1_boot_scan_assets(
                  p.get(), (media.path() + "/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip").c_str()),
              0);
    ASSERT_EQ(p->edition, 3);
    const gktest::Tk2CdImage &image = tk2_edition_files().image;
    ASSERT_EQ(image.track_starts.size(), 4u);
    uint8_t *bytes = nullptr;
    int flag = 0;
    // Tracks are numbered from 1, so track 3 begins at track_starts[2] and ends where track 4
    // begins. The flag is 1 for a loaded track and 0 for a refusal.
    const size_t size = tk2_v1_boot_load_cdda_track(p.get(), 3, &bytes, &flag);
    // The caller owns the track's buffer and must release it with free.
    std::unique_ptr<uint8_t, decltype(&std::free)> owned(bytes, &std::free);
    EXPECT_EQ(flag, 1);
    // The starts count sectors, and a raw CD sector has 2,352 bytes.
    const size_t first = (size_t)image.track_starts[2] * 2352,
                 end = (size_t)image.track_starts[3] * 2352;
    ASSERT_EQ(size, end - first);
    EXPECT_EQ(0, std::memcmp(bytes, image.raw.data() + first, size));
    // Track 1 is the data track, so the second audio piece, audio[1], is track 3.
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
        // All refusals share one profile. Its three fields are saved and put back each round,
        // since a value left over from one case could cause the refusal in the next and hide what
        // is being tested.
        const int count = p->track_count, edition = p->edition, verified = p->media_loaded;
        p->track_count = r.track_count;
        p->edition = r.edition;
        p->media_loaded = r.verified;
        uint8_t *none = nullptr;
        // Starts at 7 so that the 0 checked below must have been written by the refusing call.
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
