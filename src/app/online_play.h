// An online game in the window: the connection to the server, the seat it gives, the seat's key
// kept for a rejoin, and the recording every online client keeps.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/options.h"
#include "link/websocket_link.h"
#include "net/online_hello.h"

namespace vx {

// The server --online uses when --server is not given. Starting one inside the game (a LAN
// game) is to come; until then the game says it connects here.
std::string default_server_url();

// Where the client keeps its files: $XDG_STATE_HOME/velixor, else ~/.local/state/velixor;
// empty when neither is set. Made (mode 0700) when `make` is given.
std::string online_state_dir(bool make);

// The key of a seat taken in room `code`, kept in a file of mode 0600 named by the code (which
// must be a room's code); "" when none is kept.
std::string kept_seat_key(const std::string& code);
void keep_seat_key(const std::string& code, const std::string& key, std::ostream& err);

struct OnlineStart {
  std::unique_ptr<WebSocketLink> link;
  Welcome welcome;
  bool created = false;
};

// Connects and is given a seat; nullopt with `error` in one line when it cannot.
std::optional<OnlineStart> start_online(const Options& o, std::string& error);

// The recording's path when --record is not given: a new file in the state folder.
std::string default_online_recording(const std::string& code);

}  // namespace vx
