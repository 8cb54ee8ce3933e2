// Environment lookup shared by the save folder, chapter entry, the player name
// and the scenario runner.
#pragma once

#include <string>

// The value of an environment variable; empty when it is not set.
std::string getEnv(const std::string& name);
