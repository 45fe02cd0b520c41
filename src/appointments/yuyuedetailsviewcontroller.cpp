/*
 * Shows one appointment as three caption and value rows and, below them, a bordered, scrolling
 * summary built from its appInfo. initView creates every widget from m_data once, so the record
 * must be set before the view loads, and later changes to it are not shown. An event filter on the
 * root view calls layoutViews on each resize, and that absolute geometry is the only layout these
 * widgets get.
 */
#include "yuyuedetailsviewcontroller.h"

#include "core/stringhelpers.h"
#include "platform/ui/controls/textscrollview.h"
#include "platform/ui/controls/truncatinglabel.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>

namespace {
// Pixels: rows start 10 from the top and are 30 high, so the three rows end at 100.
constexpr int Top = 10;
constexpr int RowHeight = 30;
constexpr int SummaryHeight = 100;
} // namespace

YuYueDetailsViewController::YuYueDetailsViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("YuYueDetailsView"));
}

QString YuYueDetailsViewController::summaryText(const QJsonObject &appInfo)
{
    using NSDictionaryExtend::stringForKey;
    // The first line shows the apptype value as stored, the type's number, not a name.
    return QStringLiteral("预约类型:%1 \n办理人姓名:%2 \n办理人身份证号:%3 \n办理地点:%4")
        .arg(stringForKey(appInfo, QStringLiteral("apptype")),
             stringForKey(appInfo, QStringLiteral("xm1")),
             stringForKey(appInfo, QStringLiteral("sfzh1")),
             stringForKey(appInfo, QStringLiteral("pcs1")));
}

void YuYueDetailsViewController::viewDidLoad()
{
    setTitle(QStringLiteral("预约详情"));
    QPalette pal = view()->palette();
    pal.setColor(QPalette::Window, QColor::fromRgbF(0.902f, 0.902f, 0.902f));
    view()->setPalette(pal);
    initView();
}

void YuYueDetailsViewController::initView()
{
    QWidget *root = view();
    const QStringList captions{
        QStringLiteral("预约编号:"), QStringLiteral("预约时间:"), QStringLiteral("预约信息:")};
    const QStringList values{m_data.billId, m_data.billTime, m_data.msg};
    // The captions and values lists share an order, so index i pairs them: number, time,
    // information.
    for (int i = 0; i < 3; ++i) {
        m_captions[i] = new QLabel(captions.at(i), root);
        // One line each: a long value shows its start and ends in "…".
        m_values[i] = new TruncatingLabel(root);
        m_values[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_values[i]->setText(values.at(i));
    }
    m_captions[0]->setObjectName(QStringLiteral("Num"));
    m_values[0]->setObjectName(QStringLiteral("NumLab"));
    m_values[1]->setObjectName(QStringLiteral("timeLab"));
    m_values[2]->setObjectName(QStringLiteral("statusLab"));

    // 100 high whatever the text's length: a longer summary scrolls inside its border.
    auto *box = new QFrame(root);
    box->setObjectName(QStringLiteral("summaryBox"));
    box->setStyleSheet(QStringLiteral(
        "QFrame#summaryBox { border: 1px solid rgb(153, 153, 153); background: white; }"));
    m_summary = new TextScrollView(box);
    m_summary->setObjectName(QStringLiteral("summary"));
    QFont font = m_summary->font();
    font.setPixelSize(16);
    m_summary->setFont(font);
    m_summary->setText(summaryText(m_data.appInfo));

    // The filter is installed only once every widget exists.
    root->installEventFilter(this);
    layoutViews();
}

bool YuYueDetailsViewController::eventFilter(QObject *watched, QEvent *event)
{
    // m_summary is the last widget created, so a resize that arrives before it exists skips layout
    // instead of using null labels.
    if (m_summary && watched == view() && event->type() == QEvent::Resize)
        layoutViews();
    return ViewController::eventFilter(watched, event);
}

void YuYueDetailsViewController::layoutViews()
{
    const int width = view()->width();
    // Captions take 30% of the width. For a width of 400, the caption is 120 wide at x 10 and the
    // value starts at 130 and is 270 wide, reaching the right edge.
    const int captionWidth = qRound(width * 0.3);
    for (int i = 0; i < 3; ++i) {
        const int top = Top + i * RowHeight;
        m_captions[i]->setGeometry(10, top, captionWidth, RowHeight);
        m_values[i]->setGeometry(10 + captionWidth, top, width - 10 - captionWidth, RowHeight);
    }
    QWidget *box = m_summary->parentWidget();
    // The box sits 20 below the rows, at y 10 + 90 + 20 = 120, with a margin of 10 on each side.
    box->setGeometry(10, Top + 3 * RowHeight + 20, width - 20, SummaryHeight);
    // The 1-pixel inset keeps the stylesheet's 1-pixel border visible around the scroll view.
    m_summary->setGeometry(box->rect().adjusted(1, 1, -1, -1));
}
