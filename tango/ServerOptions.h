#pragma once
// The server's own command line, taken out before Tango sees the rest.
// Tango has no access control without a database, so the server listens on
// loopback unless told otherwise in so many words.

#include <optional>
#include <string>
#include <vector>

struct ServerOptions {
    std::vector<std::string> tangoArgs;   // for Tango::Util::init, program name first
    std::optional<int> doorPort;          // --door-port or LASER_DOOR_PORT
    std::optional<std::string> tokenFile; // --token-file or LASER_DOOR_TOKEN_FILE
    bool help = false;
    bool beyondLoopback = false;
    std::vector<std::string> notes; // said on standard error at start
    std::string error;              // set: refuse to start, saying this
};

// argv as given; env looks a variable up (nullptr when unset).
ServerOptions ParseServerOptions(const std::vector<std::string>& argv, const char* (*env)(const char*));

// "giop:tcp:HOST:PORT" -> HOST ("" when the endpoint names none).
std::string EndpointHost(const std::string& endpoint);
bool IsLoopbackHost(const std::string& host);

std::string ServerUsage(const std::string& program);
