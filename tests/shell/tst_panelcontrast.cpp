// Dark rooms: every word on every screen reads against what it is drawn on, in
// the light and in the dark panel theme, even when the desktop's own palette is
// dark; the status lamps stay distinct and bright. The screens are rendered for
// real and their pixels compared (WCAG contrast ratio, 4.5:1 for text).

#include "MainRig.h"
#include "platform/CWButton.h"
#include "platform/CWKnob.h"
#include "platform/CWSlide.h"
#include "platform/DesktopSettings.h"
#include "platform/PanelTheme.h"
#include "records/frmTrends.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>
#include <algorithm>
#include <cmath>

namespace {

double channel(int v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb c) {
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// A desktop in dark mode: Fusion with light text on dark windows.
QPalette darkDesktop() {
    QPalette p(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    return p;
}

// In `area` of the picture: the background is the commonest colour, the text's
// contrast the one that three pixels at least reach against it (so a stray edge
// pixel does not count). Antialiasing only lowers the figure.
double inkContrast(const QImage& picture, const QRect& area, QRgb* back = nullptr) {
    QHash<QRgb, int> count;
    const QRect r = area.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++count[picture.pixel(x, y) | 0xff000000];
    QRgb background = 0;
    int most = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    QList<double> ratios;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        for (int n = 0; n < qMin(it.value(), 3); ++n)
            ratios << contrast(it.key(), background);
    std::sort(ratios.begin(), ratios.end(), std::greater<>());
    if (back) *back = background;
    return ratios.size() >= 3 ? ratios.at(2) : 1.0;
}

struct Words {
    QWidget* widget;
    QRect area; // in the widget's coordinates
};

// Every place a screen writes words: labels, captions of options and groups,
// button texts, and the scales and captions of the instrument controls.
QList<Words> wordsOf(QWidget* screen) {
    QList<Words> out;
    const QList<QWidget*> all = screen->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisibleTo(screen) || !w->isEnabled() || w->width() < 4 || w->height() < 4) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (!l->text().trimmed().isEmpty()) out << Words{w, l->contentsRect()};
        } else if (auto* b = qobject_cast<QRadioButton*>(w)) {
            QStyleOptionButton o;
            o.initFrom(b);
            o.text = b->text();
            out << Words{w, b->style()->subElementRect(QStyle::SE_RadioButtonContents, &o, b)};
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            if (c->text().isEmpty()) continue;
            QStyleOptionButton o;
            o.initFrom(c);
            o.text = c->text();
            out << Words{w, c->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, c)};
        } else if (auto* p = qobject_cast<QPushButton*>(w)) {
            // Inside the bevel.
            if (!p->text().isEmpty()) out << Words{w, p->rect().adjusted(4, 4, -4, -4)};
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (!e->text().isEmpty()) out << Words{w, e->rect().adjusted(3, 3, -3, -3)};
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty()) continue;
            QStyleOptionGroupBox o;
            o.initFrom(g);
            o.text = g->title();
            o.subControls = QStyle::SC_GroupBoxLabel;
            o.textAlignment = g->alignment();
            o.lineWidth = 1;
            out << Words{w, g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g)};
        } else if (auto* cw = qobject_cast<CWButton*>(w)) {
            for (const QRect& a : cw->textAreas())
                out << Words{w, a};
        } else if (auto* s = qobject_cast<CWSlide*>(w)) {
            for (const QRect& a : s->textAreas())
                out << Words{w, a};
        } else if (auto* k = qobject_cast<CWKnob*>(w)) {
            out << Words{w, k->valueTextArea()};
        }
    }
    return out;
}

QString describe(const Words& words) {
    QString text;
    if (auto* l = qobject_cast<QLabel*>(words.widget)) text = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(words.widget)) text = b->text();
    if (auto* g = qobject_cast<QGroupBox*>(words.widget)) text = g->title();
    if (auto* e = qobject_cast<QLineEdit*>(words.widget)) text = e->text();
    return QStringLiteral("%1 (%2 \"%3\")")
        .arg(words.widget->objectName(), QString::fromLatin1(words.widget->metaObject()->className()), text);
}

