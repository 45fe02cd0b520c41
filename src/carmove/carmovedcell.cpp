#include "carmovedcell.h"

#include "platform/ui/controls/boundedtextlabel.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/truncatinglabel.h"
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
    const auto label = [](auto *l, const QString &name) {
        l->setObjectName(name);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    // The plate on as many lines as its third of the row holds; the time on one line; the
    // place on one line, its font shrinking to fit. All three in the default font.
    m_storeName = label(new BoundedTextLabel(this), QStringLiteral("storeName"));
    m_address = label(new TruncatingLabel(this), QStringLiteral("address"));
    auto *place = new TruncatingLabel(this);
    place->setShrinksToFit(true);
    m_apart = label(place, QStringLiteral("apart"));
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
}
