// The panel in German: every screen opens, and no word an operator reads is
// left in English (units, numbers, command names and the laser's own names
// stay). The same widget is read once in English and once in German; a text
// that did not change is English left behind. The translation files are
// complete and keep each text's placeholders and mnemonic.

#include "MainRig.h"
#include "platform/CWButton.h"
#include "platform/CWSlide.h"
#include "platform/DesktopSettings.h"
#include "platform/Language.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The widget's place on its screen, the same in every language.
QString pathOf(const QWidget* w, const QWidget* top) {
    // Builds the widget's path from just below `top` down to the widget, so the same widget gets
    // the same key in English and in German. A named widget adds its object name. An unnamed one
    // adds its class and its index among all of its parent's direct child widgets, e.g.
    // "Frame1/QLabel#2". When `w` is `top` the loop never runs and the path is empty.
    QStringList parts;
    for (const QWidget* p = w; p && p != top; p = p->parentWidget()) {
        QString part = p->objectName();
        // An unnamed widget with no parent keeps an empty part rather than an index.
        if (part.isEmpty() && p->parentWidget()) {
            const auto siblings = p->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            part = QStringLiteral("%1#%2")
                       .arg(QString::fromLatin1(p->metaObject()->className()))
                       .arg(siblings.indexOf(const_cast<QWidget*>(p)));
        }
        // Parts are collected from the widget upwards, so prepending makes the path read from the
        // screen down.
        parts.prepend(part);
    }
    return parts.join(u'/');
}

QString plain(const QString& text) {
    // Plain strings are returned untouched; only text Qt takes for rich text goes through a
    // document.
    if (!Qt::mightBeRichText(text)) return text;
    QTextDocument d;
    // Markup is dropped here, so tag names and entities are never taken for English words by
    // staysAsItIs.
    d.setHtml(text);
    return d.toPlainText();
}

// Every text a screen shows or says on hovering, by widget path and kind.
QMap<QString, QString> textsOf(QWidget* screen) {
    QMap<QString, QString> out;
    auto add = [&out](const QString& key, const QString& text) {
        // Blank texts make no entry at all, so only words an operator can see are compared. A key
        // present in only one language then has no partner to match.
        if (!text.trimmed().isEmpty()) out.insert(key, plain(text));
    };
    add(QStringLiteral("title"), screen->windowTitle());
    QList<QWidget*> all = screen->findChildren<QWidget*>();
    // The screen itself is read too, under the empty path: its keys are "" and " tooltip".
    all.prepend(screen);
    for (QWidget* w : all) {
        // Hidden widgets are skipped, but the screen always counts however it is shown.
        if (!w->isVisibleTo(screen) && w != screen) continue;
        const QString at = pathOf(w, screen);
        add(at + QStringLiteral(" tooltip"), w->toolTip());
        // Labels, buttons and group boxes share the bare path as their key, since a widget is only
        // one of them.
        if (auto* l = qobject_cast<QLabel*>(w)) add(at, l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) add(at, b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) add(at, g->title());
        if (auto* c = qobject_cast<CWButton*>(w)) {
            add(at + QStringLiteral(" on"), c->onText());
            add(at + QStringLiteral(" off"), c->offText());
        }
        if (auto* s = qobject_cast<CWSlide*>(w)) add(at + QStringLiteral(" value"), s->valueText());
        // Only fixed lists are read; the items of an editable combo box are left out.
        if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable())
            for (int i = 0; i < c->count(); ++i)
                add(at + QStringLiteral(" item%1").arg(i), c->itemText(i));
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                add(at + QStringLiteral(" tab%1").arg(i), t->tabText(i));
        // Only the horizontal header of each column is read, and empty headers are dropped by add.
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            for (int c = 0; c < v->model()->columnCount(); ++c)
                add(at + QStringLiteral(" column%1").arg(c),
                    v->model()->headerData(c, Qt::Horizontal).toString());
        }
    }
    return out;
}

