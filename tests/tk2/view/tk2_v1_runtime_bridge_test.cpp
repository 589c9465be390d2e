// The runtime bridge over a committed new game of the synthetic FM Towns
// edition: what each operation answers, what it leaves in its record and
// what it must not change.
#include "tk2/view/tk2_v1_runtime_bridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_new_game_profile.h"
#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/runtime/tk2_v1_runtime_commit.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};

// A new game with one champion, committed into the runtime.
struct Game {
    gktest::Tk2NewGameHall hall{3};
    Tk2PartyPosition position{};
    std::unique_ptr<Tk2GameLoadCandidate> candidate = std::make_unique<Tk2GameLoadCandidate>();
    bool ok = false;
    Game() {
        if (!hall.ok) return;
        const Tk2ChampionSelection first = hall.choice(0);
        if (!tk2_v1_game_load_world_owner_select_champion(hall.w.get(), &first) ||
            !tk2_v1_game_load_runtime_session_candidate_init(candidate.get(), hall.w.get()))
            return;
        Tk2BootProfile *p = hall.p.get();
        p->position = &position;
        p->new_game_world = hall.w.get();
        p->game_load_candidate = candidate.get();
        ok = tk2_v1_runtime_bind_boot_profile(p) == 1 && tk2_v1_runtime_commit_source_game_load(p) == 1;
    }
    ~Game() {
        tk2_v1_runtime_init(nullptr);
        tk2_v1_game_load_runtime_session_candidate_free(candidate.get());
    }
    Tk2BootProfile *profile() { return hall.p.get(); }
    Tk2Dungeon *dungeon() { return hall.p.get()->dungeon; }
    // Makes the square one step in `direction` a plain wall or floor.
    bool set_neighbour(int direction, int tile) {
        return tk2_v1_dungeon_set_tile_raw(dungeon(), position.map, position.x + kDx[direction],
                                           position.y + kDy[direction], tile) == 0;
    }
};

constexpr int kWall = 0x08;   // type 0
constexpr int kFloor = 0x20;  // type 1
constexpr int kStairsUp = 0x64;  // type 3, bit 2: up a level

TEST(Tk2RuntimeBridge, GuardsOfAGameThatIsNotRunning) {
    struct Case {
        const char *name;
        void (*spoil)(Game &);
    } cases[] = {
        {"not committed", [](Game &x) { x.profile()->committed = 0; }},
        {"no game record", [](Game &x) { x.profile()->position = nullptr; }},
        {"runtime bound elsewhere", [](Game &) { g_tk2_runtime.profile = nullptr; }},
    };
    for (const Case &c : cases) {
        Game game;
        ASSERT_TRUE(game.ok) << "hall step " << game.hall.failed;
        c.spoil(game);
        const uint32_t tick = g_tk2_runtime.tick_count;
        Tk2RuntimeCapture cap{};
        cap.valid = 7;
        EXPECT_EQ(tk2_v1_boot_runtime_tick(game.profile(), &cap), 0) << c.name;
        EXPECT_EQ(cap.valid, 0) << c.name;
        EXPECT_EQ(cap.status, -1) << c.name;
        EXPECT_EQ(g_tk2_runtime.tick_count, tick) << c.name << ": no tick";
        EXPECT_EQ(tk2_v1_boot_runtime_move(game.profile(), 0, &cap), 0) << c.name;
        EXPECT_EQ(tk2_v1_boot_runtime_turn(game.profile(), 1, &cap), 0) << c.name;
        Tk2FrontCellAction act{};
        EXPECT_EQ(tk2_v1_boot_runtime_action_front_cell(game.profile(), 0, &act), 0) << c.name;
        EXPECT_EQ(act.square_type, -1) << c.name;
        EXPECT_STREQ(act.label, "ACTION") << c.name;
    }
    EXPECT_EQ(tk2_v1_boot_runtime_capture(nullptr, nullptr), 0);
}

TEST(Tk2RuntimeBridge, TickWithAndWithoutACaptureRecord) {
    Game g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    const uint32_t start = tk2_v1_runtime_get_tick_count();
    EXPECT_EQ(tk2_v1_boot_runtime_tick(g.profile(), nullptr), 0) << "no record to fill";
    EXPECT_EQ(tk2_v1_runtime_get_tick_count(), start + 1) << "the tick happened all the same";
    Tk2RuntimeCapture cap{};
    EXPECT_EQ(tk2_v1_boot_runtime_tick(g.profile(), &cap), 1);
    EXPECT_EQ(cap.valid, 1);
    EXPECT_EQ(cap.status, 0);
    EXPECT_EQ(cap.tick, (int32_t)(start + 2));
    EXPECT_EQ(cap.map, g.position.map);
    EXPECT_EQ(cap.party_x, g.position.x);
    EXPECT_EQ(cap.party_y, g.position.y);
    EXPECT_EQ(cap.facing, g.position.facing & 3);
}

