/*
 * Implements a table row widget. A content view holds text, detail and image labels that are
 * created on first use, an optional accessory sits at the right edge, and paintEvent fills the
 * background, blending it toward the selection colour, and draws an optional bottom separator.
 * Every label getter and accessory setter re-runs layoutSubviews, which first narrows the content
 * view to clear the accessory and then places the labels by the cell's Style; each resize runs it
 * again. Selection is a highlight value from 0 to 1 that setSelected either sets at once or
 * animates over 300 ms through Animator, cancelling any fade still running.
 */
#include "platform/ui/table/tableviewcell.h"

#include "platform/ui/controls/truncatinglabel.h"

#include <QPainter>
#include <QPointer>
#include <QToolButton>

namespace {
// The colour the background blends toward as the highlight goes from 0 to 1.
const QColor kSelected(217, 217, 217);

// Draws the accessories that are not buttons: a checkmark for Checkmark and a chevron for every
// other type it is given.
class AccessoryMark final : public QWidget
{
public:
    AccessoryMark(TableViewCell::Accessory type, QWidget *parent)
        : QWidget(parent)
        , m_type(type)
    {
        // Mouse events pass through, so the mark never takes a click away from the cell.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // A checkmark is 16 wide and the chevron 10; both are 16 tall, and layoutSubviews centres
        // this size vertically.
        resize(type == TableViewCell::Accessory::Checkmark ? 16 : 10, 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_type == TableViewCell::Accessory::Checkmark) {
            p.setPen(QPen(QColor(0, 122, 255), 2));
            p.drawPolyline(QPolygonF({QPointF(2, 8), QPointF(6, 12), QPointF(14, 3)}));
        } else {
            p.setPen(QPen(QColor(199, 199, 204), 2));
            p.drawPolyline(QPolygonF({QPointF(2, 2), QPointF(8, 8), QPointF(2, 14)}));
        }
    }

private:
    TableViewCell::Accessory m_type;
};
} // namespace

TableViewCell::TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_reuseIdentifier(reuseIdentifier)
{
    // All labels are children of this view, so layoutSubviews can narrow it to keep text clear of
    // the accessory.
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("cellContent"));
    resize(320, 44);
}

QLabel *TableViewCell::makeLabel(QLabel *label, const QString &name)
{
    label->setParent(m_contentView);
    label->setObjectName(name);
    // Plain text, so markup in row data is shown literally instead of being interpreted.
    label->setTextFormat(Qt::PlainText);
    label->show();
    return label;
}

QLabel *TableViewCell::textLabel()
{
    if (!m_text) {
        // The text labels keep to one line: a long text shows its start and ends in "…".
        m_text = makeLabel(new TruncatingLabel, QStringLiteral("textLabel"));
        m_text->setStyleSheet(QStringLiteral("QLabel { font-size: 16px; color: black; }"));
        // Placed at once, so a label created after the cell was sized still gets a geometry.
        layoutSubviews();
    }
    return m_text;
}

QLabel *TableViewCell::detailTextLabel()
{
    if (!m_detail) {
        m_detail = makeLabel(new TruncatingLabel, QStringLiteral("detailTextLabel"));
        // Subtitle draws the detail at 12px in black beneath the text; the other styles use 16px
        // in the second colour.
        const bool small = m_style == Style::Subtitle;
        m_detail->setStyleSheet(
            QStringLiteral("QLabel { font-size: %1px; color: %2; }")
                .arg(small ? 12 : 16)
                .arg(small ? QStringLiteral("black") : QStringLiteral("#8e8e93")));
        // Value1 right-aligns the detail in its half of the row; Value2 keeps the default left
        // alignment.
        if (m_style == Style::Value1)
            m_detail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layoutSubviews();
    }
    return m_detail;
}

QLabel *TableViewCell::imageView()
{
    if (!m_image) {
        m_image = makeLabel(new QLabel, QStringLiteral("imageView"));
        m_image->setAlignment(Qt::AlignCenter);
        layoutSubviews();
    }
    return m_image;
}

void TableViewCell::setAccessoryType(Accessory type)
{
    m_accessory = type;
    // Any previous mark, button or drawn, is deleted first, so changing type never leaves two
    // accessories behind.
    delete m_accessoryMark;
    m_accessoryMark = nullptr;
    // Both detail types become a clickable button connected to accessoryButtonTapped; any other
    // type except None gets a drawn mark.
    if (type == Accessory::DetailButton || type == Accessory::DetailDisclosureButton) {
        auto *button = new QToolButton(this);
        button->setText(QStringLiteral("ⓘ"));
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; color: #007aff; "
                                             "font-size: 18px; }"));
        connect(button, &QToolButton::clicked, this, &TableViewCell::accessoryButtonTapped);
        m_accessoryMark = button;
    } else if (type != Accessory::None) {
        m_accessoryMark = new AccessoryMark(type, this);
    }
    // A custom accessory view takes precedence: the built-in mark is kept but hidden while one is
    // set.
    if (m_accessoryMark)
        m_accessoryMark->setVisible(!m_accessoryView);
    layoutSubviews();
}

