// The desktop facilities: time format, document opener and the Qt dialogs.

#include "link/AppInfo.h"
#include "platform/Language.h"
#include "platform/OpenDocument.h"
#include "platform/PdfViewer.h"
#include "platform/QtDialogs.h"
#include "platform/TimeFormat.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <functional>
#include <optional>

// Tests the desktop helpers through their public calls: time text in English and German, refusing
// to open absent documents, turning bar-separated filter pairs into Qt name filters, the message
// boxes and save dialog of QtDialogs, the PDF viewer command line, the section index lookup and
// the choice of the panel's language. The dialog tests first register a whenModal callback and
// then make the blocking dialog call, because the dialog runs its own event loop. The polling
// timer fires inside that loop, reads or answers the modal widget it finds, and the captured
// values are compared after the call returns. MsgButtons and MsgAnswer are registered as metatypes
// so QTest data tables can carry them as columns.
Q_DECLARE_METATYPE(MsgButtons)
Q_DECLARE_METATYPE(MsgAnswer)

namespace {

// Acts on the next modal dialog once it is up.
void whenModal(std::function<void(QWidget*)> act) {
    // The timer has no parent and is freed by deleteLater once a modal widget shows up. Until then
    // it keeps polling every 10 ms, so it must be started before the blocking dialog call, whose
    // event loop delivers its timeouts.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // activeModalWidget is null while no modal dialog is up, so a tick does nothing until the
        // dialog opens.
        if (QWidget* w = QApplication::activeModalWidget()) {
            // Stopping before act runs keeps the callback to a single call for each whenModal,
            // even if act starts further event processing.
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

// The German words of the box's buttons, installed while it lives.
class ButtonWords : public QTranslator {
public:
    // Installing in the constructor and removing in the destructor ties the German button words to
    // the object's lifetime; the test decides through std::optional whether one exists at all.
    ButtonWords() { QCoreApplication::installTranslator(this); }
    ~ButtonWords() override { QCoreApplication::removeTranslator(this); }
    // Reporting itself as not empty makes Qt consult this translator even though it loads no file.
    bool isEmpty() const override { return false; }
    // Only the context QtDialogs is answered. Any other context, or a source text missing from the
    // table, yields an empty string, which Qt takes as no translation, so the English source is
    // used. OK maps to itself, so a German OK/Cancel box differs from the English one only in its
    // Cancel button.
    QString translate(const char* context, const char* source, const char*, int) const override {
        static const QHash<QString, QString> words = {{QStringLiteral("OK"), QStringLiteral("OK")},
                                                      {QStringLiteral("Cancel"), QStringLiteral("Abbrechen")},
                                                      {QStringLiteral("&Yes"), QStringLiteral("&Ja")},
                                                      {QStringLiteral("&No"), QStringLiteral("&Nein")}};
        return qstrcmp(context, "QtDialogs") == 0 ? words.value(QString::fromLatin1(source)) : QString();
    }
};

} // namespace

// Each test slot that has a _data companion runs once per row of that table, fetching the row's
// columns by name.
class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void mediumTime_data();
    void mediumTime();
    void openDocumentRefusesMissingFiles();
    void nameFilters_data();
    void nameFilters();
    void messageAnswers_data();
    void messageAnswers();
    void messageButtonsSpeakTheProgramsLanguage_data();
    void messageButtonsSpeakTheProgramsLanguage();
    void saveDialogTakesItsOptions();
    void pdfViewerTakesThePage_data();
    void pdfViewerTakesThePage();
    void sectionPagesFromTheIndex();
    void languageFromTheDesktop_data();
    void languageFromTheDesktop();
};

// English uses the 12-hour clock with a two-digit hour and AM or PM, German the 24-hour clock.
// Both drop seconds without rounding: 15:07:59 gives 03:07 PM, not 03:08 PM. In English, midnight
// is 12:00 AM and noon 12:00 PM. An invalid QTime gives an empty string in either language.
void TestDesktop::mediumTime_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    QTest::newRow("midnight") << QTime(0, 0) << "en"
                              << "12:00 AM";
    QTest::newRow("half past midnight") << QTime(0, 30, 45) << "en"
                                        << "12:30 AM";
    QTest::newRow("morning") << QTime(9, 5) << "en"
                             << "09:05 AM";
    QTest::newRow("noon") << QTime(12, 0) << "en"
                          << "12:00 PM";
    QTest::newRow("afternoon") << QTime(15, 7, 59) << "en"
                               << "03:07 PM";
    QTest::newRow("last minute") << QTime(23, 59) << "en"
                                 << "11:59 PM";
    QTest::newRow("invalid") << QTime() << "en"
                             << "";
    // German panels tell the time on the 24-hour clock.
    QTest::newRow("de midnight") << QTime(0, 0) << "de"
                                 << "00:00";
    QTest::newRow("de morning") << QTime(8, 45, 30) << "de"
                                << "08:45";
    QTest::newRow("de afternoon") << QTime(15, 7) << "de"
                                  << "15:07";
    QTest::newRow("de invalid") << QTime() << "de"
                                << "";
}

