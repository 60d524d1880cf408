// The main window opens where it was when last closed, when that place is still
// on a screen; the first time, or after a damaged settings file, maximised.

#include "MainRig.h"
#include "platform/DesktopSettings.h"
#include "shell/WindowPlace.h"

#include <QFile>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

Q_DECLARE_METATYPE(QList<QRect>)

namespace {
void closeWindow(frm1Main& main) {
    main.close();
    QTRY_VERIFY(!main.isVisible());
}
} // namespace

class TstWindowPlace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QFile::remove(desktop::settingsFile()); }
    void placeFitsTheScreensOfNow_data();
    void placeFitsTheScreensOfNow();
    void placeRememberedFromOneRunToTheNext();
    void damagedSettingsMeanTheDefaultPlace();
};

void TstWindowPlace::placeFitsTheScreensOfNow_data() {
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QList<QRect>>("screens"); // their available areas
    QTest::addColumn<QRect>("place");          // null: the defaults
    // 1024 x 768 less a 32 px panel at the bottom; a second screen to its right.
    const QRect one(0, 0, 1024, 736);
    const QList<QRect> two = {one, QRect(1024, 0, 1280, 1024)};
    QTest::newRow("inside") << QRect(100, 80, 600, 400) << QList<QRect>{one} << QRect(100, 80, 600, 400);
    QTest::newRow("title bar above the screen")
        << QRect(100, 0, 600, 400) << QList<QRect>{one} << QRect(100, 40, 600, 400);
    QTest::newRow("larger than the screen")
        << QRect(0, 0, 1024, 768) << QList<QRect>{one} << QRect(8, 40, 1008, 688);
    QTest::newRow("partly off the right edge")
        << QRect(700, 100, 600, 400) << QList<QRect>{one} << QRect(416, 100, 600, 400);
    QTest::newRow("on the second screen") << QRect(1400, 300, 800, 600) << two << QRect(1400, 300, 800, 600);
    QTest::newRow("mostly on the second") << QRect(900, 300, 800, 600) << two << QRect(1032, 300, 800, 600);
    QTest::newRow("second screen gone") << QRect(1500, 300, 800, 600) << QList<QRect>{one} << QRect();
    QTest::newRow("a corner only on screen") << QRect(-550, -350, 600, 400) << QList<QRect>{one} << QRect();
    QTest::newRow("no rectangle") << QRect() << QList<QRect>{one} << QRect();
    QTest::newRow("too small") << QRect(100, 100, 150, 400) << QList<QRect>{one} << QRect();
    QTest::newRow("no screen") << QRect(100, 80, 600, 400) << QList<QRect>{} << QRect();
}

void TstWindowPlace::placeFitsTheScreensOfNow() {
    QFETCH(QRect, saved);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, place);
    QCOMPARE(FitOnScreens(saved, screens), place);
}

void TstWindowPlace::placeRememberedFromOneRunToTheNext() {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect chosen(60, 70, 500, 400);
    {
        // A window the program did not place (a test's own) leaves nothing behind.
        MainRig r;
        r.main.show();
        closeWindow(r.main);
        QVERIFY(!desktop::recalled(QStringLiteral("window/normal")).isValid());
    }
    {
        MainRig r;
        r.main.showInPlace();
        QVERIFY(r.main.isMaximized());
        // Un-maximised, it keeps its title bar on the screen.
        QCOMPARE(r.main.normalGeometry(), DefaultPlace(available));
        r.main.showNormal();
        r.main.setGeometry(chosen);
        closeWindow(r.main);
    }
    {
        MainRig r;
        r.main.showInPlace();
        QVERIFY(!r.main.isMaximized());
        QCOMPARE(r.main.geometry(), chosen);
        // Closed once the window system has maximised it, the screen filled.
        r.main.showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(r.main.isMaximized() && r.main.geometry() != chosen, 10000);
        closeWindow(r.main);
    }
    MainRig r;
    r.main.showInPlace();
    QTRY_VERIFY_WITH_TIMEOUT(r.main.isMaximized(), 10000);
    QCOMPARE(r.main.normalGeometry(), chosen);
}

void TstWindowPlace::damagedSettingsMeanTheDefaultPlace() {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QByteArray& content :
         {QByteArray("[window]\nnormal=@Rect(60 70 500\nmaximized=false\n"),
          QByteArray("[window]\nnormal=@ByteArray(abc)\nmaximized=@Rect(1 2 3 4)\n"),
          QByteArray("\x00\xff\xfe[[[\x01\x02", 9)}) {
        QFile f(desktop::settingsFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        MainRig r;
        r.main.showInPlace();
        QVERIFY(r.main.isMaximized());
        QCOMPARE(r.main.normalGeometry(), DefaultPlace(available));
        closeWindow(r.main); // and the place is written anew
        QCOMPARE(desktop::recalled(QStringLiteral("window/normal")).toRect(), DefaultPlace(available));
    }
}

QTEST_MAIN(TstWindowPlace)
#include "tst_windowplace.moc"
