#include "shell/frm1Main.h"

#include "link/AppInfo.h"
#include "link/Commands.h"
#include "link/SerialPort.h"
#include "link/TracingPort.h"
#include "platform/CWButton.h"
#include "platform/DesktopSettings.h"
#include "platform/InputGate.h"
#include "platform/OpenDocument.h"
#include "platform/PanelTheme.h"
#include "platform/PdfViewer.h"
#include "platform/PortNames.h"
#include "platform/QSerialPortAdapter.h"
#include "platform/SmallFile.h"
#include "programs/frmSettings.h"
#include "records/Recorder.h"
#include "records/Records.h"
#include "remote/RemoteControl.h"
#include "remote/RoutingDialogs.h"
#include "shell/ConfigureFeatures.h"
#include "shell/LanguageMenu.h"
#include "shell/LineKeeper.h"
#include "shell/LineStatusBar.h"
#include "shell/ManualSections.h"
#include "shell/ProgramFolder.h"
#include "shell/StaleValues.h"
#include "shell/ToolbarIcons.h"
#include "shell/WindowPlace.h"
#include "shell/frmControl.h"
#include "shell/frmInfoScreen.h"
#include "shell/frmLogin.h"
#include "shell/frmWarn.h"
#include "sim/SimController.h"
#include "sim/SimPort.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <tuple>

const char* const kClosedScreens[21] = {
    "frmControl", "frmDiode",  "frmPulse",        "frmDiodeScreen", "frmChiller",    "frmDUVCrystal", "frmBeamSep",
    "frmPhase",   "frmCrysTemp", "frmTwin",       "frmPow",         "frmProgram",    "frmBurstProgram", "frmSetup",
    "frmmotor",   "frmInfo",   "frmInfoScreen",   "Memoryaccess",   "frmwavelength", "frmfps",        "frmsubadmin"};

namespace {

// The area the screens open in, with the program's background picture.
class BackdropArea : public QMdiArea {
public:
    using QMdiArea::QMdiArea;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(viewport());
        PaintBackdrop(p, viewport()->rect());
    }
};

// A child window with a fixed border that the operator cannot move, minimise
// or maximise; it keeps the place the main window gives it.
class ScreenWindow : public QMdiSubWindow {
public:
    // `closed` is told once the screen has accepted its close: the main
    // window deletes it when its work has ended.
    explicit ScreenWindow(std::function<void(QMdiSubWindow*)> closed, bool closable = true)
        : QMdiSubWindow(nullptr, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     (closable ? Qt::WindowCloseButtonHint : Qt::WindowType(0))),
          m_closed(std::move(closed)) {
        setOption(QMdiSubWindow::RubberBandMove, false);
        setSystemMenu(nullptr);
    }
    void pin(const QRect& geometry) {
        m_place = geometry.topLeft();
        setFixedSize(geometry.size());
        move(m_place - scrolled());
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        QMdiSubWindow::closeEvent(event);
        if (event->isAccepted() && m_closed) m_closed(this);
    }
    // The sub-window learns from a plain move which title-bar button is under
    // the pointer; without it a click on the close box only arms it. A drag is
    // ignored: the screen keeps its place.
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() != Qt::NoButton)
            event->ignore();
        else
            QMdiSubWindow::mouseMoveEvent(event);
    }
    void moveEvent(QMoveEvent* event) override {
        QMdiSubWindow::moveEvent(event);
        // The place is kept in the area's contents, so a screen taller than the
        // area still scrolls with it.
        if (!m_place.isNull() && pos() != m_place - scrolled()) move(m_place - scrolled());
    }

private:
    QPoint scrolled() const {
        const QMdiArea* area = mdiArea();
        return area ? QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()) : QPoint();
    }
    std::function<void(QMdiSubWindow*)> m_closed;
    QPoint m_place;
};

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

} // namespace

frm1Main::frm1Main(Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), m_routing(std::make_unique<RoutingDialogs>(dialogs)), m_dialogs(*m_routing),
      m_comm(std::make_unique<ModComm>(m_dialogs)) {
    setObjectName(QStringLiteral("frm1Main"));
    setWindowTitle(QString::fromLatin1(kMainCaption));
    // The panel theme before any screen is built, so nothing is drawn twice.
    theme::apply(theme::remembered());
    m_mdi = new BackdropArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    m_mdi->viewport()->installEventFilter(this);
    // Where a screen is larger than the area, the control Tab moves to scrolls into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        QWidget* view = m_mdi->viewport();
        if (!now || !view->isAncestorOf(now)) return;
        const QRect shown(now->mapTo(view, QPoint()), now->size());
        const int margin = 8;
        auto follow = [margin](QScrollBar* bar, int low, int high, int size) {
            if (high > size - margin)
                bar->setValue(bar->value() + qMin(high - size + margin, low - margin));
            else if (low < margin)
                bar->setValue(bar->value() + low - margin);
        };
        follow(m_mdi->verticalScrollBar(), shown.top(), shown.bottom(), view->height());
        follow(m_mdi->horizontalScrollBar(), shown.left(), shown.right(), view->width());
    });
    // Cancel in the time-out box closes the program once the handler has unwound.
    connect(m_comm.get(), &ModComm::closeRequested, this, &frm1Main::closeWhenUnwound);
    m_reaper = new QTimer(this);
    m_reaper->setInterval(25);
    connect(m_reaper, &QTimer::timeout, this, [this] { reap(true); });
    // While a handler waits for the line, the operator's clicks and keys wait their turn.
    new InputGate(*m_comm, this);
    registerScreens();
    buildMenus();
    buildToolbar();
    m_lineStatus = new LineStatusBar(*this);
    setStatusBar(m_lineStatus);
    m_stale = new StaleValues(*m_comm, m_mdi, this);
    m_comm->addObserver(m_lineStatus);
    m_comm->addObserver(m_stale);
    m_remote = std::make_unique<RemoteControl>(*this, *m_routing);
    m_remote->attach(*this, *m_optionMenu, action(QStringLiteral("mnu2")));
    m_keeper = new LineKeeper(*this, *m_comm, this);
    m_keeper->attach(*m_optionMenu, *m_lineStatus);
}

