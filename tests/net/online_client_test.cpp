// Online clients on the headless host, joined by a relay in memory that passes each seat's
// tokens to the other as the server would: the game they play must be the very game of the
// recording, each seat's answers sent in tokens that never span a hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/digest.h"
#include "host/forwarding_host.h"
#include "host/headless/headless_host.h"
#include "net/online_client.h"
#include "net/online_host.h"
#include "platform/platform.h"
#include "script/key_script.h"
#include "script/run.h"

namespace vx {
namespace {

const std::filesystem::path kRecording =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "replay" / "data" /
    "whole_game_recorded.keys";

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using Tagged = std::pair<NetSeat, std::string>;  // a token and the seat that sent it

// One answer per entry: an idle:N is N empty reads, so two streams that split empty reads
// differently compare equal, and a token sent under the wrong seat does not.
std::vector<Tagged> answers_of(const std::vector<Tagged>& tokens) {
  std::vector<Tagged> answers;
  for (const auto& [seat, token] : tokens) {
    const ScriptStep step = parse_token(token);
    if (step.kind == ScriptStep::Kind::idle)
      answers.insert(answers.end(), step.times, {seat, ""});
    else if (step.kind != ScriptStep::Kind::start)
      answers.emplace_back(seat, token);
  }
  return answers;
}

// The recording played alone, every answer tagged with the seat that owns its read.
struct Split {
  std::optional<double> start;
  std::vector<Tagged> stream;
  std::uint64_t digest = 0;
};

class Tagger : public ForwardingHost, public KeySource {
 public:
  explicit Tagger(Host& inner) : ForwardingHost(inner) {}
  Game* g = nullptr;
  std::vector<Tagged> stream;
  NetSeat seat() const {
    return owner(g->waiting_in, g->s) == Seat::right ? NetSeat::right : NetSeat::left;
  }
  void add(NetSeat s, const std::string& token) {
    if (!stream.empty() && stream.back().first == s && token.starts_with("idle:") &&
        stream.back().second.starts_with("idle:"))
      stream.back().second = "idle:" + std::to_string(parse_token(stream.back().second).times +
                                                      parse_token(token).times);
    else
      stream.emplace_back(s, token);
  }
  Key read(Keyboard& keyboard) override {
    Key key = keyboard.read_player();
    add(seat(), key.empty() ? "idle:1" : key_token(key));
    return key;
  }
  double time_of_day() override {
    const double t = inner().time_of_day();
    add(seat(), "time:" + time_of_day_text(t));
    return t;
  }
};

void script_into(HeadlessHost& host, const std::vector<ScriptStep>& steps,
                 std::optional<double>* start = nullptr) {
  for (const ScriptStep& step : steps) {
    if (step.kind == ScriptStep::Kind::start) {
      host.set_start_of_day(step.seconds);
      if (start) *start = step.seconds;
    } else {
      add_to_script(host, step);
    }
  }
}

Split split_recording() {
  Split split;
  auto host = std::make_unique<HeadlessHost>();
  script_into(*host, parse_script(slurp(kRecording)), &split.start);
  Tagger tagger(*host);
  auto platform = std::make_unique<Platform>(tagger);
  auto game = std::make_unique<Game>(*platform);
  tagger.g = game.get();
  platform->keyboard.set_source(&tagger);
  EXPECT_EQ(run_to_end(*game), RunEnd::script);
  split.stream = std::move(tagger.stream);
  split.digest = game_digest(*game);
  return split;
}

const Split& recording() {
  static const Split split = split_recording();
  return split;
}

// What the relay was told: every seat's tokens in the order they came, and digests.
struct Relayed {
  std::vector<Tagged> tokens;
  std::map<NetSeat, std::vector<std::string>> digests;
  std::vector<std::string> others;  // computer, leave, ...
};

// Two ends of a relay in memory. A seat's token goes to the other seat; a leave tells the other.
class Relay {
 public:
  class End : public OnlineTransport {
   public:
    End(Relay& relay, NetSeat seat) : relay_(relay), seat_(seat) {}
    void send(const std::string& line) override { relay_.from(seat_, line); }
    std::optional<std::string> receive() override {
      std::lock_guard lock(relay_.mutex_);
      if (inbox_.empty()) return std::nullopt;
      std::string line = std::move(inbox_.front());
      inbox_.pop_front();
      return line;
    }
    void wait(double seconds) override {
      std::unique_lock lock(relay_.mutex_);
      relay_.arrived_.wait_for(lock, std::chrono::duration<double>(seconds),
                               [&] { return !inbox_.empty() || closed_; });
    }
    bool closed() override {
      std::lock_guard lock(relay_.mutex_);
      return closed_ && inbox_.empty();
    }
    std::string close_reason() override { return closed_ ? "closed by the test" : ""; }
    void deliver(std::string line) {
      std::lock_guard lock(relay_.mutex_);
      inbox_.push_back(std::move(line));
      relay_.arrived_.notify_all();
    }
    void close() {
      std::lock_guard lock(relay_.mutex_);
      closed_ = true;
      relay_.arrived_.notify_all();
    }

