# The Windows installer (NSIS): build/windows/<package>-<version>-setup.exe, made from the
# application's executable, the runtime-setup helper and packaging/windows/installer.nsi, with
# the identity from application.json. `make sign-windows` signs the executable and installer.

find_program(VORNAK_MAKENSIS makensis REQUIRED)

# The step decides "installed and new enough" with the program's own runtime search, and
# starts like the program: DLLs loaded by name come from the system folder only. It imports
# only known DLLs; the HTTP, trust and certificate libraries are loaded from the system folder
# by full path when needed (no import libraries for them here).
set(runtime_search ${PROJECT_SOURCE_DIR}/shell/src/platform/windows)
function(vornak_runtime_setup target)
  add_executable(${target} ${PROJECT_SOURCE_DIR}/packaging/windows/runtime_setup.cpp
                           ${runtime_search}/runtime_choice.cpp
                           ${runtime_search}/runtime_sources.cpp
                           ${runtime_search}/process_start.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/shell/src)
  target_compile_options(${target} PRIVATE -municode)
  target_link_options(${target} PRIVATE -municode)
  target_link_libraries(${target} PRIVATE advapi32 ole32 shell32 vornak_windows_executable)
  vornak_warnings(${target})
endfunction()
vornak_runtime_setup(runtime-setup)

foreach(key productName version companyName copyright identifier packageName)
  string(JSON value GET "${VORNAK_APP_JSON}" ${key})
  if(value MATCHES "[\"$`\r\n]")
    message(FATAL_ERROR "application.json: ${key} must not contain quotes, $ or line breaks")
  endif()
  set(installer_${key} "${value}")
endforeach()
# The name of the object the running program holds, as the program makes it from the identifier.
string(REGEX REPLACE "[^A-Za-z0-9._-]" "_" installer_instance "${installer_identifier}.instance")
# Cached so that scripts/sign-windows.sh finds the installer of this version in the build folder.
set(VORNAK_INSTALLER
    ${PROJECT_BINARY_DIR}/${installer_packageName}-${installer_version}-setup.exe
    CACHE INTERNAL "the installer this build makes")
set(installer_script ${PROJECT_SOURCE_DIR}/packaging/windows/installer.nsi)
set(installer_icon ${PROJECT_SOURCE_DIR}/icons/icon.ico)

function(vornak_installer output helper)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${VORNAK_MAKENSIS} -V2 -INPUTCHARSET UTF8
            "-DPRODUCT=${installer_productName}" "-DVERSION=${installer_version}"
            "-DVERSION4=${installer_version}.0" "-DCOMPANY=${installer_companyName}"
            "-DCOPYRIGHT=${installer_copyright}" "-DIDENTIFIER=${installer_identifier}"
            "-DINSTANCE=${installer_instance}"
            "-DEXE=$<TARGET_FILE:vornak-pro-desktop>" "-DEXE_NAME=vornak-pro-desktop.exe"
            "-DICON=${installer_icon}" "-DRUNTIME_SETUP=$<TARGET_FILE:${helper}>"
            "-DOUTFILE=${output}" ${installer_script}
    DEPENDS vornak-pro-desktop ${helper} ${installer_script} ${installer_icon}
            ${PROJECT_SOURCE_DIR}/application.json
    COMMENT "Making the installer ${output}"
    VERBATIM)
endfunction()
vornak_installer(${VORNAK_INSTALLER} runtime-setup)
add_custom_target(installer ALL DEPENDS ${VORNAK_INSTALLER})

