// An SVG picture of a run: each entity's path seen from above, a close-up of
// the ground around the player where the hold, wind-up and carry happen, and
// every entity's height over time with the frames of each grab phase marked.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "StandIn.h"

namespace {

// Draws the recorded frames of a run as one SVG text and writes it to a file. writePlot gathers
// the positions, derives the data ranges of three panels from them and hands the panels to the two
// drawing functions, which append to the same stream. A Panel turns data values into pixels, so
// grid lines, paths and dots drawn through one panel agree. SVG paints later elements over earlier
// ones, so the order of the calls is the order of the layers. Colours and line styles are computed
// anew from the same scenario for each view, which keeps them equal in the panels and the legend.
const char* const entityColours[] = {"#1f77b4", "#9467bd", "#8c564b", "#17becf", "#7f7f7f", "#bcbd22"};
// A phase without an entry here, such as "idle" or "pause", gets no dot and no band, and does not
// widen the close-up.
const std::map<std::string, const char*> phaseColours = {
    {"hold", "#2ca02c"}, {"windup", "#ff7f0e"}, {"throw", "#d62728"}, {"carry", "#e377c2"}};

// Panels divide by span(), so a range used for an axis needs low below high.
struct Range {
    double low, high;
    double span() const { return high - low; }
};

// A tick step of 1, 2 or 5 times a power of ten, for about `count` ticks.
double tickStep(double span, int count) {
    // The span must be above 0, since the logarithm of 0 is minus infinity. A span of 44 for 5
    // ticks gives raw 8.8, magnitude 1 and normal 8.8, so the step is 10; a span of 13 gives 2.6
    // and the step 2.
    const double raw = span / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double normal = raw / magnitude;
    return (normal < 1.5 ? 1 : normal < 3 ? 2 : normal < 7 ? 5 : 10) * magnitude;
}

// Widened by a margin and out to whole tick steps.
Range roundOut(Range range, int ticks, double margin) {
    // The margin goes on first, so that the step suits the widened span. For 0 to 7.3 with 5 ticks
    // and a margin of 2, the range becomes -2 to 9.3, the step 2 and the result -2 to 10.
    range.low -= margin;
    range.high += margin;
    const double step = tickStep(range.span(), ticks);
    return {std::floor(range.low / step) * step, std::ceil(range.high / step) * step};
}

std::string number(double value, double step) {
    // Just enough decimals to tell neighbouring ticks apart: none for a step of 1 or more, one for
    // 0.5 or 0.2, two for 0.05. The 1e-9 keeps a rounding error in the logarithm of 0.1 from
    // adding a decimal.
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    char text[32];
    // A tick that should be 0 can come out as a tiny negative number after repeated adding, and
    // would print with a minus sign.
    std::snprintf(text, sizeof text, "%.*f", decimals, std::abs(value) < step / 1000 ? 0.0 : value);
    return text;
}

// The rectangle is in SVG pixels, while x and y are the data ranges it shows. The id names the
// panel's clip path, so it must be unique in the picture.
struct Panel {
    std::string id;
    double left, top, width, height;
    Range x, y;
    double px(double value) const { return left + (value - x.low) / x.span() * width; }
    // SVG's y grows downwards, so y.low lands on the bottom edge and y.high on the top one.
    // Neither mapping clamps: a value out of range falls outside the panel, and the clip path cuts
    // it off.
    double py(double value) const { return top + height - (value - y.low) / y.span() * height; }
};

// Besides the axes this defines the clip path that the panel's drawing groups refer to by id, so
// each panel needs one call.
void axes(std::ostream& out, const Panel& p, const std::string& title, const char* xLabel, const char* yLabel) {
    out << "<clipPath id='" << p.id << "'><rect x='" << p.left << "' y='" << p.top << "' width='" << p.width
        << "' height='" << p.height << "'/></clipPath>\n";
    out << "<text x='" << p.left << "' y='" << p.top - 10 << "' font-size='14' font-weight='bold'>" << title
        << "</text>\n";
    out << "<text x='" << p.left + p.width / 2 << "' y='" << p.top + p.height + 34
        << "' font-size='12' text-anchor='middle'>" << xLabel << "</text>\n";
    out << "<text x='" << p.left - 42 << "' y='" << p.top + p.height / 2 << "' font-size='12' transform='rotate(-90 "
        << p.left - 42 << ' ' << p.top + p.height / 2 << ")' text-anchor='middle'>" << yLabel << "</text>\n";
    const double xStep = tickStep(p.x.span(), p.width > 600 ? 10 : 5);
    // Starts at the first multiple of the step inside the range. The small tolerances keep a tick
    // that lies on either end of the range when the division or the repeated adding is off by a
    // rounding error.
    for (double v = std::ceil(p.x.low / xStep - 1e-9) * xStep; v <= p.x.high + xStep * 1e-9; v += xStep) {
        out << "<line x1='" << p.px(v) << "' y1='" << p.top << "' x2='" << p.px(v) << "' y2='" << p.top + p.height
            << "' stroke='#eee'/><text x='" << p.px(v) << "' y='" << p.top + p.height + 16
            << "' font-size='10' text-anchor='middle'>" << number(v, xStep) << "</text>\n";
    }
    const double yStep = tickStep(p.y.span(), 5);
    for (double v = std::ceil(p.y.low / yStep - 1e-9) * yStep; v <= p.y.high + yStep * 1e-9; v += yStep) {
        out << "<line x1='" << p.left << "' y1='" << p.py(v) << "' x2='" << p.left + p.width << "' y2='" << p.py(v)
            << "' stroke='#eee'/><text x='" << p.left - 5 << "' y='" << p.py(v) + 3
            << "' font-size='10' text-anchor='end'>" << number(v, yStep) << "</text>\n";
    }
    // Comes after the grid lines so that they do not paint over the frame.
    out << "<rect x='" << p.left << "' y='" << p.top << "' width='" << p.width << "' height='" << p.height
        << "' fill='none' stroke='#444'/>\n";
}

// How an entity is drawn: a character riding in a vehicle follows the very
// same path, so it is drawn thin and dashed over its vehicle's broad line.
struct Style {
    const char* colour;
    double width;
    const char* dash;
    std::string label;
};

std::map<std::int32_t, Style> stylesOf(const Scenario& scenario) {
    std::map<std::int32_t, Style> styles;
    // Colours go out in the order of the entities and start over after the last one, so with six
    // colours the seventh entity shares the first one's.
    std::size_t index = 0;
    for (const auto& [handle, entity] : scenario.world.entities) {
        Style style{entityColours[index++ % std::size(entityColours)], 5, "none", entity.name};
        if (entity.seatedIn != 0) {
            // Seats are those of the scenario's starting world. A seatedIn other than 0 must be
            // the handle of an entity, as at() throws otherwise.
            style.width = 2;
            style.dash = "6 4";
            style.label += " (in " + scenario.world.entities.at(entity.seatedIn).name + ")";
        }
        styles[handle] = style;
    }
    return styles;
}

// The order of drawing: vehicles and unseated entities first, riders on top.
std::vector<std::int32_t> drawingOrder(const Scenario& scenario) {
    std::vector<std::int32_t> order;
    // The first pass takes the unseated, the second the riders; within each the order of the
    // entities stays.
    for (int riders = 0; riders < 2; ++riders) {
        for (const auto& [handle, entity] : scenario.world.entities) {
            if ((entity.seatedIn != 0) == (riders == 1)) order.push_back(handle);
        }
    }
    return order;
}

// Names go where paths start, or with `atEnds` where they end: in the whole
// run's view every path starts in the crowd around the player.
void topView(std::ostream& out, const Panel& panel, const Scenario& scenario, const std::vector<FrameRecord>& frames,
             bool atEnds) {
    const auto styles = stylesOf(scenario);
    out << "<g clip-path='url(#" << panel.id << ")'>\n";
    for (std::int32_t handle : drawingOrder(scenario)) {
        const Style& style = styles.at(handle);
        out << "<polyline fill='none' stroke='" << style.colour << "' stroke-width='" << style.width
            << "' stroke-dasharray='" << style.dash << "' stroke-linejoin='round' opacity='0.85' points='";
        // Each frame must hold a position for every entity of the scenario, or at() throws.
        for (const FrameRecord& frame : frames) {
            const Vec3 p = frame.positions.at(handle);
            out << panel.px(p.x) << ',' << panel.py(p.y) << ' ';
        }
        out << "'/>\n";
        // Where the plug-in moved it, a dot in the phase's colour.
        for (const FrameRecord& frame : frames) {
            auto phase = phaseColours.find(frame.phase);
            if (frame.moved != handle || phase == phaseColours.end()) continue;
            const Vec3 p = frame.positions.at(handle);
            out << "<circle cx='" << panel.px(p.x) << "' cy='" << panel.py(p.y) << "' r='"
                << (frame.phase == "throw" ? 6 : 3) << "' fill='" << phase->second << "'/>\n";
        }
    }
    // Names whose points coincide stack.
    std::vector<std::pair<double, double>> used;
    for (const auto& [handle, style] : styles) {
        const Vec3 start = (atEnds ? frames.back() : frames.front()).positions.at(handle);
        // Keeps the name inside the clip path: it starts at least 100 pixels before the right edge
        // and 14 below the top.
        double x = std::min(panel.px(start.x) + 7, panel.left + panel.width - 100);
        double y = std::max(panel.py(start.y) - 6, panel.top + 14);
        // A step of 13 clears a name that is less than 12 away, but may run into another, so all
        // are checked again. Three names at height 100 end up at 100, 113 and 126. As y only
        // grows, the loop ends.
        while (std::any_of(used.begin(), used.end(),
                           [&](auto spot) { return std::abs(spot.first - x) < 60 && std::abs(spot.second - y) < 12; })) {
            y += 13;
        }
        used.push_back({x, y});
        out << "<text x='" << x << "' y='" << y << "' font-size='11' fill='" << style.colour << "'>" << style.label
            << "</text>\n";
    }
    // The runner plays on a copy of this world, so this is where the player stood at the start.
    const Vec3 player = scenario.world.playerPosition;
    out << "<circle cx='" << panel.px(player.x) << "' cy='" << panel.py(player.y) << "' r='5' fill='black'/>"
        << "<text x='" << panel.px(player.x) + 7 << "' y='" << panel.py(player.y) + 14
        << "' font-size='11'>player</text>\n";
    out << "</g>\n";
}

// Square ranges around the given points, one scale for both axes.
std::pair<Range, Range> squareAround(const std::vector<Vec3>& points, double margin) {
    // Needs at least one point.
    Range x{points.front().x, points.front().x}, y{points.front().y, points.front().y};
    for (const Vec3& p : points) {
        x = {std::min<double>(x.low, p.x), std::max<double>(x.high, p.x)};
        y = {std::min<double>(y.low, p.y), std::max<double>(y.high, p.y)};
    }
    // The shorter axis grows about its middle to the length of the longer one.
    const double span = std::max(x.span(), y.span());
    x = {(x.low + x.high - span) / 2, (x.low + x.high + span) / 2};
    y = {(y.low + y.high - span) / 2, (y.low + y.high + span) / 2};
    // The margin also gives a single point a range: 0 with a margin of 1.5 becomes -1.5 to 1.5.
    x = roundOut(x, 5, margin);
    y = roundOut(y, 5, margin);
    // Rounding can leave the sides unequal again: 0 to 14 stays, while 1 to 15 becomes 0 to 16.
    // The shorter one is then extended at its high end, so no point drops out.
    const double side = std::max(x.span(), y.span());
    return {{x.low, x.low + side}, {y.low, y.low + side}};
}

void legendRow(std::ostream& out, double left, double top, const std::vector<std::pair<std::string, std::string>>& keys,
               double slot) {
    // A key is its text, then its colour. With left 80 and a slot of 150 the keys start at 80, 230
    // and 380.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        out << "<rect x='" << left + i * slot << "' y='" << top << "' width='12' height='12' fill='" << keys[i].second
            << "'/><text x='" << left + i * slot + 16 << "' y='" << top + 10 << "' font-size='12'>" << keys[i].first
            << "</text>\n";
    }
}

