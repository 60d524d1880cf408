// The frame codec and the exchange against a port that answers from a script.

#include "link/FrameCodec.h"
#include "link/ModComm.h"
#include "platform/ScriptedDialogs.h"
#include "tests/fixture/Exchange.h"
#include "tests/fixture/ScriptedPort.h"

#include <QSignalSpy>
#include <QtTest>

// Registers MsgIcon with the meta-type system so that QList<MsgIcon> can be a QTest data column
// and be compared in acknowledgement().
Q_DECLARE_METATYPE(MsgIcon)

namespace {
// What the exchange's tap reported.
struct Watcher : LinkObserver {
    // One entry per callback, in arrival order, so a test can check that each exchange was
    // reported exactly once and by which callback.
    QStringList events;
    QList<ExchangeFailure> failures;
    // sent.value(0) gives 0 when no word was sent, so a frame with no data still yields a
    // well-formed event string.
    void acknowledged(int code, const QVector<quint16>& sent) override {
        events << QStringLiteral("ack %1 %2").arg(code).arg(sent.value(0));
    }
    // Records the word count and the first table entry, so "reply 10 1 1250" pins both the shape
    // and the value that was decoded.
    void answered(int code, const QVector<quint16>&, const ObservedReply& reply, int words) override {
        events << QStringLiteral("reply %1 %2 %3").arg(code).arg(words).arg(reply[0]);
    }
    // Keeps the whole failure as well as the event, so tests can compare the message text and the
    // fault kind.
    void failed(const ExchangeFailure& f) override {
        events << QStringLiteral("fail %1").arg(f.code);
        failures << f;
    }
};

// The reply lies in the system from the start, but the program hears of it
// only when the wait ends and it takes what the system holds: a program
// stalled on a loaded machine, the time-out's turn coming before the news.
struct HeardLatePort : ScriptedPort {
    // Set only by waitAbandoned(), so its value after an exchange tells whether the wait ran all
    // the way to its time-out.
    bool taken = false;
    // Hides the scripted bytes until the wait has been abandoned, so the reply can only be found
    // by the last read made at the time-out.
    qint64 bytesAvailable() override { return taken ? ScriptedPort::bytesAvailable() : 0; }
    QByteArray read(qint64 n) override { return taken ? ScriptedPort::read(n) : QByteArray(); }
    void waitAbandoned() override { taken = true; }
    // Clearing the flag here means a flush before the next frame hides input again, so each
    // exchange needs its own time-out before anything can be heard.
    void discardInput() override {
        taken = false;
        ScriptedPort::discardInput();
    }
};

// dialogs is declared before comm because comm is built with a reference to it; members are
// constructed in declaration order.
struct Rig {
    ScriptedDialogs dialogs;
    ModComm comm{dialogs};
    // Raw view of the port after ownership passes to comm; it stays valid only while the Rig, and
    // so comm, is alive.
    ScriptedPort* port;
    Rig() {
        auto p = std::make_unique<ScriptedPort>();
        port = p.get();
        comm.setPort(std::move(p));
        // A short time-out keeps the tests that hit a time-out fast.
        comm.setTimeoutMs(50);
    }
};
} // namespace

class TstLink : public QObject {
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void framesOutsideTheirFieldsAreNeverWritten();
    void acknowledgement_data();
    void acknowledgement();
    void reply_data();
    void reply();
    void replyTimeoutOkKeepsRunningCancelClosesAfterUnwinding();
    void closedPortFailsEvenAfterSuccess();
    void aReplyHeardOnlyAtTheTimeOutCounts_data();
    void aReplyHeardOnlyAtTheTimeOutCounts();
    void noExchangeStartsInsideAnotherOnesMessageBox();
    void hexHelpers();
};

