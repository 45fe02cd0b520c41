#include "yuyuedetailsviewcontroller.h"

#include "core/stringhelpers.h"
#include "platform/ui/controls/textview.h"
#include "platform/ui/controls/truncatinglabel.h"

#include <QEvent>
#include <QLabel>
#include <QTextDocument>
#include <QtMath>

namespace {
constexpr int Top = 10;
constexpr int RowHeight = 30;
} // namespace

YuYueDetailsViewController::YuYueDetailsViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("YuYueDetailsView"));
}

QString YuYueDetailsViewController::summaryText(const QJsonObject &appInfo)
{
    using NSDictionaryExtend::stringForKey;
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

    m_summary = new TextView(root);
    m_summary->setObjectName(QStringLiteral("summary"));
    QFont font = m_summary->font();
    font.setPixelSize(16);
    m_summary->setFont(font);
    m_summary->setReadOnly(true);
    // Neither edited nor scrolled: it takes no touches at all.
    m_summary->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_summary->setFocusPolicy(Qt::NoFocus);
    m_summary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_summary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_summary->setStyleSheet(
        QStringLiteral("TextView { border: 1px solid rgb(153, 153, 153); background: white; }"));
    m_summary->setText(summaryText(m_data.appInfo));

    root->installEventFilter(this);
    layoutViews();
}

bool YuYueDetailsViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_summary && watched == view() && event->type() == QEvent::Resize)
        layoutViews();
    return ViewController::eventFilter(watched, event);
}

void YuYueDetailsViewController::layoutViews()
{
    const int width = view()->width();
    const int captionWidth = qRound(width * 0.3);
    for (int i = 0; i < 3; ++i) {
        const int top = Top + i * RowHeight;
        m_captions[i]->setGeometry(10, top, captionWidth, RowHeight);
        m_values[i]->setGeometry(10 + captionWidth, top, width - 10 - captionWidth, RowHeight);
    }
    // At least 100 high, and higher where a long place or name wraps onto more lines: the
    // summary cannot scroll, so nothing may lie out of sight.
    const int frame = 2 * m_summary->frameWidth();
    QTextDocument measure;
    measure.setDefaultFont(m_summary->font());
    measure.setDocumentMargin(m_summary->document()->documentMargin());
    measure.setPlainText(m_summary->text());
    measure.setTextWidth(width - 20 - frame);
    const int needed = qCeil(measure.size().height()) + frame + 4;
    m_summary->setGeometry(10, Top + 3 * RowHeight + 20, width - 20, qMax(100, needed));
}
