// Random operations through the automation channel of the real host: views mounted, moved
// and removed, windows and popovers opened, resized (far past the size limits too), closed
// and pictured, menus, keys and typing, in any order. Each host runs a few hundred
// operations and quits; a host that crashes, hangs, answers outside the channel's contract or
// ends with a failure status (a sanitizer's report) stops the run, which prints its seed and
// the operations that led there.
//
//   vlm_channel_fuzz [--seed=N] [--seconds=N] [--x11]
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "e2e/host_process.h"
#include "platform/foundation/json.h"
#include "x11/x_session.h"

namespace {

using vlm::e2e::HostProcess;
using vlm::foundation::Array;
using vlm::foundation::Dictionary;
using vlm::foundation::Value;
namespace fs = std::filesystem;

// Largest width or height a window may report or a screenshot may have; refresh and screenshot
// fail the run past it.
constexpr double kMaxSide = 32767;
constexpr double kMaxPixels = 33554432;  // the surfaces' pixel budget

// Thrown for every finding; main catches only this type to print the seed and the recent
// operations.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Drives one host after another from a single random stream: runHost resets the per-host state,
// each step picks an operation aimed at the ids last read back from the host, and the directory
// made in the constructor holds the files that screenshots are aimed at.
class Fuzzer {
public:
    Fuzzer(std::uint64_t seed, std::string display) : random_(seed), display_(std::move(display)) {
        char pattern[] = "/tmp/vlm-fuzz-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so each run gets its own directory; it holds a
        // FIFO and a folder that screenshot paths point at, to check that both survive.
        dir_ = ::mkdtemp(pattern);
        ::mkfifo((dir_ + "/fifo").c_str(), 0600);
        fs::create_directory(dir_ + "/folder");
    }
    ~Fuzzer() { fs::remove_all(dir_); }

    // One host from its start to its quit; answers the number of operations it ran.
    int runHost() {
        std::map<std::string, std::optional<std::string>> env;
        for (const char* name : {"VLM_ENABLE_SCROLL_TEST_HARNESS", "VLM_HUMAN_TIME_NATIVE_FIXTURE_JSON",
                                 "VELMORA_DESKTOP_RESOURCES"})
            env[name] = std::nullopt;
        // DISPLAY and the mode argument both follow whether main gave a display name: empty means
        // nullopt and --display=none, otherwise the Xvfb's name and --display=x11.
        env["DISPLAY"] = display_.empty() ? std::nullopt : std::optional<std::string>(display_);
        std::vector<std::string> args{display_.empty() ? "--display=none" : "--display=x11"};
        host_ = std::make_unique<HostProcess>(args, env);
        // Tags, windows and popovers of the previous host mean nothing to a new one, so they are
        // dropped before any operation.
        log_.clear();
        tags_.clear();
        windows_.clear();
        popovers_.clear();
        host_->waitFor("ready", std::chrono::seconds(120));
        // Subscribes once per host to the dialog-cancelled event, before any step can open or
        // close that dialog's popover.
        call("js.listen", {{"module", "DesktopWindowManager"}, {"event", "applicationActionDialogCancelled"}});
        menuPaths_.clear();
        // Menu paths are read once per host, before any step, from the host's own menus; the menu
        // steps only choose among them.
        collectMenuPaths(call("ui.menus")["result"], {});
        refresh();
        int count = std::uniform_int_distribution<int>(100, 400)(random_);
        for (int i = 0; i < count; ++i) step();
        // The closing settle is an ordinary call, so a lost channel or an answer outside the
        // contract there also fails the host.
        call("settle", {{"timeoutMs", 60000}});
        int status = host_->closeAndWait();
        host_.reset();
        if (status != 0) throw Failure("the host ended with status " + std::to_string(status));
        // Counts the random steps and the closing settle; the setup calls and the refresh after
        // each step are left out.
        return count + 1;
    }

