// What the host makes of a world tick's emissions: log, status and readout
// lines, HUD flashes, the action state, the once-only end reports, the FM
// Towns volume rule and its batch, and the FM Towns CD track range.
#include "gameview/tick_emissions_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "shared/audio/audio_players_m11.h"
#include "support/fixture_game_view.h"
#include "gameview/fmtowns_cd_audio_m11.h"
#include "gameview/game_view_status_m11.h"
#include "support/hand_game_view.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/rules/tk1_sound_state.h"

namespace {

// A present champion with that name (blank-padded), the given health of 60
// and full stamina of 60; the first one added leads.
Tk1Champion &champion(M11GameView &v, int slot, const char *name, int health = 50) {
    Tk1Champion &c = v.world.party.champions[slot];
    // The reset has to come first, as it would wipe the fields set below.
    F0600_CHAMPION_InitEmpty_Compat(&c);
    c.present = 1;
    // The name field has a fixed width and need not end in a terminator. Blanks fill it first,
    // then at most its own size is copied, so a longer name is cut and a shorter one keeps blanks
    // behind it.
    std::memset(c.name, ' ', sizeof c.name);
    std::memcpy(c.name, name, std::min(std::strlen(name), sizeof c.name));
    c.health[0] = static_cast<uint16_t>(health);
    c.health[1] = 60;
    c.stamina[0] = c.stamina[1] = 60;
    // The count only grows: adding slot 1 alone makes it 2, with slot 0 left as it was. A negative
    // leader means none yet, so a party that has a leader keeps it.
    if (v.world.party.champion_count <= slot) v.world.party.champion_count = slot + 1;
    if (v.world.party.leader < 0) v.world.party.leader = slot;
    return c;
}

Tk1TickEmission emission(uint8_t kind, int32_t a = 0, int32_t b = 0, int32_t c = 0,
                         int32_t d = 0) {
    Tk1TickEmission e{};
    e.kind = kind;
    // Four argument words of four bytes each. They are unsigned, so a negative argument such as
    // the -1 of a blocked blow is stored as 0xFFFFFFFF and has to be turned back by the reader.
    e.payload_size = 16;
    e.args[0] = static_cast<uint32_t>(a);
    e.args[1] = static_cast<uint32_t>(b);
    e.args[2] = static_cast<uint32_t>(c);
    e.args[3] = static_cast<uint32_t>(d);
    return e;
}

// A door's notice has the same kind and the same words as a blow; its origin alone tells them
// apart. emission() leaves the origin zero, so it is set afterwards.
Tk1TickEmission door_notice(int32_t a, int32_t b, int32_t c, int32_t d) {
    Tk1TickEmission e = emission(TK1_EMIT_ATTACK_OUTCOME, a, b, c, d);
    e.origin = TK1_EMIT_ORIGIN_DOOR;
    return e;
}

// The fixture view, started as the program starts a dungeon file.
class EmissionTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on a dungeon
    // that did not start.
    void SetUp() override { ASSERT_EQ(fv.started, 1); }
    M11GameView &v() { return fv.view(); }

    // One tick's emissions, processed.
    void run(const std::vector<Tk1TickEmission> &emissions) {
        // Clearing the result puts emission_count back to 0, so emissions of an earlier run() are
        // not processed twice. Nothing else is reset: log, timers and the once-only reports carry
        // over from one run() to the next within a test.
        v().last_tick_result = Tk1TickResult{};
        for (const Tk1TickEmission &e : emissions)
            v().last_tick_result.emissions[v().last_tick_result.emission_count++] = e;
        M11_GameView_ProcessTickEmissions(&v());
    }
    std::vector<std::string> log() {
        std::vector<std::string> lines;
        // Entry 0 is the newest line. Walking down from the last index turns the order round, so
        // the vector runs from oldest to newest and back() is the latest line.
        for (int i = M11_GameView_GetMessageLogCount(&v()) - 1; i >= 0; --i)
            lines.emplace_back(M11_GameView_GetMessageLogEntry(&v(), i));
        return lines;
    }
    int log_count(const std::string &text) {
        int n = 0;
        for (const std::string &line : log()) n += line == text;
        return n;
    }
    // GoogleTest builds a new fixture object for each test, so the view, its log and its counters
    // start afresh.
    gktest::FixtureGameView fv;
};

