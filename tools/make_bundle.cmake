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
      message(WARNING "font not found: ${font}")
    endif()
  endforeach()
endif()
