# Install layout (GNUInstallDirs), desktop integration and the Debian package (CPack).
#   cmake --install build --prefix /usr            (DESTDIR=... for a staging directory)
#   cpack -G DEB (in the build directory)          or scripts/build-deb.sh
# The programs find the shipped files in ../share/quex beside their bin folder (base/UserFiles),
# so a staged or relocated installation works as well as one in /usr.
set(QUEX_APP_ID org.quex.Quex)
# The date of the release that project(VERSION) names, for the AppStream release list.
set(QUEX_RELEASE_DATE 2026-12-16)
set(QUEX_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/quex)

install(TARGETS quex quex-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Loaded by the program when the live plot is first opened (see QUEX_MODULE_FROM_BIN).
install(TARGETS quex-liveplot LIBRARY DESTINATION ${QUEX_MODULE_DESTINATION})
# The command-line tool comes with its own folder; installed whenever it is built.
if(TARGET quex-cli)
  install(TARGETS quex-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(QUEX_CLI_PROVIDES "\n    <binary>quex-cli</binary>")
else()
  set(QUEX_CLI_PROVIDES "")
endif()

# Shipped files: the texts, the parameter texts, the picture, the default settings and the help.
install(FILES
  ${PROJECT_SOURCE_DIR}/resources/QUEX-Texte.ini
  ${PROJECT_SOURCE_DIR}/resources/Par-dt.ini
  ${PROJECT_SOURCE_DIR}/resources/Par-engl.ini
  ${PROJECT_SOURCE_DIR}/resources/splash.jpg
  ${PROJECT_SOURCE_DIR}/resources/QUEX.ini
  DESTINATION ${QUEX_DATA_DESTINATION})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/help/ DESTINATION ${QUEX_DATA_DESTINATION}/help)

# Desktop integration: menu entry, AppStream metadata, icon in the hicolor theme.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${QUEX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${QUEX_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${QUEX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${QUEX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/quex.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${QUEX_APP_ID}.svg)
set(QUEX_ICON_SIZES 16 24 32 48 64 128 256)
foreach(size IN LISTS QUEX_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/quex-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${QUEX_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What Debian asks of every package's documentation: the copyright and the changelog.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The shipped texts are Windows-1252 on purpose: existing installations exchange them so.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quex)
set(QUEX_CHANGELOG ${PROJECT_BINARY_DIR}/packaging/changelog.gz) # a native package's name
add_custom_command(OUTPUT ${QUEX_CHANGELOG}
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${QUEX_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(quex-changelog ALL DEPENDS ${QUEX_CHANGELOG})
install(FILES ${QUEX_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Completion of quex-cli's commands and options in bash; it asks the tool for them.
if(TARGET quex-cli)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/quex-cli.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quex-cli)
endif()

# Manual pages, made from the programs' own --help and --version by help2man (with the
# examples and cross-references of packaging/man), so they say what the programs do. The
# programs run at build time, so not when cross-compiling, nor instrumented.
find_program(QUEX_HELP2MAN help2man)
if(QUEX_HELP2MAN AND NOT CMAKE_CROSSCOMPILING AND NOT QUEX_SANITIZE)
  set(QUEX_MAN_PAGES)
  set(QUEX_MAN_NAME_quex "commission and operate QUEX and NQUEX stepper-motor drives")
  set(QUEX_MAN_NAME_quex-cli "parameters, programs and commands of QUEX and NQUEX drives from a shell")
  set(QUEX_MAN_NAME_quex-sim "simulated QUEX and NQUEX drives on a pseudo-terminal")
  foreach(program quex quex-cli quex-sim)
    if(TARGET ${program})
      set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
      add_custom_command(OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                ${QUEX_HELP2MAN} --no-info --section=1 --name=${QUEX_MAN_NAME_${program}}
                --include=${PROJECT_SOURCE_DIR}/packaging/man/${program}.h2m --output=${page} $<TARGET_FILE:${program}>
        COMMAND gzip -9nf ${page}
        DEPENDS ${program} ${PROJECT_SOURCE_DIR}/packaging/man/${program}.h2m
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
        VERBATIM)
      list(APPEND QUEX_MAN_PAGES ${page}.gz)
    endif()
  endforeach()
  add_custom_target(quex-man-pages ALL DEPENDS ${QUEX_MAN_PAGES})
  install(FILES ${QUEX_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
elseif(NOT QUEX_HELP2MAN)
  message(STATUS "help2man not found: the manual pages are not made (scripts/install-deps.sh installs it)")
endif()

# The Debian package. dpkg-shlibdeps finds the libraries the programs link; what they load at
# run time (Qt's platform plugins) and what they use when present is declared here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KALMOR")
set(CPACK_PACKAGE_CONTACT "QUEX maintainers <maintainers@quex.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Commissioning tool for QUEX and NQUEX stepper-motor drives")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Finds the drives on RS232 or an RS485 bus, reads, edits and writes their\nparameters, writes and traces their motion programs, jogs the axis by hand\nand talks to the drive in a terminal. Includes the simulated drive quex-sim.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/out/;/\\\\.git/")
include(CPack)

if(QUEX_BUILD_TESTS)
  # A staging install, its file list, and the desktop files as the desktop's validators see them.
  set(QUEX_STAGE ${PROJECT_BINARY_DIR}/install-stage)
  add_test(NAME install_staging
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DSTAGE=${QUEX_STAGE}
            -DHAS_CLI=$<TARGET_EXISTS:quex-cli> -DHAS_MAN=$<TARGET_EXISTS:quex-man-pages>
            -DVERSION=${PROJECT_VERSION} -DAPP_ID=${QUEX_APP_ID}
            -DMODULE_DIR=${QUEX_MODULE_DESTINATION} -DMODULE_FROM_BIN=${QUEX_MODULE_FROM_BIN}
            "-DICON_SIZES=${QUEX_ICON_SIZES}" -P ${PROJECT_SOURCE_DIR}/cmake/InstallCheck.cmake)
  set_tests_properties(install_staging PROPERTIES LABELS unit FIXTURES_SETUP quex_stage RESOURCE_LOCK quex_stage)
  add_test(NAME install_desktop_files_validate
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${QUEX_STAGE} -DAPP_ID=${QUEX_APP_ID}
            -P ${PROJECT_SOURCE_DIR}/cmake/ValidateDesktopFiles.cmake)
  set_tests_properties(install_desktop_files_validate PROPERTIES LABELS unit FIXTURES_REQUIRED quex_stage
                       RESOURCE_LOCK quex_stage SKIP_REGULAR_EXPRESSION "SKIPPED:")
endif()
