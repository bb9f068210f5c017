# Compiler flags shared by every target of the project.

# Lockstep peers must compute the same bits: SSE2 arithmetic, no contraction into FMA, no fast-math.
add_compile_options(-msse2 -mfpmath=sse -ffp-contract=off -fno-fast-math)

add_library(corvessa_warnings INTERFACE)
target_compile_options(corvessa_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)

if(CORVESSA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(CORVESSA_FUZZ)
    # Every report stops the run: a fuzzer that carries on past undefined behaviour never shows it.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
endif()
