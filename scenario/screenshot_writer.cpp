// A shot reads the render texture's pixels into a buffer kept from shot to
// shot; the worker writes the PNG rows in reverse (GL keeps them bottom
// first), so no copy of the image is made. Where GL stores the texture padded
// to another size, SFML's own copy to an image (top row first) is used
// instead. The worker encodes and writes one shot at a time while the game
// thread goes on to the next frames, and keeps the paths of the shots it could
// not write for the game to report.
#include "scenario/screenshot_writer.hpp"

#include "core/files.hpp"
#include "render/texture_readback.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

ScreenshotWriter::~ScreenshotWriter()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (worker.joinable())
        worker.join();
}

void ScreenshotWriter::save(sf::RenderTexture& texture, int folder, const std::string& file)
{
    // The worker may still be writing from the other buffer, never this one.
    std::vector<std::uint8_t>& pixels = buffers[nextBuffer];
    Job job{&pixels, texture.getSize().x, texture.getSize().y, RowOrder::BottomFirst, folder, file};
    if (!readRenderTexturePixels(texture, pixels))
    {
        const sf::Image image = texture.getTexture().copyToImage();
        const std::uint8_t* copied = image.getPixelsPtr();
        pixels.assign(copied, copied + std::size_t{image.getSize().x} * image.getSize().y * 4);
        job = Job{&pixels, image.getSize().x, image.getSize().y, RowOrder::TopFirst, folder, file};
    }
    finish();
    if (!worker.joinable())
        worker = std::thread(&ScreenshotWriter::work, this);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        pending = std::move(job);
    }
    changed.notify_all();
    nextBuffer = 1 - nextBuffer;
}

void ScreenshotWriter::finish()
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return !pending; });
}

// The worker: writes each shot handed to it; once told to stop, it writes the
// shot it still has and ends.
void ScreenshotWriter::work()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (true)
    {
        changed.wait(lock, [this] { return pending || stopping; });
        if (!pending)
            return;
        const Job job = *pending;
        lock.unlock();
        write(job);
        lock.lock();
        pending.reset();
        changed.notify_all();
    }
}

void ScreenshotWriter::write(const Job& job)
{
    const std::string_view png = encoder.encode(job.pixels->data(), job.width, job.height, job.order);
    if (!png.empty() && writeOwnFileWholeIn(job.folder, job.file, png))
        return;
    const std::lock_guard<std::mutex> lock(mutex);
    failures.push_back(job.file);
}

std::vector<std::string> ScreenshotWriter::takeFailures()
{
    std::vector<std::string> taken;
    const std::lock_guard<std::mutex> lock(mutex);
    taken.swap(failures);
    return taken;
}
