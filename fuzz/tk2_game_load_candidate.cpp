// Title C's game-load candidate under random record moves: bytes 0-1 give
// the length of a dungeon image (the seeds hold the synthetic edition's
// plain dungeon), the rest is a sequence of four-byte operations on a
// candidate built over it: record moves on the current map, waking and
// detaching creatures, move-record, think, actuate, door-step and tick
// generator timers, move classes and nearest creatures, map switches, and
// the timers of resurrection, clouds, missiles, weather, record flags and
// new creatures. After every operation each square
// whose chain read alike in the record pool and the image still does, every
// chain stays bounded, and an operation that fails leaves the image as it
// was; a timer step that fails leaves the whole candidate as it was. Last,
// the current map's local load tables are built, each bounded by what it
// reads. Input left after those operations queues random due timers of
// every type for the next-due dispatcher: each call processes its timer or
// leaves the candidate as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_candidate_fixture.h"
#include "tk2/unwired/tk2_unwired_candidate_due_timer.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/world/tk2_v1_candidate_doors.h"
#include "tk2/world/tk2_v1_candidate_mechanisms.h"
#include "tk2/world/tk2_v1_candidate_timers.h"
#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/world/tk2_v1_local_dyn.h"
#include "tk2/unwired/tk2_unwired_candidate_due_timer.h"

