// Title C's Macintosh movies joined from their forks and read atom by atom,
// over movies from the test support's own QuickTime writer.
#include "tk2/startup/tk2_v1_quicktime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/quicktime_writer.h"

namespace {

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// A small movie: three video samples of different lengths and 25 sound
// bytes in chunks of 10, 10 and 5.
gktest::QtMovieSpec small_spec() {
    gktest::QtMovieSpec s;
    s.frames = {"frame zero", "frame one!!", "two"};
    s.sound = "abcdefghijklmnopqrstuvwxy";
    s.sound_chunks = {10, 10, 5};
    return s;
}

struct View {
    Tk2MacMovieView v{};
    int rc = -1;
    View(const std::string &data, const std::string &moov) {
        rc = tk2_v1_mac_movie_view_build(bytes(data), data.size(), bytes(moov), moov.size(), &v);
    }
    ~View() { tk2_v1_mac_movie_view_free(&v); }
    std::string video(uint64_t n) const {
        Tk2QtSample s{};
        if (!tk2_v1_mac_quicktime_video_sample(v.buffer, v.size, n, &s)) return "-";
        return std::string(reinterpret_cast<const char *>(s.data), s.size);
    }
    std::string sound(uint64_t n) const {
        Tk2QtSample s{};
        if (!tk2_v1_mac_quicktime_audio_sample(v.buffer, v.size, n, &s)) return "-";
        return std::string(reinterpret_cast<const char *>(s.data), s.size);
    }
};

// The media atom is looked for in the data fork's first 64 bytes; its size
// field says it runs to the fork's end (exactly, or by 0).
TEST(Tk2QuickTime, TheMediaAtomIsFoundInTheFirst64Bytes) {
    const struct {
        uint32_t offset;
        bool size_zero;
        int rc;
    } cases[] = {{0, false, 0}, {17, false, 0}, {64, false, 0}, {65, false, -1}, {30, true, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        gktest::QtMovieSpec spec = small_spec();
        spec.mdat_offset = c.offset;
        spec.mdat_size_zero = c.size_zero;
        const gktest::QtMacMovie m = gktest::quicktime_movie(spec);
        View view(m.data_fork, m.moov);
        ASSERT_EQ(view.rc, c.rc);
        if (c.rc != 0) {
            EXPECT_EQ(view.v.buffer, nullptr);
            continue;
        }
        EXPECT_EQ(view.v.size, m.moov.size() + m.data_fork.size() - c.offset)
            << "the media reaches the fork's end";
        EXPECT_EQ(view.v.moov_size, m.moov.size());
        for (uint64_t n = 0; n < 3; ++n) EXPECT_EQ(view.video(n), spec.frames[n]);
        EXPECT_EQ(view.video(3), "-");
        EXPECT_EQ(view.sound(0), "a");
        EXPECT_EQ(view.sound(24), "y");
    }

    const gktest::QtMacMovie m = gktest::quicktime_movie(small_spec());
    std::string moov = m.moov;
    gktest::put_be32(moov, 0, (uint32_t)moov.size() + 1);
    EXPECT_EQ(View(m.data_fork, moov).rc, -1) << "a size field that is not the resource's length";
    moov = m.moov;
    moov.replace(4, 4, "mooV");
    EXPECT_EQ(View(m.data_fork, moov).rc, -1);
    std::string data = m.data_fork;
    gktest::put_be32(data, 0, (uint32_t)data.size() - 1);
    EXPECT_EQ(View(data, m.moov).rc, -1) << "an atom that ends before the fork does";
    EXPECT_EQ(View(m.data_fork.substr(0, 7), m.moov).rc, -1);
}

// Chunk offsets count from the data fork's start; in the view they move by
// the movie header's length minus the media's offset, except offsets at or
// past the fork's end.
TEST(Tk2QuickTime, ChunkOffsetsBelowTheForkSizeAreMoved) {
    for (const bool co64 : {false, true}) {
        SCOPED_TRACE(co64);
        gktest::QtMovieSpec spec = small_spec();
        spec.mdat_offset = 20;
        spec.sound_co64 = co64;
        gktest::QtMacMovie m = gktest::quicktime_movie(spec);
        const uint64_t fork_size = m.data_fork.size();
        const size_t last_sound = m.sound_chunk_fields.back(),
                     last_video = m.video_chunk_fields.back();
        const uint32_t below = (uint32_t)fork_size - 1;
        gktest::put_be32(m.moov, last_video, (uint32_t)fork_size);
        gktest::put_be32(m.moov, last_sound, below);
        const uint32_t first_video = gktest::get_be32(m.moov, m.video_chunk_fields[0]);
        View view(m.data_fork, m.moov);
        ASSERT_EQ(view.rc, 0);
        const std::string buffer(reinterpret_cast<const char *>(view.v.buffer), view.v.size);
        const uint64_t delta = m.moov.size() - spec.mdat_offset;
        EXPECT_EQ(gktest::get_be32(buffer, last_video), fork_size)
            << "equal to the fork's size: not moved";
        EXPECT_EQ(gktest::get_be32(buffer, last_sound), below + delta);
        EXPECT_EQ(gktest::get_be32(buffer, m.video_chunk_fields[0]), first_video + delta);
        EXPECT_EQ(view.video(0), "frame zero");
    }

    // A 32-bit offset that would overflow stays as it is.
    gktest::QtMacMovie m = gktest::quicktime_movie(small_spec());
    const size_t field = m.video_chunk_fields[0];
    gktest::put_be32(m.moov, field, 0xFFFFFFF0u);
    mac_movie_rebase_atoms(reinterpret_cast<uint8_t *>(&m.moov[0]), m.moov.size(), 0x20,
                           UINT64_MAX);
    EXPECT_EQ(gktest::get_be32(m.moov, field), 0xFFFFFFF0u);
    EXPECT_EQ(gktest::get_be32(m.moov, m.video_chunk_fields[1]), 8u + 10u + 0x20u);
}

TEST(Tk2QuickTime, InspectReadsBothTracksAndRefusesOtherKinds) {
    const gktest::QtMacMovie m = gktest::quicktime_movie(small_spec());
    View view(m.data_fork, m.moov);
    ASSERT_EQ(view.rc, 0);
    Tk2QuickTimeInfo info{};
    ASSERT_EQ(tk2_v1_mac_quicktime_inspect(view.v.buffer, view.v.size, &info), 1);
    EXPECT_EQ(info.video_format, 0x63766964u);  // "cvid"
    EXPECT_EQ(info.audio_format, 0x72617720u);  // "raw "
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 200);
    EXPECT_EQ(info.depth, 24);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.bits, 8);
    EXPECT_EQ(info.audio_sample_rate, 8000u);
    EXPECT_EQ(info.video_sample_count, 3u);
    EXPECT_EQ(info.audio_sample_count, 25u);
    EXPECT_EQ(info.video_time_scale, 600u);
    EXPECT_EQ(info.audio_time_scale, 8000u);
    EXPECT_EQ(info.video_sample_duration, 60u);
    EXPECT_EQ(info.audio_sample_duration, 1u);

