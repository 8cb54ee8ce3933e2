// The state of one running match on the game side, in a record the game
// object holds: match start assigns a fresh one, so its default values are
// the values every match starts from.
#pragma once

#include "mp/match/match_notes.hpp"
#include "mp/net/session.hpp"

#include <map>
#include <vector>

// The running match's mode, clocks and the local player's match rules.
struct MatchPlay
{
    bool inMatch = false;                        // a multiplayer match is running
    int matchMode = 0;                           // 0 Together, 1 Race, 2 Battle, 3 Attack Race
    int matchRound = 0;                          // round of the running match; other rounds' poses are ignored
    float countdown = 0.0f;                      // seconds of countdown left; controls frozen while above 0
    float matchClock = 0.0f;                     // seconds of match play since the countdown ended
    float statePacketTimer = 0.0f;               // seconds to the next pose message
    int lives = mp::matchLives;                  // Battle lives left
    bool eliminated = false;                     // Battle: no lives left, down for good
    bool finished = false;                       // Race, Attack Race: the goal was reached
    bool koEdge = false;                         // the character was down in the previous frame
    int lastHitter = -1;                         // id of the last player whose hit reached us, -1 none
    float lastHitTime = 0.0f;                    // match clock at that hit; read only while lastHitter names one
    std::map<int, float> hitCooldowns;           // player id -> seconds before we may hit it again
    std::vector<int> waveTargets;                // players struck by the current Domain Expansion wave
    std::vector<TickerNote> ticker;              // the match ticker, oldest first, at most 4
    int hitsDealt = 0;                           // hits landed this match
    int hitsTaken = 0;                           // hits taken this match
};
