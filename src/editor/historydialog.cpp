#include "historydialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

HistoryDialog::HistoryDialog(const QString &title, const QString &intro, QAbstractItemModel *model,
                             QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(title);
    setModal(true);
    if (owner)
        setWindowIcon(owner->windowIcon());

    m_intro = new QLabel(intro, this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("HistoryTable"));
    m_table->setModel(model);
    // The heading names the table; a reader hears it with the table's role.
    m_table->setAccessibleName(QString(intro).remove(u'&').remove(u':').trimmed());
    m_intro->setBuddy(m_table);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the commands rather than from cell to cell.
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Widths from the rows a first look shows: a long history opens as fast as a short one.
    m_table->horizontalHeader()->setResizeContentsPrecision(50);
    m_table->resizeColumnsToContents();
    // A long comment does not push the other columns out of sight.
    const int widest = m_table->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40;
    for (int c = 0; c < model->columnCount(); ++c)
        m_table->setColumnWidth(c, std::min(m_table->columnWidth(c) + 12, widest));

    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName(QStringLiteral("CloseButton"));
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_intro);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);

    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &HistoryDialog::updateCommands);
    if (model->rowCount() > 0)
        m_table->setCurrentIndex(model->index(0, 0));
    m_table->setFocus();
    // Every column in sight where the screen has room for them.
    int wanted = 2 * m_table->frameWidth() +
                 m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                 layout->contentsMargins().left() + layout->contentsMargins().right();
    for (int c = 0; c < model->columnCount(); ++c)
        wanted += m_table->columnWidth(c);
    const QWidget *place = owner ? owner : this;
    const int room = place->screen()->availableGeometry().width() * 9 / 10;
    resize(std::max(std::min(wanted, room), std::min(860, room)), 420);
}

QPushButton *HistoryDialog::addCommand(const QString &caption, const QString &name,
                                       std::function<bool(int row)> allowed)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    const int number = int(m_commands.size());
    connect(button, &QPushButton::clicked, this, [this, number] {
        m_chosen = number;
        accept();
    });
    // Before Close, in the order added, as Tab reaches them.
    auto *buttons = static_cast<QHBoxLayout *>(layout()->itemAt(2)->layout());
    buttons->insertWidget(number, button);
    setTabOrder(m_commands.isEmpty() ? static_cast<QWidget *>(m_table) : m_commands.last(), button);
    setTabOrder(button, m_close);
    m_commands.append(button);
    m_close->raise(); // a reader meets the buttons in the order they stand, Close last
    m_allowed.append(std::move(allowed));
    updateCommands();
    return button;
}

int HistoryDialog::chosenRow() const
{
    const QModelIndex current = m_table->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void HistoryDialog::setEmptyText(const QString &text)
{
    if (m_table->model()->rowCount() == 0)
        m_intro->setText(text);
}

void HistoryDialog::updateCommands()
{
    const int row = chosenRow();
    for (qsizetype i = 0; i < m_commands.size(); ++i)
        m_commands[i]->setEnabled(row >= 0 && m_allowed[i](row));
}
