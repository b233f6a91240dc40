/*
 * Queues arriving tokens in ReadStream, which hands out one answer per read and drops a token once
 * its last answer is used, and turns this machine's answers into tokens in AnswerWriter. Ask
 * next() before a take call: it needs a matching token at the front.
 */
#include "net/read_stream.h"

#include <algorithm>

namespace vx {
namespace {

// How many reads a step answers: its repeats, times the characters of a text; a pin one reading.
std::uint64_t answers_of(const ScriptStep& step) {
  switch (step.kind) {
    case ScriptStep::Kind::key:
    case ScriptStep::Kind::idle:
      return step.times;
    case ScriptStep::Kind::text:
      return step.times * step.keys.size();
    case ScriptStep::Kind::pin:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

bool ReadStream::add(NetSeat from, std::string_view token, std::string& why) {
  ScriptStep step;
  try {
    step = parse_token(token);
  } catch (const BadToken& e) {
    why = e.what();
    return false;
  }
  if (step.kind == ScriptStep::Kind::start) {
    if (answered_ || start_) {
      why = "a start: token comes before every answer, once";
      return false;
    }
    start_ = step.seconds;
    return true;
  }
  // used_one counts before it compares, so a token with no answers would never match and would
  // block the queue.
  if (answers_of(step) == 0) {
    why = "the token answers no read";
    return false;
  }
  answered_ = true;
  tokens_.push_back({from, std::move(step)});
  return true;
}

ReadStream::Next ReadStream::next() const {
  if (tokens_.empty()) return Next::nothing;
  return tokens_.front().step.kind == ScriptStep::Kind::pin ? Next::time : Next::key;
}

std::optional<NetSeat> ReadStream::next_seat() const {
  if (tokens_.empty()) return std::nullopt;
  return tokens_.front().from;
}

void ReadStream::used_one() {
  ++taken_;
  Entry& e = tokens_.front();
  if (++e.used == answers_of(e.step)) tokens_.pop_front();
}

Key ReadStream::take_key() {
  const Entry& e = tokens_.front();
  // Stays empty for an idle token. A text gives one character per read and starts over for each
  // repeat: ab twice answers a, b, a, b.
  Key key;
  if (e.step.kind == ScriptStep::Kind::key)
    key = e.step.keys;
  else if (e.step.kind == ScriptStep::Kind::text)
    key = Key(1, e.step.keys[e.used % e.step.keys.size()]);
  // May free the entry e refers to, so the key is built first.
  used_one();
  return key;
}

double ReadStream::take_time() {
  const double t = tokens_.front().step.seconds;
  used_one();
  return t;
}

void ReadStream::drop_token() {
  if (!tokens_.empty()) tokens_.pop_front();
}

Key AnswerWriter::key(const Key& key) {
  const std::string token = key.empty() ? std::string() : key_token(key);
  if (token.empty()) {
    ++empty_reads_;
    return {};
  }
  end_empty_reads();
  ready_.push_back(token);
  return key;
}

double AnswerWriter::time(double seconds) {
  end_empty_reads();
  const std::string text = time_of_day_text(seconds);
  ready_.push_back("time:" + text);
  // The game here gets the value parsed back from the text, so any rounding is the same on both
  // sides.
  return *parse_time_of_day(text);
}

void AnswerWriter::end_empty_reads() {
  // Split at the cap: were kMaxScriptCount 100, 250 reads would give 100, 100 and 50.
  for (; empty_reads_ > 0; empty_reads_ -= std::min(empty_reads_, kMaxScriptCount))
    ready_.push_back("idle:" + std::to_string(std::min(empty_reads_, kMaxScriptCount)));
}

std::deque<std::string> AnswerWriter::take() {
  end_empty_reads();
  std::deque<std::string> out;
  out.swap(ready_);
  return out;
}

}  // namespace vx
