// Any bytes as a key script: the parser either gives steps the headless host can take, or
// throws BadToken for the first bad token, and then the replay tool exits 2 with a message
// that names that token. Anything else (another exception, a crash) is a fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "replay/replay.h"
#include "script/key_script.h"

namespace {

using vx::BadToken;
using vx::ScriptStep;

[[noreturn]] void fault(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "fuzz_key_script: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

// Whether a token that parses on its own may stand where it does: the header only as the
// script's first token, and one start: at most.
bool stands_well(const ScriptStep& step, bool first, bool& started) {
  if (step.kind == ScriptStep::Kind::header) return first;
  if (step.kind != ScriptStep::Kind::start) return true;
  const bool second = started;
  started = true;
  return !second;
}

// How the message shows a token: the token itself, or its first 60 characters and "...".
void check_bad_script(std::string_view script, const BadToken& bad) {
  // The token named is the first one that does not parse on its own or stands where it may not.
  std::string_view first_bad;
  bool found = false, first = true, started = false;
  for (std::string_view token : vx::split_tokens(script)) {
    try {
      found = !stands_well(vx::parse_token(token), first, started);
    } catch (const BadToken&) {
      found = true;
    }
    first = false;
    if (found) {
      first_bad = token;
      break;
    }
  }
  if (!found) fault("BadToken for a script whose tokens all parse", script);
  if (bad.token() != first_bad) fault("BadToken names another token than the first bad one");
  const std::string message = bad.what();
  if (!message.starts_with("bad token '" + vx::shown_token(first_bad) + "': "))
    fault("the message does not name the token", message);
  for (char c : message)
    if (static_cast<unsigned char>(c) < 0x20) fault("the message carries a control byte", message);

  // The tool, given the script on its command line, says the same and exits 2. A leading
  // space keeps a script that starts with '-' from being read as an option.
  const std::string argument = " " + std::string(script);
  const std::string_view args[] = {argument};
  std::ostringstream out, err;
  const int code = vx::run_replay(args, out, err);
  if (code != 2) fault("the tool's exit for a bad script is not 2", std::to_string(code));
  if (!out.str().empty()) fault("the tool wrote to stdout for a bad script", out.str());
  if (err.str() != "velixor-replay: " + message + "\n")
    fault("the tool's message is not the parser's", err.str());
}

void check_steps(std::string_view script, const std::vector<ScriptStep>& steps) {
  if (steps.size() != vx::split_tokens(script).size())
    fault("a step count that differs from the token count", script);
  for (const ScriptStep& step : steps) {
    switch (step.kind) {
      case ScriptStep::Kind::key: {
        const bool plain = step.keys.size() == 1;
        const bool extended = step.keys.size() == 2 && step.keys[0] == '\0';
        if (!plain && !extended) fault("a key that is neither one character nor extended");
        if (step.times > vx::kMaxScriptCount) fault("a key repeated beyond the cap");
        break;
      }
      case ScriptStep::Kind::text:
        if (step.times > vx::kMaxScriptCount) fault("a text repeated beyond the cap");
        break;
      case ScriptStep::Kind::idle:
        if (step.times > vx::kMaxScriptCount * vx::kMaxScriptCount) fault("idle beyond the caps");
        break;
      case ScriptStep::Kind::header:
        if (&step != &steps.front()) fault("a header after the first token", script);
        break;
      case ScriptStep::Kind::start:
      case ScriptStep::Kind::pin:
        if (!(step.seconds >= 0 && step.seconds < 86400)) fault("a time of day outside a day");
        break;
      case ScriptStep::Kind::stamp:
        if (!(step.seconds >= 0 && step.seconds < 1e9)) fault("a stamp beyond 9 digits");
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptStep> steps;
  try {
    steps = vx::parse_script(script);
  } catch (const BadToken& bad) {
    check_bad_script(script, bad);
    return 0;
  }
  check_steps(script, steps);
  return 0;
}
