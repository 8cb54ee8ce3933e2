// The system clipboard as plain 8-bit text. Tests set the hooks in place of
// the real clipboard.
#pragma once

#include <functional>
#include <string>

namespace mp
{

// When set, readClipboard returns the hook's text instead of the system's.
extern std::function<std::string()> clipboardReadHook;
// When set, writeClipboard hands the text to the hook instead of the system.
extern std::function<void(const std::string&)> clipboardWriteHook;

std::string readClipboard();
void writeClipboard(const std::string& text);

} // namespace mp
