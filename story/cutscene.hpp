// The opening cutscene's timing: its sound cues and captions, the easing
// curves and hash every part of it is drawn from, and the camera path. Pure
// code; the game's update and overlay are in story/cutscene.cpp and the 3D
// scene in render/cutscene_scene.cpp.
#pragma once

#include "audio/sound_names.hpp"
#include "render/math.hpp"

#include <string>
#include <vector>

constexpr float introLength = 27.0f;     // seconds; the story scene follows
constexpr float introSkipAfter = 0.6f;   // a skip key is ignored until then

// A sound played once as the cutscene passes its time.
struct IntroCue
{
    float time = 0.0f;   // seconds into the cutscene
    Sfx sound = Sfx::RisingBlip;  // the effect
    float pitch = 1.0f;  // pitch factor
};

// A caption shown from start to end; an empty speaker is narration.
struct IntroCaption
{
    float start = 0.0f;    // seconds
    float end = 0.0f;      // seconds
    std::string speaker;   // "" for the narrator
    std::string text;
};

const std::vector<IntroCue>& introCues();
const std::vector<IntroCaption>& introCaptions();

// x^2 (3 - 2x) of an already clamped x.
float introSmooth(float x);
// The smoothstep of (t - a) / d clamped to 0..1.
float introRamp(float t, float a, float d);
// fract(sin(127.1 k + 311.7) * 43758.547): a fixed pseudo-random value in [0, 1).
float introHash(int k);
// The camera path at t seconds: eye and target.
void introCamera(float t, Vec3& eye, Vec3& target);
// How far a caption has faded in at t (0 outside its times).
float introCaptionAlpha(const IntroCaption& caption, float t);
// The caption's line as shown: "Speaker: text", or the text alone.
std::string introCaptionLine(const IntroCaption& caption);
