# Compiler settings and the helpers that the folders' CMakeLists.txt files use.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_FLAGS_CHECKED "-Og")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
set(CMAKE_CXX_USE_RESPONSE_FILE_FOR_INCLUDES OFF)

find_program(HX_CCACHE ccache)
if(HX_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" "${HX_CCACHE}")
endif()

# The cross compiler must see Boost but none of the build machine's own headers beside it.
set(HX_BOOST_DIR "/usr/include/boost" CACHE PATH "Folder of the Boost headers")
file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/third_party")
file(CREATE_LINK "${HX_BOOST_DIR}" "${PROJECT_BINARY_DIR}/third_party/boost" SYMBOLIC)

# Exceptions name their file relative to the project; ccache hands the compiler relative paths.
file(RELATIVE_PATH hx_build_to_source "${PROJECT_BINARY_DIR}" "${PROJECT_SOURCE_DIR}")

add_library(hx_options INTERFACE)
target_include_directories(hx_options INTERFACE "${PROJECT_SOURCE_DIR}/include" "${PROJECT_SOURCE_DIR}/src")
target_include_directories(hx_options SYSTEM INTERFACE "${PROJECT_BINARY_DIR}/third_party")
target_compile_definitions(hx_options INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)
target_compile_options(hx_options INTERFACE
    -Wall -Wextra -Werror
    -Wno-invalid-offsetof     # records with bases have their offsets asserted too
    -fno-strict-aliasing      # UTF-16 text is char16_t here and wchar_t for Windows
    -fno-omit-frame-pointer   # call stacks of exceptions
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/="
    "-ffile-prefix-map=${hx_build_to_source}="
    "$<$<CONFIG:Checked>:-fsanitize=undefined;-fno-sanitize=vptr;-fsanitize-undefined-trap-on-error>")
target_link_options(hx_options INTERFACE -Wl,--build-id,--dynamicbase,--nxcompat)

# The C++ runtime is shared, so that a host's exception can unwind through the module.
set(HX_RUNTIME_DLLS "")
foreach(name libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${name}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(REAL_PATH "${path}" path)
    list(APPEND HX_RUNTIME_DLLS "${path}")
endforeach()
file(COPY ${HX_RUNTIME_DLLS} DESTINATION "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")

# hx_add_library(<name> <dependency>...): a static library of every source in and below the current folder.
function(hx_add_library name)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC hx_options ${ARGN})
endfunction()

# hx_add_test(<name> <dependency>...): one executable, and one CTest test, of every source in the current folder.
# A folder may set HX_TEST_LAUNCHER to a script that provides what its tests need. CTest runs every test twice, each
# time in another order, so that a test that passes only once or only after another one fails.
function(hx_add_test name)
    file(GLOB sources CONFIGURE_DEPENDS *.cpp)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARGN} hx_test_support)
    add_dependencies(${name} hx_services)
    add_test(NAME ${name}
             COMMAND ${HX_TEST_LAUNCHER} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}> --gtest_brief=1
                     --gtest_shuffle --gtest_repeat=2)
endfunction()
