#pragma once

#include <store/server/serverconfig.h>

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

// Where a mirror stands with its server, readable at any time without waiting.
struct MirrorStatus {
    enum Link { Connecting, Online, Offline, Copying };
    Link link = Connecting;
    qint64 copied = 0; // records copied so far, while copying
    qint64 total = 0;  // records the copy expects (an estimate), 0 when not known
    qint64 msLeft = -1; // the copy's time still to come at its pace so far, -1 while not known
    int waiting = 0;   // changes not yet on the server
    int refused = 0;   // changes kept aside for the user to answer
    bool sending = false;
    int copies = 0;    // whole copies made since the mirror was opened
    QString problem;   // why it is offline, or what the server refused last
};

// Keeps one mirror and its server together on a thread of its own, with
// its own connection to the server and its own handle on the mirror: the
// first copy, the changes the server's notifications tell of, the outbox
// whenever something waits. Nothing of it runs on the caller's thread but
// wake(), stop() and status().
class MirrorWorker : public QThread
{
public:
    MirrorWorker(const ServerConfig &config, const QString &table, const QString &layoutTemplate,
                 const QString &mirrorPath);
    ~MirrorWorker() override;

    // Readable when the mirror was written or the status changed.
    int notifySocket() const { return m_notify[0]; }
    // Takes what notifySocket() holds, so that it is quiet again.
    void drainNotify();
    // Something waits in the outbox, or the caller wants the server asked again.
    void wake();
    void stop();
    MirrorStatus status() const;

protected:
    void run() override;

private:
    void setStatus(const std::function<void(MirrorStatus &)> &change);
    // Waits until `socket` is readable, wake() is called or `ms` pass.
    // True when the socket is readable.
    bool waitFor(int socket, int ms);
    void notify();

    ServerConfig m_config;
    QString m_table;
    QString m_layoutTemplate;
    QString m_mirrorPath;
    int m_wake[2] = {-1, -1};
    int m_notify[2] = {-1, -1};
    std::atomic<bool> m_stopping{false};
    mutable QMutex m_mutex;
    MirrorStatus m_status;
};
