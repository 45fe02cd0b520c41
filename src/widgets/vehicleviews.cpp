/*
 * Builds the shared pieces of the vehicle and licence forms: form fields placed on rows, an
 * accessory bar with a done button, an action button, and hint links that show a picture in an
 * alert. Full-size children such as the background picture are kept sized by a FillParent event
 * filter. The filter is a QObject child of the covering widget, so it is deleted with that widget,
 * and it re-places the widget whenever the watched parent is resized.
 */
#include "vehicleviews.h"

#include "accountform.h"
#include "borderedbutton.h"

#include "platform/ui/barbuttonitem.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/toolbar.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/viewhelpers.h"

#include <QEvent>

namespace VehicleViews {
namespace {

// Owned by the child through its QObject parent, so it lives exactly as long as the child; it
// listens to the parent's events but never consumes them.
class FillParent final : public QObject
{
public:
    FillParent(QWidget *child, QWidget *parent, int top)
        : QObject(child)
        , m_child(child)
        , m_top(top)
    {
        // Placing right after installing makes the child cover the parent's current size at once,
        // without waiting for a first resize.
        parent->installEventFilter(this);
        place(parent);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            place(static_cast<QWidget *>(watched));
        // Returning false after any event, resizes included, lets the parent go on handling it as
        // usual.
        return false;
    }

private:
    void place(QWidget *parent)
    {
        // The height is clamped so a parent shorter than `top` gives 0 rather than a negative
        // height: a 30-high parent with top 64 gives 0, not -34.
        m_child->setGeometry(0, m_top, parent->width(), qMax(0, parent->height() - m_top));
    }
    QWidget *m_child;
    int m_top;
};

} // namespace

void fillBelow(QWidget *child, QWidget *parent, int top)
{
    new FillParent(child, parent, top);
}

void setBackgroundPicture(QWidget *view)
{
    auto *picture = new ImageView(ImageUtil::pixmapNamed(QStringLiteral("zz_background")), view);
    picture->setObjectName(QStringLiteral("zz_background"));
    picture->setContentMode(ImageView::ContentMode::AspectFill);
    // The picture ignores the mouse, so taps go through to the form widgets above it.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    fillBelow(picture, view);
    // Lowering puts the picture beneath the siblings already made, so the form stays visible over
    // it.
    picture->lower();
    picture->show();
}

TextField *formField(QWidget *parent, const QString &placeholder)
{
    return AccountForm::borderedField(parent, placeholder);
}

TextField *formRow(QWidget *parent, const QString &placeholder, const QString &name, int y)
{
    TextField *field = formField(parent, placeholder);
    field->setObjectName(name);
    // 10 in from each side: a 320-wide parent gives a field at x 10 that is 300 wide.
    field->setGeometry(10, y, parent->width() - 20, 40);
    return field;
}

Toolbar *accessoryBar(const QString &title, std::function<void()> action)
{
    auto *bar = new Toolbar;
    // The flexible space pushes the done button to the right end of the bar.
    bar->setItems({BarButtonItem::flexibleSpace(bar),
                   new BarButtonItem(title, BarButtonItem::Style::Done, std::move(action), bar)});
    bar->setFixedHeight(Toolbar::Height);
    return bar;
}

TapLabel *hintLink(QWidget *parent,
                   const QString &text,
                   const QString &picture,
                   int right,
                   int y,
                   const QColor &ground)
{
    auto *link = new TapLabel(parent);
    link->setObjectName(QStringLiteral("hintLink"));
    link->setTextFormat(Qt::PlainText);
    link->setText(text);
    link->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
    QPalette pal = link->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 40, 120));
    link->setPalette(pal);
    // The width is the text's advance plus 4, capped at `right` so that x never goes negative:
    // with right 300 and text 120 wide, the width is 124 and x is 176.
    const int width = qMin(link->fontMetrics().horizontalAdvance(text) + 4, right);
    link->setGeometry(right - width, y, width, 20);
    // The link is the connection's context, so the slot is dropped when the link is destroyed; the
    // alert opens on the link's window.
    QObject::connect(link, &TapLabel::tapped, link, [link, picture, ground] {
        showPicture(picture, link->window(), ground);
    });
    return link;
}

void showPicture(const QString &picture, QWidget *host, const QColor &ground)
{
    const QPixmap pixmap = ImageUtil::pixmapNamed(picture, 1.0);
    auto *image = new ImageView(pixmap);
    image->setObjectName(picture);
    image->setFixedSize(pixmap.size());
    // The default QColor is invalid, so without a `ground` no background is filled in.
    if (ground.isValid()) {
        image->setAutoFillBackground(true);
        QPalette pal = image->palette();
        pal.setColor(QPalette::Window, ground);
        image->setPalette(pal);
    }
    auto *alert = new AlertView(QString(), QString(), QStringLiteral("确定"), {});
    alert->setContentView(image);
    alert->show(host);
}

BorderedButton *actionButton(QWidget *parent, const QString &title)
{
    // The account screens' button is this very button: amber border, radius 10, width 1.5.
    return new BorderedButton(title, parent);
}

} // namespace VehicleViews
