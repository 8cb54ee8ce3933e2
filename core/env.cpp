// Environment lookup.
#include "core/env.hpp"

#include <cstdlib>

// Copies the value out; unset and set-but-empty variables look alike to callers.
std::string getEnv(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}
