#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>

class ViewController;

// The least of a storyboard the container needs: screens made by segue identifier.
struct MenuSlideStoryboard
{
    QString name;
    QHash<QString, std::function<ViewController *()>> scenes;

    static void registerStoryboard(const MenuSlideStoryboard &storyboard);
    static const MenuSlideStoryboard *named(const QString &name);
};

// A segue of the storyboard: from a source screen to a destination screen.
class MenuSlideControllerSegue
{
public:
    MenuSlideControllerSegue(const QString &identifier,
                             ViewController *source,
                             ViewController *destination)
        : m_identifier(identifier)
        , m_source(source)
        , m_destination(destination)
    {}
    virtual ~MenuSlideControllerSegue() = default;
    virtual void perform() = 0;
    QString identifier() const { return m_identifier; }
    ViewController *sourceViewController() const { return m_source; }
    ViewController *destinationViewController() const { return m_destination; }

protected:
    QString m_identifier;
    QPointer<ViewController> m_source;
    QPointer<ViewController> m_destination;
};

// Installs the destination as the source container's front, rear or right screen.
class MenuSlideControllerSegueSetController final : public MenuSlideControllerSegue
{
public:
    using MenuSlideControllerSegue::MenuSlideControllerSegue;
    void perform() override;
};

// Pushes the destination as the front screen of the source's container.
class MenuSlideControllerSeguePushController final : public MenuSlideControllerSegue
{
public:
    using MenuSlideControllerSegue::MenuSlideControllerSegue;
    void perform() override;
};

extern const QString MenuSlideSegueRearIdentifier;  // "sw_rear"
extern const QString MenuSlideSegueFrontIdentifier; // "sw_front"
extern const QString MenuSlideSegueRightIdentifier; // "sw_right"
