/*
 * Builds the merge dialog: one group box per conflicting field, holding the old value as a label
 * and a pair of radio buttons (theirs, then mine), all in a scroll area with Save and Go Back
 * below. Each mine button is kept in m_mine in field order, so keepMine answers one flag per field
 * at the same index as the list passed in.
 */
#include "fieldchoicedialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// An empty value reads as such, not as nothing at all.
QString shown(const QString &value)
{
    return value.isEmpty() ? FieldChoiceDialog::tr("(empty)") : value;
}

} // namespace

FieldChoiceDialog::FieldChoiceDialog(const QString &caption, const QString &text,
                                     const QList<FieldConflict> &fields, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FieldChoice"));
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(text, this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *choices = new QWidget;
    auto *choiceLayout = new QVBoxLayout(choices);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    for (const FieldConflict &field : fields) {
        // The two radio buttons share this group as parent, so Qt's auto-exclusion makes them one
        // choice per field.
        auto *group = new QGroupBox(field.field, choices);
        const QString was = tr("It was: %1").arg(shown(field.was));
        // The old value also goes into the description, so a screen reader hears it with the
        // group's caption.
        group->setAccessibleDescription(was);
        auto *groupLayout = new QVBoxLayout(group);
        groupLayout->addWidget(new QLabel(was, group));
        // The name of whoever changed theirs is added only when the conflict carries one.
        const QString theirsText = field.theirsBy.isEmpty()
                                       ? tr("Keep theirs: %1").arg(shown(field.theirs))
                                       : tr("Keep theirs: %1 (changed by %2)").arg(shown(field.theirs), field.theirsBy);
        auto *theirs = new QRadioButton(theirsText, group);
        auto *mine = new QRadioButton(tr("Keep mine: %1").arg(shown(field.mine)), group);
        mine->setChecked(true);
        groupLayout->addWidget(theirs);
        groupLayout->addWidget(mine);
        choiceLayout->addWidget(group);
        m_mine << mine;
    }
    choiceLayout->addStretch();
    // Many fields scroll rather than growing the dialog past the screen.
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(choices);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As big as the choices, up to a size that leaves the screen usable.
    const QSize wanted = choices->sizeHint();
    // The width is the choices plus a vertical scroll bar, at most 800; the height is at most 480.
    // Choices of 500 by 900 pixels get a minimum height of 480, and the rest scrolls.
    scroll->setMinimumSize(qMin(wanted.width() + scroll->verticalScrollBar()->sizeHint().width(), 800),
                           qMin(wanted.height(), 480));
    layout->addWidget(scroll);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(tr("&Save"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("&Go Back"), QDialogButtonBox::RejectRole);
    save->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // With no fields there is no button to focus.
    if (!m_mine.isEmpty())
        m_mine.first()->setFocus();
}

QList<bool> FieldChoiceDialog::keepMine() const
{
    QList<bool> keep;
    for (const QRadioButton *mine : m_mine)
        keep << mine->isChecked();
    return keep;
}
