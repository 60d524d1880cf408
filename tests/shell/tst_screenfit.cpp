// Every screen fits what a 1024 x 768 desktop leaves the main window at the
// default font: its frame lies inside the area the screens open in, no layout
// is squeezed below what its controls need, and where a screen scrolls, Tab
// brings the focus into view.

#include "MainRig.h"
#include "shell/WindowPlace.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSet>
#include <QtTest>

namespace {

// 1024 x 768 less a 32 px panel and a window manager's frame (a 24 px title
// bar, 4 px borders): the main window's client area on such a desktop.
constexpr QSize kClientArea(1024 - 2 * 4, 768 - 32 - 24 - 4);

// Where `w` lies in the area's viewport, or why it does not lie inside it.
QString outside(QWidget* w, QWidget* viewport) {
    const QRect inArea(w->mapTo(viewport, QPoint()), w->size());
    if (viewport->rect().contains(inArea)) return {};
    return QStringLiteral("%1 at %2,%3 %4x%5 in an area of %6x%7")
        .arg(w->objectName())
        .arg(inArea.x())
        .arg(inArea.y())
        .arg(inArea.width())
        .arg(inArea.height())
        .arg(viewport->width())
        .arg(viewport->height());
}

// The first widget with a layout that is given less room than its layout needs.
QString squeezed(QWidget* screen) {
    QList<QWidget*> all = screen->findChildren<QWidget*>();
    all.prepend(screen);
    for (QWidget* w : std::as_const(all)) {
        if (!w->layout() || !w->isVisible()) continue;
        const QSize need = w->minimumSizeHint();
        if (w->width() < need.width() || w->height() < need.height())
            return QStringLiteral("%1 (%2) is %3x%4, needs %5x%6")
                .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                .arg(w->width())
                .arg(w->height())
                .arg(need.width())
                .arg(need.height());
    }
    return {};
}

} // namespace

class TstScreenFit : public QObject {
    Q_OBJECT
private slots:
    void homeLayoutFits();
    void everyScreenFits_data();
    void everyScreenFits();
    void tabScrollsTheFocusIntoView_data();
    void tabScrollsTheFocusIntoView();
    void aScreenOpensWithItsTopInView();
    void homeLayoutOpensAtItsLeftEdge();
    void frameKeptOnTheFreePart_data();
    void frameKeptOnTheFreePart();
};

void TstScreenFit::homeLayoutFits() {
    // The four screens side by side after the login, with the controls at
    // their far edges (the diode panel's GET, the pulse screen's bottom row,
    // the status monitor's time of the last update) in view without scrolling.
    MainRig r;
    r.main.resize(kClientArea);
    r.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.main));
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    QApplication::processEvents();
    QWidget* viewport = r.main.area()->viewport();
    for (const char* name : {"frmControl", "frmDiode", "frmPulse", "frmWarn"}) {
        QWidget* s = r.main.findScreen(QString::fromLatin1(name));
        QVERIFY2(s, name);
        const QString out = outside(s->parentWidget(), viewport);
        QVERIFY2(out.isEmpty(), qPrintable(QString::fromLatin1(name) + u' ' + out));
        const QString tight = squeezed(s);
        QVERIFY2(tight.isEmpty(), qPrintable(tight));
    }
    const std::pair<const char*, const char*> farEdges[] = {
        {"frmDiode", "cmdDioGet"}, {"frmPulse", "cmdTempGet"}, {"frmWarn", "lblTime"}};
    for (const auto& [screen, far] : farEdges) {
        auto* w =
            r.main.findScreen(QString::fromLatin1(screen))->findChild<QWidget*>(QString::fromLatin1(far));
        QVERIFY2(w && w->isVisible(), far);
        const QString out = outside(w, viewport);
        QVERIFY2(out.isEmpty(), qPrintable(out));
    }
    QVERIFY(!r.main.area()->verticalScrollBar()->isVisible());
    QVERIFY(!r.main.area()->horizontalScrollBar()->isVisible());
}

void TstScreenFit::everyScreenFits_data() {
    QTest::addColumn<QString>("screen");
    for (const char* name : kClosedScreens)
        QTest::newRow(name) << QString::fromLatin1(name);
    QTest::newRow("frmWarn") << QStringLiteral("frmWarn");
    QTest::newRow("frmSettings") << QStringLiteral("frmSettings"); // the parameter-file window
}

void TstScreenFit::everyScreenFits() {
    QFETCH(QString, screen);
    MainRig r;
    r.main.resize(kClientArea);
    r.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.main));
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    r.main.openScreen(screen);
    QWidget* s = r.main.findScreen(screen);
    if (!s) QSKIP("not in this build");
    QApplication::processEvents();

    const QString out = outside(s->parentWidget(), r.main.area()->viewport());
    QVERIFY2(out.isEmpty(), qPrintable(out));
    QVERIFY(!r.main.area()->verticalScrollBar()->isVisible());
    QVERIFY(!r.main.area()->horizontalScrollBar()->isVisible());
    const QString tight = squeezed(s);
    QVERIFY2(tight.isEmpty(), qPrintable(tight));
}

