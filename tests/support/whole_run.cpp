/*
 * Runs the probe executable as a child process over the synthetic or given ROM members and turns
 * the files it writes into an outcome. That outcome holds checkpoints, watched-address changes,
 * pop-in and motion records, entered addresses, pictures, sound, mixes and the backup image. run
 * prepares arguments and a fresh environment, forks under a processor-time limit and polls until
 * the child ends, killing one that stops using processor time; then it parses what the child left
 * in its run folder. The outcome queries all answer from the ordered change list. run_once and
 * make_at_once keep outcomes by name under a lock so tests on several threads can share them; the
 * remaining functions compare checkpoint tables, judge sound seams and pop-ins, decode a
 * sound-command ring and build a settings backup image.
 */
#include "tests/support/whole_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <sstream>
#include <utility>

#include "game/engine/object.h"
#include "game/operator/vars.h"
#include "tests/support/synthetic_rom.h"

namespace fs = std::filesystem;

namespace whole_run {

namespace {

// Signed 16-bit samples in host byte order; a last odd byte is left out.
std::vector<int16_t> samples_of(const char* bytes, size_t size) {
    // size / 2 rounds down, which drops an odd last byte. memcpy avoids reinterpreting the char
    // buffer, and it is skipped when there is nothing to copy.
    std::vector<int16_t> samples(size / sizeof(int16_t));
    if (!samples.empty()) std::memcpy(samples.data(), bytes, samples.size() * sizeof(int16_t));
    return samples;
}

// The processor time a running child has used so far, in clock ticks (its
// user and system time from /proc); 0 when it cannot be read.
uint64_t processor_ticks(pid_t pid) {
    // A missing file leaves the text empty, so rfind fails and 0 is returned.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name (field 2) is in parentheses and may hold spaces; the
    // fields after its closing one start with field 3.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    uint64_t utime = 0, stime = 0;
    // The first token after ')' is field 3. The loop stops once field 15 is read: field 14 is user
    // time and field 15 is system time.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
    }
    return utime + stime;
}

std::string read_text(const fs::path& path) {
    // A file that cannot be opened yields an empty string, because nothing is copied from the
    // unopened buffer.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

checkpoint parse_checkpoint(std::istringstream& line) {
    checkpoint c;
    // The frame is decimal; the three hashes and every page hash that follows are hex, because the
    // stream stays in hex mode. Reading stops at the first token that does not parse.
    line >> std::dec >> c.frame >> std::hex >> c.video >> c.ram >> c.sound;
    uint64_t p;
    while (line >> p) c.pages.push_back(p);
    return c;
}

}  // namespace

std::vector<uint64_t> outcome::frames_of(uint32_t address) const {
    std::vector<uint64_t> out;
    // Frames come in the change list's order, which is the order of the probe file's lines.
    for (const auto& c : changes)
        if (c.address == address) out.push_back(c.frame);
    return out;
}

std::vector<uint64_t> outcome::values_of(uint32_t address) const {
    std::vector<uint64_t> out;
    for (const auto& c : changes)
        if (c.address == address) out.push_back(c.value);
    return out;
}

uint64_t outcome::value_at(uint32_t address, uint64_t frame) const {
    uint64_t v = 0;
    // Before the first recorded change the value counts as 0. With several changes the last one at
    // or before `frame` wins.
    for (const auto& c : changes)
        if (c.address == address && c.frame <= frame) v = c.value;
    return v;
}

uint64_t outcome::first_frame(uint32_t address, uint64_t value, uint64_t from) const {
    // 0 also means no match, which cannot be told apart from a match at frame 0.
    for (const auto& c : changes)
        if (c.address == address && c.value == value && c.frame >= from) return c.frame;
    return 0;
}

uint64_t outcome::first_frame_with(uint32_t address, uint64_t value, uint32_t other,
                                   uint64_t other_value) const {
    // Takes the first change of `address` to `value` at which `other` held `other_value` in the
    // same frame, as found by value_at.
    for (const auto& c : changes)
        if (c.address == address && c.value == value && value_at(other, c.frame) == other_value)
            return c.frame;
    return 0;
}

std::vector<uint32_t> outcome::objects_with(const pool& p, uint32_t offset, uint64_t value,
                                            uint64_t frame) const {
    std::vector<uint32_t> v;
    // Returns the base address of each object in the pool whose field at `offset` held `value` at
    // `frame`.
    for (uint32_t i = 0; i < p.count; ++i)
        if (value_at(p.object(i) + offset, frame) == value) v.push_back(p.object(i));
    return v;
}

std::vector<change> outcome::changes_in(uint32_t address, uint64_t from, uint64_t to) const {
    std::vector<change> v;
    for (const auto& c : changes)
        if (c.address == address && c.frame >= from && c.frame <= to) v.push_back(c);
    return v;
}

std::vector<change> outcome::pool_changes(const pool& p, uint32_t offset, uint64_t from, uint64_t to) const {
    std::vector<change> v;
    // Example: base 0x1000, size 0x40, count 4 and offset 6 match only 0x1006, 0x1046, 0x1086 and
    // 0x10C6.
    for (const auto& c : changes)
        if (c.address >= p.base && c.address < p.base + p.size * p.count &&
            (c.address - p.base) % p.size == offset && c.frame >= from && c.frame <= to)
            v.push_back(c);
    return v;
}

std::string outcome::cell_text(uint32_t first, int count, uint64_t frame) const {
    std::string t;
    // Characters sit in cells two bytes apart, and each cell's low byte is the character. Reading
    // stops at the first zero cell or after `count` cells.
    for (int c = 0; c < count; ++c) {
        const uint64_t v = value_at(first + 2 * uint32_t(c), frame);
        if (v == 0) break;
        t += char(v & 0xFF);
    }
    return t;
}

options run_options(std::string script, uint64_t frames, uint64_t every, int slices, int seconds) {
    options o;
    o.script = std::move(script);
    o.frames = frames;
    o.every = every;
    o.slices = slices;
    o.seconds = seconds;
    return o;
}

options table_run_options(std::string script, uint64_t frames, uint64_t every, int slices, int seconds) {
    options o = run_options(std::move(script), frames, every, slices, seconds);
    // Only single-slice runs carry the pop-in check.
    o.pop_ins = slices == 1;
    return o;
}

void options::watch_pool(const pool& p, std::initializer_list<std::pair<uint32_t, int>> fields) {
    // Adds one entry per object per field, grouped object by object.
    for (uint32_t i = 0; i < p.count; ++i)
        for (const auto& [offset, bytes] : fields) watch.push_back({p.object(i) + offset, bytes});
}

runner::runner(std::string probe_exe) : exe_(std::move(probe_exe)) {
    // The synthetic set is written once per runner; every run of this runner reads that same rom
    // folder.
    synthetic::synthetic_set().write_folder(dir_ / "rom");
}

runner::runner(std::string probe_exe, const std::array<std::vector<uint8_t>, rom_member_count>& members)
    : exe_(std::move(probe_exe)) {
    // Writes the given members in member-table order, under the table's names.
    fs::create_directories(dir_ / "rom");
    for (size_t i = 0; i < rom_member_count; ++i)
        romset_fixture::write_file(dir_ / "rom" / game_rom_members[i].name, members[i]);
}

// Lies under the folder that run passes as XDG_DATA_HOME, so the child's backup lands here.
fs::path runner::eeprom_file() const { return dir_ / "data" / "IronBell" / "irnbell.eeprom"; }

outcome runner::run(const options& o) {
    // Each call gets a new runN folder, but the data folder is shared by the runner's runs and
    // cleared here, so a run sees only o.eeprom's image or no backup at all.
    const fs::path run_dir = dir_ / ("run" + std::to_string(++count_));
    const fs::path work = run_dir / "work", home = run_dir / "home";
    fs::create_directories(work);
    fs::create_directories(home);
    fs::remove_all(dir_ / "data");
    fs::create_directories(eeprom_file().parent_path());
    // The ini file is rewritten on every run because remove_all above deletes it.
    if (o.eeprom) romset_fixture::write_file(eeprom_file(), *o.eeprom);
    // A window the picture's own size: no check reads the window, and the
    // dummy driver's stretch of the default three times larger one would
    // take a third of the run's time.
    std::ofstream(eeprom_file().parent_path() / "irnbell.ini") << "[video]\nscale = 1\n";

    std::vector<std::string> args;
    if (!o.script.empty()) {
        const fs::path script = run_dir / "script.txt";
        std::ofstream(script) << o.script;
        args.push_back("--script");
        args.push_back(script.string());
    }
    // A frame count of 0 leaves the flag out.
    if (o.frames) {
        args.push_back("--frames");
        args.push_back(std::to_string(o.frames));
    }
    std::string watch;
    // Example: {0x2000F0, 2} and {0x200100, 1} become "2000F0:2,200100:1", with addresses in hex
    // and sizes in decimal.
    for (const auto& [address, size] : o.watch) {
        char item[32];
        std::snprintf(item, sizeof item, "%s%X:%d", watch.empty() ? "" : ",", address, size);
        watch += item;
    }
    // This map is the child's whole environment, because execve receives only envp. Later
    // assignments overwrite entries, and o.env goes last so it wins.
    std::map<std::string, std::string> env = {
        {"SDL_VIDEODRIVER", "dummy"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"HOME", home.string()},
        {"XDG_DATA_HOME", (dir_ / "data").string()},
        {"PATH", "/usr/bin:/bin"},
        {"IRONBELL_ROM", (dir_ / "rom").string()},
        {"IRONBELL_PROBE_OUT", (run_dir / "probe.txt").string()},
        {"IRONBELL_PROBE_EVERY", std::to_string(o.every)},
        {"IRONBELL_PROBE_SLICES", std::to_string(o.slices)},
        {"IRONBELL_PROBE_WATCH", watch},
    };
    std::string pictures;
    for (uint64_t frame : o.pictures) pictures += (pictures.empty() ? "" : ",") + std::to_string(frame);
    env["IRONBELL_PROBE_PICTURES"] = pictures;
    if (o.pop_ins && pop_ins_)
        env["IRONBELL_PROBE_MOTION"] = "1-" + std::to_string(o.frames ? o.frames : UINT64_MAX);
    // Sanitizer settings from the test's own environment are passed on, since the child gets no
    // other variables.
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* v = std::getenv(keep)) env[keep] = v;
    if (o.sound) {
        env["IRONBELL_SOUND_RAW"] = (run_dir / "sound.raw").string();
        env["IRONBELL_PROBE_MIX"] = (run_dir / "mix.raw").string();
    }
    for (const auto& [k, v] : o.env) env[k] = v;

