/*
 * Turns the way run_game stops, by exception or plain return, into a RunEnd and its name.
 */
#include "script/run.h"

#include "host/headless/headless_host.h"
#include "shell/run_game.h"

namespace vx {

const char* run_end_name(RunEnd end) {
  switch (end) {
    case RunEnd::script:
      return "script";
    case RunEnd::program:
      return "program";
    case RunEnd::max_polls:
      return "max-polls";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

RunEnd run_to_end(Game& g) {
  try {
    run_game(g);
  } catch (const ScriptEnded&) {
    return RunEnd::script;
  } catch (const PollLimitReached&) {
    return RunEnd::max_polls;
  } catch (const WindowClosed&) {
  }
  // A closed window falls through to here and counts as a normal return.
  return RunEnd::program;
}

}  // namespace vx