frm1Main::~frm1Main() {
    // Handlers still waiting end while their screens are still there.
    m_comm->endHandlers();
    m_remote.reset(); // its clients go before the screens and the port
    m_records.reset();
    // Screens talk to the port while they close; close them before it goes.
    const auto windows = m_mdi->subWindowList();
    for (QMdiSubWindow* w : windows) delete w;
    closePort();
    // The exchange goes before the window's children do.
    m_comm->removeObserver(m_lineStatus);
    m_comm->removeObserver(m_stale);
}

void frm1Main::registerScreens() {
    RegisterHomeScreens(m_screens);
    RegisterDiodeScreens(m_screens);
    RegisterPulseScreens(m_screens);
    RegisterMotionScreens(m_screens);
    RegisterProgramScreens(m_screens);
    RegisterShellScreens(m_screens);
}

QAction* frm1Main::screenAction(QMenu* menu, const QString& text, const QString& name, const QString& screen) {
    QAction* a = menu ? menu->addAction(text) : menuBar()->addAction(text);
    a->setObjectName(name);
    // A screen not in this build is offered disabled, never as an empty window.
    a->setEnabled(m_screens.contains(screen));
    connect(a, &QAction::triggered, this, [this, screen] { openScreen(screen); });
    return a;
}

void frm1Main::buildMenus() {
    QMenuBar* bar = menuBar();
    auto topMenu = [&](const QString& text, const QString& name) {
        QMenu* m = bar->addMenu(text);
        m->setObjectName(name + QStringLiteral("_menu"));
        m->menuAction()->setObjectName(name);
        return m;
    };

    m_optionMenu = topMenu(tr("&Options"), QStringLiteral("mnuOption"));
    QAction* load = m_optionMenu->addAction(tr("Load settings from File"));
    load->setObjectName(QStringLiteral("mnuload1"));
    QAction* save = m_optionMenu->addAction(tr("Save Settings to File"));
    save->setObjectName(QStringLiteral("mnusaveas1"));
    // openfile and saveasfile: the parameter file screen opens over the others in its mode.
    // The dialog keeps the name last chosen, as one dialog for both entries does.
    auto lastFile = std::make_shared<QString>();
    auto parameterFile = [this, lastFile](bool saving) {
        const auto it = m_screens.constFind(QStringLiteral("frmSettings"));
        if (it == m_screens.constEnd()) return;
        if (m_comm->busy()) {
            // The running exchange owns the line; the screen would read nothing.
            m_dialogs.message(tr("The line to the controller is busy with another exchange. "
                                 "Please try again in a moment."),
                              QString::fromLatin1(kAppTitle), MsgIcon::Information);
            return;
        }
        QString file = *lastFile;
        if (!saving) {
            FileDialogOptions o = frmSettings::ParameterFileDialog(false);
            o.fileName = file;
            file = desktop::chooseFile(m_dialogs, o, desktop::kParameters, false);
            if (file.isEmpty()) return;
            *lastFile = file;
        }
        // One already open starts afresh in the mode asked for.
        if (QWidget* old = findScreen(QStringLiteral("frmSettings")))
            closeForced(qobject_cast<QMdiSubWindow*>(old->parentWidget()));
        auto* screen = static_cast<frmSettings*>(it->make(*this));
        screen->mode = saving ? QStringLiteral("save") : QStringLiteral("open");
        screen->fileName = file;
        auto* w = new ScreenWindow([this](QMdiSubWindow* closed) { retireScreen(closed, false); });
        w->setWidget(screen);
        m_mdi->addSubWindow(w);
        w->pin(twipsRect(it->left, it->top, it->width, it->height));
        // It lies over the other screens until it is saved, applied or cancelled:
        // the menus and the toolbar wait for it, so nothing opens hidden behind it.
        auto navigation = [bar = QPointer<QMenuBar>(menuBar()),
                           tools = QPointer<QToolBar>(m_toolbar)](bool enabled) {
            if (bar) bar->setEnabled(enabled);
            if (tools) tools->setEnabled(enabled);
        };
        navigation(false);
        connect(w, &QObject::destroyed, this, [navigation] { navigation(true); });
        auto* escape =
            new QShortcut(QKeySequence(Qt::Key_Escape), w, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, screen, [screen] { screen->cmdcancel->click(); });
        w->show();
        QPointer<QWidget> alive(screen);
        screen->load();
        if (alive) {
            w->raise();
            showTopOf(w);
        }
    };
    for (QAction* a : {load, save}) {
        a->setEnabled(m_screens.contains(QStringLiteral("frmSettings")));
        connect(a, &QAction::triggered, this, [parameterFile, a, save] { parameterFile(a == save); });
    }
    m_optionMenu->addSeparator()->setObjectName(QStringLiteral("mnu1"));
    QAction* dual = m_optionMenu->addAction(tr("Dual Mode   (Unlock LCD)"));
    dual->setObjectName(QStringLiteral("mnudual"));
    dual->setCheckable(true);
    dual->setChecked(true);
    connect(dual, &QAction::triggered, this, [this, dual] {
        dual->setChecked(!dual->isChecked()); // the mark moves only when acknowledged
        m_comm->run(this, [this] { return keypadMenu(false); });
    });
    QAction* remote = m_optionMenu->addAction(tr("Remote Mode   (Lock LCD)"));
    remote->setObjectName(QStringLiteral("mnuremote"));
    remote->setCheckable(true);
    connect(remote, &QAction::triggered, this, [this, remote] {
        remote->setChecked(!remote->isChecked());
        m_comm->run(this, [this] { return keypadMenu(true); });
    });
    // The panel theme: applied at once to every open screen, and remembered.
    // Alt+T is the remote control's token, Alt+F in German its switch.
    QMenu* themes = m_optionMenu->addMenu(tr("&Panel Theme"));
    themes->setObjectName(QStringLiteral("mnuTheme_menu"));
    themes->menuAction()->setObjectName(QStringLiteral("mnuTheme"));
    auto* themeGroup = new QActionGroup(themes);
    for (const auto& [text, name, panel] :
         {std::tuple{QT_TRANSLATE_NOOP("frm1Main", "&Light"), "mnuThemeLight", theme::Panel::Light},
          std::tuple{QT_TRANSLATE_NOOP("frm1Main", "&Dark"), "mnuThemeDark", theme::Panel::Dark}}) {
        QAction* a = themes->addAction(QCoreApplication::translate("frm1Main", text));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setActionGroup(themeGroup);
        a->setChecked(theme::current() == panel);
        connect(a, &QAction::triggered, this, [p = panel] { theme::choose(p); });
        connect(&theme::notifier(), &theme::Notifier::changed, a,
                [a, p = panel](theme::Panel now) { a->setChecked(now == p); });
    }
    AddLanguageMenu(m_optionMenu, m_dialogs);
    m_optionMenu->addSeparator()->setObjectName(QStringLiteral("mnu2"));
    QAction* exitAction = m_optionMenu->addAction(tr("E&xit"));
    exitAction->setObjectName(QStringLiteral("mnuExit"));
    exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    connect(m_optionMenu, &QMenu::aboutToShow, this, &frm1Main::fillWindowList);

    QAction* home = bar->addAction(tr("Ho&me"));
    home->setObjectName(QStringLiteral("mnuHome"));
    connect(home, &QAction::triggered, this, &frm1Main::goHome);

    screenAction(nullptr, tr("&Diode"), QStringLiteral("mnuDiode"), QStringLiteral("frmDiodeScreen"));
    screenAction(nullptr, tr("&Chiller"), QStringLiteral("mnuChiller"), QStringLiteral("frmChiller"));

    QMenu* harmonic = topMenu(tr("H&armonic"), QStringLiteral("mnuHarmonic"));
    screenAction(harmonic, tr("&Crystal Positon"), QStringLiteral("mnuCrysPos"),
                 QStringLiteral("frmDUVCrystal"));
    screenAction(harmonic, tr("&Beam Seperation Position"), QStringLiteral("mnuBeam"),
                 QStringLiteral("frmBeamSep"));
    screenAction(harmonic, tr("&Phase Matching"), QStringLiteral("mnuPhaseMat"), QStringLiteral("frmPhase"));
    screenAction(harmonic, tr("&Wavelength"), QStringLiteral("mnuwavelength"),
                 QStringLiteral("frmwavelength"));
    screenAction(harmonic, tr("&Crystal &Temperature Settings"), QStringLiteral("mnuCrysTemp"),
                 QStringLiteral("frmCrysTemp"));

    screenAction(nullptr, tr("&Twin Pulse"), QStringLiteral("mnuTwinPulse"), QStringLiteral("frmTwin"));
    screenAction(nullptr, tr("&FPS"), QStringLiteral("mnufps"), QStringLiteral("frmfps"));
    screenAction(nullptr, tr("Po&wer Attenuator"), QStringLiteral("mnuPowAtt"), QStringLiteral("frmPow"));
    screenAction(nullptr, tr("B&urst Editor"), QStringLiteral("mnuBurst"), QStringLiteral("frmBurstProgram"));
    screenAction(nullptr, tr("P&rogram"), QStringLiteral("mnuProgram"), QStringLiteral("frmProgram"));

    QMenu* help = topMenu(tr("Hel&p"), QStringLiteral("mnuHelp"));
    QAction* shoot = help->addAction(tr("&Trouble Shooting"));
    shoot->setObjectName(QStringLiteral("mnuTShoot"));
    shoot->setEnabled(false);
    help->addSeparator()->setObjectName(QStringLiteral("mnu5"));
    QAction* laserMan = help->addAction(tr("&LASER Manual"));
    laserMan->setObjectName(QStringLiteral("mnuLaserMan"));
    laserMan->setEnabled(false);
    QAction* softMan = help->addAction(tr("&Software Manual"));
    softMan->setObjectName(QStringLiteral("mnuSoftMan"));
    connect(softMan, &QAction::triggered, this, &frm1Main::openSoftwareManual);
    // F1 opens the manual at the section about the screen it was pressed on.
    auto* helpKey = new QAction(this);
    helpKey->setObjectName(QStringLiteral("actHelpKey"));
    helpKey->setShortcut(QKeySequence(Qt::Key_F1));
    helpKey->setShortcutContext(Qt::ApplicationShortcut);
    addAction(helpKey);
    connect(helpKey, &QAction::triggered, this, [this] {
        const QMdiSubWindow* w = m_mdi->activeSubWindow();
        openManual(ManualSection(w && w->widget() ? w->widget()->objectName() : QString()));
    });
    help->addSeparator()->setObjectName(QStringLiteral("mnu6"));
    QAction* info = help->addAction(tr("LASER System &Info"));
    info->setObjectName(QStringLiteral("mnuLaserInfo"));
    connect(info, &QAction::triggered, this, &frm1Main::showAbout);

    QMenu* setup = topMenu(tr("&Set Up"), QStringLiteral("mnusetup"));
    screenAction(setup, tr("Settings-&1   (Diode Temp-cal Wind-en Hi-temp)"), QStringLiteral("mnuSetting1"),
                 QStringLiteral("frmSetup"));
    screenAction(setup, tr("Settings-&2   (Motor FPS-table)"), QStringLiteral("mnuSetting2"),
                 QStringLiteral("frmmotor"));
    screenAction(setup, tr("Settings-&3   (Info-Screen  Err-enable PIV-table )"), QStringLiteral("mnuinfo"),
                 QStringLiteral("frmInfo"));
    screenAction(setup, tr("&Memory (2K)  Read Write"), QStringLiteral("mnumemory"),
                 QStringLiteral("Memoryaccess"));

    screenAction(nullptr, tr("Su&b Admin"), QStringLiteral("mnusubadmin"), QStringLiteral("frmsubadmin"));
}

