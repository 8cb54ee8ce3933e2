// The scenario runner's small pure helpers: the ZENTTW_ variables as numbers
// and flags, and the two number formats of the run log's lines.
#pragma once

#include <string>

// The leading decimal integer of a text: optional blanks and a sign first,
// then digits. Empty or unreadable text gives 0; values beyond the range of
// an int are clamped to it.
int readLeadingInt(const std::string& text);

// A ZENTTW_ variable as a number: its leading integer, 0 when unset.
int envInt(const std::string& name);

// A ZENTTW_ variable as an index into `count` things: its leading integer,
// clamped to 0 .. count - 1.
int envIndex(const std::string& name, int count);

// A ZENTTW_ variable as a flag: on only when it is exactly "1".
bool envFlag(const std::string& name);

// A number as printf's "%f" writes it: six decimals ("2.000000").
std::string formatFixed(double value);

// A number in the stream's default form: up to six significant digits, no
// trailing zeros, exponent form for very large or small values.
std::string formatNumber(double value);
