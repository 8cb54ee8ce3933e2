// The screenshots of a scenario run, read from the off-screen image and
// written as PNG files.
#pragma once

#include "core/png_file.hpp"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>

namespace sf
{
class RenderTexture;
}

// Reads each shot's pixels on the game's thread (GL wants that) and hands
// them to a worker thread of its own, which encodes and writes the file while
// the run goes on. Two pixel buffers and one encoder are kept from shot to
// shot, so a run that saves hundreds of shots allocates them once. A shot
// waits only for the one before it; finish() and the destructor wait for all.
class ScreenshotWriter
{
public:
    ScreenshotWriter() = default;
    ~ScreenshotWriter();
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // Takes the finished image of `texture` (after display()) to be written
    // as a PNG file, whole, by the name `file` in the open folder `folder`
    // (AT_FDCWD: the working folder), which must stay open until the shot is
    // written. A file that cannot be written leaves no file and its name in
    // the list takeFailures() hands out; so does a name that a link or
    // another user's file holds (see writeOwnFileWholeIn).
    void save(sf::RenderTexture& texture, int folder, const std::string& file);
    void save(sf::RenderTexture& texture, const std::string& path) { save(texture, AT_FDCWD, path); }
    // Returns once every shot taken so far is written (or has failed).
    void finish();
    // The names of the shots that could not be written since the last call,
    // oldest first. Does not wait for a shot still being written.
    std::vector<std::string> takeFailures();

private:
    struct Job
    {
        const std::vector<std::uint8_t>* pixels = nullptr;
        unsigned width = 0;
        unsigned height = 0;
        RowOrder order = RowOrder::BottomFirst;
        int folder = AT_FDCWD;  // the open folder the file is made in
        std::string file;       // its name there
    };

    void work();
    void write(const Job& job);

    std::array<std::vector<std::uint8_t>, 2> buffers;  // one being read while the other is written
    std::size_t nextBuffer = 0;
    PngEncoder encoder;  // the worker's alone
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Job> pending;  // the shot the worker has to write or is writing
    std::vector<std::string> failures;  // names of the shots not written, not yet taken
    bool stopping = false;
    std::thread worker;  // started by the first shot
};
