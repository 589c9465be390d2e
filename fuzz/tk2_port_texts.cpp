// Feeds arbitrary bytes to title C's ported text routines: the bytes are
// decoded as a graphics-data text entry (plain and scrambled), copied as a
// literal, wrapped into hint lines from every start until the text ends,
// measured, placed, searched, copied and appended, and their first words
// formatted as numbers. Every target stays ended inside its size and the
// hint lines always move forward.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "tk2/unwired/tk2_port_text.h"

namespace {

void ended_inside(const char *target, size_t size) {
    if (!std::memchr(target, 0, size)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) return 0;
    const uint8_t control = data[0];
    const uint16_t width = (uint16_t)(data[1] * 3);
    const size_t target_size = 1 + data[2] % 160;
    const uint8_t *body = data + 3;
    const size_t body_size = size - 3;

    std::vector<char> target(target_size);
    for (int scrambled = 0; scrambled < 2; ++scrambled) {
        Tk2PortLiteralReceipt r{};
        tk2_v1_wmproject_decode_gdat_text_literal(body, body_size, scrambled, target.data(),
                                                  target.size(), &r);
        ended_inside(target.data(), target.size());
        if (r.copied >= target_size || r.length > TK2_PORT_TEXT_LIMIT) std::abort();
    }

    const std::string text(reinterpret_cast<const char *>(body), body_size);  // ends at its first 0
    const char *t = text.c_str();
    const size_t length = std::strlen(t);
    Tk2PortLiteralReceipt lit{};
    tk2_v1_wmproject_format_wmstr_literal(t, target.data(), target.size(), &lit);
    ended_inside(target.data(), target.size());

    uint32_t start = 0;
    for (int lines = 0; start < length && lines <= (int)length; ++lines) {
        Tk2PortHintReceipt h{};
        if (tk2_v1_wmproject_split_hint_line(t, (uint16_t)start, width, target.data(), target.size(), &h) != 1) std::abort();
        ended_inside(target.data(), target.size());
        if (h.width_used > width && width >= 6) std::abort();
        if (h.next_start <= start) {
            // Only a line that takes nothing at all may stay put: no room
            // for a character, or a width below one character.
            if (target_size > 1 && width >= 6) std::abort();
            break;
        }
        start = h.next_start;
    }

    Tk2PortMetricsReceipt m{};
    tk2_v1_wmproject_query_str_metrics(t, &m);
    if (m.length > TK2_PORT_TEXT_LIMIT) std::abort();
    Tk2PortStringPlan plan{};
    tk2_v1_wmproject_plan_draw_string(control, width, (int16_t)width, (int16_t)control, control,
                                      (uint16_t)(control << 8), t, &plan);

    Tk2PortStrlenReceipt len{};
    if (tk2_v1_wmproject_wm_strlen(t, &len) != (uint16_t)length) std::abort();
    const std::string pattern = text.substr(0, length).substr(length / 2, 3);
    Tk2PortStrstrReceipt find{};
    if (tk2_v1_wmproject_wm_strstr(t, pattern.c_str(), &find) != (pattern.empty() ? 0 : 1)) std::abort();
    std::vector<char> copy(target_size, 'X');
    Tk2PortStrcpyReceipt cpy{};
    if (tk2_v1_wmproject_wm_strcpy(copy.data(), copy.size(), t, &cpy) == 1) ended_inside(copy.data(), copy.size());
    if (control & 1) copy.back() = 'X';  // sometimes an unended target
    Tk2PortStrcatReceipt cat{};
    if (tk2_v1_wmproject_wm_strcat(copy.data(), copy.size(), t, &cat) == 1) ended_inside(copy.data(), copy.size());

    const int32_t value = (int32_t)(gk_le16(data) | (uint32_t)gk_le16(data + 2) << 16);
    Tk2PortLtoaReceipt ltoa{};
    tk2_v1_wmproject_ltoa10(value, target.data(), target.size(), &ltoa);
    ended_inside(target.data(), target.size());
    Tk2PortNumberReceipt n{};
    tk2_v1_wmproject_fmt_num((uint32_t)value, control & 2, (uint16_t)(control >> 2), &n);
    if (!std::memchr(n.text, 0, sizeof n.text) || std::strlen(n.text) > 4) std::abort();
    return 0;
}
