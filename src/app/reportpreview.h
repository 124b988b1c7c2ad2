#pragma once

#include <QDialog>
#include <QImage>

#include <memory>

class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QComboBox;
class QToolButton;
class ReportPainter;

// The printed report on screen, one page at a time. Only the page in view is
// drawn (into one image the size of the view), so a list of thousands of
// pages costs no more memory than a short one.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    // `report` is laid out for `printer`, whose paper the pages show.
    ReportPreview(std::unique_ptr<ReportPainter> report, const QPrinter &printer, QWidget *parent = nullptr);
    ~ReportPreview() override;

    int currentPage() const { return m_page; } // from 0
    int pageCount() const;
    void showPage(int page);
    // How many pages were drawn: the ones viewed, never all of them.
    int pagesDrawn() const { return m_drawn; }

Q_SIGNALS:
    // The Print button: the list printed through the printer dialog.
    void printRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    double scale() const;

    std::unique_ptr<ReportPainter> m_report;
    QSizeF m_paper;   // device units
    QPointF m_origin; // the printable area's corner on the paper, device units
    double m_printerDpi = 1200;
    int m_page = 0;
    int m_drawn = 0;
    int m_lastDrawn = -1;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_view = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageTotal = nullptr;
    QComboBox *m_zoom = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
};
