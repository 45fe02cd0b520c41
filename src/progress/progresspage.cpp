/*
 * Paints the root view of the progress screens and hands every size the view takes to the layout
 * block its screen's controller installs. The view is white, with the optional background picture
 * drawn over it. A controller creates the page in loadView and sets the block in viewDidLoad, and
 * the block then runs both at once and on each later resize.
 */
#include "progresspage.h"

#include "platform/system/application.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/viewhelpers.h"

#include <QPainter>
#include <QResizeEvent>

ProgressPage::ProgressPage(bool picture)
{
    if (picture)
        m_picture = ImageUtil::pixmapNamed(QStringLiteral("zz_background"));
    resize(Application::ScreenWidth, Application::ScreenHeight);
}

void ProgressPage::setBoldPlaceholder(TextField *field)
{
    QFont font = field->font();
    font.setBold(true);
    font.setPixelSize(14);
    field->setPlaceholderFont(font);
}

// The block runs at once with the current size, so children laid out after the page was sized
// still get their geometry; an empty block leaves resizes without layout.
void ProgressPage::setLayoutBlock(std::function<void(const QSize &)> layout)
{
    m_layout = std::move(layout);
    if (m_layout)
        m_layout(size());
}

void ProgressPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // White goes down first, so a page without a picture, or a picture with transparent parts,
    // still shows white.
    p.fillRect(rect(), Qt::white);
    if (!m_picture.isNull())
        p.drawPixmap(rect(), m_picture);
}

void ProgressPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_layout)
        m_layout(event->size());
}
