/*
 * The first screen of the booking chain. The user picks a bureau and, for household business, a
 * police station from a DeptPickList of up to three levels. The query button then pushes
 * HuZhengDetailsViewController with the chosen unit's ORGID. The pick list owns the fields,
 * pickers and levels; this controller wraps them in accessors, opens levels from the arrow buttons
 * and the toolbar's next button, and re-lays out its own widgets whenever the levels change or the
 * view is resized. Tapping the guide link shows the help text in an alert.
 */
#include "huzhengviewcontroller.h"

#include "appointmentslog.h"
#include "huzhengdetailsviewcontroller.h"

#include "core/db/referencedatabase.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textview.h"
#include "platform/ui/controls/toolbar.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/viewhelpers.h"
#include "query/deptpicklist.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

namespace {
// The fields start under the bar where the phone's, laid out from the top of the whole
// screen, started 80 down.
constexpr int FieldsTop = 16;
constexpr int FieldHeight = 40;
const QString GuideText = QStringLiteral("户政预约办理指南");
// The help text's width; the alert holds it at that width.
constexpr int HelpWidth = 280;
// Room for the title between the bar's back arrow and the centre's mirror of it.
constexpr int TitleRoom = 216;
} // namespace

HuzhengViewController::HuzhengViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("HuzhengView"));
}

QString HuzhengViewController::helpText()
{
    return QStringLiteral(
        "户政预约目前支持的业务有:\n1、出生登记(2岁以下)\n2、市外迁入(夫妻投靠)\n3、迁往市外\n"
        "4、大中专院校录取学生迁入\n5、大中专院校录取学生迁出\n6、申领、换领、补领居民身份证办理\n"
        "\n"
        "户政预约办理流程:\n1、办理户政预约请先选择办理业务的户口所在地派出所；\n"
        "2、下一步在办理事项列表中选择办理事项；\n3、然后填写申请表并提交；\n"
        "4、最后系统会返回预约编号，并自动存储在我的预约当中。\n"
        "您可以通过查看我的预约中的预约详情了解预约的情况。");
}

void HuzhengViewController::viewDidLoad()
{
    setTitle(QStringLiteral("户政业务预约(请选择办理机关)"));
    // This runs after setTitle because it measures title().
    fitTitle();
    // Only the local lookups read the database; a missing one is logged here.
    if (ReferenceDatabase().version().isOpenFailure())
        qCWarning(lcAppointments) << "数据库打开失败";
    initView();
    // The local lookup of the second level would ask for the units of the first level's first
    // bureau, which has not arrived yet: the second level starts empty.
    m_pickList->start();
}

// The long title in a smaller font, whole, where the bar's own would cut it at both ends.
void HuzhengViewController::fitTitle()
{
    auto *label = new QLabel(title());
    label->setObjectName(QStringLiteral("titleLabel"));
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    // The font steps down from 17 pixels until the title fits in TitleRoom. --pixels only runs
    // while the title still does not fit, and once it reaches 10 the loop ends without applying
    // 10, so the smallest size used is 11. For example, a title that fits at 14 is tried at 17,
    // 16, 15 and 14, and stays at 14.
    int pixels = 17;
    do {
        font.setPixelSize(pixels);
    } while (QFontMetrics(font).horizontalAdvance(title()) > TitleRoom && --pixels > 10);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    label->setAlignment(Qt::AlignCenter);
    label->resize(TitleRoom, 44);
    navigationItem()->setTitleView(label);
}

