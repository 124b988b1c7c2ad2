#pragma once

#include <QString>

// The program's modal messages, behind one interface so that tests can
// answer them and read what was shown.
class UserPrompts
{
public:
    virtual ~UserPrompts() = default;
    // An information message with an OK button.
    virtual void information(const QString &caption, const QString &text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool confirm(const QString &caption, const QString &text, bool yesIsDefault) = 0;
};