// Each frame is two hex digits of count and code, four per word, a four-digit checksum and a
// carriage return, so its length is 4 * n + 9.
void TstLink::frames_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QVector<int>>("words");
    QTest::addColumn<QByteArray>("chars");
    QTest::newRow("no data words: checksum is the code") << 8 << QVector<int>{} << QByteArray("00080008\r");
    // 500 is 0x01F4. The checksum is the byte sum 0x01 + 0x09 + 0x01 + 0xF4 = 0xFF, written as
    // 00FF.
    QTest::newRow("set 5.00 A") << 9 << QVector<int>{500} << QByteArray("010901F400FF\r");
    QTest::newRow("set 12.34 A") << 9 << QVector<int>{1234} << QByteArray("010904D200E0\r");
    QTest::newRow("reset") << 7 << QVector<int>{0} << QByteArray("010700000008\r");
    // 3840 is 0x0F00. The sum 0x02 + 0x7F + 0x00 + 0x00 + 0x0F + 0x00 = 0x90 gives the checksum
    // 0090.
    QTest::newRow("memory read 15 words at 0") << 127 << QVector<int>{0, 3840} << QByteArray("027F00000F000090\r");
}

void TstLink::frames() {
    QFETCH(int, code);
    QFETCH(QVector<int>, words);
    QFETCH(QByteArray, chars);
    Rig r;
    QVector<int> hi, lo;
    // Splits each word into its high and low bytes, the form Send takes; for example 1234 becomes
    // 4 and 210.
    for (int w : words) {
        hi << w / 256;
        lo << w % 256;
    }
    fixture::Send(r.comm, int(words.size()), code, hi, lo);
    QCOMPARE(r.port->written().size(), 1);
    QCOMPARE(r.port->written().first(), chars);
    // RTS is raised exactly once per frame and must be low again afterwards, because the line is
    // released once the frame has gone out.
    QCOMPARE(r.port->rtsRaises(), 1);
    QVERIFY(!r.port->rts()); // released once the frame is out
    QVERIFY(r.dialogs.shown().isEmpty());
}

void TstLink::framesOutsideTheirFieldsAreNeverWritten() {
    Rig r;
    // 31 words is the largest frame: 4 * 31 + 9 characters.
    const QVector<int> ff(31, 255);
    // 126 is the highest code used here that is accepted with 31 words, so this frame is the
    // longest one that can go out.
    fixture::Send(r.comm, 31, 126, ff, ff);
    QCOMPARE(r.port->written().size(), 1);
    QCOMPARE(r.port->written().first().size(), 133);

    struct Bad {
        int count, code;
        QVector<int> hi, lo;
    };
    // The rows in turn: one word over the limit, a high byte of 256, a low byte of -1, code 128,
    // and a count that disagrees with the vectors' length.
    const QList<Bad> bad = {{32, 126, QVector<int>(32, 0), QVector<int>(32, 0)},
                            {1, 9, {256}, {0}},
                            {1, 9, {0}, {-1}},
                            {0, 128, {}, {}},
                            {2, 24, {0}, {0}}};
    for (const Bad& b : bad) {
        r.dialogs.clear();
        // A valid acknowledgement waits on the line each time, so the failure can only come from
        // the refused frame and not from a missing reply.
        r.port->queueReply("01FF09000109\r");
        fixture::Send(r.comm, b.count, b.code, b.hi, b.lo);
        fixture::WaitAck(r.comm, b.code);
        QVERIFY(!r.comm.CommOk());
        QCOMPARE(r.dialogs.shown().size(), 1);
        QCOMPARE(r.dialogs.shown().first().caption, QStringLiteral("Error !"));
    }
    // Only the first, valid 31-word frame was ever written; every refused frame was stopped before
    // reaching the port.
    QCOMPARE(r.port->written().size(), 1);
    // Whole words out of range through the convenience call are refused the same way.
    QVERIFY(!fixture::Set(r.comm, 9, {65536}));
    QCOMPARE(r.port->written().size(), 1);
}

