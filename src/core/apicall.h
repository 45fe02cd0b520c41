#pragma once

#include "servicecall.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

// One call of the department's service as its area's calls file names it: the path, how the
// request travels and how its outcome is shown. Each area lists its calls once, in a table
// (`<area>api.cpp`), and sends them through ServiceCall::send.
struct ApiCall
{
    enum class Transport {
        Get,     // a GET through the shared client, JSON replies
        HtmlGet, // a GET on a client of its own that takes the "text/html" replies
        Upload,  // a multipart POST on a client of its own, "text/html" replies
    };

    QString path; // under the server's address, e.g. app/user_login
    Transport transport = Transport::Get;
    ServiceCall::Options options = {};

    // The same call shown another way (a screen that words a refusal its own way).
    ApiCall with(const ServiceCall::Options &other) const { return {path, transport, other}; }
};

// What a call sends besides its path: `info`, and for an upload its fields, photos and
// progress.
struct ApiRequest
{
    QJsonObject info;
    QMap<QString, QString> fields = {};
    QList<UploadPhoto> photos = {};
    ServiceCall::Progress onProgress = {};
    // For a call that changes the account on the server: keeps the change on the device (the
    // session, the stored login) once the server confirms it, before the screen's own handler
    // and whether or not the screen is still there.
    ServiceCall::Success onCommitted = {};
};