// The world's attack notices as it emits them: only a landed blow (outcome
// 2 in the third word) deals damage, and the damage is the fourth word,
// never the outcome; a closing door's notice never reads as a blow.
TEST_F(EmissionTest, OnlyALandedBlowLogsItsDamage) {
    struct Case {
        const char *what;
        Tk1TickEmission e;
        int damage;
    };
    // A blow of 41 would read as 2 if the outcome were taken for the damage, while the blow of 2
    // has both words alike. The door notice (2, 15, 2, 3) has a landed blow's 2 in the third word
    // and differs from a blow of 3 by its origin.
    const Case cases[] = {
        {"landed blow", emission(TK1_EMIT_ATTACK_OUTCOME, 1, 3, 2, 41), 41},
        {"landed blow of 2", emission(TK1_EMIT_ATTACK_OUTCOME, 0, 3, 2, 2), 2},
        {"blocked blow", emission(TK1_EMIT_ATTACK_OUTCOME, 0, 3, 0, -1), 0},
        {"swing at nothing", emission(TK1_EMIT_ATTACK_OUTCOME, 0, 3, 12345, 4), 0},
        // Words that look like a landed blow of 3: a party of two, map 3.
        {"door closing on the party", door_notice(2, 15, 2, 3), 0},
        {"door closing on group 2", door_notice(0, 4, 2, 1), 0},
    };
    for (const Case &c : cases) {
        const int before = M11_GameView_GetMessageLogCount(&v());
        // The amount outlives a run(), so without clearing it a blow from an earlier case could
        // pass for one of this case.
        v().creature_hit_amount = 0;
        run({c.e});
        if (c.damage > 0) {
            EXPECT_EQ(log().back(), "DAMAGE " + std::to_string(c.damage) + " DEALT") << c.what;
            EXPECT_EQ(v().creature_hit_amount, c.damage) << c.what;
        } else {
            // Comparing the count shows that no line at all was logged, whatever its text might
            // be.
            EXPECT_EQ(M11_GameView_GetMessageLogCount(&v()), before) << c.what;
            EXPECT_EQ(v().creature_hit_amount, 0) << c.what;
        }
    }
}

TEST_F(EmissionTest, EachKindShowsWhatTheTableSays) {
    run({emission(TK1_EMIT_ATTACK_OUTCOME, 0, 1, 2, 7)});
    EXPECT_EQ(log().back(), "DAMAGE 7 DEALT");
    const char *entry = M11_GameView_GetMessageLogEntry(&v(), 0);
    // A log entry carries one more byte right behind its text field. The cast is needed because
    // plain char may be signed.
    EXPECT_EQ(static_cast<uint8_t>(entry[M11_MESSAGE_LOG_TEXT_SIZE]), 9);
    EXPECT_EQ(v().creature_hit_timer, 5);
    EXPECT_EQ(v().creature_hit_amount, 7);

    run({emission(TK1_EMIT_EXPERIENCE)});
    EXPECT_EQ(log().back(), "EXPERIENCE GAINED");

    // Levels count from 0 in the emission and from 1 in the texts, so level 1 reads LEVEL 2. The
    // position (1,3) is shown unchanged.
    run({emission(TK1_EMIT_PIT_FALL, 1, 1, 3)});
    EXPECT_EQ(log_count("FELL INTO PIT! LEVEL 2"), 1);
    EXPECT_STREQ(v().status_title, "PIT");
    EXPECT_STREQ(v().status_message, "FELL TO NEXT LEVEL");
    EXPECT_STREQ(v().readout_heading, "PIT FALL");
    EXPECT_STREQ(v().readout_detail, "DROPPED TO LEVEL 2, POSITION (1,3)");

    // Champion 6 does not exist: the line names it, nothing else happens.
    const uint32_t plays = v().host_sound_plays;
    run({emission(TK1_EMIT_CHAMPION_DAMAGED, 5, 0, 3)});
    EXPECT_EQ(log().back(), "CHAMPION 6 DAMAGED 3");
    // Index 5 lies past the four party slots, so it must not reach the arrays kept per champion,
    // though the log line is still written with the number counted from 1.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(v().champion_damage_timer[c], 0);
    EXPECT_EQ(v().host_sound_plays, plays);

    run({emission(TK1_EMIT_CHAMPION_DAMAGED, 1, 0, 4)});
    EXPECT_EQ(v().champion_damage_timer[1], 5);
    EXPECT_EQ(v().champion_damage_amount[1], 4);
    // The flash would otherwise last until its timer of 5 runs down; this emission ends it at
    // once, for the champion named in its first word.
    run({emission(TK1_EMIT_CLEAR_DAMAGE_INDICATOR, 1)});
    EXPECT_EQ(v().champion_damage_timer[1], 0);
}

