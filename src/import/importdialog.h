#pragma once

#include "importer.h"
#include "rejectedrows.h"
#include "tablefile.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

// File > Import Opportunities...: the file, how it is read, the mapping of
// its columns, the mode, a preview of the first rows as they would be
// stored with the counts, every refused row, and the import itself with
// progress and Cancel. The work is the import core's; this only shows it.
class ImportDialog : public QDialog
{
    Q_OBJECT

public:
    ImportDialog(const QString &dataDirectory, QWidget *parent = nullptr);

    // Opens a file without asking (tests, and the browse button).
    void openFile(const QString &path);
    // The import that was made, once the dialog was accepted.
    const ImportOutcome &outcome() const { return m_outcome; }
    // The work the buttons start (tests call them).
    void preview();
    void runImport();

private:
    void browse();
    void reopen();
    void fillMapping(const QStringList &captions);
    ImportOptions options() const;
    void showOutcome(const ImportOutcome &outcome);
    void saveRejected();
    void setBusy(bool busy);
    bool progressed(double done);

    QString m_directory;
    QString m_path;
    std::optional<TableFile> m_table;
    QStringList m_captions;
    RejectedRows m_rejected;
    ImportOutcome m_outcome;
    bool m_cancel = false;
    bool m_busy = false;

    QLineEdit *m_file;
    QComboBox *m_delimiter;
    QComboBox *m_encoding;
    QComboBox *m_sheet;
    QLabel *m_found;
    QTableWidget *m_mapping;
    QComboBox *m_mode;
    QComboBox *m_match;
    QCheckBox *m_addCustomers;
    QCheckBox *m_validOnly;
    QLabel *m_counts;
    QTableWidget *m_preview;
    QListWidget *m_errors;
    QPushButton *m_saveRejected;
    QProgressBar *m_progress;
    QPushButton *m_previewButton;
    QPushButton *m_importButton;
    QPushButton *m_cancelButton;
};
