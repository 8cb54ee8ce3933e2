// The ZENTTW_ variable readers and the number formats of the run log.
#include "scenario/run_log.hpp"

#include "core/env.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <iostream>
#include <sstream>

// Takes the text in three passes over one index: blanks, one optional sign, then digits up to the
// first other character, so "12abc" gives 12 and "- 5" gives 0. It reports nothing about what it
// skipped; readIndex pairs it with isWholeNumber for that.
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
        // The cap below holds the value at 2147483648 after each digit, so the next multiplication
        // by ten stays far inside a long long however long the text is.
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    // Only an unsigned or "+" value can still be one too large here; the negated cap is exactly
    // INT_MIN.
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

int envInt(const std::string& name)
{
    return readLeadingInt(getEnv(name));
}

namespace
{
// Blanks, an optional sign, at least one digit and blanks: the whole text is
// the number readLeadingInt reads.
bool isWholeNumber(const std::string& text)
{
    const auto blank = [&text](std::size_t i) { return std::isspace(static_cast<unsigned char>(text[i])) != 0; };
    std::size_t i = 0;
    while (i < text.size() && blank(i))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t digitsFrom = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    const bool digits = i > digitsFrom;
    while (i < text.size() && blank(i))
        ++i;
    return digits && i == text.size();
}
}  // namespace

IndexReading readIndex(const std::string& text, int count)
{
    IndexReading reading;
    // A count of zero or less still leaves the range 0 to 0, so the clamp has valid bounds, but
    // index 0 then names nothing.
    const int last = std::max(count - 1, 0);
    const int value = readLeadingInt(text);
    reading.index = std::clamp(value, 0, last);
    // The form is checked first: with a count of 25, "30x" gives index 24 and "is not a number",
    // while "30" gives 24 and the range message.
    if (!isWholeNumber(text))
        reading.problem = "is not a number";
    else if (reading.index != value)
        reading.problem = "is out of range (0 to " + std::to_string(last) + ")";
    return reading;
}

int envIndex(const std::string& name, int count, const std::string& what)
{
    const std::string text = getEnv(name);
    // Empty text has no digits, so readIndex would report it as a problem; leaving here keeps an
    // unset variable quiet.
    if (text.empty())
        return 0;
    const IndexReading reading = readIndex(text, count);
    if (!reading.problem.empty())
        std::cerr << "ZentTimewheel: " << name << " \"" << text << "\" " << reading.problem << "; the run plays "
                  << what << " " << reading.index << "\n";
    return reading.index;
}

std::vector<std::string> listPieces(const std::string& list)
{
    std::vector<std::string> pieces;
    if (list.empty())
        return pieces;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t comma = list.find(',', start);
        pieces.push_back(list.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos)
            return pieces;
        // After a trailing comma this equals the list's length, where find and substr are still
        // valid and yield the empty last piece.
        start = comma + 1;
    }
}

bool envFlag(const std::string& name)
{
    // Text is compared, not a number: "01" reads as 1 through envInt but leaves a flag off.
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
    // A new stream for each call keeps the default precision: 0.1234567 becomes "0.123457" and 2.0
    // becomes "2".
    std::ostringstream out;
    out << value;
    return out.str();
}
