// What only the server can answer for a mirrored folder (its history, the
// team, a hand-over), asked on a thread of its own: the window goes on
// painting while it waits, and a server that does not answer in time is
// left to that thread while the window hears that it did not answer.
#include "mirrorfile.h"
#include "mirrorstore.h"

#include <store/server/serverstore.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace {

int answerWithinMs = 20000;

} // namespace

bool MirrorStore::hasCopy(const QString &recordFilePath)
{
    const std::optional<ServerConfig> config = ServerConfig::forRecordFile(recordFilePath);
    if (!config)
        return false;
    const QString path = MirrorFile::pathFor(*config, QFileInfo(recordFilePath).fileName());
    if (!QFileInfo::exists(path))
        return false;
    std::unique_ptr<MirrorFile> mirror;
    QString error;
    return MirrorFile::open(path, QString(), mirror, error) == Vmx::Ok && mirror->isComplete();
}

void MirrorStore::setServerWait(int ms)
{
    answerWithinMs = ms;
}

int MirrorStore::askServer(const std::function<int(ServerStore &)> &call, const std::function<void()> &answered)
{
    if (m_asking) {
        m_error = QStringLiteral("the server is still answering an earlier question");
        return Vmx::Unreachable;
    }
    if (m_worker->status().link != MirrorStatus::Online) {
        m_error = QStringLiteral("the server cannot be reached just now");
        return Vmx::Unreachable;
    }
    struct Answer {
        std::shared_ptr<ServerStore> server;
        int result = Vmx::Unreachable;
        QString error;
    };
    // Everything the thread touches is its own or shared with it: the
    // window may stop waiting long before the thread ends.
    auto answer = std::make_shared<Answer>();
    answer->server = m_server;
    const ServerConfig config = m_config;
    const QString table = m_table;
    const QString layoutTemplate = layout().source();
    const int mode = m_readOnly ? Vmx::ModeReadOnly : Vmx::ModeReadWrite;
    QThread *thread = QThread::create([answer, call, config, table, layoutTemplate, mode] {
        if (!answer->server) {
            std::unique_ptr<ServerStore> opened;
            answer->result = ServerStore::open(config, table, mode, layoutTemplate, opened, answer->error);
            if (answer->result != Vmx::Ok)
                return;
            answer->server = std::move(opened);
        }
        answer->result = call(*answer->server);
        if (answer->result != Vmx::Ok && answer->result != Vmx::NotFound)
            answer->error = answer->server->lastError();
    });
    m_asking = true;
    bool finished = true;
    if (QCoreApplication::instance()) {
        // Painting and timers go on; what the user does waits for the answer,
        // so that nothing else asks the server meanwhile.
        QEventLoop wait;
        QObject::connect(thread, &QThread::finished, &wait, &QEventLoop::quit);
        QTimer::singleShot(answerWithinMs, &wait, &QEventLoop::quit);
        thread->start();
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        finished = thread->isFinished();
    } else {
        thread->start();
        thread->wait();
    }
    m_asking = false;
    if (!finished) {
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        m_server.reset();
        m_error = QStringLiteral("the server did not answer within %1 seconds").arg(answerWithinMs / 1000);
        return Vmx::Unreachable;
    }
    thread->wait();
    delete thread;
    m_server = answer->server;
    m_error = answer->error;
    // What the thread collected is the caller's only now that the thread is done.
    if (answered)
        answered();
    return answer->result;
}

int MirrorStore::history(const QString &recordKey, const HistoryVisitor &visit)
{
    auto entries = std::make_shared<QList<HistoryEntry>>();
    const int result = askServer([recordKey, entries](ServerStore &server) {
        return server.history(recordKey, [entries](const HistoryEntry &entry) { entries->append(entry); });
    }, [&] {
        for (const HistoryEntry &entry : std::as_const(*entries))
            visit(entry);
    });
    return result;
}

int MirrorStore::lastChanges(const LastChangeVisitor &visit)
{
    struct Change {
        QByteArray key;
        qint64 at;
    };
    auto changes = std::make_shared<std::vector<Change>>();
    return askServer(
        [changes](ServerStore &server) {
            return server.lastChanges(
                [changes](QByteArrayView key, qint64 at) { changes->push_back({key.toByteArray(), at}); });
        },
        [&] {
            for (const Change &change : std::as_const(*changes))
                visit(change.key, change.at);
        });
}

int MirrorStore::deletedRecords(const HistoryVisitor &visit)
{
    auto entries = std::make_shared<QList<HistoryEntry>>();
    const int result = askServer([entries](ServerStore &server) {
        return server.deletedRecords([entries](const HistoryEntry &entry) { entries->append(entry); });
    }, [&] {
        for (const HistoryEntry &entry : std::as_const(*entries))
            visit(entry);
    });
    return result;
}

int MirrorStore::pruneHistory(const QDateTime &before, qint64 &dropped)
{
    auto count = std::make_shared<qint64>(0);
    dropped = 0;
    return askServer([before, count](ServerStore &server) { return server.pruneHistory(before, *count); },
                     [&] { dropped = *count; });
}

int MirrorStore::handOver(const QString &recordKey, const QString &owner)
{
    const int result =
        askServer([recordKey, owner](ServerStore &server) { return server.handOver(recordKey, owner); });
    if (result == Vmx::Ok)
        m_worker->wake();
    return result;
}

int MirrorStore::teamMembers(QStringList &members)
{
    auto found = std::make_shared<QStringList>();
    members.clear();
    return askServer([found](ServerStore &server) { return server.teamMembers(*found); },
                     [&] { members = *found; });
}

int MirrorStore::ownerOf(const QString &recordKey, QString &owner)
{
    // The mirror holds each record's owner as the server gave it.
    owner = m_mirror->ownerOf(recordKey);
    return owner.isEmpty() ? Vmx::NotFound : Vmx::Ok;
}

int MirrorStore::setSharing(bool owned, const QString &team)
{
    const int result = askServer([owned, team](ServerStore &server) { return server.setSharing(owned, team); });
    if (result == Vmx::Ok)
        m_worker->wake();
    return result;
}
