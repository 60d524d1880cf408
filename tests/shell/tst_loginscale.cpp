// The login window at twice the size (QT_SCALE_FACTOR=2, set before the
// application starts): it sits in the middle of what the desktop leaves the
// main window, and where it is larger than that the area scrolls, so Login and
// Cancel are always within reach.

#include "MainRig.h"

#include <QMdiArea>
#include <QtTest>

class TstLoginScale : public QObject {
    Q_OBJECT
private slots:
    void loginReachable_data();
    void loginReachable();
};

void TstLoginScale::loginReachable_data() {
    QTest::addColumn<QSize>("client"); // the main window's client area in device pixels
    QTest::addColumn<bool>("fits");
    // 1024 x 768 less a panel and a window manager's title bar and borders.
    QTest::newRow("1024x768 desktop") << QSize(1016, 708) << true;
    QTest::newRow("smaller") << QSize(640, 480) << false;
}

void TstLoginScale::loginReachable() {
    QFETCH(QSize, client);
    QFETCH(bool, fits);
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    MainRig r;
    r.main.resize(client / 2);
    r.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.main));
    QApplication::processEvents();
    QWidget* view = r.main.area()->viewport();
    QWidget* frame = r.login()->parentWidget();
    const QRect place(frame->mapTo(view, QPoint()), frame->size());
    QCOMPARE(view->rect().contains(place), fits);
    if (fits) {
        // In the middle, give or take the odd pixel.
        QVERIFY(qAbs(place.left() - (view->width() - place.right() - 1)) <= 1);
        QVERIFY(qAbs(place.top() - (view->height() - place.bottom() - 1)) <= 1);
    }

    r.main.activateWindow();
    for (const char* name : {"cmdLogin", "cmdCancel", "txtUser"}) {
        auto* w = r.child<QWidget>(name);
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QRect shown(w->mapTo(view, QPoint()), w->size());
        QVERIFY2(view->rect().contains(shown), name);
    }
}

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TstLoginScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_loginscale.moc"