TEST(Tk2RuntimeBridge, MoveReturnsOneAndCarriesTheStepsResult) {
    struct Case {
        const char *name;
        int tile, status, moved;
    } cases[] = {{"into a wall", kWall, -1, 0}, {"onto floor", kFloor, 0, 1}};
    for (const Case &c : cases) {
        Game g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        const int dir = g.position.facing & 3;
        ASSERT_TRUE(g.set_neighbour(dir, c.tile)) << c.name;
        const int x = g.position.x, y = g.position.y;
        Tk2RuntimeCapture cap{};
        EXPECT_EQ(tk2_v1_boot_runtime_move(g.profile(), dir, &cap), 1) << c.name;
        EXPECT_EQ(cap.status, c.status) << c.name;
        EXPECT_EQ(cap.party_x, x + c.moved * kDx[dir]) << c.name;
        EXPECT_EQ(cap.party_y, y + c.moved * kDy[dir]) << c.name;
        EXPECT_EQ(g.position.x, cap.party_x) << c.name;
    }
}

TEST(Tk2RuntimeBridge, TurnAnswersWithTheRuntimesResult) {
    struct Case {
        int turn, answer, status, delta;
    } cases[] = {{1, 1, 0, 1}, {-1, 1, 0, 3}, {2, 1, 0, 1}, {-3, 1, 0, 3}, {0, 1, 0, 0}};
    for (const Case &c : cases) {
        Game g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        const int before = g.position.facing & 3;
        Tk2RuntimeCapture cap{};
        EXPECT_EQ(tk2_v1_boot_runtime_turn(g.profile(), c.turn, &cap), c.answer) << "turn " << c.turn;
        EXPECT_EQ(cap.valid, 1) << "turn " << c.turn << ": the capture is filled either way";
        EXPECT_EQ(cap.status, c.status) << "turn " << c.turn;
        EXPECT_EQ(cap.facing, (before + c.delta) & 3) << "turn " << c.turn;
    }
}

// Stairs up from the top level lead nowhere, and a turn on stairs goes by
// them: the runtime refuses it (-1), the bridge answers 0 with the capture
// filled, the refusal in its status and the facing as it was.
TEST(Tk2RuntimeBridge, ATurnTheRuntimeRefusesAnswersZero) {
    Game g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    g_tk2_runtime.outdoor = 0;  // the hall's square stands in for an indoor one
    ASSERT_EQ(tk2_v1_dungeon_set_tile_raw(g.dungeon(), g.position.map, g.position.x, g.position.y,
                                          kStairsUp),
              0);
    const int before = g.position.facing & 3;
    Tk2RuntimeCapture cap{};
    EXPECT_EQ(tk2_v1_boot_runtime_turn(g.profile(), 1, &cap), 0);
    EXPECT_EQ(cap.valid, 1);
    EXPECT_EQ(cap.status, -1);
    EXPECT_EQ(cap.facing, before);
    EXPECT_EQ(g.position.facing & 3, before);
}

TEST(Tk2RuntimeBridge, FrontCellActionTakesTheDirectionModuloFour) {
    struct Case {
        int direction, dx, dy;
    } cases[] = {{7, -1, 0}, {3, -1, 0}, {4, 0, -1}, {1, 1, 0}};
    for (const Case &c : cases) {
        Game g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        ASSERT_TRUE(g.set_neighbour(c.direction & 3, kFloor));
        Tk2FrontCellAction act{};
        EXPECT_EQ(tk2_v1_boot_runtime_action_front_cell(g.profile(), c.direction, &act), 1) << c.direction;
        EXPECT_EQ(act.front_x, g.position.x + c.dx) << c.direction;
        EXPECT_EQ(act.front_y, g.position.y + c.dy) << c.direction;
        EXPECT_EQ(act.square_type, 1) << c.direction;
        EXPECT_EQ(act.kind, 5) << c.direction << ": no actuator fires on open floor";
        EXPECT_EQ(act.shop, 0);
        EXPECT_EQ(act.capture.valid, 1);
        EXPECT_EQ(act.capture.status, -1) << "the fresh capture keeps its -1";
    }
}

