# Parts of the program kept in shared modules and loaded on first use (foundation/LoadableModule):
# the libraries behind them are then no part of the program's start. The sources of a module are
# the files under a module/ folder; every other target of this directory leaves them out.
#
#   libvelmoras-network.so   libcurl, for HttpClient's transfers (hosted/module/)
#   libvelmoras-audio.so     SDL_mixer, for the SDL backend's sounds (backend/sdl/module/)
#   libvelmoras-pictures.so  SDL2_image, for ImageDecoder's pictures from outside (backend/module/)
#   libvelmoras-web.so       litehtml (and gumbo), the web view's HTML engine (webkit/module/)
#
# In the build tree the modules sit beside the program; installed, under lib/velmoras/.

set(VELMORAS_MODULE_TARGETS velmoras_network_module velmoras_audio_module velmoras_picture_module
    velmoras_web_module)

add_library(velmoras_network_module MODULE ${CMAKE_SOURCE_DIR}/platform/hosted/module/NetworkModule.cpp)
target_link_libraries(velmoras_network_module PRIVATE velmoras_flags velmoras_hosted_includes CURL::libcurl)
set_target_properties(velmoras_network_module PROPERTIES OUTPUT_NAME velmoras-network)

pkg_check_modules(SDL2_MIXER_ONLY REQUIRED IMPORTED_TARGET SDL2_mixer)
add_library(velmoras_audio_module MODULE ${CMAKE_SOURCE_DIR}/platform/backend/sdl/module/AudioModule.cpp)
target_link_libraries(velmoras_audio_module PRIVATE velmoras_flags velmoras_sdl_includes PkgConfig::SDL2_MIXER_ONLY)
set_target_properties(velmoras_audio_module PROPERTIES OUTPUT_NAME velmoras-audio)

add_library(velmoras_picture_module MODULE ${CMAKE_SOURCE_DIR}/platform/backend/module/PictureModule.cpp)
target_link_libraries(velmoras_picture_module PRIVATE velmoras_flags velmoras_backend_includes PkgConfig::SDL2_IMAGE)
set_target_properties(velmoras_picture_module PROPERTIES OUTPUT_NAME velmoras-pictures)

add_library(velmoras_web_module MODULE
  ${CMAKE_SOURCE_DIR}/platform/webkit/module/WebPageModule.cpp
  ${CMAKE_SOURCE_DIR}/platform/webkit/module/HtmlEngineDocument.cpp
  ${CMAKE_SOURCE_DIR}/platform/webkit/module/HtmlPageContainer.cpp)
target_link_libraries(velmoras_web_module PRIVATE velmoras_flags velmoras_webkit_includes
  litehtml PkgConfig::CAIRO PkgConfig::PANGO)
set_target_properties(velmoras_web_module PROPERTIES OUTPUT_NAME velmoras-web)

foreach(module ${VELMORAS_MODULE_TARGETS})
  set_target_properties(${module} PROPERTIES
    PREFIX "lib"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${module} PRIVATE -Wl,--as-needed)
  # No symbol may wait for the program to supply it: a module needs only its own libraries.
  if(NOT VELMORAS_SANITIZE AND NOT VELMORAS_FUZZ)
    target_link_options(${module} PRIVATE -Wl,--no-undefined)
  endif()
endforeach()
install(TARGETS ${VELMORAS_MODULE_TARGETS} LIBRARY DESTINATION lib/velmoras)

# Once every target is known: the module sources leave the other targets, every program gets
# the modules built before it, and the programs drop the needed-entries of libraries they no
# longer call (pkg-config lists every library of SDL_mixer's and libcurl's stacks).
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/foundation/LoadableModule.cpp
  PROPERTIES COMPILE_DEFINITIONS VELMORAS_MODULE_DIR="${CMAKE_BINARY_DIR}")

function(velmoras_finish_modules dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    if(target IN_LIST VELMORAS_MODULE_TARGETS)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    if(sources)
      list(FILTER sources EXCLUDE REGEX "/module/[^/]+\\.cpp$")
      set_property(TARGET ${target} PROPERTY SOURCES ${sources})
    endif()
    if(type STREQUAL "EXECUTABLE" OR type STREQUAL "SHARED_LIBRARY")
      add_dependencies(${target} ${VELMORAS_MODULE_TARGETS})
    endif()
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE -Wl,--as-needed)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    velmoras_finish_modules(${subdir})
  endforeach()
endfunction()
# The install puts the modules where the installed program looks (the test build installs into a
# folder of its own).
function(velmoras_module_install_test)
  if(VELMORAS_TESTS)
    add_test(NAME modules_install_beside_the_program
      COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_BINARY_DIR}/install-check
              -P ${CMAKE_SOURCE_DIR}/platform/modules_install_check.cmake)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velmoras_module_install_test)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velmoras_finish_modules ${CMAKE_SOURCE_DIR})
