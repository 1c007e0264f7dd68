# The game with the real resource pack, in a window, through the title and a
# stage played by the runner's pilot: every picture, sound and font of the
# pack loaded and used as the game uses them. In a sanitizer build this is the
# run that shows leaks and memory faults with the real data (the recorded
# replays run in an empty folder and never load it): the program must end with
# status 0, no sanitizer report and no resource the log calls missing or damaged.
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
file(CREATE_LINK "${PACK}" "${WORKDIR}/orvalde.dat" SYMBOLIC)
execute_process(
  COMMAND "${TOOL}" --workdir "${WORKDIR}" --backend sdl --frames ${FRAMES} --seed 11 --input "${INPUT}"
          --stage ${STAGE} --pilot --keep-lives --state --screenshot ${FRAMES}:${WORKDIR}/last.png
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 1200)
set(log "")
if(EXISTS "${WORKDIR}/kestrelune.log")
  file(READ "${WORKDIR}/kestrelune.log" log)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run ended with status ${rc}\n${err}\nlog:\n${log}")
endif()
if(err MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "a sanitizer spoke:\n${err}")
endif()
if(log MATCHES "left out|damaged|not found|cannot")
  message(FATAL_ERROR "the real pack did not load whole:\n${log}")
endif()
if(NOT out MATCHES "(^|\n)StageNumber=${STAGE}\n" OR NOT out MATCHES "(^|\n)GameMode=10\n")
  message(FATAL_ERROR "the run did not reach stage ${STAGE} in play:\n${out}")
endif()
if(NOT EXISTS "${WORKDIR}/last.png")
  message(FATAL_ERROR "no screenshot of the last frame:\n${err}")
endif()
file(REMOVE_RECURSE "${WORKDIR}")
