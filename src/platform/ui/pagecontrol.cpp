/*
 * Draws one dot per page in a centred row, with the current page in its own tint, and steps one
 * page per tap; setters clamp the current page into range.
 */
#include "platform/ui/pagecontrol.h"

#include <QMouseEvent>
#include <QPainter>

// ---- PageControl ----

PageControl::PageControl(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = qMax(0, pages);
    // Keeps the current page valid when the count shrinks; with 0 pages the bound is [0, 0], so it
    // becomes 0.
    m_current = qBound(0, m_current, qMax(0, m_pages - 1));
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_current = qBound(0, page, qMax(0, m_pages - 1));
    update();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesSingle = hides;
    update();
}

QSize PageControl::sizeHint() const
{
    // Each dot takes 16 pixels of width, and at least one is reserved even with no pages.
    return QSize(qMax(1, m_pages) * 16, 37);
}

void PageControl::paintEvent(QPaintEvent *)
{
    if (m_pages == 0 || (m_hidesSingle && m_pages == 1))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal spacing = 16;
    // Centres the row on the middle dot: with width 100 and 3 pages the dots sit at x = 34, 50 and
    // 66.
    const qreal start = (width() - spacing * (m_pages - 1)) / 2.0;
    for (int i = 0; i < m_pages; ++i) {
        p.setBrush(i == m_current ? m_currentTint : m_tint);
        p.drawEllipse(QPointF(start + i * spacing, height() / 2.0), 3.5, 3.5);
    }
}

void PageControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pages < 2)
        return;
    // Left half goes back and right half forward, clamped to the ends; a tap past either end
    // changes nothing and emits nothing.
    const int page
        = qBound(0, m_current + (event->position().x() < width() / 2.0 ? -1 : 1), m_pages - 1);
    if (page != m_current) {
        m_current = page;
        update();
        Q_EMIT valueChanged(page);
    }
}
