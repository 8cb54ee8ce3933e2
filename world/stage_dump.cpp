// Text listings of a stage: the route lines the "dump" scenario logs, and a
// full listing of every record that tests hash to notice any change of a
// generated stage. Numbers use the stream's default form (six digits).
#include "world/stages.hpp"

#include <sstream>

namespace
{

// A platform's half-extent along the route: a disc's radius or a box's sizeZ. Yaw is not looked
// at, so the figure is exact for a box that faces along the step and approximate for one that is
// turned.
float routeReach(const Platform& platform)
{
    return platform.round ? platform.sizeX : platform.sizeZ;
}

std::ostream& operator<<(std::ostream& out, Vec3 v)
{
    return out << v.x << "," << v.y << "," << v.z;
}

// Appends to the current line and leaves ending it to the caller, so several lists can share one
// line. An empty list still writes its label.
template <typename List>
void writeIds(std::ostream& out, const char* label, const List& ids)
{
    out << " " << label;
    // Taking the element by value lets the loop also run over std::vector<bool>, whose elements
    // are proxies rather than references to bool.
    for (const auto id : ids)
        out << " " << id;
}

// The index printed first is the id by which the route, puzzles and other records name a platform,
// so their lines can be matched with this list.
void writePlatforms(std::ostream& out, const Level& level)
{
    for (std::size_t i = 0; i < level.platforms.size(); ++i)
    {
        const Platform& p = level.platforms[i];
        out << "platform " << i << " " << platformKindName(p.kind) << (p.round ? " round" : " box")
            << " pos " << p.pos << " base " << p.base << " half " << p.sizeX << "x" << p.sizeZ
            << " height " << p.halfHeight << " yaw " << p.yaw << " axis " << p.axis << " amp " << p.amplitude
            << " speed " << p.speed << " phase " << p.phase << " spin " << p.spinRate << " role " << p.role
            << " tower " << p.towerCentre << " solid " << p.solid << " dormant " << p.dormant << " hidden "
            << p.hidden << " dip " << p.dip << "\n";
    }
}

void writeCreatures(std::ostream& out, const Level& level)
{
    for (std::size_t i = 0; i < level.enemies.size(); ++i)
    {
        const Enemy& e = level.enemies[i];
        out << "enemy " << i << " kind " << e.kind << " pos " << e.pos << " home " << e.home << " platform "
            << e.platform << " anim " << e.anim << " size " << e.size << " hp " << e.hp << " elite " << e.elite
            << " group " << e.group << "\n";
    }
}

// Sparks, hearts and checkpoints share this form, so the label is what tells their lines apart.
// The flag prints as 1 for the hub's start checkpoint.
void writePickups(std::ostream& out, const char* label, const std::vector<Pickup>& pickups)
{
    for (std::size_t i = 0; i < pickups.size(); ++i)
        out << label << " " << i << " " << pickups[i].pos << " " << pickups[i].flag << "\n";
}

void writeScenery(std::ostream& out, const Level& level)
{
    for (std::size_t i = 0; i < level.props.size(); ++i)
    {
        const Prop& p = level.props[i];
        out << "prop " << i << " kind " << p.kind << " pos " << p.pos << " scale " << p.scale << " yaw " << p.yaw
            << " far " << p.far << " hidden " << p.hidden << "\n";
    }
    for (const FlameVent& vent : level.flameVents)
        out << "vent platform " << vent.platform << " phase " << vent.phase << " period " << vent.period << "\n";
}

void writeRegions(std::ostream& out, const Level& level)
{
    for (std::size_t i = 0; i < level.regions.size(); ++i)
    {
        const Region& r = level.regions[i];
        out << "region " << i << " kind " << r.kind << " name " << r.name << " platform " << r.platform << " gate "
            << r.gatePos << " yaw " << r.yaw << "\n";
    }
    writeIds(out, "regionStarts", level.regionStarts);
    // The label opens with a line break because writeIds does not end the regionStarts line. The
    // space writeIds puts before a label therefore lands at the end of that line, and tidying it
    // would alter the hashed text.
    writeIds(out, "\nbridgeSteps", level.bridgeSteps);
    out << "\n";
    for (std::size_t i = 0; i < level.arenas.size(); ++i)
    {
        const Arena& a = level.arenas[i];
        out << "arena " << i << " centre " << a.centre << " entry " << a.entry << " radius " << a.radius
            << " platform " << a.platform << " boss " << a.boss << "\n";
    }
}

// Writes one line per puzzle whatever its type. A crate room still gets its empty shard list and a
// tile room its crate fields, so the layout does not depend on the type.
void writePuzzles(std::ostream& out, const Level& level)
{
    for (std::size_t i = 0; i < level.puzzles.size(); ++i)
    {
        const Puzzle& p = level.puzzles[i];
        out << "puzzle " << i << " type " << p.type << " room " << p.platform << " limit " << p.timeLimit
            << " stone " << p.stoneOffset << " " << p.hasStone << " crate " << p.cratePlatform << " "
            << p.crateStart << " plate " << p.plate << " waves " << p.waves << "x" << p.perWave;
        out << " elements";
        for (Vec3 e : p.elements)
            out << " " << e;
        // For a switch room this list runs in step with the elements, with -1 for a switch that
        // stands on the floor and has no pillar.
        writeIds(out, "pillars", p.elementPlatforms);
        writeIds(out, "lit", p.lit);
        // For crystals this is the shuffled sequence, which can be one longer than the element
        // list because buildCrystals may append a repeat.
        writeIds(out, "order", p.order);
        out << " blocks";
        for (Vec3 b : p.blocks)
            out << " " << b;
        out << " shards";
        for (Vec3 s : p.shards)
            out << " " << s;
        for (const auto& path : p.shardPaths)
            writeIds(out, "path", path);
        writeIds(out, "exit", p.exitSteps);
        out << "\n";
    }
}

void writeMechanisms(std::ostream& out, const Level& level)
{
    for (const CrumblePath& path : level.crumblePaths)
    {
        out << "crumble " << path.startPlatform << ".." << path.endPlatform << " speed " << path.speed;
        writeIds(out, "platforms", path.platforms);
        // There is one distance per platform, in the same order. The points list is one longer
        // than both because buildPruningRun also gives the end box a point.
        writeIds(out, "distances", path.distances);
        out << " points";
        for (Vec3 p : path.points)
            out << " " << p;
        out << "\n";
    }
    for (const Pendulum& p : level.pendulums)
        out << "pendulum pivot " << p.pivot << " axis " << p.swingAxis << " lengths " << p.length1 << ","
            << p.length2 << " start " << p.theta1Start << "," << p.theta2Start << " platform " << p.platform << "\n";
    for (const Complexity& c : level.complexities)
    {
        // Knots are summed up rather than listed: the 150 that buildComplexityBridge makes print
        // as 150 knots with 8 breakable.
        int breakable = 0;
        for (const Knot& knot : c.knots)
            breakable += knot.breakable ? 1 : 0;
        out << "complexity " << c.startPlatform << ".." << c.endPlatform << " centre " << c.centre << " knots "
            << c.knots.size() << " breakable " << breakable;
        // front() and back() are undefined on an empty vector, so the yaw range is left out when
        // there are no knots.
        if (!c.knots.empty())
            out << " yaw " << c.knots.front().yaw << ".." << c.knots.back().yaw;
        writeIds(out, "pendulums", c.pendulums);
        writeIds(out, "exit", c.exitSteps);
        out << "\n";
    }
}

void writeExtras(std::ostream& out, const Level& level)
{
    for (const Rail& rail : level.rails)
    {
        out << "rail total " << rail.total;
        for (Vec3 p : rail.points)
            out << " " << p;
        out << "\n";
    }
    for (const BouncePad& pad : level.bouncePads)
        out << "pad " << pad.pos << " target " << pad.target << " yaw " << pad.yaw << "\n";
    for (const Launcher& launcher : level.launchers)
        out << "launcher " << launcher.pos << " target " << launcher.target << "\n";
    for (const Relic& relic : level.relics)
        out << "relic " << relic.id << " " << relic.pos << "\n";
    for (const Ambush& ambush : level.ambushes)
        out << "ambush platform " << ambush.platform << " waves " << ambush.waves << "\n";
    if (level.hasTrial)
    {
        out << "trial stone " << level.trialStone << " limit " << level.trialLimit << " orbs";
        for (Vec3 orb : level.trialOrbs)
            out << " " << orb;
        out << "\n";
    }
}

void writeScalars(std::ostream& out, const Level& level)
{
    out << "level chapter " << level.chapter << " era " << level.era << " start " << level.start
        << " startPlatform " << level.startPlatform << " hubRadius " << level.hubRadius << " killHeight "
        << level.killHeight << "\n";
    out << "lostSecond " << level.lostSecondPos << " ring " << level.hasRing << " " << level.ringPos << "\n";
    // For a chapter stage these values repeat the last arena record, because finish copies that
    // arena into the level's own fields.
    out << "arena " << level.arenaCentre << " entry " << level.arenaEntry << " radius " << level.arenaRadius
        << " platform " << level.arenaPlatform << "\n";
    out << "hub balcony " << level.balconyPlatform << " loom " << level.loomStepPlatform << ","
        << level.loomBridgePlatform << "," << level.loomChamberPlatform << " wind " << level.windStart << ".."
        << level.windEnd << " dir " << level.balconyDir << " stone " << level.multiStonePos << " entry "
        << level.loomEntryPos << " exit " << level.loomExitPos << "\n";
}

} // namespace

