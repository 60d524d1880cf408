// A screen reader can name every control the operator can reach: a walk over
// every screen the main window opens, logged in as administrator on the
// simulated controller, lists each focusable control without a name, and the
// buttons of one screen that it would say alike.

#include "MainRig.h"
#include "platform/Accessible.h"
#include "platform/CWButton.h"
#include "platform/CWKnob.h"
#include "platform/CWNumEdit.h"
#include "platform/CWSlide.h"
#include "platform/DesktopSettings.h"
#include "shell/frmInfoScreen.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QMap>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextEdit>
#include <QtTest>
#include <cstdio>

namespace {

bool insideOf(const QWidget* w, const QWidget* top, bool (*what)(const QWidget*)) {
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (what(p)) return true;
    return false;
}

// A control the operator works with; the parts of a combo box or a spin box
// are read through their owner.
bool interactive(const QWidget* w, const QWidget* top) {
    if (w->focusPolicy() == Qt::NoFocus) return false;
    if (insideOf(w, top, [](const QWidget* p) {
            return qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p);
        }))
        return false;
    if (auto* b = qobject_cast<const CWButton*>(w)) return !b->isReadOnly();
    if (auto* s = qobject_cast<const CWSlide*>(w)) return !s->isReadOnly();
    if (auto* k = qobject_cast<const CWKnob*>(w)) return !k->isReadOnly();
    if (qobject_cast<const QScrollBar*>(w)) return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// "txtCurrent (QLineEdit)"; a part without a name of its own (the entry of a
// numeric control) goes by its owner's: "txtCurrent/edit (QLineEdit)".
QString describe(const QWidget* w) {
    QString name = w->objectName();
    const QWidget* owner = w->parentWidget();
    if (owner && (name.isEmpty() || qobject_cast<const CWNumEdit*>(owner))) {
        while (owner && owner->objectName().isEmpty())
            owner = owner->parentWidget();
        name = (owner ? owner->objectName() : QString()) + QLatin1Char('/') +
               (name.isEmpty() ? QStringLiteral("<unnamed>") : name);
    }
    return QStringLiteral("%1 (%2)").arg(name, QString::fromLatin1(w->metaObject()->className()));
}

QStringList unnamed(const QString& screen, QWidget* top, bool skipScreens = false) {
    QStringList out;
    const QList<QWidget*> all = top->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisibleTo(top) || !interactive(w, top)) continue;
        // The main window's own controls, not those of the screens open in it.
        if (skipScreens && insideOf(w, top, [](const QWidget* p) {
                return qobject_cast<const QMdiSubWindow*>(p) != nullptr;
            }))
            continue;
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        if (!i || i->text(QAccessible::Name).trimmed().isEmpty())
            out << screen + QStringLiteral(": ") + describe(w);
    }
    return out;
}

// Buttons a screen reader would say alike: the same name and the same
// description on one screen ("Get" three times tells the operator nothing).
QStringList twins(const QString& screen, QWidget* top) {
    QMap<QString, QStringList> bySaid;
    const QList<QAbstractButton*> all = top->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : all) {
        if (!b->isVisibleTo(top) || !interactive(b, top)) continue;
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(b);
        if (!i) continue;
        const QString said = i->text(QAccessible::Name).trimmed() + QStringLiteral(" / ") +
                             i->text(QAccessible::Description).trimmed();
        bySaid[said] << b->objectName();
    }
    QStringList out;
    for (auto it = bySaid.cbegin(); it != bySaid.cend(); ++it)
        if (it.value().size() > 1)
            out << QStringLiteral("%1: \"%2\" for %3")
                       .arg(screen, it.key(), it.value().join(QStringLiteral(", ")));
    return out;
}

} // namespace

class TstAccessible : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyControlHasAName();
};

void TstAccessible::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(desktop::settingsFile());
    accessible::install();
}

void TstAccessible::everyControlHasAName() {
    QStringList screens{QStringLiteral("frmWarn"), QStringLiteral("frmSettings")};
    for (const char* name : kClosedScreens)
        screens << QString::fromLatin1(name);

    QStringList offenders, alike;
    QStringList walked;
    {
        MainRig r;
        r.main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&r.main));
        QVERIFY(r.login());
        offenders << unnamed(QStringLiteral("frmLogin"), r.login());
        walked << QStringLiteral("frmLogin");
        r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
        offenders << unnamed(QStringLiteral("frm1Main"), &r.main, true);
        walked << QStringLiteral("frm1Main");
        // The About box is a dialog the main window runs on its own.
        frmInfoScreen about(&r.main);
        about.show();
        offenders << unnamed(QStringLiteral("frmInfoScreen"), &about);
        walked << QStringLiteral("frmInfoScreen");
    }
    for (const QString& screen : std::as_const(screens)) {
        MainRig r;
        r.main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&r.main));
        r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
        if (screen == QLatin1String("frmSettings"))
            r.main.action(QStringLiteral("mnusaveas1"))->trigger();
        else
            r.main.openScreen(screen);
        QWidget* s = r.main.findScreen(screen);
        if (!s) continue; // not in this build
        QTest::qWait(20);
        offenders << unnamed(screen, s);
        alike << twins(screen, s);
        walked << screen;
    }
    qInfo("walked: %s", qPrintable(walked.join(QStringLiteral(", "))));
    // The whole list in one piece: QtTest cuts a long failure message short.
    if (!offenders.isEmpty())
        std::fprintf(stderr, "controls a screen reader cannot name:\n  %s\n",
                     qPrintable(offenders.join(QStringLiteral("\n  "))));
    QVERIFY2(offenders.isEmpty(), qPrintable(QStringLiteral("controls without a name (listed above): ") +
                                             offenders.join(QStringLiteral("; "))));
    if (!alike.isEmpty())
        std::fprintf(stderr, "buttons a screen reader says alike:\n  %s\n",
                     qPrintable(alike.join(QStringLiteral("\n  "))));
    QVERIFY2(alike.isEmpty(), qPrintable(QStringLiteral("buttons said alike (listed above): ") +
                                         alike.join(QStringLiteral("; "))));
}

QTEST_MAIN(TstAccessible)
#include "tst_accessible.moc"
