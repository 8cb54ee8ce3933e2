// The match ticker's note, read by the match HUD.
#pragma once

#include <string>

// One ticker line.
struct TickerNote
{
    std::string text;        // the sentence
    float timeLeft = 4.5f;   // seconds it stays
};
