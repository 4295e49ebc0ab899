# The layers of the code, enforced by the compiler rather than by review.
#
# Every layer compiles against an include root of its own, generated in the build folder, that
# holds only the folders the layer may use (links to the source folders). An include of a
# higher layer's header does not resolve there, so it fails the build. A folder with subfolders
# is given as its own headers only; a subfolder is a folder of its own (backend/headless), so
# the backend's contract can be visible without its ports.
#
# Headers of libraries a layer must not use that would still resolve from the system's include
# folder (SDL2/SDL.h, cairo/cairo.h) are shadowed in the roots that may not see them by headers
# that stop the compile with a message saying whose they are.

set(VELMORAS_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# velmoras_shadow_headers(NAME DIRS MESSAGE): shadows of every header of the folder NAME among
# DIRS (a library's include folders), kept under ${VELMORAS_LAYER_ROOTS}/shadows/NAME, for the
# roots that name NAME in HIDES.
function(velmoras_shadow_headers name dirs message)
  set(system_dir)
  foreach(dir ${dirs})
    if(dir MATCHES "/${name}$")
      set(system_dir ${dir})
    endif()
  endforeach()
  if(NOT system_dir)
    message(FATAL_ERROR "none of the include folders '${dirs}' is a folder ${name}")
  endif()
  set(out ${VELMORAS_LAYER_ROOTS}/shadows/${name})
  file(GLOB headers RELATIVE ${system_dir} ${system_dir}/*.h)
  foreach(header ${headers})
    set(text "#error \"${name}/${header}: ${message}\"\n")
    if(EXISTS ${out}/${header})
      file(READ ${out}/${header} old)
      if(old STREQUAL text)
        continue()
      endif()
    endif()
    file(WRITE ${out}/${header} "${text}")
  endforeach()
  set_property(GLOBAL PROPERTY VELMORAS_SHADOW_${name} ${out})
endfunction()

function(velmoras_folder_source folder out)
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/platform/${folder})
    set(${out} ${CMAKE_SOURCE_DIR}/platform/${folder} PARENT_SCOPE)
  elseif(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder})
    set(${out} ${CMAKE_SOURCE_DIR}/${folder} PARENT_SCOPE)
  else()
    message(FATAL_ERROR "layer folder '${folder}' is neither platform/${folder} nor ${folder}")
  endif()
endfunction()

# velmoras_include_root(NAME FOLDERS f... [HIDES shadow...]): the interface target
# velmoras_NAME_includes, whose one include folder holds the given folders and nothing else.
function(velmoras_include_root name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;HIDES")
  set(root ${VELMORAS_LAYER_ROOTS}/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  list(SORT arg_FOLDERS)  # a folder before its subfolders
  foreach(folder ${arg_FOLDERS})
    velmoras_folder_source(${folder} source)
    file(GLOB subfolders LIST_DIRECTORIES true ${source}/*)
    set(has_subfolders OFF)
    foreach(entry ${subfolders})
      if(IS_DIRECTORY ${entry})
        set(has_subfolders ON)
      endif()
    endforeach()
    if(has_subfolders)
      file(MAKE_DIRECTORY ${root}/${folder})
      file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*.h)
      foreach(header ${headers})
        file(CREATE_LINK ${source}/${header} ${root}/${folder}/${header} SYMBOLIC)
      endforeach()
    else()
      get_filename_component(parent ${root}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  foreach(hidden ${arg_HIDES})
    get_property(shadow GLOBAL PROPERTY VELMORAS_SHADOW_${hidden})
    if(NOT shadow)
      message(FATAL_ERROR "no shadow headers named '${hidden}'")
    endif()
    file(CREATE_LINK ${shadow} ${root}/${hidden} SYMBOLIC)
  endforeach()
  add_library(velmoras_${name}_includes INTERFACE)
  target_include_directories(velmoras_${name}_includes INTERFACE ${root})
endfunction()

# velmoras_layer(TARGET SOURCES_IN f... [EXCLUDE regex] SEES f... [HIDES s...] [USES t...]
#                [PRIVATE_LIBS l...] [PUBLIC_LIBS l...])
# An object library of the .cpp files directly in the SOURCES_IN folders (object libraries, so
# the class registrations made by static initialisers are linked into every program that lists
# the layer), compiled against a root of SOURCES_IN and SEES. USES names the lower layers, for
# their flags and libraries; PRIVATE_LIBS stay out of the layers above, their headers too.
function(velmoras_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXCLUDE" "SOURCES_IN;SEES;HIDES;USES;PRIVATE_LIBS;PUBLIC_LIBS")
  set(sources)
  foreach(folder ${arg_SOURCES_IN})
    velmoras_folder_source(${folder} source)
    file(GLOB found CONFIGURE_DEPENDS ${source}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  string(REPLACE "velmoras_" "" name ${target})
  set(folders ${arg_SOURCES_IN} ${arg_SEES})
  list(REMOVE_DUPLICATES folders)
  velmoras_include_root(${name} FOLDERS ${folders} HIDES ${arg_HIDES})
  add_library(${target} OBJECT ${sources})
  target_link_libraries(${target} PRIVATE velmoras_${name}_includes ${arg_PRIVATE_LIBS}
                        PUBLIC velmoras_flags ${arg_USES} ${arg_PUBLIC_LIBS})
endfunction()
