// Test helpers for lobby networking on loopback: a free TCP port, and a
// private mosquitto broker started and stopped by the test or its fixture.
#pragma once

#include "mp/net/relay.hpp"
#include "temp_folder.hpp"

#include <SFML/Network/TcpListener.hpp>
#include <SFML/Network/TcpSocket.hpp>

#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

inline unsigned short freePort()
{
    sf::TcpListener probe;
    if (probe.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost) != sf::Socket::Status::Done)
        return 0;
    const unsigned short port = probe.getLocalPort();
    probe.close();
    return port;
}

inline std::string findMosquitto()
{
    for (const char* path : {"/usr/sbin/mosquitto", "/usr/bin/mosquitto", "/usr/local/sbin/mosquitto"})
        if (std::filesystem::exists(path))
            return path;
    return std::string();
}

// A private mosquitto on 127.0.0.1, its config and log in a private
// temporary folder, stopped (by its own process id) when the object ends.
// Anyone on the machine may listen on loopback, and a port found free may be
// taken before the broker takes it: so the broker counts as started only once
// its own log says it runs (it gets there only with its listener open, and
// ends at once when the port is taken), never because something answers on
// the port.
class PrivateBroker
{
public:
    PrivateBroker() = default;
    PrivateBroker(const PrivateBroker&) = delete;
    PrivateBroker& operator=(const PrivateBroker&) = delete;
    ~PrivateBroker() { stop(); }

    // Starts `binary` on `port`; true once it runs there.
    bool start(const std::string& binary, unsigned short port)
    {
        const std::string config = (folder.path / "mosquitto.conf").string();
        std::ofstream(config) << "listener " << port
                              << " 127.0.0.1\nallow_anonymous true\npersistence false\nlog_dest stderr\n";
        return spawn(binary, config) && waitUntilRunning();
    }

    void stop()
    {
        if (pid > 0)
        {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
            pid = 0;
        }
    }

    std::string logText() const
    {
        std::ifstream in(logPath());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    // Starts the broker with its output going to the log file.
    bool spawn(const std::string& binary, const std::string& config)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = logPath();
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        std::string configArg = config;
        std::string binaryArg = binary;
        std::string flag = "-c";
        char* argv[] = {binaryArg.data(), flag.data(), configArg.data(), nullptr};
        const int error = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            pid = 0;
        return error == 0;
    }

    // True once the log says the broker runs; false when it ended first or
    // took over ten seconds.
    bool waitUntilRunning()
    {
        for (int i = 0; i < 500; ++i)
        {
            if (::waitpid(pid, nullptr, WNOHANG) == pid)
            {
                pid = 0;
                return false;
            }
            std::istringstream lines(logText());
            for (std::string line; std::getline(lines, line);)
                if (line.size() > 8 && line.compare(line.size() - 8, 8, " running") == 0)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::string logPath() const { return (folder.path / "broker.log").string(); }

    TempFolder folder{"zenttw-mosquitto"};
    pid_t pid = 0;
};

// A test with a private broker on a free port of 127.0.0.1.
class LocalBroker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string binary = findMosquitto();
        if (binary.empty())
            GTEST_FAIL() << "mosquitto is missing; install the Debian package mosquitto (apt-get install mosquitto)";
        port = freePort();
        ASSERT_TRUE(broker.start(binary, port)) << "mosquitto did not start on port " << port << ":\n"
                                                << broker.logText();
        ASSERT_TRUE(waitForPort()) << "mosquitto did not open port " << port;
    }

    void TearDown() override { broker.stop(); }

    bool waitForPort()
    {
        for (int i = 0; i < 250; ++i)
        {
            sf::TcpSocket probe;
            if (probe.connect(sf::IpAddress::LocalHost, port, sf::milliseconds(100)) == sf::Socket::Status::Done)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    mp::RelayEntry entry() const { return mp::RelayEntry{"127.0.0.1", port, 0.05f}; }

    PrivateBroker broker;
    unsigned short port = 0;
};
