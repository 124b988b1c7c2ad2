#pragma once

#include "mirrorfile.h"

#include <QSet>
#include <QString>

#include <functional>

class ServerStore;

// What brings a mirror and its server together, one call at a time, on
// whichever thread owns both handles: the server's changes into the mirror,
// the mirror's waiting changes to the server. Results are Vmx codes;
// Unreachable when the server went away (try again later: nothing is lost).
class MirrorSync
{
public:
    MirrorSync(ServerStore &server, MirrorFile &mirror) : m_server(server), m_mirror(mirror) {}

    // Records copied so far during a whole copy.
    using Progress = std::function<void(qint64 copied)>;
    // Brings the mirror up to the server: a whole copy the first time, when
    // the server is another one (another database, a restored backup), when
    // its feed was pruned past the mirror or its owners came or went;
    // otherwise only what changed. `changed` is set when the mirror was written.
    int refresh(const Progress &progress = {}, bool *changed = nullptr);
    // Sends the waiting changes in order, each through the same check as a
    // save made online: a record a colleague changed meanwhile is merged
    // field by field; a field both changed to different values, or a record
    // a colleague deleted, keeps the change aside for the user to answer.
    int send(bool *changed = nullptr);
    // The number of whole copies made (a test's and the status's business).
    int copies() const { return m_copies; }
    const QString &lastError() const { return m_error; }
    // The records the whole copy under way expects (0 when not known):
    // known before the first progress of the copy is told.
    qint64 expected() const { return m_expected; }

    // The three-version merge of a record: each field one side changed
    // takes that side's value; `conflicts` gets the fields (from 1) both
    // changed to different values, which keep what was typed.
    static RecordArea merge(const RecordArea &read, const RecordArea &stored, const RecordArea &typed,
                            QList<int> &conflicts);

private:
    int catchUp(bool *changed);
    int copyAll(const QString &identity, const Progress &progress);
    void noteTeam(const TeamAccess &team);
    enum Outcome { Sent, Refused, Failed, Away };
    // One change; `refused` gets it with the reason when the server would not take it.
    Outcome sendOne(OutboxChange change, OutboxChange &refused);
    // A run of changes, in one server transaction when `together`;
    // Vmx::Changed when the run must be sent again one at a time.
    int sendRun(const QList<OutboxChange> &run, bool together, QSet<QString> &held, bool *changed);
    // Reads the server's version of the records set aside for waiting changes.
    int readStale(bool *changed);
    int fail(int code, const QString &why);
    int unreachableOr(int code);

    ServerStore &m_server;
    MirrorFile &m_mirror;
    QString m_error;
    int m_copies = 0;
    qint64 m_expected = 0;
};
