// Other X clients are peers the host cannot trust: any of them may send it synthetic
// configure events and "New Window" messages, own the clipboard and answer with anything at
// any pace, or the X server itself may go away.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <functional>
#include <thread>

#include "e2e/e2e_support.h"
#include "x_session.h"

using namespace vlm::e2e;
using vlm::x11test::XClient;
using vlm::x11test::Xvfb;

namespace {

// Interns with only_if_exists set to 0, so the server creates the atom if it does not know it yet;
// a missing reply gives XCB_ATOM_NONE. xcb allocates replies with malloc, so std::free releases
// them.
xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
                                        nullptr);
    xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Another application holding CLIPBOARD that answers requests for text in a way of its own,
// on a thread and a connection of its own, until it goes.
class ClipboardOwner {
public:
    // Each value picks what answer() writes into the requestor's property. The SelectionNotify
    // that follows goes out in every case and always names the requested property.
    enum class Answer {
        Integer,            // a property of type INTEGER
        UnwrittenProperty,  // names the property and never writes it
        DripIncr,           // INCR, then one byte every 2.5 s, never ending
    };

    // Atoms are interned before SetSelectionOwner so that clipboard_ is valid when ownership is
    // taken. The 1x1 input-only window is never mapped; it exists only to own CLIPBOARD and to
    // send replies.
    ClipboardOwner(const std::string& display, Answer answer) : answer_(answer) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = internAtom(connection_, "CLIPBOARD");
        utf8_ = internAtom(connection_, "UTF8_STRING");
        incr_ = internAtom(connection_, "INCR");
        xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
        // A synchronous round trip: its reply comes back only after the server has handled the
        // SetSelectionOwner queued before it. The host therefore sees this window as the owner as
        // soon as the constructor returns.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        thread_ = std::thread([this] { serve(); });
    }
    // serve() checks stopping_ at least every 50 ms poll timeout, so the join returns soon. The
    // connection is closed only after the thread can no longer touch it, and closing it takes the
    // window, and with it the ownership, away.
    ~ClipboardOwner() {
        stopping_ = true;
        thread_.join();
        xcb_disconnect(connection_);
    }