TEST_F(EmissionTest, GameEndsAreReportedOnce) {
    // The two reports come in separate runs, and run() clears the tick result in between. What
    // prevents the second line must therefore be remembered in the view and not in the tick.
    run({emission(TK1_EMIT_PARTY_DEAD)});
    run({emission(TK1_EMIT_PARTY_DEAD)});
    EXPECT_EQ(log_count("ALL CHAMPIONS HAVE FALLEN"), 1);
    EXPECT_STREQ(v().status_title, "DEATH");
    EXPECT_STREQ(v().status_message, "PARTY WIPED");
    EXPECT_STREQ(v().readout_heading, "GAME OVER");

    v().world.tick = 40;
    run({emission(TK1_EMIT_GAME_WON)});
    // A different tick shows which report set the start: endgame_started_tick must keep the 40 of
    // the first and not move to 41.
    v().world.tick = 41;
    run({emission(TK1_EMIT_GAME_WON)});
    EXPECT_EQ(log_count("THE QUEST IS COMPLETE!"), 1);
    EXPECT_STREQ(v().status_title, "ENDGAME");
    EXPECT_STREQ(v().status_message, "VICTORY!");
    EXPECT_EQ(v().endgame.active, 1);
    EXPECT_EQ(v().endgame_started_tick, 40u);
}

TEST_F(EmissionTest, NamesOfChampionsAndCreatures) {
    // Three ways to a name: a blank one reads EMPTY, a filled one is used without its padding, and
    // slot 3, which is not added here, reads CHAMPION.
    champion(v(), 0, "        ");
    champion(v(), 1, "IAIDO");
    run({emission(TK1_EMIT_CHAMPION_DIED, 0), emission(TK1_EMIT_CHAMPION_DIED, 1),
         emission(TK1_EMIT_CHAMPION_DIED, 3)});
    const std::vector<std::string> lines = log();
    // Lines are counted from the end, so whatever the log held before does not matter. The size is
    // asserted first because the indices are unsigned and would wrap on a shorter log.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "EMPTY HAS FALLEN");
    EXPECT_EQ(lines[lines.size() - 2], "IAIDO HAS FALLEN");
    EXPECT_EQ(lines[lines.size() - 1], "CHAMPION HAS FALLEN");

    // The third word picks the explosion's name: 0 is the fireball, 40 smoke, 7 the poison cloud,
    // and 99 falls back to EXPLOSION. The second word is the damage in a burn but the creature
    // type in a sear, so 12 is read as points and 26 as GREY LORD.
    run({emission(TK1_EMIT_EXPLOSION_BURN, 1, 12, 0, 0), emission(TK1_EMIT_EXPLOSION_BURN, 0, 3, 40, 0),
         emission(TK1_EMIT_EXPLOSION_SEAR, 2, 0, 7, 0), emission(TK1_EMIT_EXPLOSION_SEAR, 2, 26, 99, 0)});
    const std::vector<std::string> blasts = log();
    ASSERT_GE(blasts.size(), 4u);
    EXPECT_EQ(blasts[blasts.size() - 4], "FIREBALL BURNS PARTY FOR 12");
    EXPECT_EQ(blasts[blasts.size() - 3], "SMOKE BURNS PARTY FOR 3");
    EXPECT_EQ(blasts[blasts.size() - 2], "POISON CLOUD SEARS GIANT SCORPION");
    EXPECT_EQ(blasts[blasts.size() - 1], "EXPLOSION SEARS GREY LORD");

    // Creature type 40 has no name and falls back to ENEMY. The four words of a gained level are
    // champion, skill, old level and new level, here 1, 2, 3 and 4.
    run({emission(TK1_EMIT_CREATURE_KILLED, 23), emission(TK1_EMIT_CREATURE_KILLED, 40),
         emission(TK1_EMIT_LEVEL_GAINED, 1, 2, 3, 4)});
    const std::vector<std::string> more = log();
    EXPECT_EQ(more[more.size() - 3], "LORD VORRAG DEFEATED");
    EXPECT_EQ(more[more.size() - 2], "ENEMY DEFEATED");
    EXPECT_EQ(more[more.size() - 1], "IAIDO LEVELED UP! (PRIEST 3 -> 4)");
    EXPECT_STREQ(m11_creature_name(&v(), 0), "GIANT SCORPION");
    EXPECT_STREQ(m11_creature_name(&v(), 26), "GREY LORD");
}

