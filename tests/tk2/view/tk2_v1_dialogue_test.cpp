// The save dialogue's records: the texts as the archive stores them and
// what refuses them, the English overlay on the FM Towns edition, the
// panel's rects, and the save-slot input model.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/tk2_hud_graphics.h"
#include "tk2/view/tk2_v1_dialogue.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

using gktest::Tk2HudGraphics;
using gktest::Tk2HudOwner;

// Checks the save dialogue from its stored text bytes up to the input model that edits a save
// name. Most tests load a graphics fixture into an owner; the receipts read texts, label and rects
// from it, the host commands place them, and the Input helper builds its state on an open-panel
// receipt. The overlay's ready state belongs to the process and not to a profile, so the test that
// binds it must unbind it again, or a later test that starts without an overlay would fail. raw
// turns a string into stored bytes with the closing zero.
std::vector<uint8_t> raw(const std::string &s) {
    std::vector<uint8_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

TEST(Tk2Dialogue, DecodingKeepsOrRefusesTexts) {
    struct Case {
        const char *name;
        std::vector<uint8_t> stored;
        int transformed;
        // The length counts the zero byte: SAVE. has five characters and gives 6.
        int length;  // 0 refused
        std::string text;
    } cases[] = {
        {"plain", raw("SAVE."), 0, 6, "SAVE."},
        {"dot before Z refused", raw("A.ZB"), 0, 0, ""},
        {"dot right before the zero", raw("AB."), 0, 4, "AB."},
        {"byte 1 refused", {'A', 1, 'B', 0}, 0, 0, ""},
        {"zero first refused", {0, 'A', 0}, 0, 0, ""},
        {"no zero refused", {'A', 'B'}, 0, 0, ""},
        {"81 bytes refused", std::vector<uint8_t>(81, 'A'), 0, 0, ""},
        {"80 bytes taken", [] { std::vector<uint8_t> v(80, 'A'); v[79] = 0; return v; }(), 0, 80,
         std::string(79, 'A')},
        // Byte j becomes 255 - byte - j: 0xFE at position 1 is the end.
        {"transformed", {(uint8_t)(255 - 'O'), 0xFE}, 1, 2, "O"},
        {"transformed without its end", {(uint8_t)(255 - 'O'), 0xFD}, 1, 0, ""},
    };
    for (const Case &c : cases) {
        uint8_t out[TK2_DIALOGUE_TEXT_MAX];
        // In the transformed cases the byte 0xFE at position 1 gives 255 - 254 - 1 = 0, the end of
        // the text, while 0xFD gives 1, so that text never ends and is refused.
        EXPECT_EQ(tk2_v1_dialogue_decode_text(c.stored.data(), c.stored.size(), c.transformed, out),
                  c.length)
            << c.name;
        // The text is compared for accepted cases only; what a refusal leaves in out is not
        // checked.
        if (c.length) EXPECT_EQ(std::string((const char *)out), c.text) << c.name;
    }
}

TEST(Tk2Dialogue, OpenPanelReceiptCarriesLabelTextsAndChecks) {
    // Both stored forms must give the same final texts, lengths and label; only the raw checks may
    // tell them apart.
    for (bool transformed : {false, true}) {
        Tk2HudGraphics g;
        g.transformed_texts = transformed;
        Tk2HudOwner o(g, 0);
        Tk2DialogueOpenPanelReceipt r;
        ASSERT_EQ(tk2_v1_dialogue_open_panel_receipt(o.profile.graphics_owner, &r), 1);
        EXPECT_STREQ(r.label, "V1.0");
        EXPECT_EQ(r.label_length, 5u);
        EXPECT_STREQ((const char *)r.texts[0], "SAVE GAME.");
        EXPECT_STREQ((const char *)r.texts[1], "PICK A SLOT");
        // Ten characters and the zero byte; the label V1.0 gives 5 in the same way.
        EXPECT_EQ(r.text_lengths[0], 11u);
        EXPECT_EQ(r.box.metadata.format, 4);
        EXPECT_EQ(r.rect_numbers[3], 467);
        EXPECT_EQ(r.highest_slot, 10);
        EXPECT_NE(r.panel_check, 0u);
        // The stored form is checked apart from the final text.
        EXPECT_EQ(r.raw_text_checks[0] == r.text_checks[0], !transformed);
    }
}

TEST(Tk2Dialogue, ARefusedTextFailsTheWholeReceipt) {
    const std::vector<std::vector<uint8_t>> bad = {std::vector<uint8_t>(81, 'A'), {'A', 'B'},
                                                   raw("X.Z")};
    for (const std::vector<uint8_t> &second : bad) {
        Tk2HudGraphics g;
        // Only the second text is bad. The first could be read, yet its pointer must be null
        // afterwards, so no half-filled receipt gets out.
        g.second_raw = second;
        Tk2HudOwner o(g, 0);
        Tk2DialogueOpenPanelReceipt r;
        // The 0x5A fill makes sure that valid 0 and the null pointer come from the call clearing
        // the receipt and not from what was there before.
        std::memset(&r, 0x5A, sizeof r);
        EXPECT_EQ(tk2_v1_dialogue_open_panel_receipt(o.profile.graphics_owner, &r), 0);
        EXPECT_EQ(r.valid, 0u);
        EXPECT_EQ(r.texts[0], nullptr);
    }
    EXPECT_EQ(tk2_v1_dialogue_open_panel_receipt(nullptr, nullptr), 0);
}

// Override callback that answers for category 26, index 129, subs 0 and 1, and gives null for
// anything else. The length includes the zero byte, so SLOTS reports 6. The strings are static, so
// the returned pointers stay good after the call.
const uint8_t *english(void *, int category, int index, int sub, uint32_t *length) {
    static const char texts[2][12] = {"SAVE NOW", "SLOTS"};
    if (category != 26 || index != 129 || sub < 0 || sub > 1) return nullptr;
    *length = (uint32_t)std::strlen(texts[sub]) + 1;
    return (const uint8_t *)texts[sub];
}

TEST(Tk2Dialogue, OverrideTextsReplaceTheArchiveTexts) {
    Tk2HudOwner o(Tk2HudGraphics{}, 3);
    Tk2DialogueOpenPanelReceipt r;
    ASSERT_EQ(tk2_v1_dialogue_open_panel_receipt_with_text_override(o.profile.graphics_owner,
                                                                    english, nullptr, &r),
              1);
    EXPECT_STREQ((const char *)r.texts[0], "SAVE NOW");
    EXPECT_STREQ((const char *)r.texts[1], "SLOTS");
    EXPECT_EQ(r.text_lengths[1], 6u);
}

TEST(Tk2Dialogue, OnlyTheFmTownsEditionWithItsOverlayReadyTakesTheOverlay) {
    // No overlay is bound in this process: every edition shows the archive.
    ASSERT_EQ(tk2_v1_runtime_i18n_ready(), 0);
    for (int edition : {0, 3, 4, 6}) {
        Tk2HudOwner o(Tk2HudGraphics{}, edition);
        // Starting from 99 shows that the call sets the length to 0 when it has no text to give.
        uint32_t length = 99;
        EXPECT_EQ(tk2_v1_boot_fmtowns_english_dialogue_text(&o.profile, 26, 129, 0, &length),
                  nullptr);
        EXPECT_EQ(length, 0u);
        Tk2DialogueOpenPanelCommand c;
        ASSERT_EQ(tk2_v1_boot_dialogue_open_panel_host_command(&o.profile, &c), 1) << edition;
        EXPECT_STREQ((const char *)c.receipt.texts[0], "SAVE GAME.");
    }
}

TEST(Tk2Dialogue, TheFmTownsPanelShowsTheEnglishOverlayOnceReady) {
    Tk2HudOwner towns(Tk2HudGraphics{}, 3);
    Tk2PartyPosition position{};
    // The profile only points at this local, which is declared before the bind and still exists at
    // the unbind.
    towns.profile.position = &position;
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(&towns.profile), 1);
    gktest::Tk2GraphicsWriter english(5, false);
    english.add_text(26, 129, 0, "SAVE YOUR GAME");
    english.add_text(26, 129, 1, "CHOOSE A SLOT");
    // The companion's bytes live in this local past the unbind, so the overlay cannot outlast what
    // it was bound from.
    const std::vector<uint8_t> companion = english.bytes();
    ASSERT_EQ(tk2_v1_runtime_bind_fmtowns_english_text_companion(companion.data(), companion.size()), 1);
    ASSERT_EQ(tk2_v1_runtime_i18n_ready(), 1);
    Tk2DialogueOpenPanelCommand c;
    ASSERT_EQ(tk2_v1_boot_dialogue_open_panel_host_command(&towns.profile, &c), 1);
    EXPECT_STREQ((const char *)c.receipt.texts[0], "SAVE YOUR GAME");
    EXPECT_STREQ((const char *)c.receipt.texts[1], "CHOOSE A SLOT");
    // SAVE YOUR GAME has 14 characters of 3 pixels, 42 in all. The width follows the overlay text
    // and not the archive's ten characters, which would give 30.
    EXPECT_EQ(c.first_text.width, 3 * 14);
    // Every other edition keeps the archive's texts with the overlay ready.
    for (int edition : {0, 4, 6}) {
        Tk2HudOwner other(Tk2HudGraphics{}, edition);
        ASSERT_EQ(tk2_v1_boot_dialogue_open_panel_host_command(&other.profile, &c), 1);
        EXPECT_STREQ((const char *)c.receipt.texts[0], "SAVE GAME.") << edition;
    }
    tk2_v1_runtime_unbind_boot_profile(&towns.profile);
    EXPECT_EQ(tk2_v1_runtime_i18n_ready(), 0);
}

