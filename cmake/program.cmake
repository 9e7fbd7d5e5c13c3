# The program: the shell with the page and the icon compiled in, and what `cmake --install` puts in place.
find_program(BROTLI brotli REQUIRED)

set(embedded ${PROJECT_BINARY_DIR}/generated/shell/embedded.cpp)
set(icon ${PROJECT_SOURCE_DIR}/icons/icon.png)
add_custom_command(
  OUTPUT ${embedded}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${embedded} -DPAGE_DIR=${PAGE_DIR} "-DASSETS=${PAGE_ASSETS}" -DICON=${icon}
          -DBROTLI=${BROTLI} -P ${CMAKE_CURRENT_LIST_DIR}/embed_files.cmake
  DEPENDS page ${PAGE_FILES} ${icon} ${CMAKE_CURRENT_LIST_DIR}/embed_files.cmake
  COMMENT "Embedding the page"
  VERBATIM)
target_sources(shell PRIVATE ${embedded})

add_executable(tallydesk src/main.cpp)
target_link_libraries(tallydesk PRIVATE shell)

set(app_id ai.velmont.mallang)
install(TARGETS tallydesk)
install(FILES icons/${app_id}.desktop DESTINATION share/applications)
install(FILES icons/icon.png DESTINATION share/icons/hicolor/256x256/apps RENAME ${app_id}.png)
install(FILES icons/icon.svg DESTINATION share/icons/hicolor/scalable/apps RENAME ${app_id}.svg)
