// The match HUD's records and text rules: name tags over the other players,
// clock and place texts, the countdown figure. Drawing is in match_hud.cpp.
#pragma once

#include <SFML/Graphics/Color.hpp>

#include <string>

// One label over another player, filled by the match world pass each frame.
struct NameTag
{
    float screenX = 0.0f;               // window pixels of the point 2 units above the player
    float screenY = 0.0f;
    std::string name;                   // the player's name
    sf::Color color;                    // the player's hero colour
    int hearts = 0;                     // hearts of the player's last pose
};

// What the match HUD shows of the game's match state, gathered in one place.
struct MatchHudFigures
{
    int lives = 0;                      // own Battle lives
    float countdown = 0.0f;             // seconds of start countdown left
    float matchClock = 99.0f;           // seconds of match play since the countdown
    bool eliminated = false;            // out of the Battle, watching
    bool finished = false;              // own race finished
    int matchRound = -1;                // round of the running match
    std::string levelName;              // the arena's or course's name
};

namespace mp
{

// "m:ss" of ceil(seconds), 0 when negative.
std::string clockText(float seconds);
// Each channel, alpha included, moved 45% toward 255.
sf::Color lightenTag(sf::Color colour);
// The countdown's text: the rounded figure, "GO!" in the last half second.
std::string countdownText(float secondsLeft);
// The countdown's size: 70 grown by 40% of the seconds' fraction.
unsigned countdownSize(float secondsLeft);

} // namespace mp
