/*
 * Lays out a set of generated pages in a headless Chromium and reads back, for each page, the
 * lines of text it shows. layOut serves every page and its style sheets from a loopback
 * PageServer, under its own folder, beside an index page that holds one iframe per page and the
 * ProbeScript. Once the index has loaded, the script walks each frame's text and writes its lines,
 * as JSON, into a pre element. The browser prints the DOM it ends with, and layOut cuts that JSON
 * out and turns each object into a PageLine with lineOf.
 */
#include "referencebrowser.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Walks the text of each frame's page as a reader's eye finds it: a character shows where it
// has a box, its element is visible, no element around it is wholly transparent, the boxes
// that clip it (overflow, clip, a clip-path that leaves nothing) leave some of it, and it does
// not lie wholly left of the page or above it. Characters follow one another on a line while
// they stand in the same block and side by side; each line keeps where its characters stand,
// the top of its first, where its block's room ends and whether it is aligned left.
const char ProbeScript[] = R"JS(
function zorLines(doc, win) {
  const blocks = {'block': 1, 'list-item': 1, 'table-cell': 1, 'table-caption': 1,
                  'flow-root': 1, 'table': 1, 'flex': 1, 'grid': 1};
  const info = new Map();
  let nextBlock = 0;
  const style = e => win.getComputedStyle(e);
  function of(e) {
    if (info.has(e)) return info.get(e);
    const s = style(e);
    const parent = e.parentElement ? of(e.parentElement) : null;
    const b = e.getBoundingClientRect();
    const r = {hidden: (parent && parent.hidden) || s.opacity === '0',
               clips: parent ? parent.clips.slice() : []};
    if (s.overflowX !== 'visible' || s.overflowY !== 'visible') {
      const x = b.left + e.clientLeft, y = b.top + e.clientTop;
      r.clips.push([x, y, x + e.clientWidth, y + e.clientHeight]);
    }
    if ((s.position === 'absolute' || s.position === 'fixed') && s.clip && s.clip !== 'auto') {
      const m = s.clip.match(/rect\(([^)]*)\)/);
      if (m) {
        const v = m[1].split(/[ ,]+/).map(x => x === 'auto' ? null : parseFloat(x));
        r.clips.push([b.left + (v[3] ?? 0), b.top + (v[0] ?? 0),
                      b.left + (v[1] ?? b.width), b.top + (v[2] ?? b.height)]);
      }
    }
    if (s.clipPath && s.clipPath !== 'none') {
      const m = s.clipPath.match(/inset\(([\d.]+)%\)/);
      if ((m && parseFloat(m[1]) >= 50) || /circle\(0px/.test(s.clipPath))
        r.clips.push([0, 0, 0, 0]);
    }
    r.cell = s.display === 'table-cell' ? (e.cellIndex === 0 ? 1 : 2) : parent ? parent.cell : 0;
    if (!parent || blocks[s.display]) {
      r.block = nextBlock++;
      r.room = b.right - parseFloat(s.borderRightWidth) - parseFloat(s.paddingRight);
      r.left = ['left', 'start', 'justify', '-webkit-left'].includes(s.textAlign);
    } else {
      r.block = parent.block; r.room = parent.room; r.left = parent.left;
    }
    info.set(e, r);
    return r;
  }
  const round = x => Math.round(x * 100) / 100;
  const lines = [];
  let line = null, bottom = 0, space = false;
  const range = doc.createRange();
  const walker = doc.createTreeWalker(doc.body || doc.documentElement, NodeFilter.SHOW_TEXT);
  for (let t = walker.nextNode(); t; t = walker.nextNode()) {
    const p = t.parentElement;
    if (!p) continue;
    const e = of(p);
    const visible = !e.hidden && style(p).visibility === 'visible';
    const d = t.data;
    for (let i = 0; i < d.length;) {
      const n = d.codePointAt(i) > 0xffff ? 2 : 1;
      const c = d.substr(i, n);
      i += n;
      if (/\s/.test(c) || /[\u00ad\u200b-\u200f\u2060\ufeff]/.test(c)) { space = true; continue; }
      if (!visible) continue;
      range.setStart(t, i - n);
      range.setEnd(t, i);
      const rs = range.getClientRects();
      if (!rs.length) continue;
      const r = rs[0];
      if ((r.width === 0 && r.height === 0) || r.right <= 0 || r.bottom <= 0) continue;
      if (e.clips.some(k => Math.min(r.right, k[2]) - Math.max(r.left, k[0]) <= 0.01 ||
                            Math.min(r.bottom, k[3]) - Math.max(r.top, k[1]) <= 0.01)) continue;
      const last = line && line.r[line.r.length - 1];
      if (!line || line.k !== e.block || r.top >= bottom - 1 ||
          (r.left < last - 1 && r.top > line.top + 1)) {
        line = {t: '', l: [], r: [], top: round(r.top), room: round(e.room), k: e.block,
                a: e.left, c: e.cell};
        lines.push(line);
        bottom = r.bottom;
      } else if (space) {
        line.t += ' ';
      }
      space = false;
      bottom = Math.max(bottom, r.bottom);
      line.t += c;
      line.l.push(round(r.left));
      line.r.push(round(r.right));
    }
  }
  return lines;
}
window.addEventListener('load', () => {
  const pages = [];
  for (const f of document.querySelectorAll('iframe'))
    pages.push(zorLines(f.contentDocument, f.contentWindow));
  // Printed as ASCII: nothing in it is taken for markup.
  document.getElementById('zor-lines').textContent = JSON.stringify(pages).replace(
      /[\u007f-\uffff<>&]/g, c => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
});
)JS";

