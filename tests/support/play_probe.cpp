/*
 * Starts the test build under a private X server and turns what the run leaves behind into values
 * a test can check. An XvfbDisplay supplies the DISPLAY name and a PlayFolder the game data and
 * catalogue; play_probe combines both into one environment and argument list, runs the program and
 * parses its error output, play log and BMP screenshots. The parsers depend on exact line prefixes
 * printed by the program, so a change of wording there shows up here as empty fields or missing
 * marks. Screenshots are loaded into memory before play_probe returns, because its output folder
 * is local to the call.
 */
#include "support/play_probe.h"

#include <signal.h>

#include <cctype>
#include <filesystem>

#include "support/iigs_installation_builder.h"
#include "support/replay.h"
#include "support/synthetic_edition.h"

namespace gktest {

namespace {

// Searches from the end, so the last line carrying the tag wins: "A: 1\nA: 2\n" with tag "A: "
// gives "2". An absent tag and a tag with nothing after it both give "".
std::string line_after(const std::string &text, const std::string &tag) {
    const size_t at = text.rfind(tag);
    if (at == std::string::npos) return "";
    const size_t start = at + tag.size();
    const size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Splits at newlines and drops empty lines, so "a\n\nb" gives "a" and "b". A last line without a
// newline is still kept.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

}  // namespace

// The name is set only as the last step, so ok() stays false on each early return. The server
// object is kept even then, and the destructor disposes of it.
XvfbDisplay::XvfbDisplay() {
    // Xvfb writes the display number it picked to the descriptor -displayfd
    // names; the shell hands it our error pipe and sends the server's own
    // messages elsewhere, so the pipe carries the number alone.
    server_ = new RunningProgram({"sh", "-c",
                                  "exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset "
                                  "3>&2 2>/dev/null"});
    // Waiting for the newline, not just for some output, keeps a number that arrives in pieces
    // from being cut short.
    if (!server_->wait_for_err("\n")) {
        error_ = "Xvfb could not be started (scripts/setup.sh installs the package xvfb)";
        return;
    }
    std::string number;
    for (char c : server_->err()) {
        if (std::isdigit((unsigned char)c)) number += c;
        if (c == '\n') break;
    }
    if (number.empty()) {
        error_ = "Xvfb named no display: " + server_->err();
        return;
    }
    name_ = ":" + number;
}

// The pid is checked because kill() with 0 would signal the test's own process group, and with -1
// every process it may signal.
XvfbDisplay::~XvfbDisplay() {
    // Asked to stop, the server removes its lock and socket; killed, it
    // would leave them behind.
    if (server_->pid() > 0) kill(server_->pid(), SIGTERM);
    server_->finish();
    delete server_;
}

// The same variant goes to both writers so that catalogue and edition agree. If the edition fails,
// the catalogue is not attempted and ok stays false.
PlayFolder::PlayFolder(SyntheticVariant variant) {
    edition = dir.file("tk1");
    catalogue = dir.file("catalogue.txt");
    ok = write_synthetic_edition(edition, nullptr, variant) &&
         write_synthetic_playable_catalogue(catalogue, nullptr, variant);
}

// The unnamed argument only selects this overload. The image and the catalogue are both made from
// the one `files` value, and the error code turns a failed folder creation into ok == false
// instead of an exception.
PlayFolder::PlayFolder(IigsEdition) {
    edition = dir.file("iigs");
    catalogue = dir.file("catalogue.txt");
    const IigsInstallationFiles files = iigs_playable_installation();
    std::error_code ec;
    std::filesystem::create_directories(edition, ec);
    ok = !ec && write_file(edition + "/disk.po", iigs_disk_image(files)) &&
         write_file(catalogue, iigs_installation_catalogue_text(files));
}

std::string PlayResult::field(const std::string &name) const {
    for (const auto &f : fields)
        if (f.first == name) return f.second;
    return "";
}

// Keeps the last 3000 bytes of the error output: of 5000 bytes, those from offset 2000 on, even if
// that begins in the middle of a line.
std::string PlayResult::describe() const {
    std::string tail = run.err.size() > 3000 ? run.err.substr(run.err.size() - 3000) : run.err;
    return "exit " + std::to_string(run.exit_code) + "\n" + tail;
}

std::vector<std::string> window_env(const XvfbDisplay &display) {
    return {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
            "SDL_RENDER_DRIVER=software",
            // Without it SDL would still present the software renderer's
            // picture through a GPU context of its own.
            "SDL_FRAMEBUFFER_ACCELERATION=0",
            // No session bus: SDL's desktop helpers would wait for one.
            "DBUS_SESSION_BUS_ADDRESS=disabled:", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"};
}

PlayResult play_probe(const XvfbDisplay &display, const PlayFolder &folder, const std::string &script, int frames,
                      const std::vector<std::string> &env, const std::vector<std::string> &extra_args) {
    TempDir out;
    const std::string log = out.file("play.log");
    std::vector<std::string> e = window_env(display);
    e.insert(e.end(), {"GLIMMERAK_TEST_CATALOGUE=" + folder.catalogue,
                       "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + out.file("shots"), "GLIMMERAK_AUTOTEST_PLAY_LOG=" + log});
    e.insert(e.end(), env.begin(), env.end());
    std::vector<std::string> args = {"--boot-probe", "--game", "tk1", "--data-dir", folder.edition,
                                     "--boot-probe-frames", std::to_string(frames)};
    if (!script.empty()) {
        args.push_back("--script");
        args.push_back(script);
    }
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    PlayResult r;
    r.run = run_testbuild(args, e);
    r.receipt = line_after(r.run.err, "GLIMMERAK BOOT PROBE READY: ");
    r.fields = receipt_fields(r.receipt);
    // The colon directly after SCREENSHOT singles out the exit picture; a mark's line has a space
    // and its name there.
    const std::string shot = line_after(r.run.err, "AUTOTEST SCREENSHOT: ");
    r.has_frame = !shot.empty() && read_bmp(shot, &r.frame);
    // The marks' screenshots go with the run's folder: read them now.
    r.marks = probe_marks(r.run.err);
    std::string text;
    // Without a readable log both lists stay empty and the run is still returned.
    if (read_file(log, &text)) {
        for (const std::string &l : lines_of(text)) (l.rfind("sound ", 0) == 0 ? r.sounds : r.hashes).push_back(l);
    }
    return r;
}

std::string ProbeMark::field(const std::string &key) const {
    for (const auto &f : fields)
        if (f.first == key) return f.second;
    return "";
}

// Collects ordinary lines in `since` until a mark line takes them as its output. A screenshot line
// is attached only when it names the latest mark; otherwise it counts as ordinary output. Lines
// after the last mark belong to no mark and are dropped.
std::vector<ProbeMark> probe_marks(const std::string &err) {
    static const std::string k_mark = "GLIMMERAK BOOT PROBE MARK ", k_shot = "AUTOTEST SCREENSHOT ";
    std::vector<ProbeMark> marks;
    std::string since;
    for (const std::string &line : lines_of(err)) {
        // The first ": " ends the name, so a receipt may itself contain that sequence.
        const size_t colon = line.find(": ");
        if (line.rfind(k_mark, 0) == 0 && colon != std::string::npos) {
            ProbeMark m;
            m.name = line.substr(k_mark.size(), colon - k_mark.size());
            m.receipt = line.substr(colon + 2);
            m.fields = receipt_fields(m.receipt);
            m.output = since;
            since.clear();
            marks.push_back(std::move(m));
        } else if (line.rfind(k_shot, 0) == 0 && colon != std::string::npos && !marks.empty() &&
                   line.substr(k_shot.size(), colon - k_shot.size()) == marks.back().name) {
            marks.back().has_frame = read_bmp(line.substr(colon + 2), &marks.back().frame);
        } else {
            since += line + "\n";
        }
    }
    return marks;
}

// Here the picture line is itself the mark, so nothing has to be paired up. A picture that cannot
// be read still yields a mark, with has_picture false.
std::vector<PresentedMark> presented_marks(const std::string &err) {
    static const std::string k_shot = "AUTOTEST PRESENTED SCREENSHOT ";
    std::vector<PresentedMark> marks;
    std::string since;
    for (const std::string &line : lines_of(err)) {
        const size_t colon = line.find(": ");
        // The exit's picture ("AUTOTEST PRESENTED SCREENSHOT: path") is no mark.
        if (line.rfind(k_shot, 0) == 0 && colon != std::string::npos && colon > k_shot.size()) {
            PresentedMark m;
            m.name = line.substr(k_shot.size(), colon - k_shot.size());
            m.has_picture = read_bmp(line.substr(colon + 2), &m.picture);
            m.output = since;
            since.clear();
            marks.push_back(std::move(m));
        } else {
            since += line + "\n";
        }
    }
    return marks;
}

// Matches only at the start of a line, and a later match replaces an earlier one.
std::string presented_exit_path(const std::string &err) {
    static const std::string k_exit = "AUTOTEST PRESENTED SCREENSHOT: ";
    std::string path;
    for (const std::string &line : lines_of(err))
        if (line.rfind(k_exit, 0) == 0) path = line.substr(k_exit.size());
    return path;
}

}  // namespace gktest