void frm1Main::buildToolbar() {
    m_toolbar = addToolBar(tr("Toolbar1"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(24, 24));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbarButtons.append(nullptr);
    m_harmonicEntries.append(nullptr);

    auto separator = [&] { m_toolbarButtons.append(m_toolbar->addSeparator()); };
    auto button = [&](const QString& caption, const QString& key, const QString& tip,
                      std::function<void()> act) {
        QAction* a = m_toolbar->addAction(ToolbarIcon(key), caption);
        a->setObjectName(QStringLiteral("tb_") + key);
        a->setData(key);
        a->setToolTip(tip);
        if (act)
            connect(a, &QAction::triggered, this, act);
        m_toolbarButtons.append(a);
        return a;
    };
    auto screenButton = [&](const QString& caption, const QString& key, const QString& tip, const QString& screen) {
        QAction* a = button(caption, key, tip, [this, screen] { openScreen(screen); });
        a->setEnabled(m_screens.contains(screen));
        return a;
    };
    auto dropDown = [&](QAction* a) {
        auto* tb = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(a));
        auto* menu = new QMenu(this);
        tb->setMenu(menu);
        tb->setPopupMode(QToolButton::MenuButtonPopup); // the body does nothing, the list acts
        return menu;
    };

    separator();                                                                                   // 1
    button(tr("Home"), QStringLiteral("home"), tr("Home Screen"), [this] { goHome(); });           // 2
    QAction* exit = button(tr("Exit"), QStringLiteral("exit"), tr("Exit"), [this] { close(); });   // 3
    // A request to leave is answered at once, as Stop is, not held behind a
    // screen's load: what waits never starts and the load ends after its exchange.
    if (QWidget* b = m_toolbar->widgetForAction(exit)) b->setProperty("lcStop", true);
    separator();                                                                                   // 4
    button(tr("Lock LCD"), QStringLiteral("remote"), tr("Lock LCD Keypad (Remote Mode of Operation)"),
           [this] { remotemode(); }); // 5
    button(tr("Unlock LCD"), QStringLiteral("keypadon"), tr("Unlock LCD Keypad (Dual Mode of Operation)"),
           [this] { keypadon(); });                                                                // 6
    separator();                                                                                   // 7
    screenButton(tr("Diode"), QStringLiteral("diode"), tr("Diode Screen"),
                 QStringLiteral("frmDiodeScreen")); // 8
    screenButton(tr("Chiller"), QStringLiteral("chiller"), tr("Chiller Screen"),
                 QStringLiteral("frmChiller")); // 9
    QAction* harmonic = button(tr("Harmonic"), QStringLiteral("harmonic"), tr("Harmonic Screen"),
                               nullptr); // 10
    QMenu* harmonicList = dropDown(harmonic);
    const QList<QStringList> entries = {
        {QT_TRANSLATE_NOOP("frm1Main", "Crystal Position"), "cryspos", "frmDUVCrystal"},
        {QT_TRANSLATE_NOOP("frm1Main", "Beam Seperation Position"), "beampos", "frmBeamSep"},
        {QT_TRANSLATE_NOOP("frm1Main", "Phase Matching"), "phasemat", "frmPhase"},
        {QT_TRANSLATE_NOOP("frm1Main", "Wavelength Tuning"), "wavetuning", "frmwavelength"},
        {QT_TRANSLATE_NOOP("frm1Main", "Crystal Temperature Settings"), "crystemp", "frmCrysTemp"}};
    for (const QStringList& e : entries) {
        QAction* a =
            harmonicList->addAction(QCoreApplication::translate("frm1Main", e[0].toUtf8().constData()));
        a->setObjectName(QStringLiteral("tb_") + e[1]);
        a->setData(e[1]);
        const QString screen = e[2];
        a->setEnabled(m_screens.contains(screen));
        connect(a, &QAction::triggered, this, [this, screen] { openScreen(screen); });
        m_harmonicEntries.append(a);
    }
    screenButton(tr("TwinPulse"), QStringLiteral("twinpulse"), tr("Twin Pulse Screen"),
                 QStringLiteral("frmTwin")); // 11
    screenButton(tr("Pow Atten"), QStringLiteral("pow"), tr("Power Attenuator Screen"),
                 QStringLiteral("frmPow")); // 12
    screenButton(tr("Burst Editor"), QStringLiteral("burst"), tr("Burst Program Editor"),
                 QStringLiteral("frmBurstProgram")); // 13
    separator();                                    // 14
    screenButton(tr("Program"), QStringLiteral("program"), tr("Program Editor Screen"),
                 QStringLiteral("frmProgram"));                                              // 15
    QAction* manual = button(tr("Manual"), QStringLiteral("manual"), tr("Manual"), nullptr); // 16
    QAction* softman = dropDown(manual)->addAction(tr("Software Manual"));
    softman->setObjectName(QStringLiteral("tb_softman"));
    softman->setData(QStringLiteral("softman"));
    connect(softman, &QAction::triggered, this, &frm1Main::openSoftwareManual);
    separator(); // 17
    button(tr("About..."), QStringLiteral("about"), tr("About..."), [this] { showAbout(); }); // 18
}

