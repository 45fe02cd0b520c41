#include "carviewcell.h"

#include "platform/ui/controls/truncatinglabel.h"

CarViewCell::CarViewCell(const QString &reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    loadView();
}

void CarViewCell::loadView()
{
    const QString captions[3]
        = {QStringLiteral("违法时间:"), QStringLiteral("违法地址:"), QStringLiteral("处理情况:")};
    for (int i = 0; i < 3; ++i) {
        m_captions[i] = new QLabel(captions[i], contentView());
        // One line each: a long value shows its start and ends in "…".
        m_values[i] = new TruncatingLabel(contentView());
        m_values[i]->setObjectName(QStringLiteral("label0%1").arg(4 + i));
        m_values[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    layoutSubviews();
}

void CarViewCell::setModel(const wzModel &model)
{
    m_values[0]->setText(model.wfsj);
    m_values[1]->setText(model.wfdz);
    m_values[2]->setText(model.clbj);
}

void CarViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_captions[0])
        return;
    // Three lines of a third of the row each: caption 0.3 of the width, value to 10 before
    // the right edge.
    const int w = width();
    const int captionWidth = qRound(w * 0.3);
    const int lineHeight = height() / 3;
    for (int i = 0; i < 3; ++i) {
        m_captions[i]->setGeometry(10, i * lineHeight, captionWidth, lineHeight);
        const int x = 10 + captionWidth;
        m_values[i]->setGeometry(x, i * lineHeight, qMax(0, w - 10 - x), lineHeight);
    }
}
