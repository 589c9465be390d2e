// Arbitrary bytes as a title C MVE movie: the summary, the timeline, both
// iterators on their own, and the presentation owner's video and audio
// until their ends.
#include <cstdint>
#include <memory>
#include <vector>

#include "tk2/intro/tk2_v1_mve.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Tk2MveSummary s;
    tk2_v1_mve_stream_parse(data, size, &s);
    Tk2MveTimelineSummary t;
    if (tk2_v1_mve_display_audio_timeline(data, size, nullptr, 0, &t) && t.frames < 100000) {
        std::vector<Tk2MveTimelineItem> items(t.frames);
        tk2_v1_mve_display_audio_timeline(data, size, items.data(), items.size(), &t);
    }
    Tk2MvePresentationIterator it;
    if (tk2_v1_mve_presentation_iterator_init(&it, data, size)) {
        Tk2MveFrameDescriptor d;
        while (tk2_v1_mve_presentation_iterator_next(&it, &d) == 1) {
        }
    }
    Tk2MveAudioIterator a;
    if (tk2_v1_mve_audio_iterator_init(&a, data, size)) {
        Tk2MveAudioFrame f;
        while (tk2_v1_mve_audio_iterator_next(&a, &f) == 1) {
        }
    }
    static std::unique_ptr<Tk2MvePresentationOwner> owner(new Tk2MvePresentationOwner());
    if (tk2_v1_mve_presentation_owner_init(owner.get(), data, size)) {
        Tk2MveDecodedFrame f;
        while (tk2_v1_mve_presentation_owner_next(owner.get(), &f) == 1) {
        }
        Tk2MvePcmBlock b;
        while (tk2_v1_mve_presentation_owner_next_source_pcm(owner.get(), &b) == 1) {
        }
    }
    return 0;
}