TEST(Tk2Dialogue, HostCommandPlacesThePanelAndItsTexts) {
    Tk2HudOwner o(Tk2HudGraphics{}, 0);
    Tk2DialogueOpenPanelCommand c;
    ASSERT_EQ(tk2_v1_boot_dialogue_open_panel_host_command(&o.profile, &c), 1);
    EXPECT_EQ(c.panel.x, 40);
    EXPECT_EQ(c.panel.width, 240);
    EXPECT_EQ(c.label.x, 60);
    EXPECT_EQ(c.label.width, 12);  // four characters of 3 pixels
    EXPECT_EQ(c.label.height, 6);
    EXPECT_EQ(c.first_text.width, 30);
    EXPECT_EQ(c.second_text.y, 90);
    EXPECT_NE(c.check, 0u);
    // A profile without a graphics owner is refused, and the command left from the successful call
    // must lose its valid mark.
    Tk2BootProfile empty{};
    EXPECT_EQ(tk2_v1_boot_dialogue_open_panel_host_command(&empty, &c), 0);
    EXPECT_EQ(c.valid, 0u);
}

TEST(Tk2Dialogue, BoxCommandAndGraphicsSetReceipt) {
    Tk2HudOwner o(Tk2HudGraphics{}, 0);
    Tk2DialogueBoxCommand box;
    ASSERT_EQ(tk2_v1_boot_dialogue_box_host_command(&o.profile, &box), 1);
    EXPECT_EQ(box.plan.rect_number, 453);
    EXPECT_EQ(box.rect.x, 80);
    EXPECT_EQ(box.rect.width, 160);
    Tk2DialogueGdatReceipt g;
    ASSERT_EQ(tk2_v1_boot_dialogue_gdat_receipt(&o.profile, 1, 252, &g), 1);
    EXPECT_EQ(g.dialogue.width, 12);
    EXPECT_EQ(g.frame.width, 10);
    EXPECT_NE(g.check, 0u);
    // Only subs 252-254; set 2 has no pictures; no set past 255.
    EXPECT_EQ(tk2_v1_boot_dialogue_gdat_receipt(&o.profile, 1, 251, &g), 0);
    EXPECT_EQ(tk2_v1_boot_dialogue_gdat_receipt(&o.profile, 1, 253, &g), 0);
    EXPECT_EQ(tk2_v1_boot_dialogue_gdat_receipt(&o.profile, 2, 252, &g), 0);
    EXPECT_EQ(tk2_v1_boot_dialogue_gdat_receipt(&o.profile, 256, 252, &g), 0);
    EXPECT_EQ(g.valid, 0u);
}

