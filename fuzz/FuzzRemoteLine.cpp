// A remote control line: any bytes a client may send. Each line parses to one
// kind; a parameter line reaches the interpreter as exactly one keyword and
// value pair with the keyword the parser saw, a number there being a plain
// decimal; every reply is one line.

#include "fuzz/FuzzSupport.h"
#include "programs/ModValue.h"
#include "remote/RemoteLine.h"

namespace {

void checkOneLine(const QByteArray& reply) {
    if (reply.isEmpty() || !reply.endsWith('\n')) std::abort();
    if (reply.indexOf('\n') != reply.size() - 1 || reply.contains('\r')) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzApp();
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    // The server cuts at line feeds and drops a carriage return before one.
    for (QByteArray raw : input.split('\n')) {
        if (raw.endsWith('\r')) raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        const RemoteLine parsed = ParseRemoteLine(line);
        switch (parsed.kind) {
        case RemoteLine::Invalid:
            if (parsed.error.isEmpty()) std::abort(); // a refusal says why
            checkOneLine(ReplyBytes(ErrorReply(QStringLiteral("syntax"), parsed.error)));
            break;
        case RemoteLine::Query:
            if (!line.trimmed().endsWith(u'?')) std::abort();
            break;
        case RemoteLine::Auth:
        case RemoteLine::Units:
        case RemoteLine::Command:
        case RemoteLine::Client:
            break;
        case RemoteLine::Setting: {
            const QVector<ParamToken> tokens = ParameterTokens(parsed.text);
            // Keyword, value and the closing empty token: one setting, nothing else.
            if (tokens.size() != 3 || !IsParameterKeyword(tokens[0].text) || tokens[1].text.isEmpty())
                std::abort();
            if (tokens[0].text != parsed.text.left(parsed.text.indexOf(u'=')).trimmed()) std::abort();
            // What the editor's reading would take for another number never gets through.
            if (TakesNumber(parsed.keyword) &&
                (!IsPlainDecimal(parsed.value) || tokens[1].text != parsed.value))
                std::abort();
            break;
        }
        }
        checkOneLine(ReplyBytes(line));
    }
    return 0;
}
