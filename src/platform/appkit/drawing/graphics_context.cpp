/*
 * Turns recorded paths and laid-out text into cairo calls on one context while tracking whether
 * its user space grows downwards. Path collects move, line, curve and close elements that
 * appendPath replays onto a fresh cairo path before each fill or stroke. save, restore and
 * flipWithinHeight keep flipped_ in step with cairo's own state stack, and text drawing reads
 * flipped_ to keep glyphs upright.
 */
#include "platform/appkit/drawing/graphics_context.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/appkit/color.h"
#include "platform/appkit/drawing/bitmap.h"
#include "platform/appkit/drawing/font_cache.h"
#include "platform/appkit/text/font.h"
#include "platform/appkit/text/bidi_runs.h"
#include "platform/appkit/text/font_face.h"
#include "platform/appkit/text/line_layout.h"

namespace vlm::appkit {

// Each builder appends one element and returns the path, so calls chain as in rect and
// roundedRect.
Path& Path::moveTo(Point p) {
    elements_.push_back({Element::Kind::Move, {p, {}, {}}});
    return *this;
}

Path& Path::lineTo(Point p) {
    elements_.push_back({Element::Kind::Line, {p, {}, {}}});
    return *this;
}

Path& Path::curveTo(Point c1, Point c2, Point end) {
    elements_.push_back({Element::Kind::Curve, {c1, c2, end}});
    return *this;
}

Path& Path::close() {
    elements_.push_back({Element::Kind::Close, {}});
    return *this;
}

Path Path::rect(Rect r) {
    Path p;
    p.moveTo(r.origin).lineTo({r.maxX(), r.minY()}).lineTo({r.maxX(), r.maxY()}).lineTo({r.minX(), r.maxY()}).close();
    return p;
}

Path Path::roundedRect(Rect r, double radius) {
    // A 40 by 10 rectangle asked for radius 8 gets 5, giving semicircular ends; a radius of zero
    // or less falls back to a plain rectangle.
    radius = std::clamp(radius, 0.0, std::min(r.size.width, r.size.height) / 2);
    if (radius <= 0) return rect(r);
    // The control points of a quarter circle by four cubic segments.
    const double k = radius * 0.5523;
    Path p;
    p.moveTo({r.minX() + radius, r.minY()})
        .lineTo({r.maxX() - radius, r.minY()})
        .curveTo({r.maxX() - radius + k, r.minY()}, {r.maxX(), r.minY() + radius - k}, {r.maxX(), r.minY() + radius})
        .lineTo({r.maxX(), r.maxY() - radius})
        .curveTo({r.maxX(), r.maxY() - radius + k}, {r.maxX() - radius + k, r.maxY()}, {r.maxX() - radius, r.maxY()})
        .lineTo({r.minX() + radius, r.maxY()})
        .curveTo({r.minX() + radius - k, r.maxY()}, {r.minX(), r.maxY() - radius + k}, {r.minX(), r.maxY() - radius})
        .lineTo({r.minX(), r.minY() + radius})
        .curveTo({r.minX(), r.minY() + radius - k}, {r.minX() + radius - k, r.minY()}, {r.minX() + radius, r.minY()})
        .close();
    return p;
}

GraphicsContext::GraphicsContext(cairo_t* cairo, bool flipped) : cairo_(cairo), flipped_(flipped) {
    cairo_font_options_t* options = cairo_font_options_create();
    // Grey antialiasing without hinting: the same pixels on every machine and display.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cairo_, options);
    cairo_font_options_destroy(options);
}

// flippedStack_ mirrors cairo's save stack, so restore also undoes any flip made since the
// matching save; an unmatched restore does nothing.
void GraphicsContext::save() {
    cairo_save(cairo_);
    flippedStack_.push_back(flipped_);
}

void GraphicsContext::restore() {
    if (flippedStack_.empty()) return;
    cairo_restore(cairo_);
    flipped_ = flippedStack_.back();
    flippedStack_.pop_back();
}

void GraphicsContext::beginTransparencyLayer() {
    // Saving before the group lets the restore in endTransparencyLayer drop any clip or transform
    // set inside the layer.
    save();
    cairo_push_group(cairo_);
}

void GraphicsContext::endTransparencyLayer(double alpha) {
    // The group is painted once at alpha, so overlapping shapes inside it do not darken each
    // other.
    cairo_pop_group_to_source(cairo_);
    cairo_paint_with_alpha(cairo_, alpha);
    restore();
}

void GraphicsContext::translate(double dx, double dy) { cairo_translate(cairo_, dx, dy); }

// With height 100, y 0 maps to 100 and y 100 to 0; two calls return to the original orientation.
void GraphicsContext::flipWithinHeight(double height) {
    cairo_translate(cairo_, 0, height);
    cairo_scale(cairo_, 1, -1);
    flipped_ = !flipped_;
}

void GraphicsContext::clipToRect(Rect rect) {
    cairo_rectangle(cairo_, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
    cairo_clip(cairo_);
}

Rect GraphicsContext::clipBounds() const {
    double x1, y1, x2, y2;
    cairo_clip_extents(cairo_, &x1, &y1, &x2, &y2);
    return foundation::makeRect(x1, y1, x2 - x1, y2 - y1);
}

void GraphicsContext::setSource(const Color& color) {
    // Missing sRGB components fall back to a default ColorComponents; every channel is clamped to
    // 0...1.
    auto c = color.sRGBComponents().value_or(ColorComponents{});
    cairo_set_source_rgba(cairo_, std::clamp(c.red, 0.0, 1.0), std::clamp(c.green, 0.0, 1.0),
                          std::clamp(c.blue, 0.0, 1.0), std::clamp(c.alpha, 0.0, 1.0));
}

void GraphicsContext::appendPath(const Path& path) {
    // Clearing first keeps a path left from earlier drawing out of this fill or stroke.
    cairo_new_path(cairo_);
    for (const auto& e : path.elements()) {
        switch (e.kind) {
            case Path::Element::Kind::Move: cairo_move_to(cairo_, e.points[0].x, e.points[0].y); break;
            case Path::Element::Kind::Line: cairo_line_to(cairo_, e.points[0].x, e.points[0].y); break;
            case Path::Element::Kind::Curve:
                cairo_curve_to(cairo_, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                               e.points[2].y);
                break;
            case Path::Element::Kind::Close: cairo_close_path(cairo_); break;
        }
    }
}

void GraphicsContext::fillRect(Rect rect, const Color& color) {
    setSource(color);
    cairo_rectangle(cairo_, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
    cairo_fill(cairo_);
}

void GraphicsContext::fillRoundedRect(Rect rect, double radius, const Color& color) {
    fillPath(Path::roundedRect(rect, radius), color);
}

void GraphicsContext::strokeRoundedRect(Rect rect, double radius, const Color& color, double lineWidth) {
    // A stroke straddles its path, so the path is inset by half the width: a 20 by 10 rectangle
    // with width 2 strokes the path 1,1,18,8 with the radius 1 smaller, and the ink ends on the
    // rectangle's edge.
    double inset = lineWidth / 2;
    Rect inner = foundation::makeRect(rect.minX() + inset, rect.minY() + inset, rect.size.width - lineWidth,
                                      rect.size.height - lineWidth);
    if (inner.size.width <= 0 || inner.size.height <= 0) return;
    strokePath(Path::roundedRect(inner, std::max(0.0, radius - inset)), color, lineWidth);
}

void GraphicsContext::strokeLine(Point from, Point to, const Color& color, double lineWidth) {
    Path p;
    p.moveTo(from).lineTo(to);
    strokePath(p, color, lineWidth);
}

void GraphicsContext::fillPath(const Path& path, const Color& color) {
    setSource(color);
    appendPath(path);
    cairo_fill(cairo_);
}

void GraphicsContext::strokePath(const Path& path, const Color& color, double lineWidth) {
    setSource(color);
    appendPath(path);
    cairo_set_line_width(cairo_, lineWidth);
    // Round caps extend a line by half its width beyond each end point.
    cairo_set_line_join(cairo_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cairo_, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cairo_);
}

void GraphicsContext::drawShadow(Rect rect, double radius, double blur, double alpha) {
    // Concentric translucent outlines approximate a blurred shadow without a blur pass.
    int steps = std::max(1, static_cast<int>(std::ceil(blur)));
    for (int i = steps; i >= 1; --i) {
        double grow = blur * i / steps;
        Rect r = foundation::makeRect(rect.minX() - grow, rect.minY() - grow, rect.size.width + 2 * grow,
                                      rect.size.height + 2 * grow);
        double a = alpha * (1.0 - static_cast<double>(i) / (steps + 1)) / steps * 2;
        cairo_set_source_rgba(cairo_, 0, 0, 0, a);
        appendPath(Path::roundedRect(r, radius + grow));
        cairo_fill(cairo_);
    }
}

double GraphicsContext::drawText(std::u16string_view text, const Font& font, Point baseline, const Color& color) {
    LineLayout line(text, font, isRightToLeftParagraph(text));
    drawLine(line, baseline, color);
    return line.width();
}

void GraphicsContext::drawLine(const LineLayout& line, Point baseline, const Color& color) {
    // Reused per thread across calls and runs, and cleared before each run.
    thread_local std::vector<cairo_glyph_t> glyphs;
    for (const auto& run : line.runs()) {
        cairo_font_face_t* face = cairoFontFaceFor(run.font->face());
        // A run whose face file cannot be read, or with no glyphs, is skipped; the other runs
        // still draw.
        if (!face || run.glyphs.empty()) continue;
        glyphs.clear();
        for (const auto& g : run.glyphs) glyphs.push_back(cairo_glyph_t{g.id, g.x, -g.y});
        // The restore keeps this run's transform, font and source from leaking into the next run
        // or the caller.
        cairo_save(cairo_);
        cairo_translate(cairo_, baseline.x, baseline.y);
        // Glyph outlines grow upwards from the baseline; in an unflipped space turn them over.
        if (!flipped_) cairo_scale(cairo_, 1, -1);
        cairo_set_font_face(cairo_, face);
        cairo_set_font_size(cairo_, run.font->pointSize());
        setSource(color);
        cairo_show_glyphs(cairo_, glyphs.data(), static_cast<int>(glyphs.size()));
        cairo_restore(cairo_);
    }
}

void GraphicsContext::drawTextInRect(std::u16string_view text, const Font& font, Rect box, const Color& color,
                                     TextAlignment alignment) {
    if (text.empty() || box.isEmpty()) return;
    // Text 40 wide in a box from x 0 to 100 starts at 30 when centred and at 60 when
    // right-aligned.
    double width = font.widthOfString(text);
    double x = box.minX();
    if (alignment == TextAlignment::Center) x = box.midX() - width / 2;
    if (alignment == TextAlignment::Right) x = box.maxX() - width;
    // The line box (ascender + descender) centred in the box, then down to the baseline.
    double offset = (box.size.height - font.lineHeight()) / 2 + font.ascender();
    // With box height 20, line height 16 and ascender 12, offset is 14: the baseline sits at minY
    // + 14 when flipped or maxY - 14 when unflipped, rounded to a whole unit.
    double y = flipped_ ? box.minY() + offset : box.maxY() - offset;
    // The guard removes the clip afterwards, so overflowing text is cut off without clipping later
    // drawing.
    GraphicsStateGuard guard(*this);
    clipToRect(box);
    drawText(text, font, Point{x, std::round(y)}, color);
}

void GraphicsContext::drawBitmap(const Bitmap& bitmap, Point origin) {
    // A null bitmap draws nothing; otherwise its surface is painted at origin within the current
    // clip.
    if (bitmap.isNull()) return;
    cairo_set_source_surface(cairo_, bitmap.surface(), origin.x, origin.y);
    cairo_paint(cairo_);
}

}  // namespace vlm::appkit
