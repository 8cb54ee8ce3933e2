// The bot list of the "botbattle" scenario, read from ZENTTW_BOTS.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Bots as (hero, level) pairs: "," and ":" both separate, the text is read as
// whitespace-separated integer pairs until a read fails; heroes are clamped
// to the hero table and levels to 0..2.
std::vector<std::pair<int, int>> botBattleSeats(const std::string& text);
