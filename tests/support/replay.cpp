/*
 * Runs the program under test, turns what it prints or writes into a trace, and checks that trace
 * against another or against a stored text file. Receipt lines are split on blanks and the JSON
 * probe is flattened into dotted names, so both become numbered records of name and value strings.
 * trace_text and parse_trace_text must agree on quoting, because a stored trace has been through
 * both before compare_traces sees it. A failed recording carries a message in place of ok, and
 * that message is reported instead of a comparison.
 */
#include "support/replay.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "support/golden.h"
#include "support/test_support.h"

namespace gktest {

namespace {

constexpr const char *kBootProbePrefix = "GLIMMERAK BOOT PROBE READY:";

// A newline at the end of the text makes no extra line, but empty lines in the middle are kept,
// which keeps the line numbers in parse_trace_text's messages right.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Gives failure messages the last thing the program printed, passing over empty lines.
std::string last_line(const std::string &text) {
    const std::vector<std::string> l = lines_of(text);
    for (auto it = l.rbegin(); it != l.rend(); ++it) {
        if (!it->empty()) return *it;
    }
    return "";
}

RunResult run(const ReplaySpec &spec, std::vector<std::string> extra, const std::vector<std::string> &env_extra = {}) {
    std::vector<std::string> argv{spec.program.empty() ? std::string(GK_TESTBUILD_EXE_PATH) : spec.program};
    argv.insert(argv.end(), spec.args.begin(), spec.args.end());
    argv.insert(argv.end(), extra.begin(), extra.end());
    if (!spec.script.empty()) {
        argv.push_back("--script");
        argv.push_back(spec.script);
    }
    std::vector<std::string> env = spec.env;
    env.insert(env.end(), env_extra.begin(), env_extra.end());
    return run_program(argv, env);
}

bool ignored(const std::vector<std::string> &list, const std::string &name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// A value stays bare unless it is empty or holds a blank, a quote or a backslash: a\b is written
// "a\\b". Blanks need the quotes because parse_trace_text ends a bare value at the first one.
std::string quoted(const std::string &v) {
    if (!v.empty() && v.find_first_of(" \"\\") == std::string::npos) return v;
    std::string q = "\"";
    for (char c : v) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

// JSON text, read just far enough to flatten the runtime probe: objects,
// arrays, strings and bare values (numbers, true, false, null).
class JsonFlattener {
public:
    JsonFlattener(const std::string &t, std::vector<std::pair<std::string, std::string>> *out) : t_(t), out_(out) {}
    bool run() {
        if (!value("")) return false;
        skip();
        return at_ == t_.size();
    }

private:
    void skip() {
        while (at_ < t_.size() && std::isspace((unsigned char)t_[at_])) ++at_;
    }
    bool string(std::string *s) {
        if (at_ >= t_.size() || t_[at_] != '"') return false;
        ++at_;
        while (at_ < t_.size() && t_[at_] != '"') {
            if (t_[at_] == '\\') {
                if (++at_ >= t_.size()) return false;
                const char e = t_[at_];
                *s += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                *s += t_[at_];
            }
            ++at_;
        }
        if (at_ >= t_.size()) return false;
        ++at_;
        return true;
    }
    // Reads one value and adds its leaves to out_ under a dotted path, naming array elements by
    // position: {"a":{"b":[5,true]}} gives a.b.0 = 5 and a.b.1 = true. Empty objects and arrays
    // add no field. On failure the leaves found so far stay in out_.
    bool value(const std::string &key) {
        skip();
        // Each nested value is one more recursive call, so the limit of 64 bounds the stack a text
        // can use. The early returns below leave depth_ raised, which does not matter because a
        // failure ends the whole parse.
        if (at_ >= t_.size() || ++depth_ > 64) return false;
        bool ok = true;
        const char c = t_[at_];
        if (c == '{' || c == '[') {
            const bool object = c == '{';
            ++at_;
            skip();
            int index = 0;
            if (at_ < t_.size() && t_[at_] == (object ? '}' : ']')) {
                ++at_;
            } else {
                for (;;) {
                    std::string name = std::to_string(index++);
                    if (object) {
                        skip();
                        name.clear();
                        if (!string(&name)) return false;
                        skip();
                        if (at_ >= t_.size() || t_[at_++] != ':') return false;
                    }
                    if (!value(key.empty() ? name : key + "." + name)) return false;
                    skip();
                    if (at_ >= t_.size()) return false;
                    if (t_[at_] == ',') {
                        ++at_;
                        continue;
                    }
                    if (t_[at_] != (object ? '}' : ']')) return false;
                    ++at_;
                    break;
                }
            }
        } else if (c == '"') {
            std::string s;
            ok = string(&s);
            out_->emplace_back(key, s);
        } else {
            // Numbers, true, false and null are kept as written, so 1.0 and 1 compare as
            // different. Finding no characters, as after the comma in [1,], is the failure here.
            const size_t start = at_;
            while (at_ < t_.size() && !std::strchr(",}] \t\r\n", t_[at_])) ++at_;
            ok = at_ > start;
            out_->emplace_back(key, t_.substr(start, at_ - start));
        }
        --depth_;
        return ok;
    }

    const std::string &t_;
    std::vector<std::pair<std::string, std::string>> *out_;
    size_t at_ = 0;
    int depth_ = 0;
};

}  // namespace

const std::string *ReplayRecord::field(const std::string &name) const {
    // With a repeated name the first one counts. The pointer is into fields and holds until that
    // vector changes.
    for (const auto &f : fields) {
        if (f.first == name) return &f.second;
    }
    return nullptr;
}

std::vector<std::pair<std::string, std::string>> receipt_fields(const std::string &line) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        const std::string word = line.substr(i, j - i);
        // The first equals sign divides the word and later ones belong to the value: in ready
        // tick=12 at=3=4 the field at has the value 3=4, and ready, which has no sign, is dropped.
        const size_t eq = word.find('=');
        if (eq != std::string::npos && eq > 0) out.emplace_back(word.substr(0, eq), word.substr(eq + 1));
        i = j;
    }
    return out;
}

bool flatten_json(const std::string &text, std::vector<std::pair<std::string, std::string>> *fields) {
    // Cleared first, so old fields do not mix with new ones; after a false result it may hold part
    // of the text's fields.
    fields->clear();
    return JsonFlattener(text, fields).run();
}

ReplayTrace record_boot_probe_trace(const ReplaySpec &spec, int frames) {
    ReplayTrace t;
    t.unit = "frame";
    // Record k comes from a run of its own that is asked for k frames, so the cost grows with the
    // square of the count: ten frames take ten runs and 55 frames in all.
    for (int k = 1; k <= frames; ++k) {
        const RunResult r = run(spec, {"--boot-probe", "--boot-probe-frames", std::to_string(k)});
        const std::string *receipt = nullptr;
        // The added newline keeps an unfinished last line of stderr from joining the first line of
        // stdout, where a receipt would no longer start its line. lines must not change while
        // receipt points into it.
        const std::vector<std::string> lines = lines_of(r.err + "\n" + r.out);
        for (const std::string &l : lines) {
            // There is no break, so the last receipt counts.
            if (l.rfind(kBootProbePrefix, 0) == 0) receipt = &l;
        }
        if (!receipt) {
            t.error = "frame " + std::to_string(k) + ": no boot-probe receipt (exit " + std::to_string(r.exit_code) +
                      "): " + last_line(r.err);
            return t;
        }
        ReplayRecord rec;
        rec.index = k;
        rec.fields = receipt_fields(receipt->substr(std::string(kBootProbePrefix).size()));
        t.records.push_back(std::move(rec));
    }
    t.ok = true;
    return t;
}

namespace {

ReplayTrace log_trace_of(const RunResult &r, const std::string &prefix) {
    ReplayTrace t;
    long ordinal = 0;
    bool ticks = true;
    for (const std::string &l : lines_of(r.err)) {
        if (l.rfind(prefix, 0) != 0) continue;
        ReplayRecord rec;
        rec.fields = receipt_fields(l.substr(prefix.size()));
        rec.index = ++ordinal;
        const std::string *tick = rec.field("tick");
        // Fewer than ten digits means at most 999999999, which fits a 32-bit long, so stol cannot
        // throw.
        if (tick && !tick->empty() && tick->size() < 10 &&
            std::all_of(tick->begin(), tick->end(), [](char c) { return c >= '0' && c <= '9'; })) {
            rec.index = std::stol(*tick);
        } else {
            // One record without a usable tick makes the whole trace's unit "record"; that record
            // keeps its ordinal as its index.
            ticks = false;
        }
        t.records.push_back(std::move(rec));
    }
    t.unit = ticks && !t.records.empty() ? "tick" : "record";
    // A run that exits with a non-zero code still gives a full trace; only a negative code counts
    // as not having exited.
    t.ok = r.exit_code >= 0;
    if (!t.ok) t.error = "the run did not exit: " + last_line(r.err);
    return t;
}

// The variables that make a run write its runtime probe to `path`.
std::vector<std::string> runtime_probe_env(const std::string &path) {
    return {"GLIMMERAK_AUTOTEST=1", "GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON=" + path};
}

ReplayTrace runtime_probe_of(const RunResult &r, const std::string &path) {
    ReplayTrace t;
    std::string text;
    ReplayRecord rec;
    rec.index = 1;
    if (!read_file(path, &text)) {
        t.error = "no runtime probe (exit " + std::to_string(r.exit_code) + "): " + last_line(r.err);
        return t;
    }
    if (!flatten_json(text, &rec.fields)) {
        t.error = "the runtime probe is not JSON";
        return t;
    }
    // Added to the probe's own fields so that two runs with equal probes but different exit codes
    // still differ.
    rec.fields.emplace_back("exitCode", std::to_string(r.exit_code));
    t.records.push_back(std::move(rec));
    t.ok = true;
    return t;
}

}  // namespace

ReplayTrace record_log_trace(const ReplaySpec &spec, const std::string &prefix) {
    return log_trace_of(run(spec, {}), prefix);
}

ReplayTrace record_runtime_probe(const ReplaySpec &spec) {
    // dir has to live until the probe file has been read, not just until the run ends; both happen
    // inside the return expression.
    TempDir dir;
    const std::string path = dir.file("runtime-probe.json");
    return runtime_probe_of(run(spec, {}, runtime_probe_env(path)), path);
}

ReplayLogAndProbe record_log_and_runtime_probe(const ReplaySpec &spec, const std::string &prefix) {
    TempDir dir;
    const std::string path = dir.file("runtime-probe.json");
    // One run feeds both traces, so the log and the probe describe the same execution.
    const RunResult r = run(spec, {}, runtime_probe_env(path));
    return {log_trace_of(r, prefix), runtime_probe_of(r, path)};
}

const std::vector<std::string> &replay_volatile_fields() {
    // The folders a run was given: the same run elsewhere names others.
    static const std::vector<std::string> fields = {"dataDir", "data", "source"};
    return fields;
}

ReplayDifference compare_traces(const ReplayTrace &expected, const ReplayTrace &actual,
                                const std::vector<std::string> &ignore) {
    ReplayDifference d;
    // Fills d and returns a copy, so that each check can report and leave in one statement. Index
    // -1 stands for a trace that is incomplete as a whole and so has no record to name.
    auto differ = [&](long index, const std::string &field, const std::string &e, const std::string &a,
                      const std::string &message) {
        d.same = false;
        d.index = index;
        d.field = field;
        d.expected = e;
        d.actual = a;
        d.message = message;
        return d;
    };
    if (!expected.ok) return differ(-1, "", "", "", "the expected trace is incomplete: " + expected.error);
    if (!actual.ok) return differ(-1, "", "", "", "the run gave no full trace: " + actual.error);
    const std::string &unit = expected.unit;
    // The longer list sets the count, so a surplus record on either side is reported once the
    // shared ones have matched.
    const size_t n = std::max(expected.records.size(), actual.records.size());
    for (size_t i = 0; i < n; ++i) {
        if (i >= actual.records.size()) {
            const long k = expected.records[i].index;
            return differ(k, "", "", "", unit + " " + std::to_string(k) + ": missing from the run");
        }
        if (i >= expected.records.size()) {
            const long k = actual.records[i].index;
            return differ(k, "", "", "", unit + " " + std::to_string(k) + ": not expected");
        }
        const ReplayRecord &e = expected.records[i], &a = actual.records[i];
        // Records are paired by position, so a dropped record shows up as a number mismatch: tick
        // 5 expected and tick 6 found reports index 5, the earlier of the two.
        if (e.index != a.index) {
            return differ(std::min(e.index, a.index), "", std::to_string(e.index), std::to_string(a.index),
                          unit + " " + std::to_string(e.index) + " expected, " + unit + " " +
                              std::to_string(a.index) + " found");
        }
        const std::string where = unit + " " + std::to_string(e.index) + ": ";
        // This loop finds missing and changed values, and the next one finds names that only the
        // run has. Lookup is by name, so the order of fields does not matter.
        for (const auto &[name, value] : e.fields) {
            if (ignored(ignore, name)) continue;
            const std::string *got = a.field(name);
            if (!got) return differ(e.index, name, value, "", where + name + " expected " + value + ", missing");
            if (*got != value) {
                return differ(e.index, name, value, *got, where + name + " expected " + value + ", actual " + *got);
            }
        }
        for (const auto &[name, value] : a.fields) {
            if (!ignored(ignore, name) && !e.field(name)) {
                return differ(e.index, name, "", value, where + name + " not expected (" + value + ")");
            }
        }
    }
    return d;
}

std::string trace_text(const ReplayTrace &trace, const std::vector<std::string> &ignore) {
    std::string out = "# replay trace, one " + trace.unit + " a line\n";
    for (const ReplayRecord &r : trace.records) {
        out += trace.unit + " " + std::to_string(r.index) + ":";
        for (const auto &[name, value] : r.fields) {
            if (!ignored(ignore, name)) out += " " + name + "=" + quoted(value);
        }
        out += "\n";
    }
    return out;
}

bool parse_trace_text(const std::string &text, ReplayTrace *trace, std::string *error) {
    // Filled apart and moved out at the end, so the caller's trace is untouched when a line fails.
    ReplayTrace t;
    t.ok = true;
    size_t number = 0;
    for (const std::string &line : lines_of(text)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        // In tick 12: x=3 the blank is at 4 and the colon at 7, so the number is the two
        // characters from 5. Colons inside values do no harm, since the first one on the line is
        // used.
        const size_t blank = line.find(' '), colon = line.find(':');
        if (blank == std::string::npos || colon == std::string::npos || colon < blank) {
            if (error) *error = "line " + std::to_string(number) + ": no record number";
            return false;
        }
        ReplayRecord r;
        t.unit = line.substr(0, blank);
        try {
            r.index = std::stol(line.substr(blank + 1, colon - blank - 1));
        } catch (...) {
            if (error) *error = "line " + std::to_string(number) + ": no record number";
            return false;
        }
        size_t i = colon + 1;
        while (i < line.size()) {
            while (i < line.size() && line[i] == ' ') ++i;
            if (i >= line.size()) break;
            const size_t eq = line.find('=', i);
            if (eq == std::string::npos) {
                if (error) *error = "line " + std::to_string(number) + ": a field without a value";
                return false;
            }
            std::string name = line.substr(i, eq - i), value;
            i = eq + 1;
            if (i < line.size() && line[i] == '"') {
                // Undoes quoted: a backslash is dropped and the character after it kept, so an
                // escaped quote does not end the value.
                for (++i; i < line.size() && line[i] != '"'; ++i) {
                    if (line[i] == '\\' && i + 1 < line.size()) ++i;
                    value += line[i];
                }
                if (i >= line.size()) {
                    if (error) *error = "line " + std::to_string(number) + ": an unfinished quote";
                    return false;
                }
                ++i;
            } else {
                const size_t end = std::min(line.find(' ', i), line.size());
                value = line.substr(i, end - i);
                i = end;
            }
            r.fields.emplace_back(name, value);
        }
        t.records.push_back(std::move(r));
    }
    *trace = std::move(t);
    return true;
}

::testing::AssertionResult matches_stored_trace(const std::string &name, const ReplayTrace &actual,
                                                const std::string &dir, int rewrite) {
    const std::string path = (dir.empty() ? std::string(GK_SOURCE_DIR) + "/tests/replays" : dir) + "/" + name + ".txt";
    // A negative rewrite leaves the choice to golden_rewrite_requested; 0 and positive values
    // settle it here.
    const bool rewriting = rewrite < 0 ? golden_rewrite_requested() : rewrite != 0;
    auto write_to = [&](const std::string &to) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(to).parent_path(), ec);
        return write_file(to, trace_text(actual));
    };
    // Comes before the rewriting, so that an incomplete trace never replaces a stored one.
    if (!actual.ok) return ::testing::AssertionFailure() << "replay " << name << ": " << actual.error;
    std::string text, error;
    ReplayTrace stored;
    // A file that cannot be read or parsed counts as not stored, and a rewrite then replaces it.
    const bool have = read_file(path, &text) && parse_trace_text(text, &stored, &error);
    ReplayDifference d;
    if (have) {
        // An equal trace returns before the rewrite, so matching files are left untouched.
        d = compare_traces(stored, actual);
        if (d.same) return ::testing::AssertionSuccess();
    }
    if (rewriting) {
        if (!write_to(path)) return ::testing::AssertionFailure() << "replay " << name << ": cannot write " << path;
        std::cout << "[ REPLAY   ] " << name << (have ? " rewritten" : " written") << " (" << path << ")" << std::endl;
        return ::testing::AssertionSuccess();
    }
    std::string out = test_output_dir() + "/";
    // A name may hold folders, but the output file is kept flat: boot/a becomes boot-a.actual.txt.
    for (char c : name) out += c == '/' ? '-' : c;
    out += ".actual.txt";
    write_to(out);
    if (!have) {
        return ::testing::AssertionFailure() << "replay " << name << ": no stored trace at " << path
                                             << "; the run's trace is " << out
                                             << "; run with GK_REWRITE_GOLDENS=1 to store it";
    }
    return ::testing::AssertionFailure() << "replay " << name << ": " << d.message << "; the run's trace is " << out;
}

}  // namespace gktest
