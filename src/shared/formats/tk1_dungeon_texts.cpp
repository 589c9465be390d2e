/*
 * Turns dungeon text, packed as three five-bit codes to a 16-bit word, into C strings. A
 * CodeReader hands out the codes, put_code translates each one, and a TextOut collects the bytes
 * within a fixed room. The single-text functions check their input and share decode_text, which
 * picks the word table and separator by kind of text. The table function instead splits a whole
 * block of words at its end codes and allocates a string for each text.
 */
#include "shared/formats/tk1_dungeon_texts.h"

#include <cstdlib>
#include <cstring>

#include "shared/formats/tk1_dungeon_things.h"

namespace {

enum : int {
    kCodeSpace = 26,
    kCodeFullStop = 27,
    kCodeSeparator = 28,
    kCodeSymbol = 29,
    kCodeWord = 30,
    kCodeEnd = 31,
};

// A table entry is at most four bytes; a zero length means nothing.
struct TextEntry {
    uint8_t length;
    uint8_t bytes[4];
};

const TextEntry kInscriptionWords[10] = {
    {1, {0x1C}},
    {1, {0x1D}},
    {4, {0x13, 0x07, 0x04, 0x1A}},
    {4, {0x18, 0x0E, 0x14, 0x1A}},
    {1, {0x1E}},
    {1, {0x1F}},
    {1, {0x20}},
    {1, {0x21}},
    {1, {0x22}},
    {1, {0x23}},
};

// Serves scrolls and the text table as well as messages; only inscriptions use the other table.
const TextEntry kMessageWords[10] = {
    {1, {'x'}}, {1, {'y'}}, {4, {'T', 'H', 'E', ' '}}, {4, {'Y', 'O', 'U', ' '}}, {1, {'z'}},
    {1, {'{'}}, {1, {'|'}}, {1, {'}'}},                {1, {'~'}},                {1, {0x7F}},
};

// Codes 0-23 give 'a' to 'x' and 24-31 give '0' to '7', so code 26 becomes '2'.
TextEntry symbol_entry(int code) {
    TextEntry e{1, {0}};
    e.bytes[0] = code < 24 ? (uint8_t)('a' + code) : (uint8_t)('0' + code - 24);
    return e;
}

// Codes 10 to 31 have no entry and add nothing to the text, though the code is still used up.
TextEntry word_entry(const TextEntry *table, int code) {
    return code < 10 ? table[code] : TextEntry{0, {0}};
}

// Reads codes three to a word, using every word up before the next.
struct CodeReader {
    const uint16_t *words;
    int count;
    int word;
    int position;  // 0-2 within the word

    bool more() const { return word < count; }
    // Codes run from the high bits down, with shifts of 10, 5 and 0, and bit 15 is ignored. The
    // word 0x1D1F yields 7, 8 and 31, which is "HI" and the end. Call it only while more() is
    // true, as it does not check the bounds itself.
    int next() {
        int code = (words[word] >> (10 - 5 * position)) & 31;
        if (++position == 3) {
            position = 0;
            ++word;
        }
        return code;
    }
};

// Appends within the room before the terminator.
struct TextOut {
    char *out;
    int size;
    int length;

    // One byte is held back for the terminator: a size of 4 takes three characters. Later bytes
    // are dropped, so a word entry can be cut in the middle.
    bool room() const { return length < size - 1; }
    void put(uint8_t byte) {
        if (room()) out[length++] = (char)byte;
    }
    void put(const TextEntry &entry) {
        for (int i = 0; i < entry.length; ++i) put(entry.bytes[i]);
    }
};

// One code into the text: a letter, space, full stop or separator, or the
// symbol or word an escape code selects. False for any other code (the end
// of a text); *escape carries an escape code over to the next call.
bool put_code(TextOut *text, int code, int *escape, const TextEntry *word_table,
              uint8_t separator) {
    // A pending escape is dealt with before anything else, so the code after it is never taken as
    // a space, separator or end. After kCodeSymbol, even 31 is a character, '7'.
    if (*escape) {
        text->put(*escape == kCodeSymbol ? symbol_entry(code) : word_entry(word_table, code));
        *escape = 0;
    } else if (code < kCodeSpace) {
        text->put((uint8_t)('A' + code));
    } else if (code == kCodeSpace) {
        text->put(' ');
    } else if (code == kCodeFullStop) {
        text->put('.');
    } else if (code == kCodeSeparator) {
        text->put(separator);
    } else if (code == kCodeSymbol || code == kCodeWord) {
        *escape = code;
    } else {
        return false;
    }
    return true;
}

void put_empty(char *out, int out_size) {
    if (out && out_size >= 1) out[0] = '\0';
}

int decode_text(const uint16_t *words, int word_count, int offset, int kind, char *out,
                int out_size) {
    const TextEntry *word_table = kind == TK1_TEXT_INSCRIPTION ? kInscriptionWords : kMessageWords;
    uint8_t separator = kind == TK1_TEXT_INSCRIPTION ? 0x80 : kind == TK1_TEXT_MESSAGE ? ' ' : '\n';
    TextOut text{out, out_size, 0};
    // The leading newline counts towards the room. With an out_size of 2 it fills the buffer, and
    // no code is read.
    if (kind == TK1_TEXT_MESSAGE) text.put('\n');
    if (text.room()) {
        CodeReader reader{words, word_count, offset, 0};
        int escape = 0;
        while (text.room() && reader.more()) {
            if (!put_code(&text, reader.next(), &escape, word_table, separator)) break;
        }
        // The closing byte is added even if the words ran out without an end code, but is dropped
        // when the buffer is full.
        if (kind == TK1_TEXT_INSCRIPTION) text.put(0x81);
    }
    out[text.length] = '\0';
    return text.length;
}

int text_kind(int flags) {
    int kind = flags & ~TK1_TEXT_FORCE_VISIBLE;
    return kind == TK1_TEXT_INSCRIPTION || kind == TK1_TEXT_MESSAGE ? kind : TK1_TEXT_SCROLL;
}

}  // namespace

