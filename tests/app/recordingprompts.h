#pragma once

#include <common/userprompts.h>

#include <QStringList>

// Answers the program's messages in a test and keeps what they said.
class RecordingPrompts : public UserPrompts
{
public:
    void information(const QString &caption, const QString &text) override
    {
        captions << caption;
        messages << text;
    }
    bool confirm(const QString &caption, const QString &text, bool) override
    {
        captions << caption;
        messages << text;
        return answer;
    }

    QStringList captions;
    QStringList messages;
    bool answer = true;
};
