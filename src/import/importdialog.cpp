/*
 * Builds the import dialog and leads the user through it. A chosen file is opened by
 * OpenTableFile, its first row becomes the captions that fill the column mapping, and each change
 * of delimiter, encoding or sheet reopens the file and previews again. Preview and Import both
 * hand the table, the options read off the widgets and the rejected-row list to an Importer, whose
 * progress callback moves the bar and processes events so that Cancel can set m_cancel during the
 * work. showOutcome turns the outcome into counts, preview rows and the error list, and setBusy
 * enables the buttons only when a table with captions is loaded and no work runs.
 */
#include "importdialog.h"

#include <common/dateformats.h>
#include <common/daynumber.h>
#include <common/money.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// Mappings are stored under the captions' signature, so files whose captions give the same
// signature are offered the same saved mapping.
QString settingsKey(const QStringList &captions)
{
    return QStringLiteral("Import/Mapping/") + ImportMapping::signature(captions);
}

QComboBox *labelledCombo(const QString &caption, QFormLayout *form, const char *name)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QLatin1String(name));
    auto *label = new QLabel(caption);
    label->setBuddy(combo);
    // The accessible name drops the mnemonic marker and the colon: "&Delimiter:" is read out as
    // "Delimiter".
    combo->setAccessibleName(QString(caption).remove(u'&').remove(u':'));
    form->addRow(label, combo);
    return combo;
}

} // namespace

