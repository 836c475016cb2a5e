# zivara_unity(<target> <sources...>): with ZIVARA_UNITY, the target's .cpp
# files are compiled in batches of ZIVARA_UNITY_BATCH: each batch is a file
# of the build folder that includes them, by paths relative to itself, so
# that a tree and its clone in another folder make the same batches and
# share the compiler cache. A file marked SKIP_UNITY_BUILD_INCLUSION, or
# with compile definitions of its own, is compiled alone. The files of a
# batch share their file-scope names: two private helpers of one name in
# one library are one helper too many. A file that includes the hub's own
# header goes into a batch of such files only. A batch size of 0 puts all
# the files of a target into one batch (scripts/unity-check).
function(zivara_unity target)
  if(NOT ZIVARA_UNITY)
    return()
  endif()
  set(batchable)
  foreach(source IN LISTS ARGN)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(defines ${source} COMPILE_DEFINITIONS)
    if(skip OR defines)
      continue()
    endif()
    list(APPEND batchable ${source})
  endforeach()
  list(SORT batchable)
  list(LENGTH batchable count)
  if(count LESS 2)
    return()
  endif()
  # The files that include the hub's own header are batched apart from the
  # rest: a change to the hub recompiles them and no other file.
  set(apart)
  set(rest)
  if(ZIVARA_UNITY_BATCH EQUAL 0)
    # One batch of every file: what compiles so compiles in any batches.
    _zivara_unity_batches(${target} a batchable)
    return()
  endif()
  foreach(source IN LISTS batchable)
    file(STRINGS ${source} hubIncludes REGEX "^#include \"shell/hub/dazivid\\.h\"")
    if(hubIncludes)
      list(APPEND apart ${source})
    else()
      list(APPEND rest ${source})
    endif()
  endforeach()
  _zivara_unity_batches(${target} a apart)
  _zivara_unity_batches(${target} b rest)
endfunction()

# The batches of one group of files: <target>_<group><n>.cpp.
# The files are shared out evenly: 30 files in batches of at most 24 make two
# batches of 15, not one of 24 and one of 6 that waits on it.
function(_zivara_unity_batches target group listName)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/unity)
  list(LENGTH ${listName} count)
  set(perBatch ${count})
  if(ZIVARA_UNITY_BATCH GREATER 0 AND count GREATER 0)
    math(EXPR batches "(${count} + ${ZIVARA_UNITY_BATCH} - 1) / ${ZIVARA_UNITY_BATCH}")
    math(EXPR perBatch "(${count} + ${batches} - 1) / ${batches}")
  endif()
  set(batch 0)
  set(inBatch 0)
  set(content "")
  set(batches)
  foreach(source IN LISTS ${listName})
    get_filename_component(absolute ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${folder} ${absolute})
    string(APPEND content "#include \"${relative}\"\n")
    set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR inBatch "${inBatch} + 1")
    if(inBatch EQUAL perBatch)
      file(CONFIGURE OUTPUT ${folder}/${target}_${group}${batch}.cpp CONTENT "${content}" @ONLY)
      list(APPEND batches ${folder}/${target}_${group}${batch}.cpp)
      math(EXPR batch "${batch} + 1")
      set(inBatch 0)
      set(content "")
    endif()
  endforeach()
  if(inBatch GREATER 0)
    file(CONFIGURE OUTPUT ${folder}/${target}_${group}${batch}.cpp CONTENT "${content}" @ONLY)
    list(APPEND batches ${folder}/${target}_${group}${batch}.cpp)
  endif()
  if(batches)
    target_sources(${target} PRIVATE ${batches})
    set_source_files_properties(${batches} PROPERTIES SKIP_AUTOGEN ON)
    # GCC takes a file included by a batch for a header, and then warns that
    # a class of the file (a test's fixture) uses the file's private names.
    set_source_files_properties(${batches} PROPERTIES COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# zivara_area(<name> [DEPS <libs...>])
# One static library per area of the program, made of every .cpp below
# src/<name>. Areas share one precompiled header of Qt and standard headers.
function(zivara_area name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h)
  # A .cpp that a smaller library of its own compiles (its ZIVARA_LIBRARY
  # property names it) is left to that library; the area links it.
  set(kept)
  foreach(source IN LISTS sources)
    get_source_file_property(library ${source} ZIVARA_LIBRARY)
    if(NOT library)
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(sources ${kept})
  set(target zivara_${name})
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  # The moc step reruns only when a file it read before changes: a new
  # header of the area (a new Q_OBJECT class) would go without its code.
  # When the area's files change, its stamp goes and the step runs again.
  string(SHA1 listed "${sources}")
  set(listStamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.sha1)
  set(listedBefore "")
  if(EXISTS ${listStamp})
    file(READ ${listStamp} listedBefore)
  endif()
  if(NOT listedBefore STREQUAL listed)
    file(WRITE ${listStamp} "${listed}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
  zivara_unity(${target} ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${A_DEPS})
  if(TARGET zivara_pch)
    target_precompile_headers(${target} REUSE_FROM zivara_pch)
  endif()
endfunction()
