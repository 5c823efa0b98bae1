# Installs the build into a fresh prefix, then plays the installed example
# game with the installed player, headless, and checks the installed files.
# Usage: cmake -DBUILD=... -DWORK=... -P check_install.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
                OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
set(p ${WORK}/prefix)
foreach(f bin/qsplay bin/qstool share/larkspire/demo/demo.qsf share/larkspire/demo/demo.qst
          share/larkspire/demo/sounds.ini share/man/man6/qsplay.6 share/man/man1/qstool.1
          share/applications/org.larkspire.Larkspire.desktop share/metainfo/org.larkspire.Larkspire.metainfo.xml
          share/icons/hicolor/256x256/apps/larkspire.png share/bash-completion/completions/qsplay
          share/bash-completion/completions/qstool)
  if(NOT EXISTS ${p}/${f})
    message(FATAL_ERROR "${f} was not installed")
  endif()
endforeach()
file(READ ${p}/share/applications/org.larkspire.Larkspire.desktop desktop)
if(NOT desktop MATCHES "Exec=qsplay ${p}/share/larkspire/demo\n")
  message(FATAL_ERROR "the desktop entry does not start the installed game:\n${desktop}")
endif()

# The installed game folder is read-only, as under /usr/share.
file(CHMOD_RECURSE ${p}/share/larkspire DIRECTORY_PERMISSIONS OWNER_READ OWNER_EXECUTE FILE_PERMISSIONS OWNER_READ)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 XDG_DATA_HOME=${WORK}/data
          ${p}/bin/qsplay --headless --ticks 200 --screenshot 200:${WORK}/menu.png ${p}/share/larkspire/demo
  RESULT_VARIABLE rc ERROR_VARIABLE err)
file(CHMOD_RECURSE ${p}/share/larkspire DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/menu.png)
  message(FATAL_ERROR "the installed player did not play the installed game (${rc}):\n${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "the installed game warned:\n${err}")
endif()
execute_process(COMMAND ${p}/bin/qstool --version OUTPUT_VARIABLE version RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT version MATCHES "^qstool ")
  message(FATAL_ERROR "the installed qstool does not run (${rc})")
endif()

find_program(DESKTOP_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
foreach(tool DESKTOP_VALIDATE APPSTREAMCLI)
  if(NOT ${tool})
    message(FATAL_ERROR "${tool} is missing (scripts/setup.sh installs it)")
  endif()
endforeach()
execute_process(COMMAND ${DESKTOP_VALIDATE} ${p}/share/applications/org.larkspire.Larkspire.desktop
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "desktop entry: ${out}")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${p}/share/metainfo/org.larkspire.Larkspire.metainfo.xml
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "metainfo: ${out}")
endif()
file(REMOVE_RECURSE ${WORK})
