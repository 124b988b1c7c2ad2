// The telephone-book import as a whole process: 200,000 contacts from CSV
// into a new book, its time and its peak memory. Each run checks that every
// contact landed, so an import that fails or stops early is never measured.
#include "benchutil.h"

#include <store/phonebook.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The generator writes this many contacts, and the check after timing expects exactly this many in
// each book.
constexpr int Contacts = 200000;

QByteArray contactsCsv()
{
    // Last names cycle with i % 7 and first names with (i / 7) % 7, so every pairing appears
    // within 49 rows. Appending i to the last name keeps each contact distinct. Overlay cycles
    // with i % 4; its first entry is empty, so every fourth row has an empty field.
    static const char *const last[] = {"Smith", "Müller", "O'Brien", "Nguyen", "García", "Kowalski", "Dubois"};
    static const char *const first[] = {"Anna", "John", "Jörg", "Li", "María", "Pat", "Sam"};
    static const char *const overlay[] = {"", "Sales", "Support", "Key accounts"};
    QByteArray csv = "Last Name,First Name,Company,Overlay,E-mail\n";
    for (int i = 0; i < Contacts; ++i) {
        csv += last[i % 7];
        csv += QByteArray::number(i);
        csv += ',';
        csv += first[(i / 7) % 7];
        // The company is quoted because it contains a comma, for example "Firm 123, Inc.", and
        // must import as one field.
        csv += ",\"Firm ";
        csv += QByteArray::number(i % 5000);
        csv += ", Inc.\",";
        csv += overlay[i % 4];
        csv += ",contact";
        csv += QByteArray::number(i);
        csv += "@example.com\n";
    }
    return csv;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    const QString input = QDir(root.path()).filePath(QStringLiteral("contacts.csv"));
    {
        // The CSV is written once, before any timing, so generating it is not measured. A failed
        // open or write ends the benchmark with 1.
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly) || file.write(contactsCsv()) < 0)
            return 1;
    }
    int run = 0;
    bool landed = true;
    const double ms = medianMs(3, [&] {
        // Every run imports into a new folder (book1, book2, book3), so each run builds a new book
        // instead of adding to an earlier one.
        const QString folder = QDir(root.path()).filePath(QStringLiteral("book%1").arg(++run));
        QDir().mkpath(folder);
        QProcess tool;
        tool.start(QStringLiteral(PHONEBOOK_TOOL), {QStringLiteral("import"), folder, input});
        // -1 waits with no timeout. A crash or a non-zero exit marks the whole benchmark as
        // failed, and its stderr is passed on.
        tool.waitForFinished(-1);
        if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
            std::fprintf(stderr, "%s", tool.readAllStandardError().constData());
            landed = false;
        }
    });
    // After timing, each run's book is reopened. It passes only if the read status is Ok, it holds
    // exactly Contacts entries, and the last entry's key is customerKeyText(Contacts).
    for (int i = 1; i <= run; ++i) {
        PhoneBook book;
        int read = Vmx::NotFound;
        if (book.open(QDir(root.path()).filePath(QStringLiteral("book%1/").arg(i)) + PhoneBook::fileName())
            == Vmx::Ok) {
            const QList<PhoneBookRecord> entries = book.entries(&read);
            landed = landed && read == Vmx::Ok && entries.size() == Contacts
                     && entries.last().key == customerKeyText(Contacts);
        } else {
            landed = false;
        }
    }
    if (!landed) {
        std::fprintf(stderr, "bench_phonebook: the import did not put all %d contacts into the book\n", Contacts);
        return 1;
    }
    print("phonebook.import_200k", ms, "ms");
    rusage children{};
    // RUSAGE_CHILDREN covers the waited-for import processes, and ru_maxrss is the largest
    // resident size among them. It is in kilobytes on Linux, so dividing by 1024 gives megabytes.
    getrusage(RUSAGE_CHILDREN, &children);
    print("phonebook.import_200k.peak_rss", double(children.ru_maxrss) / 1024.0, "MB");
    return 0;
}
