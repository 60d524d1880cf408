// Every screen fits a 1024 x 768 main window at the default font: its frame
// lies inside the area the screens open in, no layout is squeezed below what
// its controls need, and where a screen scrolls, Tab brings the focus into view.

#include "MainRig.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSet>
#include <QtTest>

namespace {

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
    void everyScreenFits_data();
    void everyScreenFits();
    void tabScrollsTheFocusIntoView_data();
    void tabScrollsTheFocusIntoView();
};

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
    r.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.main));
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    r.main.openScreen(screen);
    QWidget* s = r.main.findScreen(screen);
    if (!s) QSKIP("not in this build");
    QApplication::processEvents();

    QWidget* viewport = r.main.area()->viewport();
    QWidget* frame = s->parentWidget();
    const QRect inArea(frame->mapTo(viewport, QPoint()), frame->size());
    QVERIFY2(viewport->rect().contains(inArea),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4 in an area of %5x%6")
                            .arg(inArea.x())
                            .arg(inArea.y())
                            .arg(inArea.width())
                            .arg(inArea.height())
                            .arg(viewport->width())
                            .arg(viewport->height())));
    QVERIFY(!r.main.area()->verticalScrollBar()->isVisible());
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

QTEST_MAIN(TstScreenFit)
#include "tst_screenfit.moc"
