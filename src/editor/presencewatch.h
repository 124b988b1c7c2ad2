#pragma once

#include <store/team.h>

#include <QElapsedTimer>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimer>

class OpportunityFile;

// Who else has the opportunity open that this window's editor shows, on a
// team's server folder. No lock and nothing written to the opportunity:
// the server is told which one is open, again every ten seconds (it
// forgets a program that stops telling), and asked who else has it open
// whenever a colleague opens or closes one, and every five seconds besides
// (a colleague's program that crashed tells nothing).
class PresenceWatch : public QObject
{
    Q_OBJECT

public:
    explicit PresenceWatch(OpportunityFile &file, QObject *parent = nullptr);
    ~PresenceWatch() override;

    // Starts telling that `recordKey` is open and watching who else has it;
    // an empty key tells that none is open any more and stops.
    void watch(const QString &recordKey);
    QString recordKey() const { return m_key; }
    const QList<Presence> &others() const { return m_others; }

    // "Also open by alice since 2:02 PM, bob since 2:05 PM": the time in
    // the locale's short form, local time. Empty when nobody else.
    static QString noticeText(const QList<Presence> &others, const QLocale &locale = QLocale());

Q_SIGNALS:
    void othersChanged(const QList<Presence> &others);

private:
    void look();
    void ask();

    OpportunityFile &m_file;
    QString m_key;
    QTimer m_timer;
    QElapsedTimer m_sinceTold;
    QElapsedTimer m_sinceAsked;
    qint64 m_version = 0;
    QList<Presence> m_others;
};
