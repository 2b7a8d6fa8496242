# Writes OUTPUT, a C++ source holding the files given in FILES (a list
# separated by "|") as the page the web front end serves.
string(REPLACE "|" ";" files "${FILES}")
set(body "")
set(table "")
set(index 0)
foreach(file ${files})
  get_filename_component(name ${file} NAME)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body "const char file${index}[] = {${bytes} 0};\n")
  string(APPEND table "    {\"${name}\", {file${index}, sizeof file${index} - 1}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}
"// Made by frontends/web/embed_page.cmake from frontends/web/page/.\n"
"#include \"frontends/web/page_files.h\"\n\n"
"namespace kora::web {\n\nnamespace {\n${body}\n"
"const PageFile files[] = {\n${table}};\n\n}  // namespace\n\n"
"std::span<const PageFile> pageFiles() { return files; }\n\n}  // namespace kora::web\n")
