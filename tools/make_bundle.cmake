# Lays out the bundle folder: the repo's resources/ plus the system fonts named in
# resources/fonts/system-fonts.txt, so the program runs from the build folder as installed.
# file(COPY) skips files that are already up to date, so a rebuild costs next to nothing.
file(COPY ${SRC}/ DESTINATION ${DST})
if(EXISTS ${SRC}/fonts/system-fonts.txt)
  file(STRINGS ${SRC}/fonts/system-fonts.txt fonts REGEX "^[^#]")
  foreach(font ${fonts})
    if(EXISTS ${font})
      file(COPY ${font} DESTINATION ${DST}/fonts)
    else()
      # Text without its font would draw with a stand-in, so a bundle without it is not built.
      message(FATAL_ERROR "The font ${font} (resources/fonts/system-fonts.txt) is not installed, "
                          "so the bundle cannot be made. Install the packages in "
                          "tools/packages.txt (tools/install-deps.sh) and build again.")
    endif()
  endforeach()
endif()