// What may read the same in both languages: numbers, units, names of the
// controller's commands, parts and harmonics, and words German shares.
bool staysAsItIs(const QString& text) {
    // Splits the text into runs of letters, German ones included. Digits, spaces and punctuation
    // only separate words and are never judged.
    static const QRegularExpression token(QStringLiteral("[A-Za-zÄÖÜäöüß]+"));
    static const QSet<QString> same = {
        // units
        QStringLiteral("A"),
        QStringLiteral("V"),
        QStringLiteral("W"),
        QStringLiteral("Hz"),
        QStringLiteral("kHz"),
        QStringLiteral("MHz"),
        QStringLiteral("ms"),
        QStringLiteral("us"),
        QStringLiteral("ns"),
        QStringLiteral("s"),
        QStringLiteral("mm"),
        QStringLiteral("um"),
        QStringLiteral("nm"),
        QStringLiteral("C"),
        QStringLiteral("ohm"),
        QStringLiteral("mJ"),
        QStringLiteral("mW"),
        QStringLiteral("mA"),
        QStringLiteral("deg"),
        QStringLiteral("rpm"),
        QStringLiteral("dB"),
        QStringLiteral("K"),
        QStringLiteral("min"),
        // the laser's parts and the controller's names for them
        QStringLiteral("SHG"),
        QStringLiteral("THG"),
        QStringLiteral("HG"),
        QStringLiteral("QSW"),
        QStringLiteral("FPS"),
        QStringLiteral("LCD"),
        QStringLiteral("TTL"),
        QStringLiteral("DUV"),
        QStringLiteral("SIM"),
        QStringLiteral("COM"),
        QStringLiteral("tty"),
        QStringLiteral("LASER"),
        QStringLiteral("Laser"),
        QStringLiteral("Controller"),
        QStringLiteral("ID"),
        // words German writes the same
        QStringLiteral("OK"),
        QStringLiteral("Status"),
        QStringLiteral("Diode"),
        QStringLiteral("Motor"),
        QStringLiteral("Position"),
        QStringLiteral("Burst"),
        QStringLiteral("Trends"),
        QStringLiteral("Shutter"),
        QStringLiteral("Minimum"),
        QStringLiteral("Maximum"),
        QStringLiteral("Administrator"),
        QStringLiteral("Info"),
        QStringLiteral("Test"),
        QStringLiteral("Name"),
        QStringLiteral("Start"),
        QStringLiteral("Stop"),
        QStringLiteral("Modus"),
        QStringLiteral("Offset"),
        QStringLiteral("Timer"),
        QStringLiteral("Port"),
        QStringLiteral("Reset"),
        QStringLiteral("Level"),
        QStringLiteral("Delay"),
        QStringLiteral("Trigger"),
        QStringLiteral("Standby"),
        QStringLiteral("Gate"),
        // a clock's half of the day; each language's own name for itself
        QStringLiteral("AM"),
        QStringLiteral("PM"),
        QStringLiteral("English"),
        QStringLiteral("Deutsch"),
    };
    // Every word must be in `same` itself or in its upper-case form, or be a single letter. So
    // "shg" passes by way of "SHG" and "laser" by way of "LASER". For example, "Diode 2 (SHG)"
    // gives true and "Power 3 W" gives false because of "Power". Text with no letters at all gives
    // true.
    auto it = token.globalMatch(text);
    while (it.hasNext()) {
        const QString word = it.next().captured();
        // A single letter is a unit, a motor's or a crystal's letter.
        if (word.size() > 1 && !same.contains(word) && !same.contains(word.toUpper())) return false;
    }
    return true;
}

QStringList screens() {
    // The main window's own screens, then every listed closed screen except frmInfoScreen.
    QStringList out{QStringLiteral("frmLogin"),  QStringLiteral("home"),
                    QStringLiteral("frmWarn"),   QStringLiteral("frmSettings"),
                    QStringLiteral("frmTrends"), QStringLiteral("frmEventLog")};
    for (const char* name : kClosedScreens)
        if (qstrcmp(name, "frmInfoScreen") != 0) out << QString::fromLatin1(name);
    return out;
}