// How a box or an option button's indicator stands out from its ground in
// `picture` (its ground: the commonest colour of a ring 2 to 3 pixels around
// it): the contrast that as many of its pixels as a side of it is long reach.
// An indicator with an outline that shows reaches it all round; one whose edge
// melts into the ground reaches it nowhere (a tick in it is not enough).
double indicatorContrast(const QImage& picture, const QRect& indicator, QRgb* ground = nullptr) {
    QHash<QRgb, int> around;
    const QRect outer = indicator.adjusted(-3, -3, 3, 3).intersected(picture.rect());
    const QRect inner = indicator.adjusted(-1, -1, 1, 1);
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x)
            if (!inner.contains(x, y)) ++around[picture.pixel(x, y) | 0xff000000];
    QRgb back = 0;
    int most = 0;
    for (auto it = around.cbegin(); it != around.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            back = it.key();
        }
    QList<double> ratios;
    const QRect r = indicator.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ratios << contrast(picture.pixel(x, y) | 0xff000000, back);
    std::sort(ratios.begin(), ratios.end(), std::greater<>());
    if (ground) *ground = back;
    const int side = qMax(2, r.width() * 2);
    return ratios.size() > side ? ratios.at(side - 1) : 1.0;
}

} // namespace

class TstPanelContrast : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void everyWordReads_data();
    void everyWordReads();
    void lampsStayDistinctAndBright_data();
    void lampsStayDistinctAndBright();
    void themeIsRememberedAndAppliedAtStart();
    void indicatorsShowOnTheDarkPanel_data();
    void indicatorsShowOnTheDarkPanel();
};

void TstPanelContrast::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void TstPanelContrast::init() {
    QFile::remove(desktop::settingsFile());
    QApplication::setPalette(darkDesktop());
}

void TstPanelContrast::everyWordReads_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("dark");
    QStringList screens{QStringLiteral("frmLogin"), QStringLiteral("frmWarn"), QStringLiteral("frmSettings")};
    for (const char* name : kClosedScreens)
        if (qstrcmp(name, "frmInfoScreen") != 0) // the About box, a dialog of its own
            screens << QString::fromLatin1(name);
    for (const QString& s : std::as_const(screens))
        for (bool dark : {false, true})
            QTest::newRow(qPrintable(s + (dark ? QStringLiteral(" dark") : QStringLiteral(" light"))))
                << s << dark;
}

void TstPanelContrast::everyWordReads() {
    QFETCH(QString, screen);
    QFETCH(bool, dark);
    // Opened in the other theme and switched from the Options menu while open:
    // what is checked is the live change an operator makes.
    theme::apply(dark ? theme::Panel::Light : theme::Panel::Dark);
    MainRig r;
    r.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.main));
    QWidget* s = nullptr;
    if (screen == QLatin1String("frmLogin")) {
        s = r.login();
    } else {
        r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
        if (screen == QLatin1String("frmSettings"))
            r.main.action(QStringLiteral("mnusaveas1"))->trigger();
        else
            r.main.openScreen(screen);
        s = r.main.findScreen(screen);
    }
    if (!s) QSKIP("not in this build");
    QTest::qWait(50);
    r.main.action(QLatin1String(dark ? "mnuThemeDark" : "mnuThemeLight"))->trigger();
    QCOMPARE(theme::current(), dark ? theme::Panel::Dark : theme::Panel::Light);
    QApplication::processEvents();

    const QImage picture = s->grab().toImage();
    const qreal dpr = picture.devicePixelRatio();
    const QList<Words> words = wordsOf(s);
    QVERIFY(!words.isEmpty());
    QStringList unreadable;
    for (const Words& w : words) {
        const QRect inScreen(w.widget->mapTo(s, w.area.topLeft()), w.area.size());
        const QRect px((QPointF(inScreen.topLeft()) * dpr).toPoint(),
                       (QSizeF(inScreen.size()) * dpr).toSize());
        QRgb back = 0;
        const double ratio = inkContrast(picture, px, &back);
        if (ratio < 4.5) {
            if (qEnvironmentVariableIsSet("LC_CONTRAST_DUMP"))
                picture.copy(px).save(QStringLiteral("/tmp/contrast-%1.png").arg(w.widget->objectName()));
            unreadable << QStringLiteral("%1: %2 on %3")
                              .arg(describe(w))
                              .arg(ratio, 0, 'f', 2)
                              .arg(QColor(back).name());
        }
    }
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("\n  "))));
}

