/*
 * Builds the fault-matrix rows for the user centre. Each row pairs an app call with an opening
 * function and a trigger. The opening function logs a fixture user in and walks the screens to
 * just before the call. The trigger then makes the call as a user would. The opening work runs
 * before the cell applies its fault and takes its snapshot, so any screens reached and text typed
 * count as the user's state, and only the trigger meets the fault. An empty trigger tells the cell
 * the screen was not reached.
 */
#include "../usercentre/usercentretesting.h"
#include "faultmatrix.h"

#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/imagecropper.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"
#include "usercentre/addcardviewcontroller.h"
#include "usercentre/carddetailsviewcontroller.h"
#include "usercentre/cardscell.h"
#include "usercentre/mycardviewcontroller.h"
#include "usercentre/myzorviewcontroller.h"
#include "widgets/borderedbutton.h"

// The user centre: the avatar upload, and the personal documents (list, add, change,
// delete, the request for certification).

using namespace FaultMatrix;

namespace {

// The user centre of a fixture user who has an ID card and a licence on file.
MyZORViewController *openCentre(Stage &s, CentreWorld **world = nullptr)
{
    // The world comes from the stage, so the pointer handed back through world refers to the
    // stage's own object.
    CentreWorld &w = s.make<CentreWorld>();
    w.logInAs(QStringLiteral("10002"), QStringLiteral("Hehe_2026"));
    if (world)
        *world = &w;
    return w.push(new MyZORViewController);
}

// The documents list, opened from the user centre and loaded.
MyCardViewController *openDocuments(Stage &s, CentreWorld **world = nullptr)
{
    MyZORViewController *centre = openCentre(s, world);
    // Row 1 of section 0 opens the documents list, the same tap the card_selectCards trigger
    // makes.
    centre->tableview()->tapRow({0, 1});
    s.settle();
    auto *list
        = qobject_cast<MyCardViewController *>(centre->navigationController()->topViewController());
    // Replies are settled only when the list opened, so its load has answered and its cells exist
    // before documentCell reads them. A null return makes callers give an empty trigger.
    if (list)
        s.settleReplies();
    return list;
}

cardsCell *documentCell(MyCardViewController *list, int row)
{
    // The static_cast takes for granted that the row holds a cardsCell; the row index counts from
    // the loaded list.
    return static_cast<cardsCell *>(list->tableview()->cellForRow({0, row}));
}

} // namespace

QList<Row> FaultMatrix::userCentreRows()
{
    return {
        {QStringLiteral("card_selectCards"),
         QStringLiteral("my documents"),
         [](Stage &s) -> Trigger {
             MyZORViewController *centre = openCentre(s);
             // The trigger taps without settling, so the list's request is settled by the cell
             // under the fault.
             return [centre] {
                 centre->tableview()->tapRow({0, 1});
             };
         },
         // Only "2" is told; any other refusal shows nothing.
         Texts().refusingWith(QString())},
        {QStringLiteral("card_delCard"),
         QStringLiteral("deleting a document"),
         [](Stage &s) -> Trigger {
             MyCardViewController *list = openDocuments(s);
             if (!list)
                 return {};
             return [&s, list] {
                 QWidget *content = documentCell(list, 1)->contentView();
                 QTest::mousePress(content, Qt::LeftButton, {}, content->rect().center());
                 // The environment's clock is moved on by LongPressMs between press and release,
                 // so the touch counts as a long press without real waiting.
                 s.env().advance(cardsCell::LongPressMs);
                 QTest::mouseRelease(content, Qt::LeftButton, {}, content->rect().center());
                 QVERIFY(CentreWorld::alert());
                 // If no alert showed, QVERIFY leaves the trigger and the cell sees the recorded
                 // failure.
                 CentreWorld::alert()->clickButton(1);
             };
         }},
        {QStringLiteral("card_handAuth"),
         QStringLiteral("asking for certification"),
         [](Stage &s) -> Trigger {
             MyCardViewController *list = openDocuments(s);
             if (!list)
                 return {};
             return [list] {
                 tap(documentCell(list, 0)->detailLab());
             };
         }},
        {QStringLiteral("card_modifyCard"),
         QStringLiteral("changing a document"),
         [](Stage &s) -> Trigger {
             MyCardViewController *list = openDocuments(s);
             if (!list)
                 return {};
             list->tableview()->tapRow({0, 0});
             s.settle();
             auto *details = qobject_cast<CardDetailsViewController *>(
                 list->navigationController()->topViewController());
             if (!details)
                 return {};
             // The name is typed before the trigger, so the snapshot records it and the cell
             // checks it is still there after the failure.
             typeText(details->nameField(), QStringLiteral("周小禾"));
             return [details] {
                 tap(details->button());
             };
         },
         // Only "2" is told; any other refusal shows nothing.
         Texts().refusingWith(QString())},
        {QStringLiteral("card_addCard"),
         QStringLiteral("adding an ID card"),
         [](Stage &s) -> Trigger {
             CentreWorld *w = nullptr;
             MyCardViewController *list = openDocuments(s, &w);
             if (!list)
                 return {};
             // The user's own ID number is on file: a card of someone else's.
             ShareModel::shareInstance()->setIdNum(QString());
             tap(list->addButton());
             s.settle();
             ActionSheet *sheet = CentreWorld::sheet();
             if (!sheet)
                 return {};
             // The button is picked by its title, not by position.
             sheet->clickButton(int(sheet->buttonTitles().indexOf(QStringLiteral("身份证"))));
             s.settle();
             auto *form = w->presentedTop<addCardViewController>();
             if (!form)
                 return {};
             typeText(form->nameField(), QStringLiteral("周小禾"));
             // This ID number is among the log secrets the cell searches for, so logging it fails
             // every cell of this row.
             typeText(form->idNumberField(), QStringLiteral("110105199001010037"));
             return [form] {
                 tap(form->confirmButton());
             };
         }},
        {QStringLiteral("user_uploadImg"),
         QStringLiteral("avatar"),
         [](Stage &s) -> Trigger {
             CentreWorld *w = nullptr;
             MyZORViewController *centre = openCentre(s, &w);
             // The picture is queued before the sheet opens so the picker has one to hand back.
             w->picker->queueImage(CentreWorld::quarters(300, 300));
             centre->changeHeader();
             s.settle(0);
             ActionSheet *sheet = CentreWorld::sheet();
             if (!sheet)
                 return {};
             sheet->clickButton(0);
             s.settle();
             auto *cropper = qobject_cast<ImageCropViewController *>(
                 Application::shared().topViewController());
             if (!cropper)
                 return {};
             // The upload starts once the cropper has gone.
             return [&s, cropper] {
                 cropper->confirm();
                 // Advancing by zero runs what is due now, so the upload started as the cropper
                 // leaves is sent before the cell counts sent calls.
                 s.env().advance(0);
             };
         },
         {},
         // The cropped picture is written before it is sent.
         {QStringLiteral("header.png")}},
    };
}
