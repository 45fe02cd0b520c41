#pragma once

#include "../query/querytesting.h"
#include "screenworld.h"

#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "devserver.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"
#include "progress/progressscreens.h"
#include "widgets/captioncolumncell.h"
#include "widgets/captiondetailcell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>

// The progress calls and the texts the progress tests meet.
namespace ProgressFixture {
inline const QString OnlineCall = QStringLiteral("projectAndIdCardQuery_selectBanJianInfo");
inline const QString IdCardCall = QStringLiteral("projectAndIdCardQuery_selectSFZBLStatus");
inline const QString ExitCall = QStringLiteral("projectAndIdCardQuery_selectExitEntryInfo");
inline const QString SaveCall = QStringLiteral("user_saveBussToUser");
inline const QString NoProgress = QStringLiteral("没有查到相关证件办理进度信息");
inline const QString NoNet = QStringLiteral("网络不可用，请检查网络连接。");
} // namespace ProgressFixture

// The window of the progress screen tests: the progress screens over a plain root screen, as
// the home screen pushes the hubs.
class ProgressWorld : public ScreenWorld
{
public:
    ProgressWorld()
    {
        registerProgressScreens();
        showRoot();
    }

    // What the rows of a table show: "caption value" per row of `section`.
    static QStringList rowTexts(TableView *table, int section = 0)
    {
        QStringList texts;
        for (int row = 0; row < table->numberOfRows(section); ++row) {
            TableViewCell *cell = table->cellForRow({section, row});
            if (auto *pair = qobject_cast<CaptionColumnCell *>(cell)) {
                QStringList parts;
                for (int i = 0; i < pair->pairCount(); ++i)
                    parts << pair->caption(i)->text() + pair->value(i)->text();
                texts << parts.join(QLatin1Char('|'));
            } else if (auto *stacked = qobject_cast<CaptionDetailCell *>(cell)) {
                texts << stacked->titleLab()->text() + stacked->detailLab()->text();
            } else {
                texts << QString();
            }
        }
        return texts;
    }
};
