/*
 * Turns a controller command code into a short readable name by binary search over a table kept in
 * ascending code order. A code missing from the table yields the generic text "command N" with the
 * number itself.
 */
#include "link/CommandNames.h"

#include <algorithm>
#include <iterator>

namespace {
struct Named {
    int code;
    const char* name;
};
// In code order.
constexpr Named kNames[] = {
    {0, "pump diodes"},
    {1, "shutter"},
    {2, "Q-switch"},
    {3, "keypad lock"},
    {4, "motor-screen mode"},
    {7, "reset"},
    {8, "read status"},
    {9, "set current"},
    {10, "read set current"},
    {11, "read measured current"},
    {12, "set maximum current"},
    {13, "read maximum current"},
    {14, "read diode voltage"},
    {16, "set power"},
    {17, "read set power"},
    {18, "read measured power"},
    {19, "read power monitors"},
    {24, "set repetition rate"},
    {25, "read repetition rate"},
    {26, "set off time"},
    {27, "read off time"},
    {32, "regulation mode"},
    {35, "FPS"},
    {37, "twin pulse"},
    {38, "trigger source"},
    {39, "gate"},
    {40, "read pulse status"},
    {86, "set energy"},
    {87, "read energy"},
    {88, "load FPS set"},
    {89, "read FPS set"},
    {93, "set burst cycles"},
    {94, "write burst entry"},
    {95, "read burst entry"},
    {96, "motor clockwise"},
    {97, "motor counter-clockwise"},
    {98, "read motor index"},
    {99, "set motor index"},
    {100, "read motor busy"},
    {101, "store X position"},
    {102, "store Y position"},
    {103, "store beam position"},
    {104, "read X position"},
    {105, "read Y position"},
    {106, "read beam position"},
    {107, "move crystal"},
    {108, "move beam separation"},
    {109, "read crystal position"},
    {110, "read beam position"},
    {112, "set attenuation"},
    {113, "read attenuation"},
    {115, "set energy share"},
    {116, "read energy share"},
    {117, "set twin delays"},
    {118, "set twin off times"},
    {119, "read twin delays"},
    {120, "read twin off times"},
    {121, "read faults"},
    {123, "set temperatures"},
    {124, "read temperature settings"},
    {125, "read temperatures"},
    {126, "write memory"},
    {127, "read memory"},
};
} // namespace

QString CommandName(int code) {
    // lower_bound relies on kNames staying sorted by code; it returns the first entry whose code
    // is not below the one asked, e.g. code 5 lands on {7, "reset"}.
    const auto it = std::lower_bound(std::begin(kNames), std::end(kNames), code,
                                     [](const Named& n, int c) { return n.code < c; });
    // The equality check rejects that near miss (7 is not 5), and end() covers codes above 127, so
    // both fall through.
    if (it != std::end(kNames) && it->code == code) return QString::fromLatin1(it->name);
    // E.g. 5 gives "command 5".
    return QStringLiteral("command %1").arg(code);
}
