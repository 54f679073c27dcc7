# Installing the application on Linux and packaging it as a .deb (CPack).
#
# `cmake --install <build> --prefix <p>` puts the executable in <p>/bin, the desktop entry
# (named after the identifier), the icons in the hicolor theme at every size of icons/ and the
# AppStream metainfo below <p>/share. `cmake --build <build> --target package` makes the .deb;
# its dependencies come from the executable's libraries (dpkg-shlibdeps) and the debug
# information goes into a separate -dbgsym package.
#
# Everything is filled in from application.json, the single source of the identity.

string(JSON VORNAK_PKG_IDENTIFIER GET "${VORNAK_APP_JSON}" identifier)
string(JSON VORNAK_PKG_NAME GET "${VORNAK_APP_JSON}" packageName)
string(JSON VORNAK_PKG_DESCRIPTION GET "${VORNAK_APP_JSON}" description)
string(JSON VORNAK_PKG_COMPANY GET "${VORNAK_APP_JSON}" companyName)
string(JSON VORNAK_PKG_COPYRIGHT GET "${VORNAK_APP_JSON}" copyright)
set(VORNAK_PKG_EXECUTABLE vornak-pro-desktop)
set(VORNAK_PACKAGE_CONTACT "Vornak <escritorio@vornak.es>"
    CACHE STRING "Maintainer of the .deb (name and address)")

include(GNUInstallDirs)

# The release date in the metadata and the changelog: SOURCE_DATE_EPOCH when the builder sets
# one, else the date of the commit, so that two builds of one commit write the same files.
set(release_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(release_epoch STREQUAL "")
  execute_process(COMMAND git log -1 --format=%ct
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_failed ERROR_QUIET)
  if(git_failed OR release_epoch STREQUAL "")
    set(release_epoch 0)
  endif()
endif()
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${release_epoch}")
string(TIMESTAMP VORNAK_PKG_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP VORNAK_PKG_RELEASE_YEAR "%Y" UTC)
string(TIMESTAMP VORNAK_PKG_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")

set(pkg_dir ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/desktop-entry.in
               ${pkg_dir}/${VORNAK_PKG_IDENTIFIER}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/metainfo.xml.in
               ${pkg_dir}/${VORNAK_PKG_IDENTIFIER}.metainfo.xml @ONLY)

install(TARGETS vornak-pro-desktop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${pkg_dir}/${VORNAK_PKG_IDENTIFIER}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg_dir}/${VORNAK_PKG_IDENTIFIER}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Every PNG of the icon list goes to the hicolor folder of its pixel size; "@2x" files are the
# doubled size of their name's folder (128x128@2). The size is read from the PNG itself.
string(JSON icon_count LENGTH "${VORNAK_APP_JSON}" icons)
math(EXPR last_icon "${icon_count} - 1")
set(icon_dirs "")
foreach(i RANGE ${last_icon})
  string(JSON icon GET "${VORNAK_APP_JSON}" icons ${i})
  if(NOT icon MATCHES "\\.png$")
    continue()
  endif()
  set(icon_path ${PROJECT_SOURCE_DIR}/${icon})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${icon_path})
  file(READ ${icon_path} ihdr OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${ihdr}" 0 8 width_hex)
  string(SUBSTRING "${ihdr}" 8 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT width EQUAL height)
    message(FATAL_ERROR "${icon}: the icon theme takes square icons only (${width}x${height})")
  endif()
  if(icon MATCHES "@2x\\.png$")
    math(EXPR half "${width} / 2")
    set(icon_dir "${half}x${half}@2")
  else()
    set(icon_dir "${width}x${width}")
  endif()
  if(icon_dir IN_LIST icon_dirs)
    message(FATAL_ERROR "${icon}: a second icon for hicolor/${icon_dir}")
  endif()
  list(APPEND icon_dirs ${icon_dir})
  install(FILES ${icon_path} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${icon_dir}/apps
          RENAME ${VORNAK_PKG_IDENTIFIER}.png)
endforeach()

# Debian's documentation files: the copyright notice and the changelog (compressed without a
# name or time stamp, so that it is the same on every build).
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/copyright.in ${pkg_dir}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/changelog.in ${pkg_dir}/changelog @ONLY)
execute_process(COMMAND gzip -n -9 -c ${pkg_dir}/changelog
                OUTPUT_FILE ${pkg_dir}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${pkg_dir}/copyright ${pkg_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${VORNAK_PKG_NAME})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VORNAK_PKG_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${VORNAK_PKG_COMPANY})
set(CPACK_PACKAGE_CONTACT "${VORNAK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VORNAK_PKG_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${VORNAK_PKG_NAME})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The dbgsym package takes the debug information; the executable in the .deb is stripped.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vornak.es/)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Opens the Vornak business dashboard in a window of its own on the desktop;\naddresses outside the service open in the default browser.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Spell checking in the page uses Debian's Spanish and English dictionaries.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-es, hunspell-en-us")
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_THREADS 0)
include(CPack)
