# Zips the generated files named in manifest.txt into the pack, encrypted with
# the pack password. Fixed timestamps and -X keep the stored entries the same
# from build to build; the encryption header itself is salted by zip.
file(STRINGS ${ASSET_DIR}/manifest.txt names ENCODING UTF-8)
set(present)
foreach(name IN LISTS names)
  if(EXISTS "${ASSET_DIR}/${name}")
    list(APPEND present "${name}")
  else()
    message(STATUS "pack: ${name} was not generated")
  endif()
endforeach()
execute_process(COMMAND env TZ=UTC touch -d "2020-01-01 00:00:00" ${present}
  WORKING_DIRECTORY ${ASSET_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pack: touch failed")
endif()
file(REMOVE ${PACK})
execute_process(COMMAND env TZ=UTC ${ZIP} -X -q -D -P ${PASSWORD} ${PACK} ${present}
  WORKING_DIRECTORY ${ASSET_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pack: zip failed (${rc})")
endif()
