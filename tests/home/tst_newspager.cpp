#include "home/newslistpager.h"
#include "testmain.h"

#include <QTest>

#include <deque>

// The page counter as a script of what the user and the replies do:
//   r  a refresh is sent           m  a load-more is asked for ("-" when nothing is sent)
//   R  the oldest refresh succeeds  F  it fails, nothing to show  C  it fails, the cache shows
//   M  the oldest load-more's page comes (with items or without)    X  it fails
// The record lists the page each request asked for and whether each outcome still applied.
class TestNewsPager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void script_data();
    void script();
};

void TestNewsPager::script_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("page");

    QTest::newRow("first page") << "r R"
                                << "1 +" << 2;
    // A page past the last, without items, moves the count on like any other.
    QTest::newRow("pages in turn") << "r R m M m M m M"
                                   << "1 + 2 + 3 + 4 +" << 5;
    QTest::newRow("failed load-more") << "r R m X m M"
                                      << "1 + 2 + 2 +" << 3;
    QTest::newRow("refresh starts again") << "r R m M m M r R m"
                                          << "1 + 2 + 3 + 1 + 2" << 2;
    QTest::newRow("load-more waits for the refresh") << "r m R m"
                                                     << "1 - + 2" << 2;
    QTest::newRow("one load-more at a time") << "r R m m M"
                                             << "1 + 2 - +" << 3;
    QTest::newRow("refresh drops an old load-more") << "r R m M m r M R m"
                                                    << "1 + 2 + 3 1 ! + 2" << 2;
    QTest::newRow("newer refresh wins") << "r R m M r r R R"
                                        << "1 + 2 + 1 1 ! +" << 2;
    QTest::newRow("failed refresh keeps the count") << "r R m M r F m"
                                                    << "1 + 2 + 1 + 3" << 3;
    QTest::newRow("cached first page restarts it") << "r R m M r C m"
                                                   << "1 + 2 + 1 + 2" << 2;
}

void TestNewsPager::script()
{
    QFETCH(QString, steps);
    QFETCH(QString, record);
    QFETCH(int, page);

    NewsListPager pager;
    std::deque<NewsListPager::Ticket> refreshes;
    std::deque<NewsListPager::Ticket> loads;
    QStringList seen;
    const auto outcome = [&](bool applied) {
        seen << (applied ? "+" : "!");
    };
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        const QChar kind = step.at(0);
        if (kind == QLatin1Char('r')) {
            refreshes.push_back(pager.beginRefresh());
            seen << QString::number(refreshes.back().page);
        } else if (kind == QLatin1Char('m')) {
            const auto ticket = pager.beginLoadMore();
            if (ticket)
                loads.push_back(*ticket);
            seen << (ticket ? QString::number(ticket->page) : QStringLiteral("-"));
        } else if (kind == QLatin1Char('R') || kind == QLatin1Char('F')
                   || kind == QLatin1Char('C')) {
            outcome(pager.finishRefresh(refreshes.front(), kind != QLatin1Char('F')));
            refreshes.pop_front();
        } else if (kind == QLatin1Char('M') || kind == QLatin1Char('X')) {
            outcome(pager.finishLoadMore(loads.front(), kind == QLatin1Char('M')));
            loads.pop_front();
        }
    }
    QCOMPARE(seen.join(QLatin1Char(' ')), record);
    QCOMPARE(pager.page(), page);
}

ZOR_TEST_APPLESS_MAIN(TestNewsPager)
#include "tst_newspager.moc"