    std::vector<uint64_t> offsets(25);
    ASSERT_EQ(tk2_v1_mac_quicktime_audio_offsets(view.v.buffer, view.v.size, offsets.data(), 25),
              1);
    for (uint64_t i = 0; i < 25; ++i) EXPECT_EQ(view.v.buffer[offsets[i]], 'a' + i);
    EXPECT_EQ(tk2_v1_mac_quicktime_audio_offsets(view.v.buffer, view.v.size, offsets.data(), 24),
              0);

    // A third track of another kind rejects the whole movie.
    gktest::QtMovieSpec with_text = small_spec();
    with_text.text_track = true;
    const gktest::QtMacMovie t = gktest::quicktime_movie(with_text);
    View text_view(t.data_fork, t.moov);
    ASSERT_EQ(text_view.rc, 0) << "the view itself does not look at tracks";
    EXPECT_EQ(tk2_v1_mac_quicktime_inspect(text_view.v.buffer, text_view.v.size, &info), 0);
    EXPECT_EQ(text_view.video(0), "-");
}

// The sample-to-chunk entry in force for a chunk is the last that starts
// at or before it, and the first when none does.
TEST(Tk2QuickTime, AnStscEntryStartingAtChunk2AlsoCoversChunk1) {
    gktest::QtMovieSpec spec = small_spec();
    spec.video_stsc_first_chunk = 2;
    const gktest::QtMacMovie m = gktest::quicktime_movie(spec);
    View view(m.data_fork, m.moov);
    ASSERT_EQ(view.rc, 0);
    for (uint64_t n = 0; n < 3; ++n) EXPECT_EQ(view.video(n), spec.frames[n]);

    // The sound's chunks of 10, 10 and 5 samples: entries (1, 10) and (3, 5).
    for (uint64_t n : {9u, 10u, 19u, 20u, 24u})
        EXPECT_EQ(view.sound(n), std::string(1, (char)('a' + n)));
}

TEST(Tk2QuickTime, AtomsHoldTheirSizes) {
    // An atom with a 64-bit size, one of size 0 running to the end.
    std::string data;
    data += std::string("\0\0\0\x01wide\0\0\0\0\0\0\0\x14", 16) + "four";
    data += std::string("\0\0\0\x0cskip", 8) + "1234";
    data += std::string("\0\0\0\x00skip", 8) + "rest of it";
    const uint8_t *atom = nullptr, *payload = nullptr;
    uint64_t n = 0, pn = 0;
    ASSERT_EQ(qt_child(bytes(data), data.size(), "wide", &atom, &n, 0), 1);
    EXPECT_EQ(n, 20u);
    ASSERT_EQ(qt_payload(atom, n, &payload, &pn), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(payload), pn), "four");
    ASSERT_EQ(qt_child(bytes(data), data.size(), "skip", &atom, &n, 1), 1);
    EXPECT_EQ(n, 18u) << "size 0: to the end";
    EXPECT_EQ(qt_child(bytes(data), data.size(), "skip", &atom, &n, 2), 0);
    EXPECT_EQ(qt_payload(bytes(data), 19, &payload, &pn), 0) << "size field 20, 19 bytes";
    std::string bad = data;
    gktest::put_be32(bad, 20, 7);  // shorter than its header
    EXPECT_EQ(qt_child(bytes(bad), bad.size(), "skip", &atom, &n, 0), 0);

    const gktest::QtMacMovie m = gktest::quicktime_movie(small_spec());
    ASSERT_EQ(qt_child_payload(bytes(m.moov), m.moov.size(), "trak", &payload, &pn), 1);
    EXPECT_EQ(qt_child_payload(bytes(m.moov), m.moov.size(), "mdat", &payload, &pn), 0);
}

}  // namespace
