#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct MultipartPart
{
    QString name;
    QString fileName; // empty for a plain field
    QByteArray contentType;
    QByteArray data;
};

// Splits a multipart/form-data body. Returns false when the body does not follow the form.
bool parseMultipart(const QByteArray &contentType, const QByteArray &body,
                    QList<MultipartPart> *parts);