void TstLink::acknowledgement_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QList<MsgIcon>>("icons");
    const QString ackErr = QStringLiteral("Bad response..Acknowledgement Error");
    QTest::newRow("accepted") << QByteArray("01FF09000109\r") << true << QStringList{} << QList<MsgIcon>{};
    const QStringList statusTexts = {"Checksum Error",
                                     "Number of word Overflow Error",
                                     "Wrong Length Error",
                                     "Invalid Command Code Error",
                                     "Data Value Out Of range Error",
                                     "Motor Driver Busy... So Command Ignored"};
    for (int s = 1; s <= 6; ++s) {
        // EncodeAck(code, status) echoes the command in the high byte and the status in the low
        // byte. The accepted row is EncodeAck(9, 0): 0x01 + 0xFF + 0x09 + 0x00 = 0x109.
        const QByteArray frame = EncodeAck(9, s);
        QTest::newRow(qPrintable(QStringLiteral("status %1").arg(s)))
            << frame << false << QStringList{statusTexts[s - 1], ackErr}
            << QList<MsgIcon>{MsgIcon::Warning, MsgIcon::Warning};
    }
    // The message follows the status' second digit alone.
    QTest::newRow("status 0x15: the message of 5")
        << EncodeAck(9, 0x15) << false << QStringList{statusTexts[4], ackErr}
        << QList<MsgIcon>{MsgIcon::Warning, MsgIcon::Warning};
    // A status with a second digit of 0 has no status text of its own, so only the acknowledgement
    // error is shown.
    QTest::newRow("status 10: only the acknowledgement error")
        << EncodeAck(9, 0x10) << false << QStringList{ackErr} << QList<MsgIcon>{MsgIcon::Warning};
    QTest::newRow("another command's echo") << EncodeAck(10, 0) << false << QStringList{ackErr}
                                            << QList<MsgIcon>{MsgIcon::Warning};
    // Code 0x8A is a data reply (138), which is not the acknowledgement code, so the frame is
    // treated as a command error.
    QTest::newRow("not an acknowledgement") << QByteArray("018A04D20161\r") << false
                                            << QStringList{"Bad response..Command Error. Resend command !"}
                                            << QList<MsgIcon>{MsgIcon::Critical};
    QTest::newRow("checksum wrong") << QByteArray("01FF09000108\r") << false << QStringList{"CheckSum Error"}
                                    << QList<MsgIcon>{MsgIcon::Critical};
    // HexValue reads lower-case letters as 0, so "ff" fails to parse even though the same text in
    // upper case is valid.
    QTest::newRow("lower-case digits") << QByteArray("01ff09000109\r") << false
                                       << QStringList{"Bad response..Command Error. Resend command !"}
                                       << QList<MsgIcon>{MsgIcon::Critical};
    // The closing carriage return never arrives, so the wait ends in a time-out rather than a
    // parse error.
    QTest::newRow("time-out: 12 characters only")
        << QByteArray("01FF09000109") << false << QStringList{"Communication Error. Please Check Cable Connection. "}
        << QList<MsgIcon>{MsgIcon::Critical};
}

void TstLink::acknowledgement() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, ok);
    QFETCH(QStringList, messages);
    QFETCH(QList<MsgIcon>, icons);
    Rig r;
    Watcher watcher;
    r.comm.addObserver(&watcher);
    r.port->queueReply(reply);
    const bool result = fixture::Set(r.comm, 9, {500});
    // The tap hears of each exchange once, with the text the operator saw.
    QCOMPARE(watcher.events, QStringList{ok ? "ack 9 500" : "fail 9"});
    if (!ok) {
        QCOMPARE(watcher.failures.first().message, messages.first());
        // The Refused fault goes exactly with the rows that show two boxes, that is, a status
        // message followed by the acknowledgement error.
        QCOMPARE(watcher.failures.first().fault == LinkFault::Refused, messages.size() == 2);
    }
    QCOMPARE(result, ok);
    QCOMPARE(r.comm.CommOk(), ok);
    QCOMPARE(r.dialogs.texts(), messages);
    for (int i = 0; i < icons.size(); ++i) {
        QCOMPARE(r.dialogs.shown().at(i).icon, icons.at(i));
        QCOMPARE(r.dialogs.shown().at(i).caption, QStringLiteral("Error !"));
        QCOMPARE(r.dialogs.shown().at(i).buttons, MsgButtons::Ok);
    }
}

