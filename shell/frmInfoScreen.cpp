/*
 * Builds the modal About dialog: a fixed-size window with a painted logo beside a column of the
 * version line, a wrapping notice and the running Qt version, and an OK button that accepts it.
 * The logo and text column share one row, and a stretch below them pushes OK to the bottom right.
 */
#include "shell/frmInfoScreen.h"

#include "platform/ScreenHost.h"
#include "shell/ToolbarIcons.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Its fixed 72x72 size keeps the layout from stretching the logo, and each paint redraws it
// through PaintLogo across the widget's whole rectangle.
class Logo : public QWidget {
public:
    explicit Logo(QWidget* parent) : QWidget(parent) { setFixedSize(72, 72); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        PaintLogo(p, rect());
    }
};
} // namespace

frmInfoScreen::frmInfoScreen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmInfoScreen"));
    setWindowTitle(tr("About Corvane Laser Controller"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(Twips(5370), Twips(4380));

    auto* logo = new Logo(this);
    logo->setObjectName(QStringLiteral("Image1"));
    auto* version = new QLabel(tr("Laser Controller Version 1.6"), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    // The version line is bold and two points larger than the label's own font.
    QFont big = version->font();
    big.setPointSizeF(big.pointSizeF() + 2);
    big.setBold(true);
    version->setFont(big);
    // The program's name as the window title and the desktop spell it; the two
    // lines above keep their own words.
    auto* notice = new QLabel(tr("LASER Controller: operator software for Corvane diode-pumped, "
                                 "Q-switched lasers.\n"
                                 "Copyright LASER Controller developers.\n"
                                 "Questions and reports:\n"
                                 "developers@laser-controller.org"),
                              this);
    notice->setObjectName(QStringLiteral("lblNotice"));
    notice->setWordWrap(true);
    // Which Qt it runs on, for reports.
    auto* qt = new QLabel(QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())), this);
    qt->setObjectName(QStringLiteral("lblQtVersion"));
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // As default button, OK is pressed by Enter, and accept closes the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(logo, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(version);
    texts->addWidget(notice);
    texts->addWidget(qt);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The stretch takes the height the fixed size leaves over, so OK stays at the bottom.
    layout->addStretch();
    layout->addWidget(ok, 0, Qt::AlignRight);
}
