/*
 * Lays out a details row as a caption label and a multi-line value label side by side.
 */
#include "captionvaluecell.h"

#include <QLabel>

CaptionValueCell::CaptionValueCell(const QString &reuseIdentifier,
                                   qreal captionFraction,
                                   Qt::Alignment valueAlign)
    : TableViewCell(Style::Default, reuseIdentifier)
    , m_fraction(captionFraction)
{
    setSelectionStyle(SelectionStyle::None);
    m_caption = new QLabel(contentView());
    m_caption->setObjectName(QStringLiteral("label01"));
    m_caption->setTextFormat(Qt::PlainText);
    // Any number of lines, as many as the row holds: a long value is cut inside its row.
    m_value = new BoundedTextLabel(contentView());
    m_value->setObjectName(QStringLiteral("label04"));
    m_value->setAlignment(valueAlign | Qt::AlignVCenter);
    layoutSubviews();
}

void CaptionValueCell::setTexts(const QString &caption, const QString &value)
{
    m_caption->setText(caption);
    m_value->setText(value);
}

void CaptionValueCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Layout can run before the constructor has made the labels, and then only the base layout
    // runs.
    if (!m_caption)
        return;
    // With width 320 and fraction 0.4, the caption is 128 wide at x 10 and the value starts at x
    // 138, 172 wide. qMax keeps a narrow cell's value width at zero rather than negative.
    const int captionWidth = qRound(width() * m_fraction);
    m_caption->setGeometry(10, 0, captionWidth, height());
    const int x = 10 + captionWidth;
    m_value->setGeometry(x, 0, qMax(0, width() - 10 - x), height());
}

JZViewCell::JZViewCell(const QString &reuseIdentifier)
    : CaptionValueCell(reuseIdentifier, 0.4, Qt::AlignRight)
{}