// Returns the length written, 0 with an empty string for a hidden text that is not forced visible,
// or -1 for bad arguments or an offset past the words. Callers can thus tell a hidden text from a
// failure.
int F0508_DUNGEON_DecodeTextStringThing_Compat(const Tk1DungeonThings *things, int index, int flags,
                                               char *out, int out_size) {
    if (!out || out_size < 2 || !things || !things->text_strings || !things->text_words ||
        index < 0 || index >= things->text_string_count) {
        put_empty(out, out_size);
        return -1;
    }
    const Tk1ThingTextString &record = things->text_strings[index];
    if (!record.visible && !(flags & TK1_TEXT_FORCE_VISIBLE)) {
        out[0] = '\0';
        return 0;
    }
    if (record.text_offset >= things->text_word_count) {
        out[0] = '\0';
        return -1;
    }
    return decode_text(things->text_words, things->text_word_count, record.text_offset,
                       text_kind(flags), out, out_size);
}

int F0509_DUNGEON_DecodeScrollText_Compat(const Tk1DungeonThings *things, int scroll_index,
                                          char *out, int out_size) {
    if (!things || !things->scrolls || scroll_index < 0 || scroll_index >= things->scroll_count) {
        put_empty(out, out_size);
        return -1;
    }
    return F0508_DUNGEON_DecodeTextStringThing_Compat(
        things, things->scrolls[scroll_index].text_string_index,
        TK1_TEXT_FORCE_VISIBLE | TK1_TEXT_SCROLL, out, out_size);
}

int F0507_DUNGEON_DecodeTextAtOffset_Compat(const uint16_t *words, int word_count, int offset,
                                            char *out, int out_size) {
    if (!words || !out || out_size < 2 || offset < 0 || offset >= word_count) {
        put_empty(out, out_size);
        return -1;
    }
    return decode_text(words, word_count, offset, TK1_TEXT_SCROLL, out, out_size);
}

// Overwrites the table without freeing it, so an old one must be released first. It returns 0 with
// no texts if the words hold no end code or memory runs out; otherwise the caller frees the result
// with F0506_DUNGEON_FreeTextTable_Compat.
int F0506_DUNGEON_DecodeTextTable_Compat(const uint16_t *words, int word_count, Tk1TextTable *table) {
    if (!table) return 0;
    table->count = 0;
    table->texts = nullptr;
    if (!words || word_count <= 0) return 0;
    // This counts every 31, including one that follows an escape and so ends nothing. The total is
    // therefore an upper limit for the number of texts, enough to size the array.
    int ends = 0;
    for (int w = 0; w < word_count; ++w) {
        for (int p = 0; p < 3; ++p) {
            if (((words[w] >> (10 - 5 * p)) & 31) == kCodeEnd) ++ends;
        }
    }
    if (ends == 0) return 0;
    table->texts = static_cast<char **>(std::calloc((size_t)ends, sizeof(char *)));
    if (!table->texts) return 0;

    char work[TK1_TEXT_TABLE_ENTRY_SIZE];
    TextOut text{work, (int)sizeof work, 0};
    CodeReader reader{words, word_count, 0, 0};
    int escape = 0;
    while (table->count < ends && reader.more()) {
        // The next text starts at the very next code, even within the same word. A text longer
        // than the work buffer is cut, but its codes are still read up to its end. Codes after the
        // last end are dropped.
        if (put_code(&text, reader.next(), &escape, kMessageWords, '\n')) continue;
        work[text.length] = '\0';
        char *copy = static_cast<char *>(std::malloc((size_t)text.length + 1));
        if (!copy) {
            F0506_DUNGEON_FreeTextTable_Compat(table);
            return 0;
        }
        std::memcpy(copy, work, (size_t)text.length + 1);
        // The count rises only once the string is stored, so a cleanup after a later failure frees
        // exactly the strings that exist.
        table->texts[table->count++] = copy;
        text.length = 0;
    }
    return 1;
}

void F0506_DUNGEON_FreeTextTable_Compat(Tk1TextTable *table) {
    if (!table) return;
    for (int i = 0; table->texts && i < table->count; ++i) std::free(table->texts[i]);
    std::free(table->texts);
    table->texts = nullptr;
    table->count = 0;
}
