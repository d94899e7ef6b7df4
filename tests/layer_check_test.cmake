# Runs layer_check.cmake over small trees, one include each, and checks which it refuses.
# Run as: cmake -DCHECK=<layer_check.cmake> -DWORK=<scratch dir> -P layer_check_test.cmake
if(NOT CHECK OR NOT WORK)
  message(FATAL_ERROR "layer_check_test: CHECK and WORK are required")
endif()

# file | include line | refused? The layers are data < shell < world.
set(cases
  "data/a.cpp|#include \"shell/b.h\"|yes"
  "data/a.cpp|#include \"../shell/b.h\"|yes"
  "data/a.cpp|#include <shell/b.h>|yes"
  "data/deep/a.cpp|#include \"../../world/w.h\"|yes"
  "data/a.cpp|#  include   <world/w.h>|yes"
  "engine/core/e.cpp|#include \"../../data/d.h\"|yes"
  "engine/core/e.cpp|#include <data/d.h>|yes"
  "data/a.cpp|#include \"../../outside.h\"|yes"
  "world/a.cpp|#include \"../shell/b.h\"|no"
  "world/a.cpp|#include <data/d.h>|no"
  "shell/a.cpp|#include \"engine/core/e.h\"|no"
  "shell/a.cpp|#include <glm/glm.hpp>|no"
  "data/deep/a.cpp|#include \"../d.h\"|no"
  # Beside the including file first, as the compiler looks: data/shell/b.h, not src/shell.
  "data/a.cpp|#include \"shell/b.h\"|no|data/shell/b.h"
)

set(failed 0)
set(n 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 inc)
  list(GET parts 2 refused)
  list(LENGTH parts np)
  set(src "${WORK}/case${n}/src")
  file(REMOVE_RECURSE "${WORK}/case${n}")
  foreach(h data/d.h shell/b.h world/w.h engine/core/e.h)
    file(WRITE "${src}/${h}" "#pragma once\n")
  endforeach()
  if(np GREATER 3)
    list(GET parts 3 beside)
    file(WRITE "${src}/${beside}" "#pragma once\n")
  endif()
  file(WRITE "${src}/${file}" "${inc}\nint x;\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${src} "-DLAYERS=data;shell;world" -P ${CHECK}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(refused STREQUAL "yes" AND rc EQUAL 0)
    message(SEND_ERROR "${file}: ${inc} was let through")
    math(EXPR failed "${failed} + 1")
  elseif(refused STREQUAL "no" AND NOT rc EQUAL 0)
    message(SEND_ERROR "${file}: ${inc} was refused:\n${err}")
    math(EXPR failed "${failed} + 1")
  endif()
  math(EXPR n "${n} + 1")
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(failed GREATER 0)
  message(FATAL_ERROR "layer check: ${failed} case(s) judged wrongly")
endif()
