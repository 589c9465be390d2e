// Title D's hero save: which image a launch resumes from, the hero and the
// campaign restored from it, and saves written from a player's template,
// then updated in place only under this program's own marker.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/asset_file_io.h"
#include "support/test_support.h"
#include "support/veskar_bram_builder.h"
#include "veskar/saves/veskar_v1_pce_bram.h"
#include "veskar/saves/veskar_v1_save_resume.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

using Image = std::vector<uint8_t>;

// Images contain zero bytes, so the string is built from a range rather than from a C string.
bool put(const std::string &path, const Image &bytes) {
    return gktest::write_file(path, std::string(bytes.begin(), bytes.end()));
}

// A failed read is recorded without stopping the test, since ASSERT_TRUE cannot be used in a
// function that returns a value. The caller then gets an empty image.
Image read_image(const std::string &path) {
    std::string s;
    EXPECT_TRUE(gktest::read_file(path, &s)) << path;
    return Image(s.begin(), s.end());
}

// A world whose hero stands in dungeon 1 with the campaign mask's code bound.
std::unique_ptr<VeskarV1World> hero_world() {
    auto w = std::make_unique<VeskarV1World>();
    veskar_v1_world_init(w.get());
    w->party.champion_count = 1;
    VeskarV1Champion &hero = w->party.champions[0];
    // Restoring needs a hero of this name; under another name the world is refused.
    std::snprintf(hero.name, sizeof hero.name, "VESKAR");
    // The hit points differ from the 120 of the fixture image, so a restore, or its absence, shows
    // in them.
    hero.hp = 5;
    hero.hp_max = 140;
    hero.stamina_max = 90;
    hero.mana_max = 30;
    for (int k = 0; k < 7; ++k) hero.attributes[k] = (int16_t)(20 + k);
    // Each index gets its own value, so an entry stored at a wrong place would show: longs[19] is
    // 100019.
    for (int j = 0; j < 20; ++j) {
        hero.save_stats.words[j] = (uint16_t)(1000 + j);
        hero.save_stats.longs[j] = 100000u + (uint32_t)j;
    }
    // Neither the item nor the status comes from the save, so both must survive a restore.
    hero.inventory[0] = 42;
    hero.status = 1;
    w->campaign_mask_source.valid = 1;
    w->campaign_mask_source.mask_address = 9852;
    w->campaign_mask_source.mask_bits = 127;
    // Restoring is refused while this is 0.
    w->progression.current_dungeon = 1;
    return w;
}

class VeskarSaveResume : public ::testing::Test {
protected:
    gktest::TempDir dir;
    // The variable overrides the save root, so a value from the surrounding shell would otherwise
    // decide what these tests find.
    gktest::ScopedEnv no_env{"GLIMMERAK_VESKAR_BRAM_PATH", nullptr};
};

