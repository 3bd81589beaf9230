// Writes a small made-up game folder (the four files the viewer reads) so the
// viewer can be tried without the game. Usage: make_demo_data <folder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace {

using namespace qm::writer;

const std::vector<std::string> Countries = {
    "Aldoria", "Brevmark", "Caldera", "Dunmoor", "Estavia", "Fjordland", "Galicar", "Harrowgate",
};

// Each country's colours, palette indexes: the body and a darker shade.
struct Livery {
    int body;
    int dark;
};
const std::vector<Livery> Liveries = {
    {57, 60}, {147, 143}, {170, 174}, {120, 133}, {6, 11}, {86, 93}, {252, 253}, {220, 211},
};
struct Kind {
    const char* name;
    std::uint8_t unitClass;
};

const std::vector<Kind> Kinds = {
    {"Rifle Company", 1},  {"Heavy Tank", 2},   {"Scout Car", 3},       {"AT Gun", 4},
    {"Vostrel Guard", 5},  {"Bunker", 6},       {"Truck Column", 7},    {"Field Howitzer", 8},
    {"Flak Battery", 9},   {"Interceptor", 10}, {"Dive Bomber", 11},    {"Vostrel Wing", 12},
    {"Cargo Plane", 13},   {"U-Boat", 14},      {"Destroyer", 15},      {"Dreadnought", 16},
    {"Fleet Carrier", 17}, {"Freighter", 18},   {"Battle Cruiser", 19}, {"Heavy Cruiser", 20},
    {"Light Cruiser", 21}, {"Supply Depot", 0},
};

constexpr int Outline = 0; // black
constexpr int Metal = 15;  // tracks, wheels, funnels
constexpr int Glass = 2;   // canopies, deck markings

// ---------------------------------------------------------------- silhouettes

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

struct Silhouette {
    double scale;              // pixels per model unit
    std::vector<Shape> shapes; // later shapes cover earlier ones
};

// A turret: a round mount with a barrel along x, pointing aft when `aft`.
void AddTurret(std::vector<Shape>& shapes, double x, double r, double barrel, bool aft) {
    const double end = aft ? x - barrel : x + barrel;
    shapes.push_back(Box(x, end, -r * 0.3, r * 0.3, Paint::Metal));
    shapes.push_back(Ellipse(x, 0, r, r, Paint::Dark));
}

// A ship's hull: a pointed bow at x 1, a rounded stern, beam 2 * half.
Shape Hull(double half, Paint paint = Paint::Body) {
    return Mirrored({{1.0, 0.0}, {0.55, -half}, {-0.85, -half}, {-1.0, -half * 0.6}, {-1.0, 0.0}},
                    paint);
}