// Opens `screen` on a fresh main window in the language applied now and reads its texts.
QMap<QString, QString> readScreen(const QString& screen, bool* opened) {
    // A fresh main window for each call: the English and the German read share no widgets. The rig
    // is destroyed on return, so only the copied texts outlive it.
    MainRig r;
    // The trends and event-log screens need a records database, which is made in the rig's folder
    // before the window shows.
    const bool records = screen == QLatin1String("frmTrends") || screen == QLatin1String("frmEventLog");
    if (records) r.main.startRecords(r.folder.filePath(QStringLiteral("records.sqlite")));
    r.main.show();
    QMap<QString, QString> texts;
    *opened = true;
    if (screen == QLatin1String("frmLogin")) {
        // The login screen is read before anyone logs in; every other screen needs a login first.
        texts = textsOf(r.login());
    } else {
        r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
        if (screen == QLatin1String("home")) {
            // The menus and the status bar of the main window.
            for (QAction* a : r.main.menuBar()->findChildren<QAction*>()) {
                // Actions are keyed by object name, so one without a name, or without text, could
                // not be matched across languages.
                if (a->objectName().isEmpty() || a->text().isEmpty()) continue;
                texts.insert(a->objectName(), a->text());
                // A tooltip equal to the text minus its ampersands is Qt's default for an action
                // and would count the same word twice, so it is skipped.
                if (!a->toolTip().isEmpty() && a->toolTip() != QString(a->text()).remove(u'&'))
                    texts.insert(a->objectName() + QStringLiteral(" tooltip"), a->toolTip());
            }
            texts.insert(QStringLiteral("window title"), r.main.windowTitle());
        } else {
            // Settings, trends and event log open through their menu actions; the rest open by
            // name.
            if (screen == QLatin1String("frmSettings"))
                r.main.action(QStringLiteral("mnusaveas1"))->trigger();
            else if (records)
                r.main
                    .findChild<QAction*>(screen == QLatin1String("frmTrends") ? QStringLiteral("mnuTrends")
                                                                              : QStringLiteral("mnuEventLog"))
                    ->trigger();
            else
                r.main.openScreen(screen);
            // The records screens are looked up as children of the main window, the others through
            // findScreen. Not finding one means it is not in this build.
            QWidget* s = records ? r.main.findChild<QWidget*>(screen) : r.main.findScreen(screen);
            if (!s) {
                *opened = false;
                return {};
            }
            // Lets events still pending from opening the screen run before its texts are read.
            QTest::qWait(50);
            texts = textsOf(s);
        }
    }
    return texts;
}

} // namespace

class TstLanguage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void everyScreenSpeaksGerman_data();
    void everyScreenSpeaksGerman();
    void translationsAreComplete_data();
    void translationsAreComplete();
    void choiceIsRemembered();
    void switchesShowTheirWordsWhole_data();
    void switchesShowTheirWordsWhole();
    void optionsMenuKeysAreUnique_data();
    void optionsMenuKeysAreUnique();
};

void TstLanguage::initTestCase() {
    // Standard paths point at Qt's test locations, so the settings this test writes and deletes
    // are not the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // One style on every platform, so the widths and heights measured below do not depend on the
    // platform's default style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Without the German translation every German read would equal the English one.
    QVERIFY2(language::known(QStringLiteral("de")), "the build made no German translation");
}

void TstLanguage::cleanup() {
    // Each test starts in English with no remembered choice. Otherwise a language applied or
    // stored by one test would carry into the next.
    language::apply(QStringLiteral("en"));
    QFile::remove(desktop::settingsFile());
}

void TstLanguage::everyScreenSpeaksGerman_data() {
    QTest::addColumn<QString>("screen");
    // One row per screen, named after it.
    for (const QString& s : screens())
        QTest::newRow(qPrintable(s)) << s;
}