// A save input together with the owner and panel it is built on. The constructor reads the panel
// from the owner first, because the input is initialised from the panel. It ignores both return
// values, so a test has to look at in before relying on it.
struct Input {
    Tk2HudOwner owner{Tk2HudGraphics{}, 0};
    Tk2DialogueOpenPanelReceipt panel{};
    Tk2DialogueSaveInput in{};
    Input(int slot, const std::string &name) {
        tk2_v1_dialogue_open_panel_receipt(owner.profile.graphics_owner, &panel);
        tk2_v1_dialogue_save_input_init(&panel, slot, (const uint8_t *)name.data(),
                                        (int)name.size(), &in);
    }
    // The same panel goes in on each call, since the input's check value is computed over the
    // panel and the input together.
    int apply(int action, int value, int key, Tk2DialogueSaveInputResult *r) {
        return tk2_v1_dialogue_save_input_apply(&panel, &in, action, value, key, r);
    }
};

TEST(Tk2Dialogue, SaveInputEditsNamesAndRefusesTheHighestSlot) {
    Input t(2, "AB");
    ASSERT_EQ(t.in.valid, 1u);
    Tk2DialogueSaveInputResult r;
    ASSERT_EQ(t.apply(TK2_DIALOGUE_EDIT, 0, 'c', &r), 1);
    // The key was a lower-case c; the name stores it as a capital.
    EXPECT_STREQ(t.in.name, "ABC");
    EXPECT_EQ(r.changed, 1);
    // An edit reports no slot, hence -1. The slot, 2 here, comes out with the accept below.
    EXPECT_EQ(r.slot, -1);
    ASSERT_EQ(t.apply(TK2_DIALOGUE_EDIT, 0, TK2_DIALOGUE_KEY_BACKSPACE, &r), 1);
    EXPECT_STREQ(t.in.name, "AB");
    ASSERT_EQ(t.apply(TK2_DIALOGUE_EDIT, 0, TK2_DIALOGUE_KEY_ENTER, &r), 1);
    // Enter only ends the editing; the save is not done until the accept that follows.
    EXPECT_EQ(t.in.editing, 0);
    // The stored check must keep up with each change, so it is compared with a fresh hash of the
    // state after the edits.
    EXPECT_EQ(t.in.check, tk2_dialogue_save_input_hash(&t.panel, &t.in));
    ASSERT_EQ(t.apply(TK2_DIALOGUE_ACCEPT, 0, 0, &r), 1);
    EXPECT_EQ(r.done, 1);
    EXPECT_EQ(r.slot, 2);

    // The highest slot takes no name; a slot past it cannot be chosen.
    ASSERT_EQ(t.apply(TK2_DIALOGUE_SELECT, 10, 0, &r), 1);
    EXPECT_EQ(t.in.slot, 10);
    EXPECT_EQ(t.apply(TK2_DIALOGUE_EDIT, 0, 'a', &r), 0);
    EXPECT_EQ(r.valid, 0u);
    // The refused edit on slot 10 must not have altered the name carried over from slot 2.
    EXPECT_STREQ(t.in.name, "AB");
    EXPECT_EQ(t.apply(TK2_DIALOGUE_SELECT, 11, 0, &r), 0);
    EXPECT_EQ(t.apply(7, 0, 0, &r), 0);
    // Three refused calls came before this one, and the input still has to accept a close.
    ASSERT_EQ(t.apply(TK2_DIALOGUE_CLOSE, 0, 0, &r), 1);
    EXPECT_EQ(r.closed, 1);
}

