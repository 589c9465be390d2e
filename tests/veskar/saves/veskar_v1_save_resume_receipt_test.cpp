// The save facts a launch hands the start-up screens as a resume group.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "veskar/saves/veskar_v1_save_resume.h"
#include "veskar/startup/veskar_v1_startup_receipts.h"

namespace {

// Turns an evaluated save record into the twelve words and the path text of a start-up receipt,
// and checks them in order. A missing or unevaluated record still yields a receipt with the group
// present, but with empty facts. Only a missing receipt makes the call return 0.
TEST(VeskarSaveResumeReceipt, FactsAreCopiedOnlyFromAnEvaluatedRecord) {
    auto r = std::make_unique<VeskarV1SaveResume>();
    *r = VeskarV1SaveResume{};
    r->verdict = 3;
    r->resume_claim = 2;
    r->vksv_active_slot = -1;
    r->progress_import_status = 1;
    r->dungeon = 4;
    r->level = 2;
    r->quest = 5;
    r->restored = 1;
    r->gold = 900;
    r->vksv_valid_slots = 0;
    r->recognised_slots = 2;
    std::snprintf(r->bram_path, sizeof r->bram_path, "/saves/veskar-original.bram");
    struct Case {
        bool record;
        int evaluated, first_slot;
        // The order is verdict, claim, active slot, first decoded slot, import status, dungeon,
        // level, quest, restored, gold, valid slots, recognised slots. A -1 travels as 0xFFFFFFFF.
        uint32_t words[12];
        const char *text;
    } const cases[] = {
        {true, 1, 1, {3, 2, (uint32_t)-1, 1, 1, 4, 2, 5, 1, 900, 0, 2}, "/saves/veskar-original.bram"},
        {true, 1, -1, {3, 2, (uint32_t)-1, (uint32_t)-1, 1, 4, 2, 5, 1, 900, 0, 2}, ""},
        {true, 0, 1, {0, 0, (uint32_t)-1, (uint32_t)-1, (uint32_t)-1, 0, 0, 0, 0, 0, 0, 0}, ""},
        {false, 1, 1, {0, 0, (uint32_t)-1, (uint32_t)-1, (uint32_t)-1, 0, 0, 0, 0, 0, 0, 0}, ""},
    };
    for (const Case &c : cases) {
        // With -1 here the path text stays empty although the record holds a path.
        r->first_decoded_slot = c.first_slot;
        auto state = std::make_unique<VeskarV1StartupStateReceipt>();
        ASSERT_EQ(veskar_v1_startup_save_resume_state_receipt(c.record ? r.get() : nullptr, c.evaluated,
                                                              state.get()),
                  1);
        EXPECT_EQ(state->resume_present, 1u);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(state->resume_words[i], c.words[i]) << "word " << i + 1;
        EXPECT_STREQ(state->resume_text, c.text);
    }
    EXPECT_EQ(veskar_v1_startup_save_resume_state_receipt(r.get(), 1, nullptr), 0);
}

}  // namespace