ImportDialog::ImportDialog(const QString &dataDirectory, QWidget *parent)
    : QDialog(parent), m_directory(dataDirectory)
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(tr("Import Opportunities"));
    auto *layout = new QVBoxLayout(this);

    auto *fileRow = new QHBoxLayout;
    auto *fileLabel = new QLabel(tr("&File:"));
    m_file = new QLineEdit;
    m_file->setObjectName(QStringLiteral("ImportFile"));
    m_file->setReadOnly(true);
    m_file->setAccessibleName(tr("File"));
    fileLabel->setBuddy(m_file);
    auto *browse = new QPushButton(tr("&Browse..."));
    browse->setObjectName(QStringLiteral("ImportBrowse"));
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);

    auto *reading = new QFormLayout;
    m_delimiter = labelledCombo(tr("&Delimiter:"), reading, "ImportDelimiter");
    // Each entry carries its delimiter character as data; openFile selects the detected one with
    // findData and reopen reads it back with currentData.
    m_delimiter->addItem(tr("Comma"), QChar(u','));
    m_delimiter->addItem(tr("Semicolon"), QChar(u';'));
    m_delimiter->addItem(tr("Tab"), QChar(u'\t'));
    m_encoding = labelledCombo(tr("E&ncoding:"), reading, "ImportEncoding");
    // Each entry's data is the encoding's enum value as an int, which openFile matches against the
    // reader's encoding and reopen casts back.
    for (const CsvReader::Encoding e :
         {CsvReader::Encoding::Utf8, CsvReader::Encoding::Utf16LE, CsvReader::Encoding::Utf16BE,
          CsvReader::Encoding::Windows1252})
        m_encoding->addItem(CsvReader::encodingName(e), int(e));
    m_sheet = labelledCombo(tr("S&heet:"), reading, "ImportSheet");
    m_found = new QLabel;
    m_found->setObjectName(QStringLiteral("ImportFound"));
    reading->addRow(tr("Read as:"), m_found);
    layout->addLayout(reading);

    auto *mappingLabel = new QLabel(tr("Columns and the fields they fill:"));
    m_mapping = new QTableWidget(0, 2);
    m_mapping->setObjectName(QStringLiteral("ImportMapping"));
    m_mapping->setAccessibleName(tr("Columns and the fields they fill"));
    m_mapping->setHorizontalHeaderLabels({tr("Column"), tr("Field")});
    m_mapping->horizontalHeader()->setStretchLastSection(true);
    m_mapping->verticalHeader()->hide();
    mappingLabel->setBuddy(m_mapping);
    layout->addWidget(mappingLabel);
    layout->addWidget(m_mapping, 1);

    auto *how = new QFormLayout;
    m_mode = labelledCombo(tr("&Mode:"), how, "ImportMode");
    // Each mode and match entry holds its enum value as an int, which options() casts back.
    m_mode->addItem(tr("Add every row as a new opportunity"), int(ImportOptions::Mode::Add));
    m_mode->addItem(tr("Update the matching opportunities, add the rest"),
                    int(ImportOptions::Mode::AddOrUpdate));
    m_mode->addItem(tr("Update the matching opportunities only"),
                    int(ImportOptions::Mode::UpdateOnly));
    m_match = labelledCombo(tr("Match &on:"), how, "ImportMatch");
    m_match->addItem(tr("Record key"), int(ImportOptions::Match::RecordKey));
    m_match->addItem(tr("Customer, item and date"), int(ImportOptions::Match::CustomerItemDate));
    layout->addLayout(how);
    m_addCustomers = new QCheckBox(tr("&Add customers the telephone book lacks"));
    m_addCustomers->setObjectName(QStringLiteral("ImportAddCustomers"));
    m_validOnly = new QCheckBox(tr("Import the &valid rows when some have errors"));
    m_validOnly->setObjectName(QStringLiteral("ImportValidOnly"));
    layout->addWidget(m_addCustomers);
    layout->addWidget(m_validOnly);

    m_counts = new QLabel;
    m_counts->setObjectName(QStringLiteral("ImportCounts"));
    m_counts->setWordWrap(true);
    layout->addWidget(m_counts);
    auto *previewLabel = new QLabel(tr("The first rows as they would be stored:"));
    // Eleven columns, one for each of the texts showOutcome builds for a preview row.
    m_preview = new QTableWidget(0, 11);
    m_preview->setObjectName(QStringLiteral("ImportPreview"));
    m_preview->setAccessibleName(tr("The first rows as they would be stored"));
    m_preview->setHorizontalHeaderLabels(
        {tr("Row"), tr("Action"), tr("Customer/Prospect"), tr("Project Id"), tr("Status"),
         tr("Date"), tr("Item"), tr("Comments"), tr("Qty"), tr("Unit Price"), tr("Item Total")});
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->verticalHeader()->hide();
    previewLabel->setBuddy(m_preview);
    layout->addWidget(previewLabel);
    layout->addWidget(m_preview, 2);

    auto *errorsLabel = new QLabel(tr("&Rows with errors:"));
    m_errors = new QListWidget;
    m_errors->setObjectName(QStringLiteral("ImportErrors"));
    m_errors->setAccessibleName(tr("Rows with errors"));
    errorsLabel->setBuddy(m_errors);
    layout->addWidget(errorsLabel);
    layout->addWidget(m_errors, 1);

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("ImportProgress"));
    m_progress->setAccessibleName(tr("Progress"));
    // A range of 0 to 1000 gives the bar steps of a tenth of a percent; progressed scales the
    // importer's fraction onto it.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    layout->addWidget(m_progress);

    auto *buttons = new QDialogButtonBox;
    m_previewButton = buttons->addButton(tr("&Preview"), QDialogButtonBox::ActionRole);
    m_previewButton->setObjectName(QStringLiteral("ImportPreviewButton"));
    m_saveRejected = buttons->addButton(tr("&Save Rejected Rows..."), QDialogButtonBox::ActionRole);
    m_saveRejected->setObjectName(QStringLiteral("ImportSaveRejected"));
    m_importButton = buttons->addButton(tr("&Import"), QDialogButtonBox::AcceptRole);
    m_importButton->setObjectName(QStringLiteral("ImportRun"));
    m_cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    m_cancelButton->setObjectName(QStringLiteral("ImportCancel"));
    layout->addWidget(buttons);

    connect(browse, &QPushButton::clicked, this, &ImportDialog::browse);
    connect(m_delimiter, &QComboBox::activated, this, &ImportDialog::reopen);
    connect(m_encoding, &QComboBox::activated, this, &ImportDialog::reopen);
    connect(m_sheet, &QComboBox::activated, this, &ImportDialog::reopen);
    connect(m_previewButton, &QPushButton::clicked, this, &ImportDialog::preview);
    connect(m_importButton, &QPushButton::clicked, this, &ImportDialog::runImport);
    connect(m_saveRejected, &QPushButton::clicked, this, &ImportDialog::saveRejected);
    // While a preview or import runs, Cancel only raises the flag that progressed reports back to
    // the importer; otherwise it closes the dialog.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (m_busy)
            m_cancel = true; // the import stops and writes nothing
        else
            reject();
    });
    // No file is loaded yet, so this leaves Preview, Import and Save Rejected disabled.
    setBusy(false);
    resize(820, 720);
}

void ImportDialog::browse()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Import Opportunities"), QString(),
                                     tr("Tables (*.csv *.txt *.tsv *.xlsx *.ods);;All files (*)"));
    // An empty path means the file dialog was cancelled, and the loaded file stays as it was.
    if (!path.isEmpty())
        openFile(path);
}

