# Script: writes INPUT to OUTPUT with every `<!-- include PATH -->` replaced by the file at PATH, which is
# relative to the working directory and may include further files.
file(READ ${INPUT} markup)
while(markup MATCHES "<!-- include ([^ ]+) -->")
  file(READ ${CMAKE_MATCH_1} fragment)
  string(REPLACE "${CMAKE_MATCH_0}" "${fragment}" markup "${markup}")
endwhile()
file(WRITE ${OUTPUT} "${markup}")
