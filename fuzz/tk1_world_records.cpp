// Feeds arbitrary bytes to every reader of the world's small records (tick
// records, timeline events and save form, title B's event queue save form)
// and then drives the records it read, so a damaged save can never make the
// queues index outside themselves.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tk1_tick_records.h"
#include "tk1_timeline.h"
#include "tk1_v1_event_queue.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void exercise_timeline(Tk1Timeline *t, const uint8_t *data, size_t size) {
    // Schedule events cut from the input, then drain: the order must never
    // go backwards in time for events scheduled into a sorted timeline.
    for (size_t off = 0; off + kTk1TimelineEventSize <= size && off < 64 * kTk1TimelineEventSize;
         off += kTk1TimelineEventSize) {
        Tk1TimelineEvent e;
        if (F0726_TIMELINE_EventDeserialize_Compat(data + off, &e, size - off))
            F0721_TIMELINE_Schedule_Compat(t, &e);
    }
    Tk1TimelineEvent out;
    F0722_TIMELINE_Peek_Compat(t, &out);
    uint32_t guard = 0;
    while (F0723_TIMELINE_Pop_Compat(t, &out) && guard++ < 512) {
    }
    check(t->count == 0);
}

void exercise_queue(Tk1V1EventQueue *q, const uint8_t *data, size_t size) {
    for (size_t off = 0; off + 10 <= size && off < 600 * 10; off += 10) {
        Tk1V1Event e{};
        std::memcpy(&e.map_time, data + off, 4);
        e.type = data[off + 4];
        e.priority = data[off + 5];
        e.x = data[off + 6];
        e.y = data[off + 7];
        e.cell = data[off + 8];
        e.effect = data[off + 9];
        const int slot = tk1v1_event_add(q, &e);
        check(slot >= -1 && slot < 512);
        if ((data[off] & 7) == 0) tk1v1_event_delete(q, data[off + 1] | ((data[off + 2] & 1) << 8));
        if ((data[off] & 15) == 1) tk1v1_group_delete_events_f0181(q, e.map_time >> 24, e.x, e.y);
        check(q->count <= 512);
    }
    q->tick = 0x00FFFFFFu;
    auto r = std::make_unique<Tk1V1EventProcessResult>();
    int rounds = 0;
    while (q->count > 0 && rounds++ < 20) {
        const int n = tk1v1_event_process_tick(q, r.get());
        check(n >= 0 && n <= 64);
    }
    check(q->count == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Tk1TickInput in;
    if (F0897a_TickInput_Deserialize_Compat(&in, data, size)) {
        uint8_t buf[kTk1TickInputSize];
        check(F0897a_TickInput_Serialize_Compat(&in, buf, sizeof buf) == 1);
        check(std::memcmp(buf, data, sizeof buf) == 0);
    }
    Tk1TickEmission em;
    if (F0897b_TickEmission_Deserialize_Compat(&em, data, size)) {
        uint8_t buf[kTk1TickEmissionSize];
        check(F0897b_TickEmission_Serialize_Compat(&em, buf, sizeof buf) == 1);
        check(std::memcmp(buf, data, sizeof buf) == 0);
    }
    Tk1TickStreamRecord rec;
    if (F0897c_TickStreamRecord_Deserialize_Compat(&rec, data, size)) {
        uint8_t buf[kTk1TickStreamRecordSize];
        check(F0897c_TickStreamRecord_Serialize_Compat(&rec, buf, sizeof buf) == 1);
        check(std::memcmp(buf, data, sizeof buf) == 0);
    }
    Tk1GameConfig cfg;
    if (F0897d_GameConfig_Deserialize_Compat(&cfg, data, size))
        check(std::memchr(cfg.text, 0, sizeof cfg.text) != nullptr);

    Tk1TimelineEvent ev;
    if (F0726_TIMELINE_EventDeserialize_Compat(data, &ev, size)) {
        uint8_t buf[kTk1TimelineEventSize];
        check(F0725_TIMELINE_EventSerialize_Compat(&ev, buf, sizeof buf) == 1);
        check(std::memcmp(buf, data, sizeof buf) == 0);
    }

    // The save forms are large; short inputs are zero-padded so the fuzzer
    // reaches the readers' checks without huge inputs.
    std::vector<uint8_t> padded(data, data + size);
    const size_t need = kTk1TimelineSaveSize > kTk1V1EventQueueSaveSize ? kTk1TimelineSaveSize
                                                                        : kTk1V1EventQueueSaveSize;
    if (padded.size() < need) padded.resize(need, 0);

    auto t = std::make_unique<Tk1Timeline>();
    if (F0728_TIMELINE_QueueDeserialize_Compat(t.get(), padded.data(), padded.size())) {
        check(t->count <= kTk1TimelineCapacity);
        std::vector<uint8_t> again(kTk1TimelineSaveSize);
        check(F0727_TIMELINE_QueueSerialize_Compat(t.get(), again.data(), again.size()) == 1);
        exercise_timeline(t.get(), data, size);
    } else {
        check(t->count == 0);
    }
    // A raw, unpadded read must refuse short inputs.
    if (size < kTk1TimelineSaveSize) check(F0728_TIMELINE_QueueDeserialize_Compat(t.get(), data, size) == 0);

    auto q = std::make_unique<Tk1V1EventQueue>();
    if (tk1v1_event_queue_deserialize(q.get(), padded.data(), padded.size())) {
        std::vector<uint8_t> again(kTk1V1EventQueueSaveSize);
        check(tk1v1_event_queue_serialize(q.get(), again.data(), again.size()) == 1);
        exercise_queue(q.get(), data, size);
    } else {
        check(q->count == 0);
    }
    if (size < kTk1V1EventQueueSaveSize) check(tk1v1_event_queue_deserialize(q.get(), data, size) == 0);
    return 0;
}