void HuzhengViewController::initView()
{
    QWidget *root = view();
    AccountForm::endEditingOnTap(root);
    m_background = new ImageView(ImageUtil::pixmapNamed(QStringLiteral("zz_background")), root);
    m_background->setObjectName(QStringLiteral("zz_background"));
    // The background lets clicks through to the widgets placed over it.
    m_background->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The pick list creates the text fields and pickers on root. The placeholder and toolbar lines
    // below read them through the accessors, so they must come after this.
    m_pickList = new DeptPickList(
        root, DeptLevels::bookingOptions(), QStringLiteral("正在加载中..."), this);
    textFieldGAJ()->setPlaceholderText(QStringLiteral("选择部门"));
    textFieldPCS()->setPlaceholderText(QStringLiteral("选择派出所"));
    auto *bar = new Toolbar;
    bar->setObjectName(QStringLiteral("nextBar"));
    bar->setItems(
        {BarButtonItem::flexibleSpace(bar),
         new BarButtonItem(
             QStringLiteral("下一项"), BarButtonItem::Style::Done, [this] { ShowNext(); }, bar)});
    bar->setFixedHeight(Toolbar::Height);
    // The next button sits only on the first field's input and moves the user on to the second
    // level.
    textFieldGAJ()->setInputAccessoryView(bar);
    connect(m_pickList->arrowButton(0), &QPushButton::clicked, this, [this] {
        getGAJFirstResponder();
    });
    // The arrows of both the second and the third level open the second level.
    for (int level : {1, 2}) {
        connect(m_pickList->arrowButton(level), &QPushButton::clicked, this, [this] {
            getPCSFirstResponder();
        });
    }

    m_queryButton = new BorderedButton(QStringLiteral("查  询"), root);
    m_queryButton->setObjectName(QStringLiteral("queryButton"));
    connect(m_queryButton, &QPushButton::clicked, this, [this] { selectInformation(); });

    m_guideLink = new TapLabel(root);
    m_guideLink->setObjectName(QStringLiteral("guideLink"));
    m_guideLink->setTextFormat(Qt::PlainText);
    m_guideLink->setText(GuideText);
    m_guideLink->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = m_guideLink->font();
    font.setUnderline(true);
    m_guideLink->setFont(font);
    QPalette pal = m_guideLink->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgbF(0.0f, 0.251f, 0.502f));
    m_guideLink->setPalette(pal);
    connect(m_guideLink, &TapLabel::tapped, this, [this] { handleSingleFingerEvent(); });

    m_hint = new QLabel(QStringLiteral("温馨提示:\n只有筛选户政业务的时候需要选择派出所。\n"
                                       "其他业务只需要筛选第一行的地市就可以了。"),
                        root);
    m_hint->setObjectName(QStringLiteral("hintLabel"));
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // A level appearing or going changes how tall the fields are, so every widget below them is
    // placed again.
    connect(m_pickList, &DeptPickList::levelsChanged, this, [this] { layoutViews(); });
    // With this filter installed, eventFilter re-lays out the screen on each resize of the view.
    root->installEventFilter(this);
    layoutViews();
}

bool HuzhengViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the root view trigger a layout; every event still goes on to the base
    // filter.
    if (m_pickList && watched == view() && event->type() == QEvent::Resize)
        layoutViews();
    return ViewController::eventFilter(watched, event);
}

void HuzhengViewController::layoutViews()
{
    QWidget *root = view();
    const int width = root->width();
    m_background->setGeometry(root->rect());
    m_background->lower();
    // A shown third field moves everything below it down.
    const int fieldsBottom = m_pickList->layoutFields(FieldsTop, FieldHeight);
    // Everything is placed top to bottom from the fields' bottom edge. For example, fields ending
    // at 116 give a button from 156 to 196, the link at 216 and the hint at 256. The hint's height
    // follows its wrapped text.
    const int buttonTop = fieldsBottom + 40;
    m_queryButton->setGeometry(10, buttonTop, width - 20, 40);
    const int buttonBottom = buttonTop + 40;
    // The link is its text's width plus 4, never wider than the view minus its two 10-point
    // margins, and it is aligned to the right margin.
    const int linkWidth
        = qMin(m_guideLink->fontMetrics().horizontalAdvance(GuideText) + 4, width - 20);
    m_guideLink->setGeometry(width - 10 - linkWidth, buttonBottom + 20, linkWidth, 20);
    const int hintWidth = width - 20;
    m_hint->setGeometry(10, buttonBottom + 60, hintWidth, m_hint->heightForWidth(hintWidth));
}

// Each ItemsN gives one level's list, and an empty list before the pick list exists.
QList<GAModel> HuzhengViewController::Items1() const
{
    return m_pickList ? m_pickList->levels().items(0) : QList<GAModel>();
}

