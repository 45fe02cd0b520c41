/*
 * Exit-entry document progress query screen: a text field and a query button on one row, with help
 * text below. Typing is forced to upper case and may warn. Search ends editing and ignores a tap
 * while the same query is running. It then checks the network and the input, queries with the
 * upper-cased text and opens the first record returned in the details screen. An empty result
 * shows the no-progress toast instead.
 */
#include "crjzjviewcontroller.h"

#include "crjsearchdetailsviewcontroller.h"
#include "progressapi.h"
#include "progresslog.h"
#include "progresspage.h"
#include "progressqueries.h"

#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/navigationcontroller.h"
#include "widgets/accountform.h"
#include "widgets/filledkvbtn.h"

#include <QLabel>
#include <QPointer>

namespace {
// 10 below the navigation bar.
constexpr int QueryTop = 10;
constexpr int RowHeight = 45;
} // namespace

CRJZJViewController::CRJZJViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("CRJZJView"));
}

void CRJZJViewController::loadView()
{
    setView(new ProgressPage(true));
}

void CRJZJViewController::viewDidLoad()
{
    setTitle(QStringLiteral("出入境证件办理进度查询"));
    auto *root = static_cast<ProgressPage *>(view());
    m_searchText = AccountForm::borderedField(root, QStringLiteral("请输入办件编号或身份证号"));
    m_searchText->setObjectName(QStringLiteral("searchText"));
    // A lighter border than the other forms'.
    AccountForm::setBorderWhite(m_searchText, 230);
    ProgressPage::setBoldPlaceholder(m_searchText);
    connect(m_searchText, &QLineEdit::textEdited, this, &CRJZJViewController::textFiledEditChanged);
    m_query = new FilledKvBtn(QStringLiteral("查  询"), FilledKvBtn::gold(), root);
    m_query->setObjectName(QStringLiteral("queryButton"));
    connect(m_query, &QPushButton::clicked, this, &CRJZJViewController::search);
    m_help = new QLabel(root);
    m_help->setObjectName(QStringLiteral("helpLabel"));
    m_help->setTextFormat(Qt::PlainText);
    m_help->setWordWrap(true);
    m_help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_help->setText(QStringLiteral("中国公民护照办理进度查询\n中国公民往来港澳通行证办理进度查询\n"
                                   "大陆居民往来台湾通行证"));
    AccountForm::endEditingOnTap(root);
    root->setLayoutBlock([this](const QSize &size) {
        const int w = size.width();
        // The button takes 30% of the width on the right, and the field takes the rest less the 10
        // margins. On a width of 400 the button is 120 wide at x 270, and the field is 250 wide at
        // x 10.
        const int buttonWidth = qRound(w * 0.3);
        m_query->setGeometry(w - 10 - buttonWidth, QueryTop, buttonWidth, RowHeight);
        m_searchText->setGeometry(10, QueryTop, m_query->x() - 10 - 10, RowHeight);
        const int helpTop = QueryTop + RowHeight + 30;
        // The label's height follows its wrapped text at that width, and it starts 30 below the
        // query row, at y 85.
        m_help->setGeometry(10, helpTop, w - 20, m_help->heightForWidth(w - 20));
    });
}

void CRJZJViewController::textFiledEditChanged()
{
    const QString text = m_searchText->text();
    const QString upper = text.toUpper();
    if (upper != text) {
        // setText moves the cursor to the end, so the earlier position is put back and typing in
        // mid-text goes on where it was.
        const int cursor = m_searchText->cursorPosition();
        m_searchText->setText(upper);
        m_searchText->setCursorPosition(cursor);
    }
    // The text stays as typed: only a warning.
    if (ProgressQueries::warnWhileTyping(upper))
        NSHelper::showAlertTitle(ProgressQueries::invalidCharactersText(), view());
}

void CRJZJViewController::search()
{
    AccountForm::endEditing(view());
    // A query already running for this view and path ends the tap without a word.
    if (ProgressApi::inFlight(view(), ProgressApi::Query::ExitEntry))
        return;
    const QString text = m_searchText->text();
    // The check uses the text as typed, while the upper-case form is what gets sent.
    const QString error
        = ProgressQueries::documentError(ShareModel::shareInstance()->NetWorking(), text);
    if (!error.isEmpty()) {
        NSHelper::showAlertTitle(error, view());
        return;
    }
    QPointer<CRJZJViewController> self(this);
    ProgressApi::query(
        view(),
        ProgressApi::Query::ExitEntry,
        ProgressApi::Asker::DocumentQuery,
        text.toUpper(),
        [self](const QList<QJsonObject> &records) {
            // The screen may be gone by the time the reply arrives.
            if (!self)
                return;
            qCInfo(lcProgress) << "exit-entry records:" << records.size();
            if (records.isEmpty()) {
                NSHelper::showAlertTitle(ProgressQueries::noProgressText(), self->view());
                return;
            }
            NavigationController *nav = self->navigationController();
            if (!nav)
                return;
            auto *details = new CRJSearchDetailsViewController;
            // Only the first record is shown, and any others are dropped.
            details->setResultDict(records.first());
            nav->pushViewController(details, true);
        },
        [](const ServiceResult &result) {
            // A failure is only logged here. Any text the user sees comes from the options
            // queryShown picks for DocumentQuery.
            qCInfo(lcProgress) << "exit-entry query not answered; errCode" << result.errCode;
        });
}
