#include "presencelink.h"

#include <store/server/serverstore.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <memory>

namespace
{

constexpr int LookEveryMs = 500;   // for a colleague's open or close the server tells of
constexpr int TellEveryMs = 10000; // the server forgets an open record not told again within 25 s
constexpr int AskEveryMs = 5000;   // a crashed colleague is gone within 30 s
constexpr int RetryMs = 2000;

bool sameOthers(const QList<Presence> &a, const QList<Presence> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].who != b[i].who || a[i].since != b[i].since)
            return false;
    }
    return true;
}

} // namespace

PresenceLink::PresenceLink(const ServerConfig &config, const QString &table, const QString &layoutTemplate)
    : m_config(config), m_table(table), m_layoutTemplate(layoutTemplate)
{
    // Not the connection the process shares for this string: a server that
    // stops answering holds up only this thread.
    if (!m_config.connection.contains(QLatin1String("connect_timeout")))
        m_config.connection += QStringLiteral(" connect_timeout=10");
    m_config.connection += QStringLiteral(" fallback_application_name=quillmark-presence");
}

PresenceLink::~PresenceLink() = default;

void PresenceLink::release(PresenceLink *link)
{
    {
        QMutexLocker lock(&link->m_mutex);
        link->m_stopping = true;
        link->m_wake.wakeAll();
    }
    // One stuck on a server that does not answer is left to end by itself
    // rather than hold up the window's close: it owns all it uses.
    if (link->wait(QDeadlineTimer(2000)))
        delete link;
    else
        QObject::connect(link, &QThread::finished, link, &QObject::deleteLater);
}

void PresenceLink::setOpenRecord(const QString &recordKey)
{
    QMutexLocker lock(&m_mutex);
    if (recordKey == m_key)
        return;
    m_key = recordKey;
    m_wake.wakeAll();
}

QList<Presence> PresenceLink::others(const QString &recordKey) const
{
    QMutexLocker lock(&m_mutex);
    return recordKey == m_answeredKey ? m_others : QList<Presence>();
}

void PresenceLink::run()
{
    std::unique_ptr<ServerStore> server;
    QString told;
    bool everTold = false;
    QElapsedTimer sinceTold;
    QElapsedTimer sinceAsked;
    qint64 seenVersion = -1;
    while (true) {
        QString key;
        {
            QMutexLocker lock(&m_mutex);
            if (m_stopping)
                return;
            key = m_key;
        }
        if (!server && (everTold || !key.isEmpty())) {
            QString error;
            if (ServerStore::open(m_config, m_table, Vmx::ModeReadOnly, m_layoutTemplate, server, error) != Vmx::Ok) {
                server.reset();
                QMutexLocker lock(&m_mutex);
                if (!m_stopping)
                    m_wake.wait(&m_mutex, RetryMs);
                continue;
            }
            told.clear();
            everTold = false;
        }
        bool failed = false;
        if (server && (key != told || !everTold || (!key.isEmpty() && sinceTold.elapsed() >= TellEveryMs))) {
            failed = server->setOpenRecord(key) != Vmx::Ok;
            if (!failed) {
                told = key;
                everTold = true;
                sinceTold.start();
                seenVersion = -1; // ask at once for the record now open
            }
        }
        if (server && !failed && !key.isEmpty()) {
            const qint64 version = server->presenceVersion();
            if (version != seenVersion || !sinceAsked.isValid() || sinceAsked.elapsed() >= AskEveryMs) {
                QList<Presence> others;
                failed = server->othersWithOpen(key, others) != Vmx::Ok;
                if (!failed) {
                    seenVersion = version;
                    sinceAsked.start();
                    QMutexLocker lock(&m_mutex);
                    if (m_answeredKey != key || !sameOthers(others, m_others)) {
                        m_answeredKey = key;
                        m_others = others;
                        ++m_version;
                    }
                }
            }
        }
        if (failed)
            server.reset(); // connected afresh, and told again
        QMutexLocker lock(&m_mutex);
        if (!m_stopping && m_key == key)
            m_wake.wait(&m_mutex, failed ? RetryMs : LookEveryMs);
    }
}
