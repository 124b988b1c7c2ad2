#include "messageboxprompts.h"

#include <QMessageBox>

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
