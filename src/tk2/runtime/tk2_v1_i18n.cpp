/*
 * Keeps interface texts for several locales in an overlay that owns two heap blocks, a table of
 * entries and a text buffer the entries point into by offset. Both English loaders replace the
 * whole contents, while the locale loader appends, so English has to be loaded before other
 * locales. Queries look in the chosen locale first and then in English. An overlay must be
 * initialised before its first load, because the loaders free or resize whatever pointers it
 * holds.
 */
#include "tk2/runtime/tk2_v1_i18n.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/runtime/tk2_v1_i18n_builtin.h"

namespace {

// The position in this list is the locale number, so its order must match the locale constants.
// Looking up a code and parsing it back rely on that.
const char *const kLocaleCodes[TK2_LOCALE_COUNT] = {"ja", "en", "de", "fr", "es", "it", "pt",
                                                    "nl", "sv", "da", "no", "fi", "pl", "cs",
                                                    "hu", "ro", "hr", "sk", "ru", "zh"};

constexpr uint32_t kFirstBuffer = 8192;

struct TextKey {
    uint8_t category, index, entry;
    uint32_t size;
};

// Opens the graphics data, tells whether its texts are scrambled and lists
// the first present text entry of every key.
struct GdatTexts {
    Tk2GdatLoader loader{};
    bool open = false;
    bool scrambled = false;
    std::vector<TextKey> keys;

    // If the data cannot be opened, open stays false and the destructor leaves the loader alone.
    GdatTexts(const uint8_t *bytes, size_t size) {
        if (!bytes || size == 0 || tk2_v1_asset_loader_init(&loader, bytes, size) != 0) return;
        open = true;
        uint16_t flags = 0;
        if (tk2_v1_query_gdat_entry_data_index(&loader, 0, 0, TK2_GDAT_TYPE_WORD, 0, &flags) && (flags & 8))
            scrambled = true;
        Tk2GdatCursor cursor = {0, 0, 240, -1, 5, -1};
        Tk2GdatEntryDescriptor d;
        std::unordered_set<uint32_t> seen;
        for (;;) {
            // A record whose entry is not stored answers 0 but moves the
            // cursor on; only the end of the records ends the listing.
            const uint16_t before = cursor.position;
            if (tk2_v1_query_next_gdat_entry(&loader, &cursor, &d) != 1) {
                if (cursor.position >= loader.record_count || cursor.position <= before) break;
                continue;
            }
            if (!d.found || !d.has_data || d.type != 5) continue;
            // Category, index and entry are packed into one number for the duplicate test: 1, 2
            // and 3 give 0x010203. Later records with the same key are dropped.
            const uint32_t key = (uint32_t)d.category << 16 | (uint32_t)d.index << 8 | d.sub;
            if (!seen.insert(key).second) continue;
            keys.push_back({d.category, d.index, d.sub, d.size});
        }
    }
    ~GdatTexts() {
        if (open) tk2_v1_asset_loader_free(&loader);
    }
    // A copy would free the same loader a second time.
    GdatTexts(const GdatTexts &) = delete;
    GdatTexts &operator=(const GdatTexts &) = delete;

    // The stored text of a key, when it still has the listed length.
    const uint8_t *text(const TextKey &k) const {
        uint64_t n = 0;
        const uint8_t *p = tk2_v1_asset_load_typed_sized(&loader, k.category, k.index, 5, k.entry, &n);
        // Callers reserve room from the listed size, so a text of another length is refused. The
        // upper limit fits the 16-bit length field of an entry.
        if (!p || n < 1 || n > 65535 || n != k.size) return nullptr;
        return p;
    }

    // Byte i of a scrambled text is stored as NOT(plain + i).
    void copy(uint8_t *to, const uint8_t *from, uint32_t n) const {
        // Undoes the scrambling: 65 at position 2 is stored as 188, whose complement 67 less 2
        // gives 65 again. The target needs n + 1 bytes, for the closing zero.
        for (uint32_t i = 0; i < n; ++i) to[i] = scrambled ? (uint8_t)(~from[i] - i) : from[i];
        to[n] = 0;
    }
};

// Works on an empty overlay too, since freeing null does nothing. The valid flag and locale are
// left to the caller.
void free_tables(Tk2I18nOverlay *o) {
    std::free(o->entries);
    std::free(o->buffer);
    o->entries = nullptr;
    o->buffer = nullptr;
    o->count = 0;
    o->used = 0;
    o->capacity = 0;
}

// The first match wins, so a locale's text loaded earlier hides one appended later under the same
// key.
const Tk2I18nEntry *find(const Tk2I18nOverlay *o, int category, int index, int entry, int locale) {
    for (uint32_t i = 0; i < o->count; ++i) {
        const Tk2I18nEntry &e = o->entries[i];
        if (e.category == category && e.index == index && e.entry == entry && e.locale == locale) return &e;
    }
    return nullptr;
}

}  // namespace

