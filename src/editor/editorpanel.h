#pragma once

#include "editordraft.h"
#include "opportunityform.h"

#include <common/settingsstore.h>
#include <store/opportunityfile.h>
#include <store/phonebook.h>

#include <QFrame>

class DateCombo;
class PickListField;
class PresenceNotice;
class PresenceWatch;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UserPrompts;

// What the editor works with, owned by the app for the whole run.
struct EditorContext {
    OpportunityFile &opportunities;
    PhoneBook &phoneBook;
    CustomerNameCache &names;
    Options &options;
    UserPrompts &prompts;
    const QString &programTitle;
    const QString &dataPath;
    QString &currentCustomerKey;
};

// The editor panel "TransFrameOS": enters a new opportunity or changes one,
// over the list. It tells the app when it opens and closes; the app locks
// the rest of the window and refreshes the list.
class EditorPanel : public QFrame
{
    Q_OBJECT

public:
    EditorPanel(EditorContext context, QWidget *parent = nullptr);

    // Opens on a new opportunity for the customer shown in the selector.
    void OpenEditorNew(const QString &customerText, const QStringList &projectIds);
    // Opens the opportunity of a list row (its "record key|customer key").
    // False, and nothing changes, for a row without a record key or a
    // record that is no longer in the file.
    bool OpenEditorEdit(const QString &rowReference, const QStringList &projectIds);
    void CloseEditor();
    void SaveOpportunity();
    // The History view of the opportunity being edited (Ctrl+H): its changes,
    // and earlier values put back into the fields from there.
    void ShowHistory();
    // A manager's command on a team's server folder: the opportunity being
    // edited goes to another member of the team, chosen from a list.
    void HandOverOpportunity();
    // Tells the server that no opportunity is open here any more (the
    // program ends); the editor itself stays as it is.
    void stopWatching();

    // What is typed and not saved, when the panel is open and anything was
    // changed since it opened.
    std::optional<EditorDraft> draft() const;
    // Opens on a draft kept from an earlier run, its typing in the fields.
    void openDraft(const EditorDraft &draft, const QStringList &projectIds);
    // Opens on the typing kept when the editor was last closed unsaved (by
    // Cancel or Escape); false when none is kept.
    bool reopenDropped(const QStringList &projectIds);

    bool isOpen() const { return isVisible(); }
    bool editorIsNew() const { return m_isNew; }
    QString editRecordKey() const { return m_editRecordKey; }

    // The fields, by their names.
    QLineEdit *phoneList() const { return m_phoneList; }
    // A new opportunity from the list of all prospects: its customer is
    // chosen here, from the telephone book.
    QComboBox *customerChoice() const { return m_customerChoice; }
    QComboBox *projectId() const { return m_projectId; }
    PickListField *status() const { return m_status; }
    PickListField *itemCode() const { return m_itemCode; }
    QLineEdit *qty() const { return m_qty; }
    PickListField *rateField() const { return m_rate; }
    QLineEdit *dollarField() const { return m_dollar; }
    DateCombo *dateField() const { return m_date; }
    QLineEdit *comment() const { return m_comment; }
    QPushButton *historyButton() const { return m_history; }
    QPushButton *handOverButton() const { return m_handOver; }
    // On a team's server folder: whose the opportunity is, and who else has it open.
    QLabel *ownerLabel() const { return m_owner; }
    QLabel *presenceNotice() const;

Q_SIGNALS:
    // About to open: the focus is still where the user was.
    void opening();
    void opened(bool isNew);
    // A record was written to the file.
    void saved();
    // The panel closed; after a save the list wants reading again.
    void closed(bool saved);
    // A status text for a screen reader: what a key did besides typing.
    void told(const QString &text);
    // Typing dropped by Cancel or Escape was kept, for reopenDropped.
    void droppedTypingKept();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildFields();
    void loadLists(const QStringList &projectIds);
    void TransTypeCode();
    void recalcFromPrice();
    OpportunityForm form() const;
    void showForm(const OpportunityForm &form);
    void refuse(const QString &message, QWidget *field);
    // Saves over another user's change: merged field by field from `base`
    // (what the edit started from), asking about fields both changed;
    // `record` gets what was written. None while the user goes back to editing.
    std::optional<int> settleConflict(int result, QString &key, OpportunityRecord &record, OpportunityRecord &base);
    QWidget *fieldWidget(OpportunityForm::Field field) const;
    // Shows the panel under `heading`, named by it for a screen reader.
    void showPanel(const QStringList &projectIds);
    // The owner, the hand-over command and who else has it open, where the
    // opportunities have owners; the record is watched while it is open.
    void showTeam();
    void showOwner(const QString &owner);
    // A save or delete the store refused as another member's, said with the owner's name.
    void refuseNotYours();
    // The customer chooser instead of the fixed customer, when the new
    // opportunity has none yet.
    void showCustomerChoice(bool choosing);
    bool choosingCustomer() const;
    // The chooser's entry for `name`, its key; empty when it names none.
    QString chosenCustomerKey(const QString &name) const;
    // The name the list shows for a customer key; empty when it names none.
    QString customerNameOf(const QString &customerKey) const;

    EditorContext m_context;
    bool m_isNew = false;
    QString m_editRecordKey;
    OpportunityRecord m_buffer;
    QString m_newCustomerText;
    OpportunityForm m_shownForm; // as the panel opened or last showed a record
    // How the next save is recorded in the history: a restore after values
    // were put back from it; empty, an edit.
    QString m_saveKind;

    QLabel *m_caption = nullptr;
    QLineEdit *m_phoneList = nullptr;
    QComboBox *m_customerChoice = nullptr;
    QLabel *m_customerCaption = nullptr;
    QComboBox *m_projectId = nullptr;
    PickListField *m_status = nullptr;
    PickListField *m_itemCode = nullptr;
    QLineEdit *m_qty = nullptr;
    PickListField *m_rate = nullptr;
    QLineEdit *m_dollar = nullptr;
    DateCombo *m_date = nullptr;
    QLineEdit *m_comment = nullptr;
    QPushButton *m_history = nullptr;
    QPushButton *m_handOver = nullptr;
    QLabel *m_owner = nullptr;
    PresenceNotice *m_notice = nullptr;
    PresenceWatch *m_presence = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};
