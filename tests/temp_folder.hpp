// A private temporary folder for a test or a benchmark, removed afterwards.
#pragma once

#include <cerrno>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <system_error>

// A fresh folder under the temporary folder ($TMPDIR, else /tmp), removed
// with all it holds when the object ends. mkdtemp makes it under a new random
// name, private to this user (0700), and never takes a name that already
// exists, so nobody else on the machine can plant files in it beforehand or
// guess it. Every temporary folder of the tests and benchmarks comes from here.
class TempFolder
{
public:
    explicit TempFolder(const std::string& purpose = "zenttw") : path(makeFolder(purpose)) {}
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path path;

private:
    static std::filesystem::path makeFolder(const std::string& purpose)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (purpose + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder " + pattern);
        return pattern;
    }
};
