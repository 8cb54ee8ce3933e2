// The scenario runner's small pure helpers: the ZENTTW_ variables as numbers
// and flags, and the two number formats of the run log's lines.
#pragma once

#include <string>
#include <vector>

// The leading decimal integer of a text: optional blanks and a sign first,
// then digits. Empty or unreadable text gives 0; values beyond the range of
// an int are clamped to it.
int readLeadingInt(const std::string& text);

// A ZENTTW_ variable as a number: its leading integer, 0 when unset.
int envInt(const std::string& name);

// A text as an index into `count` things by the readers' rule: its leading
// integer, clamped to 0 .. count - 1. `problem` says why the text is not what
// was meant ("is not a number", "is out of range (0 to 24)"), or is empty.
struct IndexReading
{
    int index = 0;
    std::string problem;
};
IndexReading readIndex(const std::string& text, int count);

// A ZENTTW_ variable as an index into `count` things, read as readIndex
// does; 0 when unset. A value that is not a number or is out of range is
// named on the error output with what the run plays instead ("hero 0"),
// `what` being the thing counted.
int envIndex(const std::string& name, int count, const std::string& what);

// The pieces of a comma-separated list: every "," splits, so a list ending in
// one has an empty last piece; an empty list has none.
std::vector<std::string> listPieces(const std::string& list);

// A ZENTTW_ variable as a flag: on only when it is exactly "1".
bool envFlag(const std::string& name);

// A number as printf's "%f" writes it: six decimals ("2.000000").
std::string formatFixed(double value);

// A number in the stream's default form: up to six significant digits, no
// trailing zeros, exponent form for very large or small values.
std::string formatNumber(double value);
