# Delay-import libraries for the system libraries that are not among the system's known DLLs.
# A static import of such a library is resolved by the loader before the program runs, with a
# search that starts in the program's own folder: a library of that name planted there (in a
# Downloads folder, say) would run inside the meter. Imported late, each is loaded on its first
# call through framework/system_libraries.cpp, from the system folder only.
#
# Each library is made from the toolchain's import library: its import names become a module
# definition, and dlltool turns that into a delay-import library for the same DLL name.
find_program(VANTIC_NM NAMES x86_64-w64-mingw32-nm REQUIRED)
find_program(VANTIC_DLLTOOL NAMES x86_64-w64-mingw32-dlltool REQUIRED)

# vantic_delay_imports(<out-var> <lib> <dll-name> [<lib> <dll-name> ...]) sets <out-var> to the
# paths of the delay-import libraries, in the order given.
function(vantic_delay_imports out_var)
  set(libs)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args lib dll)
    find_file(import_${lib} lib${lib}.a PATHS ${CMAKE_FIND_ROOT_PATH}/lib NO_DEFAULT_PATH REQUIRED)
    set(dir ${CMAKE_BINARY_DIR}/delay)
    set(out ${dir}/lib${lib}_delay.a)
    file(MAKE_DIRECTORY ${dir})
    # dlltool names the library's members and symbols after the output path it is given: a bare
    # name, so that they do not depend on where the tree is.
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DNM=${VANTIC_NM} -DIMPORT_LIB=${import_${lib}} -DDLL=${dll}
              -DDEF=${dir}/${lib}.def -P ${PROJECT_SOURCE_DIR}/cmake/write_import_def.cmake
      COMMAND ${VANTIC_DLLTOOL} --input-def ${lib}.def --dllname ${dll}
              --output-delaylib lib${lib}_delay.a
      WORKING_DIRECTORY ${dir}
      DEPENDS ${import_${lib}} ${PROJECT_SOURCE_DIR}/cmake/write_import_def.cmake
      COMMENT "Delay-import library for ${dll}")
    list(APPEND libs ${out})
  endwhile()
  add_custom_target(vantic_delay_imports DEPENDS ${libs})
  set(${out_var} ${libs} PARENT_SCOPE)
endfunction()
