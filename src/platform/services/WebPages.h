// Opening an external web address (the settings' contact, terms, privacy and community links).
// A phone hands the address to its browser; here the opener is the front end's (it shows the
// address), and the last address opened is kept for the front end and the tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Platform {

class WebPages {
public:
    static void Open(std::string_view url);
    // The last address opened this run; empty when none.
    static const std::string& LastOpened();
    // Called with every address opened; empty: none. Tests reset it.
    static void SetOpener(std::function<void(const std::string&)> opener);
    static void Reset();

private:
    static std::string& Last();
    static std::function<void(const std::string&)>& Opener();
};

}  // namespace Platform
