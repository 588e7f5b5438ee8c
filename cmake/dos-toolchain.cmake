# Real-mode DOS .COM programs from the machine's own GNU compiler: g++ in 16-bit mode,
# freestanding, with no C or C++ library and no start-up code but our own
# (platform/dos/startup.cpp and platform/dos/com_program.ld).

set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

# Nothing here can link without our start-up code, so the compiler checks stop at objects.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Only the compiler's own freestanding headers (stdint.h, stddef.h) are on the include
# path: a host header pulled into the 16-bit build is an error, not a surprise at run time.
execute_process(COMMAND gcc -print-file-name=include OUTPUT_VARIABLE dos_compiler_headers
                OUTPUT_STRIP_TRAILING_WHITESPACE)

# -mregparm=3 passes the first three arguments in EAX, EDX, ECX: smaller calls, and the
# whole program, our memcpy and memset included, is built with it.
set(ZENDOK_DOS_FLAGS
    "-m16 -march=i386 -mtune=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-pie"
    " -nostdinc -isystem ${dos_compiler_headers} -mregparm=3 -mpreferred-stack-boundary=2"
    " -fomit-frame-pointer -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector"
    " -fno-threadsafe-statics -fno-use-cxa-atexit -ffunction-sections -fdata-sections")
string(CONCAT ZENDOK_DOS_FLAGS ${ZENDOK_DOS_FLAGS})

set(CMAKE_C_FLAGS_INIT "${ZENDOK_DOS_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${ZENDOK_DOS_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -static -no-pie -Wl,--gc-sections -Wl,--build-id=none -Wl,--no-warn-rwx-segments")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