void ImportDialog::openFile(const QString &path)
{
    m_path = path;
    m_file->setText(QDir::toNativeSeparators(path));
    QString error;
    // An empty choice lets OpenTableFile find the delimiter, encoding or sheet itself; openFile
    // then copies what was found into the combos.
    m_table = OpenTableFile(path, {}, error);
    // On failure the reason shows where the description would, and the mapping is emptied; with no
    // captions setBusy leaves Preview and Import disabled.
    if (!m_table) {
        m_found->setText(error);
        m_captions.clear();
        fillMapping({});
        setBusy(false);
        return;
    }
    // Only a CSV source carries a CSV reader: delimiter and encoding apply to it alone, the sheet
    // list only to other tables.
    const bool csv = m_table->csv != nullptr;
    m_delimiter->setEnabled(csv);
    m_encoding->setEnabled(csv);
    m_sheet->setEnabled(!csv);
    m_sheet->clear();
    m_sheet->addItems(m_table->sheets);
    m_sheet->setCurrentText(m_table->sheet);
    if (csv) {
        m_delimiter->setCurrentIndex(m_delimiter->findData(m_table->csv->delimiter()));
        m_encoding->setCurrentIndex(m_encoding->findData(int(m_table->csv->encoding())));
    }
    // reopen reads the file again with what the combos now show and takes its captions; for a
    // freshly opened file that is the detected choice.
    reopen();
}

// Reads the file again as chosen, and its captions.
void ImportDialog::reopen()
{
    // The combos can be activated before any file is chosen; with no path there is nothing to
    // read.
    if (m_path.isEmpty())
        return;
    TableChoice choice;
    // The previously opened table decides which choice applies, so a CSV file stays read as CSV
    // while its delimiter or encoding changes.
    if (m_table && m_table->csv) {
        choice.delimiter = m_delimiter->currentData().toChar();
        choice.encoding = CsvReader::Encoding(m_encoding->currentData().toInt());
    } else {
        choice.sheet = m_sheet->currentText();
    }
    QString error;
    m_table = OpenTableFile(m_path, choice, error);
    QStringList captions;
    // A file that opens but yields no first row is reported with the table's own error; a file
    // that does not open, with the open error.
    if (!m_table || !m_table->table->next(captions)) {
        m_found->setText(m_table ? m_table->table->error() : error);
        fillMapping({});
        setBusy(false);
        return;
    }
    m_found->setText(m_table->description());
    fillMapping(captions);
    // Each successful reopen previews at once, so the counts follow every change of how the file
    // is read.
    preview();
}

void ImportDialog::fillMapping(const QStringList &captions)
{
    m_captions = captions;
    // A mapping saved for these captions is read first, given the column count; when that gives an
    // empty list, the mapping is guessed from the captions.
    QList<ImportField> mapping = ImportMapping::fromText(
        QSettings().value(settingsKey(captions)).toString(), captions.size());
    if (mapping.isEmpty())
        mapping = ImportMapping::fromCaptions(captions);
    m_mapping->setRowCount(int(captions.size()));
    for (int row = 0; row < captions.size(); ++row) {
        auto *caption = new QTableWidgetItem(captions.at(row));
        caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_mapping->setItem(row, 0, caption);
        // The fields are added in enum order, so an item's index equals its field value, which
        // setCurrentIndex relies on; a row past the mapping's end gets the default value, the
        // first field.
        auto *field = new QComboBox;
        for (int f = 0; f < ImportMapping::FieldCount; ++f)
            field->addItem(ImportMapping::fieldCaption(ImportField(f)), f);
        field->setCurrentIndex(int(mapping.value(row)));
        field->setAccessibleName(tr("Field for the column %1").arg(captions.at(row)));
        m_mapping->setCellWidget(row, 1, field);
    }
    m_mapping->resizeColumnToContents(0);
}

ImportOptions ImportDialog::options() const
{
    ImportOptions o;
    // Each combo's data is cast back into its enum.
    o.mode = ImportOptions::Mode(m_mode->currentData().toInt());
    o.match = ImportOptions::Match(m_match->currentData().toInt());
    o.addMissingCustomers = m_addCustomers->isChecked();
    o.skipErrorRows = m_validOnly->isChecked();
    o.fileName = QFileInfo(m_path).fileName();
    // One field for each mapping row, in column order; the cast holds because fillMapping puts a
    // QComboBox in column 1 of every row.
    for (int row = 0; row < m_mapping->rowCount(); ++row)
        o.mapping.append(ImportField(
            static_cast<QComboBox *>(m_mapping->cellWidget(row, 1))->currentData().toInt()));
    return o;
}

bool ImportDialog::progressed(double done)
{
    // done is a fraction of the work: 0.25 sets the bar to 250 of 1000.
    m_progress->setValue(int(done * 1000));
    // Processing events here is what lets a Cancel click run during the work; returning false
    // tells the importer to stop.
    QCoreApplication::processEvents();
    return !m_cancel;
}