QList<GAModel> HuzhengViewController::Items2() const
{
    return m_pickList ? m_pickList->levels().items(1) : QList<GAModel>();
}

QList<GAModel> HuzhengViewController::Items3() const
{
    return m_pickList ? m_pickList->levels().items(2) : QList<GAModel>();
}

std::optional<QString> HuzhengViewController::BJPCS() const
{
    // The value is the pick list's chosen unit's ORGID, or none when nothing is chosen; the
    // details screen then sends its query without the field.
    const std::optional<GAModel> picked = m_pickList ? m_pickList->choice() : std::nullopt;
    return picked ? std::optional<QString>(picked->ORGID) : std::nullopt;
}

// The field accessors return levels 0, 1 and 2, and null before initView.
TextField *HuzhengViewController::textFieldGAJ() const
{
    return m_pickList ? m_pickList->field(0) : nullptr;
}

TextField *HuzhengViewController::textFieldPCS() const
{
    return m_pickList ? m_pickList->field(1) : nullptr;
}

TextField *HuzhengViewController::textFidld3() const
{
    return m_pickList ? m_pickList->field(2) : nullptr;
}

// picker, picker0 and picker3 are the pickers of levels 0, 1 and 2, in that order.
PickerView *HuzhengViewController::picker() const
{
    return m_pickList ? m_pickList->picker(0) : nullptr;
}

PickerView *HuzhengViewController::picker0() const
{
    return m_pickList ? m_pickList->picker(1) : nullptr;
}

PickerView *HuzhengViewController::picker3() const
{
    return m_pickList ? m_pickList->picker(2) : nullptr;
}

void HuzhengViewController::selectInformation()
{
    AccountForm::endEditing(view());
    NavigationController *nav = navigationController();
    // Without a navigation controller the query button does nothing.
    if (!nav)
        return;
    auto *items = new HuZhengDetailsViewController;
    // The unit's id is set before the details screen loads, which setPcs requires.
    items->setPcs(BJPCS());
    nav->pushViewController(items, true);
}

void HuzhengViewController::handleSingleFingerEvent()
{
    auto *text = new TextView;
    text->setObjectName(QStringLiteral("helpText"));
    QFont font = text->font();
    font.setPixelSize(16);
    text->setFont(font);
    text->setReadOnly(true);
    // The text is for display only: it takes no clicks or focus and never scrolls, so its height
    // has to hold all of it.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->setFocusPolicy(Qt::NoFocus);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setFrameShape(QFrame::NoFrame);
    // The text fills the alert's width: a little room keeps it off the box's edges.
    text->document()->setDocumentMargin(8);
    text->setText(helpText());
    // Taller than 350 where the font needs it: the text grows downwards rather than being cut.
    const int textWidth = HelpWidth - 2 * int(text->document()->documentMargin());
    const QRect needed = QFontMetrics(font).boundingRect(
        QRect(0, 0, textWidth, 2000), Qt::TextWordWrap, helpText());
    text->setFixedSize(HelpWidth, qMax(350, needed.height() + HelpWidth - textWidth));
    // The alert has only the 确定 button and takes the text view as its content.
    auto *alert = new AlertView(QString(), QString(), QStringLiteral("确定"), {});
    alert->setContentView(text);
    alert->show(view());
}

void HuzhengViewController::ShowNext()
{
    m_pickList->open(1);
}

void HuzhengViewController::getGAJFirstResponder()
{
    m_pickList->open(0);
}

void HuzhengViewController::getPCSFirstResponder()
{
    m_pickList->open(1);
}

QList<GAModel> HuzhengViewController::search(const GAModel &parent)
{
    // A unit without an id has no child units, so the database is not asked.
    if (parent.ORGID.isEmpty())
        return {};
    const auto units = ReferenceDatabase().childOrganisations(parent.ORGID);
    // On an open failure the warning is logged, and whatever value the lookup holds is still
    // returned.
    if (units.isOpenFailure())
        qCWarning(lcAppointments) << "数据库打开失败";
    return units.value();
}

void HuzhengViewController::searchCarType()
{
    // This delegates to the pick list, which adds the local city's bureaus.
    m_pickList->appendLocalCityBureaus();
}
