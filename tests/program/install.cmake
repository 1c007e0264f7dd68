# cmake --install into a scratch prefix: the program, its launcher, the pack,
# the icons, the metainfo, the manual and the menu entry land in their places, and the launcher makes
# the player's data folder with the pack in it.
set(prefix "${WORKDIR}/prefix")
file(REMOVE_RECURSE "${WORKDIR}")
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
file(REMOVE_RECURSE "${WORKDIR}")