# The installer under Wine (label windows): silently into a throwaway prefix, and its WebView2
# step against a stand-in for the download host, in private namespaces (root).
if(VORNAK_TESTS)
  # The tests sign their bootstrapper with a root of their own, which this helper alone (never
  # the installer's) also takes for Microsoft's, when the environment names it; the installer
  # the tests run carries it.
  vornak_runtime_setup(runtime-setup-tests)
  target_compile_definitions(runtime-setup-tests PRIVATE VORNAK_RUNTIME_SETUP_TESTS_ROOT)
  set(tests_installer ${PROJECT_BINARY_DIR}/tests/packaging/installer-for-tests-setup.exe)
  vornak_installer(${tests_installer} runtime-setup-tests)
  add_custom_target(installer-for-tests ALL DEPENDS ${tests_installer})
  add_executable(fake_bootstrapper ${PROJECT_SOURCE_DIR}/tests/packaging/fake_bootstrapper.cpp)
  target_compile_options(fake_bootstrapper PRIVATE -municode)
  target_link_options(fake_bootstrapper PRIVATE -municode)
  vornak_warnings(fake_bootstrapper)
  add_executable(user_data_holder ${PROJECT_SOURCE_DIR}/tests/packaging/user_data_holder.cpp)
  target_compile_options(user_data_holder PRIVATE -municode)
  target_link_options(user_data_holder PRIVATE -municode)
  vornak_warnings(user_data_holder)
  add_library(planted_library SHARED ${PROJECT_SOURCE_DIR}/tests/packaging/planted_library.cpp)
  set_target_properties(planted_library PROPERTIES PREFIX "")
  target_link_options(planted_library PRIVATE -static -static-libgcc -static-libstdc++)
  vornak_warnings(planted_library)

  add_test(NAME windows_installer
           COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/run-in-namespace.sh /usr/bin/python3 -m pytest
                   -q -p no:cacheprovider ${PROJECT_SOURCE_DIR}/tests/packaging/test_windows_installer.py)
  # Its Wine prefix, display and network are its own, as each Wine test's are: it runs beside
  # the others. It is among the longest and starts first.
  set_tests_properties(windows_installer PROPERTIES
    LABELS windows TIMEOUT 1200 COST 500
    ENVIRONMENT "VORNAK_INSTALLER=${tests_installer};VORNAK_SHIPPED_RUNTIME_SETUP=$<TARGET_FILE:runtime-setup>;VORNAK_FAKE_BOOTSTRAPPER=$<TARGET_FILE:fake_bootstrapper>;VORNAK_RUNTIME_SETUP=$<TARGET_FILE:runtime-setup-tests>;VORNAK_PLANTED_LIBRARY=$<TARGET_FILE:planted_library>;VORNAK_USER_DATA_HOLDER=$<TARGET_FILE:user_data_holder>;VORNAK_READ_DIALOG=$<TARGET_FILE:windows_read_dialog>;PYTHONDONTWRITEBYTECODE=1")
endif()

# A second clean build in another folder, compared byte for byte with this one.
if(VORNAK_TESTS)
  add_test(NAME windows_reproducible
           COMMAND /usr/bin/python3 -m pytest -q -p no:cacheprovider
                   ${PROJECT_SOURCE_DIR}/tests/packaging/test_reproducible.py)
  set_tests_properties(windows_reproducible PROPERTIES
    LABELS windows TIMEOUT 1800
    ENVIRONMENT "VORNAK_SOURCE_DIR=${PROJECT_SOURCE_DIR};VORNAK_BUILD_DIR=${PROJECT_BINARY_DIR};VORNAK_PLATFORM=windows;PYTHONDONTWRITEBYTECODE=1")
endif()

# Signing with a throwaway certificate.
if(VORNAK_TESTS)
  add_test(NAME windows_signing
           COMMAND /usr/bin/python3 -m pytest -q -p no:cacheprovider
                   ${PROJECT_SOURCE_DIR}/tests/packaging/test_signing.py)
  set_tests_properties(windows_signing PROPERTIES
    LABELS windows
    ENVIRONMENT "VORNAK_SOURCE_DIR=${PROJECT_SOURCE_DIR};VORNAK_BUILD_DIR=${PROJECT_BINARY_DIR};VORNAK_INSTALLER=${VORNAK_INSTALLER};PYTHONDONTWRITEBYTECODE=1")
endif()