// The top views: the whole run, and a close-up around the player with the
// frame it shows drawn on the whole.
void drawTopViews(std::ostream& out, const Panel& whole, const Panel& close, const Scenario& scenario,
                  const std::vector<FrameRecord>& frames) {
    axes(out, whole, "Top view, the whole run", "x (m)", "y (m)");
    topView(out, whole, scenario, frames, true);
    // The top edge comes from the high y, because py runs downwards; the height is therefore py of
    // low minus py of high.
    out << "<rect x='" << whole.px(close.x.low) << "' y='" << whole.py(close.y.high) << "' width='"
        << whole.px(close.x.high) - whole.px(close.x.low) << "' height='" << whole.py(close.y.low) - whole.py(close.y.high)
        << "' fill='none' stroke='#444' stroke-dasharray='3 2'/><text x='" << whole.px(close.x.low) - 4 << "' y='"
        << whole.py(close.y.high) + 10 << "' font-size='10' fill='#444' text-anchor='end'>close-up</text>\n";
    axes(out, close, "Close-up around the player: hold, wind-up and carry", "x (m)", "y (m)");
    topView(out, close, scenario, frames, false);
    std::vector<std::pair<std::string, std::string>> entityKeys;
    for (const auto& [handle, style] : stylesOf(scenario)) entityKeys.push_back({style.label, style.colour});
    entityKeys.push_back({"player", "black"});
    legendRow(out, 80, 560, entityKeys, 150);
    out << "<text x='80' y='592' font-size='12'>Lines: each entity's path. Dots: where the plug-in moved it, in the "
           "colour of the phase (below); the large red dot is the throw.</text>\n";

}

