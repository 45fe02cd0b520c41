#pragma once

#include "platform/ui/scrollview.h"

#include <QString>

#include <memory>

class QTextLayout;

// A box of read-only plain text that scrolls by drag, as the phone's text views do, whatever
// the text's length: its lines are laid out as they come near the view, so that even a text of
// 200,000 characters opens within a frame. The bounds of a web page's text hold here too: a
// longer text is cut at MaxCharacters and ends in "…", and a run of letters without a place to
// break gets one every WebHtml::LongestRun characters (the layout would look for the run's end
// on every line). Laid out left to right; taps and keys do nothing.
class TextScrollView : public ScrollView
{
    Q_OBJECT
public:
    static constexpr qsizetype MaxCharacters = 200'000;
    // Between the box's edges and the text.
    static constexpr int TextMargin = 4;
    // How far below the view lines are laid out ahead, so that a flick glides on over text
    // that is there.
    static constexpr int LayoutAhead = 2000;

    explicit TextScrollView(QWidget *parent = nullptr);
    ~TextScrollView() override;

    // The text as shown: cut where it is too long, with its places to break.
    QString text() const { return m_text; }
    void setText(const QString &text);
    // Whether every line is laid out, so that the content is as high as the whole text.
    bool isLaidOut() const { return m_done; }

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
    std::unique_ptr<QTextLayout> m_layout;
    QWidget *m_lines = nullptr;
    qreal m_height = 0;  // of the lines laid out
    int m_lineWidth = 0; // they were laid out at
    bool m_open = false; // lines are being added
    bool m_done = false;
    bool m_laying = false;
};
