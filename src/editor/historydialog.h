#pragma once

#include <QDialog>

#include <functional>

class QAbstractItemModel;
class QLabel;
class QPushButton;
class QTableView;

// A history shown as a table, with the commands that act on its current row
// and Close: the editor's History view and the list of deleted
// opportunities. The dialog only chooses; its owner acts on the choice.
class HistoryDialog : public QDialog
{
    Q_OBJECT

public:
    // `intro` heads the table and names it for a screen reader.
    HistoryDialog(const QString &title, const QString &intro, QAbstractItemModel *model,
                  QWidget *owner);

    // A command for the current row; `allowed` says for which rows it is
    // offered. Its button ends the dialog with it as the choice.
    QPushButton *addCommand(const QString &caption, const QString &name,
                            std::function<bool(int row)> allowed);

    // What was chosen: the command's number in the order added, or -1 for Close.
    int chosenCommand() const { return m_chosen; }
    int chosenRow() const;

    QTableView *table() const { return m_table; }
    // Tells in the heading that there is nothing to list.
    void setEmptyText(const QString &text);

private:
    void updateCommands();

    QLabel *m_intro = nullptr;
    QTableView *m_table = nullptr;
    QList<QPushButton *> m_commands;
    QList<std::function<bool(int)>> m_allowed;
    QPushButton *m_close = nullptr;
    int m_chosen = -1;
};
