#include <QGuiApplication>
#include <QImage>
#include <QDir>

// Placeholder until the real drawings land: plain pictures under every skin name.
int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    for (const char* name : {"Syscaco.svd", "Syscact.svd", "Syscacr.svd", "Syscacf.svd", "Syscace.svd", "Syscacl.svd",
                             "Syscacq.svd", "bat1.sdv", "bat2.sdv", "bat3.sdv", "menupg.svd", "mainico.png"}) {
        QImage img(64, 32, QImage::Format_ARGB32);
        img.fill(Qt::gray);
        if (!img.save(out + u'/' + QString::fromLatin1(name), "PNG")) return 1;
    }
    return 0;
}