// A plane: fuselage, wings of the given span and chord at x, tailplane.
std::vector<Shape> Plane(double body, double span, double chord, double at) {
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

Silhouette SilhouetteOf(std::uint8_t unitClass) {
    using P = Paint;
    std::vector<Shape> s;
    switch (unitClass) {
    case 2: // tank: tracks, hull, turret, long gun
        s = {Box(-0.9, 0.9, -0.58, -0.36, P::Metal), Box(-0.9, 0.9, 0.36, 0.58, P::Metal),
             Box(-0.85, 0.85, -0.38, 0.38, P::Body)};
        AddTurret(s, -0.05, 0.3, 1.2, false);
        return {26, s};
    case 3: // wheeled car: four wheels, a body with a sloped nose, an open top
        s = {Box(0.35, 0.7, -0.55, -0.38, P::Metal),
             Box(0.35, 0.7, 0.38, 0.55, P::Metal),
             Box(-0.75, -0.4, -0.55, -0.38, P::Metal),
             Box(-0.75, -0.4, 0.38, 0.55, P::Metal),
             Mirrored({{1.0, -0.2}, {0.7, -0.42}, {-0.9, -0.42}}, P::Body),
             Box(-0.5, 0.2, -0.25, 0.25, P::Dark)};
        return {22, s};
    case 4: // gun: split trail, wheels, shield, long barrel
        s = {Mirrored({{0.0, -0.05}, {-1.0, -0.5}, {-1.0, -0.38}, {-0.1, 0.0}}, P::Dark),
             Box(-0.15, 0.15, -0.62, -0.42, P::Metal), Box(-0.15, 0.15, 0.42, 0.62, P::Metal),
             Box(0.0, 1.15, -0.05, 0.05, P::Metal), Box(-0.05, 0.12, -0.45, 0.45, P::Body)};
        return {22, s};
    case 1: // infantry figure, the rifle turned with the heading
    case 5:
        return {1, {}};
    case 6: // bunker: an octagon of concrete, a slit and a gun
        s = {Polygon({{0.75, -0.31},
                      {0.75, 0.31},
                      {0.31, 0.75},
                      {-0.31, 0.75},
                      {-0.75, 0.31},
                      {-0.75, -0.31},
                      {-0.31, -0.75},
                      {0.31, -0.75}},
                     P::Body),
             Ellipse(0, 0, 0.42, 0.42, P::Dark), Box(0.45, 0.75, -0.3, 0.3, P::Metal),
             Box(0.6, 1.0, -0.05, 0.05, P::Metal)};
        return {24, s};
    case 7: // truck: three axles, cab, covered cargo bed
        s = {Box(0.45, 0.75, -0.52, -0.38, P::Metal),   Box(0.45, 0.75, 0.38, 0.52, P::Metal),
             Box(-0.35, -0.05, -0.52, -0.38, P::Metal), Box(-0.35, -0.05, 0.38, 0.52, P::Metal),
             Box(-0.8, -0.5, -0.52, -0.38, P::Metal),   Box(-0.8, -0.5, 0.38, 0.52, P::Metal),
             Box(0.42, 0.98, -0.36, 0.36, P::Dark),     Box(-0.98, 0.36, -0.42, 0.42, P::Body),
             Box(-0.62, -0.56, -0.42, 0.42, P::Dark),   Box(-0.16, -0.1, -0.42, 0.42, P::Dark)};
        return {28, s};
    case 8: // howitzer: one trail, big wheels, short thick barrel with a muzzle brake
        s = {Box(-1.0, -0.1, -0.09, 0.09, P::Dark),   Box(-0.28, 0.28, -0.66, -0.44, P::Metal),
             Box(-0.28, 0.28, 0.44, 0.66, P::Metal),  Box(-0.25, 0.25, -0.44, 0.44, P::Body),
             Box(-0.35, 0.85, -0.12, 0.12, P::Metal), Box(0.8, 0.98, -0.17, 0.17, P::Metal)};
        return {24, s};
    case 9: // flak: cross-shaped outriggers, round platform, twin barrels
        s = {Box(-0.9, 0.9, -0.06, 0.06, P::Dark),  Box(-0.06, 0.06, -0.9, 0.9, P::Dark),
             Box(0.8, 0.95, -0.12, 0.12, P::Metal), Box(-0.95, -0.8, -0.12, 0.12, P::Metal),
             Box(-0.12, 0.12, 0.8, 0.95, P::Metal), Box(-0.12, 0.12, -0.95, -0.8, P::Metal),
             Ellipse(0, 0, 0.36, 0.36, P::Body),    Box(0.0, 1.05, -0.14, -0.06, P::Metal),
             Box(0.0, 1.05, 0.06, 0.14, P::Metal)};
        return {22, s};
    case 10: // fighter: slim, straight wings forward, canopy
    case 12:
        s = Plane(0.12, 0.95, 0.22, 0.2);
        s.push_back(Ellipse(0.3, 0, 0.16, 0.06, P::Glass));
        return {30, s};
    case 11: // bomber: long wings, two engines, glazed nose
        s = Plane(0.12, 1.1, 0.28, 0.1);
        s.push_back(Ellipse(0.25, -0.42, 0.22, 0.08, P::Dark));
        s.push_back(Ellipse(0.25, 0.42, 0.22, 0.08, P::Dark));
        s.push_back(Ellipse(0.85, 0, 0.12, 0.07, P::Glass));
        return {33, s};
    case 13: // transport plane: fat body, very long thin wings, four engines
        s = Plane(0.19, 1.25, 0.18, 0.15);
        for (const double y : {-0.4, 0.4, -0.8, 0.8}) {
            s.push_back(Ellipse(0.3, y, 0.16, 0.06, P::Dark));
        }
        return {34, s};
    case 14: // submarine: a long thin hull, the conning tower
        s = {Ellipse(0, 0, 1.0, 0.11, P::Dark), Ellipse(0.15, 0, 0.17, 0.06, P::Body),
             Box(-1.0, -0.9, -0.14, 0.14, P::Metal)};
        return {38, s};
    case 15: // destroyer: narrow hull, bridge, two funnels, a gun fore and aft
        s = {Hull(0.15)};
        AddTurret(s, 0.68, 0.06, 0.14, false);
        AddTurret(s, -0.78, 0.06, 0.14, true);
        s.push_back(Box(0.32, 0.5, -0.09, 0.09, P::Dark));
        s.push_back(Ellipse(0.12, 0, 0.06, 0.055, P::Metal));
        s.push_back(Ellipse(-0.15, 0, 0.06, 0.055, P::Metal));
        return {34, s};
    case 16: // battleship: broad hull, four big turrets, one funnel
        s = {Hull(0.24)};
        AddTurret(s, 0.6, 0.11, 0.25, false);
        AddTurret(s, 0.36, 0.11, 0.25, false);
        AddTurret(s, -0.5, 0.11, 0.25, true);
        AddTurret(s, -0.74, 0.11, 0.25, true);
        s.push_back(Box(-0.25, 0.18, -0.13, 0.13, P::Dark));
        s.push_back(Ellipse(-0.05, 0, 0.08, 0.07, P::Metal));
        return {40, s};
    case 17: // carrier: a flat deck with its centre line, the island to starboard
        s = {Hull(0.2, P::Dark), Box(-0.98, 0.9, -0.26, 0.2, P::Body)};
        for (double x = -0.85; x < 0.8; x += 0.25) {
            s.push_back(Box(x, x + 0.12, -0.03, 0.03, P::Glass));
        }
        s.push_back(Box(-0.15, 0.2, 0.2, 0.3, P::Metal));
        return {40, s};
    case 18: // freighter: round hull, cargo hatches, bridge and funnel aft
        s = {
            Mirrored({{1.0, 0.0}, {0.75, -0.2}, {-0.9, -0.2}, {-1.0, -0.1}, {-1.0, 0.0}}, P::Body)};
        for (const double x : {0.5, 0.2, -0.1}) {
            s.push_back(Box(x, x + 0.2, -0.12, 0.12, P::Dark));
        }
        s.push_back(Box(-0.7, -0.42, -0.16, 0.16, P::Glass));
        s.push_back(Ellipse(-0.82, 0, 0.06, 0.06, P::Metal));
        return {36, s};
    case 19: // battle cruiser: long hull, two turrets fore, one aft, two funnels
        s = {Hull(0.19)};
        AddTurret(s, 0.62, 0.1, 0.22, false);
        AddTurret(s, 0.4, 0.1, 0.22, false);
        AddTurret(s, -0.68, 0.1, 0.22, true);
        s.push_back(Box(0.05, 0.26, -0.1, 0.1, P::Dark));
        s.push_back(Ellipse(-0.08, 0, 0.07, 0.06, P::Metal));
        s.push_back(Ellipse(-0.3, 0, 0.07, 0.06, P::Metal));
        return {40, s};
    case 20: // cruiser: three turrets, a tall bridge, one funnel
    case 21: // light cruiser: the same, smaller
        s = {Hull(0.17)};
        AddTurret(s, 0.6, 0.08, 0.18, false);
        AddTurret(s, 0.38, 0.08, 0.18, false);
        AddTurret(s, -0.7, 0.08, 0.18, true);
        s.push_back(Box(0.05, 0.25, -0.1, 0.1, P::Dark));
        s.push_back(Ellipse(-0.2, 0, 0.07, 0.06, P::Metal));
        return {unitClass == 20 ? 36.0 : 31.0, s};
    default: // supply depot: four crates and a tarpaulin
        s = {Box(-0.9, -0.1, -0.8, -0.05, P::Dark),
             Box(-0.85, -0.15, -0.75, -0.1, P::Body),
             Box(0.1, 0.9, -0.8, -0.05, P::Dark),
             Box(0.15, 0.85, -0.75, -0.1, P::Body),
             Box(-0.9, -0.1, 0.05, 0.8, P::Dark),
             Box(-0.85, -0.15, 0.1, 0.75, P::Body),
             Mirrored({{0.9, 0.05}, {0.9, 0.8}, {0.5, 0.5}, {0.1, 0.8}, {0.1, 0.05}}, P::Metal)};
        return {22, s};
    }
}

// A standing soldier seen from the side, his rifle pointing along the heading:
// to the right at heading 0, towards the viewer at a quarter turn.
std::vector<Shape> Soldier(double angle) {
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
    std::vector<Shape> figure = {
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

constexpr int FrameWidth = 86;
constexpr int FrameHeight = 44;

// One of the nine views: heading view * 40 degrees, body and details in the
// country's colours, a black outline around everything.
IconFrame MakeView(int view, std::uint8_t unitClass, const Livery& livery) {
    const double angle = view * 2.0 * 3.14159265358979 / 9.0;
    Silhouette silhouette = SilhouetteOf(unitClass);
    if (silhouette.shapes.empty()) {
        silhouette.shapes = Soldier(angle);
    }
    const double squash = 0.55;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const auto colourAt = [&](int px, int py) {
        const double u = (px - FrameWidth / 2.0 + 0.5) / silhouette.scale;
        const double v = (py - FrameHeight / 2.0 + 0.5) / (silhouette.scale * squash);
        const Point model{u * c + v * s, -u * s + v * c};
        const Point screen{px - FrameWidth / 2.0 + 0.5, py - FrameHeight / 2.0 + 0.5};
        int colour = IconSkip;
        for (const Shape& shape : silhouette.shapes) {
            if (Inside(shape, shape.upright ? screen : model)) {
                switch (shape.paint) {
                case Paint::Body:
                    colour = livery.body;
                    break;
                case Paint::Dark:
                    colour = livery.dark;
                    break;
                case Paint::Metal:
                    colour = Metal;
                    break;
                case Paint::Glass:
                    colour = Glass;
                    break;
                }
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

Bytes MakeIcon(std::uint8_t unitClass, const Livery& livery) {
    std::array<IconFrame, 9> frames;
    for (int view = 0; view < 9; ++view) {
        frames[view] = MakeView(view, unitClass, livery);
    }
    return EncodeIcon(frames);
}

std::array<std::uint8_t, 4> MaskFor(int countryLine) {
    // Country line k (1-based) is named by a mask whose highest set bit is 31 - k.
    const std::uint32_t mask = 1u << (31 - countryLine);
    return {static_cast<std::uint8_t>(mask >> 24), static_cast<std::uint8_t>(mask >> 16),
            static_cast<std::uint8_t>(mask >> 8), static_cast<std::uint8_t>(mask)};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_data <folder>\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);

        std::vector<std::string> unitNames = {"(reserved)"};
        std::vector<RecordFields> records;
        RecordFields header; // the first record is never listed
        records.push_back(header);
        std::vector<ArchiveMember> icons;
        int number = 1;
        for (std::size_t c = 0; c < Countries.size(); ++c) {
            for (std::size_t k = 0; k < Kinds.size(); ++k) {
                if ((c + k) % 3 == 2) {
                    continue; // not every country fields every kind
                }
                RecordFields r;
                r.Number = static_cast<std::uint16_t>(number);
                r.UnitClass = Kinds[k].unitClass;
                r.CountryMask = MaskFor(static_cast<int>(c) + 1);
                char icon[8];
                std::snprintf(icon, sizeof icon, "%c%c%02d", 'A' + static_cast<int>(c),
                              'A' + static_cast<int>(k), number % 100);
                r.IconName = icon;
                records.push_back(r);
                unitNames.push_back(Countries[c].substr(0, 3) + " " + Kinds[k].name);
                // Every seventh unit has no icon, to show the red cross.
                if (number % 7 != 0) {
                    icons.push_back(
                        {std::string(icon) + ".SHP", MakeIcon(Kinds[k].unitClass, Liveries[c])});
                }
                ++number;
            }
        }

        WriteFileBytes(folder / "equip97.eqp", EquipFile(records));
        WriteFileText(folder / "equip97.txt", NameTable(unitNames));
        WriteFileText(folder / "gui97.txt", NameTable(Countries));
        WriteFileBytes(folder / "vostrel.dat", Archive(icons));
        std::printf("demo data: %zu records, %zu icons in %s\n", records.size() - 1, icons.size(),
                    folder.string().c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demo_data: %s\n", e.what());
        return 1;
    }
}
