#pragma once

#include <common/userprompts.h>

#include <QDialog>

class QRadioButton;

// The merge question: for each field two saves changed, the value it was,
// theirs and mine, with a choice between the last two. Mine is chosen at
// first; Escape (Go Back) keeps the editor open with everything typed.
class FieldChoiceDialog : public QDialog
{
    Q_OBJECT

public:
    FieldChoiceDialog(const QString &caption, const QString &text, const QList<FieldConflict> &fields,
                      QWidget *parent = nullptr);
    // Per field, true when mine is to be kept.
    QList<bool> keepMine() const;

private:
    QList<QRadioButton *> m_mine;
};
