# Building the web page's program with Debian's emscripten (`make web`, run
# through emcmake): emscripten's own toolchain, found where emcc is. Its
# optimiser runs on Node.js and needs Debian's acorn (NODE_PATH, which the
# Makefile sets).
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE emscripten_root
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE found)
if(NOT found EQUAL 0 OR NOT EXISTS "${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "emscripten not found: apt-get install emscripten")
endif()
include("${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
