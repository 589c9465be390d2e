// Fuzzes the title A text rules that take texts from data files, catalogues
// and saves: the object-name loader, the message-area printers, the catalogue
// template expansion, the scroll text measurement and encoding and the log
// filter. The first input byte picks the road; the rest is split at 0x01
// bytes into up to five texts where a road needs several:
//   0  object-name text of the remaining bytes
//   1  message printers (texts: message, name template, champion name, two
//      spell-failure parts)
//   2  template expansion (texts: template, champion, skill; the second
//      input byte is the buffer size)
//   anything else: scroll measurement and encoding, and the log filter
// The records' bounds are checked after every step.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tk1/rules/tk1_message_area.h"
#include "tk1/rules/tk1_message_log.h"
#include "tk1/rules/tk1_object_world.h"
#include "tk1/rules/tk1_scroll_text.h"

namespace {

std::vector<std::string> split(const uint8_t *data, size_t size) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0x01 && parts.size() < 5) {
            parts.emplace_back();
        } else {
            parts.back().push_back(static_cast<char>(data[i]));
        }
    }
    while (parts.size() < 5) parts.emplace_back();
    return parts;
}

// A text part as a C string, or null for an empty part at an odd index, so
// that missing arguments are fed too.
const char *arg(const std::vector<std::string> &parts, size_t i) {
    return parts[i].empty() && (i & 1) ? nullptr : parts[i].c_str();
}

void check_area(const Tk1V1TextArea &a) {
    if (a.cursor_row < 0 || a.cursor_row > 3) __builtin_trap();
    for (const Tk1V1TextRow &r : a.rows)
        if (strnlen(r.text, sizeof r.text) >= sizeof r.text) __builtin_trap();
    if (strnlen(a.scroll_text, sizeof a.scroll_text) >= sizeof a.scroll_text) __builtin_trap();
}

void object_names(const uint8_t *data, size_t size) {
    Tk1V1ObjectWorld world;
    TK1_V1_ObjectWorld_InitPc34Compat(&world);
    const int loaded = TK1_V1_ObjectWorld_LoadObjectNamesPc34Compat(&world, data, static_cast<int64_t>(size));
    for (int32_t i = 0; i < TK1_OBJECT_NAME_COUNT; ++i) {
        const char *name = TK1_V1_ObjectWorld_GetObjectNamePc34Compat(&world, i);
        if ((name != nullptr) != (loaded == 1)) __builtin_trap();
        if (name) (void)std::strlen(name);
    }
    // A second load from a later offset either replaces all names or none.
    if (size > 1) {
        const char *before = TK1_V1_ObjectWorld_GetObjectNamePc34Compat(&world, 0);
        const int again = TK1_V1_ObjectWorld_LoadObjectNamesPc34Compat(&world, data + 1, static_cast<int64_t>(size - 1));
        if (!again && TK1_V1_ObjectWorld_GetObjectNamePc34Compat(&world, 0) != before) __builtin_trap();
    }
    TK1_V1_ObjectWorld_CleanupPc34Compat(&world);
}

void printers(const uint8_t *data, size_t size) {
    const std::vector<std::string> p = split(data, size);
    Tk1V1TextArea a;
    tk1_v1_text_init(&a);
    const int32_t colour = size ? data[0] & 15 : 0;
    tk1_v1_text_print_message(&a, colour, p[0].c_str());
    check_area(a);
    tk1_v1_text_print_localized_message(&a, 10, colour, 1, arg(p, 1));
    check_area(a);
    tk1_v1_text_print_message_after_replacements_f0381(&a, 20, p[1].c_str(), arg(p, 2));
    check_area(a);
    tk1_v1_text_print_spell_failure_f0410(&a, 30, colour, static_cast<int32_t>(size & 1), p[3].c_str(),
                                          arg(p, 4), arg(p, 1), p[0].c_str());
    check_area(a);
    tk1_v1_text_show_scroll(&a, p[4].c_str(), 1, 2);
    tk1_v1_text_tick(&a, static_cast<int64_t>(size));
    check_area(a);
    if (tk1_v1_text_get_active_row_count(&a) > 4) __builtin_trap();
}

void expansion(const uint8_t *data, size_t size) {
    if (size < 1) return;
    const int32_t capacity = data[0];
    const std::vector<std::string> p = split(data + 1, size - 1);
    // Exactly the room given, so a write past it is caught.
    std::vector<char> buffer(capacity ? capacity : 1, 'Q');
    const int ok = tk1_v1_text_expand_l10n_template(p[0].c_str(), arg(p, 1), arg(p, 3), buffer.data(), capacity);
    if (capacity == 0) return;
    if (strnlen(buffer.data(), buffer.size()) >= buffer.size()) __builtin_trap();
    if (!ok && buffer[0] != 0) __builtin_trap();
}

void scroll_and_log(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    Tk1V1ScrollLayout layout;
    const int32_t count = tk1_v1_text_scroll_measure_layout(text.c_str(), &layout);
    if (count != tk1_v1_text_scroll_measure_layout(text.c_str(), nullptr)) __builtin_trap();
    if (count < 1 || layout.lines_stored < 0 || layout.lines_stored > TK1_SCROLL_MAX_LINES) __builtin_trap();
    if (layout.lines_stored > count) __builtin_trap();
    for (int32_t i = 0; i < layout.lines_stored; ++i)
        if (strnlen(layout.lines[i], TK1_SCROLL_LINE_BYTES) >= TK1_SCROLL_LINE_BYTES) __builtin_trap();
    std::vector<char> out(size / 2 + 1);
    const int32_t written = tk1_v1_text_scroll_encode_line(text.c_str(), out.data(), static_cast<int32_t>(out.size()));
    if (written < 0 || static_cast<size_t>(written) >= out.size() || out[written] != 0) __builtin_trap();

    const std::vector<std::string> p = split(data, size);
    const char *texts[5];
    const int32_t colours[5] = {1, 2, 3, 4, 5};
    for (size_t i = 0; i < 5; ++i) texts[i] = arg(p, i);
    Tk1V1LogRenderPlan plan;
    if (!TK1_V1_TextMessage_BuildLogRenderPlanPc34Compat(texts, colours, 5, &plan)) __builtin_trap();
    if (plan.used < 0 || plan.used > TK1_LOG_PLAN_ENTRIES) __builtin_trap();
    for (int32_t i = TK1_LOG_PLAN_ENTRIES - plan.used; i < TK1_LOG_PLAN_ENTRIES; ++i)
        if (!TK1_V1_TextMessage_IsPlayerFacingPc34Compat(plan.entries[i].text)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    switch (data[0]) {
    case 0: object_names(data + 1, size - 1); break;
    case 1: printers(data + 1, size - 1); break;
    case 2: expansion(data + 1, size - 1); break;
    default: scroll_and_log(data + 1, size - 1); break;
    }
    return 0;
}