private:
    // One loop handles both incoming events and the drip timer. requestor and property remember
    // the last request so that a later PropertyNotify can be matched to it. Each deletion of that
    // property arms one write 2.5 s later, and a zero-length chunk is never written, so an INCR
    // transfer never ends.
    void serve() {
        int fd = xcb_get_file_descriptor(connection_);
        xcb_window_t requestor = XCB_WINDOW_NONE;
        xcb_atom_t property = XCB_ATOM_NONE;
        auto nextDrip = std::chrono::steady_clock::time_point::max();
        bool dripAsked = false;  // the requestor deleted the last chunk: it waits for the next
        while (!stopping_) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 50);
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                // The high bit marks events delivered through SendEvent; masking it lets synthetic
                // and real events take the same branch.
                std::uint8_t type = event->response_type & 0x7f;
                if (type == XCB_SELECTION_REQUEST) {
                    const auto& request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
                    requestor = request.requestor;
                    property = request.property;
                    answer(request);
                } else if (type == XCB_PROPERTY_NOTIFY) {
                    const auto& notify = *reinterpret_cast<xcb_property_notify_event_t*>(event);
                    // Only deletions of the property this owner was asked to fill count: in INCR
                    // the reader deletes it to ask for the next chunk.
                    if (notify.window == requestor && notify.atom == property && notify.state == XCB_PROPERTY_DELETE) {
                        dripAsked = true;
                        nextDrip = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
                    }
                }
                std::free(event);
            }
            // Example: a deletion seen at t = 0 s sets nextDrip to 2.5 s. Loops before that do
            // nothing; the first loop after it writes one byte and clears dripAsked, so exactly
            // one byte goes out per deletion.
            if (dripAsked && std::chrono::steady_clock::now() >= nextDrip) {
                dripAsked = false;
                // The flush is needed because the loop only polls afterwards and nothing else
                // would push this request to the server.
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, utf8_, 8, 1, "x");
                xcb_flush(connection_);
            }
        }
    }

    // The notify copies the request's time, selection, target and property. The requestor is
    // therefore told the conversion succeeded even when the property holds no text or was never
    // written.
    void answer(const xcb_selection_request_event_t& request) {
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = request.property;
        switch (answer_) {
            case Answer::Integer: {
                // A 32-bit INTEGER where text was asked for.
                std::uint32_t value = 0x41424344;
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                    XCB_ATOM_INTEGER, 32, 1, &value);
                break;
            }
            // No property is written, but the notify below still names one.
            case Answer::UnwrittenProperty: break;
            case Answer::DripIncr: {
                // Selecting PropertyChange on the requestor's window lets this connection see the
                // requestor delete the property, which drives the drip in serve().
                std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(connection_, request.requestor, XCB_CW_EVENT_MASK, &mask);
                // The INCR property announces a size of 1 << 20 = 1048576 bytes. At one byte per
                // 2.5 s, the drip would never reach that within any test.
                std::uint32_t size = 1 << 20;
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, request.property, incr_, 32,
                                    1, &size);
                break;
            }
        }
        // An empty event mask sends the event to the client that created the requestor window,
        // whatever events that client selected.
        xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(connection_);
    }

    Answer answer_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE, utf8_ = XCB_ATOM_NONE, incr_ = XCB_ATOM_NONE;
    // Written by the destructor on the test thread and read by serve() on its own thread, hence
    // atomic.
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Each test gets a display of its own, because one of these tests ends the X server.
class HostilePeersX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Xvfb::available()) GTEST_SKIP() << "Xvfb is not installed";
        display = std::make_unique<Xvfb>(1280, 900);
        ASSERT_TRUE(display->running());
        auto env = cleanEnvironment();
        env["DISPLAY"] = display->displayName();
        host = std::make_unique<HostProcess>(std::vector<std::string>{"--display=x11"}, env);
        // 60 s is allowed for the host to start, because tests of this suite also start an X
        // server each.
        host->waitFor("ready", std::chrono::seconds(60));
        x = std::make_unique<XClient>(display->displayName());
        ASSERT_TRUE(x->ok());
        mainTitle = ok(host->request("ui.windows")).asArray().front()["title"].asString();
        ASSERT_TRUE(eventually([&] { return x->windowTitled(mainTitle).has_value(); }));
    }
    void TearDown() override {
        if (host) host->closeAndWait();
    }

    // Settles until the condition holds or a loaded machine has had ample time.
    bool eventually(const std::function<bool()>& condition, std::chrono::seconds bound = std::chrono::seconds(30)) {
        // The bound is wall time rather than a count of tries, so slow settle() calls use up the
        // same 30 s.
        auto deadline = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < deadline) {
            settle(*host);
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    Array windows() { return ok(host->request("ui.windows")).asArray(); }

    std::unique_ptr<Xvfb> display;
    std::unique_ptr<HostProcess> host;
    std::unique_ptr<XClient> x;
    std::string mainTitle;
};

// A ConfigureNotify sent by another client rather than by a window manager: the host takes the
// position it carries, 50 and 60, but not the 20000 x 20000 size.
TEST_F(HostilePeersX11, ASyntheticConfigureMovesTheWindowButNeverResizesIt) {
    const Value before = windows().front();
    auto w = *x->windowTitled(mainTitle);
    xcb_configure_notify_event_t configure{};
    configure.response_type = XCB_CONFIGURE_NOTIFY;
    configure.event = w.id;
    configure.window = w.id;
    configure.x = 50;
    configure.y = 60;
    configure.width = 20000;
    configure.height = 20000;
    // Sent to the host's own window with the StructureNotify mask. x->sync() makes the server
    // handle the send before the test starts polling.
    xcb_send_event(x->connection(), 0, w.id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&configure));
    x->sync();
    // Only x is waited on. Once it reads 50, the host has handled the event, so the size can be
    // checked right away.
    ASSERT_TRUE(eventually([&] { return num(windows().front()["frame"]["x"]) == 50; })) << json(windows().front());
    const Value after = windows().front();
    // The content size is unchanged even though the event claimed 20000 x 20000.
    EXPECT_EQ(after["contentSize"], before["contentSize"]);
    // The surface's top is 60 pixels below the screen's top (the model's y grows upwards).
    EXPECT_EQ(num(after["frame"]["y"]) + num(after["frame"]["height"]) - 28 + 24, 900 - 60) << json(after);
}

