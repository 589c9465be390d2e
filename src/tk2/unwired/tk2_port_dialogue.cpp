/*
 * Holds small dialogue decisions and thin shims around host callbacks: collecting choices,
 * centring a picture, choosing a reported type, and passing on mouse, timer, blit and clean-up
 * calls. Each function clears its optional result before anything else and fills it as it goes, so
 * a refused call leaves the remaining fields at zero. No state is kept here between calls;
 * whatever lasts belongs to the caller, such as the vsync counter.
 */
#include "tk2/unwired/tk2_port_dialogue.h"

#include <cstring>

namespace {

// Zeroes the raw bytes, so Result has to be a plain data type.
template <class Result> void dialogue_clear(Result *r) {
    if (r) std::memset(static_cast<void *>(r), 0, sizeof *r);
}

// Returns 0 so that callers can refuse and report in one statement. It sets only one field and
// relies on the result having been cleared already.
int dialogue_missing(Tk2PortShimResult *r) {
    if (r) r->missing = 1;
    return 0;
}

// Common body of the timer and hide-mouse shims. A null service and a null handle are refused
// alike, and the service is then not called.
int dialogue_service(Tk2PortHandleFn service, void *handle, Tk2PortShimResult *r) {
    dialogue_clear(r);
    if (!service || !handle) return dialogue_missing(r);
    service(handle);
    if (r) {
        r->ran = 1;
        r->calls = 1;
        r->present = 1;
    }
    return 1;
}

}  // namespace

int tk2_v1_wmproject_0aaf_0067(int index, Tk2PortEntryTestFn test, Tk2PortWordQueryFn word,
                               void *context, Tk2PortChoiceSet *out, Tk2PortChoiceResult *result) {
    dialogue_clear(result);
    if (result) result->index = index;
    if (!test || !word || !out) {
        if (result) result->missing = 1;
        return 0;
    }
    // Reached only when all required pointers are given, so a refused call leaves the caller's set
    // as it was.
    std::memset(out, 0, sizeof *out);
    out->default_choice = -1;
    for (int j = 0; j < TK2_PORT_CHOICE_LIMIT; ++j) {
        uint16_t entry = 0;
        if (result) ++result->entries_tested;
        // Skipped entries leave no holes: count moves on only for kept ones, so values stays
        // packed while j keeps the source position.
        if (!test(context, TK2_PORT_DIALOGUE_CATEGORY, index, j, &entry) || entry == 0) continue;
        uint16_t w = 0;
        // The answer of the query is not looked at. If it writes nothing, w stays 0 and the entry
        // takes its own position j as its value.
        word(context, TK2_PORT_DIALOGUE_CATEGORY, index, 11, j, &w);
        // The low byte is the value and the high byte a default marker. For example 0x0205 gives
        // value 5 and default choice 2, while 0 at j = 3 gives value 3 and no default.
        const uint8_t value = (uint8_t)((w & 0xFF) ? (w & 0xFF) : j);
        out->values[out->count] = value;
        out->high_bytes[out->count] = (uint8_t)(w >> 8);
        // A later entry with a non-zero high byte replaces an earlier default, so the last one
        // wins. The default choice is the high byte itself, not the position in the list.
        if (w > 255) {
            out->default_choice = (int16_t)(w >> 8);
            out->default_value = value;
        }
        ++out->count;
    }
    out->columns = index == 135 ? 7 : out->count;
    // Still negative means that no entry named a default, because a high byte taken from w is
    // never below 0 here.
    if (out->count == 1 && out->default_choice < 0) out->default_choice = 1;
    if (result) {
        result->ran = 1;
        result->count = out->count;
        result->default_choice = out->default_choice;
        result->columns = out->columns;
    }
    return 1;
}