void TstLink::reply_data() {
    QTest::addColumn<int>("words");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("entry0");
    // EncodeFrame uses 138 for one word and 153 for two, matching the codes reply() passes to
    // ReadReply.
    QTest::newRow("one word") << 1 << EncodeFrame(138, {1250}) << true << QString() << 1250.0;
    QTest::newRow("unsigned") << 1 << EncodeFrame(138, {0xFFFF}) << true << QString() << 65535.0;
    // 3392 is 0x0D40; the second entry is checked in reply().
    QTest::newRow("two words, carriage return left unread") << 2 << EncodeFrame(153, {3, 3392}) << true << QString()
                                                            << 3.0;
    // Only the data digit differs from a valid frame (E2 in place of D2), so the checksum 0161 no
    // longer matches.
    QTest::newRow("checksum wrong") << 1 << QByteArray("018A04E20161\r") << false
                                    << "CheckSum Error1..Check Cable and Try again" << 0.0;
    QTest::newRow("lower-case digits") << 1 << QByteArray("018a04d20161\r") << false
                                       << "CheckSum Error1..Check Cable and Try again" << 0.0;
    // "G" would read as 0, and the checksum of a 0 there agrees.
    QTest::newRow("data digit not hex, checksum agrees") << 1 << QByteArray("018A0G00008B\r") << false
                                                         << "CheckSum Error1..Check Cable and Try again" << 0.0;
    // A space is read as 0, just like "G", so only a strict digit check rejects this frame.
    QTest::newRow("data digit a space, checksum agrees") << 1 << QByteArray("018A 000008B\r") << false
                                                         << "CheckSum Error1..Check Cable and Try again" << 0.0;
    QTest::newRow("another code") << 1 << EncodeFrame(139, {1250}) << false << "Bad response..Command Error" << 0.0;
    QTest::newRow("another word count") << 1 << EncodeFrame(138, {1250, 7}) << false
                                        << "Bad response..Command Error" << 0.0;
    // 32 words is one more than the 31 a frame may carry, so this reply cannot fit the table.
    QByteArray tooLong = EncodeFrame(138, QVector<quint16>(32, 1));
    QTest::newRow("more words than the table holds") << 1 << tooLong << false << "Bad response..Command Error"
                                                      << 0.0;
    QTest::newRow("an acknowledgement instead") << 1 << EncodeAck(10, 5) << false << "Bad response..Command Error"
                                                << 0.0;
}

void TstLink::reply() {
    QFETCH(int, words);
    QFETCH(QByteArray, reply);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(double, entry0);
    Rig r;
    Watcher watcher;
    r.comm.addObserver(&watcher);
    r.port->queueReply(reply);
    fixture::Send(r.comm, 0, 10, {}, {});
    // The expected code follows the word count: 138 for one word, 153 for two.
    const ReplyTable t = fixture::ReadReply(r.comm, words, words == 1 ? 138 : 153);
    QCOMPARE(watcher.events, QStringList{ok ? QStringLiteral("reply 10 %1 %2").arg(words).arg(entry0) : "fail 10"});
    if (!ok) QCOMPARE(watcher.failures.first().message, message);
    QCOMPARE(r.comm.CommOk(), ok);
    QCOMPARE(t[0], entry0);
    if (ok) {
        QVERIFY(r.dialogs.shown().isEmpty());
        if (words == 2) QCOMPARE(t[1], 3392.0);
        // ReadReply stops before the final carriage return, leaving it in the port's input.
        QCOMPARE(r.port->pendingInput(), QByteArray("\r"));
        // Entries beyond the words received must stay 0 up to MaxFrameWords.
        for (int i = words; i < MaxFrameWords; ++i) QCOMPARE(t[i], 0.0);
    } else {
        QCOMPARE(r.dialogs.texts(), QStringList{message});
        QCOMPARE(r.dialogs.shown().first().icon, MsgIcon::Critical);
        QCOMPARE(r.dialogs.shown().first().caption, QStringLiteral("Error !"));
    }
}

