/*
 * Copies damaged rectangles of a 32-bit backing image into an X window. The constructor checks
 * that the screen's pixel layout matches the image, creates a GC without graphics exposures and an
 * InputOnly fence window, and notes the request size limit and whether MIT-SHM answers. put clips
 * the rectangles to boxes, copies them through a free shared segment if one can hold them all, or
 * else as plain PutImage requests split to the size limit. endFrame then numbers the frame, marks
 * the segment busy and sends a message to the fence window. handleEvent takes that message back,
 * frees the segments of finished frames and releases the dispatch outside-work hold once every
 * frame sent has come back.
 */
#include "platform/display/x11_pixels.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/appkit/drawing/bitmap.h"
#include "platform/dispatch/settle.h"

namespace vlm::display {

namespace {

// Segments grow in steps of this, and frames larger than the largest go as plain requests.
constexpr std::size_t kSegmentStep = 1u << 20;
// That is 16 MiB at most, in steps of 1 MiB.
constexpr std::size_t kMaxSegment = 16u << 20;

// Scans every allowed depth for the record of the root visual, and returns null if it is not
// listed.
const xcb_visualtype_t* visualOf(const xcb_screen_t& screen) {
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0; xcb_depth_next(&depths))
        for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem > 0; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen.root_visual) return v.data;
    return nullptr;
}

// Whether the server takes the backing image's bytes as they are: 32-bit pixels of the
// screen's depth, least significant byte first, red, green and blue in the image's places.
bool sameLayoutAsImage(xcb_connection_t* connection, const xcb_screen_t& screen) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    bool thirtyTwoBits = false;
    // The pixmap format of the root depth decides the bits per pixel. For example, depth 24 stored
    // at 32 bits per pixel passes, and depth 24 packed at 24 bits does not.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
        if (f.data->depth == screen.root_depth) thirtyTwoBits = f.data->bits_per_pixel == 32;
    const xcb_visualtype_t* visual = visualOf(screen);
    // The visual must also be TrueColor, with red, green and blue in the high, middle and low
    // bytes.
    return thirtyTwoBits && (screen.root_depth == 24 || screen.root_depth == 32) && visual &&
           visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == 0xff0000 &&
           visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
}

}  // namespace

