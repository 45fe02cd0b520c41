/*
 * Builds a picker on the screen's view when it loads, fills its wheels by asking the screen's own
 * count and title methods, and then slides it up into place. A choice made on the picker comes
 * back through the connected signal to didSelectRow, which only logs it.
 */
#include "selectcityviewcontroller.h"

#include "corelog.h"

#include "platform/ui/animation.h"
#include "platform/ui/controls/pickerview.h"

void selectCityViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_picker = new PickerView(view());
    m_picker->setObjectName(QStringLiteral("picker"));
    m_picker->setProperty("tag", PickerTag);
    // Starts at y 480, so the slide in popView moves it up to y 245 with the same 320 by 260 size.
    m_picker->setGeometry(0, 480, 320, 260);
    connect(m_picker, &PickerView::didSelectRow, this, [this](int row, int component) {
        didSelectRow(m_picker, row, component);
    });
    // Must come after m_picker is set, because reloadAllComponents does nothing while the picker
    // is null.
    reloadAllComponents();
    m_picker->show();
    popView();
}

void selectCityViewController::didReceiveMemoryWarning()
{
    ViewController::didReceiveMemoryWarning();
}

void selectCityViewController::popView(QObject *sender)
{
    Q_UNUSED(sender)
    if (!m_picker)
        return;
    AnimationOptions options;
    options.durationMs = 300;
    options.curve = AnimationCurve::EaseInOut;
    // Only the y position changes, over 300 ms; calling it again animates to the same frame.
    ViewAnimation(options).frame(m_picker, QRect(0, 245, 320, 260)).start();
}

void selectCityViewController::reloadAllComponents()
{
    if (!m_picker)
        return;
    QList<QStringList> components;
    // With the answers below, this builds three lists, each holding ten copies of the same title.
    const int count = numberOfComponents(m_picker);
    for (int component = 0; component < count; ++component) {
        QStringList rows;
        const int rowCount = numberOfRows(m_picker, component);
        for (int row = 0; row < rowCount; ++row)
            rows << titleForRow(m_picker, row, component);
        components << rows;
    }
    m_picker->setComponents(components);
}

int selectCityViewController::numberOfComponents(PickerView *pickerView) const
{
    Q_UNUSED(pickerView)
    return 3;
}

int selectCityViewController::numberOfRows(PickerView *pickerView, int component) const
{
    Q_UNUSED(pickerView)
    Q_UNUSED(component)
    // The picker has neither an input accessory view nor an input view of its own.
    const QWidget *none = nullptr;
    qCDebug(lcCore) << none;
    qCDebug(lcCore) << none;
    return 10;
}

QString selectCityViewController::titleForRow(PickerView *pickerView, int row, int component) const
{
    Q_UNUSED(pickerView)
    Q_UNUSED(row)
    Q_UNUSED(component)
    return QStringLiteral("你阿洪");
}

void selectCityViewController::didSelectRow(PickerView *pickerView, int row, int component)
{
    Q_UNUSED(pickerView)
    Q_UNUSED(row)
    Q_UNUSED(component)
    qCDebug(lcCore) << "1234567890";
}