void TstPanelContrast::lampsStayDistinctAndBright_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TstPanelContrast::lampsStayDistinctAndBright() {
    // Each lamp lit on a panel, as drawn: its face's colour at the centre.
    QFETCH(bool, dark);
    theme::apply(dark ? theme::Panel::Dark : theme::Panel::Light);
    const QColor panel = theme::colours().panel;
    const theme::Lamp kinds[] = {theme::Lamp::Off, theme::Lamp::Ok, theme::Lamp::Caution, theme::Lamp::Fault,
                                 theme::Lamp::Lost};
    QList<QColor> faces;
    for (theme::Lamp kind : kinds) {
        CWButton lamp(CWButton::Style::Lamp);
        lamp.setLamp(kind);
        lamp.setValue(kind != theme::Lamp::Off);
        lamp.resize(40, 40);
        const QImage picture = lamp.grab().toImage();
        const QColor face = picture.pixelColor(picture.rect().center());
        faces << face;
        // A lit lamp reads at a glance against the panel it sits on, in the dark above all.
        if (kind != theme::Lamp::Off && kind != theme::Lamp::Lost)
            QVERIFY2(contrast(face.rgb(), panel.rgb()) >= (dark ? 3.0 : 1.3),
                     qPrintable(
                         QStringLiteral("lamp %1: %2 on %3").arg(int(kind)).arg(face.name(), panel.name())));
    }
    // Any two kinds apart by a clear distance (in RGB, 0..441).
    for (int i = 0; i < faces.size(); ++i)
        for (int j = i + 1; j < faces.size(); ++j) {
            const double d = std::hypot(faces[i].red() - faces[j].red(), faces[i].green() - faces[j].green(),
                                        faces[i].blue() - faces[j].blue());
            QVERIFY2(d >= 80, qPrintable(QStringLiteral("lamps %1 and %2: %3 and %4")
                                             .arg(i)
                                             .arg(j)
                                             .arg(faces[i].name(), faces[j].name())));
        }
}

void TstPanelContrast::themeIsRememberedAndAppliedAtStart() {
    {
        // Nothing stored: the desktop's dark palette chooses the dark panel.
        MainRig r;
        QCOMPARE(theme::current(), theme::Panel::Dark);
        QVERIFY(r.main.action(QStringLiteral("mnuThemeDark"))->isChecked());
        r.main.action(QStringLiteral("mnuThemeLight"))->trigger();
        QCOMPARE(desktop::recalledText(QString::fromLatin1(theme::kSettingsKey)), QStringLiteral("light"));
        QCOMPARE(QApplication::palette().color(QPalette::WindowText),
                 theme::colours(theme::Panel::Light).text);
    }
    {
        // Kept over the dark desktop at the next start.
        MainRig r;
        QCOMPARE(theme::current(), theme::Panel::Light);
        QVERIFY(r.main.action(QStringLiteral("mnuThemeLight"))->isChecked());
        QVERIFY(!r.main.action(QStringLiteral("mnuThemeDark"))->isChecked());
        r.main.action(QStringLiteral("mnuThemeDark"))->trigger();
    }
    theme::apply(theme::Panel::Light);
    {
        MainRig r;
        QCOMPARE(theme::current(), theme::Panel::Dark);
        QCOMPARE(QApplication::palette().color(QPalette::Window), theme::colours(theme::Panel::Dark).window);
    }
    // A value that is no theme is no error: as if nothing were stored.
    desktop::remember(QString::fromLatin1(theme::kSettingsKey), QStringLiteral("purple"));
    QApplication::setPalette(darkDesktop());
    QCOMPARE(theme::remembered(), theme::Panel::Dark);
    QApplication::setPalette(QApplication::style()->standardPalette());
    QCOMPARE(theme::remembered(), theme::Panel::Light);
}

