# Tests of the shell's own files; each group appends its own list file here.
foreach(group Window Shell)
    include(${CMAKE_CURRENT_LIST_DIR}/${group}.cmake OPTIONAL)
endforeach()
