#pragma once

#include <QLabel>

// The editor's line about colleagues who have the same opportunity open. A
// screen reader meets it as an alert, and hears it each time it appears or
// says something new.
class PresenceNotice : public QLabel
{
    Q_OBJECT

public:
    explicit PresenceNotice(QWidget *parent = nullptr);

    // Shows `text` and has it heard; an empty text hides the line.
    void tell(const QString &text);
};
