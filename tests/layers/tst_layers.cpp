/*
 * Checks that includes between src/ libraries follow the CMake link graph. readLinks parses the
 * "library: linked …" file named by ZOR_LAYERS_FILE into a map, and reachable follows it
 * transitively. wrongIncludes scans one folder's headers and sources for "folder/…" includes of a
 * library that cannot be reached. The first test runs this over every library folder of
 * ZOR_SOURCE_DIR; the second runs it on a small temporary tree with known answers, so the checker
 * itself is tested.
 */
#include "testmain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// Each folder of src/ is one library (zor_<folder>) that may include its own files and those of
// the libraries it links, directly or through them. The links come from the CMake files; an
// include of any other library's file is a wrong turn in the layers.
namespace {

using Links = QHash<QString, QStringList>; // library → the zor_ libraries it links

// An unreadable file gives an empty map, which the zor_platform check then reports. Lines without
// a colon are skipped and only zor_ items are kept. For a repeated library, the last line wins.
Links readLinks(const QString &path)
{
    Links links;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return links;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        QStringList linked;
        for (const QString &item :
             line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (item.startsWith(QLatin1String("zor_")))
                linked << item;
        }
        links.insert(line.left(colon).trimmed(), linked);
    }
    return links;
}

// Every library reachable from `library` through its links, itself included.
QSet<QString> reachable(const Links &links, const QString &library)
{
    // The walk is depth-first on a stack; `seen` stops it from looping on cyclic links.
    QSet<QString> seen{library};
    QStringList todo{library};
    while (!todo.isEmpty()) {
        for (const QString &next : links.value(todo.takeLast())) {
            if (!seen.contains(next)) {
                seen.insert(next);
                todo << next;
            }
        }
    }
    return seen;
}

// "file:line: includes <what>" for each include of `folder`'s sources that leaves what it may see.
QStringList wrongIncludes(const QString &srcDir,
                          const QString &folder,
                          const QSet<QString> &allowed,
                          const QSet<QString> &libraryFolders)
{
    // Only quoted includes whose first path segment is a word are matched, so angle-bracket
    // includes such as Qt headers never count.
    static const QRegularExpression include(
        QStringLiteral("^[ \\t]*#[ \\t]*include[ \\t]*\"(\\w+)/([^\"]+)\""),
        QRegularExpression::MultilineOption);
    QStringList wrong;
    QDirIterator it(srcDir + QLatin1Char('/') + folder,
                    {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &m : include.globalMatch(text)) {
            const QString target = m.captured(1);
            // A path found beside the including file is the library's own (home/widgets/…).
            if (QFileInfo::exists(
                    QFileInfo(path).dir().filePath(target + QLatin1Char('/') + m.captured(2))))
                continue;
            // Folders missing from the links file are not libraries and are never reported.
            if (!libraryFolders.contains(target)
                || allowed.contains(QStringLiteral("zor_") + target))
                continue;
            // The line number is the count of newlines before the match plus one.
            const int line = int(text.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
            wrong << QStringLiteral("%1:%2: includes %3/%4 but zor_%5 does not link zor_%3")
                         .arg(QDir(srcDir).relativeFilePath(path))
                         .arg(line)
                         .arg(target, m.captured(2), folder);
        }
    }
    return wrong;
}

} // namespace

class TestLayers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyIncludeFollowsALink();
    void theCheckSeesAWrongInclude();
};

void TestLayers::everyIncludeFollowsALink()
{
    const Links links = readLinks(QStringLiteral(ZOR_LAYERS_FILE));
    QVERIFY2(links.contains(QStringLiteral("zor_platform")), "the layers file was not written");
    QSet<QString> folders;
    for (auto it = links.cbegin(); it != links.cend(); ++it)
        folders.insert(it.key().mid(4));

    QStringList wrong;
    for (const QString &folder : std::as_const(folders)) {
        const QSet<QString> allowed = reachable(links, QStringLiteral("zor_") + folder);
        wrong << wrongIncludes(QStringLiteral(ZOR_SOURCE_DIR), folder, allowed, folders);
    }
    // Sorting keeps the failure message in a stable order.
    wrong.sort();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

// The same check on a small tree of its own: platform ← core, and core reaching up to home.
void TestLayers::theCheckSeesAWrongInclude()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto write = [&](const QString &name, const QByteArray &text) {
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(name).path()));
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("platform/a.h"), "#pragma once\n");
    write(QStringLiteral("core/b.cpp"), "#include \"platform/a.h\"\n#include \"home/c.h\"\n");
    // core/b.h does not exist, yet zor_home links zor_core, so it is allowed, and widgets/d.h is
    // found beside the file.
    write(QStringLiteral("home/c.h"), "#include \"core/b.h\"\n#include \"widgets/d.h\"\n");
    write(QStringLiteral("home/widgets/d.h"), "#pragma once\n");

    const Links links{{QStringLiteral("zor_platform"), {}},
                      {QStringLiteral("zor_core"), {QStringLiteral("zor_platform")}},
                      {QStringLiteral("zor_home"), {QStringLiteral("zor_core")}}};
    const QSet<QString> folders{
        QStringLiteral("platform"), QStringLiteral("core"), QStringLiteral("home")};
    QCOMPARE(wrongIncludes(dir.path(),
                           QStringLiteral("core"),
                           reachable(links, QStringLiteral("zor_core")),
                           folders),
             QStringList{QStringLiteral("core/b.cpp:2: includes home/c.h but zor_core does not "
                                        "link zor_home")});
    QCOMPARE(wrongIncludes(dir.path(),
                           QStringLiteral("home"),
                           reachable(links, QStringLiteral("zor_home")),
                           folders),
             QStringList());
}

ZOR_TEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
