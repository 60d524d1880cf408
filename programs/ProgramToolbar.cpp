/*
 * Builds the toolbar the program and burst editors share from a table of keyed buttons, and
 * reports each click to a callback by the button's key. It also gives the "open" button a
 * drop-down of recent files, rebuilt from desktop settings each time it opens. Reading caps a file
 * at one mebibyte, refuses control characters and turns line ends into line feeds. Writing
 * restores the replaced file's own line ends when that file can be read, and otherwise ends lines
 * in carriage return and line feed. AttachRecentFiles finds the button by the name SetupToolbar
 * gives it, so it must be called after SetupToolbar.
 */
#include "programs/ProgramToolbar.h"

#include "platform/DesktopSettings.h"
#include "platform/SmallFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// Tens of thousands of parameter lines; a bigger file is no program or settings
// text, and an editor would take minutes to show it.
constexpr qint64 kMaxTextBytes = 1024 * 1024;

// The printer picture the style does not offer.
QIcon printerIcon() {
    // Drawn on a transparent square so only the shapes show; the toolbar draws it at its 22 px
    // icon size.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x40, 0x50), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 3, 10, 7));
    p.setBrush(QColor(0x9a, 0xa8, 0xb6));
    p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 14, 10, 7));
    p.drawLine(QPointF(9, 17), QPointF(15, 17));
    return QIcon(pm);
}

} // namespace

QToolBar* SetupToolbar(QWidget* screen, const std::function<void(const QString& key)>& onKey) {
    auto* bar = new QToolBar(screen);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setIconSize(QSize(22, 22));
    QStyle* st = screen->style();
    // A row with a null key stands for a separator; the tips are only marked for translation here
    // and are translated in the loop, in the "ProgramToolbar" context.
    const struct {
        const char* key;
        QIcon icon;
        const char* tip;
    } buttons[] = {
        {"new", st->standardIcon(QStyle::SP_FileIcon), QT_TRANSLATE_NOOP("ProgramToolbar", "New File")},
        {"open", st->standardIcon(QStyle::SP_DialogOpenButton),
         QT_TRANSLATE_NOOP("ProgramToolbar", "Open File")},
        {nullptr, {}, nullptr},
        {"save", st->standardIcon(QStyle::SP_DialogSaveButton),
         QT_TRANSLATE_NOOP("ProgramToolbar", "Save File")},
        {"saveas", st->standardIcon(QStyle::SP_DriveFDIcon),
         QT_TRANSLATE_NOOP("ProgramToolbar", "Save As File")},
        {nullptr, {}, nullptr},
        {"go", st->standardIcon(QStyle::SP_MediaPlay), QT_TRANSLATE_NOOP("ProgramToolbar", "Start..")},
        {"stop", st->standardIcon(QStyle::SP_MediaStop), QT_TRANSLATE_NOOP("ProgramToolbar", "Stop")},
        {nullptr, {}, nullptr},
        {"print", printerIcon(), QT_TRANSLATE_NOOP("ProgramToolbar", "Print the Program ")}};
    for (const auto& b : buttons) {
        if (!b.key) {
            bar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        const QString tip = QCoreApplication::translate("ProgramToolbar", b.tip);
        QAction* a = bar->addAction(b.icon, tip);
        // The object name is the key, which is how AttachRecentFiles finds the "open" action.
        a->setObjectName(key);
        a->setToolTip(tip);
        a->setStatusTip(tip);
        // The key and the callback are captured by value, and `screen` as the context ends the
        // connection when the screen is destroyed.
        QObject::connect(a, &QAction::triggered, screen, [onKey, key] { onKey(key); });
    }
    return bar;
}

void AttachRecentFiles(QToolBar* bar, const QString& kind,
                       const std::function<void(const QString& path)>& open) {
    auto* button =
        qobject_cast<QToolButton*>(bar->widgetForAction(bar->findChild<QAction*>(QStringLiteral("open"))));
    // Without an "open" action shown as a tool button, no menu is added.
    if (!button) return;
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("mnuRecent"));
    button->setMenu(menu);
    // The body opens the dialog; the arrow lists the recent files.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    // The menu is rebuilt at each showing, so files opened or saved since the last showing appear
    // in it.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, kind, open] {
        menu->clear();
        const QStringList files = desktop::recentFiles(kind);
        if (files.isEmpty())
            menu->addAction(QCoreApplication::translate("ProgramToolbar", "No recent files"))
                ->setEnabled(false);
        for (int i = 0; i < files.size(); ++i) {
            const QFileInfo info(files[i]);
            // For example "/home/p/a.txt" at the top of the list reads "&1  a.txt   (/home/p)",
            // and the ampersand makes 1 its mnemonic.
            QAction* a =
                menu->addAction(QStringLiteral("&%1  %2   (%3)")
                                    .arg(i + 1)
                                    .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath())));
            a->setData(files[i]);
            a->setToolTip(QDir::toNativeSeparators(files[i]));
            const QString path = files[i];
            QObject::connect(a, &QAction::triggered, menu, [open, path] { open(path); });
        }
    });
}

bool ReadPlainText(const QString& path, QString& text, QString* fault) {
    DecodedText read;
    if (!ReadTextFile(path, kMaxTextBytes, read, fault)) return false;
    if (HoldsControlCharacters(read.text)) {
        if (fault)
            *fault = QCoreApplication::translate("ProgramToolbar", "it holds characters that are not text");
        return false;
    }
    // `text` is assigned only here, so it keeps its old value on every failure above.
    text = UnifyLineEnds(read.text);
    return true;
}

bool WritePlainText(const QString& path, const QString& text) {
    // Each line as the file it replaces ends it: an edit changes only the lines it touched.
    DecodedText was;
    // When the old file is missing or cannot be read within the size cap, the text is written as a
    // new file would be.
    if (QFileInfo(path).isFile() && ReadTextFile(path, kMaxTextBytes, was))
        return WriteTextFile(path, RestoreLineEnds(was.text, UnifyLineEnds(text)));
    QString t = UnifyLineEnds(text);
    // For example "a\nb" is written as "a\r\nb".
    t.replace(u'\n', QStringLiteral("\r\n"));
    return WriteTextFile(path, t);
}