TEST_F(EmissionTest, DisabledActionsWaitForTheirOwnCompletion) {
    champion(v(), 0, "IAIDO");
    v().pending_action_index[0] = 9;  // STAB
    // The 300 ticks asked for are held at 255; cut to a byte they would wrap to 44 and free the
    // action far too early.
    run({emission(TK1_EMIT_DISABLE_ACTION, 0, 300)});
    EXPECT_EQ(v().action_disabled_ticks[0], 255);
    EXPECT_EQ(v().pending_completion_kind[0], 0);
    EXPECT_EQ(v().live_action_effects.count, 1);

    // A throw's completion for an action that is no throw changes nothing.
    const M11GameView before = v();
    // The pending kind is set to match the completion that follows. A mismatch of kinds therefore
    // cannot be what stops it: the action itself, 9, is no throw.
    v().pending_completion_kind[0] = 21;
    run({emission(TK1_EMIT_COOLDOWN_ENDED, 0, 21)});
    EXPECT_EQ(v().action_disabled_ticks[0], 255);
    EXPECT_EQ(v().pending_action_index[0], 9);
    EXPECT_EQ(v().live_action_effects.count, before.live_action_effects.count);

    // Back to kind 0, the one the disabling emission had set. Now kind and action both fit, and
    // the completion clears everything: the ticks, the pending action, the kind and the live
    // effect. In the pending fields 255 means none, since 0 is a valid kind.
    v().pending_completion_kind[0] = 0;
    run({emission(TK1_EMIT_COOLDOWN_ENDED, 0, 0)});
    EXPECT_EQ(v().action_disabled_ticks[0], 0);
    EXPECT_EQ(v().pending_action_index[0], 255);
    EXPECT_EQ(v().pending_completion_kind[0], 255);
    EXPECT_EQ(v().live_action_effects.count, 0);
}

TEST_F(EmissionTest, EveryCallAdvancesProjectilesAndExplosionsOnce) {
    // The advance belongs to the call and not to the emissions: an empty list still gives one, and
    // two emissions add one, not two.
    run({});
    EXPECT_EQ(v().projectile_advance_calls, 1u);
    EXPECT_EQ(v().explosion_advance_calls, 1u);
    run({emission(TK1_EMIT_EXPERIENCE), emission(TK1_EMIT_EXPERIENCE)});
    EXPECT_EQ(v().projectile_advance_calls, 2u);
    EXPECT_EQ(v().explosion_advance_calls, 2u);
    EXPECT_EQ(M11_GameView_ProcessTickEmissions(nullptr), 0);
}

TEST(FmtownsDistanceVolume, FallsLinearlyBetweenLoudAndSoft) {
    struct Case {
        int loud, soft, distance, volume;
    };
    // The volumes fit a whole-number step of 127 / (soft - loud + 2), taken soft - distance + 1
    // times. For 2 and 10 the step is 127 / 10 = 12, so distance 5 gives 6 * 12 = 72 and distance
    // 11 gives 0. For 3 and 6 it is 127 / 5 = 25, and distance 4 gives 75. Nearer than the loud
    // distance the volume is the full 127, not a multiple of the step.
    const Case cases[] = {{2, 10, 5, 72}, {2, 10, 1, 127}, {2, 10, 2, 108}, {2, 10, 10, 12},
                          {2, 10, 11, 0}, {3, 6, 4, 75},   {0, 4, 0, 105}};
    for (const Case &c : cases)
        EXPECT_EQ(m11_fmtowns_distance_volume(c.loud, c.soft, c.distance), c.volume)
            << c.loud << "/" << c.soft << " at " << c.distance;
}