void TstLanguage::everyScreenSpeaksGerman() {
    QFETCH(QString, screen);
    bool opened = false;
    QVERIFY(language::apply(QStringLiteral("en")));
    const QMap<QString, QString> english = readScreen(screen, &opened);
    // The screen is skipped only when the English read found nothing to open.
    if (!opened) QSKIP("not in this build");
    QVERIFY(language::apply(QStringLiteral("de")));
    const QMap<QString, QString> german = readScreen(screen, &opened);
    QVERIFY(opened);
    QVERIFY(!german.isEmpty());
    QStringList left;
    // A German text fails only when the same key held the same text in English and staysAsItIs
    // rejects it. Example: "Diode" on both passes, "Apply" on both is listed.
    for (auto it = german.cbegin(); it != german.cend(); ++it)
        if (english.value(it.key()) == it.value() && !staysAsItIs(it.value()))
            left << QStringLiteral("%1: \"%2\"").arg(it.key(), it.value());
    // Each text left in English is logged separately, so the failure message itself stays short.
    for (const QString& l : std::as_const(left))
        qWarning().noquote() << "English left on" << screen << l;
    QVERIFY2(left.isEmpty(), "texts left in English (listed above)");
}

void TstLanguage::translationsAreComplete_data() {
    QTest::addColumn<QString>("file");
    // One row per .ts file in the source translations folder, in name order. An empty folder fails
    // the data function.
    const QDir dir(QStringLiteral(LC_TRANSLATIONS_SOURCE));
    const QStringList files = dir.entryList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString& f : files)
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

void TstLanguage::translationsAreComplete() {
    // Every entry translated and still used, and each translation keeps its
    // source's placeholders (a lost %1 drops a value) and its mnemonic.
    QFETCH(QString, file);
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // The context and source are those last read. In a .ts file each context's name comes before
    // its messages and each source before its translation, so these pair up.
    QXmlStreamReader xml(&in);
    QString context, source;
    QStringList faults;
    // A placeholder is % and one digit. The lists are sorted, so "%2 of %1" and "%1 von %2" match.
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    auto placeholders = [](const QString& s) {
        QStringList out;
        for (auto it = placeholder.globalMatch(s); it.hasNext();)
            out << it.next().captured();
        out.sort();
        return out;
    };
    // A doubled ampersand is a literal one and is removed first: "Save && Exit" has no mnemonic,
    // "&Save" has one.
    auto hasMnemonic = [](QString s) { return s.remove(QStringLiteral("&&")).contains(u'&'); };
    while (!xml.atEnd()) {
        // Only opening tags are looked at; text and closing tags are passed over.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // lupdate marks an untranslated or no longer used entry with a type such as
            // "unfinished" or "vanished", and any such type is a fault.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString text = xml.readElementText();
            const QString where = QStringLiteral("%1 \"%2\"").arg(context, source);
            // The checks run in this order and at most one fault is reported for each entry.
            if (!type.isEmpty() || text.isEmpty())
                faults << where + QStringLiteral(": ") + (type.isEmpty() ? QStringLiteral("empty") : type);
            else if (placeholders(text) != placeholders(source))
                faults << where + QStringLiteral(": placeholders differ in \"%1\"").arg(text);
            else if (hasMnemonic(text) != hasMnemonic(source))
                faults << where + QStringLiteral(": mnemonic differs in \"%1\"").arg(text);
            // HOME goes back to the overview: on a laser panel "Start" says something else.
            else if (QString(source).remove(u'&').compare(QLatin1String("home"), Qt::CaseInsensitive) == 0 &&
                     text.contains(QLatin1String("start"), Qt::CaseInsensitive))
                faults << where + QStringLiteral(": reads as starting something: \"%1\"").arg(text);
        }
    }
    // A broken file fails even when no entry was faulted.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n  "))));
}

