# Target tree: vantic.exe, the Win32 tests run under Wine, and the end-to-end tests.
enable_language(RC)

# System libraries: the known DLLs are imported as usual, the others late (cmake/delay_imports.cmake).
include(cmake/delay_imports.cmake)
vantic_delay_imports(VANTIC_DELAYED_LIBS pdh pdh.dll iphlpapi IPHLPAPI.DLL gdiplus gdiplus.dll
                     comctl32 COMCTL32.dll version VERSION.dll wtsapi32 WTSAPI32.dll
                     shcore SHCORE.dll dwmapi dwmapi.dll)
set(VANTIC_SYSTEM_LIBS user32 gdi32 shell32 advapi32 ${VANTIC_DELAYED_LIBS})
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
# No link time in the PE header, and no build paths in the objects, so that two builds of the same
# sources give the same bytes. The build id, a hash of those bytes, goes into the debug directory as
# a CodeView record, which the stripped program and its debug symbols share: it matches a crash
# dump to its symbols.
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp -Wl,--build-id)
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)

# Icon 128, and the picture of the installer's first and last pages, are drawn at build time by a
# small host program of ours.
find_program(VANTIC_HOST_CXX NAMES g++ c++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(VANTIC_RES_DIR ${CMAKE_BINARY_DIR}/res)
add_custom_command(
  OUTPUT ${VANTIC_RES_DIR}/make_icon
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTIC_RES_DIR}
  COMMAND ${VANTIC_HOST_CXX} -std=c++20 -O2 -Wall -Wextra -Werror
          ${PROJECT_SOURCE_DIR}/tools/make_icon.cpp -o ${VANTIC_RES_DIR}/make_icon
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_icon.cpp
  COMMENT "Building the icon generator")
add_custom_command(
  OUTPUT ${VANTIC_RES_DIR}/vantic.ico ${VANTIC_RES_DIR}/setup-picture.bmp
  COMMAND ${VANTIC_RES_DIR}/make_icon ${VANTIC_RES_DIR}/vantic.ico ${VANTIC_RES_DIR}/setup-picture.bmp
  DEPENDS ${VANTIC_RES_DIR}/make_icon
  COMMENT "Drawing icon 128 and the installer's picture")
add_custom_target(vantic_icon DEPENDS ${VANTIC_RES_DIR}/vantic.ico)

add_library(vantic_res OBJECT ${PROJECT_SOURCE_DIR}/res/vantic.rc)
target_include_directories(vantic_res PRIVATE ${VANTIC_RES_DIR} ${PROJECT_SOURCE_DIR}/res)
set_source_files_properties(${PROJECT_SOURCE_DIR}/res/vantic.rc PROPERTIES
  OBJECT_DEPENDS "${VANTIC_RES_DIR}/vantic.ico;${PROJECT_SOURCE_DIR}/res/vantic.manifest;${PROJECT_SOURCE_DIR}/res/resource.h")
add_dependencies(vantic_res vantic_icon)

# Everything but the entry point, shared by the program and its Wine tests.
add_library(vantic_lib STATIC ${VANTIC_FRAMEWORK_SOURCES} ${VANTIC_PURE_SOURCES} ${VANTIC_WIN_SOURCES})
target_include_directories(vantic_lib PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(vantic_lib PUBLIC ${VANTIC_WARNINGS})
target_link_libraries(vantic_lib PUBLIC ${VANTIC_SYSTEM_LIBS})
add_dependencies(vantic_lib vantic_delay_imports)
# The hook that loads the late imports goes into each executable itself: the toolchain's delay-load
# helper, linked after the program's library, refers to it.
target_sources(vantic_lib INTERFACE ${PROJECT_SOURCE_DIR}/framework/system_libraries.cpp)

add_executable(vantic WIN32 ${VANTIC_MAIN_SOURCES} $<TARGET_OBJECTS:vantic_res>)
target_link_libraries(vantic PRIVATE vantic_lib)
# Every static of the program is made on its one thread, so none needs the runtime's guard; that
# guard allocates on its first use without looking at the result, and a start while memory runs
# short would end there in an access violation.
target_compile_options(vantic_lib PRIVATE -fno-threadsafe-statics)
target_compile_options(vantic PRIVATE -fno-threadsafe-statics)
target_link_options(vantic PRIVATE -municode)
include(cmake/installer.cmake)

# GoogleTest for the target, from the Debian sources.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB VANTIC_WIN_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/win/*_test.cpp)
add_executable(win_tests ${VANTIC_WIN_TESTS} $<TARGET_OBJECTS:vantic_res>)
target_link_libraries(win_tests PRIVATE vantic_lib gtest gtest_main gmock)
# A program that crashes in each way the crash handlers cover, run by the crash-dump tests.
add_executable(crash_child ${PROJECT_SOURCE_DIR}/tests/win/crash_child.cpp)
target_link_libraries(crash_child PRIVATE vantic_lib)
add_dependencies(win_tests crash_child)
# A library that no system has, imported late, for the tests of a late import that cannot be had.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/delay/libvantic_absent_delay.a
  COMMAND ${VANTIC_DLLTOOL} --input-def ${PROJECT_SOURCE_DIR}/tests/win/absent_library.def
          --dllname vantic_absent.dll --output-delaylib libvantic_absent_delay.a
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/delay
  DEPENDS ${PROJECT_SOURCE_DIR}/tests/win/absent_library.def
  COMMENT "Delay-import library for a library that no system has")
add_custom_target(vantic_absent_delay DEPENDS ${CMAKE_BINARY_DIR}/delay/libvantic_absent_delay.a)
add_dependencies(win_tests vantic_absent_delay)
target_link_libraries(win_tests PRIVATE ${CMAKE_BINARY_DIR}/delay/libvantic_absent_delay.a)
add_test(NAME win.tests COMMAND win_tests --gtest_color=no)
set_tests_properties(win.tests PROPERTIES TIMEOUT 600)

include(cmake/bench_win.cmake OPTIONAL)
include(cmake/e2e.cmake)
include(cmake/release_tests.cmake)
include(cmake/faults.cmake)
