#pragma once
// The simulator behind the real exchange: a controller on a stopped clock
// (tests move it with advance()), without measurement noise, reached through
// SimPort and ModComm exactly as the screens reach a controller.

#include "link/ModComm.h"
#include "platform/ScriptedDialogs.h"
#include "sim/SimController.h"
#include "sim/SimPort.h"
#include "tests/fixture/Exchange.h"

#include <QVector>
#include <memory>
#include <optional>

struct SimRig {
    ScriptedDialogs dialogs;
    SimController sim;
    ModComm comm{dialogs};
    qint64 clock = 0;

    explicit SimRig(SimPreset preset = SimPreset::Full) : sim(preset) {
        sim.setNoise(false);
        sim.setClock([this] { return clock; });
        auto port = std::make_unique<SimPort>(sim);
        port->open();
        comm.setPort(std::move(port));
        comm.setTimeoutMs(200);
    }

    bool set(int code, const QVector<qint64>& words) { return fixture::Set(comm, code, words); }

    std::optional<QVector<int>> get(int code, int replyWords, const QVector<qint64>& words = {}) {
        QVector<int> hi, lo;
        for (qint64 w : words) {
            hi.append(int(w >> 8));
            lo.append(int(w & 0xFF));
        }
        fixture::Send(comm, int(words.size()), code, hi, lo);
        const ReplyTable t = fixture::ReadReply(comm, replyWords, code + 128);
        if (!comm.CommOk()) return std::nullopt;
        QVector<int> out;
        for (int i = 0; i < replyWords; ++i)
            out.append(int(t[i]));
        return out;
    }

    int word(int code) {
        const auto r = get(code, 1);
        return r ? r->at(0) : -1;
    }

    // Characters written straight to the line, bypassing the checks of SendCommand.
    void writeRaw(const QByteArray& chars) { comm.port()->write(chars); }
};