void TstPanelContrast::indicatorsShowOnTheDarkPanel_data() {
    QTest::addColumn<QString>("screen");
    for (const char* name : {"frmPulse", "frmmotor", "frmTrends"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TstPanelContrast::indicatorsShowOnTheDarkPanel() {
    // Every box and option button of the screens that have them, ticked and
    // not, and the Trends window's series boxes: seen against their ground.
    QFETCH(QString, screen);
    MainRig r;
    r.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.main));
    r.main.startRecords(r.folder.filePath(QStringLiteral("records.sqlite")));
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    r.main.action(QStringLiteral("mnuThemeDark"))->trigger();
    QWidget* s = nullptr;
    if (screen == u"frmTrends") {
        r.main.action(QStringLiteral("mnuTrends"))->trigger();
        s = r.main.findChild<frmTrends*>();
    } else {
        r.main.openScreen(screen);
        s = r.main.findScreen(screen);
    }
    if (!s) QSKIP("not in this build");
    QApplication::processEvents();
    QStringList faint;
    int seen = 0;
    auto judge = [&](const QString& what, const QImage& picture, const QRect& indicator) {
        ++seen;
        QRgb ground = 0;
        const double ratio = indicatorContrast(picture, indicator, &ground);
        if (ratio < 3.0)
            faint
                << QStringLiteral("%1: %2 on %3").arg(what).arg(ratio, 0, 'f', 2).arg(QColor(ground).name());
    };
    for (QAbstractButton* b : s->findChildren<QAbstractButton*>()) {
        const bool radio = qobject_cast<QRadioButton*>(b);
        if ((!radio && !qobject_cast<QCheckBox*>(b)) || !b->isVisibleTo(s) || !b->isEnabled()) continue;
        const bool was = b->isChecked();
        for (bool ticked : {false, true}) {
            {
                const QSignalBlocker quiet(b);
                b->setChecked(ticked);
            }
            QStyleOptionButton o;
            o.initFrom(b);
            const QRect indicator = b->style()->subElementRect(
                radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &o, b);
            judge(QStringLiteral("%1 %2").arg(b->objectName(), ticked ? u"ticked" : u"not ticked"),
                  b->grab().toImage(), indicator);
        }
        const QSignalBlocker quiet(b);
        b->setChecked(was);
    }
    if (auto* tree = s->findChild<QTreeWidget*>()) {
        const QImage picture = tree->viewport()->grab().toImage();
        const int size = tree->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, tree);
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (!((*it)->flags() & Qt::ItemIsUserCheckable) || (*it)->isHidden()) continue;
            const QRect row = tree->visualItemRect(*it);
            if (!tree->viewport()->rect().contains(row)) continue;
            // The indicator is the first thing of its row, as high as wide.
            QStyleOptionViewItem o;
            o.initFrom(tree);
            o.rect = row;
            o.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
            o.text = (*it)->text(0);
            o.checkState = (*it)->checkState(0);
            QRect indicator = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, tree);
            if (indicator.isEmpty())
                indicator = QRect(row.left() + 2, row.center().y() - size / 2, size, size);
            judge((*it)->text(0), picture, indicator);
        }
    }
    QVERIFY2(seen > 0, "no box or option button was found");
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("\n  "))));
}

QTEST_MAIN(TstPanelContrast)
#include "tst_panelcontrast.moc"
