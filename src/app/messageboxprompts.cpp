#include "messageboxprompts.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

void MessageBoxPrompts::information(const QString &caption, const QString &text)
{
    QMessageBox::information(m_owner, caption, text);
}

bool MessageBoxPrompts::confirm(const QString &caption, const QString &text, bool yesIsDefault)
{
    return QMessageBox::question(m_owner, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 yesIsDefault ? QMessageBox::Yes : QMessageBox::No)
           == QMessageBox::Yes;
}

std::optional<QString> MessageBoxPrompts::askText(const QString &caption, const QString &prompt, const QString &preset)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_owner, caption, prompt, QLineEdit::Normal, preset, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

bool MessageBoxPrompts::choosePrinter(QPrinter &printer)
{
    QPrintDialog dialog(&printer, m_owner);
    return dialog.exec() == QDialog::Accepted;
}
