// The system clipboard through SFML; characters the default locale cannot
// map arrive as replacement characters, which the name cleaning drops.
#include "mp/clipboard.hpp"

#include <SFML/System/String.hpp>
#include <SFML/Window/Clipboard.hpp>

namespace mp
{

std::function<std::string()> clipboardReadHook;
std::function<void(const std::string&)> clipboardWriteHook;

std::string readClipboard()
{
    if (clipboardReadHook)
        return clipboardReadHook();
    return sf::Clipboard::getString().toAnsiString();
}

void writeClipboard(const std::string& text)
{
    if (clipboardWriteHook)
    {
        clipboardWriteHook(text);
        return;
    }
    sf::Clipboard::setString(sf::String(text));
}

} // namespace mp
