// The demo icons: a table of silhouettes, one per unit class, and the
// rasteriser that turns a silhouette to a view's heading and outlines it.

#include "demo_silhouettes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "writer/icon_writer.h"

namespace qm::demo {
namespace {

using writer::IconFrame;
using writer::IconSkip;

constexpr int Outline = 0; // black
constexpr int Metal = 15;  // tracks, wheels, funnels
constexpr int Glass = 2;   // canopies, deck markings

constexpr int FrameWidth = 86;
constexpr int FrameHeight = 44;

// A unit is drawn from above and a little from the side: its plan, in model
// units (x forward, y to the right, the hull about -1 to 1 long), is turned
// to the view's heading and squashed in height.
enum class Paint { Body, Dark, Metal, Glass };

struct Point {
    double x;
    double y;
};

struct Shape {
    enum class Kind { Box, Ellipse, Polygon } kind;
    Paint paint;
    std::vector<Point> points; // Box: two corners; Ellipse: centre, radii; Polygon: corners
    bool upright = false;      // in pixels from the frame's centre, not turned
};

using Shapes = std::vector<Shape>;

Shape Box(double x0, double x1, double y0, double y1, Paint paint) {
    return {Shape::Kind::Box,
            paint,
            {{std::min(x0, x1), std::min(y0, y1)}, {std::max(x0, x1), std::max(y0, y1)}}};
}
Shape Ellipse(double x, double y, double rx, double ry, Paint paint) {
    return {Shape::Kind::Ellipse, paint, {{x, y}, {rx, ry}}};
}
Shape Polygon(std::vector<Point> points, Paint paint) {
    return {Shape::Kind::Polygon, paint, std::move(points)};
}
// A polygon and its mirror image across the hull's axis.
Shape Mirrored(std::vector<Point> half, Paint paint) {
    std::vector<Point> points = half;
    for (auto it = half.rbegin(); it != half.rend(); ++it) {
        points.push_back({it->x, -it->y});
    }
    return Polygon(std::move(points), paint);
}
Shape Upright(Shape shape) {
    shape.upright = true;
    return shape;
}

// Groups of shapes one after the other; later shapes cover earlier ones.
Shapes Join(std::initializer_list<Shapes> groups) {
    Shapes joined;
    for (const Shapes& group : groups) {
        joined.insert(joined.end(), group.begin(), group.end());
    }
    return joined;
}

// A turret: a round mount with a barrel along x, pointing aft when `aft`.
Shapes Turret(double x, double r, double barrel, bool aft) {
    const double end = aft ? x - barrel : x + barrel;
    return {Box(x, end, -r * 0.3, r * 0.3, Paint::Metal), Ellipse(x, 0, r, r, Paint::Dark)};
}

// A ship's hull: a pointed bow at x 1, a rounded stern, beam 2 * half.
Shape Hull(double half, Paint paint = Paint::Body) {
    return Mirrored({{1.0, 0.0}, {0.55, -half}, {-0.85, -half}, {-1.0, -half * 0.6}, {-1.0, 0.0}},
                    paint);
}

// A plane: tailplane, wings of the given span and chord at x, fuselage.
Shapes Plane(double body, double span, double chord, double at) {
    return {
        Mirrored({{-0.72, 0.0}, {-0.8, -span * 0.35}, {-0.98, -span * 0.35}, {-0.95, 0.0}},
                 Paint::Dark),
        Mirrored({{at + chord, -body},
                  {at + chord * 0.4, -span},
                  {at - chord * 0.4, -span},
                  {at - chord * 0.6, -body}},
                 Paint::Body),
        Ellipse(0, 0, 1.0, body, Paint::Body),
    };
}

// The carrier's flight deck markings along its centre line.
Shapes DeckMarks() {
    Shapes marks;
    for (double x = -0.85; x < 0.8; x += 0.25) {
        marks.push_back(Box(x, x + 0.12, -0.03, 0.03, Paint::Glass));
    }
    return marks;
}

Shape CargoHatch(double x) {
    return Box(x, x + 0.2, -0.12, 0.12, Paint::Dark);
}

// Three turrets, a tall bridge, one funnel: the cruisers, heavy and light.
Shapes Cruiser() {
    return Join(
        {{Hull(0.17)},
         Turret(0.6, 0.08, 0.18, false),
         Turret(0.38, 0.08, 0.18, false),
         Turret(-0.7, 0.08, 0.18, true),
         {Box(0.05, 0.25, -0.1, 0.1, Paint::Dark), Ellipse(-0.2, 0, 0.07, 0.06, Paint::Metal)}});
}

// A standing soldier seen from the side, his rifle pointing along the heading:
// to the right at heading 0, towards the viewer at a quarter turn.
Shapes Soldier(double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const Point shoulder{0.0, -6.0};
    const Point muzzle{shoulder.x + 15.0 * c, shoulder.y + 6.0 * s};
    const Point side{-0.9 * s, 0.9 * c};
    Shape rifle = Upright(Polygon({{shoulder.x + side.x, shoulder.y + side.y * 0.5 - 1.0},
                                   {muzzle.x + side.x, muzzle.y - 1.0},
                                   {muzzle.x - side.x, muzzle.y + 1.0},
                                   {shoulder.x - side.x, shoulder.y - side.y * 0.5 + 1.0}},
                                  Paint::Metal));
    Shapes figure = {
        Upright(Box(-4.0, -0.5, 4.0, 17.0, Paint::Dark)), // legs
        Upright(Box(0.5, 4.0, 4.0, 17.0, Paint::Dark)),
        Upright(Box(-4.5, 4.5, -10.0, 5.0, Paint::Body)), // coat
        Upright(Ellipse(0.0, -13.0, 3.2, 3.2, Paint::Body)),
        Upright(Ellipse(0.0, -15.0, 4.2, 2.4, Paint::Dark)), // helmet
    };
    // Pointing away from the viewer, the rifle is behind the body.
    if (s < 0) {
        figure.insert(figure.begin(), rifle);
    } else {
        figure.push_back(rifle);
    }
    return figure;
}

struct Silhouette {
    std::vector<std::uint8_t> classes;        // empty: every class no other row names
    double scale;                             // pixels per model unit
    Shapes shapes;                            // later shapes cover earlier ones
    Shapes (*figure)(double angle) = nullptr; // upright shapes made for each heading instead
};

using P = Paint;

const std::vector<Silhouette> Silhouettes = {
    // infantry: a figure, the rifle turned with the heading
    {{1, 5}, 1, {}, Soldier},
    // tank: tracks, hull, turret, long gun
    {{2},
     26,
     Join({{Box(-0.9, 0.9, -0.58, -0.36, P::Metal), Box(-0.9, 0.9, 0.36, 0.58, P::Metal),
            Box(-0.85, 0.85, -0.38, 0.38, P::Body)},
           Turret(-0.05, 0.3, 1.2, false)})},
    // wheeled car: four wheels, a body with a sloped nose, an open top
    {{3},
     22,
     {Box(0.35, 0.7, -0.55, -0.38, P::Metal), Box(0.35, 0.7, 0.38, 0.55, P::Metal),
      Box(-0.75, -0.4, -0.55, -0.38, P::Metal), Box(-0.75, -0.4, 0.38, 0.55, P::Metal),
      Mirrored({{1.0, -0.2}, {0.7, -0.42}, {-0.9, -0.42}}, P::Body),
      Box(-0.5, 0.2, -0.25, 0.25, P::Dark)}},
    // gun: split trail, wheels, shield, long barrel
    {{4},
     22,
     {Mirrored({{0.0, -0.05}, {-1.0, -0.5}, {-1.0, -0.38}, {-0.1, 0.0}}, P::Dark),
      Box(-0.15, 0.15, -0.62, -0.42, P::Metal), Box(-0.15, 0.15, 0.42, 0.62, P::Metal),
      Box(0.0, 1.15, -0.05, 0.05, P::Metal), Box(-0.05, 0.12, -0.45, 0.45, P::Body)}},
    // bunker: an octagon of concrete, a slit and a gun
    {{6},
     24,
     {Polygon({{0.75, -0.31},
               {0.75, 0.31},
               {0.31, 0.75},
               {-0.31, 0.75},
               {-0.75, 0.31},
               {-0.75, -0.31},
               {-0.31, -0.75},
               {0.31, -0.75}},
              P::Body),
      Ellipse(0, 0, 0.42, 0.42, P::Dark), Box(0.45, 0.75, -0.3, 0.3, P::Metal),
      Box(0.6, 1.0, -0.05, 0.05, P::Metal)}},
    // truck: three axles, cab, covered cargo bed
    {{7},
     28,
     {Box(0.45, 0.75, -0.52, -0.38, P::Metal), Box(0.45, 0.75, 0.38, 0.52, P::Metal),
      Box(-0.35, -0.05, -0.52, -0.38, P::Metal), Box(-0.35, -0.05, 0.38, 0.52, P::Metal),
      Box(-0.8, -0.5, -0.52, -0.38, P::Metal), Box(-0.8, -0.5, 0.38, 0.52, P::Metal),
      Box(0.42, 0.98, -0.36, 0.36, P::Dark), Box(-0.98, 0.36, -0.42, 0.42, P::Body),
      Box(-0.62, -0.56, -0.42, 0.42, P::Dark), Box(-0.16, -0.1, -0.42, 0.42, P::Dark)}},
    // howitzer: one trail, big wheels, short thick barrel with a muzzle brake
    {{8},
     24,
     {Box(-1.0, -0.1, -0.09, 0.09, P::Dark), Box(-0.28, 0.28, -0.66, -0.44, P::Metal),
      Box(-0.28, 0.28, 0.44, 0.66, P::Metal), Box(-0.25, 0.25, -0.44, 0.44, P::Body),
      Box(-0.35, 0.85, -0.12, 0.12, P::Metal), Box(0.8, 0.98, -0.17, 0.17, P::Metal)}},
    // flak: cross-shaped outriggers, round platform, twin barrels
    {{9},
     22,
     {Box(-0.9, 0.9, -0.06, 0.06, P::Dark), Box(-0.06, 0.06, -0.9, 0.9, P::Dark),
      Box(0.8, 0.95, -0.12, 0.12, P::Metal), Box(-0.95, -0.8, -0.12, 0.12, P::Metal),
      Box(-0.12, 0.12, 0.8, 0.95, P::Metal), Box(-0.12, 0.12, -0.95, -0.8, P::Metal),
      Ellipse(0, 0, 0.36, 0.36, P::Body), Box(0.0, 1.05, -0.14, -0.06, P::Metal),
      Box(0.0, 1.05, 0.06, 0.14, P::Metal)}},
    // fighter: slim, straight wings forward, canopy
    {{10, 12}, 30, Join({Plane(0.12, 0.95, 0.22, 0.2), {Ellipse(0.3, 0, 0.16, 0.06, P::Glass)}})},
    // bomber: long wings, two engines, glazed nose
    {{11},
     33,
     Join({Plane(0.12, 1.1, 0.28, 0.1),
           {Ellipse(0.25, -0.42, 0.22, 0.08, P::Dark), Ellipse(0.25, 0.42, 0.22, 0.08, P::Dark),
            Ellipse(0.85, 0, 0.12, 0.07, P::Glass)}})},
    // transport plane: fat body, very long thin wings, four engines
    {{13},
     34,
     Join({Plane(0.19, 1.25, 0.18, 0.15),
           {Ellipse(0.3, -0.4, 0.16, 0.06, P::Dark), Ellipse(0.3, 0.4, 0.16, 0.06, P::Dark),
            Ellipse(0.3, -0.8, 0.16, 0.06, P::Dark), Ellipse(0.3, 0.8, 0.16, 0.06, P::Dark)}})},
    // submarine: a long thin hull, the conning tower
    {{14},
     38,
     {Ellipse(0, 0, 1.0, 0.11, P::Dark), Ellipse(0.15, 0, 0.17, 0.06, P::Body),
      Box(-1.0, -0.9, -0.14, 0.14, P::Metal)}},
    // destroyer: narrow hull, bridge, two funnels, a gun fore and aft
    {{15},
     34,
     Join({{Hull(0.15)},
           Turret(0.68, 0.06, 0.14, false),
           Turret(-0.78, 0.06, 0.14, true),
           {Box(0.32, 0.5, -0.09, 0.09, P::Dark), Ellipse(0.12, 0, 0.06, 0.055, P::Metal),
            Ellipse(-0.15, 0, 0.06, 0.055, P::Metal)}})},
    // battleship: broad hull, four big turrets, one funnel
    {{16},
     40,
     Join({{Hull(0.24)},
           Turret(0.6, 0.11, 0.25, false),
           Turret(0.36, 0.11, 0.25, false),
           Turret(-0.5, 0.11, 0.25, true),
           Turret(-0.74, 0.11, 0.25, true),
           {Box(-0.25, 0.18, -0.13, 0.13, P::Dark), Ellipse(-0.05, 0, 0.08, 0.07, P::Metal)}})},
    // carrier: a flat deck with its centre line, the island to starboard
    {{17},
     40,
     Join({{Hull(0.2, P::Dark), Box(-0.98, 0.9, -0.26, 0.2, P::Body)},
           DeckMarks(),
           {Box(-0.15, 0.2, 0.2, 0.3, P::Metal)}})},
    // freighter: round hull, cargo hatches, bridge and funnel aft
    {{18},
     36,
     {Mirrored({{1.0, 0.0}, {0.75, -0.2}, {-0.9, -0.2}, {-1.0, -0.1}, {-1.0, 0.0}}, P::Body),
      CargoHatch(0.5), CargoHatch(0.2), CargoHatch(-0.1), Box(-0.7, -0.42, -0.16, 0.16, P::Glass),
      Ellipse(-0.82, 0, 0.06, 0.06, P::Metal)}},
    // battle cruiser: long hull, two turrets fore, one aft, two funnels
    {{19},
     40,
     Join({{Hull(0.19)},
           Turret(0.62, 0.1, 0.22, false),
           Turret(0.4, 0.1, 0.22, false),
           Turret(-0.68, 0.1, 0.22, true),
           {Box(0.05, 0.26, -0.1, 0.1, P::Dark), Ellipse(-0.08, 0, 0.07, 0.06, P::Metal),
            Ellipse(-0.3, 0, 0.07, 0.06, P::Metal)}})},
    // cruiser, and the light cruiser: the same, smaller
    {{20}, 36, Cruiser()},
    {{21}, 31, Cruiser()},
    // supply depot, and any other class: four crates and a tarpaulin
    {{},
     22,
     {Box(-0.9, -0.1, -0.8, -0.05, P::Dark), Box(-0.85, -0.15, -0.75, -0.1, P::Body),
      Box(0.1, 0.9, -0.8, -0.05, P::Dark), Box(0.15, 0.85, -0.75, -0.1, P::Body),
      Box(-0.9, -0.1, 0.05, 0.8, P::Dark), Box(-0.85, -0.15, 0.1, 0.75, P::Body),
      Mirrored({{0.9, 0.05}, {0.9, 0.8}, {0.5, 0.5}, {0.1, 0.8}, {0.1, 0.05}}, P::Metal)}},
};

const Silhouette& SilhouetteOf(std::uint8_t unitClass) {
    for (const Silhouette& silhouette : Silhouettes) {
        if (std::find(silhouette.classes.begin(), silhouette.classes.end(), unitClass) !=
            silhouette.classes.end()) {
            return silhouette;
        }
    }
    return Silhouettes.back();
}

bool Inside(const Shape& shape, Point p) {
    const std::vector<Point>& q = shape.points;
    switch (shape.kind) {
    case Shape::Kind::Box:
        return p.x >= q[0].x && p.x <= q[1].x && p.y >= q[0].y && p.y <= q[1].y;
    case Shape::Kind::Ellipse: {
        const double dx = (p.x - q[0].x) / q[1].x;
        const double dy = (p.y - q[0].y) / q[1].y;
        return dx * dx + dy * dy <= 1.0;
    }
    case Shape::Kind::Polygon: {
        bool inside = false;
        for (std::size_t i = 0, j = q.size() - 1; i < q.size(); j = i++) {
            if ((q[i].y > p.y) != (q[j].y > p.y) &&
                p.x < (q[j].x - q[i].x) * (p.y - q[i].y) / (q[j].y - q[i].y) + q[i].x) {
                inside = !inside;
            }
        }
        return inside;
    }
    }
    return false;
}

int ColourOf(Paint paint, const Livery& livery) {
    switch (paint) {
    case Paint::Body:
        return livery.body;
    case Paint::Dark:
        return livery.dark;
    case Paint::Metal:
        return Metal;
    case Paint::Glass:
        return Glass;
    }
    return IconSkip;
}

// One of the nine views: heading view * 40 degrees, body and details in the
// country's colours, a black outline around everything.
IconFrame DrawView(int view, std::uint8_t unitClass, const Livery& livery) {
    const double angle = view * 2.0 * 3.14159265358979 / 9.0;
    const Silhouette& silhouette = SilhouetteOf(unitClass);
    const Shapes shapes = silhouette.figure ? silhouette.figure(angle) : silhouette.shapes;
    const double squash = 0.55;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const auto colourAt = [&](int px, int py) {
        const double u = (px - FrameWidth / 2.0 + 0.5) / silhouette.scale;
        const double v = (py - FrameHeight / 2.0 + 0.5) / (silhouette.scale * squash);
        const Point model{u * c + v * s, -u * s + v * c};
        const Point screen{px - FrameWidth / 2.0 + 0.5, py - FrameHeight / 2.0 + 0.5};
        int colour = IconSkip;
        for (const Shape& shape : shapes) {
            if (Inside(shape, shape.upright ? screen : model)) {
                colour = ColourOf(shape.paint, livery);
            }
        }
        return colour;
    };

    std::vector<std::vector<int>> pixels(FrameHeight, std::vector<int>(FrameWidth, IconSkip));
    for (int y = 0; y < FrameHeight; ++y) {
        for (int x = 0; x < FrameWidth; ++x) {
            pixels[y][x] = colourAt(x, y);
        }
    }
    IconFrame frame;
    frame.Left = 2;
    frame.Top = 0;
    frame.Rows = pixels;
    for (int y = 0; y < FrameHeight; ++y) {
        for (int x = 0; x < FrameWidth; ++x) {
            if (pixels[y][x] != IconSkip) {
                continue;
            }
            const bool edge = (x > 0 && pixels[y][x - 1] != IconSkip) ||
                              (x + 1 < FrameWidth && pixels[y][x + 1] != IconSkip) ||
                              (y > 0 && pixels[y - 1][x] != IconSkip) ||
                              (y + 1 < FrameHeight && pixels[y + 1][x] != IconSkip);
            if (edge) {
                frame.Rows[y][x] = Outline;
            }
        }
    }
    return frame;
}

} // namespace

writer::Bytes DemoIcon(std::uint8_t unitClass, const Livery& livery) {
    std::array<IconFrame, 9> frames;
    for (int view = 0; view < 9; ++view) {
        frames[view] = DrawView(view, unitClass, livery);
    }
    return writer::EncodeIcon(frames);
}

} // namespace qm::demo
