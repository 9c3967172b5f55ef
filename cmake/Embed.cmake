# Builds files into the program: a generated source file pulls each one in with the
# assembler's .incbin, so nothing is converted and large pictures compile in no time.
# The files are found by EmbeddedFile, or by the function PLONTRIK_EMBED_FUNCTION names when a
# build unpacks what it stores (platform/embedded.h).
function(plontrik_embed target)
  set(function EmbeddedFile)
  if(PLONTRIK_EMBED_FUNCTION)
    set(function ${PLONTRIK_EMBED_FUNCTION})
  endif()
  set(gen "${CMAKE_CURRENT_BINARY_DIR}/embedded_files.cpp")
  set(body "#include \"platform/embedded.h\"\n\n#include <cstring>\n\n")
  # The PE assembler knows no .previous: back to the code section by name.
  if(WIN32)
    set(section ".section .rdata,\\\"dr\\\"")
    set(back ".text")
  else()
    set(section ".section .rodata")
    set(back ".previous")
  endif()
  set(table "")
  set(index 0)
  foreach(file IN LISTS ARGN)
    get_filename_component(name "${file}" NAME)
    set(sym "plontrik_embedded_${index}")
    string(APPEND body
      "__asm__(\"${section}\\n.balign 16\\n${sym}_begin:\\n.incbin \\\"${file}\\\"\\n"
      "${sym}_end:\\n.byte 0\\n${back}\\n\");\n"
      "extern \"C\" const unsigned char ${sym}_begin[] __asm__(\"${sym}_begin\");\n"
      "extern \"C\" const unsigned char ${sym}_end[] __asm__(\"${sym}_end\");\n")
    string(APPEND table "    {\"${name}\", ${sym}_begin, ${sym}_end},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND body
    "\nnamespace plontrik {\n\nnamespace {\nstruct Entry {\n  const char* name;\n"
    "  const unsigned char* begin;\n  const unsigned char* end;\n};\n"
    "const Entry kFiles[] = {\n${table}};\n}  // namespace\n\n"
    "std::span<const std::uint8_t> ${function}(std::string_view name) {\n"
    "  for (const Entry& e : kFiles) {\n"
    "    if (name == e.name) return {e.begin, static_cast<std::size_t>(e.end - e.begin)};\n"
    "  }\n  return {};\n}\n\n}  // namespace plontrik\n")
  file(GENERATE OUTPUT "${gen}" CONTENT "${body}")
  target_sources(${target} PRIVATE "${gen}")
  set_source_files_properties("${gen}" PROPERTIES OBJECT_DEPENDS "${ARGN}")
endfunction()