int tk2_v1_i18n_init(Tk2I18nOverlay *o) {
    if (!o) return 0;
    std::memset(o, 0, sizeof *o);
    o->locale = TK2_LOCALE_ENGLISH;
    return 1;
}

void tk2_v1_i18n_destroy(Tk2I18nOverlay *o) {
    if (!o) return;
    free_tables(o);
    std::memset(o, 0, sizeof *o);
}

int tk2_v1_i18n_set_locale(Tk2I18nOverlay *o, int locale) {
    if (!o || locale < 0 || locale >= TK2_LOCALE_COUNT) return 0;
    o->locale = locale;
    return 1;
}

int tk2_v1_i18n_load_builtin_english_overlay(Tk2I18nOverlay *o) {
    if (!o) return 0;
    uint64_t total = 0;
    for (const Tk2BuiltinText &t : g_builtin_english_text) total += std::strlen(t.text) + 1;
    if (total >= 0xFFFFFFFFu) return 0;
    // The old tables go before the new ones are allocated, so a failed allocation leaves the
    // overlay empty and marked invalid.
    free_tables(o);
    o->entries = static_cast<Tk2I18nEntry *>(std::calloc(TK2_BUILTIN_ENGLISH_ROWS, sizeof(Tk2I18nEntry)));
    o->buffer = static_cast<uint8_t *>(std::malloc((size_t)total));
    if (!o->entries || !o->buffer) {
        free_tables(o);
        o->valid = 0;
        return 0;
    }
    uint32_t at = 0;
    for (int i = 0; i < TK2_BUILTIN_ENGLISH_ROWS; ++i) {
        const Tk2BuiltinText &t = g_builtin_english_text[i];
        const uint32_t n = (uint32_t)std::strlen(t.text) + 1;
        o->entries[i] = {t.category, t.index, t.entry, TK2_LOCALE_ENGLISH, (uint16_t)n, at};
        std::memcpy(o->buffer + at, t.text, n);
        at += n;
    }
    o->valid = 1;
    o->locale = TK2_LOCALE_ENGLISH;
    o->count = TK2_BUILTIN_ENGLISH_ROWS;
    o->used = o->capacity = (uint32_t)total;
    return 1;
}

// Builds the new tables aside and swaps them in only once every text is copied. One unreadable
// text fails the whole load and leaves the overlay as it was. The chosen locale is not changed.
int tk2_v1_i18n_load_english_overlay(Tk2I18nOverlay *o, const uint8_t *bytes, size_t size) {
    if (!o) return 0;
    GdatTexts g(bytes, size);
    // The entry count is kept in 16 bits, hence the limit of 65535 keys.
    if (!g.open || g.keys.empty() || g.keys.size() > 65535) return 0;
    uint64_t total = 0;
    for (const TextKey &k : g.keys) total += (uint64_t)k.size + 1;
    if (total >= 0xFFFFFFFFu) return 0;
    uint64_t capacity = kFirstBuffer;
    while (capacity < total) capacity *= 2;
    // Doubling can pass the 32-bit capacity field although the total still fits. The exact total
    // is used then.
    if (capacity > 0xFFFFFFFFu) capacity = total;
    auto *entries = static_cast<Tk2I18nEntry *>(std::calloc(g.keys.size(), sizeof(Tk2I18nEntry)));
    auto *buffer = static_cast<uint8_t *>(std::malloc((size_t)capacity));
    if (!entries || !buffer) {
        std::free(entries);
        std::free(buffer);
        return 0;
    }
    uint32_t at = 0;
    for (size_t i = 0; i < g.keys.size(); ++i) {
        const TextKey &k = g.keys[i];
        const uint8_t *p = g.text(k);
        if (!p) {
            std::free(entries);
            std::free(buffer);
            return 0;
        }
        g.copy(buffer + at, p, k.size);
        entries[i] = {k.category, k.index, k.entry, TK2_LOCALE_ENGLISH, (uint16_t)k.size, at};
        at += k.size + 1;
    }
    // This also drops the texts of other locales loaded earlier.
    free_tables(o);
    o->entries = entries;
    o->buffer = buffer;
    o->count = (uint16_t)g.keys.size();
    o->used = at;
    o->capacity = (uint32_t)capacity;
    o->valid = 1;
    return 1;
}

