// Magic records: the constant spell table, the colour classes and the
// players' magic bolts. The casting and the effects live in play/casting.cpp,
// play/spell_effects.cpp, play/bolts.cpp and play/magic.cpp.
#pragma once

#include "render/math.hpp"

#include <SFML/Graphics/Color.hpp>

#include <array>
#include <string>

// Colour classes of spells and bolts.
enum SpellClass
{
    ClassYellow = 0,
    ClassGreen = 1,
    ClassBlue = 2,
    ClassWhite = 3,
};

// Spell numbers, the rows of the spell table.
enum SpellId
{
    SpellSigilBolt = 0,
    SpellMandalaShield = 1,
    SpellLightLash = 2,
    SpellGateway = 3,
    SpellStillpoint = 4,
    SpellUnwind = 5,
    SpellQuickstep = 6,
    SpellAgeAway = 7,
    SpellMirrorSplit = 8,
    SpellKaleidofold = 9,
    SpellEchoStorm = 10,
    SpellMulti = 11,
    SpellNova = 12,
    SpellPrismLance = 13,
    SpellThousandSelves = 14,
};

// One row of the spell table; rows never change.
struct SpellInfo
{
    const char* name = "";         // shown on the HUD and in the Spell Book
    int colour = ClassYellow;      // colour class 0..3
    int cost = 0;                  // magic points
    float cooldown = 0.0f;         // seconds before the spell can be cast again
    int casesRequired = 0;         // cases done that teach it; -1 needs multiversal magic
    const char* description = "";  // Spell Book text
    const char* flavour = "";      // Spell Book quote
};

// The fifteen rows, indexed by spell number (spellCount in play/character.hpp).
const std::array<SpellInfo, 15>& spellTable();

// The white spell each slot key casts during a Multi Surge.
constexpr std::array<int, 3> surgeSpells{SpellNova, SpellPrismLance, SpellThousandSelves};

// The colour of a colour class; any value outside 1..3 is yellow.
sf::Color spellClassColour(int colourClass);

// Magic points a second the meter refills, and its top.
constexpr float magicRefill = 9.0f;
constexpr float magicMax = 100.0f;
// Seconds a colour counts toward Multi, a charge is held, and a Surge lasts.
constexpr float colourWindow = 10.0f;
constexpr float multiChargeHold = 15.0f;
constexpr float surgeLength = 15.0f;
// Seconds the magic notice shows.
constexpr float noticeLength = 1.6f;

// A player's magic projectile. The bolts of every player share one list.
struct Bolt
{
    Vec3 position;                 // world position
    Vec3 velocity;                 // units per second
    float life = 0.0f;             // seconds left; removed when not above 0
    float spin = 0.0f;             // radians, drawing only
    int colour = ClassYellow;      // colour class
    float power = 0.0f;            // wear it gives a boss
    bool homing = false;           // steers toward the nearest target ahead
};

// The cone of Light Lash and Age Away from the cast origin along the unit
// aim: nearer than range; beyond 1.2 the horizontal direction must lie
// inside minCos of the aim; and less than 3.5 above or below the origin.
bool inArc(const Vec3& origin, const Vec3& aim, const Vec3& point, float range, float minCos);
// The Prism Lance beam: between 0 and 40 along the unit direction and
// nearer than radius to its line.
bool inBeam(const Vec3& origin, const Vec3& dir, const Vec3& point, float radius);