TEST_F(HostilePeersX11, ABurstOfNewWindowMessagesOpensOneWindow) {
    xcb_connection_t* c = x->connection();
    // The host's window is found as the owner of its selection atom; a None owner fails the test
    // before any message is sent.
    auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, internAtom(c, "_VELMORA_DESKTOP_HOST")),
                                                nullptr);
    ASSERT_TRUE(owner && owner->owner != XCB_WINDOW_NONE);
    xcb_window_t hostWindow = owner->owner;
    std::free(owner);
    // Builds one format-32 ClientMessage of the host's new-window type and sends it `times` times.
    // It syncs after the last send so that all messages have reached the server before send
    // returns.
    auto send = [&](int times) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = hostWindow;
        message.type = internAtom(c, "_VELMORA_DESKTOP_NEW_WINDOW");
        for (int i = 0; i < times; ++i)
            xcb_send_event(c, 0, hostWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        x->sync();
    };
    // 300 messages sent back to back are expected to add exactly one window: 2 is the main window
    // plus that one.
    send(300);
    ASSERT_TRUE(eventually([&] { return windows().size() == 2; }));
    // The burst is over once the host has seen all of it: a later request is a new one.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // After the 400 ms pause, a settle lets any late handling run. A count still at 2 shows the
    // burst was folded into one window, not merely handled slowly.
    settle(*host);
    EXPECT_EQ(windows().size(), 2u);
    // A lone message after the pause opens a third window, so the host does not refuse every
    // message after the first.
    send(1);
    EXPECT_TRUE(eventually([&] { return windows().size() == 3; }));
}

TEST_F(HostilePeersX11, AClipboardAnswerThatIsNoTextReadsAsNone) {
    // The owner lives only inside the loop body. Its destructor ends its thread and connection
    // before the next answer, so each answer is tested against a fresh owner.
    for (auto answer : {ClipboardOwner::Answer::Integer, ClipboardOwner::Answer::UnwrittenProperty}) {
        // Traces the enum's underlying number, 0 for Integer and 1 for UnwrittenProperty.
        SCOPED_TRACE(static_cast<int>(answer));
        ClipboardOwner owner(display->displayName(), answer);
        EXPECT_EQ(ok(host->request("ui.clipboard.read")), Value(Dictionary{{"text", Value()}}));
    }
}

TEST_F(HostilePeersX11, ADrippingClipboardEndsWithinItsBoundAndHoldsUpNoOtherRequest) {
    ClipboardOwner owner(display->displayName(), ClipboardOwner::Answer::DripIncr);
    // The read is sent raw with this fixed id so that its response can be picked out with
    // responseWithId while other requests go through request().
    const std::int64_t readId = 1'000'000;
    auto start = std::chrono::steady_clock::now();
    // sendLine returns without waiting for an answer, so the requests below are queued behind the
    // read.
    host->sendLine(json(Dictionary{{"id", readId}, {"op", "ui.clipboard.read"}}));
    // Requests behind the read are served while it waits.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(windows().size(), 1u);
    EXPECT_FALSE(responseWithId(*host, readId).has_value()) << "the read cannot have ended yet";
    std::optional<Value> read;
    // Polls every 200 ms, measured from the send. The host has to give up on the endless transfer
    // by itself within 40 s.
    while (!read && std::chrono::steady_clock::now() - start < std::chrono::seconds(40)) {
        settle(*host);
        read = responseWithId(*host, readId);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(read.has_value()) << "the read still waits after 40 s";
    // The bytes that did arrive do not count: the read still yields a null text.
    EXPECT_EQ(ok(*read), Value(Dictionary{{"text", Value()}})) << "an unfinished transfer is no text";
}

TEST_F(HostilePeersX11, LosingTheDisplayEndsTheHostWithAFailureStatus) {
    // Destroying the Xvfb object ends the server under the running host.
    display.reset();  // the X server goes away
    EXPECT_EQ(host->waitForExit(std::chrono::seconds(60)), 1);
    // Dropped after its exit is seen, so TearDown finds no host to close.
    host.reset();
}

}  // namespace