void TableViewCell::setAccessoryView(QWidget *view)
{
    // Returning early keeps the view that is being set again from deleting itself.
    if (m_accessoryView == view)
        return;
    // The cell owns its accessory view and deletes the old one when it is replaced or cleared with
    // nullptr.
    delete m_accessoryView;
    m_accessoryView = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    if (m_accessoryMark)
        m_accessoryMark->setVisible(!view);
    layoutSubviews();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    // m_fade is zeroed before the cancel, so its value does not depend on whether cancelling
    // reaches the finish callback.
    if (m_fade) {
        const Animator::Id id = m_fade;
        m_fade = 0;
        Animator::cancel(id);
    }
    m_selected = selected;
    // The highlight also jumps straight to its value when the style is None, since paintEvent
    // ignores it in that case.
    if (!animated || m_selectionStyle == SelectionStyle::None) {
        m_highlight = selected ? 1 : 0;
        update();
        return;
    }
    // Starts from the current highlight, so a reversed fade continues from where it stopped; at
    // 0.4, deselecting animates from 0.4 to 0 over the full 300 ms.
    const qreal from = m_highlight;
    const qreal to = selected ? 1 : 0;
    // The finish callback touches m_fade only while the cell still exists.
    QPointer<TableViewCell> self(this);
    m_fade = Animator::animate(
        this,
        AnimationOptions{300, 0, AnimationCurve::EaseInOut},
        [this, from, to](qreal t) {
            m_highlight = from + (to - from) * t;
            update();
        },
        [self](bool) {
            if (self)
                self->m_fade = 0;
        });
}

void TableViewCell::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void TableViewCell::prepareForReuse()
{
    // Clearing the selection keeps a reused cell from showing the highlight of its earlier row.
    setSelected(false);
}

void TableViewCell::layoutSubviews()
{
    const int w = width();
    const int h = height();
    int right = w;
    // A custom accessory view is laid out in place of the built-in mark.
    QWidget *accessory = m_accessoryView ? m_accessoryView : m_accessoryMark;
    if (accessory) {
        QSize s = accessory->size();
        // A custom view with no size falls back to its size hint; a detail button is always placed
        // at 30x30.
        if (m_accessoryView && s.isEmpty())
            s = accessory->sizeHint();
        if (qobject_cast<QToolButton *>(accessory))
            s = QSize(30, 30);
        // The accessory sits 15 from the right edge, centred vertically, and the content stops 5
        // before it; in a 320-wide cell, a 10-wide chevron lands at x=295 and the content is 290
        // wide.
        accessory->setGeometry(w - 15 - s.width(), (h - s.height()) / 2, s.width(), s.height());
        right = w - 15 - s.width() - 5;
    }
    m_contentView->setGeometry(0, 0, right, h);
    int x = 15;
    // The image takes room only when it has a pixmap or text: a pixmap is capped at the row
    // height, and text gets 30x30.
    if (m_image && (m_image->pixmap().isNull() == false || !m_image->text().isEmpty())) {
        const QSize s
            = m_image->pixmap().isNull()
                  ? QSize(30, 30)
                  : m_image->pixmap().deviceIndependentSize().toSize().boundedTo(QSize(h, h));
        m_image->setGeometry(x, (h - s.height()) / 2, s.width(), s.height());
        x += s.width() + 15;
    }
    // Without an accessory a right margin of 15 is kept, since the 5-pixel gap applies only next
    // to an accessory; the width never goes below 0.
    const int cw = qMax(0, right - x - (accessory ? 0 : 15));
    switch (m_style) {
    case Style::Default:
        if (m_text)
            m_text->setGeometry(x, 0, cw, h);
        // The Default style never shows the detail label, even when one was created.
        if (m_detail)
            m_detail->hide();
        break;
    // Value1 and Value2 split the width, with the detail taking the odd pixel: a cw of 291 gives
    // the text 145 and the detail 146.
    case Style::Value1:
    case Style::Value2:
        if (m_text)
            m_text->setGeometry(x, 0, cw / 2, h);
        if (m_detail)
            m_detail->setGeometry(x + cw / 2, 0, cw - cw / 2, h);
        break;
    case Style::Subtitle:
        // Subtitle stacks two lines around the vertical middle: in a 44-high row the text spans 2
        // to 24 and the detail 24 to 42.
        if (m_text)
            m_text->setGeometry(x, h / 2 - 20, cw, 22);
        if (m_detail)
            m_detail->setGeometry(x, h / 2 + 2, cw, 18);
        break;
    }
}

void TableViewCell::resizeEvent(QResizeEvent *)
{
    layoutSubviews();
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor bg = m_background;
    // Blends each channel linearly from the background to kSelected by the highlight; at 0.5 the
    // colour is halfway between them.
    if (m_selectionStyle != SelectionStyle::None && m_highlight > 0) {
        const qreal t = m_highlight;
        bg = QColor::fromRgbF(bg.redF() + (kSelected.redF() - bg.redF()) * t,
                              bg.greenF() + (kSelected.greenF() - bg.greenF()) * t,
                              bg.blueF() + (kSelected.blueF() - bg.blueF()) * t);
    }
    p.fillRect(rect(), bg);
    // The separator runs along the bottom pixel row, from m_separatorInset to the right edge.
    if (m_separator) {
        p.setPen(m_separatorColor);
        p.drawLine(m_separatorInset, height() - 1, width(), height() - 1);
    }
}
