#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/foundation/geometry.h"

typedef struct _cairo cairo_t;

namespace vlm::appkit {

class Color;
class Font;
class LineLayout;
class Bitmap;
struct ColorComponents;

using foundation::Point;
using foundation::Rect;
using foundation::Size;

// A path in the current user space: straight and cubic segments, closed or open.
class Path {
public:
    Path& moveTo(Point p);
    Path& lineTo(Point p);
    Path& curveTo(Point c1, Point c2, Point end);
    Path& close();
    static Path rect(Rect r);
    // Corners of radius r (clamped to half the shorter side).
    static Path roundedRect(Rect r, double radius);

    struct Element {
        enum class Kind { Move, Line, Curve, Close } kind;
        Point points[3];
    };
    const std::vector<Element>& elements() const { return elements_; }

private:
    std::vector<Element> elements_;
};

enum class TextAlignment { Left, Center, Right };

// Drawing into a cairo context, in the coordinates of the view being drawn: a flipped view
// has y growing downwards, an unflipped one upwards; text is always drawn upright. Colours
// are resolved in the current drawing appearance when they are used. Main thread only.
class GraphicsContext {
public:
    // `flipped` tells whether the context's user space grows downwards (a bitmap's does).
    GraphicsContext(cairo_t* cairo, bool flipped);
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    cairo_t* cairo() const { return cairo_; }
    bool isFlipped() const { return flipped_; }

    void save();
    void restore();
    // What is drawn until the layer ends is composited at once, with the alpha given then.
    void beginTransparencyLayer();
    void endTransparencyLayer(double alpha);
    void translate(double dx, double dy);
    // Turns the y axis over within a band of the given height (flipped ↔ unflipped views).
    void flipWithinHeight(double height);
    void clipToRect(Rect rect);
    // The clip's bounding box in the current user space.
    Rect clipBounds() const;

    void fillRect(Rect rect, const Color& color);
    void fillRoundedRect(Rect rect, double radius, const Color& color);
    // Stroked inside the rectangle, so a 1-point frame stays within it.
    void strokeRoundedRect(Rect rect, double radius, const Color& color, double lineWidth = 1);
    void strokeLine(Point from, Point to, const Color& color, double lineWidth = 1);
    void fillPath(const Path& path, const Color& color);
    void strokePath(const Path& path, const Color& color, double lineWidth = 1);
    // A soft shadow under a rounded shape, `blur` points wide.
    void drawShadow(Rect rect, double radius, double blur, double alpha);

    // Text on one line, shaped with the same face the layout engine measures with, in
    // visual order (a paragraph of its own: its first strong character gives its direction)
    // and with fallback fonts where the font lacks a character. The baseline point is the
    // line's left end in user space; answers the advance width.
    double drawText(std::u16string_view text, const Font& font, Point baseline, const Color& color);
    // A laid-out line, its left end at the baseline point.
    void drawLine(const LineLayout& line, Point baseline, const Color& color);
    // Text on one line, vertically centred in the box, aligned, clipped to it.
    void drawTextInRect(std::u16string_view text, const Font& font, Rect box, const Color& color,
                        TextAlignment alignment = TextAlignment::Left);

    void drawBitmap(const Bitmap& bitmap, Point origin);

private:
    void setSource(const Color& color);
    void appendPath(const Path& path);

    cairo_t* cairo_;
    bool flipped_;
    std::vector<bool> flippedStack_;
};

// Saves the context's state for the lifetime of the guard.
class GraphicsStateGuard {
public:
    explicit GraphicsStateGuard(GraphicsContext& context) : context_(context) { context_.save(); }
    ~GraphicsStateGuard() { context_.restore(); }
    GraphicsStateGuard(const GraphicsStateGuard&) = delete;
    GraphicsStateGuard& operator=(const GraphicsStateGuard&) = delete;

private:
    GraphicsContext& context_;
};

}  // namespace vlm::appkit
