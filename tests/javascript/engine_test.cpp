// The engine on its thread: host functions, the order of messages, timers, back-pressure.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine_fixture.h"
#include "platform/react/event_emitter.h"

using namespace vlm;
using vlm::testing::kRecordingBundle;
using foundation::Array;
using foundation::Dictionary;
using foundation::Value;

namespace {

// A module of this test: echoes through events and promises, counts its observation.
class EngineEchoModule : public react::EventEmitterModule {
public:
    // JavaScript looks the module up by this name in callModule and addListener, and the module
    // list in the first test must show it under exactly this name.
    std::string className() const override { return "EngineEchoModule"; }
    std::vector<std::string> supportedEvents() const override { return {"echoed"}; }
    // Observation counts only transitions: the first listener calls startObserving, and dropping
    // the last one calls stopObserving.
    void startObserving() override { ++starts; }
    void stopObserving() override { ++stops; }
    // The order and kinds here become the module's entry in __vlmNative.modules(): emit as "void",
    // then twice as "promise".
    std::vector<react::ExportedMethod> exportedMethods() override {
        return {
            {"emit", react::ExportedMethod::Kind::Void,
             [this](const Array& args, const std::shared_ptr<react::Promise>&) {
                 // The first argument becomes the body's "value", or an empty Value when there is
                 // none; the event reaches JavaScript only while a listener is registered.
                 sendEventWithName("echoed", Dictionary{{"value", args.empty() ? Value() : args[0]}});
             }},
            {"twice", react::ExportedMethod::Kind::Promise,
             [](const Array& args, const std::shared_ptr<react::Promise>& promise) {
                 // Only an integer argument resolves, doubled (21 gives 42); a string such as "x"
                 // or no argument rejects with code not_a_number.
                 if (!args.empty() && args[0].isInt())
                     promise->resolve(args[0].asInt() * 2);
                 else
                     promise->reject("not_a_number", "twice needs a number");
             }},
        };
    }
    // Static, so the counts carry over from test to test; each test reads a baseline first and
    // checks the difference.
    static inline std::atomic<int> starts{0}, stops{0};
};
VLM_REGISTER_MODULE(EngineEchoModule);

class EngineTest : public vlm::testing::EngineFixture {};

// Reduces a recorded message list to its "type" fields so that a test can check their order in one
// comparison; the list must be an array.
Value types(const Value& list) {
    Array out;
    for (const auto& m : list.asArray()) out.push_back(m["type"]);
    return out;
}

}  // namespace

// The bundle copies the host globals while it loads, which shows they were defined before any of
// its code ran.
TEST_F(EngineTest, HostDescribesModulesViewTypesAndItselfBeforeTheBundleRuns) {
    start(R"(
        globalThis.seen = {host: __vlmHost, modules: JSON.parse(__vlmNative.modules()),
                           types: JSON.parse(__vlmNative.viewTypes())};
    )");
    Value seen = eval("seen");
    EXPECT_EQ(seen["host"]["platform"], Value("linux"));
    EXPECT_EQ(seen["host"]["bundleURL"], Value(bundlePath()));
    EXPECT_EQ(seen["host"]["appearance"], Value("light"));

    Value echo;
    for (const auto& m : seen["modules"].asArray())
        if (m["name"] == Value("EngineEchoModule")) echo = m;
    // A whole-string comparison, so the key order, the lowercase kind names and emitsEvents are
    // all fixed.
    EXPECT_EQ(foundation::toJson(echo),
              R"({"name":"EngineEchoModule","methods":[{"name":"emit","kind":"void"},{"name":"twice","kind":"promise"}],"emitsEvents":true})");

    std::map<std::string, Value> byName;
    for (const auto& t : seen["types"].asArray()) byName[t["name"].asString()] = t;
    // ASSERT stops the test here, because the lookups below would otherwise work on missing
    // entries.
    for (const char* name : {"View", "Text", "ScrollView"}) ASSERT_TRUE(byName.count(name)) << name;
    // Every view type, not only the three named ones, has to declare testID and
    // accessibilityLabel.
    for (const auto& [name, type] : byName) {
        bool testID = false, label = false;
        for (const auto& p : type["props"].asArray()) {
            testID = testID || p["name"] == Value("testID");
            label = label || p["name"] == Value("accessibilityLabel");
        }
        EXPECT_TRUE(testID && label) << name;
    }
    // A substring search, because the position of the event among the props is not fixed.
    EXPECT_NE(foundation::toJson(byName["ScrollView"]).find(R"({"name":"onScroll","kind":"directEvent"})"), std::string::npos);
    EXPECT_NE(foundation::toJson(byName["View"]).find(R"({"name":"onPress","kind":"bubblingEvent"})"), std::string::npos);
}

