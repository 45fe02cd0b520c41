#include "screenworld.h"
#include "testmain.h"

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
    void captionColumns_data();
    void captionColumns();
    void captionOverDetail_data();
    void captionOverDetail();

private:
    // The widgets stand on the root screen; they ask nothing of the service.
    std::unique_ptr<ScreenWorld> m_world;
    ViewController *m_screen = nullptr;
};

void TestSharedWidgets::init()
{
    m_world = std::make_unique<ScreenWorld>(
        ScreenWorld::Options{.environment = {.startServer = false}});
    m_world->showRoot();
    m_screen = m_world->home;
}

void TestSharedWidgets::cleanup()
{
    m_world.reset();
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
    // Longer texts measure higher, up to the 2000-point box: the whole lines it holds, as the
    // row's label shows them.
    QVERIFY(TextRowHeight::measured(text + text) >= measured);
    const qreal tallest = TextRowHeight::measured(QString(4000, QChar(0x6C49)));
    QVERIFY2(tallest <= 2000 && tallest > 1950, qPrintable(QString::number(tallest)));
}

namespace {
int rightOf(const QRect &r)
{
    return r.x() + r.width();
}
int bottomOf(const QRect &r)
{
    return r.y() + r.height();
}
} // namespace

void TestSharedWidgets::captionColumns_data()
{
    QTest::addColumn<int>("pairs");
    QTest::addColumn<int>("rightInset");
    QTest::addColumn<QSize>("size");
    // The appointment rows: three pairs in rows 90 high, values to the cell's right edge.
    QTest::newRow("appointments") << 3 << 0 << QSize(320, 90);
    QTest::newRow("appointments, wider list") << 3 << 0 << QSize(375, 90);
    // The business-record rows: two pairs in rows 60 high, values 30 short of the right edge.
    QTest::newRow("business records") << 2 << 30 << QSize(320, 60);
    QTest::newRow("business records, wider list") << 2 << 30 << QSize(414, 60);
}

void TestSharedWidgets::captionColumns()
{
    QFETCH(int, pairs);
    QFETCH(int, rightInset);
    QFETCH(QSize, size);
    CaptionColumnCell cell(pairs, QStringLiteral("Cell"), 0.25, rightInset);
    cell.setCaptions(
        {QStringLiteral("预约信息:"), QStringLiteral("预约编号:"), QStringLiteral("预约时间:")});
    // A missing value leaves its label empty.
    cell.setValues({QStringLiteral("暂无信息"), QStringLiteral("YY2024001")});
    cell.resize(size);
    cell.show();
    const QRect bounds(QPoint(0, 0), size);
    const QFont defaultFont = QLabel().font();
    for (int i = 0; i < pairs; ++i) {
        const QRect caption = cell.caption(i)->geometry();
        const QRect value = cell.value(i)->geometry();
        // The captions: a column 10 from the left edge, a quarter of the cell's width wide,
        // stacked from the top to the bottom in equal heights.
        QCOMPARE(caption.x(), 10);
        QVERIFY2(qAbs(caption.width() - size.width() / 4.0) <= 0.5,
                 qPrintable(QString::number(caption.width())));
        QCOMPARE(caption.height(), size.height() / pairs);
        QCOMPARE(caption.y(), i * size.height() / pairs);
        // Each value runs from its caption's right edge, level with it, to the right inset.
        QCOMPARE(value.x(), rightOf(caption));
        QCOMPARE(value.y(), caption.y());
        QCOMPARE(value.height(), caption.height());
        QCOMPARE(rightOf(value), size.width() - rightInset);
        QVERIFY(bounds.contains(caption) && bounds.contains(value));
        QVERIFY(!caption.intersects(value));
        if (i > 0)
            QCOMPARE(caption.y(), bottomOf(cell.caption(i - 1)->geometry()));
        QCOMPARE(cell.caption(i)->font(), defaultFont);
        QCOMPARE(cell.value(i)->font(), defaultFont);
    }
    QCOMPARE(bottomOf(cell.caption(pairs - 1)->geometry()), size.height());
    QCOMPARE(cell.value(1)->text(), QStringLiteral("YY2024001"));
    if (pairs > 2)
        QCOMPARE(cell.value(2)->text(), QString());
}