void TstScreenFit::tabScrollsTheFocusIntoView_data() {
    QTest::addColumn<QString>("screen");
    for (const char* name : {"frmSetup", "frmmotor", "frmInfo", "frmsubadmin", "frmDiodeScreen"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TstScreenFit::tabScrollsTheFocusIntoView() {
    // On a display smaller than the screen the area scrolls rather than
    // squeezing it, and each control Tab reaches is brought into view.
    QFETCH(QString, screen);
    MainRig r;
    r.main.resize(640, 480);
    r.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.main));
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    r.main.openScreen(screen);
    QWidget* s = r.main.findScreen(screen);
    QVERIFY(s);
    QApplication::processEvents();
    const QString tight = squeezed(s);
    QVERIFY2(tight.isEmpty(), qPrintable(tight));
    QWidget* view = r.main.area()->viewport();
    QVERIFY(r.main.area()->verticalScrollBar()->isVisible());

    r.main.activateWindow();
    s->setFocus();
    QSet<QWidget*> reached;
    for (int step = 0; step < 150; ++step) {
        QWidget* before = QApplication::focusWidget();
        QTest::keyClick(before ? before : s, Qt::Key_Tab);
        QWidget* f = QApplication::focusWidget();
        if (!f || !s->isAncestorOf(f)) continue;
        reached.insert(f);
        const QRect shown(f->mapTo(view, QPoint()), f->size());
        QVERIFY2(view->rect().contains(shown), qPrintable(QStringLiteral("%1 at %2,%3 in %4x%5")
                                                              .arg(f->objectName())
                                                              .arg(shown.x())
                                                              .arg(shown.y())
                                                              .arg(view->width())
                                                              .arg(view->height())));
    }
    // The Tab order reaches the far corner, so the area did scroll.
    QVERIFY(reached.size() > 5);
    QVERIFY(r.main.area()->verticalScrollBar()->value() > 0 || r.main.area()->horizontalScrollBar()->value() > 0);
}

void TstScreenFit::aScreenOpensWithItsTopInView() {
    // The area is left scrolled down the tall status monitor; the memory
    // screen then opens at the top: its title bar and close box are in view.
    MainRig r;
    r.main.resize(640, 400);
    r.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.main));
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    r.main.openScreen(QStringLiteral("frmDiodeScreen"));
    QApplication::processEvents();
    QScrollBar* bar = r.main.area()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    r.main.openScreen(QStringLiteral("Memoryaccess"));
    QWidget* s = r.main.findScreen(QStringLiteral("Memoryaccess"));
    QVERIFY(s);
    QApplication::processEvents();
    QVERIFY(r.main.findScreen(QStringLiteral("frmWarn"))); // the area can still scroll
    const QString out = outside(s->parentWidget(), r.main.area()->viewport());
    QVERIFY2(out.isEmpty(), qPrintable(out));
}

void TstScreenFit::homeLayoutOpensAtItsLeftEdge() {
    // 1920 x 1080 at a scale of 2 leaves the window some 950 x 480: the home
    // layout scrolls, and it opens with the control panel in view, whichever
    // screen was placed last; so does HOME from a screen scrolled elsewhere.
    MainRig r;
    r.main.resize(1920 / 2 - 2 * 4, 1080 / 2 - 32 - 24 - 4);
    r.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.main));
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    QApplication::processEvents();
    QScrollBar* across = r.main.area()->horizontalScrollBar();
    QVERIFY(across->maximum() > 0);
    QCOMPARE(across->value(), 0);
    QCOMPARE(r.main.area()->verticalScrollBar()->value(), 0);
    across->setValue(across->maximum());
    r.main.goHome();
    QApplication::processEvents();
    QCOMPARE(across->value(), 0);
    QWidget* panel = r.main.findScreen(QStringLiteral("frmControl"));
    QVERIFY(panel);
    QVERIFY(panel->parentWidget()->mapTo(r.main.area()->viewport(), QPoint()).x() >= 0);
}

void TstScreenFit::frameKeptOnTheFreePart_data() {
    // The free part of a 1024 x 768 screen with a 32 px panel at the foot.
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("inside: kept") << QRect(10, 20, 800, 600) << QRect(10, 20, 800, 600);
    QTest::newRow("title bar above the screen") << QRect(0, -24, 1024, 768) << QRect(0, 0, 1024, 736);
    QTest::newRow("over the panel: moved up") << QRect(100, 300, 800, 500) << QRect(100, 236, 800, 500);
    QTest::newRow("off the right: moved left") << QRect(500, 0, 600, 400) << QRect(424, 0, 600, 400);
    QTest::newRow("off the left") << QRect(-50, 10, 600, 400) << QRect(0, 10, 600, 400);
    QTest::newRow("exactly the free part") << QRect(0, 0, 1024, 736) << QRect(0, 0, 1024, 736);
    QTest::newRow("nothing asked: all of it") << QRect() << QRect(0, 0, 1024, 736);
}

void TstScreenFit::frameKeptOnTheFreePart() {
    QFETCH(QRect, wanted);
    QFETCH(QRect, placed);
    QCOMPARE(fitToAvailable(wanted, QRect(0, 0, 1024, 736)), placed);
    // A free part that does not start at the origin (a panel at the top).
    QCOMPARE(fitToAvailable(wanted.isEmpty() ? wanted : wanted.translated(0, 32), QRect(0, 32, 1024, 736)),
             placed.translated(0, 32));
}

QTEST_MAIN(TstScreenFit)
#include "tst_screenfit.moc"
