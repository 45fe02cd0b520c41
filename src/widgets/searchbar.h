#pragma once

#include <QWidget>

class FilledKvBtn;
class TextField;

// The bar above a query's results: a bordered field and the amber button "搜索", 60 high.
// The field stands 10 from the left and 10 before the button; the 80 × 40 button stands 10
// from the right; both are centred vertically.
class SearchBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 60;

    explicit SearchBar(const QString &placeholder, QWidget *parent = nullptr);

    TextField *field() const { return m_field; }
    FilledKvBtn *button() const { return m_button; }
    QString text() const;

    // Every edit leaves the field's text in upper case (the cursor stays where it was).
    void setUpperCase(bool on) { m_upperCase = on; }

Q_SIGNALS:
    // After each edit by the user, once the text is in its final form.
    void textEdited(const QString &text);
    void searchClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onEdited(const QString &text);
    TextField *m_field = nullptr;
    FilledKvBtn *m_button = nullptr;
    bool m_upperCase = false;
};