int tk2_v1_wmproject_0aaf_01db(int enabled, int b, int c, Tk2PortPictureSizeFn size,
                               void *context, uint64_t rect, int16_t e, int16_t f, int16_t *out_x,
                               int16_t *out_y, Tk2PortCentreResult *result) {
    dialogue_clear(result);
    // The two early exits count as having run although they return 0. They differ by branch, 2
    // here and 1 below, and neither writes the output coordinates.
    if (!enabled) {
        if (result) {
            result->ran = 1;
            result->branch = 2;
        }
        return 0;
    }
    if (b == 0) {
        if (result) {
            result->ran = 1;
            result->branch = 1;
        }
        return 0;
    }
    int16_t w = 0, h = 0;
    // The size query stands last in the test, so it is called only when its answer can be used. A
    // failed query is reported as missing too.
    if (!size || !out_x || !out_y || !size(context, 16, b, c, 0, &w, &h)) {
        if (result) result->missing = 1;
        return 0;
    }
    // The rectangle is packed as x, y, width and height from the lowest 16 bits up, and each part
    // is sign-extended. With x 10, width 100, a picture 40 wide and e 0, the result is 10 + 30 =
    // 40. A picture wider than the rectangle moves left of x.
    const int32_t x = (int16_t)(uint16_t)rect, y = (int16_t)(uint16_t)(rect >> 16);
    const int32_t width = (int16_t)(uint16_t)(rect >> 32), height = (int16_t)(uint16_t)(rect >> 48);
    *out_x = (int16_t)(x + (width - w) / 2 - e);
    *out_y = (int16_t)(y + (height - h) / 2 - f);
    if (result) {
        result->ran = 1;
        result->picture_width = w;
        result->picture_height = h;
        result->x = *out_x;
        result->y = *out_y;
    }
    return 1;
}

int tk2_v1_wmproject_0aaf_02f8(int type, int value, Tk2PortHasEntryFn has, void *context,
                               Tk2PortDialogueTypeResult *result) {
    dialogue_clear(result);
    if (result) {
        result->type = type;
        result->value = value;
    }
    if (!has) {
        if (result) result->missing = 1;
        return 0;
    }
    int reported = 0, plain = 0;
    // The cases are tried in order. Type 135 with a non-zero value falls through to the last case,
    // while type 14 with a non-zero value matches none and reports 0.
    if ((type == 135 || type == 14) && value == 0) {
        plain = 1;
        reported = type;
    } else if (type == 19 || type == 7) {
        // Both types are reported as 89 when the entry for 89 exists, and otherwise as themselves.
        reported = has(context, TK2_PORT_DIALOGUE_CATEGORY, 89, 1, 0) ? 89 : type;
    } else if (type != 0 && type != 14 && value != 0) {
        // Here the lookup uses index 0 and not the type: without that entry the type is reported
        // as 0.
        reported = has(context, TK2_PORT_DIALOGUE_CATEGORY, 0, 1, 0) ? type : 0;
    }
    if (result) {
        result->ran = 1;
        result->plain = (uint8_t)plain;
        result->reported = reported;
    }
    return reported;
}

int32_t tk2_v1_wmproject_event_loop_t1(int32_t passes, int32_t pending,
                                       Tk2PortEventLoopResult *result) {
    dialogue_clear(result);
    int counter = 0, reached = 0;
    for (int32_t i = 0; i < passes; ++i) {
        // The counter runs 0, 1, 2, 3, 0, ...: it has reached 3 on the
        // fourth pass.
        counter = i & 3;
        if (counter == 3) reached = 1;
    }
    // Only a positive pending value is dropped, and only once the fourth pass was reached. Pending
    // 5 stays 5 after three passes and becomes 0 after four; zero and negative values pass
    // unchanged.
    const int32_t reported = reached && pending > 0 ? 0 : pending;
    if (result) {
        result->ran = 1;
        result->passes = passes > 0 ? (uint32_t)passes : 0;
        // This is the counter of the last pass: six passes end at 1, and zero or negative passes
        // leave it at 0.
        result->counter = (uint8_t)counter;
        result->fourth_pass = (uint8_t)reached;
        result->pending = reported;
    }
    return reported;
}

// Returns at once after adding one to the caller's counter, which wraps to 0 after 4294967295.
int tk2_v1_wmproject_wait_for_vsync(uint32_t *counter, Tk2PortShimResult *result) {
    dialogue_clear(result);
    if (!counter) return dialogue_missing(result);
    ++*counter;
    if (result) {
        result->ran = 1;
        result->value = *counter;
    }
    return 1;
}

// The return value is 0 for every input; the outcome is only in the result.
int tk2_v1_wmproject_wft(uint32_t value, Tk2PortShimResult *result) {
    dialogue_clear(result);
    if (result) {
        result->ran = 1;
        result->value = value;
        result->was_zero = value == 0;
    }
    return 0;
}

