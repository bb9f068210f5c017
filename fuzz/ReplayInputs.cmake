# Runs a fuzz target once on each file of the given folders, as CI's test of the target: its checked-in seeds,
# the seeds the build writes and the past findings kept in fuzz/findings/ (a folder that does not exist is
# passed over). Given files rather than folders, libFuzzer runs each once and exits without fuzzing; a crash
# or any sanitizer report fails the run. A target with no input at all runs once on an empty one, so that
# every target at least starts. Inputs: FUZZER, FOLDERS (separated by "|"), WORK (a folder of the build for
# the empty input and any crash's input).
string(REPLACE "|" ";" folders "${FOLDERS}")
set(inputs "")
foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${folder}")
        file(GLOB found LIST_DIRECTORIES false "${folder}/*")
        list(SORT found)
        list(APPEND inputs ${found})
    endif()
endforeach()
file(MAKE_DIRECTORY "${WORK}")
if(NOT inputs)
    file(WRITE "${WORK}/empty" "")
    set(inputs "${WORK}/empty")
endif()
list(LENGTH inputs count)
# A generous limit per input: the machine may be loaded, and a slow input is not what this run looks for.
execute_process(COMMAND "${FUZZER}" -timeout=600 "-artifact_prefix=${WORK}/" ${inputs}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result}) on one of its ${count} inputs:\n${out}\n${err}")
endif()
message(STATUS "${count} inputs ran")
