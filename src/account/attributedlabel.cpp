/*
 * Renders plain text into an internal QTextDocument in which detected links, numbers, addresses,
 * mentions and topics become anchors whose href is the item's index. setText, the mention switch
 * and font or palette changes rebuild the document from the text; painting and resizing only draw
 * or re-wrap it. A tap is mapped back through the anchor to m_items and reported when press and
 * release land on the same item.
 */
#include "attributedlabel.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

AttributedLabel::AttributedLabel(QWidget *parent)
    : QWidget(parent)
{
    // No margin, so document coordinates equal widget coordinates, which itemAt and itemPosition
    // rely on.
    m_document.setDocumentMargin(0);
    QTextOption option = m_document.defaultTextOption();
    // Lines break between any two characters, as Chinese text does.
    option.setWrapMode(QTextOption::WrapAnywhere);
    option.setAlignment(Qt::AlignLeft);
    m_document.setDefaultTextOption(option);
    setAttribute(Qt::WA_TranslucentBackground);
}

void AttributedLabel::setText(const QString &text)
{
    m_text = text;
    rebuild();
}

void AttributedLabel::setDetectsMentionsAndTopics(bool on)
{
    m_mentions = on;
    rebuild();
}

QList<AttributedLabel::Item> AttributedLabel::detect(const QString &text, bool mentionsAndTopics)
{
    struct Rule
    {
        LinkKind kind;
        QRegularExpression pattern;
    };
    static const QList<Rule> rules = {
        {LinkKind::Url,
         QRegularExpression(QStringLiteral("(?:https?://|www\\.)[A-Za-z0-9\\-._~:/?#\\[\\]@!$&'"
                                           "()*+,;=%]+"))},
        {LinkKind::Email,
         QRegularExpression(QStringLiteral("[A-Za-z0-9._%+\\-]+@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,}"))},
        {LinkKind::PhoneNumber,
         QRegularExpression(QStringLiteral("(?<![0-9])(?:1[3-9][0-9]{9}|0[0-9]{2,3}-?[0-9]{7,8}"
                                           "|[0-9]{3}-[0-9]{3,4}-[0-9]{4})(?![0-9])"))},
        {LinkKind::At, QRegularExpression(QStringLiteral("@[\\w\\x{4e00}-\\x{9fa5}\\-]+"))},
        {LinkKind::Poundsign, QRegularExpression(QStringLiteral("#[^#\\s]+#"))},
    };
    QList<Item> found;
    for (const Rule &rule : rules) {
        if (!mentionsAndTopics
            && (rule.kind == LinkKind::At || rule.kind == LinkKind::Poundsign))
            continue;
        auto it = rule.pattern.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            Item item{rule.kind, int(m.capturedStart()), int(m.capturedLength()), m.captured()};
            // Half-open ranges overlap when each starts before the other ends; touching items, one
            // ending at 5 and the next starting at 5, are both kept.
            const bool overlaps = std::any_of(found.cbegin(), found.cend(), [&](const Item &o) {
                return item.start < o.start + o.length && o.start < item.start + item.length;
            });
            if (!overlaps)
                found.append(item);
        }
    }
    // Matches were appended rule by rule, so they are sorted by start; rebuild walks them left to
    // right and needs ascending, non-overlapping items.
    std::sort(found.begin(), found.end(),
              [](const Item &a, const Item &b) { return a.start < b.start; });
    return found;
}

void AttributedLabel::rebuild()
{
    m_items = detect(m_text, m_mentions);
    m_document.clear();
    m_document.setDefaultFont(font());
    QTextCursor cursor(&m_document);
    QTextCharFormat plain;
    plain.setForeground(palette().color(QPalette::WindowText));
    QTextCharFormat link;
    link.setForeground(QColor(0, 122, 255));
    link.setFontUnderline(true);
    link.setAnchor(true);
    int at = 0;
    // Positions in the document are positions in the text: "\n" becomes one block break.
    for (int i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items.at(i);
        cursor.insertText(m_text.mid(at, item.start - at), plain);
        // The href carries the item's index, which itemAt parses back into m_items.
        link.setAnchorHref(QString::number(i));
        cursor.insertText(item.text, link);
        at = item.start + item.length;
    }
    cursor.insertText(m_text.mid(at), plain);
    m_document.setTextWidth(width());
    update();
}

qreal AttributedLabel::lineHeight() const
{
    return QFontMetricsF(font()).lineSpacing();
}

QPointF AttributedLabel::itemPosition(int index) const
{
    if (index < 0 || index >= m_items.size())
        return {};
    const int position = m_items.at(index).start;
    const QTextBlock block = m_document.findBlock(position);
    const QTextLayout *layout = block.layout();
    if (!layout)
        return {};
    const int inBlock = position - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    const QRectF blockRect = m_document.documentLayout()->blockBoundingRect(block);
    // x is the cursor position of the item's first character plus 2, y the middle of its line,
    // both in document coordinates; a bad index or a block without layout gives (0,0).
    return QPointF(line.cursorToX(inBlock) + 2, blockRect.top() + line.y() + line.height() / 2);
}

int AttributedLabel::itemAt(const QPointF &pos) const
{
    const QString href = m_document.documentLayout()->anchorAt(pos);
    bool ok = false;
    // Outside any anchor the href is empty, toInt fails and -1 is returned.
    const int index = href.toInt(&ok);
    return ok && index >= 0 && index < m_items.size() ? index : -1;
}

void AttributedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_document.drawContents(&p, QRectF(rect()));
}

void AttributedLabel::resizeEvent(QResizeEvent *)
{
    m_document.setTextWidth(width());
}

void AttributedLabel::changeEvent(QEvent *event)
{
    // The formats take their font and colour from the widget when built, so a font or palette
    // change needs a full rebuild.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        rebuild();
    QWidget::changeEvent(event);
}

void AttributedLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = itemAt(event->position());
}

void AttributedLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = itemAt(event->position());
    const int pressed = m_pressed;
    m_pressed = -1;
    // A tap counts only when the release lands on the item the press hit; dragging to another link
    // or off the link reports nothing.
    if (index < 0 || index != pressed || !m_onTapped)
        return;
    const Item item = m_items.at(index);
    m_onTapped(item.kind, item.text);
}