void TestDesktop::mediumTime() {
    QFETCH(QTime, time);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    QCOMPARE(MediumTime(time, language), expected);
}

// Each of the three forms must return false when there is nothing to open: a full path into a
// fresh, empty temporary directory, a bare name with an empty second argument and that directory
// as the third, and an empty path.
void TestDesktop::openDocumentRefusesMissingFiles() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(!OpenDocument(dir.filePath(QStringLiteral("Laserworddoc.pdf"))));
    QVERIFY(!OpenDocument(QStringLiteral("Laserworddoc.pdf"), {}, dir.path()));
    QVERIFY(!OpenDocument(QString()));
}

void TestDesktop::nameFilters_data() {
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("memory images") << "Mem Files (*.Mem)|*.Mem|All Files (*.*)|*.*"
                                   << QStringList{"Mem Files (*.Mem)", "All Files (*)"};
    QTest::newRow("description without pattern") << "Text|*.txt;*.log" << QStringList{"Text (*.txt *.log)"};
    QTest::newRow("pattern differs from description")
        << "Programs (*.txt)|*.Pro" << QStringList{"Programs (*.Pro)"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestDesktop::nameFilters() {
    QFETCH(QString, pairs);
    QFETCH(QStringList, expected);
    QCOMPARE(QtDialogs::nameFilters(pairs), expected);
}

// Escape and closing the window give the same answer: Cancel for OK/Cancel, No for Yes/No, and OK
// when OK is the only button. Return presses the default button, so Yes/No with No as the default
// answers No.
void TestDesktop::messageAnswers_data() {
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgAnswer>("defaultButton");
    QTest::addColumn<int>("key"); // 0: close the window
    QTest::addColumn<MsgAnswer>("expected");
    QTest::newRow("ok, escape") << MsgButtons::Ok << MsgAnswer::Ok << int(Qt::Key_Escape) << MsgAnswer::Ok;
    QTest::newRow("ok/cancel, escape")
        << MsgButtons::OkCancel << MsgAnswer::Ok << int(Qt::Key_Escape) << MsgAnswer::Cancel;
    QTest::newRow("ok/cancel, closed") << MsgButtons::OkCancel << MsgAnswer::Ok << 0 << MsgAnswer::Cancel;
    QTest::newRow("ok/cancel, enter")
        << MsgButtons::OkCancel << MsgAnswer::Ok << int(Qt::Key_Return) << MsgAnswer::Ok;
    QTest::newRow("yes/no, escape") << MsgButtons::YesNo << MsgAnswer::Yes << int(Qt::Key_Escape)
                                    << MsgAnswer::No;
    QTest::newRow("yes/no, closed") << MsgButtons::YesNo << MsgAnswer::Yes << 0 << MsgAnswer::No;
    QTest::newRow("yes/no, enter on No")
        << MsgButtons::YesNo << MsgAnswer::No << int(Qt::Key_Return) << MsgAnswer::No;
    QTest::newRow("yes/no, enter on Yes")
        << MsgButtons::YesNo << MsgAnswer::Yes << int(Qt::Key_Return) << MsgAnswer::Yes;
}

void TestDesktop::messageAnswers() {
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgAnswer, defaultButton);
    QFETCH(int, key);
    QFETCH(MsgAnswer, expected);
    QtDialogs dialogs;
    QString caption, text;
    // Registered before message(), because message() blocks in the box's event loop. Any other
    // modal widget is closed, so the test is not left waiting on it.
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) {
            w->close();
            return;
        }
        caption = box->windowTitle();
        text = box->text();
        // A key of 0 in the table means closing the window instead of pressing a key.
        if (key)
            QTest::keyClick(box, Qt::Key(key));
        else
            box->close();
    });
    QCOMPARE(
        dialogs.message(QStringLiteral("Proceed ?"), QString(), MsgIcon::Question, buttons, defaultButton),
        expected);
    // Text and caption were read inside the callback, while the box was still alive.
    QCOMPARE(text, QStringLiteral("Proceed ?"));
    QCOMPARE(caption, QString::fromLatin1(kAppTitle)); // no caption of its own
}