    const fs::path err_path = run_dir / "stderr.txt";
    // Everything the child needs is made before the fork: the child only makes
    // calls that are safe after a fork, so runs may be started from several
    // threads at once.
    std::vector<std::string> env_text;
    for (const auto& [k, v] : env) env_text.push_back(k + "=" + v);
    // The pointers point into env_text, args and exe_, which all live until execve has run in the
    // child.
    std::vector<char*> envp, argv{exe_.data()};
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // O_CLOEXEC keeps this descriptor out of the executed program; the copy made by dup2 does not
    // carry the flag, so stderr stays open.
    const int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The run's limit is its own processor time, not the time on the clock: a
    // busy machine (CI starts many sanitizer runs at once) may give a run a
    // small share of a processor for minutes, and that is no fault of the run.
    // The hard limit alone: the kernel sends SIGKILL when the run reaches it
    // (the game's watchdog takes SIGXCPU, the soft limit's signal, for its own).
    const rlim_t limit = static_cast<rlim_t>(std::max(o.seconds, 1));
    const rlimit cpu{limit, limit};
    const pid_t pid = fork();
    if (pid == 0) {
        // Exit codes 120 to 123 tell apart the steps of the child's setup that failed, and they
        // reach the test as the run's status.
        if (setrlimit(RLIMIT_CPU, &cpu) != 0) _exit(123);
        if (chdir(work.c_str()) != 0) _exit(120);
        if (err_fd < 0 || dup2(err_fd, STDERR_FILENO) < 0) _exit(121);
        execve(exe_.c_str(), argv.data(), envp.data());
        _exit(122);
    }
    // The parent's copy is closed; the child keeps its own through dup2.
    if (err_fd >= 0) close(err_fd);
    // A run that uses no processor time at all for this long is stuck waiting
    // (on nothing the probe should ever wait for), not slow: it is killed.
    constexpr auto kStuck = std::chrono::seconds(120);
    int status = 0;
    rusage usage{};
    bool stuck = false;
    uint64_t last_ticks = 0;
    auto last_progress = std::chrono::steady_clock::now();
    // Polls every 5 ms. wait4 also collects the child's resource usage once it has ended.
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        const uint64_t ticks = processor_ticks(pid);
        const auto now = std::chrono::steady_clock::now();
        if (ticks != last_ticks) {
            last_ticks = ticks;
            last_progress = now;
        } else if (!stuck && now - last_progress > kStuck) {
            kill(pid, SIGKILL);
            stuck = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    outcome r;
    if (o.pop_ins && pop_ins_) r.motion = {{1, o.frames ? o.frames : UINT64_MAX}};
    // A signalled child reports 128 plus the signal number, so SIGKILL gives 137.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.processor_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.err = read_text(err_path);
    // A SIGKILL that the stuck check did not send is taken to be the kernel's hard processor-time
    // limit.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && !stuck)
        r.err += "(the run was stopped after " + std::to_string(o.seconds) + " s of processor time)\n";
    if (stuck)
        r.err +=
            "(the run was killed: it used no processor time for " + std::to_string(kStuck.count()) + " s)\n";
    std::istringstream lines(read_text(run_dir / "probe.txt"));
    // Line kinds are C for checkpoints, W for changes (decimal frame, hex address and value), M
    // for pop-ins, S for motion stretches and E for entered addresses in hex. Other kinds are
    // skipped, and a missing file gives no lines.
    for (std::string text; std::getline(lines, text);) {
        std::istringstream line(text);
        std::string kind;
        line >> kind;
        if (kind == "C") {
            r.checkpoints.push_back(parse_checkpoint(line));
        } else if (kind == "W") {
            change c{};
            line >> std::dec >> c.frame >> std::hex >> c.address >> c.value;
            r.changes.push_back(c);
        } else if (kind == "M") {
            pop_in p{};
            line >> p.frame >> p.count >> p.x0 >> p.y0 >> p.x1 >> p.y1 >> p.off_scroll >> p.raised >>
                p.rewritten >> p.layers;
            r.pop_ins.push_back(p);
        } else if (kind == "S") {
            motion_stretch m;
            line >> m.from >> m.to >> m.pairs >> m.moved >> m.cuts;
            // Four counts each, one per layer, which scenery_pop_ins reads as NBG0 to NBG3.
            for (auto& c : m.compared) line >> c;
            for (auto& c : m.shown) line >> c;
            r.stretches.push_back(m);
        } else if (kind == "E") {
            for (uint32_t address; line >> std::hex >> address;) r.entered.push_back(address);
        }
    }
    for (uint64_t frame : o.pictures)
        if (auto p = picture_text::read_ppm(run_dir / ("picture-" + std::to_string(frame) + ".ppm")))
            r.pictures[frame] = std::move(*p);
    if (o.sound) {
        const std::string played = read_text(run_dir / "sound.raw");
        r.sound = samples_of(played.data(), played.size());
        const std::string mixed = read_text(run_dir / "mix.raw");
        // mix.raw is a series of records, each a 32-bit count followed by that many stereo frames
        // of 16-bit samples. A count of 933 takes 3732 bytes, and a truncated last record is cut
        // to the bytes present.
        for (size_t at = 0; at + sizeof(uint32_t) <= mixed.size();) {
            uint32_t count = 0;
            std::memcpy(&count, mixed.data() + at, sizeof count);
            at += sizeof count;
            const size_t bytes = std::min<size_t>(count * 2 * sizeof(int16_t), mixed.size() - at);
            r.mixes.push_back(samples_of(mixed.data() + at, bytes));
            at += bytes;
        }
    }
    // The backup the child left behind is returned, so a test can feed it to a later run through
    // options::eeprom.
    if (fs::exists(eeprom_file())) {
        const std::string bytes = read_text(eeprom_file());
        r.eeprom = std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    return r;
}

namespace {

// The runs run_once and make_at_once made, by name; a std::map keeps each
// outcome where it is as others are added.
std::mutex runs_lock;
std::map<std::string, outcome>& made_runs() {
    // A function-local static guarded by runs_lock. Nodes of a std::map stay in place, so the
    // references returned stay valid.
    static std::map<std::string, outcome> runs;
    return runs;
}

}  // namespace

const outcome& run_once(const std::string& probe_exe, const std::string& name, const options& o) {
    {
        std::lock_guard<std::mutex> hold(runs_lock);
        auto it = made_runs().find(name);
        // The lock is released while the run executes. Two threads asking for the same unfinished
        // name may then both run it; emplace keeps the first outcome stored and drops the other.
        if (it != made_runs().end()) return it->second;
    }
    outcome out = runner(probe_exe).run(o);
    std::lock_guard<std::mutex> hold(runs_lock);
    return made_runs().emplace(name, std::move(out)).first->second;
}

// The lambdas hold references into `named`. Every future is waited on before return, which keeps
// those references valid, and get rethrows any exception a run raised.
void make_at_once(const std::string& probe_exe, const std::vector<std::pair<std::string, options>>& named) {
    std::vector<std::future<void>> making;
    for (const auto& [name, o] : named)
        making.push_back(
            std::async(std::launch::async, [&probe_exe, &name, &o] { run_once(probe_exe, name, o); }));
    for (auto& m : making) m.get();
}

std::string shown_text(const outcome& out, uint64_t frame, int row, int column, int length) {
    const auto it = out.pictures.find(frame);
    // A missing picture gives readable text in place of the expected string, so a failing
    // comparison shows why.
    if (it == out.pictures.end()) return "(no picture of frame " + std::to_string(frame) + ")";
    return picture_text::text_at(it->second, row, column, length);
}

// Counts pixels in a box 24 wide and 40 high, standing on the object's screen point read as signed
// 16-bit values. Example: x 100, y 150 gives the box (88, 110) to (112, 150). Returns -1 when the
// frame has no picture.
int figure_pixels(const outcome& out, uint64_t frame, uint32_t object, uint32_t c) {
    const auto it = out.pictures.find(frame);
    if (it == out.pictures.end()) return -1;
    const int x = int16_t(out.value_at(object + object_record::screen_x, frame));
    const int y = int16_t(out.value_at(object + object_record::screen_y, frame));
    return picture_text::pixels_of(it->second, c, x - 12, y - 40, x + 12, y);
}

void keep_pictures(const outcome& out, const std::string& name, const fs::path& folder) {
    for (const auto& [frame, p] : out.pictures)
        picture_text::write_ppm(p, folder / (name + "-" + std::to_string(frame) + ".ppm"));
}

std::vector<checkpoint> parse_checkpoints(const std::string& text) {
    std::vector<checkpoint> out;
    std::istringstream lines(text);
    for (std::string t; std::getline(lines, t);) {
        // Lines holding only spaces or tabs are skipped, so tables may keep blank lines.
        if (t.find_first_not_of(" \t") == std::string::npos) continue;
        std::istringstream line(t);
        out.push_back(parse_checkpoint(line));
    }
    return out;
}

std::string format_checkpoints(const std::vector<checkpoint>& cps) {
    std::string out;
    for (const auto& c : cps) {
        char head[80];
        // Writes the layout parse_checkpoint reads: a decimal frame, then 16-digit hex hashes.
        std::snprintf(head, sizeof head, "%" PRIu64 " %016" PRIX64 " %016" PRIX64 " %016" PRIX64, c.frame,
                      c.video, c.ram, c.sound);
        out += head;
        for (uint64_t p : c.pages) {
            char page[20];
            std::snprintf(page, sizeof page, " %016" PRIX64, p);
            out += page;
        }
        out += '\n';
    }
    return out;
}

std::string first_difference(const std::vector<checkpoint>& expected, const std::vector<checkpoint>& actual) {
    char text[160];
    // Entries are compared in order. A length mismatch is reported only once the shorter list has
    // run out with every entry before it equal; an empty string means the lists are equal.
    for (size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
        if (i >= expected.size() || i >= actual.size()) {
            std::snprintf(text, sizeof text, "%zu checkpoints expected, %zu seen", expected.size(),
                          actual.size());
            return text;
        }
        const checkpoint& e = expected[i];
        const checkpoint& a = actual[i];
        if (e == a) continue;
        if (e.frame != a.frame) {
            std::snprintf(text, sizeof text, "checkpoint %zu: frame %" PRIu64 " expected, %" PRIu64 " seen",
                          i, e.frame, a.frame);
            return text;
        }
        std::string what;
        if (e.video != a.video) what += " the picture;";
        if (e.sound != a.sound) what += " the sound;";
        for (size_t p = 0; p < e.pages.size() && p < a.pages.size(); ++p)
            if (e.pages[p] != a.pages[p]) {
                // Each page covers 0x1000 bytes of work RAM from 0x200000, so page 3 is reported
                // as 0x203000. Only the first page that differs is named.
                std::snprintf(text, sizeof text, " work RAM from 0x%06zX;", 0x200000 + p * 0x1000);
                what += text;
                break;
            }
        if (e.pages.size() != a.pages.size()) what += " the number of RAM pages;";
        std::snprintf(text, sizeof text, "first difference at frame %" PRIu64 ":", e.frame);
        return text + what;
    }
    return {};
}

sound_seams seams_of(const outcome& out) {
    constexpr size_t kBlock = 800;
    constexpr double kStep = 55930 / 48000.0;  // mix frames per output frame
    const auto& y = out.sound;
    // Output blocks of 800 stereo frames, limited to the number of mixes so that ends[b] below
    // stays in range. Block 0 is skipped because it has no frame before it to step from.
    const size_t blocks = std::min(y.size() / (2 * kBlock), out.mixes.size());
    // The mixes as one stream, and where each frame's mix ends in it.
    std::vector<int16_t> stream;
    std::vector<size_t> ends;
    for (const auto& mix : out.mixes) {
        stream.insert(stream.end(), mix.begin(), mix.end());
        ends.push_back(stream.size() / 2);
    }
    sound_seams seams;
    double inside = 0, across = 0;
    for (size_t b = 1; b < blocks; ++b) {
        const size_t first = b * kBlock, last = first + kBlock - 1;
        for (size_t ch = 0; ch < 2; ++ch) {
            across += std::abs(y[2 * first + ch] - y[2 * (first - 1) + ch]);
            for (size_t i = first + 1; i <= last; ++i)
                inside += std::abs(y[2 * i + ch] - y[2 * (i - 1) + ch]);
        }
        // flat counts the identical frames that end the block, the last one included; fewer than 4
        // is not taken as a held value.
        size_t flat = 1;
        while (flat < kBlock && y[2 * (last - flat)] == y[2 * last] &&
               y[2 * (last - flat) + 1] == y[2 * last + 1])
            ++flat;
        if (flat < 4) continue;
        // The longest run of mix frames within one of the held value (an output
        // frame is an interpolation truncated toward zero) in this frame's mix and
        // the one before: the resampler keeps less than a frame's mix unread.
        size_t still = 0, longest = 0;
        for (size_t f = b >= 2 ? ends[b - 2] : 0; f < ends[b]; ++f) {
            const bool near = std::abs(stream[2 * f] - y[2 * last]) <= 1 &&
                              std::abs(stream[2 * f + 1] - y[2 * last + 1]) <= 1;
            still = near ? still + 1 : 0;
            longest = std::max(longest, still);
        }
        // Example: flat 10 allows up to (10 - 2) × 55930 / 48000, about 9.3 mix frames, so a
        // longest run of 9 is recorded as a held end, under the block number plus one.
        if (double(longest) < double(flat - 2) * kStep) seams.held_ends.push_back(b + 1);
    }
    if (blocks > 1) {
        // Mean absolute steps over both channels: inside from neighbours within each block, across
        // from each block's first frame to the one before it.
        seams.inside = inside / double(2 * (blocks - 1) * (kBlock - 1));
        seams.across = across / double(2 * (blocks - 1));
    }
    return seams;
}

uint16_t backup_crc(const uint8_t* p) {
    // The register starts with the first four bytes. Each pass then puts the next byte in the low
    // eight bits (index 3 is already there) and shifts eight times. Bytes 0 to 53 are covered,
    // followed by eight more shifts, and the top 16 bits are returned.
    uint32_t r = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    auto shift8 = [&r] {
        for (int i = 0; i < 8; ++i) r = (r & 0x80000000u) ? (r << 1) ^ 0x10210000u : r << 1;
    };
    for (int i = 3; i < 54; ++i) {
        r = (r & ~0xFFu) | p[i];
        shift8();
    }
    shift8();
    return uint16_t(r >> 16);
}

std::vector<uint8_t> settings_eeprom(const std::function<void(uint8_t* record)>& change) {
    std::vector<uint8_t> image(128, 0);
    const uint8_t head[] = {'K', 'O', 'T', 'A', 0x01, 0x81, 0x01, 0x00};
    std::copy(std::begin(head), std::end(head), image.begin());
    namespace br = backup_record;
    image[br::coins_per_credit] = 1;
    image[br::chute1_units] = 1;
    image[br::chute2_units] = 1;
    image[br::start_credits] = 1;
    image[br::continue_credits] = 1;
    image[br::coin_item] = 26;  // none
    image[br::difficulty] = 3;
    // 300 is 0x012C, stored little-endian as 0x2C then 0x01.
    image[br::start_energy] = uint8_t(300 & 0xFF);
    image[br::start_energy + 1] = uint8_t(300 >> 8);
    if (change) change(image.data());
    // The checksum is taken after `change`, so a caller's edits are covered; it starts at the
    // flip_screen field, not at the header.
    const uint16_t crc = backup_crc(image.data() + br::flip_screen);
    image[br::crc] = uint8_t(crc);
    image[br::crc + 1] = uint8_t(crc >> 8);
    // The record, with its checksum, is copied again at the spare offset.
    std::copy(image.begin(), image.begin() + br::size, image.begin() + br::spare);
    return image;
}

std::string slicing_mismatches(const std::string& expected_table, const scenery& scenery,
                               const outcome& first, const std::function<outcome(int slices)>& run_with) {
    const auto expected = parse_checkpoints(expected_table);
    std::string report;
    auto check = [&](int slices, const outcome& out) {
        const std::string difference = first_difference(expected, out.checkpoints);
        if (out.status == 0 && difference.empty()) return;
        report += std::to_string(slices) + " slice(s): status " + std::to_string(out.status) + "; " +
                  difference + "\n" + out.err + "seen:\n" + format_checkpoints(out.checkpoints);
    };
    check(1, first);
    // The two slicings at once: a run's time is mostly one processor's, and
    // a table test would otherwise be the longest thing CI waits for.
    auto seven = std::async(std::launch::async, run_with, 7);
    const outcome thousand = run_with(1000);
    check(7, seven.get());
    check(1000, thousand);
    return report + scenery_pop_ins(first, scenery);
}

namespace {

std::string layer_names(unsigned layers) {
    std::string names;
    // Example: 0b0101 gives "NBG0, NBG2".
    for (int k = 0; k < 4; ++k)
        if (layers >> k & 1) names += (names.empty() ? "NBG" : ", NBG") + std::to_string(k);
    return names.empty() ? "none" : names;
}

}  // namespace

std::string scenery_pop_ins(const outcome& out, const scenery& expected) {
    std::string report;
    if (out.motion.empty()) report += "the run asked for no pop-in check\n";
    uint64_t cuts = 0;
    unsigned judged = 0;
    std::string counts;
    for (const auto& s : out.stretches) {
        cuts += s.cuts;
        counts += "the pop-in stretch from frame " + std::to_string(s.from) + ": " + std::to_string(s.cuts) +
                  " cut(s); pixels judged / shown on top, NBG0 to NBG3:";
        for (size_t k = 0; k < 4; ++k) {
            judged |= unsigned(s.compared[k] > 0) << k;
            counts += " " + std::to_string(s.compared[k]) + " / " + std::to_string(s.shown[k]);
            // Example: 40 pixels judged of 100 shown is reported, since 80 < 100.
            if (2 * s.compared[k] < s.shown[k])
                report += "the pop-in stretch from frame " + std::to_string(s.from) + " judged " +
                          std::to_string(s.compared[k]) + " of the " + std::to_string(s.shown[k]) +
                          " pixels NBG" + std::to_string(k) + " showed on top, less than half\n";
        }
        counts += "\n";
    }
    if (cuts != expected.cuts)
        report += "the pop-in check counted " + std::to_string(cuts) + " cut(s), the run expects " +
                  std::to_string(expected.cuts) + "\n";
    if (judged != expected.layers)
        report += "the pop-in check judged pixels of " + layer_names(judged) + ", the run expects " +
                  layer_names(expected.layers) + "\n";
    // Each requested range needs a stretch starting at the same frame. A different end is reported
    // only for runs that exited with 0, and every frame after the first must have been compared
    // with the one before.
    for (const auto& [from, to] : out.motion) {
        const auto s = std::find_if(out.stretches.begin(), out.stretches.end(),
                                    [from = from](const motion_stretch& m) { return m.from == from; });
        const std::string name = "the pop-in stretch from frame " + std::to_string(from);
        if (s == out.stretches.end()) {
            report += name + " never ended\n";
            continue;
        }
        if (s->to != to && out.status == 0)
            report += name + " ended at frame " + std::to_string(s->to) + "\n";
        if (s->pairs != s->to - s->from)
            report += name + " compared " + std::to_string(s->pairs) + " frames of " +
                      std::to_string(s->to - s->from) + " with the one before\n";
    }
    for (const auto& p : out.pop_ins)
        report += "scenery popped in in frame " + std::to_string(p.frame) + ": " + std::to_string(p.count) +
                  " pixels from (" + std::to_string(p.x0) + ", " + std::to_string(p.y0) + ") to (" +
                  std::to_string(p.x1) + ", " + std::to_string(p.y1) + "), " + std::to_string(p.off_scroll) +
                  " off the scroll, " + std::to_string(p.raised) + " raised, " + std::to_string(p.rewritten) +
                  " rewritten, layers " + std::to_string(p.layers) + "\n";
    // The per-stretch counts are added only when something was reported, as context for the
    // report.
    return report.empty() ? report : report + counts;
}

// ring + 1 holds a write index that wraps at 32, and codes sit from ring + 2. Each change of the
// index reads the slots from the previous index up to the new one at that frame: a step from 30 to
// 1 reads slots 30, 31 and 0. The index is taken to start at 0.
std::multimap<uint64_t, uint8_t> queued(const outcome& out, uint32_t ring) {
    std::multimap<uint64_t, uint8_t> codes;
    uint64_t before = 0;
    for (const auto& c : out.changes) {
        if (c.address != ring + 1) continue;
        for (uint64_t w = before; w != c.value; w = (w + 1) & 31)
            codes.emplace(c.frame, uint8_t(out.value_at(ring + 2 + uint32_t(w), c.frame)));
        before = c.value;
    }
    return codes;
}

std::vector<uint64_t> frames_of(const std::multimap<uint64_t, uint8_t>& codes, uint8_t code, uint64_t from) {
    std::vector<uint64_t> v;
    // Codes are taken in frame order, with `from` inclusive.
    for (const auto& [frame, c] : codes)
        if (c == code && frame >= from) v.push_back(frame);
    return v;
}

}  // namespace whole_run
