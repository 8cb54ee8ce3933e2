// The "mp" scenario's pure helpers: the instance's role, the mode list and
// mode names, and where the invite code is handed over. No game object.
#pragma once

#include <string>
#include <vector>

// "join" when ZENTTW_MP is exactly "join"; every other instance hosts.
std::string scenarioMpRole();

// The text cut at every ","; empty pieces between commas stay, a trailing
// comma adds nothing, and empty text gives no pieces.
std::vector<std::string> splitModeList(const std::string& text);

// A mode name of the list as a match mode: "battle" 2, "attack" 3, "race" 1,
// anything else 0 (Together).
int modeFromName(const std::string& name);

// A match mode as the run log names it: "together", "race", "battle" or "attack".
std::string logModeName(int mode);

// The hand-over file: ZENTTW_CODEFILE, or mpcode.txt beside the output folder.
std::string codeFilePath(const std::string& outDir);
