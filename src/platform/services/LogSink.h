// Where log lines go. The game logs through Dbg; the app points the sink at a file in the data
// directory (and stderr with --verbose); tests capture it. The default writes to stderr.
#pragma once

#include <functional>
#include <string_view>

namespace Platform {

class LogSink {
public:
    using Writer = std::function<void(std::string_view line)>;

    // Writes one line (without its line end) to the current writer.
    static void Write(std::string_view line);
    // Replaces the writer; an empty function restores the stderr default.
    static void SetWriter(Writer writer);

private:
    static Writer& Current();
};

}  // namespace Platform