// A link to the first record of an item database of the running game,
// placed in champion 0's slot 5; 0 when the game has no item record.
int32_t place_item() {
    for (int db = 5; db <= 10; ++db)
        if (g_tk2_runtime.pools.pools[db].count > 0) {
            const int32_t link = db << 10;
            return tk2_v1_runtime_set_champion_inventory_object(0, 5, link) == 0 ? link : 0;
        }
    return 0;
}

TEST(Tk2RuntimeBridge, SwapWithAnEmptyHandOfNoObjectValue) {
    Game g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    const int champion = 0, slot = 5;
    const int32_t item = place_item();
    ASSERT_NE(item, 0) << "the game has item records";
    g_tk2_runtime.hands.leader_hand_link = 0xFFFF;
    Tk2InventorySwap swap{};
    ASSERT_EQ(tk2_v1_boot_runtime_swap_inventory_slot(g.profile(), champion, slot, &swap), 1);
    EXPECT_EQ(swap.slot_before, item);
    EXPECT_EQ(swap.hand_before, 0xFFFF);
    EXPECT_EQ(swap.slot_after, 0);
    EXPECT_EQ(swap.hand_after, item);
    EXPECT_STREQ(swap.label, "INVENTORY");
    EXPECT_STREQ(swap.source_label, "SOURCE INVENTORY SWAP");
    EXPECT_EQ(tk2_v1_runtime_get_leader_hand_object(), item);
    EXPECT_EQ(swap.capture.hand_object, item);
    // And back again: the hand's item returns to the now empty slot.
    ASSERT_EQ(tk2_v1_boot_runtime_swap_inventory_slot(g.profile(), champion, slot, &swap), 1);
    EXPECT_EQ(tk2_v1_runtime_get_champion_inventory_object(champion, slot), item);
}

TEST(Tk2RuntimeBridge, RefusedSwapsChangeNothing) {
    struct Case {
        const char *name;
        int champion, slot;
        int32_t hand;           // 0: keep the game's hand; -2: a real item
        uint16_t slot_content;  // 0: keep the slot's content
    } cases[] = {
        {"champion 4", 4, 0, 0, 0},
        {"slot 30", 0, 30, 0, 0},
        {"negative champion", -1, 0, 0, 0},
        {"champion not in the party", 3, 0, 0, 0},
        // The slot takes nothing that names no record: the hand and slot
        // are put back as they were.
        {"hand holding a link to no record", 0, 0, 0x3FF, 0},
        // A damaged slot: writing the hand's item there would succeed and
        // the hand could then not take the slot's link back, so the item
        // must not end up in both places.
        {"slot holding a link to no record", 0, 0, -2, 0x3FF},
    };
    for (const Case &c : cases) {
        Game g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        if (c.hand == -2) {
            const int32_t item = place_item();
            ASSERT_NE(item, 0) << c.name;
            ASSERT_EQ(tk2_v1_runtime_set_champion_inventory_object(0, 5, 0), 0);
            g_tk2_runtime.hands.leader_hand_link = item;
        } else if (c.hand) {
            g_tk2_runtime.hands.leader_hand_link = c.hand;
        }
        if (c.slot_content) g_tk2_runtime.party.champions[0].items[c.slot] = c.slot_content;
        std::vector<uint8_t> party(sizeof g_tk2_runtime.party);
        std::memcpy(party.data(), &g_tk2_runtime.party, party.size());
        const int32_t hand = g_tk2_runtime.hands.leader_hand_link;
        Tk2InventorySwap swap{};
        EXPECT_EQ(tk2_v1_boot_runtime_swap_inventory_slot(g.profile(), c.champion, c.slot, &swap), 0) << c.name;
        EXPECT_EQ(std::memcmp(party.data(), &g_tk2_runtime.party, party.size()), 0) << c.name;
        EXPECT_EQ(g_tk2_runtime.hands.leader_hand_link, hand) << c.name;
        EXPECT_STREQ(swap.source_label, "") << c.name;
        EXPECT_EQ(swap.slot_after, 0) << c.name;
        if (c.champion > 3 || c.slot > 29 || c.champion < 0) {
            EXPECT_EQ(swap.champion, -1) << c.name;
            EXPECT_EQ(swap.slot, -1) << c.name;
            EXPECT_EQ(swap.capture.status, -1) << c.name;
        }
    }
}

struct HostDraw {
    int answer;
    int calls;
};
int host_draw(int, int, int, uint8_t *target, int, int, int, void *user) {
    auto *h = static_cast<HostDraw *>(user);
    ++h->calls;
    if (h->answer == 0 && target) target[0] = 9;
    return h->answer;
}

