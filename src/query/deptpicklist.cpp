/*
 * Connects a DeptLevels state to three bordered text fields, each with a picker as its input view
 * and an arrow on its right. A picker's selection goes to DeptLevels::pick. Any Load that pick
 * returns is sent to the child-department service, and the reply is fed back through loaded or
 * failed. After every change, refresh copies lists, texts and visibility to the widgets and emits
 * levelsChanged. layoutFields then stacks the fields, giving hidden ones zero height.
 */
#include "deptpicklist.h"

#include "queryapi.h"
#include "querylog.h"

#include "core/db/referencedatabase.h"
#include "core/nshelper.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/pickerview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/viewhelpers.h"
#include "widgets/accountform.h"

#include <QPointer>

namespace {

// Picker rows are the organisation names in the same order as the level's records, so a row index
// picks the matching record.
QStringList names(const QList<GAModel> &records)
{
    QStringList list;
    for (const GAModel &record : records)
        list.append(record.ORGNAME);
    return list;
}

} // namespace

DeptPickList::DeptPickList(QWidget *view,
                           const DeptLevels::Options &options,
                           const QString &overlayText,
                           QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_levels(options)
    , m_overlayText(overlayText)
{
    for (int level = 0; level < DeptLevels::Count; ++level) {
        TextField *field = AccountForm::borderedField(view, QString());
        field->setObjectName(QStringLiteral("deptField%1").arg(level + 1));
        auto *arrow = new KvBtn;
        arrow->setObjectName(QStringLiteral("deptArrow%1").arg(level + 1));
        arrow->setIcon(QIcon(ImageUtil::pixmapNamed(QStringLiteral("down_more"))));
        arrow->setIconSize(QSize(16, 16));
        arrow->setFixedSize(30, 30);
        field->setRightView(arrow);
        auto *picker = new PickerView;
        picker->setObjectName(QStringLiteral("deptPicker%1").arg(level + 1));
        // The tag lets levelOfTag map a picker back to its level.
        picker->setProperty("tag", Tags[level]);
        picker->setComponents({QStringList()});
        // Each picker captures its own level; the component argument is ignored because every
        // picker has a single component.
        connect(picker, &PickerView::didSelectRow, this, [this, level](int row, int) {
            pick(level, row);
        });
        field->setInputView(picker);
        // Before the field opens, guard runs and may refuse with an alert.
        field->setShouldBeginEditing([this, level] { return guard(level); });
        m_fields[level] = field;
        m_pickers[level] = picker;
        m_arrows[level] = arrow;
    }
    // The first refresh hides the fields that the options do not show from the start.
    refresh();
}

int DeptPickList::levelOfTag(int tag)
{
    if (tag == Tags[0])
        return 0;
    if (tag == Tags[1])
        return 1;
    // Any tag that is neither of the first two maps to the last level.
    return 2;
}

void DeptPickList::start()
{
    send(m_levels.start());
}

void DeptPickList::pick(int level, int row)
{
    const DeptLevels::Load load = m_levels.pick(level, row);
    // Refresh runs before the send, so the chosen text shows at once and the stale lower level
    // stops loading.
    refresh();
    if (load.isValid())
        send(load);
}

void DeptPickList::open(int level)
{
    if (level >= 0 && level < DeptLevels::Count)
        m_fields[level]->becomeFirstResponder();
}

bool DeptPickList::guard(int level)
{
    if (m_levels.canBeginEditing(level))
        return true;
    NSHelper::showAlertTitle(QString(), QStringLiteral("暂无数据"), QStringLiteral("确定"), m_view);
    return false;
}

void DeptPickList::appendLocalCityBureaus()
{
    // A failure to open the database is logged; whatever value the lookup yields is still
    // appended, and append adds nothing for an empty list.
    const auto bureaus = ReferenceDatabase().cityBureaus();
    if (bureaus.isOpenFailure())
        qCWarning(lcQuery) << "数据库打开失败";
    m_levels.append(0, bureaus.value());
    refresh();
}

void DeptPickList::send(const DeptLevels::Load &load)
{
    // An invalid Load, such as a pick with no level below it, sends nothing.
    if (!load.isValid())
        return;
    QPointer<DeptPickList> self(this);
    QueryApi::childDepts(
        m_view,
        load.parentOrgId,
        m_overlayText,
        [self, load](const QList<GAModel> &units) {
            if (!self)
                return;
            if (!self->m_levels.loaded(load, units)) {
                qCDebug(lcQuery) << "stale level reply dropped, level" << load.level;
                return;
            }
            self->refresh();
        },
        [self, load](const ServiceResult &result) {
            // A stale failure is dropped silently, with no log and no alert.
            if (!self || !self->m_levels.failed(load))
                return;
            qCInfo(lcQuery) << "level" << load.level << "not loaded; errCode" << result.errCode;
            // A refusal is shown only while its level is still the one on screen.
            if (result.kind == ServiceResult::Refused && self->m_view) {
                NSHelper::showAlertTitle(ServiceCall::messageOrServerError(result.msg),
                                         self->m_view);
            }
            self->refresh();
        });
}

void DeptPickList::refresh()
{
    for (int level = 0; level < DeptLevels::Count; ++level) {
        const QList<GAModel> &items = m_levels.items(level);
        // The picker is reset only when its list has changed, so a refresh that changes nothing
        // keeps the picker's row.
        if (items != m_shownLists[level]) {
            m_shownLists[level] = items;
            m_pickers[level]->setComponent(0, names(items));
            // No row stands chosen in a new list, so that a tap on any row picks it.
            m_pickers[level]->selectRow(-1, 0);
        }
        if (m_fields[level]->text() != m_levels.text(level))
            m_fields[level]->setText(m_levels.text(level));
        const bool shown = m_levels.isShown(level);
        // A field that is about to hide gives up focus first.
        if (!shown && m_fields[level]->hasFocus())
            m_fields[level]->resignFirstResponder();
        m_fields[level]->setVisible(shown);
    }
    Q_EMIT levelsChanged();
}

int DeptPickList::layoutFields(int top, int height, int gap)
{
    // Without a view, the width falls back to 320.
    const int width = m_view ? m_view->width() : 320;
    int bottom = top;
    for (int level = 0; level < DeptLevels::Count; ++level) {
        // Example: top 100, height 40, gap 10, second level hidden. The y values are 100, 150 and
        // 160, the heights 40, 0 and 40, and the result is 200; a hidden field still adds its gap.
        const int y = level == 0 ? top : bottom + gap;
        const int h = m_levels.isShown(level) ? height : 0;
        m_fields[level]->setGeometry(10, y, width - 20, h);
        bottom = y + h;
    }
    return bottom;
}
