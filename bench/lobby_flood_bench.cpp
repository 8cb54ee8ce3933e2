// The host's lobby update while one joined guest streams messages as fast as
// loopback takes them: the poses an honest game sends, then messages of
// 1 KiB and 128 KiB. A guest whose connection is closed joins again at once
// and goes on, as a stranger would. The host updates at the game's pace,
// and the time of one update is what each frame pays.
#include "mp/net/messages.hpp"
#include "mp/net/session.hpp"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

namespace
{

mp::Bytes onTheWire(const mp::Bytes& body)
{
    mp::Bytes wire;
    mp::ByteWriter(wire).u32(static_cast<std::uint32_t>(body.size()));
    wire.insert(wire.end(), body.begin(), body.end());
    return wire;
}

// Joins the lobby on loopback and streams messages of `size` bytes until
// stopped, joining again whenever the host closes the connection.
class StreamingGuest
{
public:
    StreamingGuest(unsigned short lobbyPort, std::size_t size) : port(lobbyPort)
    {
        mp::PoseMsg pose;
        const mp::Bytes body = size < 1024 ? mp::writePose(pose, false) : mp::Bytes(size, mp::MsgPing);
        message = onTheWire(body);
        thread = std::thread([this] { run(); });
    }
    ~StreamingGuest()
    {
        stop = true;
        thread.join();
    }
    StreamingGuest(const StreamingGuest&) = delete;
    StreamingGuest& operator=(const StreamingGuest&) = delete;

    long joins() const { return joinCount; }

private:
    int join() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const timeval patience{0, 100000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        sockaddr_in host{};
        host.sin_family = AF_INET;
        host.sin_port = htons(port);
        host.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const mp::Bytes hello = onTheWire(mp::writeHello({mp::protocolVersion, mp::gameId, "Streamer", 1}));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&host), sizeof host) != 0 ||
            ::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size()))
        {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void run()
    {
        while (!stop)
        {
            const int fd = join();
            if (fd < 0)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            ++joinCount;
            std::size_t sent = 0;
            while (!stop)
            {
                const ssize_t took = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
                if (took < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                    break;
                sent = (sent + static_cast<std::size_t>(std::max<ssize_t>(took, 0))) % message.size();
            }
            ::close(fd);
        }
    }

    const unsigned short port;
    mp::Bytes message;
    std::atomic<bool> stop{false};
    std::atomic<long> joinCount{0};
    std::thread thread;
};

void hostUpdateWithAStreamingGuest(benchmark::State& state)
{
    // A port the system finds free, and no beacon on the network.
    sf::TcpListener probe;
    if (probe.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost) != sf::Socket::Status::Done)
        return state.SkipWithError("no port free");
    mp::Session host;
    host.firstPort = probe.getLocalPort();
    probe.close();
    if (!host.host(false, "Hanna", 0))
        return state.SkipWithError("no lobby port free");
    host.beaconSocket.reset();
    const auto port = static_cast<unsigned short>(host.firstPort + host.portIndex);
    // Size 0: nobody streams, the host's own time.
    std::unique_ptr<StreamingGuest> guest;
    if (state.range(0) > 0)
        guest = std::make_unique<StreamingGuest>(port, static_cast<std::size_t>(state.range(0)));

    // At the game's pace: what a frame's update finds is what came in 1/60 s.
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    for (auto _ : state)
    {
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        const auto start = Clock::now();
        host.update(1.0f / 60.0f);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        host.events.clear();
    }
    state.counters["joins"] = guest ? static_cast<double>(guest->joins()) : 0.0;
}

} // namespace

BENCHMARK(hostUpdateWithAStreamingGuest)
    ->Arg(0)
    ->Arg(static_cast<int>(1 + mp::poseFieldBytes))
    ->Arg(1024)
    ->Arg(128 * 1024)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(300);
