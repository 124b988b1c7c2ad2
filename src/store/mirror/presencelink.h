#pragma once

#include <store/server/serverconfig.h>
#include <store/team.h>

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

// Who has which record open in an editor, told to and asked of the server
// on a thread of its own with a connection of its own: opening a record
// never waits for a server that does not answer, and what colleagues have
// open is the server's last answer.
class PresenceLink : public QThread
{
public:
    PresenceLink(const ServerConfig &config, const QString &table, const QString &layoutTemplate);
    ~PresenceLink() override;
    // Stops the thread and deletes it, at once or when it ends.
    static void release(PresenceLink *link);
    struct Release {
        void operator()(PresenceLink *link) const { release(link); }
    };

    // Returns at once; the server is told as soon as it answers.
    void setOpenRecord(const QString &recordKey);
    // The colleagues the server last named for `recordKey` (none until it answered).
    QList<Presence> others(const QString &recordKey) const;
    // Changes whenever the colleagues named for the open record may have changed.
    qint64 version() const { return m_version; }

protected:
    void run() override;

private:
    ServerConfig m_config;
    QString m_table;
    QString m_layoutTemplate;
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_stopping = false;
    QString m_key;          // the record open now
    QString m_answeredKey;  // the record m_others are for
    QList<Presence> m_others;
    std::atomic<qint64> m_version{0};
};
