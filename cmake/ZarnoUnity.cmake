# Unity build of the rooms' libraries: a room's sources are compiled a few at a
# time as one file, so the headers they share are read once per batch.
#
#   zarno_unity(<target>...)
#
# A batch is one translation unit: what one file declares at file scope (an
# anonymous namespace's helpers, statics, macros, using-directives) is seen
# by the files after it. A room joins only when its files keep such names
# apart; a file that cannot is left out with the source property
# SKIP_UNITY_BUILD_INCLUSION, next to its target. Test programs are one file
# each and gain nothing. Configure with -DZARNO_UNITY=OFF to compile every
# file alone (as the check of a change's file-scope names should).
option(ZARNO_UNITY "Compile the rooms' libraries a batch of sources at a time (unity build)" ON)
set(ZARNO_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch")

function(zarno_unity)
  if(NOT ZARNO_UNITY)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${ZARNO_UNITY_BATCH_SIZE})
  endforeach()
endfunction()
