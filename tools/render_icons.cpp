// Draws the program's SVG icons as PNG files of the sizes the window uses, and writes the
// resource list that names them, so that the program starts without the SVG renderer.
// Run after changing or adding an icon (cmake --build <dir> --target render_icons):
//   render_icons OUTPUT_DIR QRC_FILE ICON.svg...
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace {
// Toolbars show 16, 20 and 24 pixels; twice those serve screens of double density. The
// program's own icon also goes to the tray, the task bar and the window switcher.
const QList<int> toolSizes{16, 20, 24, 32, 40, 48};
const QList<int> programSizes{16, 20, 24, 32, 40, 48, 64, 128, 256};
} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: render_icons OUTPUT_DIR QRC_FILE ICON.svg...\n");
        return 2;
    }
    const QDir out(args.at(1));
    QDir().mkpath(out.path());
    QFile qrc(args.at(2));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args.at(2)));
        return 2;
    }
    const QDir qrcDir = QFileInfo(args.at(2)).absoluteDir();
    QTextStream list(&qrc);
    list << "<!DOCTYPE RCC>\n<!-- Written by tools/render_icons.cpp; do not edit. -->\n"
         << "<RCC version=\"1.0\">\n    <qresource prefix=\"/icons\">\n";
    QStringList files = args.mid(3);
    files.sort();
    for (const QString& file : files) {
        QSvgRenderer svg(file);
        if (!svg.isValid()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
            return 2;
        }
        const QString name = QFileInfo(file).completeBaseName();
        const QList<int>& sizes = name == QLatin1String("orvenda") ? programSizes : toolSizes;
        for (int size : sizes) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            svg.render(&painter);
            painter.end();
            const QString png = QStringLiteral("%1-%2.png").arg(name).arg(size);
            if (!image.save(out.filePath(png))) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(out.filePath(png)));
                return 2;
            }
            list << "        <file alias=\"" << png << "\">"
                 << qrcDir.relativeFilePath(out.filePath(png)) << "</file>\n";
        }
    }
    list << "    </qresource>\n</RCC>\n";
    return 0;
}
