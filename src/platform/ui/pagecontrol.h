#pragma once

#include <QColor>
#include <QWidget>

// Page dots below a pager.
class PageControl : public QWidget
{
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesSingle; }
    void setHidesForSinglePage(bool hides);
    void setPageIndicatorTintColor(const QColor &c)
    {
        m_tint = c;
        update();
    }
    void setCurrentPageIndicatorTintColor(const QColor &c)
    {
        m_currentTint = c;
        update();
    }
    QSize sizeHint() const override;

Q_SIGNALS:
    // A tap on the left or right half moves one page, as the phone's control does.
    void valueChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_pages = 0;
    int m_current = 0;
    bool m_hidesSingle = false;
    QColor m_tint = QColor(255, 255, 255, 110);
    QColor m_currentTint = Qt::white;
};