QAction* frm1Main::action(const QString& name) const { return findChild<QAction*>(name); }

QAction* frm1Main::toolbarButton(int index) const {
    return index > 0 && index < m_toolbarButtons.size() ? m_toolbarButtons.at(index) : nullptr;
}

QAction* frm1Main::harmonicEntry(int index) const {
    return index > 0 && index < m_harmonicEntries.size() ? m_harmonicEntries.at(index) : nullptr;
}

frmLogin* frm1Main::loginWindow() const { return static_cast<frmLogin*>(m_login.data()); }

void frm1Main::start() {
    // A save killed half-way leaves its temporary file beside ours; nothing else would remove it.
    RemoveStaleSaveFiles(programFolder(),
                         {QStringLiteral("binary.txt"), QStringLiteral("templst.txt"),
                          QStringLiteral("tempcryshist.txt"), QStringLiteral("tempbeamhist.txt"),
                          QStringLiteral("programdraft.txt")});
    HideMainMenus();
    m_toolbar->hide();
    auto* login = new frmLogin(*this);
    m_login = login;
    // No close box: closing the login alone would leave a program nobody can
    // log in to; its Cancel button ends the program instead.
    auto* w = new ScreenWindow([this](QMdiSubWindow* closed) { retireScreen(closed, false); }, false);
    w->setWidget(login);
    m_mdi->addSubWindow(w);
    w->pin(twipsRect(5000, 3000, 4800, 4500));
    centreLogin();
    w->show();
    login->activate();
}

