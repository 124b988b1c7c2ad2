#include "mirrorworker.h"

#include "mirrorfile.h"
#include "mirrorsync.h"

#include <store/server/serverstore.h>
#include <store/vmx.h>

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <poll.h>
#include <unistd.h>

#include <optional>

namespace {

// How often a server that said nothing is asked anyway (a notification
// lost with a connection), and how soon one that was away is tried again.
constexpr int QuietCheckMs = 30000;
constexpr int RetryMs = 2000;

// The right to send a mirror's outbox, held by one process at a time.
class SendTurn
{
public:
    explicit SendTurn(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        m_taken = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~SendTurn()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool taken() const { return m_taken; }

private:
    int m_fd = -1;
    bool m_taken = false;
};

} // namespace

MirrorWorker::MirrorWorker(const ServerConfig &config, const QString &table, const QString &layoutTemplate,
                           const QString &mirrorPath)
    : m_config(config), m_table(table), m_layoutTemplate(layoutTemplate), m_mirrorPath(mirrorPath)
{
    // A connection of its own (not the one the process shares for this
    // connection string, nor another worker's): a long copy never holds up
    // the window's own calls, and each waits on a socket only it reads.
    // One that is never answered is given up after a while.
    static std::atomic<int> workers{0};
    if (!m_config.connection.contains(QLatin1String("connect_timeout")))
        m_config.connection += QStringLiteral(" connect_timeout=10");
    m_config.connection += QStringLiteral(" fallback_application_name=quillmark-mirror-%1").arg(++workers);
    if (pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0 || pipe2(m_notify, O_NONBLOCK | O_CLOEXEC) != 0)
        qWarning("cannot make the mirror's pipes");
}

MirrorWorker::~MirrorWorker()
{
    for (int fd : {m_wake[0], m_wake[1], m_notify[0], m_notify[1]})
        if (fd >= 0)
            ::close(fd);
}

void MirrorWorker::drainNotify()
{
    char buffer[64];
    while (::read(m_notify[0], buffer, sizeof buffer) > 0) {
    }
}

void MirrorWorker::notify()
{
    const char byte = 1;
    (void)!::write(m_notify[1], &byte, 1);
}

void MirrorWorker::wake()
{
    const char byte = 1;
    (void)!::write(m_wake[1], &byte, 1);
}

void MirrorWorker::stop()
{
    m_stopping = true;
    wake();
}

MirrorStatus MirrorWorker::status() const
{
    QMutexLocker lock(&m_mutex);
    return m_status;
}

void MirrorWorker::setStatus(const std::function<void(MirrorStatus &)> &change)
{
    {
        QMutexLocker lock(&m_mutex);
        change(m_status);
    }
    notify();
}

bool MirrorWorker::waitFor(int socket, int ms)
{
    pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {socket, POLLIN, 0}};
    const int ready = ::poll(fds, socket >= 0 ? 2 : 1, ms);
    char buffer[64];
    while (::read(m_wake[0], buffer, sizeof buffer) > 0) {
    }
    return ready > 0 && socket >= 0 && (fds[1].revents & POLLIN);
}

void MirrorWorker::run()
{
    std::unique_ptr<MirrorFile> mirror;
    QString error;
    if (MirrorFile::open(m_mirrorPath, m_layoutTemplate, mirror, error) != Vmx::Ok) {
        setStatus([&](MirrorStatus &s) {
            s.link = MirrorStatus::Offline;
            s.problem = error;
        });
        return;
    }
    auto counts = [&](MirrorStatus &s) {
        s.waiting = mirror->waitingCount(false);
        s.refused = mirror->waitingCount(true);
    };
    setStatus(counts);
    std::unique_ptr<ServerStore> server;
    while (!m_stopping) {
        if (!server) {
            // The catch-up that follows asks its first questions with the open's.
            ServerStore::FeedAhead ahead;
            if (mirror->isComplete()) {
                ahead.after = mirror->serverChange();
                ahead.owners = mirror->team().owners;
            }
            int opened =
                ServerStore::open(m_config, m_table, Vmx::ModeReadWrite, m_layoutTemplate, server, error, ahead);
            if (opened == Vmx::NotPossible)
                opened =
                    ServerStore::open(m_config, m_table, Vmx::ModeReadOnly, m_layoutTemplate, server, error, ahead);
            if (opened != Vmx::Ok) {
                server.reset();
                setStatus([&](MirrorStatus &s) {
                    s.link = MirrorStatus::Offline;
                    s.problem = error;
                    counts(s);
                });
                waitFor(-1, RetryMs);
                continue;
            }
        }
        MirrorSync sync(*server, *mirror);
        bool changed = false;
        if (!mirror->isComplete())
            setStatus([](MirrorStatus &s) { s.link = MirrorStatus::Copying; });
        QElapsedTimer copying;
        int result = sync.refresh(
            [&](qint64 copied) {
                if (copied == 0)
                    copying.start();
                const qint64 total = sync.expected();
                // Told once the pace is known: after a second of copying.
                const qint64 elapsed = copying.isValid() ? copying.elapsed() : 0;
                const qint64 left = copied > 0 && elapsed >= 1000 && total > 0
                                        ? qint64(double(elapsed) * double(qMax<qint64>(total - copied, 0)) / double(copied))
                                        : -1;
                setStatus([&](MirrorStatus &s) {
                    s.link = MirrorStatus::Copying;
                    s.copied = copied;
                    s.total = total;
                    s.msLeft = left;
                });
            },
            &changed);
        // Another window of this user on the same folder (another process)
        // may be sending the same outbox: one sends, the others wait their turn.
        std::optional<SendTurn> turn;
        if (result == Vmx::Ok && mirror->waitingCount(false) > 0)
            turn.emplace(m_mirrorPath + QStringLiteral(".sending"));
        if (result == Vmx::Ok && turn && turn->taken() && mirror->waitingCount(false) > 0) {
            setStatus([&](MirrorStatus &s) {
                s.link = MirrorStatus::Online;
                s.sending = true;
                counts(s);
            });
            result = sync.send(&changed);
            // What was sent comes back through the feed with the server's numbers.
            if (result == Vmx::Ok)
                result = sync.refresh({}, &changed);
        }
        turn.reset();
        const QString problem = result == Vmx::Ok ? QString() : sync.lastError();
        setStatus([&](MirrorStatus &s) {
            s.link = result == Vmx::Unreachable ? MirrorStatus::Offline : MirrorStatus::Online;
            s.sending = false;
            s.copies += sync.copies();
            s.problem = problem;
            counts(s);
        });
        if (result == Vmx::Unreachable) {
            // Connected afresh next time, without the pause a shared
            // connection keeps between attempts.
            server.reset();
            waitFor(-1, RetryMs);
            continue;
        }
        const int socket = server->changeSocket();
        if (waitFor(socket, socket >= 0 ? QuietCheckMs : RetryMs)) {
            // Takes the notifications off the socket; the loop asks what changed.
            qint64 version = 0;
            server->dataVersion(version);
        }
    }
}
