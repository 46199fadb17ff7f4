# Source sets by naming rule: files ending in _win.cpp are Win32 glue, every other .cpp under
# the program's folders is platform-free and builds in both trees. framework/ is all Win32.
set(VANTIC_DIRS raster model app probes render tray menu)
set(VANTIC_PURE_SOURCES)
set(VANTIC_WIN_SOURCES)
foreach(dir ${VANTIC_DIRS})
  file(GLOB _all CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(src ${_all})
    if(src MATCHES "_win\\.cpp$")
      list(APPEND VANTIC_WIN_SOURCES ${src})
    else()
      list(APPEND VANTIC_PURE_SOURCES ${src})
    endif()
  endforeach()
endforeach()
file(GLOB VANTIC_FRAMEWORK_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/framework/*.cpp)
# The program's entry point and its one application object stay out of the test executables.
set(VANTIC_MAIN_SOURCES ${PROJECT_SOURCE_DIR}/app/meter_app_win.cpp
                        ${PROJECT_SOURCE_DIR}/framework/entry_point.cpp)
list(REMOVE_ITEM VANTIC_WIN_SOURCES ${VANTIC_MAIN_SOURCES})
list(REMOVE_ITEM VANTIC_FRAMEWORK_SOURCES ${VANTIC_MAIN_SOURCES}
     ${PROJECT_SOURCE_DIR}/framework/system_libraries.cpp)