void frm1Main::startRecords(const QString& path) {
    if (m_records) return;
    m_records = std::make_unique<Records>(*this, *m_comm, m_dialogs, path);
    // For every role, once logged in.
    m_recordsMenu = m_records->addMenu(menuBar(), m_mdi, action(QStringLiteral("mnuHelp")));
    m_recordsMenu->setVisible(m_loggedIn);
}

void frm1Main::recordEvent(const QString& kind, const QString& text) {
    if (!m_records) return;
    m_records->recorder().setUser(m_userName.isEmpty() ? m_user : m_userName + QStringLiteral(" (") + m_user + u')');
    m_records->recorder().recordEvent(kind, text);
}

void frm1Main::HideMainMenus() {
    for (const char* name : {"mnuOption", "mnuHome", "mnuDiode", "mnuChiller", "mnuHarmonic", "mnufps", "mnuTwinPulse",
                             "mnuBurst", "mnuPowAtt", "mnuProgram", "mnuHelp", "mnusetup", "mnusubadmin"})
        action(QString::fromLatin1(name))->setVisible(false);
}

QWidget* frm1Main::findScreen(const QString& name) const {
    const auto windows = m_mdi->subWindowList();
    for (QMdiSubWindow* w : windows) {
        QWidget* screen = w->widget();
        if (screen && screen->property("lcClosed").toBool() && m_retiring.contains(w)) continue;
        if (screen && QString::fromLatin1(screen->metaObject()->className()) == name) return screen;
    }
    return nullptr;
}

void frm1Main::CloseScreens() {
    for (const char* name : kClosedScreens) {
        QWidget* screen = findScreen(QString::fromLatin1(name));
        if (!screen) continue;
        if (auto* w = qobject_cast<QMdiSubWindow*>(screen->parentWidget()))
            closeForced(w);
        else
            delete screen;
    }
}