void TestSharedWidgets::captionOverDetail_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("titleTop");
    QTest::addColumn<int>("titleHeight"); // 0: one line of the caption's font
    QTest::addColumn<int>("gap");         // from the caption's bottom to the detail's top
    QTest::addColumn<int>("detailLeft");
    QTest::addColumn<int>("detailBottom"); // kept free under the detail
    QTest::addColumn<int>("fontPx");       // 0: the default font
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::addColumn<bool>("blueCaption");
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    // The guide details and service addresses: a blue caption 5 below the top, the detail in
    // 16 points 10 under it, 50 in from the left, 15 kept free below.
    QTest::newRow("guide") << 0 << QSize(320, 120) << 5 << 0 << 10 << 50 << 15 << 16 << left
                           << true;
    QTest::newRow("guide, wider list")
        << 0 << QSize(375, 120) << 5 << 0 << 10 << 50 << 15 << 16 << left << true;
    // The two-label details row: a caption 30 high on the top edge, the detail in 16 points
    // from under it to the bottom, 50 in from the left.
    QTest::newRow("details") << 1 << QSize(320, 80) << 0 << 30 << 0 << 50 << 0 << 16 << left
                             << false;
    // The exit-entry record rows, 60 high: a one-line caption on the top edge, the detail 5
    // under it to the bottom, right-aligned, 10 in from either side.
    QTest::newRow("exit-entry record") << 2 << QSize(320, 60) << 0 << 0 << 5 << 10 << 0 << 0
                                       << Qt::Alignment(Qt::AlignRight | Qt::AlignTop) << false;
    QTest::newRow("exit-entry record, wider list")
        << 2 << QSize(375, 60) << 0 << 0 << 5 << 10 << 0 << 0
        << Qt::Alignment(Qt::AlignRight | Qt::AlignTop) << false;
}

void TestSharedWidgets::captionOverDetail()
{
    QFETCH(int, kind);
    QFETCH(QSize, size);
    QFETCH(int, titleTop);
    QFETCH(int, titleHeight);
    QFETCH(int, gap);
    QFETCH(int, detailLeft);
    QFETCH(int, detailBottom);
    QFETCH(int, fontPx);
    QFETCH(Qt::Alignment, alignment);
    QFETCH(bool, blueCaption);
    const CaptionDetailCell::Layout layouts[] = {CaptionDetailCell::Layout::guide(),
                                                 CaptionDetailCell::Layout::details(),
                                                 CaptionDetailCell::Layout::stacked()};
    CaptionDetailCell cell(layouts[kind], QStringLiteral("Cell"));
    cell.setTitle(QStringLiteral("办理时间:"));
    cell.setDetail(QStringLiteral("周一至周五"));
    cell.resize(size);
    cell.show();
    QLabel *titleLab = cell.titleLab();
    QLabel *detailLab = cell.detailLab();
    const QRect content = cell.contentView()->rect();
    QCOMPARE(content.size(), size);
    const QRect title = titleLab->geometry();
    const QRect detail = detailLab->geometry();
    // The caption: 10 in from the left and right edges.
    QCOMPARE(title.x(), 10);
    QCOMPARE(rightOf(title), size.width() - 10);
    QCOMPARE(title.y(), titleTop);
    if (titleHeight > 0)
        QCOMPARE(title.height(), titleHeight);
    else // one whole line, not two
        QVERIFY2(title.height() >= titleLab->fontMetrics().height()
                     && title.height() < 2 * titleLab->fontMetrics().lineSpacing(),
                 qPrintable(QString::number(title.height())));
    QVERIFY(!titleLab->wordWrap());
    // The detail: under the caption, 10 in from the right, down to its bottom margin.
    QCOMPARE(detail.y(), bottomOf(title) + gap);
    QCOMPARE(detail.x(), detailLeft);
    QCOMPARE(rightOf(detail), size.width() - 10);
    QCOMPARE(bottomOf(detail), size.height() - detailBottom);
    QVERIFY(content.contains(title) && content.contains(detail));
    QVERIFY(!title.intersects(detail));
    QCOMPARE(detailLab->alignment(), alignment);
    QVERIFY(detailLab->wordWrap());
    if (fontPx > 0)
        QCOMPARE(detailLab->font().pixelSize(), fontPx);
    else
        QCOMPARE(detailLab->font(), QLabel().font());
    QCOMPARE(titleLab->font(), QLabel().font());
    QCOMPARE(titleLab->palette().color(QPalette::WindowText) == QColor(0, 128, 255), blueCaption);
}

ZOR_TEST_MAIN(TestSharedWidgets)
#include "tst_sharedwidgets.moc"
