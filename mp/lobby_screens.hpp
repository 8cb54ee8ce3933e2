// Helpers of the lobby and results overlays that tests and the scenarios read.
#pragma once

#include "mp/net/session.hpp"

#include <SFML/Graphics/Color.hpp>

#include <vector>

// Green, amber or red for bot level 0 (and below), 1, 2 (and above).
sf::Color levelColor(int level);
// The results table's order: by place, unplaced (0) last; ties keep lobby order.
std::vector<mp::Player> resultsOrder(const std::vector<mp::Player>& players);