// Calls the callbacks in a fixed order, each only if it is set and its handle is not null. The
// handle a goes to the first and then the second callback, so it must still be valid after the
// first returns.
int tk2_v1_wmproject_dtor_classify(void *a, void *p, void *b, void *c,
                                   const Tk2PortDtorCallbacks *callbacks, Tk2PortShimResult *result) {
    dialogue_clear(result);
    if (!callbacks) return dialogue_missing(result);
    uint8_t calls = 0;
    if (a && callbacks->first) {
        callbacks->first(a, p, b, c);
        calls |= 1;
    }
    if (a && callbacks->second) {
        callbacks->second(a);
        calls |= 2;
    }
    if (p && callbacks->third) {
        callbacks->third(p);
        calls |= 4;
    }
    if (b && callbacks->fourth) {
        callbacks->fourth(b);
        calls |= 8;
    }
    if (c && callbacks->fifth) {
        callbacks->fifth(c);
        calls |= 16;
    }
    if (result) {
        result->ran = 1;
        result->calls = calls;
        // These bits stand for handles, while those in calls stand for callbacks, so they do not
        // line up: p is 2 here, but its callback is 4 in calls.
        result->present = (uint8_t)((a ? 1 : 0) | (p ? 2 : 0) | (b ? 4 : 0) | (c ? 8 : 0));
    }
    return 1;
}

int tk2_v1_wmproject_set_mouse_classify(int32_t x, int32_t y, void *handle, Tk2PortMouseFn callback,
                                        Tk2PortShimResult *result) {
    dialogue_clear(result);
    // Doubled as unsigned because signed overflow would be undefined. The point 100, 60 is
    // forwarded as 200, 120.
    const int32_t host_x = (int32_t)((uint32_t)x * 2u), host_y = (int32_t)((uint32_t)y * 2u);
    const int forwarded = handle && callback;
    if (forwarded) callback(handle, host_x, host_y);
    if (result) {
        result->ran = 1;
        result->x = x;
        result->y = y;
        result->host_x = host_x;
        result->host_y = host_y;
        result->calls = (uint8_t)forwarded;
        result->present = (uint8_t)(handle != nullptr);
    }
    // The return is 1 even when nothing was forwarded; calls tells the two apart.
    return 1;
}

int tk2_v1_wmproject_vsync_classify(Tk2PortShimResult *result) {
    dialogue_clear(result);
    if (result) {
        result->ran = 1;
        result->value = 1;
    }
    return 1;
}

// Runs blit, present and release as a chain in which the last two are optional and depend on a
// non-zero blit answer. The source is only tested for null and is not passed on. The calls bits
// are 1, 2 and 4, so a full chain gives 7.
int tk2_v1_wmproject_stretchblit_classify(const void *source, void *target, uint32_t size,
                                          Tk2PortBlitFn blit, Tk2PortPresentFn present,
                                          Tk2PortReleaseFn release, Tk2PortShimResult *result) {
    dialogue_clear(result);
    if (!source || !blit) return dialogue_missing(result);
    const int32_t answer = blit(target, size);
    uint8_t calls = 1;
    int32_t presented = 0;
    if (answer) {
        if (present) {
            presented = present(target);
            calls |= 2;
        }
        if (release) {
            // Gets the answer of present, or 0 when there is no present callback.
            release(presented);
            calls |= 4;
        }
    }
    if (result) {
        result->ran = 1;
        result->value = size;
        result->calls = calls;
        result->answer = answer;
    }
    return answer != 0;
}

int tk2_v1_wmproject_start_timer_classify(Tk2PortHandleFn service, void *handle,
                                          Tk2PortShimResult *result) {
    return dialogue_service(service, handle, result);
}

int tk2_v1_wmproject_stop_timer_classify(Tk2PortHandleFn service, void *handle,
                                         Tk2PortShimResult *result) {
    return dialogue_service(service, handle, result);
}

int tk2_v1_wmproject_hide_mouse_classify(Tk2PortHandleFn service, void *handle,
                                         Tk2PortShimResult *result) {
    return dialogue_service(service, handle, result);
}
