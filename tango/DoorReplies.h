#pragma once
// The door's replies as this server reads them. Every format the server
// relies on is taken apart here and nowhere else, so a change in the door is
// a change in this file.

#include <map>
#include <optional>
#include <string>

// One value of a snapshot: its text as the door writes it with UNITS OFF, and
// its age. A value the program never read has an empty text and age -1.
struct DoorValue {
    std::string text;
    long long ageMs = -1;
    bool known() const { return ageMs >= 0 && !text.empty(); }
};

using DoorSnapshot = std::map<std::string, DoorValue>;

// "Current=12.40;130|Rep Rate=1000;2100|...": name up to the first '=', age
// after the last ';'. Anything else (an ERR line, a door without the query,
// a torn line) gives nullopt.
std::optional<DoorSnapshot> ParseSnapshot(const std::string& line);

// "ERR <code> <text>": the code and the text; nullopt for any other reply.
struct DoorError {
    std::string code;
    std::string text;
};
std::optional<DoorError> ParseError(const std::string& line);

// The words the door answers for the two-way values ("ON"/"OFF", "P"/"I",
// "EXT"/"INT", "Remote"/"Dual"): true for the first, false for the second,
// nullopt for anything else.
std::optional<bool> ParseSwitch(const std::string& text, const char* on, const char* off);

// A decimal as the door writes it ("12.40", "-1", "3000"); nullopt when the
// text is not wholly a number.
std::optional<double> ParseNumber(const std::string& text);
