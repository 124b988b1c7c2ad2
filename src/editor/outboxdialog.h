#pragma once

#include "historytexts.h"

#include <QDialog>

#include <memory>

class MirrorStore;
class QLabel;
class QPushButton;
class QTreeWidget;
struct MirrorStatus;
struct OutboxChange;

// What a server folder's window has not yet got onto the server: the
// changes waiting for it, and those it could not take as they were (a
// colleague changed the same field, or deleted the record). A waiting change
// may be discarded; a refused one is answered field by field, one at a time.
class OutboxDialog : public QDialog
{
    Q_OBJECT

public:
    // `nameOf` names a customer key, as the list does.
    OutboxDialog(std::shared_ptr<MirrorStore> mirror, FieldTexts::NameOf nameOf = {}, QWidget *parent = nullptr);

    // The status bar's text for a mirror's state; empty where there is nothing to say.
    static QString statusText(const MirrorStatus &status);

private:
    static QString copyingText(const MirrorStatus &status);
    void fill();
    void discardCurrent();
    void answerCurrent();
    void updateButtons();
    // The opportunity a change is about, as its customer and item.
    QString recordText(const OutboxChange &change) const;

    std::shared_ptr<MirrorStore> m_mirror;
    FieldTexts::NameOf m_nameOf;
    QTreeWidget *m_list = nullptr;
    QLabel *m_state = nullptr;
    QPushButton *m_discard = nullptr;
    QPushButton *m_answer = nullptr;
};
