# Script: writes OUTPUT, the source behind src/shell/embedded.h, from the ASSETS in PAGE_DIR and the ICON.

function(bytes_literal file result)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  set(${result} "\"${escaped}\"sv" PARENT_SCOPE)
endfunction()

foreach(asset IN LISTS ASSETS)
  execute_process(COMMAND ${BROTLI} --force --quality=9 --output=${OUTPUT}.br ${PAGE_DIR}/${asset}
                  COMMAND_ERROR_IS_FATAL ANY)
  bytes_literal(${OUTPUT}.br compressed)
  string(APPEND entries "{\"/${asset}\", ${compressed}},\n")
endforeach()
file(REMOVE ${OUTPUT}.br)
bytes_literal(${ICON} icon)

file(WRITE ${OUTPUT} "#include \"shell/embedded.h\"
namespace shell::embedded {
using namespace std::string_view_literals;
constexpr Asset ENTRIES[] = {\n${entries}};
const std::span<const Asset> ASSETS = ENTRIES;
const std::string_view ICON_PNG = ${icon};
}
")
