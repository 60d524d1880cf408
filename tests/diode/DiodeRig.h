#pragma once
// A screen of this subsystem on a quiet simulator (no noise, stopped clock),
// with helpers to type into entries and read the frames the controller got.

#include "link/FrameCodec.h"
#include "platform/CWNumEdit.h"
#include "tests/fixture/TestHost.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

using Codes = QList<int>;
using Words = QVector<quint16>;

template <class Screen> struct DiodeRig {
    TestHost host;
    Screen screen{host};

    explicit DiodeRig(SimPreset preset = SimPreset::Full) : host(preset) { quiet(); }
    void quiet() {
        host.sim.setNoise(false);
        host.sim.setClock([] { return qint64(0); });
        host.addScreen(&screen);
    }
    SimState& state() { return host.sim.state(); }
    void loadFresh() {
        screen.load();
        host.clearLog();
    }
    QList<int> codes() const { return host.codes(); }
    // The data words of every frame of a code the controller received, in order.
    QList<Words> frames(int code) const {
        QList<Words> out;
        for (const QByteArray& chars : host.sim.receivedFrames()) {
            const auto f = DecodeFrame(chars);
            if (f && f->code == code) out.append(f->words);
        }
        return out;
    }
    Words words(int code) const {
        const auto all = frames(code);
        return all.isEmpty() ? Words{0xDEAD} : all.last();
    }
    QStringList texts() const { return host.dialogsImpl.texts(); }
    // Types into an entry and presses Enter.
    static void type(CWNumEdit* entry, const QString& text) {
        entry->lineEdit()->setText(text);
        QTest::keyClick(entry->lineEdit(), Qt::Key_Return);
    }
    // Types into an entry and leaves it, as a click on a button does.
    static void typeAndLeave(CWNumEdit* entry, const QString& text) {
        entry->lineEdit()->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(entry->lineEdit(), &out);
    }
    static void focus(QWidget* w, bool in) {
        QFocusEvent e(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(w, &e);
    }
};