// Appends the texts of one locale without selecting it, so queries use them only after the locale
// is set.
int tk2_v1_i18n_load_locale_overlay(Tk2I18nOverlay *o, int locale, const uint8_t *bytes, size_t size) {
    if (!o || locale < 0 || locale >= TK2_LOCALE_COUNT) return 0;
    if (o->count > 0 && (!o->entries || !o->buffer)) return 0;
    GdatTexts g(bytes, size);
    if (!g.open || g.keys.empty()) return 0;
    // Only as many keys are taken as the 16-bit entry count still has room for. The rest are
    // ignored.
    const size_t room = 65535u - o->count;
    const size_t wanted = g.keys.size() < room ? g.keys.size() : room;
    if (wanted == 0) return 0;
    auto *entries =
        static_cast<Tk2I18nEntry *>(std::realloc(o->entries, (o->count + wanted) * sizeof(Tk2I18nEntry)));
    if (!entries) return 0;
    // The new pointer is stored at once, because realloc may have moved the block and the old one
    // must not be used after that, even if the load fails later.
    o->entries = entries;
    uint32_t added = 0;
    for (size_t i = 0; i < wanted; ++i) {
        const TextKey &k = g.keys[i];
        const uint8_t *p = g.text(k);
        // The original kept an entry whose text was missing, with its length
        // but at the current offset, and counted it even after the buffer
        // could not grow: a query then read past the stored text. Such an
        // entry is left out here, and the query falls back to English.
        if (!p) continue;
        const uint64_t need = (uint64_t)o->used + k.size + 1;
        if (need > o->capacity || !o->buffer) {
            uint64_t capacity = o->capacity ? o->capacity : kFirstBuffer;
            while (capacity < need) capacity *= 2;
            // If the buffer cannot grow, the loop ends and the texts appended so far are kept.
            if (capacity > 0xFFFFFFFFu) break;
            auto *grown = static_cast<uint8_t *>(std::realloc(o->buffer, (size_t)capacity));
            if (!grown) break;
            o->buffer = grown;
            o->capacity = (uint32_t)capacity;
        }
        g.copy(o->buffer + o->used, p, k.size);
        o->entries[o->count + added] = {k.category, k.index, k.entry, (uint8_t)locale, (uint16_t)k.size, o->used};
        o->used += k.size + 1;
        ++added;
    }
    // The count has not been raised yet, so a load that adds nothing leaves the earlier entries as
    // they were.
    if (added == 0) return 0;
    o->count = (uint16_t)(o->count + added);
    o->valid = 1;
    return 1;
}

// The returned pointer lies inside the overlay's buffer. A later load may move or free it, and
// destroying the overlay frees it.
const uint8_t *tk2_v1_i18n_query_text(const Tk2I18nOverlay *o, int category, int index, int entry,
                                      uint32_t *out_length) {
    if (out_length) *out_length = 0;
    if (!o || !o->valid || !o->entries || !o->buffer || o->locale < 0 || o->locale >= TK2_LOCALE_COUNT)
        return nullptr;
    const Tk2I18nEntry *e = find(o, category, index, entry, o->locale);
    if (!e && o->locale != TK2_LOCALE_ENGLISH) e = find(o, category, index, entry, TK2_LOCALE_ENGLISH);
    // An entry reaching past the used part of the buffer counts as not found.
    if (!e || (uint64_t)e->offset + e->length > o->used) return nullptr;
    if (out_length) *out_length = e->length;
    return o->buffer + e->offset;
}

const char *tk2_v1_i18n_locale_code(int locale) {
    if (locale < 0 || locale >= TK2_LOCALE_COUNT) return "en";
    return kLocaleCodes[locale];
}

// Codes must match exactly, including case, and anything unknown gives English. A result of
// English therefore does not prove that the code was recognised.
int tk2_v1_i18n_parse_locale(const char *code) {
    if (!code) return TK2_LOCALE_ENGLISH;
    for (int i = 0; i < TK2_LOCALE_COUNT; ++i)
        if (std::strcmp(code, kLocaleCodes[i]) == 0) return i;
    return TK2_LOCALE_ENGLISH;
}