TEST(Tk2RuntimeBridge, RenderFrameReceipts) {
    struct Case {
        const char *name;
        int width, height, host;  // host: -1 none, else the callback's answer
        int answer, result, drew, attempted, pixels;
        bool check_zero;
    } cases[] = {
        {"width 0", 0, 200, -1, 0, -1, 0, 1, 0, true},
        {"host draws it", 320, 200, 0, 1, 0, 1, 0, 64000, false},
        // The synthetic edition's own graphics carry what the runtime's
        // frame needs: declined by the host, the runtime draws it whole.
        {"host declines", 320, 200, 1, 1, 0, 0, 1, 64000, false},
        {"runtime alone", 320, 200, -1, 1, 0, 0, 1, 64000, false},
    };
    for (const Case &c : cases) {
        Game g;
        ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
        std::vector<uint8_t> frame(320 * 200, 0);
        HostDraw host{c.host, 0};
        Tk2RuntimeFrameReceipt r{};
        EXPECT_EQ(tk2_v1_boot_runtime_render_frame(g.profile(), frame.data(), 320, c.width, c.height,
                                                   c.host < 0 ? nullptr : host_draw, &host, &r),
                  c.answer)
            << c.name;
        EXPECT_EQ(r.result, c.result) << c.name;
        EXPECT_EQ(r.host_callback_called, c.host >= 0) << c.name;
        EXPECT_EQ(host.calls, c.host >= 0 ? 1 : 0) << c.name;
        EXPECT_EQ(r.host_callback_drew, c.drew) << c.name;
        EXPECT_EQ(r.runtime_attempted, c.attempted) << c.name;
        const bool runtime_drew = c.attempted == 1 && c.result == 0;
        EXPECT_EQ(r.runtime_succeeded, runtime_drew) << c.name;
        EXPECT_EQ(r.frame_pixels, c.pixels) << c.name;
        EXPECT_EQ(r.frame_check == 0, c.check_zero) << c.name;
        EXPECT_EQ(r.capture.valid, 1) << c.name;
        EXPECT_EQ(r.title_ready, 1) << c.name;
        EXPECT_EQ(r.frame_complete, c.result == 0) << c.name;
        // Without the runtime's drawing there are no floor planes, so no
        // source frame and no whole graphics-data frame; the new game
        // stands outdoors, where the FM Towns squad's status area is drawn
        // as below ground, so the runtime's own frame there is whole.
        EXPECT_EQ(r.no_core_fallbacks, runtime_drew) << c.name;
        EXPECT_EQ(r.source_frame, runtime_drew) << c.name;
        EXPECT_EQ(r.accepted, c.result == 0) << c.name;
        EXPECT_EQ(r.last_frame_valid, runtime_drew) << c.name;
    }
}

TEST(Tk2RuntimeBridge, FrameCheckFoldsEveryPixelFromItsSeed) {
    Game g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    HostDraw host{0, 0};
    std::vector<uint8_t> frame(400 * 200, 0);
    Tk2RuntimeFrameReceipt a{}, b{};
    ASSERT_EQ(tk2_v1_boot_runtime_render_frame(g.profile(), frame.data(), 400, 320, 200, host_draw, &host, &a), 1);
    // Bytes past the width of a row are not the frame's.
    frame[330] = 77;
    ASSERT_EQ(tk2_v1_boot_runtime_render_frame(g.profile(), frame.data(), 400, 320, 200, host_draw, &host, &b), 1);
    EXPECT_EQ(a.frame_check, b.frame_check);
    frame[400 * 199 + 319] = 1;
    ASSERT_EQ(tk2_v1_boot_runtime_render_frame(g.profile(), frame.data(), 400, 320, 200, host_draw, &host, &b), 1);
    EXPECT_NE(a.frame_check, b.frame_check) << "the last pixel counts";
}

TEST(Tk2RuntimeBridge, RenderFrameFailuresLeaveTheReceiptMarked) {
    Game g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    std::vector<uint8_t> frame(320 * 200);
    Tk2RuntimeFrameReceipt r{};
    r.accepted = 5;
    EXPECT_EQ(tk2_v1_boot_runtime_render_frame(g.profile(), nullptr, 320, 320, 200, nullptr, nullptr, &r), 0);
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.accepted, 0);
    EXPECT_EQ(r.capture.status, -1);
    EXPECT_EQ(tk2_v1_boot_runtime_render_frame(nullptr, frame.data(), 320, 320, 200, nullptr, nullptr, &r), 0);
    EXPECT_EQ(r.result, -1);
    // Without a receipt record the frame is still drawn.
    EXPECT_EQ(tk2_v1_boot_runtime_render_frame(g.profile(), frame.data(), 320, 320, 200, nullptr, nullptr, nullptr),
              1);
}

}  // namespace
