// The system clipboard, as the game uses it: put a text on it (the settings' copy-id button).
// The local clipboard keeps the text for the process, where front ends and tests read it; a
// front end that reaches a real clipboard hands its writer in with SetWriter.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Platform {

class Clipboard {
public:
    static void SetText(std::string_view text);
    // The last text put on the clipboard this run.
    static const std::string& Text();
    // Also called with every text put on the clipboard; empty: none. Tests reset it.
    static void SetWriter(std::function<void(const std::string&)> writer);
    static void Reset();

private:
    static std::string& Stored();
    static std::function<void(const std::string&)>& Writer();
};

}  // namespace Platform