// texts lists the button labels in the order QMessageBox::buttons() returns them. The German rows
// rely on ButtonWords, so OK stays OK while Cancel, Yes and No change.
void TestDesktop::messageButtonsSpeakTheProgramsLanguage_data() {
    QTest::addColumn<bool>("german");
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<MsgAnswer>("second"); // what the second button answers
    QTest::newRow("English ok") << false << MsgButtons::Ok << QStringList{"OK"} << MsgAnswer::Ok;
    QTest::newRow("English ok/cancel")
        << false << MsgButtons::OkCancel << QStringList{"OK", "Cancel"} << MsgAnswer::Cancel;
    QTest::newRow("English yes/no") << false << MsgButtons::YesNo << QStringList{"&Yes", "&No"}
                                    << MsgAnswer::No;
    QTest::newRow("German ok/cancel")
        << true << MsgButtons::OkCancel << QStringList{"OK", "Abbrechen"} << MsgAnswer::Cancel;
    QTest::newRow("German yes/no") << true << MsgButtons::YesNo << QStringList{"&Ja", "&Nein"}
                                   << MsgAnswer::No;
}

void TestDesktop::messageButtonsSpeakTheProgramsLanguage() {
    QFETCH(bool, german);
    QFETCH(MsgButtons, buttons);
    QFETCH(QStringList, texts);
    QFETCH(MsgAnswer, second);
    // The translator is installed before message() builds the box and stays until the slot ends.
    // Only German rows create it, and its destructor removes it again.
    std::optional<ButtonWords> words;
    if (german) words.emplace();
    QtDialogs dialogs;
    QStringList shown;
    whenModal([&](QWidget* w) {
        QList<QAbstractButton*> ordered;
        // buttons() gives the box's buttons in its own order, which the table's texts must match.
        if (auto* box = qobject_cast<QMessageBox*>(w)) ordered = box->buttons();
        for (QAbstractButton* b : ordered)
            shown << b->text();
        // The second button (No, Cancel) answers for itself, in either language.
        (ordered.size() > 1 ? ordered.last() : ordered.value(0))->click();
    });
    const MsgAnswer answer =
        dialogs.message(QStringLiteral("Proceed ?"), QString(), MsgIcon::Question, buttons);
    QCOMPARE(shown, texts);
    // A box with a single button can only answer Ok, so the second column is ignored for it.
    QCOMPARE(answer, texts.size() > 1 ? second : MsgAnswer::Ok);
}

void TestDesktop::saveDialogTakesItsOptions() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FileDialogOptions o;
    o.title = QStringLiteral("Save Memory Image");
    o.filter = QStringLiteral("Mem Files (*.Mem)|*.Mem|All Files (*.*)|*.*");
    // filterIndex counts from 1: 2 selects the second pair, All Files, which the dialog shows as
    // All Files (*).
    o.filterIndex = 2;
    o.defaultExt = QStringLiteral("Mem");
    o.overwritePrompt = true;
    o.directory = dir.path();
    QtDialogs dialogs;

    QString title, filter, suffix;
    whenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        if (!dlg) {
            w->close();
            return;
        }
        title = dlg->windowTitle();
        filter = dlg->selectedNameFilter();
        suffix = dlg->defaultSuffix();
        // The check comes after reject, because a failing QVERIFY returns from the callback at
        // once. Rejecting first means a failure cannot leave the dialog open with the test blocked
        // in saveFile.
        const bool prompts = !dlg->testOption(QFileDialog::DontConfirmOverwrite);
        dlg->reject();
        QVERIFY(prompts);
    });
    // A rejected dialog makes saveFile return an empty string.
    QCOMPARE(dialogs.saveFile(o), QString());
    QCOMPARE(title, o.title);
    QCOMPARE(filter, QStringLiteral("All Files (*)"));
    QCOMPARE(suffix, QStringLiteral("Mem"));

    // A name typed without extension gets the default one.
    whenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        if (!dlg) {
            w->close();
            return;
        }
        // fileNameEdit exists only in Qt's own widget-based dialog. If it is missing, the dialog
        // is rejected and the comparison below fails.
        auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) return dlg->reject();
        name->setText(QStringLiteral("image"));
        static_cast<QDialog*>(dlg)->accept(); // as the Save button does
        if (dlg->isVisible()) dlg->reject();  // never leave the test waiting on a dialog
    });
    // The typed name image plus defaultExt Mem, in the dialog's starting directory, gives
    // image.Mem in the temporary directory.
    QCOMPARE(dialogs.saveFile(o), QDir(dir.path()).filePath(QStringLiteral("image.Mem")));
}

