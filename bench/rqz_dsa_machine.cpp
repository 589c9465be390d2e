// Title B's DSA stack machine: a program of 1,000 arithmetic instructions,
// and one that fills every queue the machine applies (100 entries each)
// against a host whose operations accept everything. The medians are the
// figures to watch (under 100 us and 1 ms); the allocation counter must
// stay 0, since the machine keeps its state in fixed storage.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/allocation_count.h"
#include "rqz/dsa/rqz_v1_dsa_machine.h"
#include "rqz/dsa/rqz_v1_dsa_state.h"

namespace {

using Words = std::vector<uint16_t>;

// The opcode fills the low six bits and the fields start at bit 6, so an opcode must stay below 64
// and fields below 1024 or bits overlap or are cut off. op(6, 26) is 6 + 1664 = 1670.
uint16_t op(int opcode, uint32_t fields) { return (uint16_t)(opcode | fields << 6); }
// One instruction but two words: the literal follows its opcode word.
void push(Words &w, uint16_t v) { w.insert(w.end(), {op(6, 26), v}); }
// Codes from 128 up use a second opcode and are stored less 128: 132 becomes op(21, 4), while 37
// is op(11, 37).
void sub(Words &w, int code) { w.push_back(code < 128 ? op(11, (uint32_t)code) : op(21, (uint32_t)(code - 128))); }

// The count is 1 push, 499 rounds of 2 instructions and 1 store, which makes 1,000 instructions in
// 1,500 words. Each round pushes one value and combines it with the running result, so the stack
// stays at two values or fewer however many rounds there are.
Words arithmetic_program() {
    Words w;
    push(w, 1);
    for (int i = 0; i < 499; ++i) {
        push(w, 3);
        sub(w, i % 2 ? 1 : 37);  // add or multiply
    }
    w.push_back(op(13, 0));  // store A: 1,000 instructions
    return w;
}

// Each of the 100 rounds issues all eleven kinds of request once and adds 57 words, 5,700 in
// total. A change to the round count changes how full the queues get.
Words queue_filling_program() {
    Words w;
    for (int i = 0; i < 100; ++i) {
        push(w, 0x40), push(w, (uint16_t)i), sub(w, 132);                       // skin
        // The first operand runs through the odd numbers 1, 3, up to 199, so each round names a
        // different object.
        push(w, (uint16_t)(1 + 2 * i)), push(w, 5), sub(w, 54);                 // object property
        push(w, 9), sub(w, 62);                                                 // party teleport
        push(w, 1), push(w, 2), sub(w, 95);                                     // group mutation
        push(w, 1), push(w, 2), sub(w, 9);                                      // deletion
        push(w, 4), push(w, 2), push(w, 3), sub(w, 10);                         // addition
        push(w, 1), push(w, 2), push(w, 3), sub(w, 69);                         // sound
        push(w, 1), push(w, 2), sub(w, 47);                                     // spoken text
        // Written out by hand because this instruction takes its two operands, 7 and 9, from the
        // words after it, not from the stack. The fields add up to 2 + 12 + 32 = 46.
        w.insert(w.end(), {op(1, 2 | 3 << 2 | 2 << 4), 7, 9});                  // switch action
        push(w, 5), push(w, 6), push(w, 2), push(w, 8), sub(w, 42);             // parameter message
        w.insert(w.end(), {op(4, 2 | 2 << 2), 21, 22});                         // teleporter copy
    }
    return w;
}

int yes(void *) { return 1; }
// Reports success and gives 1 for whatever is asked. It serves as the skin reader directly and as
// the property reader through a lambda that drops the extra arguments.
int read_value(void *, int32_t, int32_t *out) {
    *out = 1;
    return 1;
}

RqzV1DsaHostOps willing_ops() {
    // Value-initialised, so an operation not assigned below stays null.
    RqzV1DsaHostOps o{};
    o.request = [](void *c, int32_t, int32_t) { return yes(c); };
    o.switch_action = [](void *c, int32_t, int32_t, int32_t, int32_t) { return yes(c); };
    o.parameter_message = [](void *c, int32_t, int32_t, int32_t, int32_t, const int32_t *) { return yes(c); };
    o.say_text = [](void *c, int32_t, int32_t) { return yes(c); };
    o.get_skin = read_value;
    o.set_skin = [](void *c, int32_t, int32_t) { return yes(c); };
    o.copy_teleporter = [](void *c, int32_t, int32_t) { return yes(c); };
    o.get_object_property = [](void *c, uint16_t, int32_t, int32_t *v) { return read_value(c, 0, v); };
    o.set_object_property = [](void *c, uint16_t, int32_t, int32_t) { return yes(c); };
    // Accepts the value and leaves it unchanged.
    o.normalize_object_property = [](void *c, uint16_t, int32_t, int32_t *) { return yes(c); };
    o.teleport_party = [](void *c, int32_t) { return yes(c); };
    o.mutate_monster_group = [](void *c, int32_t, int32_t, int32_t) { return yes(c); };
    o.delete_object = [](void *c, int32_t, int32_t) { return yes(c); };
    o.add_object = [](void *c, int32_t, int32_t, int32_t) { return yes(c); };
    o.play_sound = [](void *c, int32_t, int32_t, int32_t) { return yes(c); };
    return o;
}

// Builds a state that holds one program by hand, then runs that program once per iteration on the
// same state and host.
void run(benchmark::State &st, const Words &words) {
    auto *state = static_cast<RqzV1DsaState *>(std::calloc(1, sizeof(RqzV1DsaState)));
    rqz_v1_vorrag_init(state);
    state->programs = static_cast<RqzV1DsaImportedAction *>(std::calloc(1, sizeof(RqzV1DsaImportedAction)));
    state->program_count = 1;
    // Two bytes per word; word_count below must match this size.
    state->programs[0].words = static_cast<uint16_t *>(std::malloc(2 * words.size()));
    std::memcpy(state->programs[0].words, words.data(), 2 * words.size());
    state->programs[0].word_count = (int32_t)words.size();
    // The host keeps a pointer to this local array, so it has to outlive the loop. It is not reset
    // between runs.
    int32_t variables[4] = {1, 2, 3, 4};
    RqzV1DsaHost host{};
    host.variables = variables;
    host.variable_count = 4;
    host.ops = willing_ops();
    RqzV1DsaExecutionRecord record;
    uint64_t allocations = 0;
    for (auto _ : st) {
        // The count is read directly around the call, so allocations by the benchmark library or
        // the set-up are left out.
        const uint64_t before = benchsupport::allocations();
        const int r = rqz_v1_rqzwin_dsa_execute_authenticated_stack_action(state, 0, 0, 0, &host, &record);
        allocations += benchsupport::allocations() - before;
        if (r != 0) st.SkipWithError("the program failed");
        benchmark::DoNotOptimize(record);
    }
    // The division guards against zero iterations, which would otherwise give no usable number.
    st.counters["allocations_per_run"] =
        benchmark::Counter((double)allocations / (double)(st.iterations() ? st.iterations() : 1));
    // Cleanup needs the state's contents, so it comes before the block itself is freed.
    rqz_v1_vorrag_cleanup(state);
    std::free(state);
}

void BM_Arithmetic1000(benchmark::State &st) { run(st, arithmetic_program()); }
void BM_EveryQueueFull(benchmark::State &st) { run(st, queue_filling_program()); }

}  // namespace

// Nine repetitions, an odd number, make the reported median one repetition's actual time.
BENCHMARK(BM_Arithmetic1000)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryQueueFull)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
