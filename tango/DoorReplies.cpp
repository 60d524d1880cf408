/*
 * Takes apart the door's reply lines: snapshots, error codes, two-way words and numbers. Each
 * function stands alone with no shared state, and a line that does not match gives nullopt, never
 * a partial result.
 */
#include "tango/DoorReplies.h"

#include <charconv>

std::optional<DoorSnapshot> ParseSnapshot(const std::string& line) {
    if (line.empty() || line.rfind("ERR", 0) == 0) return std::nullopt;
    DoorSnapshot out;
    size_t from = 0;
    // Items between '|' are read in turn; a trailing '|' yields an empty item, which has no '='
    // and fails the whole line.
    while (from <= line.size()) {
        size_t end = line.find('|', from);
        if (end == std::string::npos) end = line.size();
        const std::string item = line.substr(from, end - from);
        const size_t eq = item.find('=');
        const size_t semi = item.rfind(';');
        // The name ends at the first '=' and the age starts after the last ';', so a value's text
        // may itself hold '=' or ';'.
        if (eq == std::string::npos || eq == 0 || semi == std::string::npos || semi < eq) return std::nullopt;
        const std::string age = item.substr(semi + 1);
        long long ms = 0;
        const auto [ptr, ec] = std::from_chars(age.data(), age.data() + age.size(), ms);
        if (ec != std::errc() || ptr != age.data() + age.size() || age.empty()) return std::nullopt;
        DoorValue v;
        v.text = item.substr(eq + 1, semi - eq - 1);
        // An empty text forces age -1 whatever age the door wrote, so known() is false for it.
        v.ageMs = v.text.empty() ? -1 : ms;
        out[item.substr(0, eq)] = v;
        from = end + 1;
    }
    return out;
}

std::optional<DoorError> ParseError(const std::string& line) {
    if (line.rfind("ERR ", 0) != 0) return std::nullopt;
    const std::string rest = line.substr(4);
    const size_t space = rest.find(' ');
    if (space == std::string::npos) return DoorError{rest, {}};
    return DoorError{rest.substr(0, space), rest.substr(space + 1)};
}

std::optional<bool> ParseSwitch(const std::string& text, const char* on, const char* off) {
    if (text == on) return true;
    if (text == off) return false;
    return std::nullopt;
}

std::optional<double> ParseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // from_chars, not strtod: the desktop's locale must not turn "12.40" into 12.
    const char* begin = text.data();
    // from_chars rejects a leading '+', so it is skipped: "+3000" gives 3000.
    if (*begin == '+') ++begin;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(begin, text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return v;
}