void frm1Main::closeForced(QMdiSubWindow* w) {
    if (!w) return;
    if (QWidget* screen = w->widget()) {
        // Its own closing work (timers, the motor-screen mode, drafts) runs
        // now, in order with what opens next; no question is asked.
        screen->setProperty("lcForced", true);
        QCloseEvent close;
        QCoreApplication::sendEvent(screen, &close);
    }
    retireScreen(w, true);
}

// A screen's life: once closed it is marked and hidden at once, so nothing
// finds it and its handlers end at their next await; it is deleted only when
// none of its handlers runs and no box is open (the box may be its own, shown
// from code of the screen still on the stack).
void frm1Main::retireScreen(QMdiSubWindow* w, bool now) {
    if (!w) return;
    if (QWidget* screen = w->widget()) screen->setProperty("lcClosed", true);
    w->hide();
    if (!m_retiring.contains(w)) m_retiring.append(w);
    reap(now);
}

void frm1Main::reap(bool now) {
    const bool boxOpen = m_dialogs.anyOpen() || QApplication::activeModalWidget() ||
                         QApplication::activePopupWidget();
    for (qsizetype i = 0; i < m_retiring.size();) {
        QPointer<QMdiSubWindow> w = m_retiring.at(i);
        if (!w) {
            m_retiring.removeAt(i);
            continue;
        }
        QWidget* screen = w->widget();
        if (boxOpen || (screen && m_comm->ownerLive(screen))) {
            ++i;
            continue;
        }
        m_retiring.removeAt(i);
        if (now)
            delete w.data();
        else
            w->deleteLater(); // its own close box: the click is still on the stack
    }
    if (m_retiring.isEmpty())
        m_reaper->stop();
    else if (!m_reaper->isActive())
        m_reaper->start();
}

QWidget* frm1Main::placeScreen(const QString& name) {
    const auto it = m_screens.constFind(name);
    if (it == m_screens.constEnd()) return nullptr;
    ScreenBase* screen = it->make(*this);
    // The status monitor stays for the whole run: no close box.
    auto* w = new ScreenWindow([this](QMdiSubWindow* closed) { retireScreen(closed, false); },
                               name != QLatin1String("frmWarn"));
    w->setWidget(screen);
    m_mdi->addSubWindow(w);
    if (it->maximised) {
        // On a display too small for the screen the area scrolls; the screen is never squeezed.
        QRect place = m_mdi->viewport()->rect();
        place.setSize(place.size().expandedTo(w->minimumSizeHint()));
        w->pin(place);
    }
    else
        w->pin(twipsRect(it->left, it->top, it->width, it->height));
    // The screen reads what it shows from the controller as it loads.
    QPointer<QWidget> alive(screen);
    screen->load();
    if (alive) {
        w->show();
        showTopOf(w);
    }
    return alive.data();
}

void frm1Main::centreLogin() {
    auto* frame = m_login ? dynamic_cast<ScreenWindow*>(m_login->parentWidget()) : nullptr;
    if (!frame) return;
    const QSize room = m_mdi->viewport()->size();
    const QSize size = frame->size();
    frame->pin(QRect(
        QPoint(qMax(0, (room.width() - size.width()) / 2), qMax(0, (room.height() - size.height()) / 2)),
        size));
}

void frm1Main::showTopOf(QWidget* frame) {
    // After a box or a tall screen the area may still be scrolled away from
    // where the new screen opens. A hidden area has no size to go by.
    if (!m_mdi->viewport()->isVisible()) return;
    const QRect view = m_mdi->viewport()->rect();
    const QPoint at = frame->mapTo(m_mdi->viewport(), QPoint());
    auto bring = [](QScrollBar* bar, int pos, int extent, int room) {
        if (pos < 0)
            bar->setValue(bar->value() + pos);
        else if (pos + qMin(extent, room) > room)
            bar->setValue(bar->value() + pos + qMin(extent, room) - room);
    };
    bring(m_mdi->verticalScrollBar(), at.y(), frame->height(), view.height());
    bring(m_mdi->horizontalScrollBar(), at.x(), frame->width(), view.width());
}

bool frm1Main::eventFilter(QObject* watched, QEvent* event) {
    // The desktop may size the window only after the login has opened.
    if (watched == m_mdi->viewport() && event->type() == QEvent::Resize && m_login) centreLogin();
    return QMainWindow::eventFilter(watched, event);
}

void frm1Main::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Leaving the maximised state the window manager restores the size the
    // window had before; the frame is kept within the free part of the screen.
    if (event->type() == QEvent::WindowStateChange && !isMaximized())
        QTimer::singleShot(0, this, [this] { KeepFrameOnScreen(*this); });
}

void frm1Main::closeWhenUnwound() {
    // The time-out box may have been answered inside another box a handler is
    // still waiting on (a tick runs while a confirmation is open): that handler
    // must get its answer before its window goes.
    if (m_dialogs.anyOpen() || QApplication::activeModalWidget() || m_comm->busy()) {
        QTimer::singleShot(20, this, &frm1Main::closeWhenUnwound);
        return;
    }
    close();
}