void TstLink::aReplyHeardOnlyAtTheTimeOutCounts_data() {
    QTest::addColumn<bool>("acknowledgement");
    QTest::addColumn<bool>("whole");
    QTest::newRow("reply") << false << true;
    QTest::newRow("acknowledgement") << true << true;
    QTest::newRow("reply one short") << false << false;
    QTest::newRow("acknowledgement one short") << true << false;
}

void TstLink::aReplyHeardOnlyAtTheTimeOutCounts() {
    QFETCH(bool, acknowledgement);
    QFETCH(bool, whole);
    ScriptedDialogs dialogs;
    ModComm comm{dialogs};
    auto owned = std::make_unique<HeardLatePort>();
    HeardLatePort* port = owned.get();
    comm.setPort(std::move(owned));
    comm.setTimeoutMs(50);
    // Both replies are complete and valid; the row decides whether they arrive whole or with their
    // last character cut off.
    const QByteArray reply = acknowledgement ? QByteArray("01FF0C00010C\r") : EncodeFrame(136, {1792});
    port->queueReply(whole ? reply : reply.chopped(1));
    bool ok = false;
    if (acknowledgement) {
        ok = fixture::Set(comm, 12, {5});
    } else {
        const std::optional<ReplyTable> t = fixture::Query(comm, 8, 1);
        ok = t.has_value();
        if (ok) QCOMPARE((*t)[0], 1792.0);
    }
    // taken is set only when the wait is abandoned, so this confirms the reply was heard only
    // after the time-out.
    QVERIFY(port->taken); // the wait did run out
    QCOMPARE(ok, whole);
    QCOMPARE(dialogs.shown().isEmpty(), whole);
}

void TstLink::replyTimeoutOkKeepsRunningCancelClosesAfterUnwinding() {
    const QString text = QStringLiteral("Communication Error. Please Check Cable Connection. Press 'OK' to resume, "
                                        "or Press CANCEL to close the program. ");
    Rig r;
    // The spy counts closeRequested emissions, showing whether Cancel asks the program to close
    // and when it does so.
    QSignalSpy closing(&r.comm, &ModComm::closeRequested);
    // A reply one character short of complete is a time-out.
    r.port->queueReply(EncodeFrame(136, {1792}).chopped(1));
    // The scripted answer is given to the next box that is shown, here the time-out box.
    r.dialogs.answer(MsgAnswer::Ok);
    fixture::Send(r.comm, 0, 8, {}, {});
    fixture::ReadReply(r.comm, 1, 136);
    QVERIFY(!r.comm.CommOk());
    QCOMPARE(r.dialogs.texts(), QStringList{text});
    QCOMPARE(r.dialogs.shown().first().buttons, MsgButtons::OkCancel);
    QCOMPARE(r.dialogs.shown().first().icon, MsgIcon::Critical);
    QCOMPARE(r.dialogs.shown().first().caption, QStringLiteral("Error !"));
    // Lets any queued emission run, so a count of 0 afterwards shows that OK did not request a
    // close.
    QCoreApplication::processEvents();
    QCOMPARE(closing.count(), 0);

    // The link works again when the controller answers.
    r.port->queueReply(EncodeFrame(136, {1792}));
    QVERIFY(fixture::Query(r.comm, 8, 1).has_value());

    r.dialogs.clear();
    r.dialogs.answer(MsgAnswer::Cancel);
    fixture::Send(r.comm, 0, 8, {}, {});
    fixture::ReadReply(r.comm, 1, 136);
    // After Cancel, closing() is already true but the signal has not been emitted yet. It is
    // queued, so it fires only once control has returned to the event loop.
    QCOMPARE(closing.count(), 0); // not from inside the handler
    QVERIFY(r.comm.closing());
    QCoreApplication::processEvents();
    QCOMPARE(closing.count(), 1);
}