TEST(Tk2Dialogue, AThirtyOneLetterNameTakesNoMore) {
    Input t(0, std::string(31, 'Q'));
    ASSERT_EQ(t.in.name_length, 31);
    Tk2DialogueSaveInputResult r;
    // A letter too many is not an error: the call returns 1 and leaves the name as it is.
    ASSERT_EQ(t.apply(TK2_DIALOGUE_EDIT, 0, 'z', &r), 1);
    EXPECT_EQ(t.in.name_length, 31);
    EXPECT_EQ(std::string(t.in.name), std::string(31, 'Q'));
    // A longer name, or a slot past the highest, makes no input at all.
    Tk2DialogueSaveInput in;
    const std::string long_name(32, 'Q');
    EXPECT_EQ(tk2_v1_dialogue_save_input_init(&t.panel, 0, (const uint8_t *)long_name.data(), 32, &in), 0);
    // Slot 11 is one past the highest slot, 10, so the slot alone is enough to refuse this empty
    // name.
    EXPECT_EQ(tk2_v1_dialogue_save_input_init(&t.panel, 11, nullptr, 0, &in), 0);
    // A name whose end was overwritten is refused before it is touched.
    t.in.name[31] = 'X';
    EXPECT_EQ(t.apply(TK2_DIALOGUE_EDIT, 0, TK2_DIALOGUE_KEY_BACKSPACE, &r), 0);
}

TEST(Tk2Dialogue, PointerRowsBelowTheListTop) {
    Tk2HudOwner o(Tk2HudGraphics{}, 0);
    Tk2DialoguePointerReceipt r;
    // List rect 4 at y 40, text rect 466 at y 70: rows start at 110.
    EXPECT_EQ(tk2_v1_boot_dialogue_save_pointer_receipt(&o.profile, 4, 466, 109, &r), 0);
    // Worked from the start at 40 + 70 = 110: y 109 is one pixel too high and is refused, 124 is
    // 14 pixels down and falls in row 2, and 500 is held at row 10 instead of being refused.
    ASSERT_EQ(tk2_v1_boot_dialogue_save_pointer_receipt(&o.profile, 4, 466, 124, &r), 1);
    EXPECT_EQ(r.row, 2);
    ASSERT_EQ(tk2_v1_boot_dialogue_save_pointer_receipt(&o.profile, 4, 466, 500, &r), 1);
    EXPECT_EQ(r.row, 10);
}

}  // namespace
