#pragma once

#include "platform/ui/scrollview.h"

#include <QString>

#include <memory>

class WrappedText;

// A box of read-only plain text that scrolls by drag, as the phone's text views do, whatever
// the text's length: its lines are laid out only as the scroll brings them into view, a few at
// a time, and kept shaped, so that even a text of 200,000 characters of emoji opens, and
// scrolls, within a frame. Below the lines laid out the content is as high as the rest of the
// text would make lines like them, so a flick glides on over it; its height is exact once the
// last line is laid out. The bounds of a web page's text hold here too: a longer text is cut at
// MaxCharacters and ends in "…", and a run of letters without a place to break gets one every
// WebHtml::LongestRun characters. Taps and keys do nothing.
//
// Paragraphs are laid out left to right, whatever the text's first strong character: server
// text is shown left to right, a right-to-left word reading right to left inside its line.
class TextScrollView : public ScrollView
{
    Q_OBJECT
public:
    static constexpr qsizetype MaxCharacters = 200'000;
    // Between the box's edges and the text.
    static constexpr int TextMargin = 4;

    explicit TextScrollView(QWidget *parent = nullptr);
    ~TextScrollView() override;

    // The text as shown: cut where it is too long, with its places to break.
    QString text() const { return m_text; }
    void setText(const QString &text);
    // Whether every line is laid out, so that the content is as high as the whole text.
    bool isLaidOut() const;

protected:
    void scrolled() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TextLines;
    void restartLayout();
    void layOutTo(qreal bottom);
    // The content as high as the lines laid out.
    void fitContent();
    void paintLines(QPainter *painter, const QRect &area) const;

    QString m_text;
    std::unique_ptr<WrappedText> m_wrapped; // none before the box has shown at its size
    QWidget *m_lines = nullptr;
    bool m_laying = false;
    qreal m_lastY = 0; // the offset a scroll last left
};
