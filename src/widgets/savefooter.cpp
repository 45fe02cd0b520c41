/*
 * A fixed-height footer with a wrapping hint label above an amber save button, whose click is
 * re-emitted as saveClicked. Both children are repositioned on every resize.
 */
#include "savefooter.h"

#include "filledkvbtn.h"

#include <QLabel>

SaveFooter::SaveFooter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("saveFooter"));
    // Without a parent the width falls back to 320.
    resize(parent ? parent->width() : 320, Height);
    m_hint = new QLabel(hintText(), this);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = m_hint->font();
    font.setPixelSize(14);
    m_hint->setFont(font);
    m_save = new FilledKvBtn(QStringLiteral("保存"), FilledKvBtn::amber(), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, this, &SaveFooter::saveClicked);
}

QString SaveFooter::hintText()
{
    return QStringLiteral(
        "温馨提示:\n1、点击保存按钮，可以把当前事项保存到我的众安行界面中的我的业务功能"
        "内，下次查询可直接进入到我的业务功能下进行查询。\n2、点击保存按钮后请"
        "留意屏幕中弹出的结果提示框。");
}

void SaveFooter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The button sits 10 from each side and flush with the bottom edge.
    m_save->setGeometry(10, height() - 40, width() - 20, 40);
    // The hint runs from 10 down to 10 above the button. At height 160 the button starts at 120,
    // so the hint is 110 high.
    m_hint->setGeometry(10, 10, width() - 20, m_save->y() - 10);
}
