/*
 * Lays out the document forms' rows on a fixed grid. rowTop gives each row's top, and captionField
 * builds a bordered field at that top. idCardRows stacks the name, a frame row for the sex and the
 * ID number, then lays the two radio buttons from sexChoice over the frame row.
 */
#include "cardviews.h"

#include "platform/ui/controls/textfield.h"
#include "platform/ui/radiobutton.h"
#include "widgets/accountform.h"

#include <QLabel>

namespace CardViews {

int rowTop(int index)
{
    // Each row takes 50 plus a 10 gap, so rowTop(2) = 10 + 2 × 60 = 130.
    return RowGap + index * (RowHeight + RowGap);
}

TextField *captionField(
    QWidget *parent, const QString &caption, int captionWidth, const QString &placeholder, int y)
{
    TextField *field = AccountForm::borderedField(parent, placeholder, caption, captionWidth);
    // Only a QLabel caption is resized and centred; any other left view keeps its size.
    if (auto *label = qobject_cast<QLabel *>(field->leftView())) {
        label->setFixedSize(captionWidth, 40);
        label->setAlignment(Qt::AlignCenter);
    }
    field->setGeometry(20, y, parent->width() - 40, RowHeight);
    return field;
}

void makeUntouchable(TextField *field)
{
    field->setAttribute(Qt::WA_TransparentForMouseEvents);
    field->setFocusPolicy(Qt::NoFocus);
    field->setReadOnly(true);
}

SexChoice sexChoice(QWidget *parent,
                    TextField *row,
                    const QColor &titleColor,
                    const QColor &iconColor,
                    const QColor &indicatorColor)
{
    SexChoice choice;
    choice.group = new RadioButtonGroup(parent);
    const QRect frame = row->geometry();
    const int width = qRound(frame.width() * 0.4);
    int x = frame.left() + 60;
    // Looping over the two members' addresses fills 先生 and then 女士 with one body. x moves on by
    // one width each time, so a row 335 wide at left 20 puts 先生 at 80 and 女士 at 214, each 134
    // wide.
    for (RadioButton **button : {&choice.male, &choice.female}) {
        *button = new RadioButton(
            button == &choice.male ? QStringLiteral("先生") : QStringLiteral("女士"), parent);
        (*button)->setTitleColor(titleColor);
        (*button)->setIconColor(iconColor);
        (*button)->setIndicatorColor(indicatorColor);
        (*button)->setGeometry(x, frame.top(), width, frame.height());
        x += width;
        choice.group->addButton(*button);
    }
    choice.male->setObjectName(QStringLiteral("male"));
    choice.female->setObjectName(QStringLiteral("female"));
    return choice;
}

IdCardRows idCardRows(QWidget *parent,
                      const QString &name,
                      const QString &idNumber,
                      const QColor &titleColor,
                      const QColor &iconColor,
                      const QColor &indicatorColor)
{
    IdCardRows rows;
    rows.name = captionField(
        parent, QStringLiteral("姓名:"), 50, QStringLiteral(" 请输入姓名"), rowTop(0));
    rows.name->setText(name);
    TextField *sexRow = captionField(parent, QStringLiteral("性别:"), 50, QString(), rowTop(1));
    // The frame row only draws the caption and the border; being untouchable, it leaves taps to
    // the radio buttons.
    makeUntouchable(sexRow);
    rows.idNumber = captionField(
        parent, QStringLiteral("身份证号:"), 80, QStringLiteral(" 请输入身份证号"), rowTop(2));
    rows.idNumber->setText(idNumber);
    // The radio buttons are created after all three fields, so as later siblings they stack above
    // the frame row.
    rows.sex = sexChoice(parent, sexRow, titleColor, iconColor, indicatorColor);
    return rows;
}

} // namespace CardViews