    const std::deque<std::string>& recentOperations() const { return log_; }

private:
    // ---- random values -------------------------------------------------------------------

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    double number(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
    // pick needs a non-empty vector, since below(0) has no valid range; the callers check
    // emptiness first or pass fixed lists.
    template <typename T>
    const T& pick(const std::vector<T>& from) { return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))]; }

    // Mostly sizes a person would use; sometimes none, fractions or far past every limit.
    double size() {
        // One case in 20 each gives 0, 40000, 16000, 1e9 or a fraction under 3; 40000 and 1e9 are
        // past kMaxSide.
        switch (below(20)) {
            case 0: return 0;
            case 1: return 40000;
            case 2: return 16000;
            case 3: return 1e9;
            case 4: return number(0, 3);
            // The other 15 in 20 are whole numbers from 20 to 1400, or in a fifth of them scaled
            // by 1.37 first: 700.4 becomes 959.548 and rounds to 960, so sizes reach about 1918.
            default: return std::round(number(20, 1400) * (chance(0.2) ? 1.37 : 1));
        }
    }
    Value sizeValue() {
        // One size in 20 is sent as a string, some of them not numbers at all, so the host's
        // parsing of textual sizes is exercised too.
        if (chance(0.05)) return Value(pick<std::string>({"", "12px", "nan", "-5", "1e400", "  300"}));
        return Value(size());
    }
    Value coordinate() { return Value(std::round(number(-50, 1500))); }
    Dictionary frame() {
        return Dictionary{{"x", coordinate()}, {"y", coordinate()}, {"width", size()}, {"height", size()}};
    }
    std::string text() {
        static const std::vector<std::string> pieces{"a", "Hello", " ", "\n", "\t", "é", "\xF0\x9F\x98\x80", "line\n",
                                                     "\u05E9\u05DC\u05D5\u05DD", "x", "  ", "\r\n"};
        std::string out;
        // below(12) picks 0..11 and the loop runs down to 0 inclusive, so a text has 1 to 12
        // pieces and is never empty.
        for (int i = below(12); i >= 0; --i) out += pick(pieces);
        return out;
    }
    Value anyTag() {
        // With no known tag, and in 5% of picks anyway, a number up to 49999 is sent that may name
        // no view, so not_found answers are exercised.
        if (tags_.empty() || chance(0.05)) return Value(static_cast<std::int64_t>(below(50000)));
        return Value(*std::next(tags_.begin(), below(static_cast<int>(tags_.size()))));
    }
    Value anyWindow() {
        if (windows_.empty() || chance(0.05)) return Value(static_cast<std::int64_t>(below(100)));
        return Value(pick(windows_));
    }
    Value anyPopover() {
        if (popovers_.empty() || chance(0.1)) return Value(static_cast<std::int64_t>(below(100)));
        return Value(pick(popovers_));
    }

    // ---- the host ------------------------------------------------------------------------

    Value call(const std::string& op, Dictionary params = {}) {
        // The operation is logged before it is sent, so the report still shows it if the host dies
        // during the request.
        Dictionary logged = params;
        logged.set("op", op);
        log_.push_back(vlm::foundation::toJson(Value(logged)));
        if (log_.size() > 40) log_.pop_front();
        Value response;
        try {
            response = host_->request(op, params, std::chrono::seconds(120));
        } catch (const std::exception& e) {
            // Any exception from the request ends this host's run; the exit status, waited for up
            // to 5 s, is added to the message to tell a crash from a host still running.
            int status = host_->waitForExit(std::chrono::seconds(5));
            throw Failure(std::string(e.what()) + " (host status " + std::to_string(status) + ")");
        }
        // Only failed answers are checked: ok equal to false must carry a string error code from
        // this fixed set, and anything else is a finding.
        if (response["ok"] == Value(false)) {
            static const std::set<std::string> kCodes{"unknown_op", "bad_request", "not_found", "not_enabled",
                                                      "not_allowed", "timeout"};
            const Value& code = response["error"]["code"];
            if (!code.isString() || !kCodes.count(code.asString()))
                throw Failure("answer outside the contract: " + vlm::foundation::toJson(response));
        }
        return response;
    }

    // Runs after setup and after every step, re-reading window and popover ids and checking every
    // window's content size.
    void refresh() {
        windows_.clear();
        for (const auto& w : call("ui.windows")["result"].asArray()) {
            windows_.push_back(w["id"].asInt());
            const Value& content = w["contentSize"];
            double width = content["width"].asNumber(), height = content["height"].asNumber();
            // Written as a negated <= so that a NaN width or height, which compares false, also
            // fails.
            if (!(width <= kMaxSide && height <= kMaxSide)) throw Failure("a window past the size limits: " + vlm::foundation::toJson(w));
        }
        popovers_.clear();
        for (const auto& p : call("ui.popovers")["result"].asArray()) popovers_.push_back(p["id"].asInt());
    }

    // Depth first, each path is an Array of titles from the top menu down; a parent item is
    // recorded before its submenu, so both can be opened or clicked.
    void collectMenuPaths(const Value& items, Array path) {
        if (!items.isArray()) return;
        for (const auto& item : items.asArray()) {
            // Separators and items without a string title give no path, and nothing beneath them
            // is visited.
            if (item["separator"] == Value(true) || !item["title"].isString()) continue;
            const std::string& title = item["title"].asString();
            if (title.rfind("Quit", 0) == 0) continue;  // a quit ends the host, as it should
            Array here = path;
            here.push_back(title);
            menuPaths_.push_back(here);
            collectMenuPaths(item["items"], here);
        }
    }

    // Aims at a popover three times in ten and otherwise at a window, either of which may be a
    // stray id.
    void screenshot() {
        Dictionary params;
        if (chance(0.3)) params.set("popover", anyPopover());
        else params.set("window", anyWindow());
        std::string target;
        if (chance(0.3)) {
            // shot.png is overwritten once it exists, fresh.png is deleted after each try so it is
            // always new, and the FIFO and folder must be left as they are.
            target = dir_ + pick<std::string>({"/shot.png", "/fresh.png", "/fifo", "/folder"});
            params.set("path", target);
        }
        Value response = call("ui.screenshot", params);
        // These file checks run before the answer is looked at, since a failed write must leave
        // them untouched too.
        if (target.ends_with("/fifo") && !fs::is_fifo(target)) throw Failure("a screenshot replaced a FIFO");
        if (target.ends_with("/folder") && !fs::is_directory(target)) throw Failure("a screenshot replaced a folder");
        if (target.ends_with("/fresh.png")) fs::remove(target);
        if (response["ok"] != Value(true)) return;
        double width = response["result"]["width"].asNumber(), height = response["result"]["height"].asNumber();
        // A picture fails if either side passes kMaxSide or their product passes kMaxPixels; 8000
        // x 5000 gives 40,000,000 pixels, past the budget though each side is within limits.
        if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
            throw Failure("a picture past the size limits: " + std::to_string(width) + " x " + std::to_string(height));
        if (response["result"].find("png") && response["result"]["png"].asString().empty())
            throw Failure("an empty picture");
    }

    // View appears twice in kTypes, so plain views are mounted twice as often as each other type.
    void mount() {
        static const std::vector<std::string> kTypes{"View", "View", "MacCheckbox", "MacComboBox", "MacSelect",
                                                     "MacDragView", "VLMMacTextView", "ScrollView"};
        Array options;
        for (int i = below(6); i > 0; --i)
            options.push_back(Dictionary{{"label", text()}, {"value", std::to_string(i)}});
        Dictionary props{{"label", text()},         {"placeholder", text()}, {"options", options},
                         {"onChange", chance(0.5)}, {"contentHeight", size()}, {"editable", chance(0.8)}};
        Dictionary params{{"type", pick(kTypes)}, {"props", props}, {"frame", frame()}};
        // A parent is named in 40% of mounts once any tag is known, possibly a stray one.
        if (chance(0.4) && !tags_.empty()) params.set("parent", anyTag());
        Value response = call("js.mount", params);
        if (response["ok"] == Value(true)) tags_.insert(response["result"]["tag"].asInt());
    }

    void popover() {
        static const std::vector<std::string> kMethods{"openApplicationActionDialogPopover", "toggleActionsPopover",
                                                       "openMessageLimitPopover", "closeApplicationActionDialogPopover",
                                                       "closeActionsPopover", "closeMessageLimitPopover"};
        const std::string& method = pick(kMethods);
        Array args;
        // The close methods are sent with no arguments; the opening and toggling ones get a size,
        // possibly textual, and usually an anchor tag.
        if (method.rfind("close", 0) != 0) {
            Dictionary params{{"width", sizeValue()}, {"height", sizeValue()}};
            if (chance(0.8)) params.set("anchorTag", anyTag());
            args.push_back(params);
        }
        call("js.call", {{"module", "DesktopWindowManager"}, {"method", method}, {"args", args}});
    }

    void window() {
        static const std::vector<std::string> kOpeners{"openConnectionEditor", "openAgentPicker",
                                                       "openApplicationActionDialogWindow", "openSessionSettingsWindow"};
        switch (below(7)) {
            case 0:
                call("js.call", {{"module", "DesktopWindowManager"}, {"method", pick(kOpeners)}, {"args", Array{Dictionary{}}}});
                break;
            case 1: call("ui.dock.menu.click", {{"title", "New Window"}}); break;
            case 2: call("ui.window.close", {{"window", anyWindow()}}); break;
            case 3: call("ui.window.miniaturize", {{"window", anyWindow()}}); break;
            case 4: call("ui.window.makeKey", {{"window", anyWindow()}}); break;
            default:
                call("ui.window.resize", {{"window", anyWindow()}, {"width", size()}, {"height", size()}});
                break;
        }
    }

    void user() {
        static const std::vector<std::string> kKeys{"Return", "Tab", "Escape", "Backspace", "Delete", "Left",
                                                    "Right", "Up", "Down", "Home", "End", "PageUp", "F10", "a",
                                                    "w", ",", "z", "v", "c", "x", " "};
        double x = number(-10, 400), y = number(-10, 300);
        Dictionary point{{"x", x}, {"y", y}};
        switch (below(12)) {
            case 0: call("ui.click", {{"tag", anyTag()}, {"x", x}, {"y", y}}); break;
            case 1: call("ui.click", {{"tag", anyTag()}}); break;
            case 2:
                call("ui.drag", {{"tag", anyTag()}, {"from", point}, {"to", Dictionary{{"x", number(-50, 500)}, {"y", 5}}}});
                break;
            case 3: call("ui.scroll", {{"tag", anyTag()}, {"deltaY", number(-400, 400)}}); break;
            case 4: {
                Array modifiers;
                if (chance(0.2)) modifiers.push_back(pick<std::string>({"shift", "control", "option", "command"}));
                std::string key = pick(kKeys);
                call("ui.key", {{"key", key}, {"modifiers", modifiers}});
                break;
            }
            case 5: call("ui.type", {{"text", text()}}); break;
            case 6: call("ui.paste", {{"text", text()}}); break;
            case 7:
                if (!menuPaths_.empty()) call("ui.menu.open", {{"path", pick(menuPaths_)}});
                break;
            case 8: call("ui.menu.close"); break;
            case 9:
                if (!menuPaths_.empty()) call("ui.menu.click", {{"path", pick(menuPaths_)}});
                break;
            case 10: call("ui.popover.dismiss", {{"popover", anyPopover()}}); break;
            default:
                // index runs from -1 to 6, so a negative index is sent in one pick out of eight.
                call(chance(0.5) ? "ui.combo.pick" : "ui.select.choose", {{"tag", anyTag()}, {"index", below(8) - 1}});
                break;
        }
    }

    void step() {
        // Weights out of 20: mount 3; update, layout and unmount 1 each; popovers 2; windows 2;
        // screenshots 3; user input 4; settle 1; clipboard 1; and the last case 1.
        switch (below(20)) {
            case 0:
            case 1:
            case 2: mount(); break;
            case 3: call("js.update", {{"tag", anyTag()}, {"props", Dictionary{{"label", text()}, {"text", text()}}}}); break;
            case 4: call("js.layout", {{"tag", anyTag()}, {"frame", frame()}}); break;
            case 5: {
                Value tag = anyTag();
                call("js.unmount", {{"tag", tag}});
                tags_.erase(tag.asInt());
                break;
            }
            case 6:
            case 7: popover(); break;
            case 8:
            case 9: window(); break;
            case 10:
            case 11:
            case 12: screenshot(); break;
            case 13:
            case 14:
            case 15:
            case 16: user(); break;
            case 17: call("settle", {{"timeoutMs", 60000}}); break;
            case 18:
                if (chance(0.5)) call("ui.clipboard.write", {{"text", text()}});
                else call("ui.clipboard.read");
                break;
            default:
                if (chance(0.1)) call("sys.appearance", {{"style", chance(0.5) ? Value("Dark") : Value()}});
                else if (chance(0.1)) call(chance(0.5) ? "ui.app.hide" : "ui.app.unhide");
                break;
        }
        // Refreshing after every step keeps picks in step with the host and checks window sizes
        // after every operation.
        refresh();
    }

    // Seeded once per run; the choices also depend on the tags and ids the host returns, so a seed
    // replays the same operations only while the host answers alike.
    std::mt19937_64 random_;
    std::string display_;
    std::string dir_;
    std::unique_ptr<HostProcess> host_;
    std::deque<std::string> log_;
    std::set<std::int64_t> tags_;
    std::vector<std::int64_t> windows_;
    std::vector<std::int64_t> popovers_;
    std::vector<Array> menuPaths_;
};

}  // namespace

