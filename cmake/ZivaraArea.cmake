# zivara_area(<name> [DEPS <libs...>])
# One static library per area of the program, made of every .cpp below
# src/<name>. Areas share one precompiled header of Qt and standard headers.
function(zivara_area name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h)
  set(target zivara_${name})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${A_DEPS})
  if(TARGET zivara_pch)
    target_precompile_headers(${target} REUSE_FROM zivara_pch)
  endif()
endfunction()