void TstLanguage::choiceIsRemembered() {
    // The choice in Options outlives the program; --language outranks it; a
    // language there is no translation for is never chosen.
    MainRig r;
    // The remembered choice, choose() with no argument, an explicit code that outranks it, and an
    // unknown code that falls back to the remembered one are all checked after one click.
    QAction* german = r.main.findChild<QAction*>(QStringLiteral("mnuLanguage_de"));
    QVERIFY(german);
    german->trigger();
    QCOMPARE(language::remembered(), QStringLiteral("de"));
    QCOMPARE(language::choose(), QStringLiteral("de"));
    QCOMPARE(language::choose(QStringLiteral("en")), QStringLiteral("en"));
    QCOMPARE(language::choose(QStringLiteral("xx")), QStringLiteral("de"));
    // The panel keeps its words until the next start, and says so.
    // The language is named as the sentence around it speaks.
    QCOMPARE(r.dialogs.texts(),
             QStringList{QStringLiteral("The panel shows German when the program is next started.")});
    // "auto" clears the remembered choice rather than storing a code.
    r.main.findChild<QAction*>(QStringLiteral("mnuLanguage_auto"))->trigger();
    QCOMPARE(language::remembered(), QString());
    // An unknown code stored in the settings is not taken either.
    desktop::remember(QStringLiteral("language"), QStringLiteral("xx"));
    QVERIFY(language::choose() != QStringLiteral("xx"));

    // The running language is German and German is remembered, so the notice about the next start
    // comes in German even though English is chosen.
    QVERIFY(language::apply(QStringLiteral("de")));
    desktop::remember(QStringLiteral("language"), QStringLiteral("de"));
    MainRig g;
    g.main.findChild<QAction*>(QStringLiteral("mnuLanguage_en"))->trigger();
    QCOMPARE(g.dialogs.texts(), QStringList{QStringLiteral(
                                    "Die Anzeige erscheint ab dem nächsten Programmstart auf Englisch.")});
}

void TstLanguage::switchesShowTheirWordsWhole_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("larger"); // points added to the desktop's font
    // Each language at the desktop's own font and at 4 points larger.
    QTest::newRow("en") << "en" << 0;
    QTest::newRow("de") << "de" << 0;
    QTest::newRow("en, a larger desktop font") << "en" << 4;
    QTest::newRow("de, a larger desktop font") << "de" << 4;
}

