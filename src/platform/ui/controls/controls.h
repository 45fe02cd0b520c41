#pragma once

#include <QAbstractButton>
#include <QDateTime>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>

class BarButtonItem;
class QButtonGroup;
class QListWidget;

// The shared action button: clear background, grey (0.6) while pressed.
class KvBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit KvBtn(QWidget *parent = nullptr);
    explicit KvBtn(const QString &title, QWidget *parent = nullptr);
    // The background now (clear, or grey while pressed).
    QColor currentBackground() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A bar of items (text, image, custom view, fixed and flexible spaces).
class Toolbar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 44;
    explicit Toolbar(QWidget *parent = nullptr);
    void setItems(const QList<BarButtonItem *> &items);
    QList<BarButtonItem *> items() const { return m_items; }
    QWidget *widgetForItem(BarButtonItem *item) const;
    QSize sizeHint() const override { return QSize(320, Height); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();
    QList<BarButtonItem *> m_items;
    QList<QWidget *> m_widgets;
};

// A one-line text field as the phone has it: no edit menu (no cut, copy, paste or select),
// views on the left and right, secure entry, keyboard kinds as input rules, a maximum length,
// and an input view (a picker) with an accessory bar "完成" in place of the keyboard.
class TextField : public QLineEdit
{
    Q_OBJECT
public:
    enum class Keyboard { Default, NumberPad, DecimalPad, PhonePad, NumbersAndPunctuation };

    explicit TextField(QWidget *parent = nullptr);
    ~TextField() override;

    void setLeftView(QWidget *view);
    QWidget *leftView() const { return m_left; }
    void setRightView(QWidget *view);
    QWidget *rightView() const { return m_right; }
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }
    void setKeyboardType(Keyboard keyboard);
    Keyboard keyboardType() const { return m_keyboard; }

    // Shown at the bottom of the window while the field has focus; the field does not own it
    // until then.
    void setInputView(QWidget *view);
    QWidget *inputView() const { return m_inputView; }
    // The bar above the input view; by default a bar with "完成" that ends editing.
    void setInputAccessoryView(QWidget *view);
    QWidget *inputAccessoryView() const;
    bool isInputPanelVisible() const;

    void becomeFirstResponder();
    void resignFirstResponder();

Q_SIGNALS:
    void editingDidBegin();
    void editingDidEnd();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayoutSideViews();
    void showPanel();
    void hidePanel();
    QPointer<QWidget> m_left;
    QPointer<QWidget> m_right;
    QPointer<QWidget> m_inputView;
    QPointer<QWidget> m_accessory;
    QPointer<QWidget> m_panel;
    Keyboard m_keyboard = Keyboard::Default;
};

// A multi-line text view with a placeholder and no edit menu.
class TextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }
    void setPlaceholder(const QString &text) { setPlaceholderText(text); }
    // Longer input is cut at this many characters (0: no limit).
    void setMaximumLength(int length) { m_maxLength = length; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_maxLength = 0;
};

// An on/off switch, drawn from on and off images when it has them.
class Switch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit Switch(QWidget *parent = nullptr);
    bool isOn() const { return isChecked(); }
    void setOn(bool on, bool animated = false);
    void setOnImage(const QPixmap &image);
    void setOffImage(const QPixmap &image);
    void setOnTintColor(const QColor &color) { m_onTint = color; update(); }
    QSize sizeHint() const override;

Q_SIGNALS:
    void valueChanged(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    QPixmap m_onImage;
    QPixmap m_offImage;
    QColor m_onTint = QColor(76, 217, 100);
    qreal m_knob = 0;
};

class SegmentedControl : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList &titles = {}, QWidget *parent = nullptr);
    void setTitles(const QStringList &titles);
    int numberOfSegments() const;
    int selectedSegmentIndex() const { return m_selected; }
    // -1 selects nothing.
    void setSelectedSegmentIndex(int index);
    void setTintColor(const QColor &color);
    QAbstractButton *segment(int index) const;

Q_SIGNALS:
    void valueChanged(int index);

private:
    void restyle();
    QList<QPushButton *> m_buttons;
    int m_selected = -1;
    QColor m_tint = QColor(0, 122, 255);
};

// Wheels of rows to pick from, one per component.
class PickerView : public QWidget
{
    Q_OBJECT
public:
    explicit PickerView(QWidget *parent = nullptr);

    // The rows of every component, as titles.
    void setComponents(const QList<QStringList> &components);
    void setComponent(int component, const QStringList &rows);
    int numberOfComponents() const { return int(m_lists.size()); }
    int numberOfRows(int component) const;
    QString titleForRow(int row, int component) const;
    int selectedRow(int component) const;
    void selectRow(int row, int component, bool animated = false);
    QSize sizeHint() const override { return QSize(320, 216); }

Q_SIGNALS:
    // The user moved a wheel.
    void didSelectRow(int row, int component);

private:
    QList<QListWidget *> m_lists;
    bool m_silent = false;
};

class DatePicker : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Date, Time, DateAndTime };

    explicit DatePicker(Mode mode = Mode::Date, QWidget *parent = nullptr);
    Mode mode() const { return m_mode; }
    QDateTime date() const { return m_date; }
    void setDate(const QDateTime &date, bool animated = false);
    void setMinimumDate(const QDateTime &date);
    void setMaximumDate(const QDateTime &date);
    PickerView *picker() const { return m_picker; }
    QSize sizeHint() const override { return QSize(320, 216); }

Q_SIGNALS:
    void valueChanged(const QDateTime &date);

private:
    void rebuild();
    void fromWheels();
    Mode m_mode;
    QDateTime m_date;
    QDateTime m_min;
    QDateTime m_max;
    PickerView *m_picker = nullptr;
};

// An image in a view, placed by its content mode; or a remote image with a placeholder.
class ImageView : public QWidget
{
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const QPixmap &image, QWidget *parent = nullptr);

    QPixmap image() const { return m_image; }
    void setImage(const QPixmap &image);
    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode mode);
    // Shows `placeholder`, then the image at `url` once the image loader has it.
    void setImageUrl(const QUrl &url, const QPixmap &placeholder = {});
    QUrl imageUrl() const { return m_url; }
    QSize sizeHint() const override;
    // Where the image lands inside the view.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_image;
    ContentMode m_mode = ContentMode::ScaleToFill;
    QUrl m_url;
};
