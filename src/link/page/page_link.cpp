#include "link/page/page_link.h"

#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdlib>

extern "C" {
// The page's one connection, in page_link.js.
void vx_link_open(const char* url);
void vx_link_send(const char* line);
// The next message received, as a string the caller frees; null when none is waiting.
char* vx_link_receive();
// Whether a message is waiting or the connection has closed.
int vx_link_ready();
int vx_link_closed();
// Why the connection closed, as a string the caller frees.
char* vx_link_close_reason();
void vx_link_close();
void vx_online_welcome(int seat, const char* code, const char* key);
char* vx_online_kept_key(const char* code);
void vx_online_status(const char* text, int can_hand_over);
void vx_online_ended(const char* text);
}

namespace vx {
namespace {

std::string taken(char* text) {
  std::string out = text != nullptr ? text : "";
  std::free(text);  // NOLINT(cppcoreguidelines-no-malloc): the page's library allocates it
  return out;
}

}  // namespace

PageLink::PageLink(const std::string& url) {
  vx_link_open(url.c_str());
}

PageLink::~PageLink() {
  vx_link_close();
}

void PageLink::send(const std::string& line) {
  vx_link_send(line.c_str());
}

std::optional<std::string> PageLink::receive() {
  char* line = vx_link_receive();
  if (line == nullptr) return std::nullopt;
  return taken(line);
}

void PageLink::wait(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The browser delivers the socket's messages only while the game has given it the processor.
  do {
    if (vx_link_ready() != 0) return;
    emscripten_sleep(1);
  } while (std::chrono::steady_clock::now() < until);
}

bool PageLink::closed() {
  return vx_link_closed() != 0;
}

std::string PageLink::close_reason() {
  return taken(vx_link_close_reason());
}

}  // namespace vx

namespace vx {

void page_welcome(const Welcome& welcome) {
  vx_online_welcome(static_cast<int>(welcome.seat), welcome.code.c_str(), welcome.seat_key.c_str());
}

std::string page_kept_key(const std::string& code) {
  return taken(vx_online_kept_key(code.c_str()));
}

void page_status(const std::string& text, bool can_hand_over) {
  vx_online_status(text.c_str(), can_hand_over ? 1 : 0);
}

void page_online_ended(const std::string& text) {
  vx_online_ended(text.c_str());
}

}  // namespace vx
