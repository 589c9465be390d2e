// Arbitrary graphics data as the English and a further language's text
// source of title C's text overlay; every key loaded is asked for in both
// locales and must answer a text inside the stored bytes. The size bands
// need megabytes, so the input's bytes after the first are placed at the
// head of a zero-filled file of the smallest accepted size.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tk2/runtime/tk2_v1_i18n.h"

namespace {

void query_all(const Tk2I18nOverlay &o) {
    for (uint32_t i = 0; i < o.count; ++i) {
        const Tk2I18nEntry e = o.entries[i];
        uint32_t n = 0;
        const uint8_t *p = tk2_v1_i18n_query_text(&o, e.category, e.index, e.entry, &n);
        if (!p) std::abort();  // a loaded key answers at least its English text
        if (p < o.buffer || (uint64_t)(p - o.buffer) + n > o.used) std::abort();
        volatile uint8_t sink = n ? p[n - 1] : 0;
        (void)sink;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    static std::vector<uint8_t> file(2097152, 0);
    const bool big_band = data[0] & 1;
    const int locale = (data[0] >> 1) % 21;  // 20 is refused
    const size_t head = std::min(size - 1, file.size());
    std::memcpy(file.data(), data + 1, head);
    const size_t file_size = big_band ? 1048576 : file.size();

    Tk2I18nOverlay o;
    tk2_v1_i18n_init(&o);
    if (data[0] & 0x80) tk2_v1_i18n_load_builtin_english_overlay(&o);
    tk2_v1_i18n_load_english_overlay(&o, file.data(), file_size);
    tk2_v1_i18n_load_locale_overlay(&o, locale, file.data(), file_size);
    for (int l : {locale % 20, TK2_LOCALE_ENGLISH}) {
        tk2_v1_i18n_set_locale(&o, l);
        query_all(o);
    }
    tk2_v1_i18n_destroy(&o);
    std::memset(file.data(), 0, head);
    return 0;
}
