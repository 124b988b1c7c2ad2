#pragma once

#include "boarddata.h"

#include <QImage>
#include <QListView>
#include <QWidget>

#include <memory>

class BoardColumnModel;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPagedPaintDevice;
class QScrollArea;
class RecordCells;

// One column's cards. Left and Right go to the neighbouring column,
// Ctrl+Left and Ctrl+Right move the card there, Enter opens it.
class BoardColumnView : public QListView
{
    Q_OBJECT

public:
    explicit BoardColumnView(QWidget *parent = nullptr);

Q_SIGNALS:
    void stepColumn(int by);
    void moveCard(int by);
    void openCard();
    void menuAsked(const QPoint &global);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// "Pipeline Board": a window beside the main window with a column per
// stage and a card per opportunity the list shows, following every refresh
// of the list. It asks for moves and opens; the program does them.
class BoardWindow : public QWidget
{
    Q_OBJECT

public:
    explicit BoardWindow(QWidget *owner = nullptr);
    ~BoardWindow() override;

    // Shows `data` (built from the list), keeping each column's scroll
    // position and the focused card where it still shows.
    void showBoard(std::shared_ptr<const BoardData> data, std::shared_ptr<const RecordCells> cells);
    const BoardData &board() const { return *m_data; }
    bool onlyMarked() const;
    QCheckBox *markedOnlyBox() const { return m_markedOnly; }
    int columnCount() const { return int(m_columns.size()); }
    BoardColumnView *columnView(int column) const;
    BoardColumnModel *columnModel(int column) const;
    QLabel *statusLine() const { return m_status; }
    // The card in focus, if any.
    std::optional<quint32> focusedCard() const;
    bool focusCard(quint32 record);

    // Says `text` in the window's status line, told to a screen reader.
    void say(const QString &text);

    // The columns as a picture, and as printed pages (landscape, the
    // columns side by side, cards running on over as many pages as needed).
    QImage image() const;
    void print(QPagedPaintDevice &device) const;

    void placeBeside(const QWidget *owner);

Q_SIGNALS:
    void moveRequested(quint32 record, const QString &status);
    void openRequested(quint32 record);
    void onlyMarkedChanged(bool only);
    void printRequested();
    void saveImageRequested();

private:
    struct ColumnParts {
        QWidget *frame = nullptr;
        QLabel *header = nullptr;
        BoardColumnView *view = nullptr;
        BoardColumnModel *model = nullptr;
    };
    void rebuildColumns(const std::vector<BoardData::Column> &columns);
    void updateHeader(int column);
    int columnOfView(const QObject *view) const;
    void moveFocused(int column, int by);
    void showMenu(int column, const QPoint &global);

    std::shared_ptr<const BoardData> m_data = std::make_shared<BoardData>();
    std::shared_ptr<const RecordCells> m_cells;
    std::vector<ColumnParts> m_columns;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_strip = nullptr;
    QHBoxLayout *m_stripLayout = nullptr;
    QCheckBox *m_markedOnly = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_totals = nullptr;
};
