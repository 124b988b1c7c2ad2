#pragma once

#include "preferences.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class UserPrompts;

// The dialog "Prefs": two behaviours of the editor and the name form of
// customers. Apply stores all four options and closes; Cancel only closes.
class PrefsDialog : public QDialog
{
    Q_OBJECT

public:
    PrefsDialog(SettingsStore &store, Options &options, UserPrompts &prompts,
                const QString &programTitle, QWidget *owner);

    QCheckBox *behavior(int index) const { return m_behavior[index]; }
    QRadioButton *displayOption(int index) const { return m_display[index]; }

    void apply();
    // A button below the options that opens a further page of preferences
    // kept elsewhere (the pipeline's stages, which the folder keeps).
    QPushButton *addPageButton(const QString &caption, const QString &name, std::function<void()> open);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void warnOfRestart();

    SettingsStore &m_store;
    Options &m_options;
    UserPrompts &m_prompts;
    QString m_programTitle;
    QCheckBox *m_behavior[2] = {};
    QLineEdit *m_closedStatuses = nullptr;
    QCheckBox *m_printSubTotals = nullptr;
    QRadioButton *m_display[2] = {};
    bool m_mouseDown = false; // a mouse click on an option warns on its release
};
