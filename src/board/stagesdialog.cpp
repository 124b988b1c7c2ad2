/*
 * Edits the pipeline stages as a four-column table with one row per stage. The status is editable
 * item text; the probability, closing kind and stale days are spin box and combo box cell widgets.
 * The constructor fills the rows through addRow and wires the Add, Remove, Up and Down buttons.
 * settings() reads every row back into a normalised StageSettings, and moveRow swaps two stages by
 * rebuilding all rows from that result. In read-only mode the buttons and editing are off and only
 * Close is offered.
 */
#include "stagesdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Column indexes of the table; addRow and settings() both rely on this order.
enum Column { StatusColumn, ProbabilityColumn, ClosingColumn, StaleColumn };
}

StagesDialog::StagesDialog(const StageSettings &settings, bool readOnly, QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmStages"));
    setWindowTitle(tr("Pipeline Stages"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("&Stages in the order of the board's columns:"), this);
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("tblStages"));
    m_table->setHorizontalHeaderLabels({tr("Sales Status"), tr("Probability %"), tr("Closes as"), tr("Stale after days")});
    m_table->horizontalHeader()->setSectionResizeMode(StatusColumn, QHeaderView::Stretch);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the buttons instead of stepping through the cells.
    m_table->setTabKeyNavigation(false);
    label->setBuddy(m_table);
    layout->addWidget(label);
    layout->addWidget(m_table, 1);
    for (const Stage &stage : settings.stages)
        addRow(stage);

    auto *buttons = new QHBoxLayout;
    auto button = [&](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // In read-only mode every button is disabled, so rows can be neither added, removed nor
        // reordered.
        b->setEnabled(!readOnly);
        buttons->addWidget(b);
        return b;
    };
    connect(button(tr("&Add"), "btnStageAdd"), &QPushButton::clicked, this, [this] {
        // The new row starts with a placeholder status and the Stage defaults, and its status cell
        // opens for editing at once.
        addRow(Stage{tr("New status")});
        m_table->setCurrentCell(m_table->rowCount() - 1, StatusColumn);
        m_table->editItem(m_table->currentItem());
    });
    connect(button(tr("&Remove"), "btnStageRemove"), &QPushButton::clicked, this, [this] {
        if (m_table->currentRow() >= 0)
            m_table->removeRow(m_table->currentRow());
    });
    connect(button(tr("&Up"), "btnStageUp"), &QPushButton::clicked, this, [this] { moveRow(-1); });
    connect(button(tr("&Down"), "btnStageDown"), &QPushButton::clicked, this, [this] { moveRow(1); });
    buttons->addStretch();
    layout->addLayout(buttons);
    if (readOnly)
        layout->addWidget(new QLabel(tr("Only those who may write to this folder may change its stages."), this));
    auto *box = new QDialogButtonBox(readOnly ? QDialogButtonBox::Close : QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                     this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    // Only a read-only dialog with no rows disables the table; a read-only one with rows stays
    // enabled so the rows can still be browsed.
    m_table->setEnabled(!readOnly || m_table->rowCount() > 0);
    m_table->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                      : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                            | QAbstractItemView::AnyKeyPressed);
    resize(560, 380);
}

void StagesDialog::addRow(const Stage &stage)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, StatusColumn, new QTableWidgetItem(stage.status));
    auto *probability = new QSpinBox(m_table);
    probability->setRange(0, 100);
    probability->setSuffix(QStringLiteral(" %"));
    probability->setValue(stage.probability);
    // Accessible names take the status as it was when the row was built; later edits to the status
    // text do not rename them.
    probability->setAccessibleName(tr("Probability of %1").arg(stage.status));
    m_table->setCellWidget(row, ProbabilityColumn, probability);
    auto *closing = new QComboBox(m_table);
    // The items follow the order of Stage::Closing (Open 0, Won 1, Lost 2), so the enum value
    // serves as the index in both directions.
    closing->addItems({tr("Open"), tr("Won"), tr("Lost")});
    closing->setCurrentIndex(int(stage.closing));
    closing->setAccessibleName(tr("%1 closes as").arg(stage.status));
    m_table->setCellWidget(row, ClosingColumn, closing);
    auto *stale = new QSpinBox(m_table);
    stale->setRange(0, 9999);
    // A value of 0 shows as the special text, matching staleDays 0 meaning never stale.
    stale->setSpecialValueText(tr("never"));
    stale->setValue(stage.staleDays);
    stale->setAccessibleName(tr("%1 stale after days").arg(stage.status));
    m_table->setCellWidget(row, StaleColumn, stale);
}

StageSettings StagesDialog::settings() const
{
    StageSettings settings;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        Stage stage;
        // A row without an item gives an empty status, which normalise below drops.
        stage.status = m_table->item(row, StatusColumn) ? m_table->item(row, StatusColumn)->text() : QString();
        // These casts rely on addRow having put these widget types in every row.
        stage.probability = static_cast<QSpinBox *>(m_table->cellWidget(row, ProbabilityColumn))->value();
        stage.closing = Stage::Closing(static_cast<QComboBox *>(m_table->cellWidget(row, ClosingColumn))->currentIndex());
        stage.staleDays = static_cast<QSpinBox *>(m_table->cellWidget(row, StaleColumn))->value();
        settings.stages.push_back(stage);
    }
    settings.normalise();
    return settings;
}

void StagesDialog::moveRow(int by)
{
    const int row = m_table->currentRow();
    const int to = row + by;
    // Example: Down on row 2 of four rows gives to = 3; Up on row 0 or Down on the last row does
    // nothing.
    if (row < 0 || to < 0 || to >= m_table->rowCount())
        return;
    StageSettings all = settings();
    // settings() drops blank rows; rebuilt from what it kept.
    if (int(all.stages.size()) != m_table->rowCount())
        return;
    std::swap(all.stages[size_t(row)], all.stages[size_t(to)]);
    // All rows are rebuilt from the normalised list, so statuses come back trimmed and the cursor
    // follows the moved row to its new place.
    m_table->setRowCount(0);
    for (const Stage &stage : all.stages)
        addRow(stage);
    m_table->setCurrentCell(to, StatusColumn);
}
