#include "carmovedcell.h"

#include "platform/ui/controls/imageview.h"
#include "platform/ui/viewhelpers.h"

#include <QUrl>

CarMovedCell::CarMovedCell(const QString &reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    loadView();
}

QString CarMovedCell::plateText(const QString &vehicleNum)
{
    // The plates of the reference database's prefix table begin with this character.
    return QStringLiteral("岚") + vehicleNum;
}

void CarMovedCell::loadView()
{
    m_imageview = new ImageView(this);
    m_imageview->setObjectName(QStringLiteral("imageview"));
    m_imageview->setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto label = [this](const QString &name) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    m_storeName = label(QStringLiteral("storeName"));
    m_storeName->setWordWrap(true);
    m_address = label(QStringLiteral("address"));
    m_apart = label(QStringLiteral("apart"));
    m_apart->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layoutSubviews();
}

void CarMovedCell::setModel(const CarMovedModel &model)
{
    m_model = model;
    m_imageview->setImageUrl(QUrl(model.picUrl), ImageUtil::pixmapNamed(QStringLiteral("def")));
    m_storeName->setText(plateText(model.vehicleNum));
    m_address->setText(model.time);
    m_apart->setText(model.address);
    layoutSubviews();
}

void CarMovedCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_imageview)
        return;
    const int side = std::max(0, height() - 20);
    m_imageview->setGeometry(10, 10, side, side);
    const int left = m_imageview->geometry().right() + 1 + 5;
    const int width = std::max(0, this->width() - 5 - left);
    const int line = height() / 3;
    m_storeName->setGeometry(left, 0, width, line);
    m_address->setGeometry(left, line, width, line);
    m_apart->setGeometry(left, 2 * line, width, height() - 2 * line);
    // The place shrinks to fit its line.
    QFont font = m_apart->font();
    int size = 14;
    font.setPixelSize(size);
    while (size > 9 && QFontMetrics(font).horizontalAdvance(m_apart->text()) > width)
        font.setPixelSize(--size);
    m_apart->setFont(font);
}
