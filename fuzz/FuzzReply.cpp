// The exchange's handling of what comes back over the line: any characters at
// all, as the answer to a reading command and to a setting command. Nothing
// may crash, read out of bounds or report success for a reply that is not
// exactly the frame that was due.
//
// Input: byte 0 picks the expected word count (0..31), byte 1 the command
// code; the rest is what the line delivers.

#include "fuzz/FuzzSupport.h"
#include "link/FrameCodec.h"
#include "link/ModComm.h"
#include "platform/ScriptedDialogs.h"
#include "tests/fixture/Exchange.h"
#include "tests/fixture/ScriptedPort.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzApp();
    if (size < 2) return 0;
    const int words = data[0] % (MaxFrameWords + 1);
    const int code = data[1] % 128;
    const QByteArray line(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    ScriptedDialogs dialogs;
    ModComm comm(dialogs);
    comm.setTimeoutMs(0);
    auto port = std::make_unique<ScriptedPort>();
    ScriptedPort* raw = port.get();
    comm.setPort(std::move(port));

    raw->queueReply(line);
    fixture::Send(comm, 0, code, {}, {});
    const ReplyTable table = fixture::ReadReply(comm, words, code + 128);
    if (comm.CommOk()) {
        // Success only for the one frame that was due, digit for digit.
        QVector<quint16> w;
        for (int i = 0; i < words; ++i)
            w.append(quint16(table[i]));
        if (!line.startsWith(EncodeFrame(code + 128, w).chopped(1))) std::abort();
    }

    raw->queueReply(line);
    fixture::Send(comm, 0, code, {}, {});
    fixture::WaitAck(comm, code);
    if (comm.CommOk() && !line.startsWith(EncodeAck(code, 0).left(12))) std::abort();
    return 0;
}
