#pragma once

#include "query/queryrecords.h"

#include "platform/ui/viewcontroller.h"

#include <QJsonObject>

class QLabel;
class TextScrollView;

// "预约详情": one appointment's number, time and information, and a summary of its form
// fields below them. Filled once from the record the opener sets before pushing it.
class YuYueDetailsViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit YuYueDetailsViewController(QObject *parent = nullptr);

    void setData(const YuYueModel &data) { m_data = data; }
    const YuYueModel &data() const { return m_data; }

    // The summary of the form fields: the appointment type's code, the name and ID number of
    // the person handling it and the place, one a line.
    static QString summaryText(const QJsonObject &appInfo);

    QLabel *Num() const { return m_captions[0]; }
    QLabel *time() const { return m_captions[1]; }
    QLabel *status() const { return m_captions[2]; }
    QLabel *NumLab() const { return m_values[0]; }
    QLabel *timeLab() const { return m_values[1]; }
    QLabel *statusLab() const { return m_values[2]; }
    TextScrollView *summaryView() const { return m_summary; }

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initView();
    void layoutViews();

    YuYueModel m_data;
    QLabel *m_captions[3] = {};
    QLabel *m_values[3] = {};
    TextScrollView *m_summary = nullptr;
};
