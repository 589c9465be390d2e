/*
 * Loads a tick stream from a text file, runs it through the world and prints a summary. A line is
 * one input in hexadecimal; blank lines, those starting with # and those that do not parse are
 * skipped without an error. The loaded array belongs to the caller, who passes it to the run
 * function and releases it with free.
 */
#include "tk1/world/tk1_tick_stream_driver.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tk1/world/tk1_tick.h"
#include "tk1/world/tk1_world.h"

namespace {

struct FileCloser {
    void operator()(std::FILE *f) const {
        if (f) std::fclose(f);
    }
};

// One hexadecimal number of at most `max`; advances `p` past it.
bool hex_field(const char *&p, uint32_t max, uint32_t *out) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p || *p == '\r' || *p == '\n') return false;
    char *end = nullptr;
    // strtoull sets errno on overflow but does not clear it, so an old ERANGE would be taken for
    // this number's.
    errno = 0;
    const unsigned long long v = std::strtoull(p, &end, 16);
    // The limit makes the later narrowing casts lossless: with 0xFF, the text 100 is 256 and is
    // refused. Signs are refused because strtoull accepts them and wraps a negative number.
    if (end == p || errno == ERANGE || v > max || *p == '-' || *p == '+') return false;
    // The number must end at a blank or the line end, so 12G is refused as a whole instead of
    // being read as 12.
    if (*end && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n') return false;
    *out = static_cast<uint32_t>(v);
    p = end;
    return true;
}

bool parse_line(const char *line, Tk1TickInput *out) {
    const char *p = line;
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p || *p == '#' || *p == '\r' || *p == '\n') return false;
    uint32_t v[7] = {};
    const uint32_t max[7] = {0xFFFFFFFFu, 0xFF, 0xFF, 0xFF, 0xFF, 0xFFFFFFFFu, 0xFFFFFFFFu};
    for (int i = 0; i < 4; ++i)
        if (!hex_field(p, max[i], &v[i])) return false;
    // The first optional field that is absent or malformed ends the parse: it and those after it
    // stay 0, and the remaining text is ignored.
    for (int i = 4; i < 7; ++i)
        if (!hex_field(p, max[i], &v[i])) break;
    *out = {};
    out->tick = v[0];
    out->command = static_cast<uint8_t>(v[1]);
    out->arg1 = static_cast<uint8_t>(v[2]);
    out->arg2 = static_cast<uint8_t>(v[3]);
    out->arg3 = static_cast<uint8_t>(v[4]);
    out->arg_word = v[5];
    out->random_advances = v[6];
    return true;
}

}  // namespace

int F0894_DRIVER_LoadTickStream_Compat(const char *path, Tk1TickInput **out_inputs,
                                       int32_t *out_count) {
    // Cleared before the checks, so that a failure leaves null and 0 behind.
    if (out_inputs) *out_inputs = nullptr;
    if (out_count) *out_count = 0;
    if (!path || !out_inputs || !out_count) return 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) return 0;
    Tk1TickInput *inputs = nullptr;
    int32_t count = 0, capacity = 0;
    // Room for the limit, a newline and the terminator.
    char line[TK1_TICK_STREAM_LINE_LIMIT + 2];
    bool continuing = false;  // inside the discarded rest of a long line
    while (std::fgets(line, sizeof line, file.get())) {
        const size_t length = std::strlen(line);
        const bool whole = length > 0 && line[length - 1] == '\n';
        // Taken before continuing is updated, since the last piece of a long line ends in a
        // newline and must still be skipped. Only the first piece, cut to the limit, is parsed.
        const bool skip = continuing;
        continuing = !whole && !std::feof(file.get());
        if (skip) continue;
        if (length > TK1_TICK_STREAM_LINE_LIMIT) line[TK1_TICK_STREAM_LINE_LIMIT] = '\0';
        Tk1TickInput input{};
        if (!parse_line(line, &input)) continue;
        if (count == capacity) {
            // Doubling a larger capacity would overflow int32_t.
            if (capacity > (INT32_MAX / 2)) {
                std::free(inputs);
                return 0;
            }
            const int32_t grown = capacity ? capacity * 2 : TK1_TICK_STREAM_FIRST_CAPACITY;
            auto *more = static_cast<Tk1TickInput *>(
                std::realloc(inputs, sizeof(Tk1TickInput) * static_cast<size_t>(grown)));
            // A failed realloc leaves the old block allocated, so it is freed here.
            if (!more) {
                std::free(inputs);
                return 0;
            }
            inputs = more;
            capacity = grown;
        }
        inputs[count++] = input;
    }
    // fgets returns null both at the end of the file and on a read error; after an error the part
    // already read is dropped instead of passing for a full stream.
    if (std::ferror(file.get())) {
        std::free(inputs);
        return 0;
    }
    *out_inputs = inputs;
    *out_count = count;
    // A file without a usable line also returns 1, with null and 0; F0895 then runs nothing and
    // returns 0.
    return 1;
}

int F0895_DRIVER_RunStream_Compat(Tk1World *world, const Tk1TickInput *inputs, int32_t count,
                                  Tk1TickStreamRecord *records, uint32_t *final_hash) {
    return F0885_ORCH_RunNTicks_Compat(world, inputs, count, records, final_hash);
}

void F0896_DRIVER_WriteSummary_Compat(const Tk1World *world, uint32_t final_hash, int32_t ticks_run,
                                      std::FILE *stream) {
    if (!world || !stream) return;
    int alive = 0;
    // The same test the tick code uses to count the living.
    for (const Tk1Champion &c : world->party.champions) alive += c.present && c.health[0] != 0;
    std::fprintf(stream, "Corvex headless summary\n");
    std::fprintf(stream, "ticks_run: %d\n", ticks_run);
    std::fprintf(stream, "final_hash: 0x%08X\n", final_hash);
    std::fprintf(stream, "game_tick: %u\n", world->tick);
    std::fprintf(stream, "champions_alive: %d\n", alive);
    std::fprintf(stream, "party_map_index: %d\n", static_cast<int>(world->current_map));
    std::fprintf(stream, "party_x: %d\n", world->party.x);
    std::fprintf(stream, "party_y: %d\n", world->party.y);
    std::fprintf(stream, "party_dir: %d\n", world->party.direction);
    std::fprintf(stream, "party_dead: %d\n", static_cast<int>(world->party_dead));
    std::fprintf(stream, "game_won: %d\n", static_cast<int>(world->game_won));
    std::fprintf(stream, "rng_seed: 0x%08X\n", world->random_state);
    std::fprintf(stream, "dungeon_fingerprint: 0x%08X\n", world->dungeon_fingerprint);
}
