# Writes the page's index.html with its style sheet, its words and its script inside it, and the
# run-time files (FILES, separated by commas) in the script's list of them:
#   cmake -DIN=web/index.html -DCSS=web/style.css -DWORDS=web/words.js
#         -DJS=web/page/loading.js,web/page/first_look.js,... -DLIKENESS=web/likeness.js
#         -DFILES=a.gif,b.wav -DOUT=site/index.html -P ...
# The script's pieces (JS, in order) are joined into one function that hands the game's module
# to Emscripten as Module: they share their names as the sections of one file would, and none
# of them is a global of the page, where the module's own script declares its many.
# Kept apart, the script waits for its own download and then for the style sheet before it can
# ask for anything; inside, it runs as the HTML is read, some 0.1 s sooner on this machine.
file(READ "${IN}" page)
file(READ "${CSS}" css)
file(READ "${WORDS}" words)
file(READ "${LIKENESS}" likeness)
foreach(piece css words likeness)
  if("${${piece}}" MATCHES "</(style|script)")
    message(FATAL_ERROR "${${piece}}: a closing tag inside it would end it early in the page")
  endif()
endforeach()
string(REPLACE "," ";" js_pieces "${JS}")
set(js "'use strict';\nvar Module = (() => {\n")
foreach(file ${js_pieces})
  file(READ "${file}" piece)
  if(piece MATCHES "</(style|script)")
    message(FATAL_ERROR "${file}: a closing tag inside it would end it early in the page")
  endif()
  string(APPEND js "${piece}")
endforeach()
string(APPEND js "return module;\n})();\n")
set(style_tag "<link rel=\"stylesheet\" href=\"style.css\">")
set(script_tag "<script src=\"page.js\"></script>")
set(words_tag "<script src=\"words.js\"></script>")
set(likeness_tag "<script src=\"likeness.js\"></script>")
foreach(tag style_tag words_tag likeness_tag script_tag)
  string(FIND "${page}" "${${tag}}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${IN}: no ${${tag}} to put the file in place of")
  endif()
endforeach()
set(files_token "'@PLONTRIK_RUN_TIME_FILES@'")
string(FIND "${js}" "${files_token}" at)
if(at EQUAL -1 OR NOT FILES)
  message(FATAL_ERROR "${JS}: no ${files_token} to put the run-time files in place of")
endif()
string(REPLACE "," "', '" files "'${FILES}'")
string(REPLACE "${files_token}" "${files}" js "${js}")
string(REPLACE "${style_tag}" "<style>\n${css}</style>" page "${page}")
string(REPLACE "${words_tag}" "<script>\n${words}</script>" page "${page}")
string(REPLACE "${likeness_tag}" "<script>\n${likeness}</script>" page "${page}")
string(REPLACE "${script_tag}" "<script>\n${js}</script>" page "${page}")
file(WRITE "${OUT}" "${page}")
