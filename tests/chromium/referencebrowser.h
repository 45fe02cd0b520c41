#pragma once

#include "pagegenerator.h"
#include "pagelines.h"

#include <QList>
#include <QString>

// The reference: Debian's Chromium, headless, laying out pages 320 × 568 as the phone's window
// is. All pages go to one run: a loopback HTTP server of the test's own serves a page of
// frames, one a page (so each keeps its own mode, quirks or standards), with each page's
// linked sheets beside it. A script of the frames' page, which the pages themselves never
// carry, walks each page's text with ranges once all have loaded and writes the lines a
// reader's eye finds into the document, which Chromium prints (--dump-dom).
class ReferenceBrowser
{
public:
    static constexpr int Width = 320;
    static constexpr int Height = 568;

    // Chromium's program, or empty where it is not installed.
    static QString program();
    // The lines of each page, in order; empty with `error` set when the run failed.
    static QList<QList<PageLine>> layOut(const QList<PageGenerator::Page> &pages, QString *error);
};
