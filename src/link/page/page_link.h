// The page's connection to an online game's server: the browser's own WebSocket, through
// page_link.js. Messages arrive on the browser's event loop and wait there until the game takes
// them; a wait hands the processor to the browser, as every wait of the page's game does.
#pragma once

#include <optional>
#include <string>

#include "net/online_hello.h"
#include "net/online_transport.h"

namespace vx {

class PageLink : public OnlineTransport {
 public:
  // Opens the connection to `url` (ws:// or wss://); a URL the browser refuses closes it at once,
  // with the browser's reason.
  explicit PageLink(const std::string& url);
  ~PageLink() override;
  PageLink(const PageLink&) = delete;
  PageLink& operator=(const PageLink&) = delete;

  void send(const std::string& line) override;
  std::optional<std::string> receive() override;
  void wait(double seconds) override;
  bool closed() override;
  std::string close_reason() override;
};

// What the page's online script shows of the game, outside the game's picture.
// The seat's key is kept by the page for this room, so that a reload takes the seat back.
void page_welcome(const Welcome& welcome);
// The key kept for room `code`; "" when none is.
std::string page_kept_key(const std::string& code);
// The line in the page's bar, and whether the button that hands the missing ship to the
// computer is offered.
void page_status(const std::string& text, bool can_hand_over);
// The online game has ended; `text` says why, in Portuguese.
void page_online_ended(const std::string& text);

}  // namespace vx