namespace {

// The head of a graphics data file the loader accepts (its index, every
// entry empty); the rest of the file is zero.
const uint8_t kGraphicsHead[] = {
    0x80, 0x05, 0x00, 0x15, 0x00, 0x00, 0x00, 0x7C, 0x00, 0x08, 0x00, 0x18, 0x00, 0x08, 0x00, 0x18,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDD, 0xA7,
    0x80, 0x01, 0x00, 0x0D, 0x00, 0x07, 0x54, 0x01, 0x49, 0x01, 0x44, 0x01, 0x53, 0x01, 0x50, 0x02,
    0x46, 0x01, 0x47, 0x01, 0x0F, 0x03, 0x0B, 0x05, 0x00, 0x28, 0x00, 0x00, 0x0F, 0x03, 0x0B, 0x01,
    0x00, 0x03, 0x00, 0x00, 0x0F, 0x03, 0x0B, 0x0A, 0x01, 0x05, 0x00, 0x00, 0x0F, 0x03, 0x08, 0xFB,
    0x00, 0x01, 0x00, 0x00, 0x0F, 0x03, 0x07, 0xFC, 0x00, 0x02, 0x00, 0x00, 0x0F, 0x04, 0x0B, 0x05,
    0x00, 0x01, 0x00, 0x00, 0x0F, 0x04, 0x0B, 0x01, 0x00, 0x04, 0x00, 0x00, 0x0F, 0x04, 0x0B, 0x0A,
    0x01, 0x05, 0x00, 0x00, 0x0F, 0x04, 0x08, 0xFB, 0x00, 0x03, 0x00, 0x00, 0x0F, 0x04, 0x07, 0xFC,
    0x00, 0x04, 0x00, 0x00, 0x19, 0x28, 0x0B, 0x04, 0x00, 0x01, 0x00, 0x00, 0x19, 0x28, 0x0B, 0x09,
    0x00, 0x0F, 0x00, 0x00, 0x19, 0x28, 0x0B, 0x0E, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00,
    0xFF, 0xFF, 0x00, 0x03, 0x01, 0x23, 0x01, 0x11, 0x02, 0x1F, 0x01, 0x41, 0x03, 0x05, 0x00, 0x02,
    0x04, 0x10, 0xC1, 0x00, 0x05, 0x12, 0x01, 0x08, 0x06, 0x0F, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00,
    0xFF, 0xFF, 0x00, 0x03, 0x01, 0x23, 0x01, 0x11, 0x02, 0x1F, 0x01, 0x41, 0x03, 0x05, 0x00, 0x02,
    0x04, 0x10, 0xC1, 0x00, 0x05, 0x12, 0x01, 0x08, 0x06, 0x0F, 0x00, 0x00,
};

std::vector<uint8_t> mirrored(const Tk2GameLoadCandidate *c) {
    std::vector<uint8_t> out;
    for (int m = 0; m < c->dungeon.map_count; ++m)
        for (int x = 0; x < c->dungeon.width[m]; ++x)
            for (int y = 0; y < c->dungeon.height[m]; ++y) {
                int found = 0, actuator = 0;
                out.push_back((uint8_t)tk2_v1_game_load_record_chain_mirrors_complete(
                    &c->pool, &c->dungeon, m, x, y, -1, &found, &actuator));
            }
    return out;
}

// The link of the n-th record on a square of the current map, or 0xFFFF.
uint16_t record_at(const Tk2GameLoadCandidate *c, int x, int y, int n) {
    int32_t link = tk2_v1_dungeon_get_first_thing(&c->dungeon, c->current_map, x, y);
    for (int i = 0; link >= 0 && link < 0xFFFE && i < 64; ++i) {
        if (i == n) return (uint16_t)link;
        uint16_t next = 0;
        if (!tk2_v1_record_pool_next_link(&c->pool, link, &next)) break;
        link = next;
    }
    return 0xFFFF;
}

bool build(Tk2GameLoadCandidate *c, const uint8_t *image, size_t size, const Tk2GdatLoader *g) {
    c->magic = TK2_GAME_LOAD_CANDIDATE_MAGIC;
    c->id1 = 1;
    c->id2 = 2;
    c->id3 = 3;
    c->graphics = g;
    if (tk2_v1_dungeon_load(&c->dungeon, image, size) != 0 || !c->dungeon.image ||
        c->dungeon.map_count < 1 ||
        !tk2_v1_record_pool_set_init_from_dungeon(&c->pool, &c->dungeon))
        return false;
    c->timer_capacity = 32;
    c->timers = static_cast<Tk2Timer *>(std::calloc(32, sizeof(Tk2Timer)));
    c->heap = static_cast<int16_t *>(std::calloc(32, sizeof(int16_t)));
    if (!c->timers || !c->heap || !tk2_v1_timer_queue_init(&c->queue, c->timers, c->heap, 32))
        return false;
    c->queue.now = 100;
    if (!tk2_v1_caii_array_init(&c->caii_slots, 8) ||
        !tk2_v1_caii_source_owner_init(&c->ai_source, g, &c->dungeon))
        return false;
    // Even creature types move (AI row 23), odd ones stand still.
    for (int t = 0; t < TK2_CREATURE_TYPES; t += 2) c->ai_source.type_row[t] = 23;
    Tk2GameLoadSoundOwner &s = c->sound;
    s.entries = static_cast<Tk2SoundQueueEntry *>(std::calloc(1, sizeof(Tk2SoundQueueEntry)));
    s.samples = static_cast<Tk2GameLoadSample *>(std::calloc(1, sizeof(Tk2GameLoadSample)));
    if (!s.entries || !s.samples) return false;
    s.entries[0].category = 3;
    s.entries[0].sub = 0x89;
    s.entry_capacity = s.entry_count = s.sample_capacity = s.sample_count = 1;
    s.valid = s.second_valid = s.third_valid = 1;
    s.enable[0] = 1;
    s.enable[1] = 7;
    c->party_state.champion_count = 1;
    c->party_state.present = 1;
    c->drop_seed = 0x2468ACEu;
    c->drop_ready = 1;
    // Weather that a weather timer can step.
    c->weather_on = c->weather_last = 1;
    c->weather.step_scale = 1;
    c->party_x = (uint8_t)(c->dungeon.party_x & 63);
    c->party_y = (uint8_t)(c->dungeon.party_y & 63);
    c->party_facing = (uint8_t)(c->dungeon.party_facing & 3);
    return tk2_v1_game_load_runtime_candidate_change_current_map(c, 0, 1) == 1 &&
           tk2_v1_game_load_runtime_session_candidate_is_valid(c) == 1;
}

void check(const Tk2GameLoadCandidate *c, const std::vector<uint8_t> &before) {
    const std::vector<uint8_t> after = mirrored(c);
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] && !after[i]) std::abort();
    for (int m = 0; m < c->dungeon.map_count; ++m)
        for (int x = 0; x < c->dungeon.width[m]; ++x)
            for (int y = 0; y < c->dungeon.height[m]; ++y) {
                const int first = tk2_v1_dungeon_get_first_thing(&c->dungeon, m, x, y);
                int found = 0;
                // A chain that reads alike in both ends within the record count.
                int actuator = 0;
                if (first >= 0 && first < 0xFFFE &&
                    tk2_v1_game_load_record_chain_mirrors_complete(&c->pool, &c->dungeon, m, x, y,
                                                                   -1, &found, &actuator) &&
                    !tk2_v1_game_load_record_chain_is_bounded(&c->pool, first, -1, &found))
                    std::abort();
            }
}

