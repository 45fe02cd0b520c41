#include "testenvironment.h"
#include "testmain.h"

#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/viewcontroller.h"
#include "widgets/captioncolumncell.h"
#include "widgets/captiondetailcell.h"
#include "widgets/emptystatelabel.h"
#include "widgets/filledkvbtn.h"
#include "widgets/savefooter.h"
#include "widgets/searchbar.h"
#include "widgets/textrowheight.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// The widgets the appointment, guide and progress screens share.
class TestSharedWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void searchBar();
    void saveFooter();
    void emptyStateLabel();
    void rowHeights_data();
    void rowHeights();
    void captionColumns();
    void captionOverDetail_data();
    void captionOverDetail();

private:
    std::unique_ptr<TestEnvironment> m_env;
    ViewController *m_screen = nullptr;
};

void TestSharedWidgets::init()
{
    m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options{.startServer = false});
    Animator::setInstant(true);
    m_screen = new ViewController;
    Application::shared().setRootViewController(m_screen);
    Application::shared().showWindow();
    m_env->advance(0);
}

void TestSharedWidgets::cleanup()
{
    m_env.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestSharedWidgets::searchBar()
{
    auto *bar = new SearchBar(QStringLiteral("请输入办件编号"), m_screen->view());
    bar->resize(320, SearchBar::Height);
    bar->show();
    // A bar 60 high. The button, 80 × 40, stands 10 from the bar's right edge; the field, 40
    // high, runs from 10 inside the bar's left to 10 before the button; both centred
    // vertically.
    QCOMPARE(bar->height(), 60);
    const QRect field = bar->field()->geometry();
    const QRect button = bar->button()->geometry();
    QCOMPARE(button.size(), QSize(80, 40));
    QCOMPARE(bar->width() - (button.x() + button.width()), 10);
    QCOMPARE(field.x(), 10);
    QCOMPARE(button.x() - (field.x() + field.width()), 10);
    QCOMPARE(field.height(), 40);
    for (const QRect &r : {field, button})
        QCOMPARE(r.y() * 2 + r.height(), bar->height());
    QCOMPARE(bar->button()->text(), QStringLiteral("搜索"));
    QCOMPARE(bar->button()->fillColor(), QColor::fromRgbF(1.0f, 0.8f, 0.25f));
    QCOMPARE(bar->field()->placeholderText(), QStringLiteral("请输入办件编号"));

    bar->setUpperCase(true);
    QSignalSpy edited(bar, &SearchBar::textEdited);
    typeText(bar->field(), QStringLiteral("ab-x9"));
    QCOMPARE(bar->text(), QStringLiteral("AB-X9"));
    QCOMPARE(edited.last().at(0).toString(), QStringLiteral("AB-X9"));
    // The cursor stays where the user typed.
    QTest::keyClick(bar->field(), Qt::Key_Left);
    QTest::keyClick(bar->field(), 'y');
    QCOMPARE(bar->text(), QStringLiteral("AB-XY9"));

    QSignalSpy clicked(bar, &SearchBar::searchClicked);
    QTest::mouseClick(bar->button(), Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
}

void TestSharedWidgets::saveFooter()
{
    auto *footer = new SaveFooter(m_screen->view());
    footer->resize(320, SaveFooter::Height);
    footer->show();
    // The hint 10 below the footer's top; under it the button, 40 high, at the footer's
    // bottom; both 10 from the left and right edges.
    const QRect hint = footer->hint()->geometry();
    const QRect button = footer->saveButton()->geometry();
    QCOMPARE(hint.y(), 10);
    QCOMPARE(button.height(), 40);
    QCOMPARE(button.y() + button.height(), footer->height());
    QVERIFY(hint.y() + hint.height() <= button.y());
    for (const QRect &r : {hint, button}) {
        QCOMPARE(r.x(), 10);
        QCOMPARE(footer->width() - (r.x() + r.width()), 10);
    }
    QCOMPARE(footer->hint()->font().pixelSize(), 14);
    QVERIFY(footer->hint()->text().startsWith(QStringLiteral("温馨提示:\n1、点击保存按钮")));
    QVERIFY(footer->hint()->text().endsWith(
        QStringLiteral("\n2、点击保存按钮后请留意屏幕中弹出的结果提示框。")));
    QSignalSpy saved(footer, &SaveFooter::saveClicked);
    QTest::mouseClick(footer->saveButton(), Qt::LeftButton);
    QCOMPARE(saved.size(), 1);
}

void TestSharedWidgets::emptyStateLabel()
{
    QWidget *host = m_screen->view();
    auto *label = new EmptyStateLabel(QStringLiteral("抱歉，暂时没有可以预约的事项..."), host);
    QVERIFY(!label->isVisible());
    label->setEmpty(true);
    QVERIFY(label->isVisible());
    QCOMPARE(label->size(), QSize(320, 30));
    QCOMPARE(label->geometry().center(), host->rect().center());
    host->resize(320, 400);
    QCOMPARE(label->geometry().center(), host->rect().center());
    label->setEmpty(false);
    QVERIFY(!label->isVisible());
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void TestSharedWidgets::rowHeights_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tall");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("one line") << QStringLiteral("周一至周五 8:30-17:30") << false;
    QTest::newRow("several lines")
        << QStringLiteral("澜州市滨河区长澜路100号公安局科技信息化大楼一楼服务大厅，"
                          "请携带本人居民身份证原件及复印件，按号依次办理。")
        << true;
}

void TestSharedWidgets::rowHeights()
{
    QFETCH(QString, text);
    QFETCH(bool, tall);
    const qreal measured = TextRowHeight::measured(text);
    if (text.isEmpty())
        QCOMPARE(measured, 0.0);
    QCOMPARE(measured > 30, tall);
    QCOMPARE(TextRowHeight::grown(text), measured + 60.01);
    QCOMPARE(TextRowHeight::grownOr80(text), tall ? measured + 60.01 : 80.0);
    // Longer texts measure higher, up to the 2000-point box.
    QVERIFY(TextRowHeight::measured(text + text) >= measured);
    QCOMPARE(TextRowHeight::measured(QString(4000, QChar(0x6C49))), 2000.0);
}

void TestSharedWidgets::captionColumns()
{
    CaptionColumnCell cell(3, QStringLiteral("Cell"));
    cell.setCaptions(
        {QStringLiteral("预约信息:"), QStringLiteral("预约编号:"), QStringLiteral("预约时间:")});
    cell.setValues({QStringLiteral("暂无信息"), QStringLiteral("YY2024001")});
    cell.resize(320, 90);
    cell.show();
    QCOMPARE(cell.caption(1)->geometry(), QRect(10, 30, 80, 30));
    QCOMPARE(cell.value(1)->geometry(), QRect(90, 30, 230, 30));
    QCOMPARE(cell.value(1)->text(), QStringLiteral("YY2024001"));
    QCOMPARE(cell.value(2)->text(), QString());

    CaptionColumnCell two(2, QStringLiteral("Cell"), 0.25, 30);
    two.resize(320, 60);
    two.show();
    QCOMPARE(two.caption(1)->geometry(), QRect(10, 30, 80, 30));
    QCOMPARE(two.value(0)->geometry(), QRect(90, 0, 200, 30));
}

void TestSharedWidgets::captionOverDetail_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRect>("detail");
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::addColumn<int>("fontPx");
    QTest::newRow("guide") << 0 << QRect(50, 0, 260, 0)
                           << Qt::Alignment(Qt::AlignLeft | Qt::AlignTop) << 16;
    QTest::newRow("details") << 1 << QRect(50, 30, 260, 50)
                             << Qt::Alignment(Qt::AlignLeft | Qt::AlignTop) << 16;
    QTest::newRow("stacked") << 2 << QRect(10, 0, 300, 0)
                             << Qt::Alignment(Qt::AlignRight | Qt::AlignTop) << -1;
}

void TestSharedWidgets::captionOverDetail()
{
    QFETCH(int, kind);
    QFETCH(QRect, detail);
    QFETCH(Qt::Alignment, alignment);
    QFETCH(int, fontPx);
    const CaptionDetailCell::Layout layouts[] = {CaptionDetailCell::Layout::guide(),
                                                 CaptionDetailCell::Layout::details(),
                                                 CaptionDetailCell::Layout::stacked()};
    CaptionDetailCell cell(layouts[kind], QStringLiteral("Cell"));
    cell.setTitle(QStringLiteral("办理时间:"));
    cell.setDetail(QStringLiteral("周一至周五"));
    cell.resize(320, 80);
    cell.show();
    QLabel *title = cell.titleLab();
    QLabel *detailLab = cell.detailLab();
    QCOMPARE(title->x(), 10);
    QCOMPARE(title->width(), 300);
    // The detail starts under the caption and keeps its bottom margin.
    const int gap = kind == 0 ? 10 : (kind == 2 ? 5 : 0);
    const int bottom = kind == 0 ? 15 : 0;
    QCOMPARE(detailLab->y(), title->geometry().bottom() + 1 + gap);
    QCOMPARE(detailLab->geometry().bottom() + 1, 80 - bottom);
    QCOMPARE(detailLab->x(), detail.x());
    QCOMPARE(detailLab->width(), detail.width());
    if (kind == 1) {
        QCOMPARE(title->geometry(), QRect(10, 0, 300, 30));
        QCOMPARE(detailLab->geometry(), detail);
    }
    QCOMPARE(detailLab->alignment(), alignment);
    QVERIFY(detailLab->wordWrap());
    if (fontPx > 0)
        QCOMPARE(detailLab->font().pixelSize(), fontPx);
    QCOMPARE(title->palette().color(QPalette::WindowText) == QColor(0, 128, 255), kind == 0);
}

ZOR_TEST_MAIN(TestSharedWidgets)
#include "tst_sharedwidgets.moc"