TEST_F(EngineTest, MessagesArriveInOrderAndARunTakesTheRootSizeThatFollowsIt) {
    start(kRecordingBundle);
    // As at launch, the engine is busy while the root view asks for its component and sizes.
    side->evaluate("const until = Date.now() + 100; while (Date.now() < until) {} 0", [](const auto&) {});
    // Opening the root sends runApplication with the window's size, 640 by 480.
    auto root = openRoot("Main", 640, 480);
    engineBridge->dispatchModuleEvent("EngineEchoModule", "echoed", Dictionary{{"n", 1}});
    // Tag 1000000 belongs to no mounted view; the event is passed on as given.
    engineBridge->dispatchViewEvent(1000000, "onPress", Dictionary{{"x", 1}, {"y", 2}});
    root->setFrameSize(foundation::Size{500, 400});
    std::int64_t tag = root->rootTag();
    // No stopApplication appears, because the window's reference keeps the root alive.
    root.reset();  // the window still holds it
    settle();

    Value got = eval("got");
    // Four messages in exactly the order they were sent, even though all were sent while the
    // engine was busy.
    EXPECT_EQ(types(got), Value(Array{"runApplication", "moduleEvent", "viewEvent", "rootSize"}));
    EXPECT_EQ(foundation::toJson(got.asArray()[0]),
              R"({"type":"runApplication","rootTag":)" + std::to_string(tag) +
                  R"(,"moduleName":"Main","initialProps":{"from":"test"},"width":640,"height":480})");
    EXPECT_EQ(foundation::toJson(got.asArray()[1]), R"({"type":"moduleEvent","module":"EngineEchoModule","name":"echoed","body":{"n":1}})");
    EXPECT_EQ(foundation::toJson(got.asArray()[2]), R"({"type":"viewEvent","tag":1000000,"name":"onPress","body":{"x":1,"y":2}})");
    // The run carries 640, and the later resize arrives as its own rootSize message with 500.
    EXPECT_EQ(got.asArray()[3]["width"], Value(500));
}

TEST_F(EngineTest, MessagesBeforeTheReceiverExistsWaitForIt) {
    // This bundle defines no __vlmReceive, so delivery has no receiver.
    start("globalThis.got = [];");
    engineBridge->dispatchModuleEvent("EngineEchoModule", "echoed", Dictionary{{"n", 1}});
    engineBridge->dispatchModuleEvent("EngineEchoModule", "echoed", Dictionary{{"n", 2}});
    settle();
    // Defined later (as a package does once its layout engine has loaded): both arrive, in one call.
    EXPECT_EQ(eval(R"(
        globalThis.calls = 0;
        globalThis.__vlmReceive = function (json) { calls++; for (const m of JSON.parse(json)) got.push(m.body.n); };
        0)"),
              Value(0));
    // got [1, 2] and calls 1 show that both held messages were delivered in a single call once the
    // receiver existed.
    EXPECT_EQ(eval("[got, calls]"), Value(Array{Array{1, 2}, 1}));
}