// A sound whose row has these loud and soft distances.
int sound_with_distances(int loud, int soft) {
    // Searches the sound table, so the tests do not depend on a fixed sound number. A row may be
    // null, and a sound without an Atari ST number is passed over because requests are grouped by
    // that number. The result is -1 if none fits, which callers must check.
    for (int s = 0; s < TK1_SOUND_COUNT; ++s) {
        const Tk1SoundRow *row = TK1_Sound_GetDefaultSoundData(s);
        if (row && row->loud_distance == loud && row->soft_distance == soft &&
            M11_Audio_Tk1AtariSoundIndex(s) >= 0)
            return s;
    }
    return -1;
}

TEST_F(EmissionTest, FmtownsVolumeFallsWithDistanceAndStaysOnTheMap) {
    const int sound = sound_with_distances(3, 6);
    ASSERT_GE(sound, 0);
    v().fmtowns_edition = 1;
    v().world.party.map = 0;
    v().world.party.x = 10;
    v().world.party.y = 10;
    struct Case {
        int x, y, map, volume;  // volume 0: nothing plays
    };
    // Distance is the sum of both axes: (13,11) is 3 + 1 = 4 from the party at (10,10), which
    // gives 75 for loud 3 and soft 6. (10,17) is 7 away, beyond soft, and the last case is at
    // distance 0 but on another map.
    const Case cases[] = {{13, 11, 0, 75}, {11, 10, 0, 127}, {10, 17, 0, 0}, {10, 10, 1, 0}};
    for (const Case &c : cases) {
        // The counter is read again for each case because plays add up. The last_host_sound fields
        // keep the previous play when nothing sounds, so silence shows in the count alone.
        const uint32_t plays = v().host_sound_plays;
        run({emission(TK1_EMIT_SOUND, sound, c.x, c.y, c.map)});
        if (c.volume == 0) {
            EXPECT_EQ(v().host_sound_plays, plays) << c.x << "," << c.y << " map " << c.map;
        } else {
            EXPECT_EQ(v().host_sound_plays, plays + 1);
            EXPECT_EQ(v().last_host_sound_index, sound);
            EXPECT_EQ(v().last_host_sound_volume, c.volume) << c.x << "," << c.y;
        }
    }

    // One Atari ST sound number plays once per tick, at the louder volume.
    uint32_t plays = v().host_sound_plays;
    // The softer request, 75, comes first, so the 127 can win only by being compared with it and
    // not by being first.
    run({emission(TK1_EMIT_SOUND, sound, 13, 11, 0), emission(TK1_EMIT_SOUND, sound, 11, 10, 0)});
    EXPECT_EQ(v().host_sound_plays, plays + 1);
    EXPECT_EQ(v().last_host_sound_volume, 127);

    // Equal volumes keep the first request.
    int first = -1, second = -1;
    // Looks for two different sounds that share one Atari ST number, since only such a pair shows
    // by its index which request was kept. A loud distance of at least 1 puts distance 0 inside
    // the loud range, so both get 127 and are truly equal.
    for (int a = 0; a < TK1_SOUND_COUNT && second < 0; ++a) {
        const Tk1SoundRow *ra = TK1_Sound_GetDefaultSoundData(a);
        if (!ra || ra->loud_distance < 1 || M11_Audio_Tk1AtariSoundIndex(a) < 0) continue;
        for (int b = a + 1; b < TK1_SOUND_COUNT; ++b) {
            const Tk1SoundRow *rb = TK1_Sound_GetDefaultSoundData(b);
            if (rb && rb->loud_distance >= 1 &&
                M11_Audio_Tk1AtariSoundIndex(b) == M11_Audio_Tk1AtariSoundIndex(a)) {
                first = a;
                second = b;
                break;
            }
        }
    }
    ASSERT_GE(second, 0);
    plays = v().host_sound_plays;
    // The higher index is sent first, so keeping it can come only from the order of the requests
    // and not from a preference for lower numbers.
    run({emission(TK1_EMIT_SOUND, second, 10, 10, 0), emission(TK1_EMIT_SOUND, first, 10, 10, 0)});
    EXPECT_EQ(v().host_sound_plays, plays + 1);
    EXPECT_EQ(v().last_host_sound_index, second);
}