TEST_F(VeskarSaveResume, WhichImageALaunchResumesFrom) {
    // Slot 1 rather than 0, so the decoded slot below cannot be mistaken for a zeroed field.
    ASSERT_TRUE(put(dir.file("veskar-original.bram"), gktest::veskar_bram_image({0x01, 1})));
    ASSERT_TRUE(put(dir.file("junk.bram"), Image(2048, 0)));
    VeskarV1SaveResume r;
    ASSERT_EQ(veskar_v1_startup_save_resume_evaluate(dir.path().c_str(), &r), 1);
    EXPECT_EQ(std::string(r.bram_path), dir.file("veskar-original.bram"));
    EXPECT_EQ(r.verdict, VESKAR_RESUME_SOURCES_LIVE);
    EXPECT_EQ(r.resume_claim, VESKAR_RESUME_SRM_CLAIM);
    EXPECT_STREQ(r.claim_text, "SRM_RESUME_CLAIM");
    EXPECT_EQ(r.first_decoded_slot, 1);
    EXPECT_EQ(r.recognised_slots, 1);

    {
        // The variable decides even when it names an image that cannot resume.
        gktest::ScopedEnv env("GLIMMERAK_VESKAR_BRAM_PATH", dir.file("junk.bram").c_str());
        ASSERT_EQ(veskar_v1_startup_save_resume_evaluate(dir.path().c_str(), &r), 1);
        // The record still held the good result from above, so an evaluation that finds nothing
        // must clear the path as well as set the verdict.
        EXPECT_STREQ(r.bram_path, "");
        EXPECT_EQ(r.verdict, VESKAR_RESUME_SKIP_SAFE_NO_SAVE_ROOT);
        EXPECT_STREQ(r.verdict_text, "SKIP_SAFE_NO_SAVE_ROOT");
    }
    // No save root and no reference image in the home folder.
    ASSERT_EQ(veskar_v1_startup_save_resume_evaluate("", &r), 1);
    EXPECT_EQ(r.verdict, VESKAR_RESUME_SKIP_SAFE_NO_SAVE_ROOT);
    EXPECT_EQ(r.first_decoded_slot, -1);

    {
        // The reference image in the home folder serves when the save root
        // holds no save, but not behind a save there that cannot resume.
        gktest::TempDir home, root;
        // Declared after the two folders, this is destroyed before them, so HOME is put back
        // before the folder it names goes away.
        gktest::ScopedEnv env("HOME", home.path().c_str());
        // mkdir makes one level at a time, so the parents come first.
        ASSERT_EQ(::mkdir(home.file(".glimmerak").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(home.file(".glimmerak/data").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(home.file(".glimmerak/data/veskar").c_str(), 0755), 0);
        const std::string reference =
            home.file(".glimmerak/data/veskar/veskar-us-akutuba-complete-authentic.bram");
        // Slot 2 tells this image from the one in the fixture's folder, which uses slot 1.
        ASSERT_TRUE(put(reference, gktest::veskar_bram_image({0x01, 2})));
        ASSERT_EQ(veskar_v1_startup_save_resume_evaluate(root.path().c_str(), &r), 1);
        EXPECT_EQ(std::string(r.bram_path), reference);
        EXPECT_EQ(r.first_decoded_slot, 2);
        // A file of zeros has the save's name but no magic. Its mere presence in the save root
        // keeps the reference image from being used.
        ASSERT_TRUE(put(root.file("veskar-original.bram"), Image(2048, 0)));
        ASSERT_EQ(veskar_v1_startup_save_resume_evaluate(root.path().c_str(), &r), 1);
        EXPECT_STREQ(r.bram_path, "");
        EXPECT_EQ(r.verdict, VESKAR_RESUME_SKIP_SAFE_NO_SAVE_ROOT);
    }

    // An explicit path: the suffix is compared exactly.
    ASSERT_TRUE(put(dir.file("hero.BRAM"), gktest::veskar_bram_image()));
    ASSERT_TRUE(put(dir.file("hero.bram"), gktest::veskar_bram_image()));
    // A copy of the whole record; the refused calls below must leave it byte for byte the same.
    const VeskarV1SaveResume before = r;
    // The contents are a good image, so only the capital letters of the suffix can cause the
    // refusal.
    EXPECT_EQ(veskar_v1_startup_save_resume_apply_explicit_path(&r, dir.file("hero.BRAM").c_str()),
              0);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    // Here the suffix is right and the contents are not.
    EXPECT_EQ(veskar_v1_startup_save_resume_apply_explicit_path(&r, dir.file("junk.bram").c_str()),
              0);
    {
        // A path too long for the record is refused rather than cut: the cut
        // text would name another file.
        std::string deep = dir.path();
        // Each pass adds 61 characters, a slash and a 60-letter name. Every single name stays
        // short enough for the file system, so the file can be created and only its full path is
        // too long.
        while (deep.size() < 520) {
            deep += "/" + std::string(60, 'd');
            ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
        }
        ASSERT_TRUE(put(deep + "/hero.bram", gktest::veskar_bram_image()));
        EXPECT_EQ(veskar_v1_startup_save_resume_apply_explicit_path(&r, (deep + "/hero.bram").c_str()), 0);
        EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    }
    ASSERT_EQ(veskar_v1_startup_save_resume_apply_explicit_path(&r, dir.file("hero.bram").c_str()),
              1);
    EXPECT_EQ(r.resume_claim, VESKAR_RESUME_SRM_CLAIM);
    EXPECT_EQ(r.verdict, VESKAR_RESUME_SOURCES_LIVE);

    char report[2048];
    // The return value is the length of the text without its terminating zero.
    const size_t n = veskar_v1_startup_save_resume_format(&r, report, sizeof report);
    EXPECT_EQ(n, std::strlen(report));
    EXPECT_NE(std::string(report).find("resume_claim:     SRM_RESUME_CLAIM\n"), std::string::npos)
        << report;
    EXPECT_NE(
        std::string(report).find("srm_prog_import:  OK ran=1 dungeon=-1 level=-1 quest=0x00\n"),
        std::string::npos)
        << report;
    char tiny[8];
    // Seven characters and the terminating zero fill the 8 bytes. The result counts what was
    // written, not what the full report would need, which is where it differs from snprintf.
    EXPECT_EQ(veskar_v1_startup_save_resume_format(&r, tiny, sizeof tiny), 7u);
}

TEST_F(VeskarSaveResume, RestoringTheHeroAndTheCampaign) {
    ASSERT_TRUE(put(dir.file("save.bram"), gktest::veskar_bram_image({0x01, 0})));
    auto w = hero_world();
    VeskarV1PceBramInfo info;
    VeskarV1PceBramBody body;
    ASSERT_EQ(veskar_v1_startup_restore_pce_bram_veskar_path(w.get(), dir.file("save.bram").c_str(),
                                                             &info, &body),
              1);
    const VeskarV1Champion &hero = w->party.champions[0];
    // The current value rises from 5 to the restored maximum, so the hero comes back at full
    // health.
    EXPECT_EQ(hero.hp, 120);
    EXPECT_EQ(hero.hp_max, 120);
    EXPECT_EQ(hero.stamina, hero.stamina_max);
    EXPECT_EQ(hero.attributes[0], 10);
    // The body handed back by the same call is the reference for what was put into the world.
    EXPECT_EQ(hero.save_stats.words[1], body.values16[1]);
    EXPECT_EQ(hero.inventory[0], 42);  // carried on, not in the save
    EXPECT_EQ(hero.status, 1);
    EXPECT_EQ(w->campaign_completion, 1);
    // The states are indexed from 0, so dungeon 2 is at index 1.
    for (int d = 2; d <= 6; ++d)
        EXPECT_EQ(w->progression.dungeon_states[d - 1], VESKAR_DUNGEON_AVAILABLE) << d;

    // Refusals leave the world as it was.
    const struct {
        const char *name;
        Image image;
        bool named_hero;
        // The current dungeon the world is in when the restore is tried; 0 is outside the
        // dungeons.
        uint32_t dungeon;
    } refused[] = {
        {"three dungeons done", gktest::veskar_bram_image({0x07, 0}), true, 1},
        {"no slot",
         [] {
             Image i = gktest::veskar_bram_image();
             // Byte 440 is the slot byte, and 3 is one past the last slot.
             i[440] = 3;
             return i;
         }(),
         true, 1},
        {"another hero", gktest::veskar_bram_image(), false, 1},
        {"outside the dungeons", gktest::veskar_bram_image(), true, 0},
    };
    for (const auto &c : refused) {
        auto fresh = hero_world();
        if (!c.named_hero) std::snprintf(fresh->party.champions[0].name, 24, "OTHER");
        fresh->progression.current_dungeon = c.dungeon;
        // The comparison below takes in the whole world, so a refusal must not leave even one
        // field half restored.
        auto copy = std::make_unique<VeskarV1World>(*fresh);
        ASSERT_TRUE(put(dir.file("refused.bram"), c.image));
        // Null is accepted for both outputs when the caller wants only the result.
        EXPECT_EQ(veskar_v1_startup_restore_pce_bram_veskar_path(
                      fresh.get(), dir.file("refused.bram").c_str(), nullptr, nullptr),
                  0)
            << c.name;
        EXPECT_EQ(std::memcmp(fresh.get(), copy.get(), sizeof *copy), 0) << c.name;
    }
    auto camp = hero_world();
    EXPECT_EQ(veskar_v1_startup_restore_pce_bram_campaign_path(
                  camp.get(), dir.file("save.bram").c_str(), nullptr),
              1);
    EXPECT_EQ(camp->campaign_completion, 1);
    // Restoring the campaign alone leaves the hero with the 140 set by hero_world, not the 120 in
    // the image.
    EXPECT_EQ(camp->party.champions[0].hp_max, 140);
}

TEST_F(VeskarSaveResume, EncodingTheHero) {
    const Image templ = gktest::veskar_bram_image({0x81, 2});
    struct Case {
        const char *name;
        uint8_t completion;
        // Wide enough to hold values that do not fit the single byte an attribute has in the save.
        // Cut to a byte, 256 would become 0 and -1 would become 255, so the encoder has to refuse
        // them.
        int16_t attribute0;
        int want;
    } cases[] = {{"six", 6, 20, 1},
                 {"seven", 7, 20, 0},
                 {"attribute 256", 6, 256, 0},
                 {"attribute -1", 6, -1, 0}};
    for (const Case &c : cases) {
        auto w = hero_world();
        // 7 is refused because the campaign byte it leads to is not one that can be restored.
        w->campaign_completion = c.completion;
        w->party.champions[0].attributes[0] = c.attribute0;
        Image out(2048, 0);
        ASSERT_EQ(veskar_v1_startup_encode_pce_bram_veskar_record(
                      w.get(), templ.data(), templ.size(), out.data(), out.size()),
                  c.want)
            << c.name;
        // A refused row has no image to decode.
        if (!c.want) continue;
        VeskarV1PceBramBody body;
        ASSERT_EQ(veskar_v1_pce_bram_decode_original_body(out.data(), out.size(), &body), 1);
        // The template's campaign byte is 0x81. Its top bit stays and the low bits become the
        // world's 6: 0x80 | 6 = 0x86.
        EXPECT_EQ(body.raw[0], 0x86);  // the template's bit 7 kept
        // The first word is the maximum of the hit points, not the current 5.
        EXPECT_EQ(body.words[0], 140);
        EXPECT_EQ(body.values32[19], 100019u);
    }
}

TEST_F(VeskarSaveResume, SavesAreWrittenFromATemplateAndUpdatedOnlyUnderTheirMarker) {
    const std::string templ = dir.file("player.bram"),
                      save = dir.file("saves/veskar-original.bram");
    ASSERT_EQ(::mkdir(dir.file("saves").c_str(), 0755), 0);
    ASSERT_TRUE(put(templ, gktest::veskar_bram_image()));
    auto w = hero_world();
    w->campaign_completion = 1;

    // Updating a file without a marker is refused and changes nothing.
    ASSERT_TRUE(put(save, gktest::veskar_bram_image({0x02, 0})));
    // Without a marker the file counts as the player's own, even though it is a good image.
    EXPECT_EQ(veskar_v1_startup_update_pce_bram_veskar_save(w.get(), save.c_str()), 0);
    EXPECT_EQ(read_image(save), gktest::veskar_bram_image({0x02, 0}));

    // A new save keeps the player's own file at the save path aside.
    ASSERT_EQ(veskar_v1_startup_write_pce_bram_veskar_record(w.get(), templ.c_str(), save.c_str()),
              1);
    EXPECT_EQ(read_image(save + ".before-glimmerak"), gktest::veskar_bram_image({0x02, 0}));
    // The marker must match the image beside it, so this holds only once both have been written.
    EXPECT_EQ(veskar_v1_startup_is_pce_bram_managed_save(save.c_str()), 1);
    std::string marker;
    ASSERT_TRUE(gktest::read_file(save + ".glimmerak-managed", &marker));
    // The prefix takes 25 characters and the newline one, which leaves 33 for the part between
    // them.
    ASSERT_EQ(marker.size(), 59u);
    EXPECT_EQ(marker.rfind("GLIMMERAK-VESKAR-BRAM-V1 ", 0), 0u);
    EXPECT_EQ(marker.back(), '\n');
    const Image first = read_image(save);
    EXPECT_EQ(read_image(templ), gktest::veskar_bram_image());  // the template is never written

    // Saving again updates both in place.
    w->party.champions[0].hp_max = 222;
    ASSERT_EQ(veskar_v1_startup_update_pce_bram_veskar_save(w.get(), save.c_str()), 1);
    const Image second = read_image(save);
    // The new maximum of hit points has to reach the file, or the next checks would compare two
    // equal saves.
    EXPECT_NE(second, first);
    std::string marker2;
    ASSERT_TRUE(gktest::read_file(save + ".glimmerak-managed", &marker2));
    // The marker depends on the contents of the save, so an update that wrote only the image would
    // leave a marker that no longer matches.
    EXPECT_NE(marker2, marker);
    EXPECT_EQ(veskar_v1_startup_is_pce_bram_managed_save(save.c_str()), 1);

    // A new save over a managed one replaces it without a side copy.
    ASSERT_EQ(veskar_v1_startup_write_pce_bram_veskar_record(w.get(), templ.c_str(), save.c_str()),
              1);
    // The side copy made earlier still holds the plain name, so another one would need a name with
    // a number.
    EXPECT_FALSE(gktest::file_exists(save + ".before-glimmerak-2"));

    // Markers that are not exactly the one line do not match.
    for (const std::string &bad :
         {marker2.substr(0, marker2.size() - 1), marker2 + "x\n", std::string()}) {
        // The rows are the line without its newline, the line with more text after it, and an
        // empty file.
        ASSERT_TRUE(gktest::write_file(save + ".glimmerak-managed", bad));
        EXPECT_EQ(veskar_v1_startup_is_pce_bram_managed_save(save.c_str()), 0) << bad;
        // A marker that does not match counts the same as none: the save is no longer managed and
        // an update is refused.
        EXPECT_EQ(veskar_v1_startup_update_pce_bram_veskar_save(w.get(), save.c_str()), 0) << bad;
    }

    // A new save onto its own template under another spelling is refused.
    const std::string other_spelling = dir.path() + "/./player.bram";
    // The two paths differ as text but lead to one file, so comparing strings would not be enough
    // to protect the template.
    EXPECT_EQ(veskar_v1_startup_write_pce_bram_veskar_record(w.get(), templ.c_str(),
                                                             other_spelling.c_str()),
              0);
    EXPECT_EQ(veskar_v1_startup_write_pce_bram_veskar_record(w.get(), templ.c_str(), templ.c_str()),
              0);
    // A link is a third way to reach the same file; writing through it would also replace or alter
    // what the player supplied.
    ASSERT_EQ(::symlink(templ.c_str(), dir.file("link.bram").c_str()), 0);
    EXPECT_EQ(veskar_v1_startup_write_pce_bram_veskar_record(w.get(), templ.c_str(),
                                                             dir.file("link.bram").c_str()),
              0);
    EXPECT_EQ(read_image(templ), gktest::veskar_bram_image());

    // A hero that cannot be encoded writes nothing and leaves no temporary.
    auto seven = hero_world();
    seven->campaign_completion = 7;
    // Taken after the marker was spoilt above, since only the image itself is compared here.
    const Image kept = read_image(save);
    EXPECT_EQ(
        veskar_v1_startup_write_pce_bram_veskar_record(seven.get(), templ.c_str(), save.c_str()),
        0);
    EXPECT_EQ(read_image(save), kept);
    const gktest::RunResult ls = gktest::run_program({"ls", dir.file("saves")});
    // Temporary files carry the save's name followed by ".tmp.", so they are not hidden and a
    // plain ls would list them.
    EXPECT_EQ(ls.out.find(".tmp."), std::string::npos) << ls.out;
}

// A write that fails at its rename or for want of space leaves the save and
// its marker as they were, and no temporary file.
TEST_F(VeskarSaveResume, FailedWritesLeaveTheSaveAndItsMarker) {
    const std::string templ = dir.file("player.bram"),
                      save = dir.file("saves/veskar-original.bram");
    ASSERT_EQ(::mkdir(dir.file("saves").c_str(), 0755), 0);
    ASSERT_TRUE(put(templ, gktest::veskar_bram_image()));
    auto w = hero_world();
    w->campaign_completion = 1;
    ASSERT_EQ(veskar_v1_startup_write_pce_bram_veskar_record(w.get(), templ.c_str(), save.c_str()),
              1);
    const Image image = read_image(save);
    std::string marker;
    ASSERT_TRUE(gktest::read_file(save + ".glimmerak-managed", &marker));
    // The hero has to differ from the saved one; otherwise a write that went through would leave
    // the same bytes and pass as a failed one.
    w->party.champions[0].hp_max = 99;

    // The write itself fails: the file-size limit stops it at 1,000 bytes.
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards. An image has 2048 bytes and cannot fit.
    small.rlim_cur = 1000;
    // By default this signal ends the process. Ignored, it lets the write return an error that the
    // code under test can handle.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is only stored here and is checked after the limit and the signal handler are
    // back, because the limit holds for the whole process, the test's own output files included.
    const int written = veskar_v1_startup_update_pce_bram_veskar_save(w.get(), save.c_str());
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(read_image(save), image);

    // The rename fails: a folder that is not empty holds the save's name.
    const std::string blocked = dir.file("saves/blocked.bram");
    ASSERT_EQ(::mkdir(blocked.c_str(), 0755), 0);
    ASSERT_TRUE(gktest::write_file(blocked + "/inside", "x"));
    EXPECT_EQ(
        veskar_v1_startup_write_pce_bram_veskar_record(w.get(), templ.c_str(), blocked.c_str()), 0);
    // The folder must also keep its contents: a failed write may not clear the way for itself.
    EXPECT_TRUE(gktest::file_exists(blocked + "/inside"));

    std::string marker_now;
    ASSERT_TRUE(gktest::read_file(save + ".glimmerak-managed", &marker_now));
    // The failed write to the other name must not have touched this save's marker either.
    EXPECT_EQ(marker_now, marker);
    const gktest::RunResult ls = gktest::run_program({"ls", "-a", dir.file("saves")});
    EXPECT_EQ(ls.out.find(".tmp."), std::string::npos) << ls.out;
}

// A failure injected at any step of writing the save or its marker (open,
// write, fsync, close, read-back, rename) leaves the save and its marker
// byte for byte as they were, no temporary file, and a player's own file
// at the save path under its own name.
struct Injection {
    int step;
    std::string suffix;  // of the destination that fails
};
// The hook is a plain function pointer with no room for data of its own, so the failure to inject
// is passed through this global.
Injection g_injection;
// A nonzero result makes the step fail. It does so only if both the step and the end of the
// destination's name match.
int inject(int step, const char *dest) {
    const std::string d = dest;
    const std::string &suffix = g_injection.suffix;
    // The length is tested first, because the subtraction below it is unsigned and would wrap for
    // a name shorter than the suffix.
    return step == g_injection.step && d.size() >= suffix.size() &&
           d.compare(d.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST_F(VeskarSaveResume, InjectedFailuresLeaveTheSaveAndItsMarker) {
    const std::string templ = dir.file("player.bram"), save = dir.file("saves/veskar-original.bram");
    const std::string marker = save + ".glimmerak-managed";
    ASSERT_EQ(::mkdir(dir.file("saves").c_str(), 0755), 0);
    ASSERT_TRUE(put(templ, gktest::veskar_bram_image()));
    auto w = hero_world();
    w->campaign_completion = 1;
    const struct {
        const char *name;
        int step;
    } steps[] = {{"open", ASSET_OUT_STEP_OPEN},   {"write", ASSET_OUT_STEP_WRITE},
                 {"fsync", ASSET_OUT_STEP_SYNC},  {"close", ASSET_OUT_STEP_CLOSE},
                 {"read-back", ASSET_OUT_STEP_READ_BACK}, {"rename", ASSET_OUT_STEP_RENAME}};
    // The marker's name ends in ".glimmerak-managed", so ".bram" picks out the save alone and the
    // two files can fail independently. With six steps, less the marker's read-back, and two
    // starting states this makes 22 runs.
    for (const char *target : {".bram", ".glimmerak-managed"}) {
        for (const auto &st : steps) {
            // The read-back is the save's alone.
            if (st.step == ASSET_OUT_STEP_READ_BACK && std::string(target) != ".bram") continue;
            for (int managed = 0; managed < 2; ++managed) {
                SCOPED_TRACE(std::string(st.name) + " of " + target + (managed ? ", managed save" : ", player's file"));
                // The marker and the side copy of the previous run would change how this one
                // starts.
                std::remove(marker.c_str());
                std::remove((save + ".before-glimmerak").c_str());
                if (managed) {
                    // The write that sets up the managed save must succeed, so no hook may be in
                    // place yet.
                    asset_out_file_set_fault_hook(nullptr);
                    ASSERT_EQ(veskar_v1_startup_write_pce_bram_veskar_record(w.get(), templ.c_str(), save.c_str()), 1);
                    // With its marker removed, the file from the previous run counts as the
                    // player's, and this set-up write puts it aside. That copy has to go, or the
                    // check for a side copy below would find it.
                    std::remove((save + ".before-glimmerak").c_str());
                } else {
                    ASSERT_TRUE(put(save, gktest::veskar_bram_image({0x02, 0})));
                }
                const Image before = read_image(save);
                std::string marker_before;
                // A player's file has no marker, and after the failed write there must still be
                // none; a managed save must keep the one it had.
                const bool had_marker = gktest::read_file(marker, &marker_before);
                w->party.champions[0].hp_max = (int16_t)(100 + st.step);
                g_injection = {st.step, target};
                asset_out_file_set_fault_hook(inject);
                const int fresh = veskar_v1_startup_write_pce_bram_veskar_record(w.get(), templ.c_str(), save.c_str());
                // Updating needs a managed save, so with the player's file only the fresh write is
                // tried.
                const int update = managed ? veskar_v1_startup_update_pce_bram_veskar_save(w.get(), save.c_str()) : 0;
                // The hook applies to the whole process, so it is taken out before anything else
                // is checked.
                asset_out_file_set_fault_hook(nullptr);
                EXPECT_EQ(fresh, 0);
                EXPECT_EQ(update, 0);
                EXPECT_EQ(read_image(save), before);
                std::string marker_after;
                EXPECT_EQ(gktest::read_file(marker, &marker_after), had_marker);
                EXPECT_EQ(marker_after, marker_before);
                // By the time the marker fails, the player's file may already have been put aside,
                // so the failure has to bring it back under its own name.
                EXPECT_FALSE(gktest::file_exists(save + ".before-glimmerak"));
                const gktest::RunResult ls = gktest::run_program({"ls", "-a", dir.file("saves")});
                EXPECT_EQ(ls.out.find(".tmp."), std::string::npos) << ls.out;
            }
        }
    }
    // Without the hook the same write goes through.
    ASSERT_EQ(veskar_v1_startup_write_pce_bram_veskar_record(w.get(), templ.c_str(), save.c_str()), 1);
    EXPECT_EQ(veskar_v1_startup_is_pce_bram_managed_save(save.c_str()), 1);
}

}  // namespace

namespace {

TEST_F(VeskarSaveResume, UniqueTemporaryFilesStandBesideTheDestination) {
    const std::string save = dir.file("veskar-original.bram");
    char first[528], second[528];
    FILE *a = nullptr, *b = nullptr;
    // The first file stays open and in place while the second is made, so the second call has to
    // find another name.
    ASSERT_EQ(veskar_v1_startup_bram_open_unique_temp(first, sizeof first, save.c_str(), &a), 1);
    ASSERT_EQ(veskar_v1_startup_bram_open_unique_temp(second, sizeof second, save.c_str(), &b), 1);
    EXPECT_EQ(std::string(first).rfind(save + ".tmp.", 0), 0u) << first;
    // The 11 extra characters are the five of ".tmp." and six more that make the name unique.
    EXPECT_EQ(std::strlen(first), save.size() + 11);
    EXPECT_STRNE(first, second);
    // Written through the handle and read back by name below, which shows that the two belong
    // together. The caller closes both handles.
    EXPECT_EQ(std::fwrite("x", 1, 1, a), 1u);
    EXPECT_EQ(std::fclose(a), 0);
    EXPECT_EQ(std::fclose(b), 0);
    std::string written;
    ASSERT_TRUE(gktest::read_file(first, &written));
    EXPECT_EQ(written, "x");

    // A name that does not fit, or a folder that does not exist, leaves nothing.
    char small[16];
    FILE *none = nullptr;
    // The save's path does not fit into 16 bytes. The buffer is left empty rather than holding a
    // cut name, which could be that of another file.
    EXPECT_EQ(veskar_v1_startup_bram_open_unique_temp(small, sizeof small, save.c_str(), &none), 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_STREQ(small, "");
    const std::string nowhere = dir.file("absent/veskar-original.bram");
    EXPECT_EQ(veskar_v1_startup_bram_open_unique_temp(first, sizeof first, nowhere.c_str(), &none), 0);
    // The handle stays null after a failure, so the caller has nothing to close.
    EXPECT_EQ(none, nullptr);
}

}  // namespace