   private:
    friend class Relay;
    Relay& relay_;
    NetSeat seat_;
    std::deque<std::string> inbox_;
    bool closed_ = false;
  };

  End left{*this, NetSeat::left}, right{*this, NetSeat::right};

  Relayed relayed() {
    std::lock_guard lock(mutex_);
    return log_;
  }

 private:
  void from(NetSeat seat, const std::string& line) {
    std::string error;
    const std::optional<ClientMessage> m = read_client_message(line, error);
    ASSERT_TRUE(m) << error << ": " << line;
    End& other = seat == NetSeat::left ? right : left;
    std::unique_lock lock(mutex_);
    if (m->kind == ClientMessage::Kind::token) {
      log_.tokens.emplace_back(m->seat, m->token);
    } else if (m->kind == ClientMessage::Kind::digest) {
      log_.digests[seat].push_back(line);
      return;
    } else {
      log_.others.push_back(std::string(seat_word(seat)) + ": " + line);
    }
    lock.unlock();
    if (m->kind == ClientMessage::Kind::token) {
      ServerMessage relayed;
      relayed.kind = ServerMessage::Kind::token;
      relayed.seat = m->seat;
      relayed.token = m->token;
      other.deliver(write_message(relayed));
    } else if (m->kind == ClientMessage::Kind::leave) {
      other.deliver("peer " + std::string(seat_word(seat)) + " left");
    }
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  Relayed log_;
};

OnlineSetup setup(NetSeat seat, bool catching_up = false, std::optional<double> start = {}) {
  OnlineSetup o;
  o.seat = seat;
  o.code = "T3ST";
  o.catching_up = catching_up;
  o.start_of_day = start;
  return o;
}

// A client's game on the headless host, its own seat's answers scripted.
struct ClientGame {
  ClientGame(OnlineTransport& link, OnlineSetup setup, const std::vector<ScriptStep>& own,
             bool keys_wait_for_own_reads = true)
      : host(std::make_unique<HeadlessHost>()),
        online_host(*host),
        platform(std::make_unique<Platform>(online_host)),
        game(std::make_unique<Game>(*platform)) {
    script_into(*host, own);
    setup.keys_wait_for_own_reads = keys_wait_for_own_reads;
    setup.human_pace = false;
    setup.give_up_seconds = 20;
    client = std::make_unique<OnlineClient>(*game, online_host, link, setup, err);
  }
  // Plays to the end of its script or of the online game; the reason, when the game ended it.
  std::string run() {
    std::string ended;
    try {
      run_to_end(*game);
    } catch (const OnlineEnded& e) {
      // An empty reason has been told already: the last line said is the reason.
      ended = e.why;
      if (ended.empty()) {
        const std::string told = err.str();
        const std::size_t end = told.find_last_not_of('\n');
        const std::size_t start = told.rfind('\n', end);
        ended = told.substr(
            start == std::string::npos ? 0 : start + 1,
            end == std::string::npos ? 0 : end - (start == std::string::npos ? 0 : start + 1) + 1);
      }
      if (ended.empty()) ended = "(ended without a reason)";
    }
    client->leave();
    return ended;
  }
  std::unique_ptr<HeadlessHost> host;
  OnlineHost online_host;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<Game> game;
  std::ostringstream err;
  std::unique_ptr<OnlineClient> client;
};

std::vector<ScriptStep> own_steps(NetSeat seat) {
  std::vector<ScriptStep> steps;
  for (const auto& [from, token] : recording().stream)
    if (from == seat) steps.push_back(parse_token(token));
  return steps;
}

TEST(OnlineClient, TwoClientsPlayTheRecordingToItsVeryEnd) {
  const Split& expected = recording();
  ASSERT_TRUE(expected.start);
  Relay relay;
  ClientGame left(relay.left, setup(NetSeat::left, false, expected.start),
                  own_steps(NetSeat::left));
  ClientGame right(relay.right, setup(NetSeat::right, true), own_steps(NetSeat::right));
  relay.right.deliver("live");
  std::string left_end, right_end;
  std::thread left_thread([&] { left_end = left.run(); });
  std::thread right_thread([&] { right_end = right.run(); });
  left_thread.join();
  right_thread.join();

  EXPECT_EQ(game_digest(*left.game), expected.digest) << left_end << left.err.str();
  EXPECT_EQ(game_digest(*right.game), expected.digest) << right_end << right.err.str();
  // The seat whose script ended first left; the other was told and ended at the same read.
  EXPECT_TRUE(left_end.empty() != right_end.empty()) << left_end << " / " << right_end;
  EXPECT_NE((left_end + right_end).find("player has left the game"), std::string::npos);

  const Relayed relayed = relay.relayed();
  ASSERT_FALSE(relayed.tokens.empty());
  EXPECT_EQ(relayed.tokens.front().second.rfind("start:", 0), 0u);
  // Every answer under the seat that owns its read, in the game's order: no token spans a
  // hand-over.
  EXPECT_EQ(answers_of(relayed.tokens), answers_of(expected.stream));
  // Both sent the same digest at every turn start.
  ASSERT_FALSE(relayed.digests.at(NetSeat::left).empty());
  EXPECT_EQ(relayed.digests.at(NetSeat::left), relayed.digests.at(NetSeat::right));
}

// A fake connection that keeps what is sent and has a fixed list of lines to give.
class Script : public OnlineTransport {
 public:
  std::vector<std::string> sent;
  std::deque<std::string> incoming;
  bool close_when_empty = false;
  int close_after_waits = 0;  // 0: never
  int waits = 0;
  void send(const std::string& line) override { sent.push_back(line); }
  std::optional<std::string> receive() override {
    if (incoming.empty()) return std::nullopt;
    std::string line = std::move(incoming.front());
    incoming.pop_front();
    return line;
  }
  void wait(double) override {
    if (++waits == close_after_waits) close_when_empty = true;
  }
  bool closed() override { return close_when_empty && incoming.empty(); }
  std::string close_reason() override { return "reset by peer"; }
};

std::vector<ScriptStep> steps(std::string_view script) {
  return parse_script(script);
}

TEST(OnlineClient, EmptyReadsGoOutAtMostATenthOfASecondApart) {
  Script link;
  // The title is the creator's: 1000 empty reads there, a millisecond each.
  ClientGame left(link, setup(NetSeat::left), steps("idle:1000"));
  left.run();
  std::uint64_t reads = 0;
  std::size_t idle_tokens = 0;
  for (const std::string& line : link.sent) {
    if (!line.starts_with("tok left idle:")) continue;
    const std::uint64_t n = parse_token(line.substr(9)).times;
    EXPECT_LE(n, 101u) << line;
    reads += n;
    ++idle_tokens;
  }
  EXPECT_EQ(reads, 1000u);
  EXPECT_GE(idle_tokens, 9u);
  EXPECT_EQ(link.sent.back(), "leave");
}

TEST(OnlineClient, CatchingUpShowsNothingAndEndsAtTheRecordingsPicture) {
  const Split& expected = recording();
  Script link;
  for (const auto& [seat, token] : expected.stream)
    link.incoming.push_back("tok " + std::string(seat_word(seat)) + " " + token);
  link.incoming.push_back("live");
  link.incoming.push_back("peer left left");
  link.incoming.push_back("peer right left");
  ClientGame watcher(link, setup(NetSeat::watcher, true), {});
  std::vector<std::string> titles;
  watcher.client->on_status = [&](const std::string& title) { titles.push_back(title); };
  const std::string ended = watcher.run();
  EXPECT_NE(ended.find("player has left"), std::string::npos) << ended;
  EXPECT_EQ(game_digest(*watcher.game), expected.digest);
  // Not a tone reached the host while the game caught up, and the watcher sent nothing.
  EXPECT_TRUE(watcher.host->sound_log().empty());
  EXPECT_TRUE(link.sent.empty());
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.front(), "VELIXOR — sala T3ST — assistindo — alcançando a partida");
}

TEST(OnlineClient, ARoomClosedAfterTheGameIsPlayedToWhereItEnded) {
  const Split& expected = recording();
  Script link;
  for (const auto& [seat, token] : expected.stream)
    link.incoming.push_back("tok " + std::string(seat_word(seat)) + " " + token);
  link.incoming.insert(link.incoming.end(),
                       {"live", "peer left left", "peer right left", "bye the room is closed"});
  ClientGame watcher(link, setup(NetSeat::watcher, true), {});
  EXPECT_NE(watcher.run().find("player has left"), std::string::npos);
  EXPECT_EQ(game_digest(*watcher.game), expected.digest);
}

TEST(OnlineClient, TheTitleNamesOnlyAPlayerWhoIsMissing) {
  struct Case {
    NetSeat seat;
    std::vector<std::string> incoming;
    std::string own;
    std::string title;  // while the game waits for the other seat
  };
  const Case cases[] = {
      {NetSeat::left,
       {},
       R"(Space "ANA" Enter)",
       "VELIXOR — sala T3ST — aguardando o jogador da direita"},
      {NetSeat::right, {"live"}, "", "VELIXOR — sala T3ST"},
      {NetSeat::right,
       {"live", "peer left dropped"},
       "",
       "VELIXOR — sala T3ST — o jogador da esquerda caiu há 0:00"},
      {NetSeat::watcher, {"live"}, "", "VELIXOR — sala T3ST — assistindo"},
  };
  for (const Case& c : cases) {
    Script link;
    link.incoming.assign(c.incoming.begin(), c.incoming.end());
    // The connection closes in the first wait, so the last title is the wait's.
    link.close_after_waits = 1;
    ClientGame game(link, setup(c.seat, c.seat != NetSeat::left), steps(c.own));
    std::string last;
    game.client->on_status = [&](const std::string& title) { last = title; };
    game.run();
    EXPECT_EQ(last, c.title);
  }
}

// Every read's outcome, as the game saw it.
struct SeenKeys : KeyObserver {
  std::vector<Key> keys;
  void key_read(const Key& key) override { keys.push_back(key); }
};

TEST(OnlineClient, F10NeverReachesTheGameAndHandsAMissingShipToTheComputer) {
  Script link;
  link.incoming = {"peer right dropped"};
  // F10 at the left's own read is dropped; while the right is missing, 130 s of waiting and
  // F10 again hand the right ship to the computer, which then types its name.
  ClientGame left(link, setup(NetSeat::left),
                  steps(R"(F10 Space "ANA" Enter idle:130000 F10 idle:100)"), false);
  SeenKeys seen;
  left.platform->keyboard.set_observer(&seen);
  left.run();
  for (const Key& key : seen.keys) EXPECT_NE(key, kHandOverKey);
  const auto computer = std::find(link.sent.begin(), link.sent.end(), "computer right");
  ASSERT_NE(computer, link.sent.end());
  EXPECT_TRUE(std::any_of(computer, link.sent.end(),
                          [](const std::string& line) { return line.starts_with("tok right "); }));
  EXPECT_NE(left.err.str().find("the computer officer plays the right ship"), std::string::npos);
  EXPECT_EQ(left.client->player(NetSeat::right), SeatPlayer::computer);
}

TEST(OnlineClient, TheServersFaultsEndTheGameInOneLine) {
  struct Case {
    std::vector<std::string> incoming;
    bool closes;
    std::string why;
  };
  const Case cases[] = {
      {{"desync 3"}, false, "differ at turn start 3"},
      {{"bye shutting down"}, false, "the server has gone away: shutting down"},
      {{}, true, "the connection to the server has ended: reset by peer"},
      {{"tok left nosuchkey"}, false, "cannot play"},
      {{"what now"}, false, "cannot read"},
  };
  for (const Case& c : cases) {
    Script link;
    link.incoming.assign(c.incoming.begin(), c.incoming.end());
    link.close_when_empty = c.closes;
    ClientGame right(link, setup(NetSeat::right), steps("idle:10"));
    EXPECT_NE(right.run().find(c.why), std::string::npos) << c.why;
  }
}

TEST(OnlineClient, WhatWasRelayedBeforeTheServersByeIsStillPlayed) {
  Script link;
  // The other seat's last answers and the server's bye can come in one go, as when the other
  // seat's key ends the game: the answers are played before the game ends.
  link.incoming = {"tok left Space", R"(tok left "A")", "bye the game has ended"};
  ClientGame right(link, setup(NetSeat::right), steps("idle:10"));
  SeenKeys seen;
  right.platform->keyboard.set_observer(&seen);
  EXPECT_NE(right.run().find("the server has gone away: the game has ended"), std::string::npos);
  std::erase(seen.keys, Key());
  EXPECT_EQ(seen.keys, (std::vector<Key>{Key(" "), Key("A")}));
}

}  // namespace
}  // namespace vx
