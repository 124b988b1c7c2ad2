#pragma once
// What a benchmark of the window's start needs: prompts that answer
// nothing, and a watch for the first paint.
#include <common/userprompts.h>

#include <QEvent>
#include <QObject>

class SilentPrompts : public UserPrompts
{
public:
    void information(const QString &, const QString &) override {}
    bool confirm(const QString &, const QString &, bool) override { return true; }
    std::optional<QString> askText(const QString &, const QString &, const QString &) override { return std::nullopt; }
    bool choosePrinter(QPrinter &) override { return false; }
    std::optional<QString> saveFileName(const QString &, const QString &, const QString &) override { return std::nullopt; }
};

// Notes the first paint of a widget it watches.
struct PaintWatch : QObject {
    bool *painted;
    explicit PaintWatch(bool *flag) : painted(flag) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            *painted = true;
        return false;
    }
};