void frm1Main::ShowHome() {
    for (const char* name : {"frmControl", "frmDiode"})
        if (!findScreen(QString::fromLatin1(name))) placeScreen(QString::fromLatin1(name));
    // The panel loaded before the diode screen existed: give the current and its
    // slider the enabled state the panel read.
    if (auto* panel = qobject_cast<frmControl*>(findScreen(QStringLiteral("frmControl"))))
        panel->syncDiodeControls();
    ShowStatusMonitor();
    if (!findScreen(QStringLiteral("frmPulse"))) placeScreen(QStringLiteral("frmPulse"));
    // Each screen placed scrolled a small area to itself, the monitor at the
    // right edge last but one: the layout is read from its top left corner.
    m_mdi->horizontalScrollBar()->setValue(m_mdi->horizontalScrollBar()->minimum());
    m_mdi->verticalScrollBar()->setValue(m_mdi->verticalScrollBar()->minimum());
}

void frm1Main::goHome() {
    CloseScreens();
    ShowHome();
}

void frm1Main::ShowStatusMonitor() {
    if (!findScreen(QStringLiteral("frmWarn"))) placeScreen(QStringLiteral("frmWarn"));
}

QCoro::Task<> frm1Main::refreshStatusMonitor() {
    if (auto* monitor = qobject_cast<frmWarn*>(findScreen(QStringLiteral("frmWarn"))))
        co_await frmWarn::ReadStatus(*m_comm, monitor);
}

void frm1Main::openScreen(const QString& name) {
    const auto it = m_screens.constFind(name);
    if (it == m_screens.constEnd()) return;
    CloseScreens();
    QWidget* screen = placeScreen(name);
    if (it->statusMonitor) ShowStatusMonitor();
    // The screen asked for in view, not the monitor beside it.
    if (screen) showTopOf(screen->parentWidget());
}

QCoro::Task<bool> frm1Main::keypadon() {
    return setKeypadLock(false);
}

QCoro::Task<bool> frm1Main::remotemode() {
    return setKeypadLock(true);
}

QCoro::Task<> frm1Main::keypadMenu(bool locked) {
    co_await setKeypadLock(locked);
}

QCoro::Task<bool> frm1Main::setKeypadLock(bool locked) {
    if (!co_await m_comm->set(Cmd::KeypadLock, locked ? Cmd::OnWord : 0)) co_return false;
    // The marks and the panel's switch move only once the controller has acknowledged.
    action(QStringLiteral("mnuremote"))->setChecked(locked);
    action(QStringLiteral("mnudual"))->setChecked(!locked);
    if (QWidget* panel = findScreen(QStringLiteral("frmControl")))
        if (auto* access = panel->findChild<CWButton*>(QStringLiteral("CWAccess"))) access->setValue(locked);
    co_return true;
}

void frm1Main::fillWindowList() {
    for (QAction* a : std::as_const(m_windowList)) {
        m_optionMenu->removeAction(a);
        a->deleteLater();
    }
    m_windowList.clear();
    const auto windows = m_mdi->subWindowList();
    if (windows.isEmpty()) return;
    m_windowList.append(m_optionMenu->addSeparator());
    int n = 1;
    for (QMdiSubWindow* w : windows) {
        QAction* a = m_optionMenu->addAction(QStringLiteral("&%1 %2").arg(n++).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { m_mdi->setActiveSubWindow(w); });
        m_windowList.append(a);
    }
}

