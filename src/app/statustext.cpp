/*
 * Keeps a status label on one line. sizeHint asks for the width of the whole simplified text, and
 * minimumSizeHint lets the label shrink to three ellipsis widths. paintEvent elides whatever does
 * not fit, and event shows the whole text as a tool tip when it is cut.
 */
#include "statustext.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

StatusText::StatusText(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // It narrows with the window down to its "...", and stays one line high.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString StatusText::oneLine() const
{
    return text().simplified();
}

QSize StatusText::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Margins count twice: the contents margins and margin() on each side.
    return QSize(fontMetrics().horizontalAdvance(oneLine()), fontMetrics().height())
        .grownBy(margins + QMargins(margin(), margin(), margin(), margin()));
}

QSize StatusText::minimumSizeHint() const
{
    const QSize whole = sizeHint();
    return QSize(
        std::min(whole.width(), fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) * 3),
        whole.height());
}

bool StatusText::isCut() const
{
    // Measured against the same width that paintEvent elides to.
    return fontMetrics().horizontalAdvance(oneLine()) > contentsRect().width() - 2 * margin();
}

bool StatusText::event(QEvent *event)
{
    // A tool tip set by the caller is left to QLabel.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isCut())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void StatusText::paintEvent(QPaintEvent *event)
{
    const QString line = oneLine();
    // Whole on one line: the label's own painting, with its selection.
    if (line == text() && !isCut()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(),
                          fontMetrics().elidedText(line, Qt::ElideRight, room.width()),
                          foregroundRole());
}
