/*
 * Builds one row of the documents list: a truncating title on the left three quarters, and a KvBtn
 * on the right quarter whose title and tappability come from CardForms for the card's type and the
 * account status. A long press and a tap on an active button are both forwarded to the
 * cardsDelegate with the row's shared record, and only when both a delegate and a record are set.
 */
#include "cardscell.h"

#include "cardforms.h"

#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/gesturerecognizer.h"

#include <QFontMetrics>

cardsCell::cardsCell(const QString &reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    loadView();
    m_longPress = new LongPressGestureRecognizer(this);
    m_longPress->minimumPressDurationMs = LongPressMs;
    m_longPress->addAction([this](GestureRecognizer *recognizer) {
        // Once, when the press is recognised, not again while the finger stays down.
        if (recognizer->state() == GestureRecognizer::Began)
            handleLongPress();
    });
    m_longPress->attach(contentView());
}

void cardsCell::loadView()
{
    // One line: a long number shows its start and ends in "…".
    m_titleLab = new TruncatingLabel(this);
    m_titleLab->setObjectName(QStringLiteral("titleLab"));
    // The title lets mouse events through, so a tap on it still selects the row.
    m_titleLab->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_detailLab = new KvBtn(this);
    m_detailLab->setObjectName(QStringLiteral("detailLab"));
    QPalette pal = m_detailLab->palette();
    pal.setColor(QPalette::ButtonText, QColor::fromRgbF(0.0f, 0.502f, 1.0f));
    m_detailLab->setPalette(pal);
    connect(m_detailLab, &KvBtn::clicked, this, &cardsCell::shiming);
    layoutSubviews();
}

void cardsCell::setData(const std::shared_ptr<cardsModel> &card, const QString &authStatus)
{
    m_data = card;
    m_titleLab->setText(card ? CardForms::rowText(*card) : QString());
    const CardForms::RowButton button
        = CardForms::rowButton(card ? card->cardType : QString(), authStatus);
    m_detailLab->setText(button.title);
    fitTitle();
    // An inactive button lets taps through to the row, which then opens the details. fitTitle runs
    // after setText because the font size depends on the new title.
    m_detailLab->setAttribute(Qt::WA_TransparentForMouseEvents, !button.active);
}

void cardsCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // layoutSubviews may run before loadView has built the labels.
    if (!m_titleLab)
        return;
    // For a row 400 wide, the button is 100 wide at x 300 and the title takes the first 300.
    const int buttonWidth = width() / 4;
    m_detailLab->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
    m_titleLab->setGeometry(0, 0, width() - buttonWidth, height());
    fitTitle();
}

void cardsCell::fitTitle()
{
    // 14 points, smaller where the title would not fit the button's width.
    QFont font = m_detailLab->font();
    font.setPixelSize(14);
    const int room = m_detailLab->width() - 4;
    // Shrinks the font by one pixel at a time and stops at 9, even when the title still overflows
    // the button's width less 4.
    while (font.pixelSize() > 9 && QFontMetrics(font).horizontalAdvance(m_detailLab->text()) > room)
        font.setPixelSize(font.pixelSize() - 1);
    m_detailLab->setFont(font);
}

void cardsCell::handleLongPress()
{
    if (m_delegete && m_data)
        m_delegete->deleteCard(m_data);
}

void cardsCell::shiming()
{
    if (m_delegete && m_data)
        m_delegete->handAuthCard(m_data);
}
