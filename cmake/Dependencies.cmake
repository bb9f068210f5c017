# Third-party libraries, all from Debian's packages (scripts/install-deps installs them).
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# Xlib: the window stand-in keeps a broken display connection from ending the process (1.7 and later).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11>=1.7)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
# Vorbis: the game takes its headers only and loads libvorbisfile when the first Ogg sound opens.
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
# FFmpeg: its headers only (the video stand-in loads the libraries themselves when the first video opens).
pkg_check_modules(FFMPEG REQUIRED libavformat libavcodec libswscale libswresample libavutil)
find_package(Threads REQUIRED)
if(CORVESSA_TESTS)
    find_package(GTest REQUIRED)
endif()
if(CORVESSA_BENCH)
    find_package(benchmark REQUIRED)
endif()