// Every entity's height, over bands of the plug-in's phase in each frame.
void drawHeightOverTime(std::ostream& out, const Panel& height, const Scenario& scenario,
                        const std::vector<FrameRecord>& frames) {
    const auto styles = stylesOf(scenario);
    // Phase bands behind the height plot, one per frame; a throw lasts one
    // frame, so it gets a line of its own.
    out << "<g clip-path='url(#height)'>\n";
    for (const FrameRecord& frame : frames) {
        auto colour = phaseColours.find(frame.phase);
        if (colour == phaseColours.end()) continue;
        // The x axis counts frames, so the frame's number is its data value.
        const double x = height.px(frame.frame);
        if (frame.phase == "throw") {
            out << "<line x1='" << x << "' y1='" << height.top << "' x2='" << x << "' y2='"
                << height.top + height.height << "' stroke='" << colour->second << "' stroke-width='2'/>\n";
        } else {
            // A band is as wide as one frame, but at least a pixel: over 2000 frames it would be
            // about half a pixel.
            out << "<rect x='" << x << "' y='" << height.top << "' width='"
                << std::max(1.0, height.px(1) - height.px(0)) << "' height='" << height.height << "' fill='"
                << colour->second << "' opacity='0.25'/>\n";
        }
    }
    out << "</g>\n";
    // Drawn after the bands so that the grid stays visible on them. It also defines the clip path
    // "height", which the group above already uses; SVG finds ids anywhere in the document. Both
    // groups spell that id out, so the panel must keep it.
    axes(out, height, "Height over time", "frame (60 a second)", "z (m)");
    out << "<g clip-path='url(#height)'>\n";
    for (std::int32_t handle : drawingOrder(scenario)) {
        const Style& style = styles.at(handle);
        out << "<polyline fill='none' stroke='" << style.colour << "' stroke-width='" << std::min(style.width, 3.0)
            << "' stroke-dasharray='" << style.dash << "' points='";
        for (const FrameRecord& frame : frames) {
            out << height.px(frame.frame) << ',' << height.py(frame.positions.at(handle).z) << ' ';
        }
        out << "'/>\n";
    }
    out << "</g>\n";
    std::vector<std::pair<std::string, std::string>> phaseKeys;
    // Listed in the order of a grab, where the map would sort them by name. Each must be a key of
    // phaseColours, as at() throws otherwise.
    for (const char* phase : {"hold", "windup", "throw", "carry"}) phaseKeys.push_back({phase, phaseColours.at(phase)});
    legendRow(out, 80, 940, phaseKeys, 110);
    out << "<text x='540' y='950' font-size='12'>Bands: the plug-in's phase in each frame. Line colours as above.</text>\n";
}

}  // namespace

