// Harness menus and the command file they write.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <span>

#include "platform/foundation/json.h"
#include "shell_fixture.h"

namespace vlm::testing {
namespace {

using foundation::Dictionary;
using foundation::Value;
using Titles = std::vector<std::string>;

// A fixed path in /tmp, shared with any other process. TearDown removes whatever is left there,
// which may be a file, a link or a folder.
constexpr const char* kCommandFile = "/tmp/vlm-progressive-scroll-harness-command.json";

// One menu item: its title, the action it sends to the delegate, and the command written to the
// file and posted.
struct Expected {
    const char* title;
    const char* action;
    const char* command;
};

// The scroll harness submenu, nine items in menu order.
const Expected kScrollItems[] = {
    {"Scroll Harness Top", "progressiveScrollHarnessTop", "top"},
    {"Scroll Harness Bottom", "progressiveScrollHarnessBottom", "bottom"},
    {"Scroll Harness Message 60", "progressiveScrollHarnessMessage60", "message60"},
    {"Scroll Harness Message 120", "progressiveScrollHarnessMessage120", "message120"},
    {"Scroll Harness Window Top", "progressiveScrollHarnessWindowTop", "windowTop"},
    {"Scroll Harness Window Bottom", "progressiveScrollHarnessWindowBottom", "windowBottom"},
    {"Scroll Harness Read Anchor", "progressiveScrollHarnessReadAnchor", "readAnchor"},
    {"Scroll Harness Load Above", "progressiveScrollHarnessLoadAbove", "loadAbove"},
    {"Scroll Harness Load Below", "progressiveScrollHarnessLoadBelow", "loadBelow"},
};

// The transcript harness submenu, fifteen items in menu order. With the scroll items that makes
// the 24 commands counted below.
const Expected kTranscriptItems[] = {
    {"Transcript Harness Read", "transcriptScrollHarnessRead", "read"},
    {"Transcript Harness Offset Round Trip", "transcriptScrollHarnessOffsetRoundTrip", "offsetRoundTrip"},
    {"Transcript Harness Message Anchor Save", "transcriptScrollHarnessMessageAnchorSave", "messageAnchorSave"},
    {"Transcript Harness Message Anchor Restore", "transcriptScrollHarnessMessageAnchorRestore",
     "messageAnchorRestore"},
    {"Transcript Harness Message Anchor Round Trip", "transcriptScrollHarnessMessageAnchorRoundTrip",
     "messageAnchorRoundTrip"},
    {"Transcript Harness Release Delayed Anchor", "transcriptScrollHarnessReleaseDelayedAnchor",
     "releaseDelayedMessageAnchor"},
    {"Transcript Harness Release Delayed Offset Anchor", "transcriptScrollHarnessReleaseDelayedOffsetAnchor",
     "releaseDelayedOffsetAnchor"},
    {"Transcript Harness Navigation Separation", "transcriptScrollHarnessNavigationSeparation",
     "navigationSeparation"},
    {"Transcript Harness Prepare Manual Detach", "transcriptScrollHarnessPrepareManualDetach", "prepareManualDetach"},
    {"Transcript Harness Semantic After Manual Detach", "transcriptScrollHarnessSemanticAfterManualDetach",
     "semanticAfterManualDetach"},
    {"Transcript Harness Semantic After Manual Reattach", "transcriptScrollHarnessSemanticAfterManualReattach",
     "semanticAfterManualReattach"},
    {"Transcript Harness Long Distance Bottom", "transcriptScrollHarnessLongDistanceBottom", "longDistanceBottom"},
    {"Transcript Harness Far Message Anchor", "transcriptScrollHarnessFarMessageAnchor", "farMessageAnchor"},
    {"Transcript Harness Semantic Content Follow", "transcriptScrollHarnessSemanticContentFollow",
     "semanticContentFollow"},
    {"Transcript Harness Feedback Loop", "transcriptScrollHarnessFeedbackLoop", "feedbackLoop"},
};

// Launches the shell with the harness switches set, and reads back the command file that the menu
// items write.
class HarnessMenusTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // A run id of this process, so a file left by anybody else is never taken for ours.
        runId = "shell-test-" + std::to_string(::getpid());
    }
    // Uses the error_code overload, so a missing path, or one replaced by a folder, does not throw
    // during teardown.
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(kCommandFile, ignored);
        ShellFixture::TearDown();
    }

    // An unreadable file gives a text that is not JSON, so the dictionary check fails and prints
    // it.
    std::string commandFileText() {
        auto read = foundation::readWholeFile(kCommandFile);
        return read.data.value_or("<unreadable>");
    }
    // Text that does not parse gives a null Value, which the isDict assertion then reports.
    Value commandFile() { return foundation::parseJson(commandFileText()).value_or(Value()); }

    std::string runId;
};

