// The names of the 24 sound effects, one per slot of the sound bank. Each name
// says what the effect sounds like; the slot numbers are fixed by the bank's
// table in audio/effects.cpp and never change.
#pragma once

enum class Sfx
{
    RisingBlip = 0,         // jumps
    TwoToneChime = 1,       // sparks, orbs, trial targets
    FallingBuzz = 2,        // the player hurt
    RisingTriangle = 3,     // bounce pads, launchers, summoned minions
    NoiseThud = 4,          // an enemy defeated, shots, falling stones
    HeavyHit = 5,           // hits on bosses and tough enemies
    Whoosh = 6,             // the spin attack, rail boosts
    NoiseWhoosh = 7,        // ground pound, ability moves, spells
    Arpeggio = 8,           // checkpoints, hearts, regions, gates
    Fanfare = 9,            // a fight or trial won
    MenuBlip = 10,          // menu moves and picks
    TriangleArpeggio = 11,  // relics, mastery, puzzles solved, confirmations
    Zap = 12,               // Blink, Rewind, warps, pads
    LowRumble = 13,         // the Flame Dash, the Golden Breath
    LowRisingTriangle = 14, // springs and bounces out of a dive
    Flap = 15,              // wing flaps
    ShieldChime = 16,       // shields
    Boom = 17,              // a boss struck down, big impacts
    FallingZap = 18,        // lightning, boss warnings, hazards
    TickTock = 19,          // Time Slow, trials and countdowns
    Splash = 20,            // water
    RefusalBuzz = 21,       // anything refused
    LongRumble = 22,        // ambushes, bosses rising, crumbling paths
    Bell = 23,              // Complexity knots and chimes
};
