/*
 * Places a caption label over a character-wrapping detail label, with positions taken from a
 * Layout value fixed at construction. The three presets start from the struct's defaults and
 * change only some fields. Colour, alignment and font are applied once in the constructor.
 * layoutSubviews recomputes both geometries from the content view's size on each call.
 */
#include "captiondetailcell.h"

#include "platform/ui/controls/characterwraplabel.h"

CaptionDetailCell::Layout CaptionDetailCell::Layout::guide()
{
    // Only the caption colour differs from the defaults.
    Layout layout;
    layout.titleColor = QColor(0, 128, 255);
    return layout;
}

CaptionDetailCell::Layout CaptionDetailCell::Layout::details()
{
    Layout layout;
    layout.titleTop = 0;
    // A fixed 30-high caption on the top edge, with the detail directly below it reaching the
    // bottom edge.
    layout.titleHeight = 30;
    layout.detailGap = 0;
    layout.detailBottom = 0;
    return layout;
}

CaptionDetailCell::Layout CaptionDetailCell::Layout::stacked()
{
    Layout layout;
    layout.titleTop = 0;
    layout.detailGap = 5;
    layout.detailLeft = 10;
    layout.detailBottom = 0;
    // Zero keeps the default font, because the constructor sets a pixel size only when it is above
    // zero.
    layout.detailFontPx = 0;
    layout.detailAlignment = Qt::AlignRight | Qt::AlignTop;
    return layout;
}

CaptionDetailCell::CaptionDetailCell(const Layout &layout,
                                     const QString &reuseIdentifier,
                                     Style style,
                                     QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
    , m_layout(layout)
{
    m_title = new QLabel(contentView());
    m_title->setObjectName(QStringLiteral("titleLab"));
    m_title->setTextFormat(Qt::PlainText);
    // An invalid colour leaves the caption's palette untouched.
    if (layout.titleColor.isValid()) {
        QPalette pal = m_title->palette();
        pal.setColor(QPalette::WindowText, layout.titleColor);
        m_title->setPalette(pal);
    }
    m_detail = new CharacterWrapLabel(contentView());
    m_detail->setObjectName(QStringLiteral("detailLab"));
    m_detail->setAlignment(layout.detailAlignment);
    if (layout.detailFontPx > 0) {
        QFont font = m_detail->font();
        font.setPixelSize(layout.detailFontPx);
        m_detail->setFont(font);
    }
}

void CaptionDetailCell::setTitle(const QString &title)
{
    m_title->setText(title);
}

void CaptionDetailCell::setDetail(const QString &detail)
{
    m_detail->setText(detail);
}

void CaptionDetailCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRect area = contentView()->rect();
    // A negative titleHeight lets the caption's size hint decide its height.
    const int titleHeight
        = m_layout.titleHeight >= 0 ? m_layout.titleHeight : m_title->sizeHint().height();
    m_title->setGeometry(10, m_layout.titleTop, area.width() - 20, titleHeight);
    // QRect::bottom() is top plus height minus 1, hence the + 1. A caption at 5 with height 20 has
    // bottom 24, so with gap 10 the detail starts at 35.
    const int top = m_title->geometry().bottom() + 1 + m_layout.detailGap;
    m_detail->setGeometry(m_layout.detailLeft,
                          top,
                          area.width() - m_layout.detailLeft - 10,
                          qMax(0, area.height() - m_layout.detailBottom - top));
}