TEST_F(EngineTest, ModuleCallsSettlePromisesAndCountListeners) {
    start(kRecordingBundle);
    // Baseline for the static counter; other tests in the process may already have raised it.
    int starts = EngineEchoModule::starts;
    // callModule takes the module, the method, the arguments as a JSON array string, and a call id
    // that later comes back on the promise message.
    eval(R"(
        __vlmNative.addListener('EngineEchoModule', 'echoed');
        __vlmNative.callModule('EngineEchoModule', 'emit', '["hi"]', 0);
        __vlmNative.callModule('EngineEchoModule', 'twice', '[21]', 7);
        __vlmNative.callModule('EngineEchoModule', 'twice', '["x"]', 8);
        0)");
    Value got = eval("got");
    // One event from emit and one settlement for each of the two twice calls.
    ASSERT_EQ(got.asArray().size(), 3u) << foundation::toJson(got);
    EXPECT_EQ(EngineEchoModule::starts, starts + 1);
    EXPECT_EQ(foundation::toJson(got.asArray()[0]), R"({"type":"moduleEvent","module":"EngineEchoModule","name":"echoed","body":{"value":"hi"}})");
    EXPECT_EQ(foundation::toJson(got.asArray()[1]), R"({"type":"promise","callId":7,"resolved":42})");
    EXPECT_EQ(foundation::toJson(got.asArray()[2]),
              R"({"type":"promise","callId":8,"rejected":{"code":"not_a_number","message":"twice needs a number"}})");

    int stops = EngineEchoModule::stops;
    // A count of 1 removes the single listener, which brings it to zero and stops observation.
    eval("__vlmNative.removeListeners('EngineEchoModule', 1); 0");
    EXPECT_EQ(EngineEchoModule::stops, stops + 1);

    // An unknown module and arguments that are not a JSON array ('{}') throw TypeError; an unknown
    // method throws with the message checked below.
    EXPECT_EQ(eval("try { __vlmNative.callModule('Nope', 'x', '[]', 0); 'no' } catch (e) { e instanceof TypeError }"),
              Value(true));
    EXPECT_EQ(eval("try { __vlmNative.callModule('EngineEchoModule', 'nope', '[]', 0); 'no' } catch (e) { e.message }"),
              Value("callModule: native module EngineEchoModule has no method nope"));
    EXPECT_EQ(eval("try { __vlmNative.callModule('EngineEchoModule', 'emit', '{}', 0); 'no' } catch (e) { e instanceof TypeError }"),
              Value(true));
}

TEST_F(EngineTest, TimersFireOnceOnTheEngineThreadUnlessCleared) {
    start(kRecordingBundle);
    // Expected firing order 2, 4.5, 5, 1: 2 at 0 ms, then 4.5, whose negative delay fires no
    // earlier than 2; 5 at 20 ms, because setting it again replaced 200; 1 at 30 ms; 3 never,
    // since it was cleared. Ids come back as given, fractions included.
    eval(R"(
        __vlmNative.setTimer(1, 30);
        __vlmNative.setTimer(2, 0);
        __vlmNative.setTimer(3, 10);
        __vlmNative.clearTimer(3);
        __vlmNative.setTimer(4.5, -5);
        __vlmNative.setTimer(5, 200);
        __vlmNative.setTimer(5, 20);   // set again: the new delay counts
        0)");
    // Settling waits for timers about to fire; nothing else has to poll for them.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // After 60 ms every remaining timer, the latest due at 30 ms, has already fired.
    settle();
    Value got = eval("got.map(m => m.id)");
    EXPECT_EQ(got, Value(Array{2, 4.5, 5, 1}));
    EXPECT_EQ(eval("got.every(m => m.type === 'timer')"), Value(true));
}

TEST_F(EngineTest, SettlingWaitsForATimerAboutToFire) {
    start(kRecordingBundle);
    // No sleep this time, so only settle() can account for the 40 ms timer firing.
    eval("__vlmNative.setTimer(9, 40); 0");
    settle();
    EXPECT_EQ(eval("got.length"), Value(1));
}