X11Pixels::X11Pixels(xcb_connection_t* connection, const xcb_screen_t& screen)
    : connection_(connection), depth_(screen.root_depth) {
    // When the layout differs, put does nothing and callers must draw another way.
    canPut_ = sameLayoutAsImage(connection, screen);
    gc_ = xcb_generate_id(connection);
    std::uint32_t noExposures = 0;
    // With graphics exposures off, the copies produce no GraphicsExpose or NoExpose events.
    xcb_create_gc(connection, gc_, screen.root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    fenceWindow_ = xcb_generate_id(connection);
    // A 1x1 InputOnly window at -1,-1 that is never mapped. It serves only as the target and
    // source of the fence messages.
    xcb_create_window(connection, 0, fenceWindow_, screen.root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // The server gives the maximum request length in 4-byte units. For example, 65535 units gives
    // 262140 bytes.
    maxRequestBytes_ = static_cast<std::size_t>(xcb_get_maximum_request_length(connection)) * 4;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    // Shared memory is used only when put can send at all and the extension is present. The
    // version query confirms that the server answers for it.
    if (canPut_ && shm && shm->present) {
        auto* version = xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
        shmPresent_ = version != nullptr;
        std::free(version);
    }
}

X11Pixels::~X11Pixels() {
    // A frame still in flight holds the outside-work count opened by endFrame, and it is released
    // here so nothing waits for an answer that will never be handled.
    if (framesDone_ != framesSent_) dispatch::endOutsideWork();
    for (Segment& s : segments_) detach(s);
    xcb_free_gc(connection_, gc_);
    xcb_destroy_window(connection_, fenceWindow_);
}

bool X11Pixels::attach(Segment& s, std::size_t bytes) {
    // A private segment, readable and writable only by this user.
    int shmid = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shmid < 0) return false;
    void* data = ::shmat(shmid, nullptr, 0);
    if (data == reinterpret_cast<void*>(-1)) {
        ::shmctl(shmid, IPC_RMID, nullptr);
        return false;
    }
    // The final 1 in the attach request asks the server to attach the segment read-only.
    std::uint32_t id = xcb_generate_id(connection_);
    // The one wait for the server: a segment is attached once, before its first frame.
    xcb_generic_error_t* error = xcb_request_check(connection_, xcb_shm_attach_checked(connection_, id, shmid, 1));
    // Gone from the system's list now; it lives on while the server and we keep it attached.
    ::shmctl(shmid, IPC_RMID, nullptr);
    // Once the segment has been marked for removal, detaching our side is all it takes to free it
    // when the server failed to attach.
    if (error) {
        std::free(error);
        ::shmdt(data);
        return false;
    }
    // A new segment starts free (busyUntil 0).
    s = Segment{id, shmid, static_cast<std::uint8_t*>(data), bytes, 0};
    return true;
}

void X11Pixels::detach(Segment& s) {
    if (!s.data) return;
    // The server's detach is only queued here. Our mapping goes at once, and the Segment is
    // cleared so a later detach does nothing.
    xcb_shm_detach(connection_, s.id);
    ::shmdt(s.data);
    s = Segment{};
}

X11Pixels::Segment* X11Pixels::freeSegment(std::size_t bytes) {
    // Frames above 16 MiB always go as plain requests.
    if (!shmPresent_ || bytes > kMaxSegment) return nullptr;
    Segment* free = nullptr;
    for (Segment& s : segments_) {
        // A segment whose frame has not come back yet may still be read by the server.
        if (s.busyUntil != 0) continue;
        // The first free segment that is large enough is reused as it is.
        if (s.size >= bytes) return &s;
        // The first free segment that is too small is remembered so it can be regrown.
        free = free ? free : &s;
    }
    if (!free) return nullptr;
    detach(*free);
    // The size is rounded up to whole 1 MiB steps. For example, 1.5 MiB needed gives 2 MiB, and
    // exactly 1 MiB gives 1 MiB.
    if (!attach(*free, (bytes + kSegmentStep - 1) / kSegmentStep * kSegmentStep)) {
        // A server that cannot reach our memory (another machine) gets plain requests from now on.
        shmPresent_ = false;
        return nullptr;
    }
    return free;
}

void X11Pixels::put(xcb_window_t window, const appkit::Bitmap& pixels, const std::vector<foundation::Rect>& rects) {
    if (!canPut_ || pixels.isNull()) return;
    std::vector<Box> boxes;
    std::size_t bytes = 0;
    for (const auto& r : rects) {
        // Whole pixels covering the rectangle, inside the image.
        int x0 = std::max(0, static_cast<int>(std::floor(r.minX())));
        // Using the floor of the minimum and the ceiling of the maximum covers partial pixels. For
        // example, x from 10.5 to 20.2 gives pixels 10 to 20, a width of 11.
        int y0 = std::max(0, static_cast<int>(std::floor(r.minY())));
        int x1 = std::min(pixels.width(), static_cast<int>(std::ceil(r.maxX())));
        int y1 = std::min(pixels.height(), static_cast<int>(std::ceil(r.maxY())));
        if (x1 <= x0 || y1 <= y0) continue;
        boxes.push_back({x0, y0, x1 - x0, y1 - y0});
        // The total is the space putShared packs all the boxes into, one after another: width
        // times height times 4 bytes each.
        bytes += static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0) * 4;
    }
    if (boxes.empty()) return;
    // Null when shared memory is off, the frame is too large, both segments are busy, or a regrow
    // failed. Then the boxes go as plain requests.
    Segment* segment = freeSegment(bytes);
    if (segment)
        putShared(window, pixels, boxes, *segment);
    else
        putPlain(window, pixels, boxes);
    // Every frame gets a fence, including plain ones, so settle also waits for plain copies to
    // reach the server.
    endFrame(segment);
    xcb_flush(connection_);
}

