// Draws the application's SVG pictures in advance: each at every scale screens use, written
// as PNG into the output folder under the name the application looks for.
#include "platform/ui/artwork.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: zor-artwork OUTPUT-FOLDER SVG...\n");
        return 2;
    }
    const QDir output(arguments.at(1));
    if (!QDir().mkpath(output.path())) {
        std::fprintf(stderr, "zor-artwork: cannot create %s\n", qPrintable(output.path()));
        return 1;
    }
    for (const QString &svg : arguments.mid(2)) {
        const QString base = QFileInfo(svg).completeBaseName();
        for (const qreal scale : Artwork::PrerenderedScales) {
            const QImage drawn = Artwork::drawSvg(svg, scale);
            const QString target = output.filePath(Artwork::prerenderedName(base, scale));
            QImageWriter writer(target, "png");
            // Light compression: the pictures are read at every start.
            writer.setQuality(80);
            if (drawn.isNull() || !writer.write(Artwork::storable(drawn))) {
                std::fprintf(stderr, "zor-artwork: cannot draw %s at %g\n", qPrintable(svg), scale);
                return 1;
            }
        }
    }
    return 0;
}