// Answers GETs on loopback from a table of paths, one request a connection.
class PageServer : public QTcpServer
{
public:
    // One answer: the Content-Type header's value and the bytes sent as the body.
    struct Body
    {
        QByteArray type;
        QByteArray bytes;
    };
    // Keyed by the path exactly as it appears in the request line, such as "/p/0/page.html"; any
    // other path, one with a query string included, gets a 404.
    QHash<QByteArray, Body> bodies;

    // Each socket is the context of its own connections, so they end with it, and it is deleted
    // once the browser or the server closes it.
    PageServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

private:
    // A request may come in pieces, so its bytes are gathered per socket until the blank line that
    // ends the headers arrives. Only the request line is read, and any body is ignored.
    void answer(QTcpSocket *socket)
    {
        QByteArray &request = m_requests[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // The second space-separated word of the request line: "GET /p/1/a.css HTTP/1.1" gives
        // "/p/1/a.css". A request line with no space gives an empty path, and so a 404.
        const QByteArray path = request.split(' ').value(1);
        m_requests.remove(socket);
        const auto it = bodies.constFind(path);
        const bool found = it != bodies.constEnd();
        const Body body = found ? *it : Body{"text/plain", "not here"};
        // Content-Length and "Connection: close" let the browser know where the body ends, and the
        // socket is closed once the body is written, so each connection carries a single request.
        socket->write(QByteArray(found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                      + "Content-Type: " + body.type
                      + "\r\nContent-Length: " + QByteArray::number(body.bytes.size())
                      + "\r\nConnection: close\r\n\r\n" + body.bytes);
        socket->disconnectFromHost();
    }

    // Requests still waiting for the end of their headers, keyed by socket.
    QHash<QTcpSocket *, QByteArray> m_requests;
};

// Reads one line object the probe script wrote, whose keys are single letters to keep the output
// short. A missing key gives 0, or false for "a", so such a line counts as not left-aligned.
PageLine lineOf(const QJsonObject &o)
{
    PageLine line;
    line.text = o.value(QLatin1String("t")).toString();
    for (const QJsonValue v : o.value(QLatin1String("l")).toArray())
        line.lefts << v.toDouble();
    for (const QJsonValue v : o.value(QLatin1String("r")).toArray())
        line.rights << v.toDouble();
    line.top = o.value(QLatin1String("top")).toDouble();
    line.room = o.value(QLatin1String("room")).toDouble();
    line.block = o.value(QLatin1String("k")).toInt();
    line.leftAligned = o.value(QLatin1String("a")).toBool();
    line.cell = o.value(QLatin1String("c")).toInt();
    return line;
}

} // namespace

// Searches the PATH, so this returns an empty string where no chromium executable is found.
QString ReferenceBrowser::program()
{
    return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

QList<QList<PageLine>> ReferenceBrowser::layOut(const QList<PageGenerator::Page> &pages,
                                                QString *error)
{
    PageServer server;
    QByteArray index = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                       "<body style=\"margin: 0\">";
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // Page i lives in folder "/p/i/": its HTML is "/p/i/page.html" and a sheet keyed "a.css"
        // is "/p/i/a.css", so the page's relative links resolve to its own sheets.
        const QByteArray folder = "/p/" + QByteArray::number(i) + '/';
        server.bodies.insert(folder + "page.html",
                             {"text/html; charset=utf-8", pages.at(i).html.toUtf8()});
        for (auto it = pages.at(i).sheets.cbegin(); it != pages.at(i).sheets.cend(); ++it)
            server.bodies.insert(folder + it.key().toUtf8(), {"text/css", it.value()});
        // Every frame gets the reference width and height, and the frames are stacked in page
        // order, which is the order the script later finds them in.
        index += "<iframe src=\"" + folder + "page.html\" width=\"" + QByteArray::number(Width)
                 + "\" height=\"" + QByteArray::number(Height)
                 + "\" style=\"display: block; border: 0\"></iframe>";
    }
    // The script comes after all the frames and waits for the window's load event, which waits for
    // every frame, so no page is read before it has loaded.
    index += "<pre id=\"zor-lines\"></pre><script>" + QByteArray(ProbeScript)
             + "</script></body></html>";
    server.bodies.insert("/", {"text/html; charset=utf-8", index});
    // With no port given, the server takes any free one, and that port goes into the URL given to
    // the browser.
    if (!server.listen(QHostAddress::LocalHost)) {
        *error = QStringLiteral("no loopback port: %1").arg(server.errorString());
        return {};
    }

    // A fresh profile for each run. It is removed when this function returns, after the browser
    // has exited.
    QTemporaryDir profile;
    QProcess chromium;
    chromium.setProgram(program());
    chromium.setArguments({QStringLiteral("--headless"),
                           QStringLiteral("--no-sandbox"),
                           QStringLiteral("--disable-gpu"),
                           QStringLiteral("--disable-quic"),
                           QStringLiteral("--no-first-run"),
                           QStringLiteral("--disable-background-networking"),
                           QStringLiteral("--disable-component-update"),
                           QStringLiteral("--disable-sync"),
                           // Frames keep their whole width, as the view's page does.
                           QStringLiteral("--hide-scrollbars"),
                           QStringLiteral("--user-data-dir=") + profile.path(),
                           QStringLiteral("--dump-dom"),
                           QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())});
    // The wait runs an event loop rather than blocking in waitForFinished, because the server
    // lives on this thread and must answer the browser's requests while it waits.
    QEventLoop loop;
    QObject::connect(&chromium, &QProcess::finished, &loop, &QEventLoop::quit);
    // If the program cannot start, the loop also ends here. The process is then not running, its
    // output is empty, and the "printed no lines" error below reports it.
    QObject::connect(&chromium, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // A run that hangs is ended: the test reports it rather than waiting for ever.
    QTimer::singleShot(180'000, &loop, &QEventLoop::quit);
    chromium.start();
    loop.exec();
    // Still running here means the three-minute timer ended the loop. The process is killed and
    // waited for, so it has finished before the QProcess is destroyed.
    if (chromium.state() != QProcess::NotRunning) {
        chromium.kill();
        chromium.waitForFinished();
        *error = QStringLiteral("Chromium did not finish within three minutes");
        return {};
    }
    const QByteArray out = chromium.readAllStandardOutput();
    const qsizetype from = out.indexOf("<pre id=\"zor-lines\">");
    const qsizetype to = out.indexOf("</pre>", from);
    if (from < 0 || to < 0) {
        *error = QStringLiteral("Chromium printed no lines (exit %1): %2")
                     .arg(chromium.exitCode())
                     .arg(QString::fromUtf8(chromium.readAllStandardError().right(2000)));
        return {};
    }
    const qsizetype start = from + int(qstrlen("<pre id=\"zor-lines\">"));
    QJsonParseError parse;
    const QJsonDocument json = QJsonDocument::fromJson(out.mid(start, to - start), &parse);
    // The JSON must be an array with one entry per page; otherwise lines could be matched to the
    // wrong pages.
    if (!json.isArray() || json.array().size() != pages.size()) {
        *error = QStringLiteral("Chromium's lines do not read: %1").arg(parse.errorString());
        return {};
    }
    QList<QList<PageLine>> laidOut;
    // The entries follow the frames' document order, and so the order of `pages`.
    for (const QJsonValue page : json.array()) {
        QList<PageLine> lines;
        for (const QJsonValue line : page.toArray())
            lines << lineOf(line.toObject());
        laidOut << lines;
    }
    return laidOut;
}
