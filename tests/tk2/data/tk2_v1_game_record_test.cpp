// Title C's game record: a fresh record holds only its host context, its
// global variables go through the game's variable layout, and the
// placeholders and null records answer fixed values.
#include "tk2/data/tk2_v1_game_record.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Tk2GameRecord, AFreshRecordHoldsOnlyItsHost) {
    Tk2GameRecord r;
    std::memset(&r, 0x5A, sizeof r);
    int host = 0;
    ASSERT_EQ(tk2_v1_init(&r, &host), &r);
    EXPECT_EQ(r.host, &host);
    Tk2GameRecord zero{};
    zero.host = &host;
    EXPECT_EQ(std::memcmp(&r, &zero, sizeof r), 0);
    EXPECT_EQ(tk2_v1_init(nullptr, &host), nullptr);
}

TEST(Tk2GameRecord, GlobalVariablesAndFixedAnswers) {
    Tk2GameRecord r;
    tk2_v1_init(&r, nullptr);
    struct Case {
        int variable, operation, value;
        int16_t answer;
        uint32_t read_back;
    };
    const Case cases[] = {
        {3, TK2_GLOB_SET, 0, 1, 1},                 // a bit
        {70, TK2_GLOB_ASSIGN, 200, 200, 200},      // a byte
        {130, TK2_GLOB_ASSIGN, 1000, 1000, 1000},  // a word
        {130, TK2_GLOB_ADD, 24, 1024, 1024},
        {0x10000 + 131, TK2_GLOB_ASSIGN, 7, 7, 7},  // only the low 16 bits name the variable
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tk2_v1_game_update_glob_var(&r, c.variable, c.operation, c.value), c.answer) << c.variable;
        EXPECT_EQ(tk2_v1_game_get_glob_var(&r, c.variable & 0xFFFF), c.read_back) << c.variable;
    }
    EXPECT_EQ(tk2_v1_game_get_glob_var(nullptr, 3), 0u);
    EXPECT_EQ(tk2_v1_game_update_glob_var(nullptr, 3, TK2_GLOB_SET, 0), 0);
    r.outdoor = 1;
    EXPECT_EQ(tk2_v1_is_outdoor(&r), 1);
    EXPECT_EQ(tk2_v1_is_outdoor(nullptr), 0);
    EXPECT_EQ(tk2_v1_load_dungeon(), -1);
    EXPECT_EQ(tk2_v1_enter_shop(), -1);
}
