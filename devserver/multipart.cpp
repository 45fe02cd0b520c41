/*
 * Splits a multipart/form-data body into its parts. The boundary comes from the Content-Type
 * header; each part's headers run to the blank line, and its data runs to the CRLF before the next
 * delimiter. Of the headers, only Content-Disposition's name and filename and the part's
 * Content-Type are kept.
 */
#include "multipart.h"

#include <QRegularExpression>

namespace {
QByteArray boundaryOf(const QByteArray &contentType)
{
    // "boundary=" is nine bytes, hence the +9; a quoted boundary="abc" yields abc.
    const int at = contentType.indexOf("boundary=");
    if (at < 0)
        return {};
    QByteArray b = contentType.mid(at + 9);
    const int semicolon = b.indexOf(';');
    if (semicolon >= 0)
        b.truncate(semicolon);
    b = b.trimmed();
    if (b.size() >= 2 && b.startsWith('"') && b.endsWith('"'))
        b = b.mid(1, b.size() - 2);
    return b;
}

QString dispositionParam(const QByteArray &header, const char *name)
{
    // The parameter must open the header or follow ; or whitespace, so asking for name never
    // matches inside filename=.
    const QRegularExpression re(
        QStringLiteral("(?:^|[;\\s])%1=\"([^\"]*)\"").arg(QLatin1String(name)));
    const auto match = re.match(QString::fromUtf8(header));
    return match.hasMatch() ? match.captured(1) : QString();
}
} // namespace

bool parseMultipart(const QByteArray &contentType, const QByteArray &body,
                    QList<MultipartPart> *parts)
{
    parts->clear();
    const QByteArray boundary = boundaryOf(contentType);
    if (boundary.isEmpty())
        return false;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return false;
    for (;;) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return true;
        // Anything but -- or CRLF after a delimiter counts as malformed; parts already read stay
        // in *parts.
        if (body.mid(pos, 2) != "\r\n")
            return false;
        pos += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0)
            return false;
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), headerEnd + 4);
        if (next < 0)
            return false;
        MultipartPart part;
        const QList<QByteArray> headers = body.mid(pos, headerEnd - pos).split('\n');
        for (QByteArray line : headers) {
            line = line.trimmed();
            const QByteArray lower = line.toLower();
            if (lower.startsWith("content-disposition:")) {
                part.name = dispositionParam(line, "name");
                part.fileName = dispositionParam(line, "filename");
            } else if (lower.startsWith("content-type:")) {
                part.contentType = line.mid(13).trimmed();
            }
        }
        part.data = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts->append(part);
        // Skips the CRLF and leaves pos on the next delimiter. For a body of --B, CRLF, headers,
        // blank line, hi, CRLF, --B--, one part with data hi is read, then the -- after the
        // delimiter returns true.
        pos = next + 2;
    }
}