// Each switch is set alone. The test checks the last two top-level menus: each harness menu
// follows Help. The action display switch adds none, so Window and Help end the bar.
TEST_F(HarnessMenusTest, MenusAreInstalledOnlyByTheirOwnSwitchesAtTheEnd) {
    struct Case {
        const char* variable;
        Titles lastMenus;
    };
    const Case cases[] = {
        {"VLM_ENABLE_SCROLL_TEST_HARNESS", {"Help>", "Scroll Harness>"}},
        {"VLM_ENABLE_TRANSCRIPT_SCROLL_PERSISTENCE_HARNESS", {"Help>", "Transcript Scroll Harness>"}},
        {"VLM_ENABLE_ACTION_DISPLAY_HARNESS", {"Window>", "Help>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        // The shell is launched once per case, so each launch sees only the switch set here.
        env.set(c.variable, "1");
        launch();
        auto titles = itemTitles(appkit::Application::shared().mainMenu());
        EXPECT_EQ(Titles(titles.end() - 2, titles.end()), c.lastMenus);
        // Unset so the next case launches without this switch.
        env.unset(c.variable);
    }
}

// The scroll harness is turned on by its environment variable and the transcript harness by a
// launch argument. Together they also switch the module and add the scroll flag to the run's
// props.
TEST_F(HarnessMenusTest, BothMenusHoldTheirItemsInOrderTargetingTheDelegate) {
    env.set("VLM_ENABLE_SCROLL_TEST_HARNESS", "1");
    setArguments({"--transcript-scroll-persistence-harness"});
    auto d = launch();
    EXPECT_EQ(d->moduleName, "TranscriptScrollPersistenceHarness");
    ASSERT_EQ(runs().size(), 1u);
    EXPECT_EQ(runs()[0].body["enableScrollTestHarness"], Value(true));
    auto titles = itemTitles(appkit::Application::shared().mainMenu());
    // The scroll menu comes before the transcript menu, and both follow Help.
    EXPECT_EQ(Titles(titles.end() - 3, titles.end()), (Titles{"Help>", "Scroll Harness>", "Transcript Scroll Harness>"}));

    const std::pair<const char*, std::span<const Expected>> menus[] = {
        {"Scroll Harness", kScrollItems},
        {"Transcript Scroll Harness", kTranscriptItems},
    };
    // Each top item only opens its submenu: it has no action, no key equivalent, and a submenu
    // titled as the item.
    for (const auto& [menuTitle, expected] : menus) {
        auto top = menuItemAt({menuTitle});
        ASSERT_TRUE(top);
        EXPECT_EQ(top->action(), "");
        EXPECT_EQ(top->keyEquivalent(), "");
        ASSERT_TRUE(top->submenu());
        EXPECT_EQ(top->submenu()->title(), menuTitle);
        ASSERT_EQ(top->submenu()->numberOfItems(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            auto item = top->submenu()->itemAtIndex(i);
            EXPECT_EQ(item->title(), expected[i].title);
            EXPECT_EQ(item->action(), expected[i].action);
            EXPECT_EQ(item->keyEquivalent(), "");
            // Every item targets the app delegate returned by launch.
            EXPECT_EQ(item->target(), d);
            EXPECT_TRUE(item->isEffectivelyEnabled());
        }
    }
}

// With the clock fixed at 1700000000.123987 seconds, postedAtMs is 1700000000123: the fraction
// 0.123987 s is 123.987 ms and is truncated, not rounded to 124.
TEST_F(HarnessMenusTest, EveryItemWritesItsCommandAndPostsIt) {
    env.set("VLM_ENABLE_SCROLL_TEST_HARNESS", "1");
    env.set("VLM_ENABLE_TRANSCRIPT_SCROLL_PERSISTENCE_HARNESS", "1");
    env.set("VLM_SCROLL_HARNESS_RUN_ID", runId);
    foundation::Clock::setFixedTimeForTesting(1700000000.123987);
    launch();
    NotificationRecorder recorder({"Velmora.ProgressiveScrollHarnessCommand"});

    const std::pair<const char*, std::span<const Expected>> menus[] = {
        {"Scroll Harness", kScrollItems},
        {"Transcript Scroll Harness", kTranscriptItems},
    };
    std::size_t issued = 0;
    for (const auto& [menuTitle, expected] : menus) {
        for (const auto& e : expected) {
            SCOPED_TRACE(e.title);
            ASSERT_TRUE(appkit::user_input::chooseMenuItem(menuItemAt({menuTitle, e.title})));
            ++issued;
            std::string text = commandFileText();
            // The file must be compact JSON, with no space or newline anywhere.
            EXPECT_EQ(text.find_first_of(" \n"), std::string::npos) << "compact: " << text;
            auto file = commandFile();
            ASSERT_TRUE(file.isDict()) << text;
            // Exactly three keys: command, runId and postedAtMs.
            EXPECT_EQ(file.asDict().size(), 3u);
            EXPECT_EQ(file["command"], Value(e.command));
            EXPECT_EQ(file["runId"], Value(runId));
            EXPECT_EQ(file["postedAtMs"], Value(1700000000123LL));
            // The milliseconds must be an integer, not a double that only compares equal.
            EXPECT_TRUE(file["postedAtMs"].isInt());

            auto posts = recorder.entries();
            ASSERT_EQ(posts.size(), issued);
            // The notification carries only the command and the time. The run id is in the file
            // alone.
            EXPECT_EQ(posts.back().userInfo,
                      Value(Dictionary{{"command", e.command}, {"postedAtMs", 1700000000123LL}}));
            EXPECT_FALSE(posts.back().hasSender);
        }
    }
    EXPECT_EQ(issued, 24u);
}

// The run id and the clock are read when each command is posted, not at launch. With the variable
// unset the file gets an empty run id. 1.5 s gives 1500 ms, and 2.0009 s gives 2000.9 ms,
// truncated to 2000.
TEST_F(HarnessMenusTest, CommandFileTakesRunIdAndTimeAtTheMomentOfTheCommand) {
    auto d = launch();
    NotificationRecorder recorder({"Velmora.ProgressiveScrollHarnessCommand"});

    foundation::Clock::setFixedTimeForTesting(1.5);
    d->postProgressiveScrollHarnessCommand("top");
    EXPECT_EQ(commandFile(), Value(Dictionary{{"command", "top"}, {"runId", ""}, {"postedAtMs", 1500}}));

    env.set("VLM_SCROLL_HARNESS_RUN_ID", runId);
    foundation::Clock::setFixedTimeForTesting(2.0009);
    d->postProgressiveScrollHarnessCommand("bottom");
    EXPECT_EQ(commandFile(), Value(Dictionary{{"command", "bottom"}, {"runId", runId}, {"postedAtMs", 2000}}));

    auto posts = recorder.entries();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].userInfo, Value(Dictionary{{"command", "top"}, {"postedAtMs", 1500}}));
    EXPECT_EQ(posts[1].userInfo, Value(Dictionary{{"command", "bottom"}, {"postedAtMs", 2000}}));
}

// A link planted at the command path must not lead the write into its target. The target keeps its
// text, and the path becomes a regular file holding the command.
TEST_F(HarnessMenusTest, PlantedSymlinkAtTheCommandFileIsReplacedNotFollowed) {
    auto d = launch();
    std::filesystem::remove_all(kCommandFile);
    std::string victim = configDir() + "/victim.txt";
    {
        std::FILE* f = std::fopen(victim.c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs("keep me", f);
        std::fclose(f);
    }
    ASSERT_EQ(::symlink(victim.c_str(), kCommandFile), 0);

    d->postProgressiveScrollHarnessCommand("top");

    EXPECT_EQ(foundation::readWholeFile(victim).data, std::optional<std::string>("keep me"));
    struct stat st {};
    // lstat does not follow the link, so it reports what now sits at the path itself.
    ASSERT_EQ(::lstat(kCommandFile, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(commandFile()["command"], Value("top"));
}

// When the file cannot be written, the notification must still be posted. The folder stays in
// place, and no temporary file with the command file's name as its prefix remains in /tmp.
TEST_F(HarnessMenusTest, NotificationGoesOutEvenWhenTheFileCannotBeWritten) {
    auto d = launch();
    // A non-empty folder in the file's place: nothing can be renamed over it.
    std::filesystem::remove_all(kCommandFile);
    // The file inside makes the folder non-empty, so a rename cannot replace it.
    std::filesystem::create_directory(kCommandFile);
    { std::FILE* f = std::fopen((std::string(kCommandFile) + "/occupied").c_str(), "w"); if (f) std::fclose(f); }
    NotificationRecorder recorder({"Velmora.ProgressiveScrollHarnessCommand"});

    d->postProgressiveScrollHarnessCommand("loadAbove");

    ASSERT_EQ(recorder.entries().size(), 1u);
    EXPECT_EQ((*recorder.entries()[0].userInfo)["command"], Value("loadAbove"));
    EXPECT_TRUE(std::filesystem::is_directory(kCommandFile));
    // No temporary file is left behind in /tmp.
    for (const auto& entry : std::filesystem::directory_iterator("/tmp"))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".vlm-progressive-scroll-harness-command.json."))
            << entry.path();
}

}  // namespace
}  // namespace vlm::testing
