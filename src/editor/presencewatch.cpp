#include "presencewatch.h"

#include <store/opportunityfile.h>

#include <QCoreApplication>

namespace
{

constexpr int LookEveryMs = 500;   // for a colleague's open or close told by the server
constexpr int TellEveryMs = 10000; // the server forgets an open record not told again within 25 s
constexpr int AskEveryMs = 5000;   // a crashed colleague is gone within 30 s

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

PresenceWatch::PresenceWatch(OpportunityFile &file, QObject *parent) : QObject(parent), m_file(file)
{
    m_timer.setInterval(LookEveryMs);
    connect(&m_timer, &QTimer::timeout, this, &PresenceWatch::look);
}

PresenceWatch::~PresenceWatch() = default;

void PresenceWatch::watch(const QString &recordKey)
{
    if (recordKey == m_key)
        return;
    const bool wasOpen = !m_key.isEmpty();
    m_key = recordKey;
    if (m_key.isEmpty()) {
        m_timer.stop();
        if (wasOpen && m_file.isOpen())
            m_file.setOpenRecord(QString());
    } else {
        m_file.setOpenRecord(m_key);
        m_sinceTold.start();
        m_version = m_file.presenceVersion();
        m_timer.start();
        ask();
    }
    if (m_key.isEmpty() && !m_others.isEmpty()) {
        m_others.clear();
        Q_EMIT othersChanged(m_others);
    }
}

void PresenceWatch::look()
{
    if (m_key.isEmpty() || !m_file.isOpen())
        return;
    if (m_sinceTold.elapsed() >= TellEveryMs) {
        // Also after a cut connection: the new one tells the server afresh.
        m_file.setOpenRecord(m_key);
        m_sinceTold.start();
    }
    const qint64 version = m_file.presenceVersion();
    if (version != m_version || m_sinceAsked.elapsed() >= AskEveryMs) {
        m_version = version;
        ask();
    }
}

void PresenceWatch::ask()
{
    m_sinceAsked.start();
    QList<Presence> others;
    // A server that cannot be asked just now changes nothing shown.
    if (m_file.othersWithOpen(m_key, others) != Vmx::Ok || sameOthers(others, m_others))
        return;
    m_others = others;
    Q_EMIT othersChanged(m_others);
}

QString PresenceWatch::noticeText(const QList<Presence> &others, const QLocale &locale)
{
    if (others.isEmpty())
        return QString();
    QStringList who;
    for (const Presence &other : others) {
        who << QCoreApplication::translate("PresenceWatch", "%1 since %2")
                   .arg(other.who,
                        locale.toString(other.since.toLocalTime().time(), QLocale::ShortFormat));
    }
    return QCoreApplication::translate("PresenceWatch", "Also open by %1")
        .arg(who.join(QStringLiteral(", ")));
}
