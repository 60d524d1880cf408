// The ".Mem" memory image file: any bytes at all. An accepted image is
// whole words of upper-case hex digits that fit the memory, and the line the
// program writes for it reads back as the same image; a refusal says why.

#include "fuzz/FuzzSupport.h"
#include "shell/Memoryaccess.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzApp();
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const Memoryaccess::Image image = Memoryaccess::ParseImage(content);
    if (!image.fault.isEmpty()) return 0;
    const QString& t = image.text;
    if (t.isEmpty() || t.size() > Memoryaccess::ImageDigits || t.size() % 4 != 0) std::abort();
    for (QChar c : t)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) std::abort();
    const Memoryaccess::Image back = Memoryaccess::ParseImage('"' + t.toLatin1() + "\"\r\n");
    if (!back.fault.isEmpty() || back.text != t) std::abort();
    return 0;
}