TEST_F(EmissionTest, PcEditionPlaysEverySoundWithoutDistance) {
    const int sound = sound_with_distances(3, 6);
    ASSERT_GE(sound, 0);
    const uint32_t plays = v().host_sound_plays;
    // The party is not placed here, because in this edition neither the way to (30,30) nor the map
    // may decide whether the sound plays.
    run({emission(TK1_EMIT_SOUND, sound, 30, 30, 5)});
    EXPECT_EQ(v().host_sound_plays, plays + 1);
    EXPECT_EQ(v().last_host_sound_index, sound);
}

TEST(FormatPresentedText, FormatsAndSurvivesNullArguments) {
    char buffer[32];
    m11_format_presented_text(nullptr, buffer, sizeof buffer, "%s ATTACKS", "IAIDO");
    EXPECT_STREQ(buffer, "IAIDO ATTACKS");
    // A null format gives an empty string and so replaces the text left from the call before.
    m11_format_presented_text(nullptr, buffer, sizeof buffer, nullptr);
    EXPECT_STREQ(buffer, "");
    m11_format_presented_text(nullptr, nullptr, 4, "%d", 1);  // nothing to write into
    // The size counts the terminator: of six bytes, five hold text.
    m11_format_presented_text(nullptr, buffer, 6, "%s", "LONGER THAN SIX");
    EXPECT_STREQ(buffer, "LONGE");
}

// A cue sheet of `tracks` tracks: track 1 the data track of 1,000 sectors,
// then audio tracks of 300 sectors each, or starts given one by one.
std::string cue_sheet(const std::vector<uint32_t> &starts) {
    std::string text = "FILE \"GAME.BIN\" BINARY\n";
    // The list is indexed by track number and entry 0 is unused, so twenty tracks need 21 entries.
    // Each track is written as AUDIO, track 1 too.
    for (size_t t = 1; t < starts.size(); ++t) {
        const uint32_t s = starts[t];
        char line[96];
        // The index is written as minutes, seconds and frames, with 75 sectors a second and 4500 a
        // minute. Sector 1000 becomes 00:13:25, as 13 * 75 + 25 is 1000.
        std::snprintf(line, sizeof line, "  TRACK %02zu AUDIO\n    INDEX 01 %02u:%02u:%02u\n", t,
                      s / 4500, s / 75 % 60, s % 75);
        text += line;
    }
    return text;
}

std::vector<uint32_t> regular_starts(int tracks) {
    std::vector<uint32_t> starts(tracks + 1, 0);
    for (int t = 2; t <= tracks; ++t) starts[t] = 1000 + 300 * (t - 2);
    return starts;
}

