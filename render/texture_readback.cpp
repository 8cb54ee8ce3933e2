// A render texture's pixels straight from GL: the texture is bound for one
// glGetTexImage into the caller's buffer, and the texture that was bound
// before is bound again, so SFML's record of GL's state stays true.
#include "render/texture_readback.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/OpenGL.hpp>

bool readRenderTexturePixels(sf::RenderTexture& texture, std::vector<std::uint8_t>& pixels)
{
    if (!texture.setActive(true))
        return false;
    const sf::Vector2u size = texture.getSize();
    // Errors left by earlier calls would be taken for a failed read.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture.getTexture().getNativeHandle());
    GLint storedWidth = 0;
    GLint storedHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &storedWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &storedHeight);
    const bool sameSize = storedWidth == static_cast<GLint>(size.x) && storedHeight == static_cast<GLint>(size.y);
    if (sameSize)
    {
        // Rows of 4-byte pixels meet any pack alignment.
        pixels.resize(static_cast<std::size_t>(size.x) * size.y * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return sameSize && glGetError() == GL_NO_ERROR;
}