void X11Pixels::putShared(xcb_window_t window, const appkit::Bitmap& pixels, const std::vector<Box>& boxes,
                          Segment& segment) {
    const std::uint8_t* image = pixels.data();
    const std::size_t stride = static_cast<std::size_t>(pixels.stride());
    std::size_t offset = 0;
    for (const Box& b : boxes) {
        // Boxes are packed with no row padding, so each box's image is width*4 bytes per row. The
        // next box starts at offset plus row times height.
        const std::size_t row = static_cast<std::size_t>(b.width) * 4;
        for (int y = 0; y < b.height; ++y)
            std::memcpy(segment.data + offset + y * row, image + (b.y + y) * stride + b.x * 4, row);
        // The source image is exactly the packed box, taken from 0,0 at `offset` in the segment.
        // The 0 before segment.id asks for no completion event, since the fence does that job.
        xcb_shm_put_image(connection_, window, gc_, static_cast<std::uint16_t>(b.width), static_cast<std::uint16_t>(b.height),
                          0, 0, static_cast<std::uint16_t>(b.width), static_cast<std::uint16_t>(b.height),
                          static_cast<std::int16_t>(b.x), static_cast<std::int16_t>(b.y), depth_,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment.id, static_cast<std::uint32_t>(offset));
        offset += row * static_cast<std::size_t>(b.height);
    }
}

void X11Pixels::putPlain(xcb_window_t window, const appkit::Bitmap& pixels, const std::vector<Box>& boxes) {
    const std::uint8_t* image = pixels.data();
    const std::size_t stride = static_cast<std::size_t>(pixels.stride());
    std::vector<std::uint8_t> band;
    for (const Box& b : boxes) {
        const std::size_t row = static_cast<std::size_t>(b.width) * 4;
        // As many rows a request as the server takes in one.
        const int rowsPerRequest =
            static_cast<int>(std::max<std::size_t>(1, (maxRequestBytes_ - sizeof(xcb_put_image_request_t)) / row));
        // The row count per request is the request limit less the 24-byte PutImage header, divided
        // by the row size, with at least one row. For example, 262140 bytes and a row of 1000
        // pixels (4000 bytes) gives 65 rows per request.
        for (int y = 0; y < b.height; y += rowsPerRequest) {
            int rows = std::min(rowsPerRequest, b.height - y);
            band.resize(row * static_cast<std::size_t>(rows));
            for (int k = 0; k < rows; ++k) std::memcpy(band.data() + k * row, image + (b.y + y + k) * stride + b.x * 4, row);
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_, static_cast<std::uint16_t>(b.width),
                          static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(b.x),
                          static_cast<std::int16_t>(b.y + y), 0, depth_, static_cast<std::uint32_t>(band.size()),
                          band.data());
        }
    }
}

void X11Pixels::endFrame(Segment* segment) {
    // The first frame sent while none is outstanding opens one hold, which every later frame
    // shares until all have come back.
    if (framesDone_ == framesSent_) dispatch::beginOutsideWork();
    ++framesSent_;
    // The segment stays busy until the fence carrying this frame number returns.
    if (segment) segment->busyUntil = framesSent_;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = fenceWindow_;
    message.data.data32[0] = framesSent_;
    // Sent with no event mask and no propagation, it goes to the fence window's creator, which is
    // us. Because the server handles requests in order, it arrives only after the puts sent before
    // it.
    xcb_send_event(connection_, 0, fenceWindow_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
}

bool X11Pixels::handleEvent(const xcb_generic_event_t& event) {
    // The top bit marks events sent with SendEvent, and the fence message is always one of those.
    if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    if (message.window != fenceWindow_) return false;
    std::uint32_t done = message.data.data32[0];
    // Everything sent before this frame's end has been handled: its segments are free again.
    for (Segment& s : segments_)
        if (s.busyUntil != 0 && static_cast<std::int32_t>(done - s.busyUntil) >= 0) s.busyUntil = 0;
    // The segment check above compares through a signed 32-bit difference, so it still works when
    // the counter wraps. For example, busyUntil 0xFFFFFFFE and done 1 give a difference of 3, so
    // the segment is freed.
    bool wasWaiting = framesDone_ != framesSent_;
    framesDone_ = done;
    // The hold ends only when the latest frame sent has come back.
    if (wasWaiting && framesDone_ == framesSent_) dispatch::endOutsideWork();
    return true;
}

}  // namespace vlm::display