// The desktop's chosen PDF handler decides the viewer when that viewer is installed, and each
// viewer gets the page its own way. Evince takes --page-label=N, okular takes --page N before the
// file, and mupdf takes the page after the file. Any other choice, such as a browser, goes through
// xdg-open with a file URL whose space becomes %20 and a #page=N fragment. Page 0 becomes page 1,
// and with nothing installed the command is empty.
void TestDesktop::pdfViewerTakesThePage_data() {
    QTest::addColumn<QString>("desktopChoice");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("command"); // program, then its arguments; empty: none
    const QString pdf = QStringLiteral("/opt/doc/the manual.pdf");
    const QString url = QStringLiteral("file:///opt/doc/the%20manual.pdf#page=");
    const QStringList all = {"evince", "okular", "mupdf", "xdg-open"};
    QTest::newRow("evince chosen") << "org.gnome.Evince.desktop" << all << 7
                                   << QStringList{"/bin/evince", "--page-label=7", pdf};
    QTest::newRow("okular chosen") << "okularApplication_pdf.desktop" << all << 12
                                   << QStringList{"/bin/okular", "--page", "12", pdf};
    QTest::newRow("mupdf chosen") << "mupdf.desktop" << all << 3 << QStringList{"/bin/mupdf", pdf, "3"};
    QTest::newRow("a browser chosen")
        << "firefox-esr.desktop" << all << 5 << QStringList{"/bin/xdg-open", url + "5"};
    QTest::newRow("chosen viewer gone") << "org.gnome.Evince.desktop" << QStringList{"mupdf", "xdg-open"} << 4
                                        << QStringList{"/bin/mupdf", pdf, "4"};
    // The fallback follows PdfViewerCommand's own preference, not the order of the installed list:
    // okular wins here although mupdf is listed first.
    QTest::newRow("no choice: first installed") << "" << QStringList{"mupdf", "okular", "xdg-open"} << 9
                                                << QStringList{"/bin/okular", "--page", "9", pdf};
    QTest::newRow("only the opener") << "" << QStringList{"xdg-open"} << 2
                                     << QStringList{"/bin/xdg-open", url + "2"};
    QTest::newRow("no page: the first") << "mupdf.desktop" << all << 0 << QStringList{"/bin/mupdf", pdf, "1"};
    QTest::newRow("nothing at all") << "evince.desktop" << QStringList{} << 2 << QStringList{};
}

void TestDesktop::pdfViewerTakesThePage() {
    QFETCH(QString, desktopChoice);
    QFETCH(QStringList, installed);
    QFETCH(int, page);
    QFETCH(QStringList, command);
    // The lookup lambda answers /bin/ plus the name for installed programs and an empty string
    // otherwise; this is the only way PdfViewerCommand learns what exists.
    const ViewerCommand c = PdfViewerCommand(
        desktopChoice,
        [&](const QString& name) {
            return installed.contains(name) ? QStringLiteral("/bin/") + name : QString();
        },
        QStringLiteral("/opt/doc/the manual.pdf"), page);
    // Program and arguments are joined into one list so a single comparison covers both. An empty
    // program means no viewer and is compared against an empty list.
    QCOMPARE(c.program.isEmpty() ? QStringList{} : QStringList{c.program} + c.arguments, command);
}

