// The model drawer: every hero, enemy, platform, prop, pickup and shot is
// composed each frame from the primitive meshes of the MeshLibrary and handed
// to the Renderer. There are no model files; looks are functions of the
// records, the era's colours and the drawer's clock.
#pragma once

#include "render/colour.hpp"
#include "render/math.hpp"

#include <SFML/Graphics/Color.hpp>

#include <array>
#include <vector>

// How far above the point it is given a warp centres its rings.
constexpr float warpLift = 1.8f;

struct Renderer;
struct Mesh;
struct MeshLibrary;
struct Rgba;
struct Era;
struct Enemy;
struct Platform;
struct Prop;
struct Shot;
struct Boss;

// Era colour n (0 sky top .. 5 accent) of era row `era`, clamped to 0..9.
sf::Color eraColour(int era, int n);

// The pose of one hero model: which hero, where, how it turns and squashes,
// and the six effect flags.
struct HeroPose
{
    int hero = 0;           // hero-table row
    Vec3 position;          // feet, world units
    float yaw = 0.0f;       // facing, radians
    float spin = 0.0f;      // extra turn of the body, radians
    float squash = 0.0f;    // landing (+) or take-off (-) squash
    float flap = 0.0f;      // wing beat, 1 right after a flap
    double time = 0.0;      // clock of feet, wings, gear turn and shimmer, seconds
    float alpha = 1.0f;     // opacity 0..1
    float scale = 1.0f;     // uniform size factor
    bool shield = false;    // blue shield shell
    bool trail = false;     // four trail spheres behind
    bool bubble = false;    // pale pulsing bubble
    bool glide = false;     // two glider planes
    bool sparkles = false;  // three circling sparkles
    bool rainbow = false;   // rainbow body and glow
};

struct ModelDrawer
{
    Renderer* renderer = nullptr;  // the game's renderer, never changed
    MeshLibrary* meshes = nullptr; // the game's mesh library, never changed
    double time = 0.0;             // animation clock, the game's total time, seconds
    float groundY = -60.0f;        // height of the ground plane under the stage

    // A flat black blob: alpha 0..1 of full black.
    void drawShadow(Vec3 position, float size, float alpha) const;
    // A pair of eyes on a parent matrix, left then right.
    void drawFaceEyes(const Mat4& parent, Vec3 centre, float spacing, float size, sf::Color white,
                      sf::Color pupil) const;
    // render/hero_model.cpp
    void drawHero(const HeroPose& pose) const;
    // render/stage_models.cpp
    void drawEnemy(const Enemy& enemy, int era) const;
    void drawPlatform(const Platform& platform, int era) const;
    void drawSupportColumn(const Platform& platform, sf::Color side) const;
    // render/prop_models.cpp
    void drawProp(const Prop& prop, int era) const;
    void drawHeart(Vec3 position) const;
    void drawLostSecond(Vec3 position) const;
    void drawWarp(Vec3 position, float size) const;  // rings centred warpLift above the point
    void drawOrb(Vec3 position, float size, sf::Color colour) const;
    void drawShot(const Shot& shot) const;
    // render/boss_models.cpp: the boss model and its floor hazards; floorY is
    // the arena floor, where the shadow, the burrow ring and the beams lie.
    void drawBoss(const Boss& boss, float floorY) const;
    void drawBossHazards(const Boss& boss, float floorY) const;
    void drawGenericBoss(const Boss& boss, const Mat4& frame, sf::Color body, sf::Color accent, sf::Color dark,
                         sf::Color eye) const;
    void drawBossAccessory(int kind, const Mat4& frame, Vec3 centre, float size, sf::Color body, sf::Color accent,
                           sf::Color dark, sf::Color eye) const;
    void drawBossFace(int face, const Mat4& frame, float size, sf::Color accent, sf::Color eye) const;

    // One part in world space, or on a parent matrix.
    void part(const Mesh& mesh, Vec3 position, Vec3 scale, sf::Color colour, bool lit, float yaw = 0.0f,
              float pitch = 0.0f, float roll = 0.0f) const;
    void partOn(const Mat4& parent, const Mesh& mesh, Vec3 position, Vec3 scale, sf::Color colour, bool lit,
                float yaw = 0.0f, float pitch = 0.0f, float roll = 0.0f) const;
};

// The boss's magic around it (render/boss_models.cpp): the casting circles,
// the snare circles, the chain glow lines and the runes of its magic shots.
void drawBossMagicEffects(Renderer& renderer, const Boss& boss, const std::vector<Shot>& shots, double time);
