#pragma once

#include "platform/ui/animation.h"

#include <QColor>
#include <QLabel>
#include <QWidget>

// A row of a table: image, text and detail labels in the layout of its style, an accessory
// on the right, and a contentView for custom content.
class TableViewCell : public QWidget
{
    Q_OBJECT
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class Accessory {
        None,
        DisclosureIndicator,
        DetailDisclosureButton,
        Checkmark,
        DetailButton
    };
    enum class SelectionStyle { None, Default };

    explicit TableViewCell(Style style = Style::Default,
                           const QString &reuseIdentifier = {},
                           QWidget *parent = nullptr);

    Style style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    QWidget *contentView() const { return m_contentView; }
    // Created on first use; all show plain text.
    QLabel *textLabel();
    QLabel *detailTextLabel();
    QLabel *imageView();

    Accessory accessoryType() const { return m_accessory; }
    void setAccessoryType(Accessory type);
    QWidget *accessoryView() const { return m_accessoryView; }
    // Replaces the accessory type's mark; the cell owns the view.
    void setAccessoryView(QWidget *view);

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style) { m_selectionStyle = style; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);
    void setBackgroundColor(const QColor &color);
    void setSeparatorInset(int left)
    {
        m_separatorInset = left;
        update();
    }
    void setSeparatorVisible(bool visible)
    {
        m_separator = visible;
        update();
    }
    void setSeparatorColor(const QColor &color)
    {
        if (color == m_separatorColor)
            return;
        m_separatorColor = color;
        update();
    }
    QColor separatorColor() const { return m_separatorColor; }
    int separatorInset() const { return m_separatorInset; }
    // The grey of the lines between rows where the table sets no colour.
    static QColor defaultSeparatorColor() { return QColor(200, 199, 204); }

    // Called before the table hands the cell out again.
    virtual void prepareForReuse();

Q_SIGNALS:
    void accessoryButtonTapped();

protected:
    // Lays out the labels and the accessory; override to place custom content.
    virtual void layoutSubviews();
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class TableView;
    QLabel *makeLabel(QLabel *label, const QString &name);
    Style m_style;
    QString m_reuseIdentifier;
    QWidget *m_contentView = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_detail = nullptr;
    QLabel *m_image = nullptr;
    Accessory m_accessory = Accessory::None;
    QWidget *m_accessoryView = nullptr;
    QWidget *m_accessoryMark = nullptr;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    bool m_selected = false;
    qreal m_highlight = 0;
    Animator::Id m_fade = 0;
    QColor m_background = Qt::white;
    int m_separatorInset = 15;
    bool m_separator = true;
    QColor m_separatorColor = defaultSeparatorColor();
};
