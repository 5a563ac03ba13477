/*
 * Hands each log line to the installed writer, or to stderr with a line end while none is set; the
 * writer lives in one function-local static.
 */
#include "platform/services/LogSink.h"

#include <cstdio>

namespace Platform {

LogSink::Writer& LogSink::Current() {
    static Writer writer;
    return writer;
}

void LogSink::Write(std::string_view line) {
    const Writer& writer = Current();
    if (writer) {
        writer(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

void LogSink::SetWriter(Writer writer) {
    Current() = std::move(writer);
}

}  // namespace Platform
