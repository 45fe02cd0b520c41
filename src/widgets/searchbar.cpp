/*
 * A bordered text field beside an amber search button. User edits go through onEdited, which may
 * upper-case them, before being re-emitted as textEdited. The button's click becomes
 * searchClicked.
 */
#include "searchbar.h"

#include "accountform.h"
#include "filledkvbtn.h"

#include "platform/ui/controls/textfield.h"

SearchBar::SearchBar(const QString &placeholder, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("searchBar"));
    resize(parent ? parent->width() : 320, Height);
    m_field = AccountForm::borderedField(this, placeholder);
    m_field->setObjectName(QStringLiteral("searchText"));
    m_button = new FilledKvBtn(QStringLiteral("搜索"), FilledKvBtn::amber(), this);
    m_button->setObjectName(QStringLiteral("searchButton"));
    // QLineEdit::textEdited fires only for user edits, so the setText in onEdited does not
    // re-enter it.
    connect(m_field, &QLineEdit::textEdited, this, &SearchBar::onEdited);
    connect(m_button, &QPushButton::clicked, this, &SearchBar::searchClicked);
}

QString SearchBar::text() const
{
    return m_field->text();
}

void SearchBar::onEdited(const QString &text)
{
    if (m_upperCase) {
        const QString upper = text.toUpper();
        // setText is skipped when nothing changes, so the cursor is left alone.
        if (upper != text) {
            const int cursor = m_field->cursorPosition();
            m_field->setText(upper);
            // setText moves the cursor to the end, so it is put back, clamped to the new length.
            m_field->setCursorPosition(qMin(cursor, int(upper.size())));
        }
    }
    Q_EMIT textEdited(m_field->text());
}

void SearchBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int h = height();
    // The button is centred vertically: height 60 gives top 10. With width 320 the button starts
    // at 230, so the field is 210 wide.
    m_button->setGeometry(width() - 10 - 80, (h - 40) / 2, 80, 40);
    m_field->setGeometry(10, (h - 40) / 2, m_button->x() - 10 - 10, 40);
}
