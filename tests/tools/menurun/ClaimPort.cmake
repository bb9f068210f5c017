# claim_port(<var>): a UDP port for a network game between runs on this machine, held by this CMake process
# until it ends. Every test of every build on the machine claims its port through a lock file in the system's
# temporary folder, so two suites running at once never take the same one; the lock goes with the process,
# even when it is killed. The ports lie below the range the system hands out to sockets that ask for none
# (32768 and up), so no other program takes one by chance, and a port some program already listens on is
# passed over.
function(claim_port out_var)
    set(first 27000)
    set(count 2000)
    set(folder "/tmp")
    if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
        set(folder "$ENV{TMPDIR}")
    endif()
    string(RANDOM LENGTH 4 ALPHABET 0123456789 start)
    math(EXPR start "${start} % ${count}")
    foreach(attempt RANGE ${count})
        math(EXPR port "${first} + (${start} + ${attempt}) % ${count}")
        file(LOCK "${folder}/corvessa-test-port-${port}.lock" GUARD PROCESS RESULT_VARIABLE locked TIMEOUT 0)
        if(NOT locked EQUAL 0)
            continue()
        endif()
        execute_process(COMMAND python3 -c
                        "import socket,sys; socket.socket(socket.AF_INET, socket.SOCK_DGRAM).bind(('', int(sys.argv[1])))"
                        ${port} RESULT_VARIABLE bound OUTPUT_QUIET ERROR_QUIET)
        if(bound EQUAL 0)
            set(${out_var} ${port} PARENT_SCOPE)
            return()
        endif()
        file(LOCK "${folder}/corvessa-test-port-${port}.lock" RELEASE)
    endforeach()
    message(FATAL_ERROR "no free UDP port between ${first} and ${first} + ${count}")
endfunction()
