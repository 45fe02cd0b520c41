#include "platform/ui/controls/textscrollview.h"

#include "platform/ui/controls/wrappedtext.h"
#include "platform/page/writer/webhtml.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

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
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    m_lines = new TextLines(this, contentView());
}

TextScrollView::~TextScrollView() = default;

bool TextScrollView::isLaidOut() const
{
    return m_wrapped ? m_wrapped->isComplete() : m_text.isEmpty();
}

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
    // No lines while the view goes back to the top.
    m_wrapped.reset();
    setContentOffset(minimumOffset());
    restartLayout();
}

void TextScrollView::restartLayout()
{
    m_wrapped.reset();
    const int lineWidth = width() - 2 * TextMargin;
    // Nothing is laid out before the box shows at its size: a screen fills it first.
    if (isVisible() && lineWidth > 0) {
        QTextOption option(Qt::AlignLeft);
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_wrapped = std::make_unique<WrappedText>(
            QString(m_text).replace(QLatin1Char('\n'), QChar::LineSeparator),
            font(),
            option,
            lineWidth);
    }
    fitContent();
    layOutTo(visibleRect().bottom());
    m_lines->update();
}

void TextScrollView::fitContent()
{
    // Setting the size scrolls the content into place again, which asks for lines again.
    m_laying = true;
    const qreal text = m_wrapped ? m_wrapped->estimatedHeight() : 0;
    const QSizeF content(width(), qCeil(text) + 2 * TextMargin);
    setContentSize(content);
    m_lines->setGeometry(0, 0, qCeil(content.width()), qCeil(content.height()));
    m_laying = false;
}

void TextScrollView::layOutTo(qreal bottom)
{
    // (A resize lays the lines out again at the new width.)
    if (m_laying || !m_wrapped || m_wrapped->isComplete()
        || m_wrapped->width() != width() - 2 * TextMargin)
        return;
    const qreal before = m_wrapped->height();
    m_wrapped->layOutTo(bottom - TextMargin);
    if (m_wrapped->height() != before || m_wrapped->isComplete())
        fitContent();
}

void TextScrollView::paintLines(QPainter *painter, const QRect &area) const
{
    if (!m_wrapped)
        return;
    painter->setPen(palette().color(QPalette::Text));
    m_wrapped->draw(painter,
                    QPointF(TextMargin, TextMargin),
                    area.top() - TextMargin,
                    area.bottom() - TextMargin);
}

void TextScrollView::scrolled()
{
    if (m_laying)
        return;
    // The lines in view: a scroll lays out what it brings in, a flick gliding on over the rest
    // of the content as high as the rest of the text is thought to be.
    layOutTo(visibleRect().bottom());
    // The text may turn out shorter than its lines so far promised: a glide heading past its
    // end stops there (one coming back from past it, as after a pull, goes on).
    const QPointF offset = contentOffset();
    const qreal end = maximumOffset().y();
    const bool outward = offset.y() > m_lastY;
    m_lastY = offset.y();
    if (!isDragging() && outward && offset.y() > end && isLaidOut())
        setContentOffset(QPointF(offset.x(), end));
}

void TextScrollView::showEvent(QShowEvent *event)
{
    ScrollView::showEvent(event);
    if (!m_wrapped)
        restartLayout();
}

void TextScrollView::resizeEvent(QResizeEvent *event)
{
    ScrollView::resizeEvent(event);
    if (!m_wrapped || m_wrapped->width() != qMax(1, width() - 2 * TextMargin))
        restartLayout();
}

void TextScrollView::changeEvent(QEvent *event)
{
    ScrollView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        restartLayout();
}
