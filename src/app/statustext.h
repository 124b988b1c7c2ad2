#pragma once

#include <QLabel>

// A text of the status bar on one line: narrower than its text, it ends in
// "..." rather than pushing the bar past the window's edge or growing it a
// line, so the bar keeps one line's height at any width. text() and what a
// screen reader hears stay whole; a cut text shows whole as its tool tip.
class StatusText : public QLabel
{
    Q_OBJECT

public:
    explicit StatusText(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Whether the text shows cut at the width it has now.
    bool isCut() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The text on one line: line breaks and tabs as blanks.
    QString oneLine() const;
};
