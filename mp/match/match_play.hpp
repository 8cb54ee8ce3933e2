// The state of one running match on the game side, in a record the game
// object holds: match start assigns a fresh one, so its default values are
// the values every match starts from.
#pragma once

#include "mp/match/fighter.hpp"
#include "mp/match/match_notes.hpp"

#include <vector>

// The running match's mode, clocks and the local player's match rules.
struct MatchPlay
{
    bool inMatch = false;                        // a multiplayer match is running
    int matchMode = 0;                           // 0 Together, 1 Race, 2 Battle, 3 Attack Race
    int matchRound = 0;                          // round of the running match; other rounds' poses are ignored
    float countdown = 0.0f;                      // seconds of countdown left; controls frozen while above 0
    float matchClock = 0.0f;                     // seconds of match play since the countdown ended
    float elapsed = 0.0f;                        // seconds since this game took the Start, countdown and all
    float poseDueAt = 0.0f;                      // `elapsed` at which the next pose message is due
    Fighter fighter;                             // the local player's lives, last hit and hit cooldowns
    bool finished = false;                       // Race, Attack Race: the goal was reached
    std::vector<TickerNote> ticker;              // the match ticker, oldest first, at most 4
    int hitsDealt = 0;                           // hits landed this match
    int hitsTaken = 0;                           // hits taken this match
};
