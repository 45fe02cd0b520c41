#pragma once

#include <QByteArray>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

// Writes seeded pages for the comparison with the reference browser, each exercising one
// feature of how pages are read (a kind of selector, an at-rule, a kind of sheet, lengths in a
// unit, line heights, what is hidden from the eye, display changes, lists, tables in quirks
// mode, the guard's bounds) over ordinary text of the kind the news pages carry. Every page
// names the view's font and a size in pixels, so that both engines lay out the same glyphs.
//
// As it writes, the generator notes each construct where the README records that the view
// differs from a browser on purpose (a trait); deliberateDifference() says which decision a
// page meets, and such pages are left out of the comparison by that rule.
class PageGenerator
{
public:
    struct Feature
    {
        QString name;
    };

    struct Page
    {
        QString feature;
        quint32 seed = 0;
        QString html;
        // Sheets the page links, by their name relative to the page.
        QHash<QString, QByteArray> sheets;
        QSet<QString> traits;
    };

    static const QList<Feature> &features();
    // The page of `feature` for `seed`; the same for the same arguments, on any machine.
    static Page page(const QString &feature, quint32 seed);
    // The README's decision a page meets (its words), or empty when it meets none.
    static QString deliberateDifference(const Page &page);

private:
    explicit PageGenerator(quint32 seed);
    int pick(int bound) { return int(m_rng.bounded(quint32(bound))); }
    bool chance(int percent) { return pick(100) < percent; }
    template<class T>
    const T &oneOf(const QList<T> &list)
    {
        return list.at(pick(int(list.size())));
    }
    // A run of words as a news text has them: Chinese phrases, Latin words and numbers.
    QString words(int min, int max);
    QString paragraph(const QString &attributes = QString());
    QString inlineRun();
    QString body(const QString &feature);
    QString unit();
    QString length(int lo, int hi);

    QRandomGenerator m_rng;
    QString m_head;    // rules and links in the head
    QStringList m_css; // the page's own sheet
    QHash<QString, QByteArray> m_sheets;
    QSet<QString> m_traits;
    bool m_quirks = false;
    int m_ids = 0;
};
