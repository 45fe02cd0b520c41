#pragma once

#include <QColor>
#include <QString>

class RadioButton;
class RadioButtonGroup;
class QWidget;
class TextField;

// The pieces the document forms (add and details) share.
namespace CardViews {

inline constexpr int RowHeight = 50;
inline constexpr int RowGap = 10;

// The top of form row `index` (0 first): 10 below the view's top, 10 between rows.
int rowTop(int index);
// A form row 50 high, 20 in from both sides of `parent`, at `y`: a text field with rounded
// corners (5) and a 1-point grey border, its caption (`captionWidth` × 40, centred) always at
// its left.
TextField *captionField(
    QWidget *parent, const QString &caption, int captionWidth, const QString &placeholder, int y);
// Lets a field take no touches and no focus (a frame, or a value not to be changed here).
void makeUntouchable(TextField *field);

// The choice of sex lying over `row`: "先生" from 60 points after the row's left edge, then
// "女士", each 0.4 of the row's width, in one group.
struct SexChoice
{
    RadioButtonGroup *group = nullptr;
    RadioButton *male = nullptr;
    RadioButton *female = nullptr;
};
SexChoice sexChoice(QWidget *parent,
                    TextField *row,
                    const QColor &titleColor,
                    const QColor &iconColor,
                    const QColor &indicatorColor);

// The three rows of an ID card, as the add and the details forms show them: the name, the
// sex over a frame row, the ID number; the fields start with `name` and `idNumber`.
struct IdCardRows
{
    TextField *name = nullptr;
    TextField *idNumber = nullptr;
    SexChoice sex;
};
IdCardRows idCardRows(QWidget *parent,
                      const QString &name,
                      const QString &idNumber,
                      const QColor &titleColor,
                      const QColor &iconColor,
                      const QColor &indicatorColor);

} // namespace CardViews
