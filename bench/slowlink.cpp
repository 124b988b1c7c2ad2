// A slow link for the benchmarks: listens on a TCP address and passes each
// connection on to a server's Unix socket, holding every chunk it reads for
// a fixed delay before it writes it on, in both directions. With a delay of
// 25 ms the link has a round trip of 50 ms; its rate is left to `tc`.
//
//   slowlink LISTEN_ADDRESS PORT UNIX_SOCKET DELAY_MS
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

namespace {

long long nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

struct Chunk {
    long long due;
    std::string bytes;
};

// One direction of a connection: what was read and when it may be written.
struct Direction {
    int from;
    int to;
    std::deque<Chunk> held;
    bool closed = false;
};

void pass(int client, const char *socketPath, long long delayMs)
{
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath, sizeof address.sun_path - 1);
    if (connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return;
    Direction up{client, server, {}};
    Direction down{server, client, {}};
    Direction *both[2] = {&up, &down};
    char buffer[65536];
    while (true) {
        const long long now = nowMs();
        // Writes out whatever is due, in the order it was read.
        long long next = -1;
        for (Direction *d : both) {
            while (!d->held.empty() && d->held.front().due <= now) {
                const std::string &bytes = d->held.front().bytes;
                size_t done = 0;
                while (done < bytes.size()) {
                    const ssize_t wrote = write(d->to, bytes.data() + done, bytes.size() - done);
                    if (wrote <= 0)
                        return;
                    done += size_t(wrote);
                }
                d->held.pop_front();
            }
            if (d->closed && d->held.empty())
                return;
            if (!d->held.empty())
                next = next < 0 ? d->held.front().due : std::min(next, d->held.front().due);
        }
        pollfd fds[2] = {{up.from, short(up.closed ? 0 : POLLIN), 0}, {down.from, short(down.closed ? 0 : POLLIN), 0}};
        const int timeout = next < 0 ? -1 : int(std::max(0LL, next - now));
        if (poll(fds, 2, timeout) < 0)
            return;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0)
                both[i]->closed = true;
            else
                both[i]->held.push_back({nowMs() + delayMs, std::string(buffer, size_t(got))});
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: slowlink LISTEN_ADDRESS PORT UNIX_SOCKET DELAY_MS\n");
        return 2;
    }
    signal(SIGCHLD, SIG_IGN); // no zombies from finished connections
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(std::atoi(argv[2])));
    if (inet_pton(AF_INET, argv[1], &address.sin_addr) != 1
        || bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(listener, 64) != 0) {
        std::perror("slowlink");
        return 1;
    }
    const long long delay = std::atoll(argv[4]);
    while (true) {
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (fork() == 0) {
            close(listener);
            pass(client, argv[3], delay);
            _exit(0);
        }
        close(client);
    }
}