QString frm1Main::programFolder() const {
    if (!m_programFolder.isEmpty()) return m_programFolder;
    return ChooseProgramFolder(QCoreApplication::applicationDirPath(),
                               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

void frm1Main::openSoftwareManual() {
    openManual(QString());
}

void frm1Main::openManual(const QString& section) {
    // Beside the program, or where an installed program keeps its documents.
    const QString dir = QCoreApplication::applicationDirPath();
    QString file = dir + QStringLiteral("/Laserworddoc.pdf");
    const QString installed = dir + QStringLiteral("/../share/doc/laser-controller/Laserworddoc.pdf");
    if (!QFileInfo::exists(file) && QFileInfo::exists(installed))
        file = QFileInfo(installed).canonicalFilePath();
    // Say which file and why, so the operator or the administrator can put it right.
    QPointer<frm1Main> alive(this);
    auto cannotOpen = [alive, file](const QString& reason) {
        if (!alive) return;
        const QString why = !reason.isEmpty() ? reason
                                              : tr("No program to open PDF files was found. Install a PDF "
                                                   "viewer and the desktop's opener (xdg-utils).");
        alive->m_dialogs.message(tr("Cannot open file %1").arg(QDir::toNativeSeparators(file)) +
                                     QChar(u'\n') + why,
                                 tr("Sorry !"), MsgIcon::Critical);
    };
    // The page of each section is written beside the manual when it is built.
    const QFileInfo pdf(file);
    const int page = SectionPage(
        pdf.absolutePath() + u'/' + pdf.completeBaseName() + QStringLiteral(".sections"), section);
    // The opener may start and only then find no viewer: it reports that later.
    if (OpenPdfAt(file, page, cannotOpen)) return;
    cannotOpen(QFileInfo::exists(file)
                   ? QString()
                   : tr("The file does not exist (nor %1).").arg(QDir::cleanPath(installed)));
}

void frm1Main::showAbout() {
    if (QWidget* old = findChild<frmInfoScreen*>()) delete old;
    frmInfoScreen about(this);
    about.exec();
}

SimController& frm1Main::simulator() {
    if (!m_sim) m_sim = std::make_unique<SimController>(SimPreset::Full);
    return *m_sim;
}

bool frm1Main::openPort(const QString& typed) {
    closePort();
    std::unique_ptr<SerialPort> port;
    if (IsSimPort(typed))
        port = std::make_unique<SimPort>(simulator());
    else
        port = std::make_unique<QSerialPortAdapter>(ResolvePortName(typed));
    if (!m_traceFile.isEmpty()) port = std::make_unique<TracingPort>(std::move(port), m_traceFile);
    if (m_portWrapper) port = m_portWrapper(std::move(port));
    const bool opened = port->open();
    m_comm->setPort(std::move(port));
    return opened;
}

void frm1Main::closePort() {
    if (m_comm && m_comm->port() && m_comm->port()->isOpen()) m_comm->port()->close();
}

bool frm1Main::portOpen() const { return m_comm->port() && m_comm->port()->isOpen(); }

void frm1Main::finishLogin() {
    m_comm->run(this, [this] { return finishLoginAsync(); });
}

QCoro::Task<> frm1Main::finishLoginAsync() {
    co_await ConfigureFeatures(*this);
    m_toolbar->show();
    m_loggedIn = true;
    if (m_records) {
        m_records->recorder().setUser(m_userName.isEmpty() ? m_user : m_userName + QStringLiteral(" (") + m_user + u')');
        m_recordsMenu->setVisible(true);
    }
    // Called from the login window's own handler: it goes once that has returned.
    if (QWidget* login = m_login.data()) {
        if (auto* window = qobject_cast<QMdiSubWindow*>(login->parentWidget())) {
            m_mdi->removeSubWindow(window);
            window->deleteLater();
        } else {
            login->hide();
            login->deleteLater();
        }
        m_login = nullptr;
    }
    ShowHome();
}

void frm1Main::closeEvent(QCloseEvent* event) {
    if (!m_exitReady) {
        event->ignore();
        if (m_exiting) return; // on its way out already
        // A long operation is not ended in silence: the operator is asked.
        if (m_comm->stoppable() && !m_comm->closing()) {
            // The operator's own question, even while a script's line runs.
            if (m_routing->askOperator(StopAndCloseQuestion(true), QString::fromLatin1(kStopCaption),
                                       MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes)
                return;
            m_comm->queue().requestStop(HandlerQueue::StopCause::ProgramClosed);
        }
        beginLeaving();
        if (!readyToExit()) return; // exitWhenUnwound closes it
    }
    // A handler still waiting ends there (after Cancel in the time-out box).
    m_comm->endHandlers();
    m_remote->disable();
    const auto windows = m_mdi->subWindowList();
    for (QMdiSubWindow* w : windows) delete w;
    m_retiring.clear();
    closePort();
    if (m_keepPlace) {
        desktop::remember(QStringLiteral("window/normal"), normalGeometry());
        desktop::remember(QStringLiteral("window/maximized"), isMaximized());
    }
    event->accept();
}

void frm1Main::showInPlace() {
    m_keepPlace = true;
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    QRect place = FitOnScreens(desktop::recalled(QStringLiteral("window/normal")).toRect(), areas);
    bool maximized = true;
    if (place.isNull()) {
        // Fills the screen even where no window manager maximises for us.
        if (const QScreen* primary = QGuiApplication::primaryScreen())
            place = DefaultPlace(primary->availableGeometry());
    } else {
        const QVariant stored = desktop::recalled(QStringLiteral("window/maximized"));
        maximized = !stored.isValid() || stored.toBool();
    }
    if (!place.isNull()) setGeometry(place);
    if (maximized)
        showMaximized();
    else
        showNormal();
}

void frm1Main::beginLeaving() {
    m_exiting = true;
    m_remote->disable();
    // What waits for the line never starts, what runs ends after the exchange
    // in flight, and no tick starts: only the closing frames go out.
    m_comm->queue().leave();
}

bool frm1Main::readyToExit() {
    // Cancel in the time-out box: the line is given up, nothing more is sent.
    if (!m_comm->closing()) {
        // A box is answered first; a stopped operation ends with its message.
        if (m_dialogs.anyOpen() || QApplication::activeModalWidget() || m_comm->stoppable()) {
            QTimer::singleShot(20, this, &frm1Main::exitWhenUnwound);
            return false;
        }
        if (!m_screensClosed) {
            m_screensClosed = true;
            // Every screen closes as opening another closes it: what it owes
            // the controller on closing (a motor screen's 4[0]) is queued now
            // and goes out after the exchange in flight, before the port is closed.
            // Closing one may delete others that were retiring meanwhile.
            QList<QPointer<QMdiSubWindow>> windows;
            for (QMdiSubWindow* w : m_mdi->subWindowList())
                windows.append(w);
            for (const QPointer<QMdiSubWindow>& w : windows)
                if (w && !m_retiring.contains(w)) closeForced(w);
        }
        if (m_comm->busy()) {
            QTimer::singleShot(20, this, &frm1Main::exitWhenUnwound);
            return false;
        }
    }
    m_exitReady = true;
    return true;
}

void frm1Main::exitWhenUnwound() {
    if (m_exitReady || !readyToExit()) return;
    close();
}

void frm1Main::endOnRequest() {
    if (m_comm->stoppable()) m_comm->queue().requestStop(HandlerQueue::StopCause::EndSignal);
    beginLeaving();
    exitWhenUnwound();
}
