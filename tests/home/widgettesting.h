#pragma once

#include "screenworld.h"

#include "devserver.h"
#include "home/newsrecords.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/scrollview.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <memory>

// What the home widgets' tests share: the local service serving fixture pictures, and a
// phone-sized window of their own for the widget.
class WidgetWorld : public ScreenWorld
{
public:
    WidgetWorld()
    {
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("widgetWindow"));
        window->resize(320, 568);
        window->setStyleSheet(QStringLiteral("#widgetWindow { background: #eef1f5; }"));
        window->show();
        settle(0);
    }

    ~WidgetWorld() override { window.reset(); }

    // A fixture picture: a coloured scene with its number, as PNG bytes.
    static QByteArray picture(int number)
    {
        QImage image(640, 454, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((number * 53) % 360, 120, 200));
        QPainter painter(&image);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(160);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    QString pictureUrl(const QString &name)
    {
        return server().baseUrl().toString() + QStringLiteral("/zor/files/") + name;
    }

    // A record titled "澜禾新闻 <number>" whose picture is `url`.
    static AdModel record(int number, const QString &url)
    {
        return AdModel::initWithAttributes(
            {{QStringLiteral("id"), number},
             {QStringLiteral("title"), QStringLiteral("澜禾新闻 %1").arg(number)},
             {QStringLiteral("url"), url}});
    }

    // `count` records numbered from `first`, their pictures served by the local service.
    QList<AdModel> records(int count, int first = 0)
    {
        QList<AdModel> list;
        for (int number = first; number < first + count; ++number) {
            const QString name = QStringLiteral("news%1.png").arg(number);
            server().addFile(name, picture(number), "image/png");
            list.append(record(number, pictureUrl(name)));
        }
        return list;
    }

    // The number of the fixture picture a view was given, or -1.
    static int pictureOf(const QWidget *view)
    {
        const auto *image = qobject_cast<const ImageView *>(view);
        if (!image)
            return -1;
        static const QRegularExpression number(QStringLiteral("news(\\d+)\\.png$"));
        const QRegularExpressionMatch match = number.match(image->imageUrl().toString());
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }

    static QList<int> picturesOf(const QList<QWidget *> &views)
    {
        QList<int> numbers;
        for (const QWidget *view : views)
            numbers.append(pictureOf(view));
        return numbers;
    }

    // Requests for files of the local service, as the client sent them.
    int pictureRequests() const
    {
        int n = 0;
        for (const SentRequest &request : env->sent())
            n += request.path.startsWith(QStringLiteral("/zor/files/")) ? 1 : 0;
        return n;
    }

    // Live or forecast weather searches, as the client sent them to the map search service.
    QList<SentRequest> weatherRequests() const
    {
        QList<SentRequest> found;
        for (const SentRequest &request : env->sent()) {
            if (request.path.endsWith(QStringLiteral("/maps/search/weather")))
                found.append(request);
        }
        return found;
    }

    // A finger drag across the scroll view from `from` to `to` (its own coordinates), in eight
    // moves `msPerMove` apart.
    void drag(ScrollView *scrollView, QPoint from, QPoint to, int msPerMove = 16)
    {
        env->drag(scrollView, from, to, 8, msPerMove);
        env->advance(0);
    }

    std::unique_ptr<QWidget> window;
};
