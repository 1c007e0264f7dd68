# cmake --install into a scratch prefix: the program, its launcher, the pack,
# the icons, the metainfo, the manual and the menu entry land in their places, and the launcher makes
# the player's data folder with the pack in it.
set(prefix "${WORKDIR}/prefix")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(file bin/kestrelune bin/kestrelune-launch share/kestrelune/orvalde.dat
             share/applications/kestrelune.desktop share/metainfo/io.github.kestrelune.kestrelune.metainfo.xml
             share/icons/hicolor/32x32/apps/kestrelune.png share/icons/hicolor/48x48/apps/kestrelune.png
             share/icons/hicolor/64x64/apps/kestrelune.png share/icons/hicolor/128x128/apps/kestrelune.png
             share/icons/hicolor/256x256/apps/kestrelune.png share/icons/hicolor/scalable/apps/kestrelune.svg
             share/man/man6/kestrelune.6.gz share/man/man6/kestrelune-launch.6.gz)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(READ "${prefix}/share/applications/kestrelune.desktop" entry)
if(NOT entry MATCHES "\nExec=kestrelune-launch\n" OR NOT entry MATCHES "\nIcon=kestrelune\n")
  message(FATAL_ERROR "desktop entry does not start the launcher with the icon:\n${entry}")
endif()

# The launcher, from elsewhere, with no data folder yet.
set(data "${WORKDIR}/xdg")
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${data} "${prefix}/bin/kestrelune-launch" --version
                WORKING_DIRECTORY "${WORKDIR}" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^kestrelune ")
  message(FATAL_ERROR "launcher --version: ${rc} ${out}")
endif()
if(NOT IS_DIRECTORY "${data}/kestrelune" OR NOT EXISTS "${data}/kestrelune/orvalde.dat")
  message(FATAL_ERROR "the launcher did not make ${data}/kestrelune with the pack in it")
endif()
file(SHA256 "${data}/kestrelune/orvalde.dat" linked)
file(SHA256 "${prefix}/share/kestrelune/orvalde.dat" installed)
if(NOT linked STREQUAL installed)
  message(FATAL_ERROR "the data folder's pack is not the installed one")
endif()
# Without XDG_DATA_HOME: HOME/.local/share/kestrelune.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME HOME=${WORKDIR}/home
                        "${prefix}/bin/kestrelune-launch" --version RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0 OR NOT EXISTS "${WORKDIR}/home/.local/share/kestrelune/orvalde.dat")
  message(FATAL_ERROR "the launcher did not use ~/.local/share/kestrelune (${rc})")
endif()

# The launcher in the build tree is executable and finds the pack beside the program.
execute_process(COMMAND test -x "${BUILD}/kestrelune-launch" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${BUILD}/kestrelune-launch is not executable")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORKDIR}/build-tree "${BUILD}/kestrelune-launch" --version
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(SHA256 "${BUILD}/orvalde.dat" built)
if(NOT rc EQUAL 0 OR NOT EXISTS "${WORKDIR}/build-tree/kestrelune/orvalde.dat")
  message(FATAL_ERROR "the build tree's launcher did not run the game with the pack (${rc}): ${out}${err}")
endif()
file(SHA256 "${WORKDIR}/build-tree/kestrelune/orvalde.dat" linked)
if(NOT linked STREQUAL built)
  message(FATAL_ERROR "the build tree's launcher linked another pack")
endif()

# Failures a player starting from the menu never sees on a terminal: the game
# says them, naming what the launcher could not do, and ends with status 1.
function(expect_launch name pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy
                          SDL_AUDIODRIVER=dummy TMPDIR=${WORKDIR} ${ARGN} "${prefix}/bin/kestrelune-launch"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "${name}: exit status ${rc}, expected 1\n${out}${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: output does not match '${pattern}':\n${out}${err}")
  endif()
  if("${out}${err}" MATCHES "through the\ninstalled launcher")
    message(FATAL_ERROR "${name}: the player is sent to the launcher they used:\n${out}${err}")
  endif()
endfunction()
# A data folder where the link cannot be made (read-only: root writes anyway,
# so an ln that fails as there stands in for it).
file(MAKE_DIRECTORY "${WORKDIR}/fake-bin" "${WORKDIR}/readonly/kestrelune")
file(WRITE "${WORKDIR}/fake-bin/ln" "#!/bin/sh\necho \"ln: failed to create symbolic link: Read-only file system\" >&2\nexit 1\n")
execute_process(COMMAND chmod +x "${WORKDIR}/fake-bin/ln")
expect_launch("read-only data folder"
  "was not found:\nthe launcher cannot link the installed pack .* into it \\(ln: failed to create symbolic link: Read-only file system\\)"
  XDG_DATA_HOME=${WORKDIR}/readonly "PATH=${WORKDIR}/fake-bin:$ENV{PATH}")
# A data folder that cannot be made (a file stands where it must go).
file(WRITE "${WORKDIR}/not-a-folder" "")
expect_launch("no data folder" "the launcher cannot create the data folder ${WORKDIR}/not-a-folder/kestrelune"
  XDG_DATA_HOME=${WORKDIR}/not-a-folder)
# The installed pack gone: the link is there but leads nowhere.
file(MAKE_DIRECTORY "${WORKDIR}/gone")
file(RENAME "${prefix}/share/kestrelune/orvalde.dat" "${WORKDIR}/gone/orvalde.dat")
expect_launch("installed pack gone" "install the game again" XDG_DATA_HOME=${data})
file(REMOVE_RECURSE "${WORKDIR}")
