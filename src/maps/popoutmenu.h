#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <optional>

#include <QLabel>

struct AnimationOptions;
class GestureRecognizer;
class PopOutMenu;
class QSlider;

// What a pop-out menu tells its delegate. Only the selection must be answered.
class PopOutMenuDelegate
{
public:
    virtual ~PopOutMenuDelegate() = default;
    virtual void radialMenuDidSelectPopoutWithIndentifier(PopOutMenu *menu,
                                                          const QString &identifier)
        = 0;
    // Asked at the start of expand / retract; false leaves the menu as it is.
    virtual bool radialMenuShouldExpand(PopOutMenu *menu)
    {
        Q_UNUSED(menu)
        return true;
    }
    virtual bool radialMenuShouldRetract(PopOutMenu *menu)
    {
        Q_UNUSED(menu)
        return true;
    }
    // Once per pop-out, when its animation ends.
    virtual void radialMenuDidExpand(PopOutMenu *menu) { Q_UNUSED(menu) }
    virtual void radialMenuDidRetract(PopOutMenu *menu) { Q_UNUSED(menu) }
};

// A spin of a view about its centre, as the menu adds it to a view under a key.
struct SpinAnimation
{
    QString keyPath;
    double fromValue = 0;
    double toValue = 0; // radians
    int durationMs = 0;
    bool removedOnCompletion = true;
    // The free rotation only: the rotation axis's z, repeats, and whether it holds its end.
    double axisZ = 1;
    double repeatCount = 0;
    bool fillsForwards = false;
};

// The pop-out a menu makes when given none: a blue circle with a soft shadow.
class DefaultPopout : public QWidget
{
    Q_OBJECT
public:
    explicit DefaultPopout(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A round control: tapping its centre view fans the pop-outs out on an arc around it with a
// staggered spring, tapping it again folds them back; tapping a pop-out tells the delegate its
// identifier and folds the menu. Angles are degrees clockwise from straight up, distances
// points, times seconds.
//
// A pop-out is centred on the menu's middle and placed on the arc by its transform (a pure
// translation). Since a widget cannot draw outside its parent, the pop-outs live in the menu's
// parent widget, just under the menu, and follow the menu there.
class PopOutMenu : public QWidget
{
    Q_OBJECT
public:
    explicit PopOutMenu(const QRect &frame = {}, QWidget *parent = nullptr);
    ~PopOutMenu() override;

    PopOutMenuDelegate *delegate() const { return m_delegate; }
    void setDelegate(PopOutMenuDelegate *delegate) { m_delegate = delegate; }

    // The default centre view is an image view: its picture is the centre's look.
    QWidget *centerView() const { return m_centerView; }
    // Null gives a new default centre view. The view is not added to the menu here.
    void setCenterView(QWidget *view);
    // Sets the frame and sizes the centre view to the menu's bounds.
    void setFrame(const QRect &frame);

    // Null gives the default pop-out: a blue circle of two thirds of the menu with a shadow.
    void addPopoutView(QWidget *view, const QString &identifier);
    QWidget *getPopoutViewWithIndentifier(const QString &identifier) const;
    QList<QWidget *> popoutViews() const;

    double distanceFromCenter = 90;
    double distanceBetweenPopouts = 45;
    double startAngle = -180;
    double animationDuration = 0.4;
    double stagger = 0.0;
    double popoutViewSize = 0;
    bool menuIsExpanded() const { return m_expanded; }

    void expand();
    void retract();
    void didTapCenterView();
    void didTapPopoutView(QWidget *view);

    QTransform getTransformForPopupViewAtIndex(int index) const;
    // The spring that moves the pop-out of slot `index` out and back.
    AnimationOptions popoutAnimation(int index) const;
    // A pop-out's translation as it stands.
    static QTransform transformOf(const QWidget *popout);
    // The spin animation (a full turn in 0.4 s), and a free rotation nothing in the
    // application uses.
    static SpinAnimation rotation();
    static SpinAnimation
    rotation(double durationSeconds, double radians, double direction, double repeatCount);
    // The spin running on a view under "animateTransform", if any.
    std::optional<SpinAnimation> spinOf(const QWidget *view) const;

    // Inside the menu, or inside any pop-out (expanded pop-outs lie outside the menu).
    bool pointInside(const QPoint &point) const;

    // Tuning: a panel of read-outs and sliders on the window, and pop-outs that are dragged
    // instead of tapped.
    void enableDevelopmentMode();
    bool isInDevelopmentMode() const { return m_devPanel != nullptr; }
    void didPanPopout(GestureRecognizer *pan);
    void distanceSliderChanged(QSlider *slider);
    void staggerSliderChanged(QSlider *slider);
    void durationSliderChanged(QSlider *slider);
    QLabel *distanceLabel() const { return m_distanceLabel; }
    QLabel *angleLabel() const { return m_angleLabel; }
    QLabel *distanceBetweenLabel() const { return m_distanceBetweenLabel; }
    QLabel *staggerLabel() const { return m_staggerLabel; }
    QLabel *animationLabel() const { return m_animationLabel; }
    QWidget *developmentPanel() const { return m_devPanel; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    struct Popout
    {
        QPointer<QWidget> view;
        GestureRecognizer *gesture = nullptr;
    };

    QWidget *makeDefaultCenterView();
    QWidget *makeDefaultPopupView();
    QWidget *host() const;
    // The middle of the menu's bounds, in the host's coordinates.
    QPointF centerInHost() const;
    void place(QWidget *popout, const QTransform &transform);
    void placeAll();
    void setAllToSlots();
    void spin(QWidget *view);
    int indexOf(const QWidget *view) const;
    void adoptPopouts();

    PopOutMenuDelegate *m_delegate = nullptr;
    QPointer<QWidget> m_centerView;
    GestureRecognizer *m_centerTap = nullptr;
    QList<Popout> m_popouts;
    QHash<QString, QPointer<QWidget>> m_poputIDs;
    QHash<const QWidget *, SpinAnimation> m_spins;
    QHash<const QWidget *, quint64> m_spinAnimations;
    bool m_expanded = false;

    QPointer<QWidget> m_devPanel;
    QPointer<QLabel> m_distanceLabel;
    QPointer<QLabel> m_angleLabel;
    QPointer<QLabel> m_distanceBetweenLabel;
    QPointer<QLabel> m_staggerLabel;
    QPointer<QLabel> m_animationLabel;
};
