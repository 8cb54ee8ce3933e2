// The ZENTTW_ variable readers and the number formats of the run log.
#include "scenario/run_log.hpp"

#include "core/env.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <sstream>

int readLeadingInt(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }

    // Accumulate as a negative number so INT_MIN fits, and clamp on overflow.
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

int envInt(const std::string& name)
{
    return readLeadingInt(getEnv(name));
}

int envIndex(const std::string& name, int count)
{
    return std::clamp(envInt(name), 0, std::max(count - 1, 0));
}

bool envFlag(const std::string& name)
{
    return getEnv(name) == "1";
}

std::string formatFixed(double value)
{
    char text[400];  // "%f" of the largest double needs 317 characters
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

std::string formatNumber(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}