void TstLink::closedPortFailsEvenAfterSuccess() {
    Rig r;
    r.port->queueReply(EncodeAck(3, 0));
    QVERIFY(fixture::Set(r.comm, 3, {256}));
    // The first Set succeeded, so the failures that follow come only from the port being closed.
    r.port->setOpen(false);
    fixture::Send(r.comm, 1, 3, {1}, {0});
    fixture::WaitAck(r.comm, 3);
    QVERIFY(!r.comm.CommOk());
    QCOMPARE(r.dialogs.texts(), (QStringList{"Communication Port is not Open. Check CommPort and Retry",
                                             "Communication Port is not Open. Please Retry"}));
    // The second box, from WaitAck, has a different caption from the first and asks only for a
    // retry.
    QCOMPARE(r.dialogs.shown().at(1).caption, QStringLiteral("LASER Controller"));
    QCOMPARE(r.dialogs.shown().at(1).icon, MsgIcon::Critical);
    fixture::ReadReply(r.comm, 1, 136);
    QVERIFY(!r.comm.CommOk());
    // Neither call on the closed port wrote anything; the one frame is from the earlier successful
    // Set.
    QCOMPARE(r.port->written().size(), 1);

    // A frame that could not be written fails at once with the cable message.
    r.dialogs.clear();
    r.port->setOpen(true);
    r.port->setWriteFails(true);
    r.port->queueReply(EncodeAck(3, 0));
    // A 60 s time-out means that a failed write which still waited for a reply would blow the 5 s
    // limit below.
    r.comm.setTimeoutMs(60000);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!fixture::Set(r.comm, 3, {0}));
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(r.dialogs.texts(), QStringList{"Communication Error. Please Check Cable Connection. "});
}

void TstLink::noExchangeStartsInsideAnotherOnesMessageBox() {
    Rig r;
    // -1 means the callback has not run yet. The refused acknowledgement shows two boxes, and only
    // the first one starts the nested exchange.
    int nestedWrites = -1;
    // The outer optional is set once the nested handler has run; the inner one holds whether ask
    // succeeded.
    std::optional<std::optional<ReplyTable>> nested;
    r.dialogs.onShow = [&](const ShownDialog&) {
        if (nestedWrites >= 0) return;
        QVERIFY(r.comm.busy());
        const qsizetype before = r.port->written().size();
        // Queued here so that the reply for code 8 sits in the port behind the refused exchange's
        // input.
        r.port->queueReply(EncodeFrame(136, {0}));
        // Asked for while the box is open, the box's own event loop turning.
        r.comm.run(nullptr, [&r, &nested] {
            return fixture::StoreResult<std::optional<ReplyTable>>(r.comm.ask(8, 1), &nested);
        });
        // Turns the event loop as the box's own loop would. A write count of 0 afterwards shows
        // the nested exchange did not jump in while the box was open.
        QCoreApplication::processEvents();
        nestedWrites = int(r.port->written().size() - before);
    };
    // Status 5 refuses the setting, which produces the two warning boxes that carry the test.
    r.port->queueReply(EncodeAck(9, 5));
    QVERIFY(!fixture::Set(r.comm, 9, {100}));
    QCOMPARE(nestedWrites, 0);
    // It waited for its turn: sent once the refused exchange and its boxes were over.
    QVERIFY(nested && *nested);
    QCOMPARE(r.port->written().size(), 2);
    // The second frame is the nested read, code 8 with no words, sent after the refused exchange
    // had ended.
    QCOMPARE(r.port->written().at(1), EncodeFrame(8, {}));
    QVERIFY(!r.comm.busy());
    QCOMPARE(r.dialogs.shown().size(), 2); // the waiting exchange showed nothing
}

void TstLink::hexHelpers() {
    QCOMPARE(HexValue(QChar(u'7')), 7);
    QCOMPARE(HexValue(QChar(u'F')), 15);
    // HexValue maps lower-case letters and any non-hex character to 0, so only upper-case digits
    // are read as hex.
    QCOMPARE(HexValue(QChar(u'f')), 0);
    QCOMPARE(HexValue(QChar(u'G')), 0);
    QCOMPARE(HexChar(10), QStringLiteral("A"));
    // HexChar gives an empty string outside 0..15.
    QCOMPARE(HexChar(16), QString());
    QCOMPARE(HexChar(-1), QString());
}

QTEST_GUILESS_MAIN(TstLink)
#include "tst_link.moc"
