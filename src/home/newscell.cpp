#include "newscell.h"

#include "newscells.h"

#include "platform/ui/controls/boundedtextlabel.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/viewhelpers.h"

NewsCell::NewsCell(const QString &reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    loadView();
}

void NewsCell::loadView()
{
    m_imageview = new ImageView(contentView());
    m_imageview->setObjectName(QStringLiteral("imageview"));
    m_imageview->setContentMode(ImageView::ContentMode::AspectFill);
    // The title on the whole lines its third of the row holds, the last ending in "…".
    m_storeName = new BoundedTextLabel(contentView());
    m_storeName->setObjectName(QStringLiteral("storeName"));
    m_storeName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_address = NewsCells::line(contentView(), "address");
    // The time line keeps to one line: its font shrinks until the text fits.
    m_apart = NewsCells::line(contentView(), "apart");
    m_apart->setShrinksToFit(true);
}

void NewsCell::setData(const newsModel &news)
{
    static const QPixmap placeholder = ImageUtil::pixmapNamed(QStringLiteral("default_home_pic"));
    m_imageview->setImageUrl(QUrl(NewsRecords::text(news.url)), placeholder);
    m_storeName->setText(NewsRecords::text(news.title));
    m_address->setText(QStringLiteral("单位：%1").arg(NewsRecords::text(news.city)));
    m_apart->setText(QStringLiteral("时间：%1").arg(NewsRecords::text(news.uploadtime)));
    layoutSubviews();
}

void NewsCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_imageview)
        return;
    // A square picture 10 points in from the left, top and bottom; three equal lines beside it.
    const int h = height();
    const int side = qMax(0, h - 20);
    m_imageview->setGeometry(10, 10, side, side);
    const int left = 10 + side + 5;
    const int width = qMax(0, contentView()->width() - left - 5);
    const int lineHeight = h / 3;
    m_storeName->setGeometry(left, 0, width, lineHeight);
    m_address->setGeometry(left, lineHeight, width, lineHeight);
    m_apart->setGeometry(left, 2 * lineHeight, width, h - 2 * lineHeight);
}
