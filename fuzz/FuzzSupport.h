#pragma once
// What every fuzz target needs: a Qt application object (offscreen) made once,
// and its posted events handled before each input.

#include <QApplication>
#include <cstdint>
#include <cstdlib>

inline void FuzzApp() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
    // What the event loop does between two operator actions: without it the
    // events the screens post (repaints, layouts, deferred deletes) pile up
    // over a million inputs, and memory grows by gigabytes.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A file holding exactly the fuzz input, for readers that take a path.
inline QString FuzzFile(const uint8_t* data, size_t size, const QString& name) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}
