/*
 * Builds the menu row cell: an orange marker square and a plain-text title label, both letting
 * mouse events pass to the cell, placed side by side whenever the cell lays out.
 */
#include "zorcell.h"

#include <QLabel>

ZORcell::ZORcell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    loadView();
}

void ZORcell::loadView()
{
    m_marker = new QWidget(this);
    m_marker->setObjectName(QStringLiteral("zorCellMarker"));
    m_marker->setAttribute(Qt::WA_StyledBackground);
    m_marker->setStyleSheet(QStringLiteral("#zorCellMarker { background: rgb(255, 190, 0); }"));
    m_marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLab = new QLabel(this);
    m_titleLab->setTextFormat(Qt::PlainText);
    m_titleLab->setAttribute(Qt::WA_TransparentForMouseEvents);
    layoutSubviews();
}

void ZORcell::setTitle(const QString &title)
{
    m_title = title;
    m_titleLab->setText(title);
}

void ZORcell::setTitleLab(QLabel *label)
{
    if (!label || label == m_titleLab)
        return;
    // The old label is deleted, and the cell makes the new one its child.
    delete m_titleLab;
    m_titleLab = label;
    label->setParent(this);
    label->show();
    layoutSubviews();
}

void ZORcell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Returns early while the marker does not exist yet, before loadView has run.
    if (!m_marker)
        return;
    m_marker->setGeometry(20, height() / 2 - 10, 20, 20);
    // The marker is 20 by 20 at x 20, centred vertically. The title starts 5 past its right edge,
    // at x 45, and ends 30 short of the cell's right edge; a negative width is clamped to zero.
    const int left = m_marker->geometry().right() + 1 + 5;
    m_titleLab->setGeometry(left, 0, qMax(0, width() - 30 - left), height());
    m_marker->raise();
    m_titleLab->raise();
}
