# Runs velixor-replay as other suites do and checks its exit codes and the last line of stdout.
# Usage: cmake -DREPLAY=<velixor-replay> -DWORK=<scratch folder> -P end_to_end_test.cmake

function(replay expected_code)
  execute_process(COMMAND ${REPLAY} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT code STREQUAL expected_code)
    message(FATAL_ERROR "velixor-replay ${ARGN}: exit ${code}, expected ${expected_code}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_last_line ending)
  if(NOT out MATCHES "(^|\n)ended: ${ending} [0-9]+\\.[0-9][0-9][0-9]\n$")
    message(FATAL_ERROR "expected 'ended: ${ending} <seconds>' as the last line, got:\n${out}")
  endif()
endfunction()

file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/names.keys "Space \"ANA\" Enter # first player\n\"BETO\" Enter\n")

replay(0 --keys ${WORK}/names.keys --png ${WORK}/screen.png --text ${WORK}/screen.txt
       --state ${WORK}/state.json --tones ${WORK}/tones.txt idle:10)
expect_last_line(script)
foreach(f screen.png screen.txt state.json tones.txt)
  if(NOT EXISTS ${WORK}/${f})
    message(FATAL_ERROR "${f} was not written")
  endif()
endforeach()

replay(0 Space "\" \"" Enter)
expect_last_line(program)

replay(3 --max-polls 5 idle:50)
expect_last_line(max-polls)

replay(2 Space Entr)
if(NOT err MATCHES "bad token 'Entr'")
  message(FATAL_ERROR "the bad token is not named: ${err}")
endif()
