// An SVG picture of a run: each entity's path seen from above, and its height
// over time, with the frames of each grab phase marked.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "StandIn.h"

namespace {

const char* const entityColours[] = {"#1f77b4", "#9467bd", "#8c564b", "#17becf", "#7f7f7f", "#bcbd22"};
const std::map<std::string, const char*> phaseColours = {
    {"hold", "#2ca02c"}, {"windup", "#ff7f0e"}, {"throw", "#d62728"}, {"carry", "#e377c2"}};

struct Panel {
    double left, top, width, height;
    double minX, maxX, minY, maxY;
    double x(double value) const { return left + (value - minX) / (maxX - minX) * width; }
    double y(double value) const { return top + height - (value - minY) / (maxY - minY) * height; }
};

void widen(double& low, double& high) {
    if (high - low < 1) {
        low -= 0.5;
        high += 0.5;
    }
    const double margin = (high - low) * 0.05;
    low -= margin;
    high += margin;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

void axes(std::ostream& out, const Panel& p, const char* title, const char* xLabel, const char* yLabel) {
    out << "<rect x='" << p.left << "' y='" << p.top << "' width='" << p.width << "' height='" << p.height
        << "' fill='none' stroke='#444'/>\n";
    out << "<text x='" << p.left << "' y='" << p.top - 8 << "' font-size='14'>" << title << "</text>\n";
    out << "<text x='" << p.left + p.width / 2 << "' y='" << p.top + p.height + 32
        << "' font-size='12' text-anchor='middle'>" << xLabel << "</text>\n";
    out << "<text x='" << p.left - 36 << "' y='" << p.top + p.height / 2 << "' font-size='12' transform='rotate(-90 "
        << p.left - 36 << ' ' << p.top + p.height / 2 << ")' text-anchor='middle'>" << yLabel << "</text>\n";
    for (int i = 0; i <= 4; ++i) {
        const double xv = p.minX + (p.maxX - p.minX) * i / 4;
        const double yv = p.minY + (p.maxY - p.minY) * i / 4;
        out << "<text x='" << p.x(xv) << "' y='" << p.top + p.height + 15
            << "' font-size='10' text-anchor='middle'>" << number(xv) << "</text>\n";
        out << "<text x='" << p.left - 4 << "' y='" << p.y(yv) + 3 << "' font-size='10' text-anchor='end'>"
            << number(yv) << "</text>\n";
    }
}

}  // namespace

void writePlot(const std::string& path, const Scenario& scenario, const std::vector<FrameRecord>& frames) {
    if (frames.empty()) return;
    double minX = scenario.world.playerPosition.x, maxX = minX;
    double minY = scenario.world.playerPosition.y, maxY = minY;
    double maxZ = 1;
    for (const FrameRecord& frame : frames) {
        for (const auto& [handle, p] : frame.positions) {
            minX = std::min<double>(minX, p.x), maxX = std::max<double>(maxX, p.x);
            minY = std::min<double>(minY, p.y), maxY = std::max<double>(maxY, p.y);
            maxZ = std::max<double>(maxZ, p.z);
        }
    }
    widen(minX, maxX);
    widen(minY, maxY);
    // Same scale on both axes, so a path's shape is true.
    const double span = std::max(maxX - minX, maxY - minY);
    maxX = minX + span;
    maxY = minY + span;
    const Panel top{70, 50, 400, 400, minX, maxX, minY, maxY};
    const Panel height{560, 50, 560, 400, 0, static_cast<double>(frames.size() - 1), 0, maxZ * 1.1};

    std::ostringstream out;
    out << "<svg xmlns='http://www.w3.org/2000/svg' width='1160' height='540' font-family='sans-serif'>\n"
        << "<rect width='100%' height='100%' fill='white'/>\n";
    out << "<text x='70' y='24' font-size='16' font-weight='bold'>" << scenario.title << "</text>\n";

    // Phase bands behind the height plot, one per frame.
    for (const FrameRecord& frame : frames) {
        auto colour = phaseColours.find(frame.phase);
        if (colour == phaseColours.end()) continue;
        const double x = height.x(frame.frame);
        out << "<rect x='" << x << "' y='" << height.top << "' width='" << std::max(1.0, height.x(1) - height.x(0))
            << "' height='" << height.height << "' fill='" << colour->second << "' opacity='0.25'/>\n";
    }
    // A throw lasts one frame: a line, so that it shows.
    for (const FrameRecord& frame : frames) {
        if (frame.phase != "throw") continue;
        const double x = height.x(frame.frame);
        out << "<line x1='" << x << "' y1='" << height.top << "' x2='" << x << "' y2='" << height.top + height.height
            << "' stroke='" << phaseColours.at("throw") << "' stroke-width='2'/>\n";
    }
    axes(out, top, "Top view", "x (m)", "y (m)");
    axes(out, height, "Height over time", "frame (60 per second)", "z (m)");

    std::size_t index = 0;
    for (const auto& [handle, entity] : scenario.world.entities) {
        const char* colour = entityColours[index++ % std::size(entityColours)];
        std::ostringstream topPath, heightPath;
        for (const FrameRecord& frame : frames) {
            const Vec3 p = frame.positions.at(handle);
            topPath << top.x(p.x) << ',' << top.y(p.y) << ' ';
            heightPath << height.x(frame.frame) << ',' << height.y(p.z) << ' ';
        }
        out << "<polyline fill='none' stroke='" << colour << "' stroke-width='2' points='" << topPath.str() << "'/>\n";
        out << "<polyline fill='none' stroke='" << colour << "' stroke-width='2' points='" << heightPath.str() << "'/>\n";
        // Where the plug-in moved this entity, a dot in the phase's colour.
        for (const FrameRecord& frame : frames) {
            auto phase = phaseColours.find(frame.phase);
            if (frame.moved != handle || phase == phaseColours.end()) continue;
            const Vec3 p = frame.positions.at(handle);
            const int radius = frame.phase == "throw" ? 6 : 3;
            out << "<circle cx='" << top.x(p.x) << "' cy='" << top.y(p.y) << "' r='" << radius << "' fill='"
                << phase->second << "'/>\n";
        }
        const Vec3 start = frames.front().positions.at(handle);
        out << "<text x='" << top.x(start.x) + 5 << "' y='" << top.y(start.y) - 5 << "' font-size='11' fill='" << colour
            << "'>" << entity.name << "</text>\n";
        out << "<rect x='" << 560 + (index - 1) * 110 << "' y='490' width='12' height='12' fill='" << colour << "'/>"
            << "<text x='" << 576 + (index - 1) * 110 << "' y='500' font-size='12'>" << entity.name << "</text>\n";
    }
    const Vec3 player = scenario.world.playerPosition;
    out << "<circle cx='" << top.x(player.x) << "' cy='" << top.y(player.y) << "' r='5' fill='black'/>"
        << "<text x='" << top.x(player.x) + 7 << "' y='" << top.y(player.y) + 4 << "' font-size='11'>player</text>\n";
    int slot = 0;
    for (const auto& [phase, colour] : phaseColours) {
        out << "<rect x='" << 70 + slot * 90 << "' y='490' width='12' height='12' fill='" << colour << "'/>"
            << "<text x='" << 86 + slot * 90 << "' y='500' font-size='12'>" << phase << "</text>\n";
        ++slot;
    }
    out << "</svg>\n";
    std::ofstream(path) << out.str();
}
