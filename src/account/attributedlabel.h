#pragma once

#include <QList>
#include <QString>
#include <QTextDocument>
#include <QWidget>

#include <functional>

// A multi-line label that finds links, telephone numbers, e-mail addresses, @-mentions and
// #topics# in its text, draws them as links and reports a tap on one with its kind.
class AttributedLabel final : public QWidget
{
    Q_OBJECT
public:
    enum class LinkKind { Url, PhoneNumber, Email, At, Poundsign, Unknown };

    struct Item
    {
        LinkKind kind = LinkKind::Unknown;
        int start = 0;
        int length = 0;
        QString text;
    };

    explicit AttributedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    // Mentions and topics are found only when switched on (links, numbers and addresses
    // always are).
    void setDetectsMentionsAndTopics(bool on);
    QList<Item> items() const { return m_items; }
    // Where the item's first character is drawn (for a tap).
    QPointF itemPosition(int index) const;
    // The line height of the label's font.
    qreal lineHeight() const;

    void setOnItemTapped(std::function<void(LinkKind, const QString &)> handler)
    {
        m_onTapped = std::move(handler);
    }

    // The items of `text`, in order; overlapping finds keep the first.
    static QList<Item> detect(const QString &text, bool mentionsAndTopics);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    int itemAt(const QPointF &pos) const;

    QString m_text;
    bool m_mentions = false;
    QList<Item> m_items;
    QTextDocument m_document;
    int m_pressed = -1;
    std::function<void(LinkKind, const QString &)> m_onTapped;
};
