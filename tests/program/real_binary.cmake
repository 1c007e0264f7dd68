# The game program itself, with no display: its answers to --help and
# --version, and the start-up failures it must report with a non-zero status.
find_program(ZIP zip REQUIRED)
set(dir "${WORKDIR}")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}")

# The video driver of each run: SDL's dummy one unless a case says otherwise.
set(video SDL_VIDEODRIVER=dummy)
function(expect_run name expect_rc pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${video}
                          SDL_AUDIODRIVER=dummy "${GAME}" ${ARGN}
                  WORKING_DIRECTORY "${dir}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 30)
  if(NOT rc STREQUAL "${expect_rc}")
    message(FATAL_ERROR "${name}: exit status ${rc}, expected ${expect_rc}\n${out}${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: output does not match '${pattern}':\n${out}${err}")
  endif()
endfunction()

expect_run("--help" 0 "Usage: kestrelune" --help)
expect_run("--version" 0 "^kestrelune [0-9]+\\.[0-9]+\\.[0-9]+\n$" --version)
expect_run("unknown option" 2 "unknown option --fly" --fly)

expect_run("no pack" 1 "Kestrelune cannot start: The resource pack orvalde.dat in .* was not found")
if(NOT EXISTS "${dir}/kestrelune.log")
  message(FATAL_ERROR "no pack: nothing written to kestrelune.log")
endif()

file(WRITE "${dir}/readme.txt" "a pack entry long enough to be read whole")
execute_process(COMMAND "${ZIP}" -q -P wrongpassword orvalde.dat readme.txt WORKING_DIRECTORY "${dir}")
expect_run("wrong password" 1 "does not belong to this build of the game")

file(REMOVE "${dir}/orvalde.dat")
execute_process(COMMAND "${ZIP}" -q -P "${PASSWORD}" orvalde.dat readme.txt WORKING_DIRECTORY "${dir}")
file(READ "${dir}/orvalde.dat" bytes HEX)
string(LENGTH "${bytes}" hex_length)
math(EXPR cut "${hex_length} - 40")
string(SUBSTRING "${bytes}" 0 ${cut} bytes)
file(REMOVE "${dir}/orvalde.dat")
# Hex back to bytes, through a file of escapes the shell-free way.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${bytes}")
execute_process(COMMAND printf "${escaped}" OUTPUT_FILE "${dir}/orvalde.dat")
expect_run("truncated pack" 1 "is damaged or cut short")

# A good pack, but no display able to give OpenGL 3.3.
file(REMOVE "${dir}/orvalde.dat")
execute_process(COMMAND "${ZIP}" -q -P "${PASSWORD}" orvalde.dat readme.txt WORKING_DIRECTORY "${dir}")
expect_run("no OpenGL" 1 "could not be opened with OpenGL 3.3")

# No display at all, and no driver named: SDL falls back to a driver that
# shows nothing, which the game refuses instead of playing unseen. A display
# name that leads nowhere, and even an offscreen driver asked for by name, the same.
set(video --unset=SDL_VIDEODRIVER)
expect_run("no display" 1 "video driver shows nothing.*could not be opened with OpenGL 3.3")
set(video --unset=SDL_VIDEODRIVER DISPLAY=:4090 WAYLAND_DISPLAY=kestrelune-test-nowhere)
expect_run("display that does not answer" 1 "video driver shows nothing.*could not be opened with OpenGL 3.3")
set(video SDL_VIDEODRIVER=offscreen)
expect_run("offscreen named" 1 "asks for SDL.s \"offscreen\" video driver, which shows nothing.*could not be opened with OpenGL 3.3")
file(REMOVE_RECURSE "${dir}")
