# Installs the build into a staging directory as a package would (prefix /usr, DESTDIR) and
# checks what lands where: every file the installation needs is there, nothing goes outside
# the standard folders, and the staged program runs and names its version.
#   cmake -DBUILD_DIR=... -DSTAGE=... -DHAS_CLI=0|1 -DHAS_MAN=0|1 -DVERSION=... -DAPP_ID=... -DICON_SIZES=...
#         -DMODULE_DIR=lib/.../quex -DMODULE_FROM_BIN=../lib/.../quex -P InstallCheck.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${STAGE}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}\n${err}")
endif()

set(expected
  usr/bin/quex
  usr/bin/quex-sim
  usr/share/quex/QUEX-Texte.ini
  usr/share/quex/Par-dt.ini
  usr/share/quex/Par-engl.ini
  usr/share/quex/splash.jpg
  usr/share/quex/QUEX.ini
  usr/share/quex/help/QUEX_HILFE_2008.html
  usr/share/quex/help/QUEX_HELP_2008.html
  usr/share/applications/${APP_ID}.desktop
  usr/share/metainfo/${APP_ID}.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg
  usr/share/doc/quex/README.md
  usr/share/doc/quex/copyright
  usr/share/doc/quex/changelog.gz
  usr/${MODULE_DIR}/libquex-liveplot.so)
foreach(size IN LISTS ICON_SIZES)
  list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
if(HAS_CLI)
  list(APPEND expected usr/bin/quex-cli usr/share/bash-completion/completions/quex-cli)
endif()
if(HAS_MAN)
  list(APPEND expected usr/share/man/man1/quex.1.gz usr/share/man/man1/quex-sim.1.gz)
  if(HAS_CLI)
    list(APPEND expected usr/share/man/man1/quex-cli.1.gz)
  endif()
endif()

file(GLOB_RECURSE installed RELATIVE "${STAGE}" "${STAGE}/*")
set(problems "")
foreach(f IN LISTS expected)
  if(NOT f IN_LIST installed)
    string(APPEND problems "missing: ${f}\n")
  endif()
endforeach()
# Programs only under bin, the program's modules in their folder, everything else under share:
# nothing in /etc, /var or the home.
foreach(f IN LISTS installed)
  if(f MATCHES "^usr/${MODULE_DIR}/")
    if(NOT f STREQUAL "usr/${MODULE_DIR}/libquex-liveplot.so")
      string(APPEND problems "unexpected module: ${f}\n")
    endif()
  elseif(f MATCHES "^usr/bin/")
    if(NOT f MATCHES "^usr/bin/quex(-sim|-cli)?$")
      string(APPEND problems "unexpected program: ${f}\n")
    endif()
  elseif(NOT f MATCHES "^usr/share/(quex|applications|metainfo|icons/hicolor|doc/quex|man/man1|bash-completion/completions|lintian/overrides)/")
    string(APPEND problems "outside the standard folders: ${f}\n")
  endif()
endforeach()
foreach(program quex quex-sim)
  if(EXISTS "${STAGE}/usr/bin/${program}" AND NOT IS_DIRECTORY "${STAGE}/usr/bin/${program}")
    file(READ "${STAGE}/usr/bin/${program}" head LIMIT 4 HEX)
    if(NOT head STREQUAL "7f454c46")
      string(APPEND problems "not a program: usr/bin/${program}\n")
    endif()
  endif()
endforeach()

# The program finds the module from its own folder.
if(NOT EXISTS "${STAGE}/usr/bin/${MODULE_FROM_BIN}/libquex-liveplot.so")
  string(APPEND problems "the program would not find its module at usr/bin/${MODULE_FROM_BIN}\n")
endif()

# The staged program starts without a display and names the project's version.
execute_process(COMMAND ${STAGE}/usr/bin/quex --version
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "quex ${VERSION}\n")
  string(APPEND problems "quex --version gave ${rc}: '${out}' ${err}\n")
endif()

if(problems)
  list(JOIN installed "\n  " listing)
  message(FATAL_ERROR "${problems}Installed:\n  ${listing}")
endif()
list(LENGTH installed count)
message(STATUS "staged install under ${STAGE}: ${count} files as expected")
