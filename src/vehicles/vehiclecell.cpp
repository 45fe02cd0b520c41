/*
 * Builds a vehicle row with two labels, the plate in the left three quarters and the subscription
 * state in the right quarter, plus a long-press recognizer on its content view. setData keeps the
 * shared record and fills both labels. When a press reaches its Began state, the cell hands that
 * record to its delegate.
 */
#include "vehiclecell.h"

#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/gesturerecognizer.h"
#include "widgets/vehicleforms.h"

VehicleCell::VehicleCell(const QString &reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    loadView();
    m_longPress = new LongPressGestureRecognizer(this);
    m_longPress->minimumPressDurationMs = LongPressMs;
    m_longPress->addAction([this](GestureRecognizer *recognizer) {
        // Only the Began state acts, so one press calls the delegate once rather than on each
        // later state change.
        if (recognizer->state() == GestureRecognizer::Began)
            handleLongPress();
    });
    m_longPress->attach(contentView());
}

void VehicleCell::loadView()
{
    m_titleLab = new TruncatingLabel(this);
    m_titleLab->setObjectName(QStringLiteral("titleLab"));
    m_titleLab->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *detail = new TruncatingLabel(14, QColor::fromRgbF(0, 0.502, 1.0), this);
    detail->setShrinksToFit(true);
    m_detailLab = detail;
    m_detailLab->setObjectName(QStringLiteral("detailLab"));
    m_detailLab->setAlignment(Qt::AlignCenter);
    m_detailLab->setAttribute(Qt::WA_TransparentForMouseEvents);
    layoutSubviews();
}

void VehicleCell::setData(const std::shared_ptr<VehicleModel> &car)
{
    m_data = car;
    // A null record shows the label text with an empty plate, and the state for an empty feed id.
    m_titleLab->setText(QStringLiteral(" 车牌号码: %1").arg(car ? car->vehicleNum : QString()));
    m_detailLab->setText(VehicleForms::subscriptionState(car ? car->feedId : QString()));
}

void VehicleCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The base class can call layoutSubviews before loadView has made the labels; the null check
    // skips the layout then.
    if (!m_titleLab)
        return;
    // Example: a 320-wide cell puts the state label at x 240..320 and the plate at 0..240.
    const int detailWidth = width() / 4;
    m_detailLab->setGeometry(width() - detailWidth, 0, detailWidth, height());
    m_titleLab->setGeometry(0, 0, width() - detailWidth, height());
}

void VehicleCell::handleLongPress()
{
    // A cell that has no record or no delegate yet ignores the press.
    if (m_delegete && m_data)
        m_delegete->deleteCar(m_data);
}