TEST_F(EngineTest, ASlowEngineHoldsSendersBackWithoutLosingOrReorderingMessages) {
    start(kRecordingBundle);
    // The engine is busy for a while; a sender meanwhile hands it far more than the queue holds.
    side->evaluate("const until = Date.now() + 300; while (Date.now() < until) {} 0", [](const auto&) {});
    std::atomic<bool> done{false};
    auto sentAt = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration took{};
    // A dispatch blocks while the queue is full, so this loop can end only after the engine starts
    // taking messages.
    std::thread sender([&] {
        for (int i = 0; i < 100; ++i) engineBridge->dispatchModuleEvent("EngineEchoModule", "echoed", Dictionary{{"n", i}});
        // The time the loop spent blocked, measured from just before the thread started.
        took = std::chrono::steady_clock::now() - sentAt;
        done = true;
    });
    sender.join();
    settle();
    // 150 ms stays below the 300 ms busy period, which leaves margin for the time the loop took to
    // start.
    EXPECT_GE(took, std::chrono::milliseconds(150));  // it waited for room
    Value got = eval("got.map(m => m.body.n)");
    ASSERT_EQ(got.asArray().size(), 100u);
    // Each of the 100 bodies arrives, and in the order it was sent.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(got.asArray()[i], Value(i));
}

TEST_F(EngineTest, EvaluationAnswersJsonOrTheExceptionsMessage) {
    start("");
    EXPECT_EQ(eval("({a: [1, 'two', null]})"), foundation::parseJson(R"({"a":[1,"two",null]})").value());
    // undefined has no JSON form and comes back as an empty Value.
    EXPECT_EQ(eval("undefined"), Value());
    // Thrown errors come back as "Name: message" behind the fixture's "error: " prefix.
    EXPECT_EQ(eval("throw new RangeError('too far')"), Value("error: RangeError: too far"));
    EXPECT_EQ(eval("(("), Value("error: SyntaxError: Unexpected end of script"));
    // Microtasks run when the evaluation returns.
    EXPECT_EQ(eval("globalThis.later = 0; Promise.resolve().then(() => later = 1); 0"), Value(0));
    // The earlier evaluation's microtask had already run when this one began.
    EXPECT_EQ(eval("later"), Value(1));
}

TEST_F(EngineTest, ConsoleLinesOfWarningsAndErrorsGoToTheSystemLog) {
    // Only the warn line is expected in the system log, with the "[JavaScript] " prefix; the info
    // line is not.
    start("__vlmNative.log('warn', 'careful'); __vlmNative.log('info', 'fine');");
    auto lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[JavaScript] careful"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "[JavaScript] fine"), lines.end());
}

TEST_F(EngineTest, AReloadLetsGoOfTheListenersTheOldContextCounted) {
    start(kRecordingBundle);
    int starts = EngineEchoModule::starts, stops = EngineEchoModule::stops;
    // Two listeners for the same event start observation only once.
    eval("__vlmNative.addListener('EngineEchoModule', 'echoed'); __vlmNative.addListener('EngineEchoModule', 'echoed'); 0");
    EXPECT_EQ(EngineEchoModule::starts, starts + 1);
    ASSERT_TRUE(engineBridge->reload());
    settle();
    // The old context held two listeners, and the reload ends observation with a single
    // stopObserving.
    EXPECT_EQ(EngineEchoModule::stops, stops + 1);
    // kRecordingBundle runs again in a new context, so got starts empty.
    EXPECT_EQ(eval("got.length"), Value(0));  // a fresh context
}

TEST(EngineOptions, TheEnginesVariablesAreDroppedFromTheEnvironmentAndNoOthers) {
    ::setenv("JSC_useJIT", "false", 1);
    ::setenv("JSC_dumpOptions", "1", 1);
    ::setenv("NOT_JSC_x", "kept", 1);
    // Only names that start with JSC_ are removed, so NOT_JSC_x, which merely contains it, stays.
    javascript::dropEngineOptionsFromEnvironment();
    EXPECT_EQ(std::getenv("JSC_useJIT"), nullptr);
    EXPECT_EQ(std::getenv("JSC_dumpOptions"), nullptr);
    ASSERT_NE(std::getenv("NOT_JSC_x"), nullptr);
    EXPECT_STREQ(std::getenv("NOT_JSC_x"), "kept");
    ::unsetenv("NOT_JSC_x");
}
