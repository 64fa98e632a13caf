#pragma once

#include <cmath>

namespace vlm::foundation {

// Points are doubles. Screen coordinates have their origin at the bottom left, y upwards;
// a view's own coordinates follow its flipped flag.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;
    friend bool operator==(const Rect&, const Rect&) = default;

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    bool isEmpty() const { return !(size.width > 0 && size.height > 0); }
    // Half-open on the far edges, as hit testing expects.
    bool contains(Point p) const {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
};

inline Rect makeRect(double x, double y, double w, double h) { return Rect{{x, y}, {w, h}}; }
// The smallest rectangle holding both; an empty one adds nothing.
inline Rect unionRect(const Rect& a, const Rect& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    double x = a.minX() < b.minX() ? a.minX() : b.minX(), y = a.minY() < b.minY() ? a.minY() : b.minY();
    double right = a.maxX() > b.maxX() ? a.maxX() : b.maxX(), bottom = a.maxY() > b.maxY() ? a.maxY() : b.maxY();
    return makeRect(x, y, right - x, bottom - y);
}

// The largest finite double stands for an unbounded extent in container and maximum sizes.
inline constexpr double kUnbounded = 1.7976931348623157e308;

}  // namespace vlm::foundation
