// Writes DSA program words from mnemonics so that tests read as programs.
// Each mnemonic gives the words of one instruction; `program` joins them.
// Next fields are 0 unless asked for; an out-of-range next field is
// written through the escape and its extension word.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace gktest::dsa {

using Words = std::vector<uint16_t>;

inline Words program(std::initializer_list<Words> parts) {
    Words out;
    for (const Words &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline uint16_t op(int opcode, uint32_t fields) { return (uint16_t)((opcode & 0x3F) | (fields << 6)); }
inline uint16_t lo(uint32_t v) { return (uint16_t)(v & 0xFFFF); }
inline uint16_t hi(uint32_t v) { return (uint16_t)(v >> 16); }

inline Words raw(std::initializer_list<uint16_t> words) { return Words(words); }
inline Words nop() { return {op(3, 0)}; }

// Loads: a variable (0-25 = A-Z), a 16-bit word, the parameter, a 32-bit
// constant (kind 30), or any kind with its words as given.
inline Words push_var(int v) { return {op(6, (uint32_t)v)}; }
inline Words push_word(uint16_t w) { return {op(6, 26), w}; }
inline Words push_param() { return {op(6, 28)}; }
inline Words push(int32_t v) {
    if (v >= 0 && v <= 0xFFFF) return push_word((uint16_t)v);
    return {op(6, 30), lo((uint32_t)v), hi((uint32_t)v)};
}
inline Words load_kind(int kind, std::initializer_list<uint16_t> ext = {}) {
    Words w{op(6, (uint32_t)kind)};
    w.insert(w.end(), ext.begin(), ext.end());
    return w;
}
inline Words store(int v) { return {op(13, (uint32_t)v)}; }
inline Words load_local(int i) { return {op(17, (uint32_t)i)}; }
inline Words store_local(int i) { return {op(18, (uint32_t)i)}; }
inline Words load_global(int i) { return {op(19, (uint32_t)i)}; }
inline Words store_global(int i) { return {op(20, (uint32_t)i)}; }
inline Words equal() { return {op(8, 0)}; }
inline Words fetch() { return {op(7, 0)}; }

// Subcodes 1-127 through opcode 11, 128 and up through opcode 21.
inline Words sub(int code) { return {code < 128 ? op(11, (uint32_t)code) : op(21, (uint32_t)(code - 128))}; }
inline Words sub21(int low7) { return {op(21, (uint32_t)low7)}; }

// Jump (12) or gosub (5): the state delta, the next state (63 and above
// through the escape word), and a column word when `column` is not negative.
inline Words transfer(int opcode, int next_state, int delta = 0, int column = -1) {
    const bool wide_delta = delta < -3 || delta > 3;
    const bool wide_state = next_state >= 63 || next_state < 0;
    Words w{op(opcode, (uint32_t)(wide_state ? 63 : next_state) | (column >= 0 ? 1u << 6 : 0) |
                           ((uint32_t)(wide_delta ? 4 : delta & 7) << 7))};
    if (wide_delta) w.push_back((uint16_t)delta);
    if (wide_state) w.push_back((uint16_t)next_state);
    if (column >= 0) w.push_back((uint16_t)column);
    return w;
}
inline Words jump(int next_state, int delta = 0, int column = -1) { return transfer(12, next_state, delta, column); }
inline Words gosub(int next_state, int delta = 0, int column = -1) { return transfer(5, next_state, delta, column); }

// Conditional transfer: per branch a mode (1 jump, 2 gosub, 0 none) with
// the state of its cell and a column (negative: no column word).
struct Branch {
    int mode = 0, state = 0, column = -1;
};
inline Words branch(Branch t, Branch f) {
    Words w{op(9, (uint32_t)((t.column >= 0) << 4 | (t.mode & 3) << 5 | (f.column >= 0) << 7 | (f.mode & 3) << 8))};
    if (t.mode) w.push_back((uint16_t)t.state);
    if (t.column >= 0) w.push_back((uint16_t)t.column);
    if (f.mode) w.push_back((uint16_t)f.state);
    if (f.column >= 0) w.push_back((uint16_t)f.column);
    return w;
}

// Table transfer: entries of a 32-bit key and the target cell.
struct TableEntry {
    uint32_t key;
    uint16_t state;
    uint8_t column;
};
inline Words table(std::initializer_list<TableEntry> entries) {
    Words w{op(16, 0), (uint16_t)entries.size()};
    for (const TableEntry &e : entries) {
        const uint32_t w32 = (uint32_t)e.state << 8 | e.column;
        w.insert(w.end(), {lo(e.key), hi(e.key), lo(w32), hi(w32)});
    }
    return w;
}

// Switch action (opcodes 1, 15, 22): action 0 none or 1-3, target mode
// 0-3 (3: the target word), value mode 0-3 (2: the immediate).
inline Words switch_action(int opcode, int action, int target_mode, int value_mode, uint16_t target = 0,
                           uint32_t value = 0) {
    Words w{op(opcode, (uint32_t)(action | target_mode << 2 | value_mode << 4))};
    if (target_mode == 3) w.push_back(target);
    if (value_mode == 2) {
        w.push_back(lo(value));
        if (opcode != 1) w.push_back(hi(value));
    }
    return w;
}

// Host request (opcode 2) with a value 0-6, or through its escape word.
inline Words request(uint16_t value) {
    if (value <= 6) return {op(2, 1u | (uint32_t)value << 3)};
    return {op(2, 1u | 7u << 3), value};
}

// Teleporter copy (opcodes 4 and 14): two operands by mode (2: immediate).
inline Words teleporter(int opcode, int mode1, int mode2, std::initializer_list<uint16_t> immediates = {}) {
    Words w{op(opcode, (uint32_t)(mode1 | mode2 << 2))};
    w.insert(w.end(), immediates.begin(), immediates.end());
    return w;
}

}  // namespace gktest::dsa