TEST(FmtownsCdTrackRange, TracksAreCutFromTheImageAndNeverPastIt) {
    const std::string cue = cue_sheet(regular_starts(20));
    // Sectors of the data track take 2048 bytes in the image and audio sectors 2352, so an offset
    // has to be summed in two parts: 1000 * 2048 for the data, then 2352 for each sector after it.
    // The full image holds 19 audio tracks, 2 to 20.
    const uint64_t data = 1000ull * 2048;
    const uint64_t full = data + 19ull * 300 * 2352;
    struct Case {
        const char *what;
        uint64_t image;
        int32_t track;
        int ok;
        uint64_t offset, length;
    };
    // A track ends where the next one starts, and the last one at the image's end, which is why
    // 100 spare bytes lengthen track 20. Track 19 ends 18 * 300 audio sectors after the data; with
    // one byte missing it is refused, not shortened. Track 20 starts at that same place, so an
    // image ending there would leave it no bytes.
    const Case cases[] = {
        {"track 2 follows the data track", full, 2, 1, data, 300ull * 2352},
        {"track 5", full, 5, 1, data + 900ull * 2352, 300ull * 2352},
        {"the last track runs to the image end", full + 100, 20, 1, data + 5400ull * 2352,
         300ull * 2352 + 100},
        {"track 1 is data", full, 1, 0, 0, 0},
        {"no such track", full, 21, 0, 0, 0},
        {"an image shorter than the track", data + 18ull * 300 * 2352 - 1, 19, 0, 0, 0},
        {"a start at the image end", data + 5400ull * 2352, 20, 0, 0, 0},
        {"a start past the image end", 4096, 20, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Both start at 1 so that a refusal has to write 0 into them and cannot pass by leaving
        // them alone.
        uint64_t offset = 1, length = 1;
        EXPECT_EQ(m11_fmtowns_cd_track_range(cue.data(), cue.size(), c.image, c.track, &offset,
                                             &length),
                  c.ok)
            << c.what;
        EXPECT_EQ(offset, c.offset) << c.what;
        EXPECT_EQ(length, c.length) << c.what;
    }

    uint64_t offset = 0, length = 0;
    // Track 2 exists in this sheet and the image is large enough, yet the call refuses: the number
    // of tracks in the sheet counts too, not just the track asked for.
    const std::string short_sheet = cue_sheet(regular_starts(18));  // tracks 1-18
    EXPECT_EQ(m11_fmtowns_cd_track_range(short_sheet.data(), short_sheet.size(), full, 2, &offset,
                                         &length),
              0);
    EXPECT_EQ(m11_fmtowns_cd_track_range(cue.data(), 0, full, 2, &offset, &length), 0);
}

TEST(FmtownsCdTrackRange, AFarStartIsComputedIn64Bits) {
    // Track 20 starts at 99:59:74, so far that 32-bit arithmetic would wrap;
    // the image is large enough for the data track only.
    std::vector<uint32_t> starts = regular_starts(20);
    // 99 * 4500 + 59 * 75 + 74 is sector 449999, the highest that two digits for each of the three
    // fields can write.
    starts[20] = 99 * 4500 + 59 * 75 + 74;
    const std::string cue = cue_sheet(starts);
    uint64_t offset = 1, length = 1;
    EXPECT_EQ(m11_fmtowns_cd_track_range(cue.data(), cue.size(), 1000ull * 2048 + 1, 20, &offset,
                                         &length),
              0);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(length, 0u);
    // The same sheet with an image that reaches eight bytes past the start: the track is accepted
    // and has exactly those eight bytes. The refusal above therefore came from the image's size
    // and not from the late start.
    const uint64_t at = 1000ull * 2048 + (uint64_t(starts[20]) - 1000) * 2352;
    EXPECT_EQ(m11_fmtowns_cd_track_range(cue.data(), cue.size(), at + 8, 20, &offset, &length), 1);
    EXPECT_EQ(offset, at);
    EXPECT_EQ(length, 8u);
}

TEST(FmtownsCdDispatch, NothingWithoutTheEditionOrItsMedia) {
    gktest::HandGameView tv;
    // The refusals are met one after another: first the edition is missing, then the track is too
    // low, then the path names no archive. Each call gets past the condition before it, so the
    // order of these lines matters.
    EXPECT_EQ(m11_tk1_dispatch_fmtowns_cdda(&(*tv.get()), 3), 0);  // not the FM Towns edition
    (*tv.get()).fmtowns_edition = 1;
    EXPECT_EQ(m11_tk1_dispatch_fmtowns_cdda(&(*tv.get()), 1), 0);  // below track 2
    std::snprintf((*tv.get()).dungeon_path, sizeof (*tv.get()).dungeon_path, "%s", "::DUNGEON.DAT");
    EXPECT_EQ(m11_tk1_dispatch_fmtowns_cdda(&(*tv.get()), 3), 0);  // no archive before "::"
    // A refused call must not leave the view marked as playing.
    EXPECT_EQ((*tv.get()).tk1_fmtowns_cdda_playing, 0);
    EXPECT_EQ(m11_tk1_dispatch_fmtowns_cdda(nullptr, 3), 0);
}

}  // namespace
