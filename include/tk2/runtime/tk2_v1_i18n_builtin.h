// The built-in English text table of title C's text overlay.
#pragma once
#include <cstdint>

inline constexpr int TK2_BUILTIN_ENGLISH_ROWS = 339;

struct Tk2BuiltinText {
    uint8_t category, index, entry;
    const char *text;
};

extern const Tk2BuiltinText g_builtin_english_text[TK2_BUILTIN_ENGLISH_ROWS];
