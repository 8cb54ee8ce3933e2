// A shot reads the render texture's pixels into a buffer kept from shot to
// shot and writes the PNG rows in reverse (GL keeps them bottom first), so no
// copy of the image is made. Where GL stores the texture padded to another
// size, SFML's own copy to an image (top row first) is used instead.
#include "scenario/screenshot_writer.hpp"

#include "core/files.hpp"
#include "render/texture_readback.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

bool ScreenshotWriter::save(sf::RenderTexture& texture, const std::string& path)
{
    std::string_view png;
    if (readRenderTexturePixels(texture, pixels))
    {
        png = encoder.encode(pixels.data(), texture.getSize().x, texture.getSize().y, RowOrder::BottomFirst);
    }
    else
    {
        const sf::Image image = texture.getTexture().copyToImage();
        png = encoder.encode(image.getPixelsPtr(), image.getSize().x, image.getSize().y, RowOrder::TopFirst);
    }
    return !png.empty() && writeFileWhole(path, png);
}