// Names are looked up by position, so their order has to follow the values of the platform kinds.
// A kind outside 0 to 8 gets a numbered name instead of reading past the table: 12 gives kind12
// and -1 gives kind-1.
std::string platformKindName(int kind)
{
    static const char* const names[] = {"solid", "move", "orbit", "phase", "crumble",
                                        "bounce", "ice", "spin", "arena"};
    if (kind >= 0 && kind < 9)
        return names[kind];
    return "kind" + std::to_string(kind);
}

std::vector<std::string> dumpRouteLines(const Level& level)
{
    std::vector<std::string> lines;
    const Platform* previous = nullptr;
    for (std::size_t j = 0; j < level.route.size(); ++j)
    {
        const int id = level.route[j];
        // An id outside the platform list is passed over without touching previous, so the next
        // gap is measured from the last valid platform. The printed j still counts the skipped
        // entry.
        if (id < 0 || id >= static_cast<int>(level.platforms.size()))
            continue;
        const Platform& p = level.platforms[static_cast<std::size_t>(id)];
        std::ostringstream line;
        line << "  " << j << " " << platformKindName(p.kind) << (p.round ? " round" : " box") << " pos " << p.pos
             << " half " << p.sizeX << "x" << p.sizeZ << " yaw " << p.yaw << " amp " << p.amplitude;
        if (previous)
        {
            const float dx = p.pos.x - previous->pos.x;
            const float dz = p.pos.z - previous->pos.z;
            // Centre distance less the reach of both platforms leaves the edge-to-edge gap:
            // centres 10 apart with reaches 3.5 and 1.8 give 4.7. It goes negative on overlap; the
            // hub stage, whose route names the plaza twice, gives 0 - 32 - 32 = -64.
            const float gap = lengthXZ(Vec3{dx, 0.0f, dz}) - routeReach(*previous) - routeReach(p);
            line << "  gap " << gap << " dy " << (p.pos.y - previous->pos.y);
        }
        lines.push_back(line.str());
        previous = &p;
    }
    return lines;
}

// The order of the sections is part of the result: moving one changes a hash of the text even when
// the stage is the same. The route comes last and is derived from platforms already listed.
std::string dumpLevel(const Level& level)
{
    std::ostringstream out;
    writeScalars(out, level);
    writePlatforms(out, level);
    writeCreatures(out, level);
    writePickups(out, "spark", level.sparks);
    writePickups(out, "heart", level.hearts);
    writePickups(out, "checkpoint", level.checkpoints);
    writeScenery(out, level);
    writeRegions(out, level);
    writePuzzles(out, level);
    writeMechanisms(out, level);
    writeExtras(out, level);
    out << "route\n";
    for (const std::string& line : dumpRouteLines(level))
        out << line << "\n";
    return out.str();
}