void ImportDialog::setBusy(bool busy)
{
    m_busy = busy;
    // Preview and Import need a loaded table with captions and no work running; Save Rejected
    // needs at least one rejected row; the mapping is locked while work runs.
    const bool ready = !busy && m_table.has_value() && !m_captions.isEmpty();
    m_previewButton->setEnabled(ready);
    m_importButton->setEnabled(ready);
    m_saveRejected->setEnabled(!busy && m_rejected.count() > 0);
    m_mapping->setEnabled(!busy);
}

void ImportDialog::preview()
{
    if (!m_table)
        return;
    // The flag is cleared for each run, so a Cancel that ended an earlier run does not stop this
    // one.
    setBusy(true);
    m_cancel = false;
    Importer importer(m_directory);
    importer.progress = [this](double done) { return progressed(done); };
    // m_rejected is passed to the importer, which fills it; the error list and Save Rejected read
    // it afterwards.
    const ImportOutcome outcome = importer.preview(*m_table->table, options(), &m_rejected);
    setBusy(false);
    showOutcome(outcome);
}

void ImportDialog::showOutcome(const ImportOutcome &outcome)
{
    // %L formats each count with the locale's digit grouping.
    QString counts = tr("New: %L1   Updated: %L2   Unchanged: %L3   Errors: %L4")
                         .arg(outcome.counts.added)
                         .arg(outcome.counts.updated)
                         .arg(outcome.counts.unchanged)
                         .arg(outcome.counts.errors);
    // A cancelled outcome replaces the counts with its note, as nothing was written; an error is
    // added below the counts instead.
    if (outcome.cancelled)
        counts = tr("Cancelled: nothing was written.");
    else if (!outcome.error.isEmpty())
        counts += u'\n' + outcome.error;
    if (!outcome.dateNote.isEmpty())
        counts += u'\n' + outcome.dateNote;
    m_counts->setText(counts);
    m_preview->setRowCount(int(outcome.preview.size()));
    // The action's value indexes this list; value() gives an empty text for an index past its end.
    const QStringList actions{tr("new"), tr("update"), tr("unchanged")};
    for (int row = 0; row < outcome.preview.size(); ++row) {
        const ImportPreviewRow &p = outcome.preview.at(row);
        // The stored sale date is shown in the short date format when it parses as a day number,
        // else as it is stored.
        const std::optional<qint64> day = DayNumber::parse(p.record.saleDate);
        const QStringList texts{QString::number(p.row),
                                actions.value(p.action),
                                p.customerName,
                                p.record.projectId,
                                p.record.salesStatus,
                                day ? DateFormats::shortDate(DayNumber::toDate(*day))
                                    : p.record.saleDate,
                                p.record.itemSold,
                                p.record.commentText,
                                p.record.quantity,
                                Money::formatPlain(p.record.unitPrice),
                                Money::formatCurrency(p.record.itemAmount)};
        for (int column = 0; column < texts.size(); ++column)
            m_preview->setItem(row, column, new QTableWidgetItem(texts.at(column)));
    }
    m_errors->clear();
    for (const RejectedRows::Row &r : m_rejected.rows())
        m_errors->addItem(tr("Row %L1: %2").arg(r.row).arg(r.reason));
    // The bar is full only after success; a failed or cancelled outcome resets it.
    m_progress->setValue(outcome.ok ? 1000 : 0);
    // Runs again here because m_rejected may now hold rows, which enables Save Rejected.
    setBusy(false);
}

void ImportDialog::runImport()
{
    // Import needs an open table, as Preview does.
    if (!m_table)
        return;
    // The mapping is offered again for the next file with these columns.
    const ImportOptions chosen = options();
    // The mapping is saved before the run, so it is remembered even when the import fails or is
    // cancelled.
    QSettings().setValue(settingsKey(m_captions), ImportMapping::toText(chosen.mapping));
    setBusy(true);
    m_cancel = false;
    Importer importer(m_directory);
    importer.progress = [this](double done) { return progressed(done); };
    // The same rejected list is refilled, so the error list shows this run's refusals.
    const ImportOutcome outcome = importer.run(*m_table->table, chosen, &m_rejected);
    showOutcome(outcome);
    // On success the outcome is kept for outcome() and the dialog closes; otherwise it stays open
    // showing the counts and the error.
    if (outcome.ok) {
        m_outcome = outcome;
        accept();
    }
}

void ImportDialog::saveRejected()
{
    // The suggested name adds a translated suffix to the source's base name: "orders.csv" suggests
    // "orders-rejected.csv".
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Save Rejected Rows"), QFileInfo(m_path).completeBaseName() + tr("-rejected.csv"),
        tr("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    QString error;
    // A failed save only shows the reason from RejectedRows::save in a warning.
    if (!m_rejected.save(path, error))
        QMessageBox::warning(this, windowTitle(), tr("The file could not be saved: %1").arg(error));
}
