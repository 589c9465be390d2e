// The level script's actions on the engine: placing the party with and
// without a level change, a square byte inside and just outside the map,
// an item given to the first free inventory byte, and victory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zorva/formats/zorva_level.h"
#include "zorva/world/zorva_mechanics.h"
#include "zorva/rules/zorva_script.h"

namespace {

struct Engine {
    std::unique_ptr<ZorvaEngine> engine = std::make_unique<ZorvaEngine>();
    std::unique_ptr<ZorvaLevel> level = std::make_unique<ZorvaLevel>();
    ZorvaMechanics mechanics{};
    Engine() {
        engine->level = level.get();
        engine->mechanics = &mechanics;
        zorva_mechanics_init(&mechanics, 1, 1, 1);
        mechanics.level = 2;
        ZorvaChampionPool &pool = engine->champion_pool;
        pool.roster_count = 2;
        pool.party_count = 2;
        pool.party[0] = 0;
        pool.party[1] = 1;
        for (int c = 0; c < 2; ++c)
            for (uint8_t &b : pool.champions[c].inventory) b = 9;
    }
    void act(int code, int x, int y, int value, int level, int item = 0) {
        const ZorvaScriptAction a{code, x, y, value, level, item, 0, 0};
        zorva_engine_script_handler(&a, engine.get());
    }
};

TEST(ZorvaEngineScript, ActionsOnTheEngine) {
    Engine e;
    e.act(10, 5, 6, 0, 2);
    EXPECT_EQ(e.mechanics.x, 5);
    EXPECT_EQ(e.mechanics.y, 6);
    EXPECT_EQ(e.mechanics.pending_level, -1);
    e.act(10, 7, 8, 0, 3);
    EXPECT_EQ(e.mechanics.pending_level, 3);

    e.act(12, 63, 63, 0x1F5, 0);
    EXPECT_EQ(e.level->square_kind[63 * 64 + 63], 0xF5);
    e.act(12, 64, 0, 7, 0);
    e.act(12, 0, 64, 7, 0);
    for (int i = 0; i < 64 * 64 - 1; ++i) ASSERT_EQ(e.level->square_kind[i], 0) << i;

    // Full first member: the second one's first free byte takes the item.
    e.engine->champion_pool.champions[1].inventory[4] = 0xFF;
    e.act(15, 0, 0, 0, 0, 0x133);
    EXPECT_EQ(e.engine->champion_pool.champions[1].inventory[4], 0x33);
    e.act(15, 0, 0, 0, 0, 0x44);  // nothing free any more
    for (int c = 0; c < 2; ++c)
        for (uint8_t b : e.engine->champion_pool.champions[c].inventory) EXPECT_NE(b, 0x44);

    e.act(19, 0, 0, 0, 0);
    EXPECT_EQ(e.mechanics.game_ended, 1);
    EXPECT_EQ(e.mechanics.end_reason, ZORVA_END_VICTORY);
    zorva_engine_script_handler(nullptr, e.engine.get());
    const ZorvaScriptAction a{10, 1, 1, 0, 0, 0, 0, 0};
    zorva_engine_script_handler(&a, nullptr);
}

// Action 17 shows message a6 of RLOWFIX.BIN's text only once the text
// consumer is admitted, which the engine never does; a message outside 1-79
// bytes is never shown.
TEST(ZorvaEngineScript, TextActionWaitsForTheTextConsumer) {
    // A TEXT resource of three messages: "HELLO", 80 dashes, "".
    std::string res = std::string("TEXT\0\0\0\0\0\3", 10);
    const std::string dashes(80, '-');
    for (uint32_t start : {16u, 21u, 101u}) {  // offset + 8 from the resource
        res += (char)((start - 8) >> 8);
        res += (char)(start - 8);
    }
    res += "HELLO" + dashes;
    Engine e;
    std::vector<uint8_t> bytes(res.begin(), res.end());
    e.engine->rlowfix = bytes.data();
    e.engine->rlowfix_size = (uint32_t)bytes.size();
    ASSERT_EQ(zorva_v1_rlowfix_text_parse(bytes.data(), bytes.size(), 0, &e.engine->text), 1);
    e.engine->text_ready = 1;
    const ZorvaScriptAction show{17, 0, 0, 0, 0, 0, 0x10000, 0};  // a6 is read as its low 16 bits
    zorva_engine_script_handler(&show, e.engine.get());
    EXPECT_EQ(e.engine->messages.count, 0);
    e.engine->text_consumer = 1;
    zorva_engine_script_handler(&show, e.engine.get());
    ASSERT_EQ(e.engine->messages.count, 1);
    EXPECT_STREQ(e.engine->messages.slots[0].text, "HELLO");
    for (int message : {1, 2, 3}) {
        const ZorvaScriptAction other{17, 0, 0, 0, 0, 0, message, 0};
        zorva_engine_script_handler(&other, e.engine.get());
    }
    EXPECT_EQ(e.engine->messages.count, 1);
    e.engine->rlowfix = nullptr;  // the bytes are the test's
}

}  // namespace
