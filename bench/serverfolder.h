#pragma once

#include <list/gridmodel.h>
#include <list/listquery.h>
#include <list/sorting.h>
#include <store/server/serverconfig.h>

#include <QDir>
#include <QSettings>
#include <QString>

#include <poll.h>

#include <cstdio>

// A data folder on the server that `connection` names (by default the one
// QUILLMARK_BENCH_SERVER names), its tables in `schema`.
inline QString makeServerFolder(const QString &root, const QString &name, const QString &schema,
                                const QString &extra = {},
                                const QString &connection = qEnvironmentVariable("QUILLMARK_BENCH_SERVER"))
{
    const QString dir = QDir(root).filePath(name);
    QDir().mkpath(dir);
    QSettings conf(QDir(dir).filePath(ServerConfig::fileName()), QSettings::IniFormat);
    conf.setValue(QStringLiteral("Server/connection"), connection + extra);
    conf.setValue(QStringLiteral("Server/schema"), schema);
    return dir;
}

// A window's list of all opportunities, filled and caught up as the window does.
struct Refresh {
    OpportunityFile file;
    PhoneBook book;
    CustomerNameCache cache;
    ListCache listCache;
    GridModel grid;
    ListFilter filter;
    explicit Refresh(const QString &dir)
    {
        file.open(QDir(dir).filePath(OpportunityFile::fileName()));
        book.open(QDir(dir).filePath(PhoneBook::fileName()));
        filter.dateMode = ListFilter::AllDates;
    }
    void run()
    {
        ListSources sources{file, book, QStringLiteral("LF"), cache};
        sources.cache = &listCache;
        FillOpportunityList(grid, sources, QStringLiteral("*.*"), filter.projectFilterText, filter);
        SortThem(grid, SortAscending);
    }
    void catchUp()
    {
        ListSources sources{file, book, QStringLiteral("LF"), cache};
        sources.cache = &listCache;
        const CatchUp caught = CatchUpOpportunityList(grid, sources, QStringLiteral("*.*"), filter, QString());
        if (caught == CatchUp::Refill)
            std::fprintf(stderr, "the list was not caught up row by row (%d)\n", int(caught));
    }
    bool shows(const QString &key, const QString &item) const
    {
        for (int row = 1; row < grid.gridRowCount() - 1; ++row) {
            // The row's reference is "record key|customer key".
            if (grid.cellText(row, GridModel::RecordRef).section(u'|', 0, 0) == key)
                return grid.cellText(row, GridModel::Item) == item;
        }
        return false;
    }
    // What the window's socket notifier does: wait for the server's word.
    void waitForNotification(int timeoutMs)
    {
        pollfd fd{file.changeSocket(), POLLIN, 0};
        ::poll(&fd, 1, timeoutMs);
    }
};
