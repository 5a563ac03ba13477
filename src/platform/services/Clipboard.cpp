/*
 * Keeps one text for the whole process and passes each new one to a writer, if one is set.
 */
#include "platform/services/Clipboard.h"

namespace Platform {

std::string& Clipboard::Stored() {
    static std::string text;
    return text;
}

std::function<void(const std::string&)>& Clipboard::Writer() {
    static std::function<void(const std::string&)> writer;
    return writer;
}

void Clipboard::SetText(std::string_view text) {
    Stored() = std::string(text);
    if (Writer()) {
        // The text is stored first, so Text() already returns the new one while the writer runs.
        Writer()(Stored());
    }
}

const std::string& Clipboard::Text() {
    return Stored();
}

void Clipboard::SetWriter(std::function<void(const std::string&)> writer) {
    Writer() = std::move(writer);
}

void Clipboard::Reset() {
    Stored().clear();
    Writer() = {};
}

}  // namespace Platform
