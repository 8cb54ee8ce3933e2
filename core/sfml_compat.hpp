// The few things SFML 2.5 and SFML 3 spell differently, each written once for
// both versions. Only the files that own the window, events, 2D text, audio,
// sockets and images (and the tests of those) include this; everything else
// uses spellings both versions accept.
#pragma once

#include <SFML/Audio/OutputSoundFile.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Config.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Network/IpAddress.hpp>
#include <SFML/Network/UdpSocket.hpp>
#include <SFML/Window/Event.hpp>

#define ZENT_SFML3 (SFML_VERSION_MAJOR >= 3)
// Host names are looked up by sf::Dns from SFML 3.1 on.
#define ZENT_SFML_DNS (SFML_VERSION_MAJOR > 3 || (SFML_VERSION_MAJOR == 3 && SFML_VERSION_MINOR >= 1))
#if ZENT_SFML_DNS
#include <SFML/Network/Dns.hpp>
#endif

#include <cstdint>
#include <optional>
#include <string>

namespace compat
{

// Rectangles: SFML 3 keeps a position and a size, SFML 2.5 four fields.
#if ZENT_SFML3
inline float rectLeft(const sf::FloatRect& r) { return r.position.x; }
inline float rectTop(const sf::FloatRect& r) { return r.position.y; }
inline float rectWidth(const sf::FloatRect& r) { return r.size.x; }
inline float rectHeight(const sf::FloatRect& r) { return r.size.y; }
#else
inline float rectLeft(const sf::FloatRect& r) { return r.left; }
inline float rectTop(const sf::FloatRect& r) { return r.top; }
inline float rectWidth(const sf::FloatRect& r) { return r.width; }
inline float rectHeight(const sf::FloatRect& r) { return r.height; }
#endif

inline sf::FloatRect makeRect(float left, float top, float width, float height)
{
    return sf::FloatRect({left, top}, {width, height});
}

// The next pending window event, if any.
inline std::optional<sf::Event> pollEvent(sf::Window& window)
{
#if ZENT_SFML3
    return window.pollEvent();
#else
    sf::Event event;
    if (window.pollEvent(event))
        return event;
    return std::nullopt;
#endif
}

inline bool isCloseRequest(const sf::Event& event)
{
#if ZENT_SFML3
    return event.is<sf::Event::Closed>();
#else
    return event.type == sf::Event::Closed;
#endif
}

// A window of the given size, or the desktop in full screen (SFML 3 makes full
// screen a window state, SFML 2.5 a style of its own).
inline void openWindow(sf::RenderWindow& window, bool fullScreen, unsigned width, unsigned height,
                       const std::string& title, const sf::ContextSettings& context)
{
    const std::uint32_t decorated = sf::Style::Titlebar | sf::Style::Resize | sf::Style::Close;
#if ZENT_SFML3
    if (fullScreen)
        window.create(sf::VideoMode::getDesktopMode(), title, decorated, sf::State::Fullscreen, context);
    else
        window.create(sf::VideoMode({width, height}, 32), title, decorated, sf::State::Windowed, context);
#else
    if (fullScreen)
        window.create(sf::VideoMode::getDesktopMode(), title, sf::Style::Fullscreen, context);
    else
        window.create(sf::VideoMode(width, height, 32), title, decorated, context);
#endif
}

// The desktop's size in pixels, and the window system's handle of a window.
inline sf::Vector2u desktopSize()
{
#if ZENT_SFML3
    return sf::VideoMode::getDesktopMode().size;
#else
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    return {desktop.width, desktop.height};
#endif
}

inline sf::WindowHandle systemHandle(const sf::Window& window)
{
#if ZENT_SFML3
    return window.getNativeHandle();
#else
    return window.getSystemHandle();
#endif
}

inline void setIcon(sf::Window& window, const sf::Image& icon)
{
#if ZENT_SFML3
    window.setIcon(icon.getSize(), icon.getPixelsPtr());
#else
    window.setIcon(icon.getSize().x, icon.getSize().y, icon.getPixelsPtr());
#endif
}

inline sf::ContextSettings contextSettings(unsigned depthBits, unsigned antiAliasing)
{
    sf::ContextSettings context;
    context.depthBits = depthBits;
    context.stencilBits = 0;
    context.majorVersion = 1;
    context.minorVersion = 1;
#if ZENT_SFML3
    context.antiAliasingLevel = antiAliasing;
#else
    context.antialiasingLevel = antiAliasing;
#endif
    return context;
}

inline bool makeRenderTexture(sf::RenderTexture& texture, unsigned width, unsigned height,
                              const sf::ContextSettings& context)
{
#if ZENT_SFML3
    return texture.resize({width, height}, context);
#else
    return texture.create(width, height, context);
#endif
}

// Images: one made from RGBA bytes, and single pixels.
inline void makeImage(sf::Image& image, unsigned width, unsigned height, const std::uint8_t* pixels)
{
#if ZENT_SFML3
    image.resize({width, height}, pixels);
#else
    image.create(width, height, pixels);
#endif
}

inline sf::Color getPixel(const sf::Image& image, unsigned x, unsigned y)
{
#if ZENT_SFML3
    return image.getPixel({x, y});
#else
    return image.getPixel(x, y);
#endif
}

inline bool openFont(sf::Font& font, const std::string& path)
{
#if ZENT_SFML3
    return font.openFromFile(path);
#else
    return font.loadFromFile(path);
#endif
}

// Whether a font has opened; SFML 3 aborts when it draws or measures a text
// in a font that never did.
inline bool fontOpened(const sf::Font& font)
{
    return !font.getInfo().family.empty();
}

// A text object in a font; the caller makes sure the font has opened, since
// SFML 3 aborts when it draws or measures a text without one.
inline sf::Text makeText(const sf::String& string, const sf::Font& font, unsigned size)
{
#if ZENT_SFML3
    return sf::Text(font, string, size);
#else
    return sf::Text(string, font, size);
#endif
}

// Audio: one-channel samples into a buffer, and looping sounds and music.
inline bool loadMonoSamples(sf::SoundBuffer& buffer, const std::int16_t* samples, std::size_t count,
                            unsigned sampleRate)
{
#if ZENT_SFML3
    return buffer.loadFromSamples(samples, count, 1, sampleRate, {sf::SoundChannel::Mono});
#else
    return buffer.loadFromSamples(samples, count, 1, sampleRate);
#endif
}

template <typename Source>
void setLooping(Source& source, bool looping)
{
#if ZENT_SFML3
    source.setLooping(looping);
#else
    source.setLoop(looping);
#endif
}

template <typename Source>
bool isLooping(const Source& source)
{
#if ZENT_SFML3
    return source.isLooping();
#else
    return source.getLoop();
#endif
}

inline const sf::SoundBuffer* bufferOf(const sf::Sound& sound)
{
#if ZENT_SFML3
    return &sound.getBuffer();
#else
    return sound.getBuffer();
#endif
}

inline bool openMonoSoundFile(sf::OutputSoundFile& file, const std::string& path, unsigned sampleRate)
{
#if ZENT_SFML3
    return file.openFromFile(path, sampleRate, 1, {sf::SoundChannel::Mono});
#else
    return file.openFromFile(path, sampleRate, 1);
#endif
}

// Sockets. SFML 3 has no "no address" value: a lookup that fails gives nothing.

// A dotted address or a host name; nothing when it does not resolve to IPv4.
inline std::optional<sf::IpAddress> resolveAddress(const std::string& host)
{
#if ZENT_SFML3
    if (std::optional<sf::IpAddress> address = sf::IpAddress::fromString(host))
        return address;
#if ZENT_SFML_DNS
    if (const auto found = sf::Dns::resolve(host))
        for (const sf::IpAddress& address : *found)
            if (address.isV4())
                return address;
    return std::nullopt;
#else
    return sf::IpAddress::resolve(host);
#endif
#else
    const sf::IpAddress address(host);
    if (address == sf::IpAddress::None)
        return std::nullopt;
    return address;
#endif
}

// This machine's address on the local network as an integer, 0 when unknown.
inline std::uint32_t localAddressInteger()
{
#if ZENT_SFML3
    const std::optional<sf::IpAddress> local = sf::IpAddress::getLocalAddress();
    if (!local || *local == sf::IpAddress::Any)
        return 0;
    return local->toInteger();
#else
    const sf::IpAddress local = sf::IpAddress::getLocalAddress();
    if (local == sf::IpAddress::None || local == sf::IpAddress::Any)
        return 0;
    return local.toInteger();
#endif
}

// One datagram; the sender's address as an integer, 0 when it has none.
inline sf::Socket::Status receiveFrom(sf::UdpSocket& socket, void* data, std::size_t size, std::size_t& received,
                                      std::uint32_t& senderAddress, unsigned short& senderPort)
{
#if ZENT_SFML3
    std::optional<sf::IpAddress> sender;
    const sf::Socket::Status status = socket.receive(data, size, received, sender, senderPort);
    senderAddress = (sender && sender->isV4()) ? sender->toInteger() : 0;
#else
    sf::IpAddress sender;
    const sf::Socket::Status status = socket.receive(data, size, received, sender, senderPort);
    senderAddress = (sender == sf::IpAddress::None) ? 0 : sender.toInteger();
#endif
    return status;
}

} // namespace compat
