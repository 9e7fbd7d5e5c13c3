# tallydesk_library(FOLDER [PUBLIC ...] [PRIVATE ...]): the library made of src/FOLDER and what it links.
function(tallydesk_library folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS src/${folder}/*.cpp)
  add_library(${folder} STATIC ${sources})
  set_target_properties(${folder} PROPERTIES OUTPUT_NAME tallydesk_${folder})
  target_include_directories(${folder} PUBLIC src ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${folder} ${ARGN})
  tallydesk_embed_texts(${folder})
endfunction()

# Turns the files of src/FOLDER/texts into the header "FOLDER/texts.h": `draft_prompt.txt` becomes
# `texts::draft_prompt_txt`, a string_view of the file's bytes without its final line break.
function(tallydesk_embed_texts folder)
  file(GLOB files CONFIGURE_DEPENDS src/${folder}/texts/*)
  if(NOT files)
    return()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})

  set(header "#pragma once\n#include <string_view>\nnamespace texts {\ninline namespace of_${folder} {\n")
  string(APPEND header "using namespace std::string_view_literals;\n")
  foreach(file IN LISTS files)
    cmake_path(GET file FILENAME name)
    string(MAKE_C_IDENTIFIER ${name} name)
    file(READ ${file} content)
    string(REGEX REPLACE "\n$" "" content "${content}")
    string(APPEND header "inline constexpr auto ${name} = R\"embedded(${content})embedded\"sv;\n")
  endforeach()

  set(path ${PROJECT_BINARY_DIR}/generated/${folder}/texts.h)
  file(WRITE ${path}.new "${header}}\n}\n")
  file(COPY_FILE ${path}.new ${path} ONLY_IF_DIFFERENT)
endfunction()
