# The target `page`: joins the sources under renderer/ into the five assets in <build>/page.
find_program(ESBUILD esbuild REQUIRED)

set(PAGE_DIR ${PROJECT_BINARY_DIR}/page)
set(PAGE_ASSETS index.html style.css lib/utils.js ipc-shim.js renderer.js)
list(TRANSFORM PAGE_ASSETS PREPEND ${PAGE_DIR}/ OUTPUT_VARIABLE PAGE_FILES)
file(GLOB_RECURSE page_sources CONFIGURE_DEPENDS renderer/*)

add_custom_command(
  OUTPUT ${PAGE_FILES}
  COMMAND ${ESBUILD} style.css lib/utils.js ipc-shim.js renderer.js
          --bundle --format=iife --charset=utf8 --log-level=warning --outbase=. --outdir=${PAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -DINPUT=index.html -DOUTPUT=${PAGE_DIR}/index.html
          -P ${CMAKE_CURRENT_LIST_DIR}/join_markup.cmake
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/renderer
  DEPENDS ${page_sources} ${CMAKE_CURRENT_LIST_DIR}/join_markup.cmake
  COMMENT "Joining the page"
  VERBATIM)
add_custom_target(page ALL DEPENDS ${PAGE_FILES})
