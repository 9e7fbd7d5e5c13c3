# Makes the LibreOffice profile that the tests copy: cmake -D PROFILE=<folder> -P libreoffice_profile.cmake.
# The first start in a new profile restarts the program and registers the extensions; one conversion here does
# that once, so that each test's copy starts at once and finds nothing left to set up.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${PROFILE}" "${PROFILE}.run")
file(WRITE "${PROFILE}.run/blank.txt" "")
# Away from the user's own folders and desktop session, as the tests are.
set(ENV{HOME} "${PROFILE}.run")
set(ENV{DBUS_SESSION_BUS_ADDRESS} "disabled:")
execute_process(
  COMMAND soffice "-env:UserInstallation=file://${PROFILE}" --headless --convert-to pdf blank.txt
  WORKING_DIRECTORY "${PROFILE}.run"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE log
  ERROR_VARIABLE log)
if(NOT status EQUAL 0 OR NOT EXISTS "${PROFILE}.run/blank.pdf" OR NOT EXISTS "${PROFILE}/user")
  message(FATAL_ERROR "LibreOffice made no profile (${status}):\n${log}")
endif()
file(REMOVE_RECURSE "${PROFILE}.run")