int main(int argc, char** argv) {
    // Without --seed, the seed mixes the clock with the process id, so runs started together still
    // differ.
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                         static_cast<std::uint64_t>(::getpid());
    int seconds = 60;
    bool x11 = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Any argument other than these three forms prints the usage and exits with 2; a value
        // that does not parse reads as 0.
        if (arg.rfind("--seed=", 0) == 0) seed = std::strtoull(arg.c_str() + 7, nullptr, 10);
        else if (arg.rfind("--seconds=", 0) == 0) seconds = std::atoi(arg.c_str() + 10);
        else if (arg == "--x11") x11 = true;
        else {
            std::fprintf(stderr, "usage: %s [--seed=N] [--seconds=N] [--x11]\n", argv[0]);
            return 2;
        }
    }
    // The seed is printed and flushed before any host starts, so it is visible even if the runner
    // itself dies.
    std::printf("channel fuzz: seed %llu, %d s, %s\n", static_cast<unsigned long long>(seed), seconds,
                x11 ? "on a private Xvfb" : "headless");
    std::fflush(stdout);
    std::unique_ptr<vlm::x11test::Xvfb> display;
    if (x11) {
        display = std::make_unique<vlm::x11test::Xvfb>(1280, 900);
        if (!display->running()) {
            std::fprintf(stderr, "channel fuzz: Xvfb did not start\n");
            return 2;
        }
    }
    Fuzzer fuzzer(seed, display ? display->displayName() : "");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long operations = 0, hosts = 0;
    try {
        // Time is checked only between hosts, so a run can overrun --seconds by up to one host's
        // length.
        while (std::chrono::steady_clock::now() < end) {
            operations += fuzzer.runHost();
            ++hosts;
            std::printf("  %ld hosts, %ld operations\n", hosts, operations);
            std::fflush(stdout);
        }
    } catch (const Failure& failure) {
        // hosts counts finished hosts only, so the failing one is hosts + 1; operations likewise
        // leaves out its steps.
        std::printf("FAILED after %ld operations in host %ld (seed %llu): %s\nlast operations:\n", operations,
                    hosts + 1, static_cast<unsigned long long>(seed), failure.what());
        for (const auto& op : fuzzer.recentOperations()) std::printf("  %s\n", op.c_str());
        return 1;
    }
    std::printf("channel fuzz: seed %llu, %ld operations in %ld hosts, no failure\n",
                static_cast<unsigned long long>(seed), operations, hosts);
    return 0;
}