void TstLanguage::switchesShowTheirWordsWhole() {
    // Set-up screen 3's 21 switches on a 1024 x 768 desktop: each writes both
    // its words whole, so the state reads without the colour of the knob.
    QFETCH(QString, code);
    QFETCH(int, larger);
    QVERIFY(language::apply(code));
    // The scope guard puts the application font back even when a check below fails and leaves the
    // test early.
    const QFont desktop = QApplication::font();
    const auto restore = qScopeGuard([desktop] { QApplication::setFont(desktop); });
    if (larger) {
        QFont f = desktop;
        f.setPointSizeF(f.pointSizeF() + larger);
        QApplication::setFont(f);
    }
    MainRig r;
    // The window's size is 1016 x 708: 1024 less 4 px on each side, and 768 less 32, 24 and 4.
    r.main.resize(1024 - 2 * 4, 768 - 32 - 24 - 4);
    r.main.show();
    // Waits until the window is on screen, so layouts have their real sizes before anything is
    // measured.
    QVERIFY(QTest::qWaitForWindowExposed(&r.main));
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    r.main.openScreen(QStringLiteral("frmInfo"));
    QWidget* s = r.main.findScreen(QStringLiteral("frmInfo"));
    QVERIFY(s);
    // Runs the layout work still pending after the screen opened.
    QApplication::processEvents();
    int switches = 0;
    QStringList cut;
    for (CWButton* b : s->findChildren<CWButton*>()) {
        // Only toggle switches the screen shows are counted and checked.
        if (b->style() != CWButton::Style::Toggle || !b->isVisibleTo(s)) continue;
        ++switches;
        // In German each switch reads "Aus" when off and "Ein" when on.
        if (code == u"de") QCOMPARE(QStringList({b->offText(), b->onText()}), QStringList({"Aus", "Ein"}));
        // Widths are measured in the bold form of the switch's font, so a word that fits only when
        // drawn regular counts as cut.
        QFont bold = b->font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        const QList<QRect> areas = b->textAreas();
        const QStringList words{b->offText(), b->onText()};
        // A switch must give exactly one area for each of its two words; any other count is
        // reported and its widths are skipped.
        if (areas.size() != 2) {
            cut << QStringLiteral("%1: %2 of its words").arg(b->objectName()).arg(areas.size());
            continue;
        }
        // An area narrower than its word's advance means the word is clipped.
        for (int i = 0; i < 2; ++i)
            if (areas[i].width() < fm.horizontalAdvance(words[i]))
                cut << QStringLiteral("%1: \"%2\" in %3 px")
                           .arg(b->objectName(), words[i])
                           .arg(areas[i].width());
    }
    QCOMPARE(switches, 21);
    // Each switch's name beside it, whole: on one line or wrapped, never clipped.
    int names = 0;
    // A label names a switch when its text, with line breaks turned into spaces, is the accessible
    // name of some toggle. For example, "Shutter\ninterlock" names "Shutter interlock".
    for (QLabel* l : s->findChildren<QLabel*>()) {
        bool named = false;
        for (CWButton* sw : s->findChildren<CWButton*>())
            named = named || (sw->style() == CWButton::Style::Toggle &&
                              sw->accessibleName() == QString(l->text()).replace(u'\n', u' '));
        if (!named || !l->isVisibleTo(s)) continue;
        ++names;
        const QRect room = l->contentsRect();
        const QSize need = l->fontMetrics().size(0, l->text());
        // A wrapping label needs the height its width requires and at least its minimum width. A
        // label that does not wrap needs room for its whole text, line breaks included.
        const bool whole = l->wordWrap() ? room.height() >= l->heightForWidth(l->width()) &&
                                               room.width() >= l->minimumSizeHint().width()
                                         : room.width() >= need.width() && room.height() >= need.height();
        if (!whole)
            cut << QStringLiteral("\"%1\" in %2x%3").arg(l->text()).arg(room.width()).arg(room.height());
    }
    // Every one of the 21 switches must have had its name found beside it.
    QCOMPARE(names, 21);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    // At the desktop's own font the screen fits beside the status monitor: no
    // sideways scrolling on a 1024 x 768 desktop.
    if (!larger) {
        // The sub-window holding the screen, in the MDI viewport's coordinates, must lie wholly
        // inside the viewport.
        const QRect frame(s->parentWidget()->mapTo(r.main.area()->viewport(), QPoint()),
                          s->parentWidget()->size());
        QVERIFY2(r.main.area()->viewport()->rect().contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                                   .arg(frame.x())
                                                                                   .arg(frame.y())
                                                                                   .arg(frame.width())
                                                                                   .arg(frame.height())));
        QVERIFY(!r.main.area()->horizontalScrollBar()->isVisible());
    }
}

void TstLanguage::optionsMenuKeysAreUnique_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("en") << "en";
    QTest::newRow("de") << "de";
}

void TstLanguage::optionsMenuKeysAreUnique() {
    // Each entry of Options the administrator sees has a key of its own: a
    // second one would only move between the two.
    QFETCH(QString, code);
    // The menu is read in each language, because the mnemonics come from the translated texts.
    QVERIFY(language::apply(code));
    MainRig r;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    QMenu* options = r.main.findChild<QMenu*>(QStringLiteral("mnuOption_menu"));
    QVERIFY(options);
    // Lets any handler that fills the menu or hides entries on opening run before the entries are
    // read.
    emit options->aboutToShow();
    // Entries are grouped by the key their ampersand gives, e.g. "&Save" gives Alt+S. Entries with
    // no mnemonic, and hidden ones, are left out.
    QMap<QKeySequence, QStringList> byKey;
    for (QAction* a : options->actions())
        if (a->isVisible() && !a->isSeparator() && !QKeySequence::mnemonic(a->text()).isEmpty())
            byKey[QKeySequence::mnemonic(a->text())] << a->text();
    QStringList twice;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it.value().size() > 1) twice << it.value().join(QStringLiteral(" / "));
    // At least four distinct keys show that the menu's entries were found at all.
    QVERIFY2(byKey.size() >= 4, "the menu's entries were not found");
    QVERIFY2(twice.isEmpty(), qPrintable(twice.join(QStringLiteral("; "))));
}

QTEST_MAIN(TstLanguage)
#include "tst_language.moc"
