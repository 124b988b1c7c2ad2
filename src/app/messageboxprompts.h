/*
 * Declares UserPrompts as modal Qt dialogs. Every prompt is parented to the owner widget, so it
 * centres over it and blocks it.
 */
#pragma once

#include <common/userprompts.h>

class QWidget;

// The prompts as modal message boxes over the main window.
class MessageBoxPrompts : public UserPrompts
{
public:
    // The owner may be null at construction and set later via setOwner. With a null owner, dialogs
    // appear without a parent window.
    explicit MessageBoxPrompts(QWidget *owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget *owner) { m_owner = owner; }
    void information(const QString &caption, const QString &text) override;
    void message(const QString &caption, const QString &text) override;
    bool confirm(const QString &caption, const QString &text, bool yesIsDefault) override;
    bool ask(const QString &caption, const QString &text) override;
    // Returns the index of the clicked label. Cancelling yields the last label's index.
    int choose(const QString &caption, const QString &text, const QStringList &buttons) override;
    std::optional<QList<bool>> chooseFieldValues(const QString &caption, const QString &text,
                                                 const QList<FieldConflict> &fields) override;
    std::optional<int> chooseItem(const QString &caption, const QString &label,
                                  const QStringList &items, int current) override;
    std::optional<QString> askText(const QString &caption, const QString &prompt, const QString &preset) override;
    bool choosePrinter(QPrinter &printer) override;
    std::optional<QString> saveFileName(const QString &caption, const QString &suggested, const QString &filter) override;
    std::optional<QString> chooseFolder(const QString &caption, const QString &start) override;
    std::optional<QString> openFileName(const QString &caption, const QString &start, const QString &filter) override;

private:
    // The owner is not owned here. It must outlive every prompt call.
    QWidget *m_owner;
};