void local_tables(Tk2GameLoadCandidate *c) {
    if (c->party_state.champion_count < 1) c->party_state.champion_count = 1;
    auto prelude = std::make_unique<Tk2LocalDynPrelude>();
    auto effects = std::make_unique<Tk2LocalDynRecordEffects>();
    Tk2LocalDynMapScan scan{};
    if (tk2_v1_game_load_local_dyn_prelude_init(prelude.get(), c) && prelude->mark_count != 34)
        std::abort();
    if (tk2_v1_game_load_local_dyn_map_scan_init(&scan, c)) {
        if (scan.listed > scan.capacity || !scan.list) std::abort();
        if (tk2_v1_game_load_local_dyn_record_effects_init(effects.get(), c, prelude.get(),
                                                           &scan) &&
            (effects->marks.count < 34 || effects->marks.count > TK2_DYN_LOAD_CAPACITY))
            std::abort();
    } else if (scan.list) {
        std::abort();
    }
    tk2_v1_game_load_local_dyn_map_scan_free(&scan);
}

// Six bytes a timer: type, actor byte, two words (or the square and its
// first record), and the party words the status timers read.
void dispatch_random_timers(Tk2GameLoadCandidate *c, const uint8_t *op, size_t left) {
    static const uint8_t kTypes[] = {1,  2,  4,  12, 13, 14, 21, 25, 29, 30, 33, 34, 60, 61,
                                     70, 71, 72, 75, 84, 85, 86, 88, 89, 90, 91, 92, 93, 94};
    for (int n = 0; n < 16 && left >= 6; ++n, op += 6, left -= 6) {
        const int w = c->dungeon.width[c->current_map] > 0 ? c->dungeon.width[c->current_map] : 1;
        const int h = c->dungeon.height[c->current_map] > 0 ? c->dungeon.height[c->current_map] : 1;
        const int x = op[2] % w, y = op[3] % h;
        Tk2Timer t{};
        t.due_map = (uint32_t)c->current_map << 24 | c->queue.now;
        t.type = kTypes[op[0] % sizeof kTypes];
        t.actor = op[1];
        if (op[0] & 0x80) {
            t.word_a = (uint16_t)(x | y << 8);
            t.word_b = record_at(c, x, y, op[4] & 3);
        } else {
            t.word_a = gk_le16(op + 2);
            t.word_b = gk_le16(op + 4);
        }
        c->champion_ordinal = op[5] % 6;
        c->enchant_countdown = op[5] >> 3 & 3;
        c->enchant_ordinal = op[5] >> 5;
        c->light_total = op[4];
        c->sound_slots[op[2] & 7][0] = op[3] & 1;
        c->sound_slots[op[2] & 7][7] = op[4] & 1;
        if (tk2_v1_timer_queue(&c->queue, &t) < 0) return;
        const std::vector<uint8_t> before = gktest::tk2_candidate_snapshot(c);
        auto r = std::make_unique<Tk2CandidateDueTimerResult>();
        const int processed = tk2_v1_game_load_runtime_session_candidate_process_next_due_timer(
            c, c->queue.now, r.get());
        if (processed != r->processed) std::abort();
        if (!processed && gktest::tk2_candidate_snapshot(c) != before) std::abort();
        // A timer left at the head would block every later one.
        if (!processed) {
            Tk2Timer gone{};
            tk2_v1_timer_get_and_delete_next(&c->queue, &gone);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    const size_t length = std::min<size_t>(gk_le16(data), size - 2);
    static std::vector<uint8_t> file = [] {
        std::vector<uint8_t> f(1048576, 0);
        std::memcpy(f.data(), kGraphicsHead, sizeof kGraphicsHead);
        return f;
    }();
    static Tk2GdatLoader graphics{};
    static const bool graphics_ok =
        tk2_v1_asset_loader_init(&graphics, file.data(), file.size()) == 0;
    if (!graphics_ok) return 0;
    auto c = std::make_unique<Tk2GameLoadCandidate>();
    if (build(c.get(), data + 2, length, &graphics)) {
        const uint8_t *op = data + 2 + length;
        size_t left = size - 2 - length;
        std::vector<uint8_t> state = mirrored(c.get());
        for (int n = 0; n < 12 && left >= 4; ++n, op += 4, left -= 4) {
            const int w =
                c->dungeon.width[c->current_map] > 0 ? c->dungeon.width[c->current_map] : 1;
            const int h =
                c->dungeon.height[c->current_map] > 0 ? c->dungeon.height[c->current_map] : 1;
            const int x = op[1] % w, y = op[1] / 8 % h, tx = op[2] % w, ty = op[2] / 8 % h;
            const uint16_t link = record_at(c.get(), x, y, op[3] & 3);
            const std::vector<uint8_t> image(c->dungeon.image, c->dungeon.image + c->dungeon.size);
            // Taken once a timer step's timer is queued.
            std::vector<uint8_t> whole;
            bool timer_step = false;
            int answer = 1;
            switch (op[0] % 12) {
            case 0:
                answer = tk2_v1_game_load_runtime_session_candidate_move_record_to(
                    c.get(), link, x, y, tx, ty, nullptr);
                break;
            case 1:
                answer = tk2_v1_game_load_runtime_session_candidate_activate_moverec_caii(
                    c.get(), link, x, y, nullptr);
                break;
            case 2:
                answer = tk2_v1_game_load_runtime_session_candidate_detach_caii_timer(c.get(), link,
                                                                                      nullptr);
                break;
            case 3: {
                Tk2Timer t{};
                t.due_map =
                    (uint32_t)(op[3] >> 2) % (uint32_t)c->dungeon.map_count << 24 | c->queue.now;
                t.type = op[3] & 0x80 ? 60 : 61;
                t.word_a = (uint16_t)(tx | ty << 8);
                t.word_b = op[0] & 0x80 ? 0xFFFF : link;
                if (tk2_v1_timer_queue(&c->queue, &t) < 0) break;
                answer = tk2_v1_game_load_runtime_session_candidate_proceed_moverec_timer(
                    c.get(), c->queue.now, nullptr);
                break;
            }
            case 5:
            case 6: {
                // A think timer on the square, or a tick generator timer
                // naming the record as its actuator.
                Tk2Timer t{};
                t.due_map = (uint32_t)c->current_map << 24 | c->queue.now;
                t.type = op[0] % 10 == 5 ? (uint8_t)(33 + (op[3] & 1)) : 86;
                t.word_a = t.type == 33 ? (uint16_t)(x | y << 8) : link;
                t.word_b = (uint16_t)(op[3] << 1);
                if (tk2_v1_timer_queue(&c->queue, &t) < 0) break;
                timer_step = true;
                whole = gktest::tk2_candidate_snapshot(c.get());
                answer =
                    t.type != 86
                        ? tk2_v1_game_load_runtime_session_candidate_proceed_think_timer(
                              c.get(), c->queue.now, nullptr)
                        : tk2_v1_game_load_runtime_session_candidate_proceed_tick_generator_timer(
                              c.get(), c->queue.now, nullptr);
                break;
            }
            case 7:
            case 8: {
                // An actuate timer on the square (its actor code now and
                // then wrong), or a door-step timer naming its first record.
                static const uint8_t kCode[3] = {1, 3, 2};
                const int action = op[3] % 3;
                Tk2Timer t{};
                t.due_map = (uint32_t)c->current_map << 24 | c->queue.now;
                t.word_a = (uint16_t)(x | y << 8);
                if (op[0] % 10 == 7) {
                    t.type = TK2_ACTUATE_TIMER_TYPE;
                    t.actor = op[3] & 0x40 ? (uint8_t)(op[3] >> 4 & 3) : kCode[action];
                    t.word_b = (uint16_t)(action << 8 | (op[3] >> 2 & 3));
                } else {
                    t.type = TK2_DOOR_STEP_TIMER_TYPE;
                    t.actor = op[3] & 1;
                    t.word_b = record_at(c.get(), x, y, 0);
                }
                if (tk2_v1_timer_queue(&c->queue, &t) < 0) break;
                timer_step = true;
                whole = gktest::tk2_candidate_snapshot(c.get());
                answer =
                    t.type == TK2_ACTUATE_TIMER_TYPE
                        ? tk2_v1_game_load_runtime_session_candidate_proceed_actuate_timer(
                              c.get(), c->queue.now, nullptr)
                        : tk2_v1_game_load_runtime_session_candidate_proceed_door_step_timer(
                              c.get(), c->queue.now, nullptr);
                break;
            }
            case 9: {
                // Classifying a move and looking for the nearest creature
                // read the squares only (a restarting animation aside).
                Tk2CandidateClassifyResult r{};
                answer = tk2_v1_game_load_runtime_session_candidate_classify_move(
                    c.get(), op[3] & 3, x, y, tx, ty, &r);
                if (answer && (r.move_class < 1 || r.move_class > 6)) std::abort();
                if (!answer) break;
                int nx = tx, ny = ty;
                uint16_t found = 0;
                const int facing = op[3] & 0x80 ? 255 : op[3] >> 2 & 3;
                answer = tk2_v1_game_load_runtime_session_candidate_query_nearest_creature(
                    c.get(), &nx, &ny, facing, &found, nullptr);
                if (answer && found != 0xFFFF &&
                    tk2_v1_get_creature_at(&c->dungeon, c->current_map, nx, ny) < 0)
                    std::abort();
                break;
            }
            case 10:
            case 11: {
                // A timer of one of the candidate's own processors, its
                // words a square, a record of the square or raw bytes.
                static const uint8_t kTypes[10] = {13, 25, 30, 84, 88, 89, 90, 91, 92, 94};
                Tk2Timer t{};
                t.type = kTypes[(op[3] >> 2) % 10];
                const uint32_t map = op[0] & 0x80 ? (uint32_t)(op[3] & 3) : (uint32_t)c->current_map;
                t.due_map = map << 24 | c->queue.now;
                t.actor = (uint8_t)(op[2] & 7);
                t.word_a = op[3] & 1 ? link : (uint16_t)(x | y << 8);
                t.word_b = op[3] & 2 ? link : (uint16_t)(op[1] | op[2] << 8);
                if (tk2_v1_timer_queue(&c->queue, &t) < 0) break;
                timer_step = true;
                whole = gktest::tk2_candidate_snapshot(c.get());
                const uint32_t now = c->queue.now;
                switch (t.type) {
                case 13:
                    answer = tk2_v1_game_load_runtime_session_candidate_proceed_resurrection_timer(
                        c.get(), now, nullptr);
                    break;
                case 25:
                    answer = tk2_v1_game_load_runtime_session_candidate_proceed_cloud_timer(
                        c.get(), now, nullptr);
                    break;
                case 30:
                    answer = tk2_v1_game_load_runtime_session_candidate_proceed_missile_timer(
                        c.get(), now, nullptr);
                    break;
                case 84: {
                    // The weather puts back the candidate record whole.
                    std::vector<uint8_t> record(sizeof(Tk2GameLoadCandidate));
                    std::memcpy(record.data(), static_cast<const void *>(c.get()), record.size());
                    auto r = std::make_unique<Tk2CandidateDueTimerResult>();
                    tk2_v1_game_load_candidate_proceed_weather(c.get(), now, r.get());
                    answer = r->processed;
                    if (!answer && std::memcmp(record.data(), static_cast<const void *>(c.get()),
                                               record.size()) != 0)
                        std::abort();
                    break;
                }
                case 94:
                    answer = tk2_v1_game_load_runtime_session_candidate_proceed_alloc_creature_timer(
                        c.get(), now, nullptr);
                    break;
                default:
                    answer = tk2_v1_game_load_runtime_session_candidate_proceed_record_flag_timer(
                        c.get(), now, nullptr);
                    break;
                }
                // A refused timer stays first; take it away so the next
                // operation meets its own.
                if (!answer) {
                    if (gktest::tk2_candidate_snapshot(c.get()) != whole) std::abort();
                    Tk2Timer gone{};
                    tk2_v1_timer_get_and_delete_next(&c->queue, &gone);
                    whole = gktest::tk2_candidate_snapshot(c.get());
                }
                break;
            }
            default:
                answer = tk2_v1_game_load_runtime_candidate_change_current_map(
                    c.get(), op[3] % c->dungeon.map_count, op[0] & 0x80);
                break;
            }
            if (!answer && std::memcmp(image.data(), c->dungeon.image, image.size()) != 0)
                std::abort();
            if (!answer && timer_step && gktest::tk2_candidate_snapshot(c.get()) != whole)
                std::abort();
            check(c.get(), state);
            state = mirrored(c.get());
        }
        dispatch_random_timers(c.get(), op, left);
        local_tables(c.get());
    }
    tk2_v1_game_load_runtime_session_candidate_free(c.get());
    return 0;
}
