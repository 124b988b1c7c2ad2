/*
 * Answers the UserPrompts calls with modal Qt dialogs, each parented to m_owner. Every method
 * blocks until its dialog closes. It then maps the outcome to a bool, a button index or an
 * optional. For the optional-returning prompts, nullopt means the user cancelled or nothing usable
 * was picked.
 */
#include "messageboxprompts.h"

#include "fieldchoicedialog.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

void MessageBoxPrompts::information(const QString &caption, const QString &text)
{
    QMessageBox::information(m_owner, caption, text);
}

void MessageBoxPrompts::message(const QString &caption, const QString &text)
{
    // There is no icon and only an OK button, so the result is ignored.
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, m_owner);
    box.exec();
}

bool MessageBoxPrompts::ask(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, m_owner);
    // Enter accepts, so Enter answers Yes.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

bool MessageBoxPrompts::confirm(const QString &caption, const QString &text, bool yesIsDefault)
{
    // The caller picks which button Enter presses, for example No on a destructive question.
    return QMessageBox::question(m_owner, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 yesIsDefault ? QMessageBox::Yes : QMessageBox::No)
           == QMessageBox::Yes;
}

int MessageBoxPrompts::choose(const QString &caption, const QString &text, const QStringList &buttons)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, m_owner);
    QList<QAbstractButton *> made;
    // Only the last button gets RejectRole, so it serves as the cancel choice. All earlier buttons
    // accept.
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const bool last = i == buttons.size() - 1;
        made << box.addButton(buttons[i], last ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    }
    if (!made.isEmpty()) {
        // addButton with a text makes push buttons, so the cast finds one. The first button is the
        // default and the last answers Escape.
        box.setDefaultButton(qobject_cast<QPushButton *>(made.first()));
        box.setEscapeButton(made.last());
    }
    box.exec();
    const qsizetype chosen = made.indexOf(box.clickedButton());
    // If no listed button was clicked, the result is the last index. For example, with {Save,
    // Discard, Cancel} the result is 2. An empty list gives -1.
    return chosen < 0 ? int(buttons.size()) - 1 : int(chosen);
}

std::optional<QList<bool>> MessageBoxPrompts::chooseFieldValues(const QString &caption, const QString &text,
                                                                const QList<FieldConflict> &fields)
{
    FieldChoiceDialog dialog(caption, text, fields, m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.keepMine();
}

std::optional<int> MessageBoxPrompts::chooseItem(const QString &caption, const QString &label,
                                                 const QStringList &items, int current)
{
    QInputDialog dialog(m_owner);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    // A list, not a closed combo box: every item is read and reached with
    // the arrow keys, Enter takes the marked one.
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // An out-of-range current index leaves the dialog's own preselection in place.
    if (current >= 0 && current < items.size())
        dialog.setTextValue(items[current]);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The pick is found by its text, so duplicate texts resolve to the first match.
    const qsizetype chosen = items.indexOf(dialog.textValue());
    if (chosen < 0)
        return std::nullopt;
    return int(chosen);
}

std::optional<QString> MessageBoxPrompts::askText(const QString &caption, const QString &prompt, const QString &preset)
{
    bool ok = false;
    // ok is false only on cancel. Accepting an empty field returns an empty string, not nullopt.
    const QString text = QInputDialog::getText(m_owner, caption, prompt, QLineEdit::Normal, preset, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

bool MessageBoxPrompts::choosePrinter(QPrinter &printer)
{
    QPrintDialog dialog(&printer, m_owner);
    // On accept, the dialog writes the user's choices into printer.
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> MessageBoxPrompts::saveFileName(const QString &caption, const QString &suggested,
                                                      const QString &filter)
{
    const QString path = QFileDialog::getSaveFileName(m_owner, caption, suggested, filter);
    // The file dialog returns an empty path on cancel, which maps to nullopt.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> MessageBoxPrompts::chooseFolder(const QString &caption, const QString &start)
{
    const QString path = QFileDialog::getExistingDirectory(m_owner, caption, start);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> MessageBoxPrompts::openFileName(const QString &caption, const QString &start,
                                                      const QString &filter)
{
    const QString path = QFileDialog::getOpenFileName(m_owner, caption, start, filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}