void writePlot(const std::string& path, const Scenario& scenario, const std::vector<FrameRecord>& frames) {
    // Modes that keep no records pass no frames, and then no file is written; the code below
    // relies on a first and a last frame.
    if (frames.empty()) return;
    std::vector<Vec3> everywhere{scenario.world.playerPosition}, nearPlayer{scenario.world.playerPosition};
    // Starting at 1 gives the height axis a span even when nothing leaves the ground.
    double maxZ = 1;
    for (const FrameRecord& frame : frames) {
        for (const auto& [handle, p] : frame.positions) {
            everywhere.push_back(p);
            maxZ = std::max<double>(maxZ, p.z);
        }
        // A moved of 0 means that no entity was moved, so it must be ruled out before the lookup.
        if (frame.moved != 0 && frame.phase != "throw" && phaseColours.count(frame.phase)) {
            nearPlayer.push_back(frame.positions.at(frame.moved));
        }
    }
    const auto [allX, allY] = squareAround(everywhere, 2);
    const auto [nearX, nearY] = squareAround(nearPlayer, 1.5);
    const Panel whole{"whole", 80, 70, 440, 440, allX, allY};
    const Panel close{"close", 640, 70, 440, 440, nearX, nearY};
    // Expects frames numbered from 0 without gaps, as playScenario records them: 600 frames give 0
    // to 599.
    const Panel height{"height", 80, 650, 1000, 240, {0, static_cast<double>(frames.size() - 1)},
                       roundOut({0, maxZ}, 5, 0)};

    std::ostringstream out;
    out << "<svg xmlns='http://www.w3.org/2000/svg' width='1140' height='980' font-family='sans-serif'>\n"
        << "<rect width='100%' height='100%' fill='white'/>\n";
    out << "<text x='80' y='30' font-size='16' font-weight='bold'>" << scenario.title << "</text>\n";

    drawTopViews(out, whole, close, scenario, frames);
    drawHeightOverTime(out, height, scenario, frames);
    out << "</svg>\n";
    std::ofstream(path) << out.str();
}
