#include "platform/ui/controls/textscrollview.h"

#include "platform/ui/webhtml.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

// Draws the laid-out lines that an update asks for; as large as the scroll view's content.
class TextLines final : public QWidget
{
public:
    explicit TextLines(TextScrollView *box, QWidget *parent)
        : QWidget(parent)
        , m_box(box)
    {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        m_box->paintLines(&painter, event->rect());
    }

private:
    TextScrollView *m_box;
};

TextScrollView::TextScrollView(QWidget *parent)
    : ScrollView(parent)
    , m_layout(std::make_unique<QTextLayout>())
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    QTextOption option(Qt::AlignLeft);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    // Lines are drawn again as they scroll by: the shaped glyphs are kept for that.
    m_layout->setCacheEnabled(true);
    m_lines = new TextLines(this, contentView());
}

TextScrollView::~TextScrollView() = default;

void TextScrollView::setText(const QString &text)
{
    QString shown = text;
    if (shown.size() > MaxCharacters) {
        qsizetype cut = MaxCharacters;
        if (shown.at(cut - 1).isHighSurrogate())
            --cut;
        shown = shown.left(cut) + QChar(0x2026);
    }
    m_text = WebHtml::withPlacesToBreak(shown);
    if (m_open)
        m_layout->endLayout();
    m_open = false;
    // No lines while the view goes back to the top.
    m_done = true;
    // One layout for the whole text, a line separator ending each line of it: the lines are
    // laid out one by one, as far as they are needed.
    m_layout->setText(QString(m_text).replace(QLatin1Char('\n'), QChar::LineSeparator));
    setContentOffset(minimumOffset());
    restartLayout();
}

void TextScrollView::restartLayout()
{
    if (m_open)
        m_layout->endLayout();
    m_layout->clearLayout();
    m_layout->setFont(font());
    m_open = false;
    m_done = false;
    m_height = 0;
    m_lineWidth = width() - 2 * TextMargin;
    fitContent();
    layOutTo(visibleRect().bottom() + LayoutAhead);
    m_lines->update();
}

void TextScrollView::fitContent()
{
    // Setting the size scrolls the content into place again, which asks for lines again.
    m_laying = true;
    const QSizeF content(width(), qCeil(m_height) + 2 * TextMargin);
    setContentSize(content);
    m_lines->setGeometry(0, 0, qCeil(content.width()), qCeil(content.height()));
    m_laying = false;
}

void TextScrollView::layOutTo(qreal bottom)
{
    // Nothing is laid out before the box shows at its size: a screen fills it first.
    if (m_done || m_laying || !isVisible() || m_lineWidth <= 0
        || m_lineWidth != width() - 2 * TextMargin)
        return;
    const qreal before = m_height;
    if (!m_open) {
        m_layout->beginLayout();
        m_open = true;
    }
    while (TextMargin + m_height < bottom) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid()) {
            m_layout->endLayout();
            m_open = false;
            m_done = true;
            break;
        }
        line.setLineWidth(m_lineWidth);
        line.setPosition(QPointF(0, m_height));
        m_height += line.height();
    }
    if (m_height != before)
        fitContent();
}

void TextScrollView::paintLines(QPainter *painter, const QRect &area) const
{
    painter->setPen(palette().color(QPalette::Text));
    const int count = m_layout->lineCount();
    // The first line that reaches into the area; lines lie top to bottom.
    int first = 0;
    for (int step = count; step > 0;) {
        const int half = step / 2;
        if (TextMargin + m_layout->lineAt(first + half).rect().bottom() < area.top()) {
            first += half + 1;
            step -= half + 1;
        } else {
            step = half;
        }
    }
    const QPointF origin(TextMargin, TextMargin);
    for (int i = first; i < count; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        if (TextMargin + line.y() > area.bottom())
            break;
        line.draw(painter, origin);
    }
}

void TextScrollView::scrolled()
{
    layOutTo(visibleRect().bottom() + LayoutAhead);
}

void TextScrollView::showEvent(QShowEvent *event)
{
    ScrollView::showEvent(event);
    layOutTo(visibleRect().bottom() + LayoutAhead);
}

void TextScrollView::resizeEvent(QResizeEvent *event)
{
    ScrollView::resizeEvent(event);
    if (width() - 2 * TextMargin != m_lineWidth)
        restartLayout();
}

void TextScrollView::changeEvent(QEvent *event)
{
    ScrollView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        restartLayout();
}
