/*
 * Opens a file in the desktop's default program for a MIME type without going through a shell.
 * defaultEntry asks xdg-mime for the default desktop id, and locateEntry finds that id's .desktop
 * file among the application folders. command reads the entry's TryExec and Exec keys and builds
 * an argument list with the file put in place of the field codes, and open starts that list as a
 * detached process. Each step answers an empty result that the next one treats as failure.
 */
#include "desktoplaunch.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The value of `key` in the [Desktop Entry] group, unescaped as a string.
QString entryValue(const QStringList &lines, const QString &key)
{
    // Only keys inside the [Desktop Entry] group count: each group header sets inEntry again, so
    // the same key in another group is skipped; the first match wins.
    bool inEntry = false;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            inEntry = trimmed == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inEntry || trimmed.startsWith(u'#'))
            continue;
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals < 0 || trimmed.left(equals).trimmed() != key)
            continue;
        const QString raw = trimmed.mid(equals + 1).trimmed();
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != u'\\' || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            const QChar next = raw[++i];
            value += next == u's' ? QChar(u' ') : next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t')
                   : next == u'r' ? QChar(u'\r') : next;
        }
        return value;
    }
    return {};
}

// The Exec value split into arguments: blanks separate them, double quotes
// hold blanks, and inside quotes a backslash escapes the next character.
QStringList splitExec(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool quoted = false;
    // started marks that an argument has begun even while it is empty, so "" gives an empty
    // argument while repeated blanks give none.
    bool started = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size())
                current += exec[++i];
            else if (c == u'"')
                quoted = false;
            else
                current += c;
        } else if (c == u'"') {
            quoted = true;
            started = true;
        } else if (c == u' ' || c == u'\t') {
            if (started)
                arguments << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments << current;
    return arguments;
}

} // namespace

namespace DesktopLaunch {

QString defaultEntry(const QString &mimeType)
{
    QProcess query;
    // Waits up to ten seconds; a timeout, a crash or a non-zero exit all give an empty result.
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    // One id; some desktops list several, separated by semicolons.
    const QString id = QString::fromUtf8(query.readAllStandardOutput()).trimmed().section(u';', 0, 0).trimmed();
    return id.isEmpty() ? QString() : locateEntry(id);
}

QString locateEntry(const QString &desktopId)
{
    // An id with a slash or without the .desktop suffix is refused, so the lookup stays inside the
    // application folders.
    if (desktopId.contains(u'/') || !desktopId.endsWith(QStringLiteral(".desktop")))
        return {};
    // "vendor-program.desktop" may also live at "vendor/program.desktop".
    QString relative = desktopId;
    // Each pass turns the next dash, left to right, into a slash: a-b-c.desktop is tried as
    // itself, then as a/b-c.desktop, then as a/b/c.desktop, and the search ends when no dash is
    // left.
    for (;;) {
        const QString found = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, relative);
        if (!found.isEmpty())
            return found;
        const qsizetype dash = relative.indexOf(u'-');
        if (dash < 0)
            return {};
        relative[dash] = u'/';
    }
}

QStringList command(const QString &entryPath, const QString &file)
{
    QFile entry(entryPath);
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
    // A TryExec program that cannot be found or is not executable means no command at all.
    const QString tryExec = entryValue(lines, QStringLiteral("TryExec"));
    if (!tryExec.isEmpty()) {
        const QString found = QFileInfo(tryExec).isAbsolute() ? tryExec : QStandardPaths::findExecutable(tryExec);
        if (found.isEmpty() || !QFileInfo(found).isExecutable())
            return {};
    }
    const QStringList exec = splitExec(entryValue(lines, QStringLiteral("Exec")));
    if (exec.isEmpty())
        return {};
    // %u and %U get a file URL, %f and %F the plain path.
    const QString url = QUrl::fromLocalFile(file).toString();
    QStringList arguments;
    bool fileGiven = false;
    // A field code standing alone becomes one whole argument, so a path with blanks stays in one
    // piece; %i, %c and %k standing alone are dropped.
    for (const QString &argument : exec) {
        if (argument == QStringLiteral("%f") || argument == QStringLiteral("%F")) {
            arguments << file;
            fileGiven = true;
        } else if (argument == QStringLiteral("%u") || argument == QStringLiteral("%U")) {
            arguments << url;
            fileGiven = true;
        } else if (argument == QStringLiteral("%i") || argument == QStringLiteral("%c")
                   || argument == QStringLiteral("%k")) {
            continue; // icon, name and entry: nothing the program needs here
        } else {
            // Inside a longer argument, %% gives a percent sign and %f, %F, %u, %U are spliced in,
            // so --open=%u gives --open= followed by the file's URL.
            QString text;
            for (qsizetype i = 0; i < argument.size(); ++i) {
                if (argument[i] != u'%' || i + 1 == argument.size()) {
                    text += argument[i];
                    continue;
                }
                const QChar code = argument[++i];
                if (code == u'%')
                    text += u'%';
                else if (code == u'f' || code == u'F')
                    text += file, fileGiven = true;
                else if (code == u'u' || code == u'U')
                    text += url, fileGiven = true;
                // Other field codes, deprecated ones included, stand for nothing.
            }
            arguments << text;
        }
    }
    // An Exec line without a file code still gets the file, as its last argument.
    if (!fileGiven)
        arguments << file;
    return arguments;
}

bool open(const QString &entryPath, const QString &file, QString &error)
{
    // An empty list covers an unreadable entry, a missing TryExec program and an empty Exec.
    QStringList arguments = command(entryPath, file);
    if (arguments.isEmpty()) {
        error =
            QCoreApplication::translate("DesktopLaunch", "%1 names no program that can be started")
                .arg(entryPath);
        return false;
    }
    const QString program = arguments.takeFirst();
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Standard input comes from the null device, so the started program cannot read this process's
    // input.
    process.setStandardInputFile(QProcess::nullDevice());
    // startDetached lets the program outlive this process and is not waited on, so only a failure
    // to start is reported.
    if (!process.startDetached()) {
        error = QCoreApplication::translate("DesktopLaunch", "%1 could not be started: %2")
                    .arg(program, process.errorString());
        return false;
    }
    return true;
}

} // namespace DesktopLaunch
