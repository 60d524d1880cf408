/*
 * Splits the server's command line into the server's own options and the arguments handed to
 * Tango. Any listening endpoint that is not on loopback is either rewritten or refused.
 * ParseServerOptions reads the door port and token file from the environment first, so a later
 * --door-port or --token-file replaces them. It gathers the -port and -ORBendPoint values, checks
 * each one with EndpointHost and IsLoopbackHost, then appends it to tangoArgs as an -ORBendPoint
 * pair. Parsing goes on after an error, and out.error keeps the last one recorded.
 */
#include "tango/ServerOptions.h"

#include <charconv>

namespace {

constexpr const char* kBeyondLoopback = "--listen-beyond-loopback";

// Accepts only a whole decimal number from 1 to 65535. A failed parse, trailing characters such as
// "80x", or values like 0, -5 or 70000 all give nullopt.
std::optional<int> Port(const std::string& text) {
    int port = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (ec != std::errc() || ptr != text.data() + text.size() || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

} // namespace

// Without the giop:tcp: prefix the whole endpoint is returned, so IsLoopbackHost judges the full
// text. "giop:tcp:[::1]:5000" gives "::1". Otherwise the host is everything before the last colon,
// so "giop:tcp::5000" gives "".
std::string EndpointHost(const std::string& endpoint) {
    const std::string prefix = "giop:tcp:";
    if (endpoint.rfind(prefix, 0) != 0) return endpoint;
    const std::string rest = endpoint.substr(prefix.size());
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        return close == std::string::npos ? rest : rest.substr(1, close - 1);
    }
    const size_t colon = rest.rfind(':');
    return colon == std::string::npos ? rest : rest.substr(0, colon);
}

// Matching is purely textual: exactly "localhost" or "::1", or any text beginning with "127.".
bool IsLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

ServerOptions ParseServerOptions(const std::vector<std::string>& argv, const char* (*env)(const char*)) {
    ServerOptions out;
    // With no program name, tangoArgs stays empty and no default endpoint is added.
    if (argv.empty()) return out;
    out.tangoArgs.push_back(argv.front());
    // An empty variable counts as unset. The environment is read before argv so that command-line
    // options override it.
    if (const char* p = env("LASER_DOOR_PORT"); p && *p) {
        out.doorPort = Port(p);
        if (!out.doorPort) out.error = std::string("LASER_DOOR_PORT is not a port number: ") + p;
    }
    if (const char* t = env("LASER_DOOR_TOKEN_FILE"); t && *t) out.tokenFile = t;
    std::vector<std::string> endpoints;
    for (size_t k = 1; k < argv.size(); ++k) {
        const std::string& a = argv[k];
        // Consumes the next argument by advancing k, so the loop skips it. When the option comes
        // last, it records an error and leaves the option's field untouched.
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (k + 1 >= argv.size()) {
                out.error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            return argv[++k];
        };
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--door-port") {
            if (const auto v = value("--door-port")) {
                out.doorPort = Port(*v);
                if (!out.doorPort) out.error = "--door-port takes a port number, not " + *v;
            }
        } else if (a == "--token-file") {
            if (const auto v = value("--token-file")) out.tokenFile = *v;
        } else if (a == kBeyondLoopback) {
            out.beyondLoopback = true;
        } else if (a == "-port") {
            // Tango 9.3 has no -port: it would be taken as an unknown option.
            if (const auto v = value("-port")) {
                if (!Port(*v)) out.error = "-port takes a port number, not " + *v;
                endpoints.push_back("giop:tcp::" + *v);
            }
        } else if (a == "-ORBendPoint") {
            if (const auto v = value("-ORBendPoint")) endpoints.push_back(*v);
        } else {
            // Unrecognised arguments, such as the instance name or -nodb, pass through to Tango in
            // their original order.
            out.tangoArgs.push_back(a);
        }
    }
    // The default endpoint has no host, so the loopback rewrite below applies to it as well.
    if (endpoints.empty()) endpoints.push_back("giop:tcp::");
    for (std::string& e : endpoints) {
        const std::string host = EndpointHost(e);
        if (host.empty() && e.rfind("giop:tcp::", 0) == 0) {
            // No host: omniORB would listen on every interface.
            if (!out.beyondLoopback) e = "giop:tcp:127.0.0.1:" + e.substr(10);
        } else if (!IsLoopbackHost(host) && !out.beyondLoopback) {
            // An endpoint without the giop:tcp: prefix is judged on its whole text, so it is
            // refused here too unless that text looks like loopback.
            out.error = "the endpoint " + e +
                        " listens beyond this computer; anyone on that network could set the "
                        "laser's current. Add " +
                        kBeyondLoopback + " to do so knowingly";
        }
        // The host is read again after the rewrite. With the flag set, a host-less endpoint keeps
        // an empty host, so it gets this warning too.
        if (out.beyondLoopback && !IsLoopbackHost(EndpointHost(e)))
            out.notes.push_back(
                "WARNING: listening on " + e +
                " beyond loopback: without a Tango database's access "
                "control anyone on that network can set the laser's current and switch it on");
        // Every endpoint is passed on, even after an error was recorded.
        out.tangoArgs.push_back("-ORBendPoint");
        out.tangoArgs.push_back(e);
    }
    return out;
}

std::string ServerUsage(const std::string& program) {
    return "Usage: " + program +
           " INSTANCE [options] [Tango options]\n"
           "The Tango device server of the laser: class LaserController, one device, a client of the "
           "running\n"
           "laser-controller's remote door (its serial line stays the program's).\n\n"
           "  --door-port PORT        the door's port (also LASER_DOOR_PORT; else the device property\n"
           "                          DoorPort; else 5025)\n"
           "  --token-file PATH       the door's token file (also LASER_DOOR_TOKEN_FILE; else the device\n"
           "                          property TokenFile; else the program's own, as laser-controller\n"
           "                          --remote-token prints it)\n"
           "  --listen-beyond-loopback  allow an -ORBendPoint on the facility network. Without a Tango\n"
           "                          database's access control anyone on that network could then set the\n"
           "                          current\n"
           "  -ORBendPoint giop:tcp:127.0.0.1:PORT   listen there (the default host is 127.0.0.1; -port "
           "PORT\n"
           "                          is taken as this)\n"
           "  -nodb -dlist DOMAIN/FAMILY/MEMBER      run without a database (tests, a single machine)\n"
           "  -file=PATH              run with a file as the database (device properties in it)\n"
           "  --help                  this text\n";
}
