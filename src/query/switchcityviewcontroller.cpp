/*
 * Hosts the department pick list as a screen. viewDidLoad sets the title and the "确定" button,
 * builds a DeptPickList on the root view and starts its first load. The screen's field, picker and
 * item accessors forward to that list and give empty results before viewDidLoad has run. The arrow
 * buttons open a level's picker, and each levelsChanged re-lays out the fields. On "确定" the choice
 * goes to the returnCity callback, and the screen then closes in whichever way it was shown.
 */
#include "switchcityviewcontroller.h"

#include "deptpicklist.h"
#include "querylog.h"

#include "core/db/referencedatabase.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/navigationcontroller.h"
#include "widgets/accountform.h"

namespace {
// The fields start under the bar where the phone's, laid out from the top of the whole
// screen, started 80 down.
constexpr int FieldsTop = 16;
constexpr int FieldHeight = 50;
} // namespace

switchCityViewController::switchCityViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("switchCityView"));
}

void switchCityViewController::viewDidLoad()
{
    setTitle(QStringLiteral("选择范围"));
    navigationItem()->setRightBarButtonItem(new BarButtonItem(
        QStringLiteral("确定"), BarButtonItem::Style::Done, [this] { selectInformation(); }, this));
    // Only the local city-bureau lookup reads the database; a missing one is logged here.
    if (ReferenceDatabase().version().isOpenFailure())
        qCWarning(lcQuery) << "数据库打开失败";
    initView();
    // Must follow initView, which creates the list that start loads into.
    m_pickList->start();
}

void switchCityViewController::initView()
{
    QWidget *root = view();
    AccountForm::endEditingOnTap(root);
    m_pickList = new DeptPickList(root, DeptLevels::Options(), QStringLiteral("加载中..."), this);
    // These lookups go through m_pickList, so they need it built on the line above.
    textFieldGAJ()->setPlaceholderText(QStringLiteral("选择部门"));
    textFieldPCS()->setPlaceholderText(QStringLiteral("请选择单位"));
    textFidld3()->setPlaceholderText(QStringLiteral("选择县/区局"));
    connect(m_pickList->arrowButton(0), &QPushButton::clicked, this, [this] {
        getGAJFirstResponder();
    });
    // The second and third arrows both open the second level's picker.
    for (int level : {1, 2}) {
        connect(m_pickList->arrowButton(level), &QPushButton::clicked, this, [this] {
            getPCSFirstResponder();
        });
    }
    connect(m_pickList, &DeptPickList::levelsChanged, this, [this] { layoutFields(); });
    // Laid out at once; later changes arrive through levelsChanged.
    layoutFields();
}

void switchCityViewController::layoutFields()
{
    m_pickList->layoutFields(FieldsTop, FieldHeight);
}

QList<GAModel> switchCityViewController::Items1() const
{
    return m_pickList ? m_pickList->levels().items(0) : QList<GAModel>();
}

QList<GAModel> switchCityViewController::Items2() const
{
    return m_pickList ? m_pickList->levels().items(1) : QList<GAModel>();
}

QList<GAModel> switchCityViewController::Items3() const
{
    return m_pickList ? m_pickList->levels().items(2) : QList<GAModel>();
}

std::optional<GAModel> switchCityViewController::tmpGAmodel() const
{
    return m_pickList ? m_pickList->choice() : std::nullopt;
}

TextField *switchCityViewController::textFieldGAJ() const
{
    return m_pickList ? m_pickList->field(0) : nullptr;
}

TextField *switchCityViewController::textFieldPCS() const
{
    return m_pickList ? m_pickList->field(1) : nullptr;
}

TextField *switchCityViewController::textFidld3() const
{
    return m_pickList ? m_pickList->field(2) : nullptr;
}

PickerView *switchCityViewController::picker() const
{
    return m_pickList ? m_pickList->picker(0) : nullptr;
}

PickerView *switchCityViewController::picker0() const
{
    return m_pickList ? m_pickList->picker(1) : nullptr;
}

PickerView *switchCityViewController::picker3() const
{
    return m_pickList ? m_pickList->picker(2) : nullptr;
}

void switchCityViewController::getGAJFirstResponder()
{
    m_pickList->open(0);
}

void switchCityViewController::getPCSFirstResponder()
{
    m_pickList->open(1);
}

void switchCityViewController::searchCarType()
{
    m_pickList->appendLocalCityBureaus();
}

void switchCityViewController::selectInformation()
{
    AccountForm::endEditing(view());
    // Without a callback the button does nothing: the choice is not sent and the screen stays
    // open.
    if (!m_returnCity)
        return;
    m_returnCity(tmpGAmodel());
    // Presented (alone or in its own navigation controller): dismissed. Pushed onto a stack:
    // popped, so that "确定" closes the picker in both forms.
    NavigationController *navigation = navigationController();
    // Counts as presented when this screen was presented itself, or when it is the first screen of
    // a navigation controller that was presented.
    const bool presented = presentingViewController()
                           || (navigation && navigation->presentingViewController()
                               && navigation->viewControllers().value(0) == this);
    if (presented)
        dismiss(true);
    else if (navigation && navigation->topViewController() == this
             && navigation->viewControllers().size() > 1)
        navigation->popViewController(true);
}