// Each index line is a page number, a tab and a section title. Lines whose page is not a number or
// is negative, and the trailing empty line, give no entry, so their titles answer 0. A title must
// match whole. An unknown or empty title gives 0, and so does an index file that does not exist.
void TestDesktop::sectionPagesFromTheIndex() {
    QTemporaryDir dir;
    const QString index = dir.filePath(QStringLiteral("Laserworddoc.sections"));
    QFile f(index);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("1\tFirst start\n4\t1. Starting the program and logging in\n12\tDiode screen (menu Diode)\n"
            "x\tBroken line\n-3\tNegative\n\n");
    f.close();
    QCOMPARE(SectionPage(index, QStringLiteral("Diode screen (menu Diode)")), 12);
    QCOMPARE(SectionPage(index, QStringLiteral("1. Starting the program and logging in")), 4);
    QCOMPARE(SectionPage(index, QStringLiteral("First start")), 1);
    for (const char* none : {"Broken line", "Negative", "No such section", ""})
        QCOMPARE(SectionPage(index, QString::fromLatin1(none)), 0);
    QCOMPARE(SectionPage(dir.filePath(QStringLiteral("missing")), QStringLiteral("First start")), 0);
}

// The order of precedence is a --language value, then the remembered choice, then the desktop
// list; an unknown code such as xx at either of the first two levels is skipped for the next.
// Desktop tags are matched on the language part alone: any case, - or _, and script, region or
// encoding ignored. The first tag with a translation wins, and English counts as translated, so
// en-GB before de-DE gives en. With no usable tag the result is en.
void TestDesktop::languageFromTheDesktop_data() {
    QTest::addColumn<QStringList>("desktop");
    QTest::addColumn<QString>("forced");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("expected");
    const QString none, en = QStringLiteral("en"), de = QStringLiteral("de"), xx = QStringLiteral("xx");
    QTest::newRow("de-AT") << QStringList{"de-AT", "en-US"} << none << none << de;
    QTest::newRow("de_CH") << QStringList{"de_CH"} << none << none << de;
    QTest::newRow("de-DE") << QStringList{"de-DE", "de"} << none << none << de;
    QTest::newRow("de") << QStringList{"de"} << none << none << de;
    QTest::newRow("upper case") << QStringList{"DE-AT"} << none << none << de;
    QTest::newRow("script and region") << QStringList{"de-Latn-CH"} << none << none << de;
    QTest::newRow("a locale name with its encoding") << QStringList{"de_AT.UTF-8"} << none << none << de;
    QTest::newRow("no region, an encoding") << QStringList{"de.UTF-8"} << none << none << de;
    QTest::newRow("en-GB before German") << QStringList{"en-GB", "de-DE"} << none << none << en;
    QTest::newRow("English in Germany") << QStringList{"en-DE", "de-DE"} << none << none << en;
    QTest::newRow("no translation: the next") << QStringList{"fr-FR", "de-CH"} << none << none << de;
    QTest::newRow("none translated") << QStringList{"fr-FR", "it_IT"} << none << none << en;
    QTest::newRow("no desktop languages") << QStringList{} << none << none << en;
    QTest::newRow("remembered English") << QStringList{"de-AT"} << none << en << en;
    QTest::newRow("remembered German") << QStringList{"en-GB"} << none << de << de;
    QTest::newRow("remembered, unknown") << QStringList{"de_CH"} << none << xx << de;
    QTest::newRow("--language over both") << QStringList{"de-AT"} << en << de << en;
    QTest::newRow("--language German") << QStringList{"en-US"} << de << en << de;
    QTest::newRow("--language unknown") << QStringList{"en-GB"} << xx << de << de;
}

// The desktop's languages, as a desktop names them (a region, either
// separator), choose the panel's language after --language and the
// operator's remembered choice; one without a translation gives way to the next.
void TestDesktop::languageFromTheDesktop() {
    QFETCH(QStringList, desktop);
    QFETCH(QString, forced);
    QFETCH(QString, remembered);
    QFETCH(QString, expected);
    // Every German expectation depends on the build having made the German translation, so the
    // slot stops with that message rather than reporting a wrong language.
    QVERIFY2(language::known(QStringLiteral("de")), "the build made no German translation");
    const QString before = language::remembered();
    // The guard puts back the choice remembered before the row, even when a QCOMPARE returns
    // early, so one row's setting does not carry into the next.
    const auto restore = qScopeGuard([before] { language::remember(before); });
    language::remember(remembered);
    QCOMPARE(language::choose(forced, desktop), expected);
}

// QTEST_MAIN creates the application object the dialog tests need and runs every private slot.
QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
